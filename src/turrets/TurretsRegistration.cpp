/*
 * Tells the registry about the turret components, the missile and coin scripts, and the
 * enumerations and upgrade record their data uses. It keeps no state of its own and does
 * everything in one pass over the registry it is given.
 */
#include "turrets/TurretsRegistration.h"

#include "powerups/PowerUp.h"
#include "turrets/CoinCollectorTurret.h"
#include "turrets/CollectCoinScript.h"
#include "turrets/LaserTurret.h"
#include "turrets/MachineGunTurret.h"
#include "turrets/MissileLauncherTurret.h"
#include "turrets/MissileScript.h"
#include "turrets/TurretBase.h"
#include "turrets/TurretTier.h"

#include "platform/core/Registry.h"

namespace game {

void RegisterTurretsTypes(td::Registry& registry) {
    CollectCoinScript::Register(registry);
    registry.Enum<TurretBase::State>("TurretBase.State", {{"Placed", 0}, {"Active", 1}});
    // These names and numbers repeat the enumerators in TurretBase.h by hand, so a new priority
    // has to be added in both places, along with kTargetPriorityCount.
    registry.Enum<TargetPriority>("TargetPriority",
                                  {{"Hold", 0}, {"First", 1}, {"Last", 2}, {"Strongest", 3}, {"Closest", 4}});
    // The power-ups share this enumeration; whoever registers first names it.
    if (!registry.FindEnum(typeid(PUType))) {
        // Skipped when the enumeration is already registered, so either side may run first and the
        // type is not registered twice.
        registry.Enum<PUType>("PowerUp.PUType", {{"None", 0},
                                                 {"MachineGunDamage", 1},
                                                 {"MissileLauncherDamage", 2},
                                                 {"AntiAirDamage", 3},
                                                 {"LaserDamage", 4}});
    }
    // The element type of TurretBase::upgrades; a new tier figure needs a line here to be
    // registered.
    registry.Record<TurretTier>("TurretTier")
        .Field("price", &TurretTier::price)
        .Field("damage", &TurretTier::damage)
        .Field("rateOfFire", &TurretTier::rateOfFire)
        .Field("radius", &TurretTier::radius)
        .Field("missileSpeed", &TurretTier::missileSpeed)
        .Field("mark", &TurretTier::mark);
    TurretBase::Register(registry);
    MachineGunTurret::Register(registry);
    LaserTurret::Register(registry);
    MissileScript::Register(registry);
    MissileLauncherTurret::Register(registry);
    CoinCollectorTurret::Register(registry);
}

}  // namespace game
