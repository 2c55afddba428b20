/*
 * Finds the running power-up of a type, asking the controller set for tests first and the
 * application manager otherwise.
 */
#include "turrets/TurretPowerUps.h"

#include "app/GameManager.h"
#include "powerups/PowerUpsController.h"

namespace game {

namespace {

// Borrowed, not owned: the controller must stay alive until this is set back to null.
const PowerUpsController* testPowerUps = nullptr;

}  // namespace

const PowerUp* ActivePowerUpFor(PUType type) {
    if (testPowerUps) return testPowerUps->IsPowerUpActive(type);
    const GameManager* manager = GameManager::Instance();
    return manager ? manager->powerUps.IsPowerUpActive(type) : nullptr;
}

void UsePowerUpsForTesting(const PowerUpsController* controller) {
    testPowerUps = controller;
}

}  // namespace game
