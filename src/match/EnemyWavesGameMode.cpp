/*
 * Keeps a level's lives and turns the remaining ones into its saved score. Awake reads the lives
 * from the level's asset, SubstractLives lowers them, and at 0 it raises the game-over event,
 * which the base class answers by setting gameEnded. On a win the base class's UnlockNextLevel
 * calls UpdateGameScore, which writes into the progress held by the GameManager and leaves saving
 * to that caller.
 */
#include "match/EnemyWavesGameMode.h"

#include "app/GameManager.h"
#include "enemies/Level.h"
#include "match/GameEventSystem.h"
#include "platform/content/Registry.h"
#include "platform/content/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

#include <fmt/format.h>

#include <algorithm>

namespace game {

std::string EnemyWavesGameMode::LevelDataPath(std::int32_t world, std::int32_t level) {
    // Both zeros are literal text, not padding: world 10, level 1 gives "LevelData/010-01".
    return fmt::format("LevelData/0{}-0{}", world, level);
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
    ReportStartingCoins();
}

void EnemyWavesGameMode::SubstractLives(int num) {
    // Clamped at 0: with 1 life left and num 3, 1 - 3 = -2 becomes 0, so the test below still
    // matches.
    lives = std::max(0, lives - num);
    if (lives == 0) GameEventSystem::BroadcastGameOver();
}

void EnemyWavesGameMode::UpdateGameScore() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    auto& worlds = manager->progress.worlds;
    // A world or level of 0 wraps to a huge index here. The condition below rejects it, and checks
    // the world before it uses it to index the levels.
    const size_t world = static_cast<size_t>(currentWorld - 1);
    const size_t level = static_cast<size_t>(currentLevel - 1);
    if (currentWorld < 1 || world >= worlds.size() || currentLevel < 1 ||
        level >= worlds[world].levels.size()) {
        td::Debug::Logf(td::LogLevel::Error, "No saved progress for world {} level {} (EnemyWavesGameMode)",
                        currentWorld, currentLevel);
        return;
    }
    LevelProgress& record = worlds[world].levels[level];
    // A first win stores its lives whatever their number; later wins only raise the score. With 5
    // on record, winning with 3 changes nothing and winning with 7 stores 7.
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
        .Operation("SubstractLives", &EnemyWavesGameMode::SubstractLives);
}

}  // namespace game
