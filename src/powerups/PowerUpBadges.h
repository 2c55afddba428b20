#pragma once
// The running power-ups on a level's HUD: one badge per power-up type (its icon and a "Time" label
// child reading the minutes and seconds left, "19:59"), shown while that power-up runs. The badges
// shown fill a grid of `columns` from the top left of the component's rect, `step` apart, in type
// order; the rect is the room all of them take when every power-up runs. They step aside while
// the build view is open, whose buttons take the same corner.

#include "platform/core/Component.h"
#include "platform/core/Entity.h"
#include "platform/core/Math.h"

#include <vector>

namespace td {
class Registry;
}

namespace game {

class PowerUpBadges : public td::Component {
  public:
    // The badges of the machine gun, the missile launcher, the anti-air turret and the laser.
    std::vector<td::Ref<td::Entity>> badges;
    int columns = 2;
    td::Vector2 step{120, -42};

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    static void Register(td::Registry& registry);

  private:
    void BuildViewOpened() { buildViewOpen_ = true; }
    void BuildViewClosed() { buildViewOpen_ = false; }

    bool buildViewOpen_ = false;
};

}  // namespace game
