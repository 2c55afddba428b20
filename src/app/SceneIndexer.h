#pragma once
// The scene keys: 0 to 4 for the screens, 10 x (world index + 1) + level index for the levels,
// which all lead to the loading scene. Built once at start-up by the application manager.

#include "app/SceneInfo.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace game {

class SceneIndexer {
  public:
    static constexpr std::string_view kLoadingScene = "Scenes/MapLoader";
    static constexpr std::int32_t kWorlds = 2;
    static constexpr std::int32_t kLevelsPerWorld = 8;

    // Fills the table with its 21 entries.
    void Init();
    // The entry under `index`, or null when the key has none.
    const SceneInfo* Get(std::int32_t index) const;

    static constexpr std::int32_t LevelKey(std::int32_t worldIndex, std::int32_t levelIndex) {
        return 10 * (worldIndex + 1) + levelIndex;
    }

    std::map<std::int32_t, SceneInfo> Scenes;
};

}  // namespace game
