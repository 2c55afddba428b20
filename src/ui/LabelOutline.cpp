#include "ui/LabelOutline.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/widgets/RectTransform.h"

#include <algorithm>

namespace game {

void LabelOutline::Start() {
    stroke = GetComponent<td::Text>();
    if (const auto* rect = GetComponent<td::RectTransform>()) offset_ = rect->anchoredPosition();
    if (!stroke || !source)
        td::Debug::Logf(td::LogLevel::Error, "LabelOutline '{}' needs a Text of its own and a source label",
                        entity().Path());
}

void LabelOutline::LateUpdate() {
    const td::Text* from = source.Get();
    td::Text* to = stroke.Get();
    if (!from || !to) return;
    if (to->text != from->text) to->text = from->text;
    // The strokes lie under the label's fill, which is see-through while it fades: strokes left at
    // their place show through it as a grey smudge around the glyphs, so they draw in under the
    // fill as it fades (gone under it at 0) and fade ahead of it.
    const float a = std::clamp(from->color.a, 0.0f, 1.0f);
    to->color.a = a * a * a * a;
    if (auto* rect = GetComponent<td::RectTransform>()) {
        const td::Vector2 place = offset_ * (a * a);
        if (rect->anchoredPosition() != place) rect->SetAnchoredPosition(place);
    }
}

void LabelOutline::Register(td::Registry& registry) {
    registry.Component<LabelOutline>("LabelOutline").Field("source", &LabelOutline::source);
}

}  // namespace game
