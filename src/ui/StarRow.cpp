/*
 * Sets the sprites of the child images from a count.
 */
#include "ui/StarRow.h"

#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/widgets/Image.h"

namespace game {

void StarRow::Show(int count) {
    shown = count;
    int index = 0;
    // With a count of 2 and three children, indexes 0 and 1 are earned and 2 is missed. A child
    // without an image still uses up an index.
    for (td::Entity* star : entity().children()) {
        if (auto* image = star->GetComponent<td::Image>())
            image->sprite = index < count ? earnedSprite : missedSprite;
        ++index;
    }
}

void StarRow::Register(td::Registry& registry) {
    registry.Component<StarRow>("StarRow")
        .Field("earnedSprite", &StarRow::earnedSprite)
        .Field("missedSprite", &StarRow::missedSprite)
        .Property("shown", &StarRow::Shown);
}

}  // namespace game
