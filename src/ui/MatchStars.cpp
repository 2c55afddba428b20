/*
 * Turns the lives left in the running match into stars each time its entity is enabled.
 */
#include "ui/MatchStars.h"

#include "app/EarnedStars.h"
#include "enemies/Level.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameMode.h"
#include "ui/StarRow.h"

#include "platform/content/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/engine/Engine.h"

namespace game {

void MatchStars::OnEnable() {
    auto* row = GetComponent<StarRow>();
    const auto* gameMode = GameMode::InstanceAs<EnemyWavesGameMode>();
    if (!row || !gameMode) {
        td::Debug::Logf(td::LogLevel::Error, "MatchStars on '{}' needs a StarRow and an EnemyWavesGameMode",
                        entity().Path());
        return;
    }
    // The game mode's lives are those left, so the starting number is read from the level's data.
    const std::string path =
        EnemyWavesGameMode::LevelDataPath(gameMode->currentWorld, gameMode->currentLevel);
    const Level* level = td::Engine::Get().resources().Load<Level>(path);
    // If the level data cannot be loaded there is nothing to compare with, and the row shows the
    // full number of stars.
    row->Show(level ? EarnedStars(gameMode->lives, level->lives) : kMaxStars);
}

void MatchStars::Register(td::Registry& registry) {
    registry.Component<MatchStars>("MatchStars");
}

}  // namespace game
