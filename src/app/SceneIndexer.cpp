/*
 * Rebuilds the scene table from scratch and looks keys up without inserting, so an unknown key
 * gives null.
 */
#include "app/SceneIndexer.h"

namespace game {

void SceneIndexer::Init() {
    Scenes.clear();
    Scenes.emplace(0, SceneInfo("Scenes/main menu"));
    Scenes.emplace(1, SceneInfo("Scenes/world selector"));
    Scenes.emplace(2, SceneInfo("Scenes/credits"));
    Scenes.emplace(3, SceneInfo("Scenes/how to play"));
    Scenes.emplace(4, SceneInfo("Scenes/powerupscene"));
    for (std::int32_t world = 0; world < kWorlds; ++world) {
        for (std::int32_t level = 0; level < kLevelsPerWorld; ++level) {
            // World 0 fills keys 10 to 17 and world 1 keys 20 to 27, clear of the screens' 0 to 4.
            Scenes.emplace(LevelKey(world, level), SceneInfo(std::string(kLoadingScene), world, level));
        }
    }
}

const SceneInfo* SceneIndexer::Get(std::int32_t index) const {
    const auto found = Scenes.find(index);
    return found == Scenes.end() ? nullptr : &found->second;
}

}  // namespace game
