#pragma once
// The checks a level's data asset must pass before its level is played: it loads, and it has at
// least one round, every round at least one horde, every horde a count of 1 or more and an interval
// above 0, and the level at least one life. A level that fails them would run a match that never ends.

#include "platform/core/ContentError.h"

#include <string>
#include <string_view>
#include <vector>

namespace td {
class Resources;
}

namespace game {

// Level scenes are named "0" + world + "-0" + level; their data is "LevelData/" + that name.
bool IsLevelSceneName(std::string_view sceneName);

// Every fault of "LevelData/" + the scene's name (a scene path or name); empty when it is sound.
std::vector<td::ContentProblem> CheckLevelData(std::string_view scene, td::Resources& resources);

// Every fault of a level scene that would stop it from being built or played: its file, its maps
// and its level data. `scenePath` is the scene's resource path ("Scenes/World1/01-03").
std::vector<td::ContentProblem> CheckLevelScene(const std::string& scenePath, td::Resources& resources);

// For a level scene: logs each fault of its data as an error; true when there was any.
bool LogLevelDataProblems(std::string_view scene, td::Resources& resources);

}  // namespace game
