#include "match/EnemyWavesGameMode.h"

#include "app/LevelId.h"

#include "app/GameManager.h"
#include "enemies/Level.h"
#include "match/GameEventSystem.h"
#include "platform/content/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/Registry.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {

std::string EnemyWavesGameMode::LevelDataPath(std::int32_t world, std::int32_t level) {
    return LevelId{world, level}.LevelDataPath();
}

void EnemyWavesGameMode::Awake() {
    const std::string path = LevelDataPath(currentWorld, currentLevel);
    // When the asset does not load, lives keeps the value it already had.
    if (const Level* level = td::Engine::Get().resources().Load<Level>(path)) lives = level->lives;
}

void EnemyWavesGameMode::Start() {
    buildingCost = 0;
    enemySpeedMultiplier = 1;
    gameEnded = false;
    td::Time::SetTimeScale(1);
    startedAt_ = td::Time::timeAsDouble();
    ReportStartingCoins();
}

// A loss is told once: the units that still reach the exit while the game slows to a standstill
// take nothing more, and raising the event again would reopen the game-over panel (over the
// continue offer the player may already be reading) and replay its sound. A continue gives lives
// back, so the next loss is told again.
void EnemyWavesGameMode::SubstractLives(int num) {
    const bool hadLives = lives > 0;
    const std::int32_t before = lives;
    lives = std::max(0, lives - num);
    livesLost += before - lives;
    if (hadLives && lives == 0) GameEventSystem::BroadcastGameOver();
}

void EnemyWavesGameMode::UpdateGameScore() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    auto& worlds = manager->progress.worlds;
    const LevelId played{currentWorld, currentLevel};
    const size_t world = static_cast<size_t>(played.WorldIndex());
    const size_t level = static_cast<size_t>(played.LevelIndex());
    if (currentWorld < 1 || world >= worlds.size() || currentLevel < 1 ||
        level >= worlds[world].levels.size()) {
        td::Debug::Logf(td::LogLevel::Error, "No saved progress for world {} level {} (EnemyWavesGameMode)",
                        currentWorld, currentLevel);
        return;
    }
    LevelProgress& record = worlds[world].levels[level];
    if (!record.Completed()) {
        record.Complete(lives);
    } else if (record.score < lives) {
        record.SetNewHighScore(lives);
    }
}

void EnemyWavesGameMode::OnApplicationPause(bool paused) {
    if (paused) GameEventSystem::BroadcastPauseGame();
}

void EnemyWavesGameMode::Register(td::Registry& registry) {
    registry.Component<EnemyWavesGameMode>("EnemyWavesGameMode")
        .Inherits<TurretDefenseGameMode>()
        .Field("lives", &EnemyWavesGameMode::lives)
        .State("livesLost", &EnemyWavesGameMode::livesLost);
}

}  // namespace game
