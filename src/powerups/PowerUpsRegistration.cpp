/*
 * Gathers the registration of the panel's component types in one call, so a new component of the
 * panel has to be added here.
 */
#include "powerups/PowerUpsRegistration.h"

#include "powerups/PowerUpBadges.h"
#include "powerups/PowerUpUIInfo.h"
#include "powerups/PowerUpsListUpdater.h"

#include "platform/core/Registry.h"

namespace game {

void RegisterPowerUpsTypes(td::Registry& registry) {
    PowerUpBadges::Register(registry);
    PowerUpUIInfo::Register(registry);
    PowerUpsListUpdater::Register(registry);
}

}  // namespace game
