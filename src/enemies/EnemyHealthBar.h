#pragma once
// The small bar above a damaged enemy unit: hidden at full health, its length the health left,
// green at full and red near death. It hangs from the unit's root (so it does not turn with the
// sprite) and sits above the sprite's spawn offset; the unit tells it of every hit, so it costs
// nothing in the frames between hits. Its sprite is white with a dark outline: the bar tints it
// and shortens it from the right.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace td {
class Registry;
}

namespace game {

class EnemyHealthBar : public td::Component {
  public:
    static constexpr td::Color kFullColor{0.42f, 0.75f, 0.29f, 1};   // grass
    static constexpr td::Color kEmptyColor{0.91f, 0.28f, 0.25f, 1};  // red

    // World units of the bar at full health: its sprite's width (112 pixels at 128 a unit), about
    // 40 x 8 pixels at 1280x720, readable on a phone at arm's length.
    float width = 0.875f;
    float heightAboveSprite = 0.46f;

    // Health left as a fraction of the starting health; 1 or more hides the bar.
    void Show(float fraction);
    void Hide();
    // Puts the bar above the unit's sprite, which stands at `spriteOffset` from the unit's root.
    void FollowSprite(td::Vector3 spriteOffset);

    float Fraction() const { return fraction_; }

    static void Register(td::Registry& registry);

  private:
    td::Vector3 fullBarPosition_;  // local position of the bar's centre at full length
    float fraction_ = 1;
};

}  // namespace game
