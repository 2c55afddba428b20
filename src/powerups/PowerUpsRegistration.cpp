/*
 * Makes the button info and the list updater known to the registry through their own Register.
 */
#include "powerups/PowerUpsRegistration.h"

#include "powerups/PowerUpUIInfo.h"
#include "powerups/PowerUpsListUpdater.h"

#include "platform/core/Registry.h"

namespace game {

void RegisterPowerUpsTypes(td::Registry& registry) {
    PowerUpUIInfo::Register(registry);
    PowerUpsListUpdater::Register(registry);
}

}  // namespace game
