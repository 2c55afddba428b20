/*
 * Builds the table that maps a scene key to the scene to load, and looks entries up in it.
 */
#include "app/SceneIndexer.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

namespace game {

void SceneIndexer::Init() {
    // Without an engine the level list is empty, so the table holds the screens alone.
    Init(td::Engine::Exists() ? LevelsOf(td::Engine::Get().scenes().sceneIndex()) : std::vector<LevelId>{});
}

void SceneIndexer::Init(const std::vector<LevelId>& levels) {
    Scenes.clear();
    Scenes.emplace(0, SceneInfo("Scenes/main menu"));
    Scenes.emplace(1, SceneInfo("Scenes/world selector"));
    Scenes.emplace(2, SceneInfo("Scenes/credits"));
    Scenes.emplace(3, SceneInfo("Scenes/how to play"));
    Scenes.emplace(4, SceneInfo("Scenes/powerupscene"));
    // emplace keeps an existing entry, so keys must differ: a repeated one leaves the first scene
    // in place.
    for (const LevelId& level : levels)
        Scenes.emplace(level.SceneKey(),
                       SceneInfo(std::string(kLoadingScene), level.WorldIndex(), level.LevelIndex()));
}

const SceneInfo* SceneIndexer::Get(std::int32_t index) const {
    const auto found = Scenes.find(index);
    return found == Scenes.end() ? nullptr : &found->second;
}

}  // namespace game
