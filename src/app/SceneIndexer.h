#pragma once
// The scene keys: 0 to 4 for the screens, 10 x (world index + 1) + level index for the levels,
// which all lead to the loading scene. Built once at start-up by the application manager.

#include "app/LevelId.h"
#include "app/SceneInfo.h"

#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

namespace game {

class SceneIndexer {
  public:
    static constexpr std::string_view kLoadingScene = "Scenes/MapLoader";
    // Fills the table: the five screens, and a key for every level of the running game's scene
    // index (Scenes/Index.json), each leading to the loading scene (21 entries for the shipped
    // content's sixteen levels).
    void Init();
    void Init(const std::vector<LevelId>& levels);
    // The entry under `index`, or null when the key has none.
    const SceneInfo* Get(std::int32_t index) const;

    std::map<std::int32_t, SceneInfo> Scenes;
};

}  // namespace game
