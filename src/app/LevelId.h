#pragma once
// One level's identity and every name it goes by: its world and number (counted from 1, as the
// game mode, the scene names and the level data count), its indices (counted from 0, as the
// progress and the scene index count), its scene key, and its scene, level data and map paths.
// Every place that names a level spells it through this type.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct LevelId {
    std::int32_t world = 1;   // from 1
    std::int32_t number = 1;  // from 1, within the world

    static constexpr LevelId FromIndices(std::int32_t worldIndex, std::int32_t levelIndex) {
        return {worldIndex + 1, levelIndex + 1};
    }
    // The level a scene's name or path stands for ("02-03", "Scenes/World2/02-03"): its last element
    // is "0" + world + "-0" + number, both whole numbers from 1 in decimal. None for any other scene.
    static std::optional<LevelId> FromScene(std::string_view pathOrName);

    constexpr std::int32_t WorldIndex() const { return world - 1; }
    constexpr std::int32_t LevelIndex() const { return number - 1; }
    // The scene index's key: 10 x (world index + 1) + level index.
    constexpr std::int32_t SceneKey() const { return 10 * world + LevelIndex(); }

    std::string SceneName() const;      // "02-03"
    std::string ScenePath() const;      // "Scenes/World2/02-03"
    std::string LevelDataPath() const;  // "LevelData/02-03"
    std::string MapPath() const;        // "Maps/02-03"

    auto operator<=>(const LevelId&) const = default;
};

// The levels a list of scene paths holds (the content's scene index), in its order.
std::vector<LevelId> LevelsOf(const std::vector<std::string>& scenePaths);

}  // namespace game
