/*
 * Picks one sprite from a list at Start and puts it in the entity's Image.
 */
#include "ui/SelectRandomImage.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/widgets/Image.h"

namespace game {

void SelectRandomImage::Start() {
    // This comes first so that the draw below has at least one sprite to choose from, and an empty
    // list is not reported as an error.
    if (sprites.empty()) return;
    td::Image* image = GetComponent<td::Image>();
    if (!image) {
        td::Debug::Logf(td::LogLevel::Error, "SelectRandomImage on '{}' has no Image to show a picture in",
                        entity().Path());
        return;
    }
    image->sprite = sprites[static_cast<size_t>(td::Random::Below(static_cast<int>(sprites.size())))];
}

void SelectRandomImage::Register(td::Registry& registry) {
    registry.Component<SelectRandomImage>("SelectRandomImage").Field("sprites", &SelectRandomImage::sprites);
}

}  // namespace game
