/*
 * Fills the level buttons of the world map from the live manager's progress, once, in Start. A
 * world's index picks its entity in `maps`, and a level's index picks the child of that entity.
 * FillLevelButton goes from the lock state to the score and then to what needs the level's data,
 * so a missing part costs only the steps after it. The progress is only read here.
 */
#include "app/GameProgressSetter.h"

#include "app/LevelId.h"

#include "app/EarnedStars.h"
#include "app/GameManager.h"
#include "enemies/Level.h"
#include "match/EnemyWavesGameMode.h"
#include "ui/LabelNumber.h"
#include "ui/StarRow.h"

#include "platform/content/Resources.h"
#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"
#include "platform/engine/Engine.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Text.h"

namespace game {

namespace {

// A missing child and a child without a Text both give null, so callers have one case to test.
td::Text* LabelAt(const td::Entity& button, int child) {
    const td::Entity* holder = button.GetChild(child);
    return holder ? holder->GetComponent<td::Text>() : nullptr;
}

}  // namespace

void GameProgressSetter::Start() {
    const GameManager* manager = GameManager::Instance();
    if (!manager) {
        td::Debug::LogError("No GameManager");
        return;
    }
    const std::vector<WorldProgress>& worlds = manager->progress.worlds;
    for (std::size_t w = 0; w < worlds.size(); ++w) {
        const td::Entity* map = Map(w);
        // A world without a map is skipped, and the remaining worlds are still filled.
        if (!map) continue;
        const std::vector<LevelProgress>& levels = worlds[w].levels;
        for (std::size_t l = 0; l < levels.size(); ++l) {
            FillLevelButton(*map, static_cast<std::int32_t>(w), static_cast<std::int32_t>(l), levels[l]);
        }
    }
}

// A list that is too short and an empty slot end in the same error, which counts the world from 1
// and the slot from 0: index 1 is reported as world 2, maps[1].
td::Entity* GameProgressSetter::Map(std::size_t worldIndex) const {
    td::Entity* map = worldIndex < maps.size() ? maps[worldIndex].Get() : nullptr;
    if (!map) {
        td::Debug::Logf(td::LogLevel::Error, "GameProgressSetter on '{}' has no map for world {} (maps[{}])",
                        entity().Path(), worldIndex + 1, worldIndex);
    }
    return map;
}

void GameProgressSetter::FillLevelButton(const td::Entity& map, std::int32_t worldIndex,
                                         std::int32_t levelIndex, const LevelProgress& level) const {
    // The order of the map's children is the level order, so a child placed ahead of the buttons
    // would shift every level after it.
    const td::Entity* buttonEntity = map.GetChild(levelIndex);
    td::Button* button = buttonEntity ? buttonEntity->GetComponent<td::Button>() : nullptr;
    if (!button) {
        td::Debug::Logf(td::LogLevel::Error, "World map '{}' has no level button at child {}", map.Path(),
                        levelIndex);
        return;
    }
    // Set before the labels are looked up, so a button lacking them still follows the lock state.
    button->interactable = level.Unlocked();
    ShowLock(*buttonEntity, level);

    td::Text* score = LabelAt(*buttonEntity, kScoreLabelChild);
    td::Text* lives = LabelAt(*buttonEntity, kLivesLabelChild);
    if (!score || !lives) {
        td::Debug::Logf(td::LogLevel::Error, "Level button '{}' has no text labels at children {} and {}",
                        buttonEntity->Path(), kScoreLabelChild, kLivesLabelChild);
        return;
    }
    SetLabelNumber(*score, level.score);
    // A missing level asset is reported by the resources; the lives label keeps its authored text.
    const std::string path = LevelId::FromIndices(worldIndex, levelIndex).LevelDataPath();
    const Level* data = td::Engine::Get().resources().Load<Level>(path);
    // The stars need the starting lives as well, so the star row is also left alone.
    if (!data) return;
    SetLabelNumber(*lives, data->lives);
    ShowBestStars(*buttonEntity, level, data->lives);
}

void GameProgressSetter::ShowBestStars(const td::Entity& button, const LevelProgress& level,
                                       std::int32_t startingLives) {
    const td::Entity* holder = button.Find(kStarsChild);
    StarRow* stars = holder ? holder->GetComponent<StarRow>() : nullptr;
    // The score counts as lives left: of 20 lives, 18 give three stars (180 >= 180), 6 give two
    // (60 >= 60) and 5 give one. EarnedStars never returns less than 1, so a level not yet won
    // needs the explicit 0.
    if (stars) stars->Show(level.Completed() ? EarnedStars(level.score, startingLives) : 0);
}

void GameProgressSetter::ShowLock(const td::Entity& button, const LevelProgress& level) {
    // The lock is switched both ways, whatever its authored state; a button without one is passed
    // over without an error.
    if (td::Entity* lock = button.Find(kLockChild)) lock->SetActive(!level.Unlocked());
}

void GameProgressSetter::Register(td::Registry& registry) {
    registry.Component<GameProgressSetter>("GameProgressSetter").Field("maps", &GameProgressSetter::maps);
}

}  // namespace game
