/*
 * Registers the match components in a fixed order, with each base class ahead of the game mode
 * that names it in Inherits.
 */
#include "match/MatchRegistration.h"

#include "match/EnemyWavesGameMode.h"
#include "match/GameMode.h"
#include "match/GameModeBase.h"
#include "match/TurretDefenseGameMode.h"

namespace game {

void RegisterMatchTypes(td::Registry& registry) {
    GameModeBase::Register(registry);
    TurretDefenseGameMode::Register(registry);
    EnemyWavesGameMode::Register(registry);
    GameMode::Register(registry);
}

}  // namespace game
