/*
 * Swaps the sprite of a sound button's image to match its state.
 */
#include "ui/ButtonSprites.h"

#include "platform/core/Registry.h"
#include "platform/widgets/Image.h"

namespace game {

bool ButtonSprites::Show(bool soundOn) const {
    td::Image* target = image.Get();
    // Reported to the caller instead of logged here, because this record does not know its entity.
    if (!target) return false;
    target->sprite = soundOn ? on : off;
    return true;
}

void ButtonSprites::Register(td::Registry& registry) {
    registry.Record<ButtonSprites>("ButtonSprites")
        .Field("image", &ButtonSprites::image)
        .Field("on", &ButtonSprites::on)
        .Field("off", &ButtonSprites::off);
}

}  // namespace game
