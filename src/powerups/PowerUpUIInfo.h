#pragma once
// One button of the power-up screen: the power-up type it offers, and whether it may be pressed
// now (its power-up is not running). The panel sets `active`; the button follows it every frame.

#include "powerups/PowerUp.h"

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace td {
class Button;
class Registry;
}  // namespace td

namespace game {

class PowerUpUIInfo : public td::Component {
  public:
    PUType Type = PUType::None;
    // Set by the panel only.
    bool active = false;

    void Start() override;
    void Update() override;

    static void Register(td::Registry& registry);

  private:
    td::Ref<td::Button> button;
};

}  // namespace game
