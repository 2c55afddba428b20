/*
 * Turns a health fraction into the bar's length, colour and visibility, measured from the
 * full-length position that FollowSprite stores, so FollowSprite has to run before the first Show.
 */
#include "enemies/EnemyHealthBar.h"

#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/render/SpriteRenderer.h"

#include <algorithm>

namespace game {

void EnemyHealthBar::Show(float fraction) {
    if (fraction >= 1) {
        Hide();
        return;
    }
    fraction_ = std::clamp(fraction, 0.0f, 1.0f);
    // Shortened from the right: its left end stays where the full bar begins.
    entity().SetLocalScale({fraction_, 1, 1});
    // With width 0.5 and 0.6 of the health left, the bar is 0.3 long and its centre moves 0.5 *
    // 0.4 / 2 = 0.1 to the left, so the left end stays 0.25 from the full bar's centre.
    entity().SetLocalPosition(fullBarPosition_ - td::Vector3{width * (1 - fraction_) / 2, 0, 0});
    if (auto* renderer = GetComponent<td::SpriteRenderer>())
        renderer->color = td::Color::Lerp(kEmptyColor, kFullColor, fraction_);
    entity().SetActive(true);
}

void EnemyHealthBar::Hide() {
    fraction_ = 1;
    entity().SetActive(false);
}

void EnemyHealthBar::FollowSprite(td::Vector3 spriteOffset) {
    fullBarPosition_ = spriteOffset + td::Vector3{0, heightAboveSprite, 0};
    entity().SetLocalPosition(fullBarPosition_);
}

void EnemyHealthBar::Register(td::Registry& registry) {
    registry.Component<EnemyHealthBar>("EnemyHealthBar")
        .Field("width", &EnemyHealthBar::width)
        .Field("heightAboveSprite", &EnemyHealthBar::heightAboveSprite)
        .Property("fraction", &EnemyHealthBar::Fraction);
}

}  // namespace game
