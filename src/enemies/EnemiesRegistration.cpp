/*
 * Makes the enemy side of the game known to the registry. The plain data comes first, through a
 * local helper, and then each component adds itself through its own static Register, so a
 * component's fields are listed beside its code and not here.
 */
#include "enemies/EnemiesRegistration.h"

#include "enemies/CallRoundButton.h"
#include "enemies/DamageEffect.h"
#include "enemies/EnemyArray.h"
#include "enemies/EnemyHealthBar.h"
#include "enemies/EnemyManagerScript.h"
#include "enemies/EnemyType.h"
#include "enemies/EnemyWarningBanner.h"
#include "enemies/EnemyWaveMaker.h"
#include "enemies/Horde.h"
#include "enemies/Level.h"
#include "enemies/LevelMapEntities.h"
#include "enemies/PathController.h"
#include "enemies/Round.h"
#include "enemies/UpdateEnemyCounterScript.h"
#include "enemies/UpdateRoundText.h"
#include "enemies/UpdateScoreText.h"
#include "enemies/ZombieMovementBehavior.h"

#include "platform/core/Registry.h"

namespace game {

namespace {

// Goes from the inside out: the enemy kinds, the hordes that use them, the rounds that hold
// hordes, and the level asset that holds rounds.
void RegisterLevelData(td::Registry& registry) {
    // These numbers are written out by hand and must equal the enumerators in EnemyType.h, because
    // the value indexes the pools and the icons. A new kind needs an entry here as well as its
    // enumerator and a higher kEnemyTypeCount.
    registry.Enum<EnemyType>("EnemyType", {{"EnemyType01", 0},
                                           {"EnemyType02", 1},
                                           {"EnemyType03", 2},
                                           {"EnemyType04", 3},
                                           {"EnemyType05", 4},
                                           {"EnemyType06", 5}});
    registry.Record<Horde>("Horde")
        .Field("enemyType", &Horde::enemyType)
        .Field("enemyCount", &Horde::enemyCount)
        .Field("enemyTime", &Horde::enemyTime);
    registry.Record<Round>("Round").Field("hordes", &Round::hordes);
    registry.Asset<Level>("Level")
        .Field("rounds", &Level::rounds)
        .Field("timeBetweenRounds", &Level::timeBetweenRounds)
        .Field("lives", &Level::lives);
    // One pool's slots; EnemyManagerScript keeps a list of these.
    registry.Record<EnemyArray>("EnemyArray").Field("enemyArray", &EnemyArray::enemyArray);
}

}  // namespace

void RegisterEnemiesTypes(td::Registry& registry) {
    RegisterLevelData(registry);
    PathController::Register(registry);
    ZombieMovementBehavior::Register(registry);
    EnemyHealthBar::Register(registry);
    EnemyManagerScript::Register(registry);
    EnemyWaveMaker::Register(registry);
    DamageEffect::Register(registry);
    UpdateEnemyCounterScript::Register(registry);
    UpdateScoreText::Register(registry);
    UpdateRoundText::Register(registry);
    EnemyWarningBanner::Register(registry);
    CallRoundButton::Register(registry);
    // A free function, unlike the static members called above.
    RegisterLevelMapGenerator(registry);
}

}  // namespace game
