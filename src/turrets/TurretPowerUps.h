#pragma once
// The damage power-up that applies to a turret family, as the application manager holds it.

#include "powerups/PowerUp.h"

namespace game {

class PowerUpsController;

// The running power-up of `type`, or none; none too while no application manager is alive.
const PowerUp* ActivePowerUpFor(PUType type);

// Tests stand in for the application manager's power-ups; none hands the lookup back to it.
void UsePowerUpsForTesting(const PowerUpsController* controller);

}  // namespace game
