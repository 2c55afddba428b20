#include "ui/LabelOutline.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"

namespace game {

void LabelOutline::Start() {
    stroke = GetComponent<td::Text>();
    if (!stroke || !source)
        td::Debug::Logf(td::LogLevel::Error, "LabelOutline '{}' needs a Text of its own and a source label",
                        entity().Path());
}

void LabelOutline::LateUpdate() {
    const td::Text* from = source.Get();
    td::Text* to = stroke.Get();
    if (!from || !to) return;
    if (to->text != from->text) to->text = from->text;
    // The strokes lie under the label's fill: fading them at the fill's own rate lets them show
    // through the half-faded fill as a grey smudge, so they fade out ahead of it.
    const float a = from->color.a;
    to->color.a = a * a * a * a;
}

void LabelOutline::Register(td::Registry& registry) {
    registry.Component<LabelOutline>("LabelOutline").Field("source", &LabelOutline::source);
}

}  // namespace game
