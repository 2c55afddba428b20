#pragma once
// turret-defense --check-content: loads every scene of the scene index (and so every template,
// sprite and sound they use), every entity template, every level map and the level data of every
// level, runs each scene for a frame, and checks what the player sees of each level (see
// LevelViewGeometry). Prints each problem as "file: place: message" and a one-line summary.

#include <string>
#include <vector>

namespace td {
class Engine;
}

namespace game {

struct ContentCheckReport {
    std::vector<std::string> problems;
    int scenes = 0;
    int levels = 0;
    int templates = 0;
    int maps = 0;
};

ContentCheckReport CheckContent(td::Engine& engine);

// Prints the report; the exit status: 3 with any problem, else 0.
int RunContentCheck(td::Engine& engine);

}  // namespace game
