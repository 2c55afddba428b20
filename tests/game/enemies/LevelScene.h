/*
 * Builds the JSON text of a test scene from a handful of options. The numbers are set into a
 * template, while the game mode and the director are whole fragments that are either put in or
 * left out. Nothing is loaded here: the caller passes the returned text on to build its scene.
 */
#pragma once
// Small level scenes for the enemy tests: a camera, the game mode of world 1 level 1, a straight
// path, the pools of the six shipped enemy templates with the director in test mode, and the HUD.

#include <fmt/format.h>

#include <string>

namespace game::test {

// Tests fill this in with designated initializers, which C++ requires in the order of declaration,
// so moving a field breaks those callers.
struct LevelSceneOptions {
    int pathLength = 4;  // the path runs from (0, 0) to (pathLength, 0)
    int amountEnemies = 3;
    bool withDirector = true;  // false: the pools only
    bool withGameMode = true;
};

inline std::string LevelScene(const LevelSceneOptions& options = {}) {
    // The fragment brings its own trailing comma, and the director's its own leading one, so
    // leaving either out still gives valid JSON. Both use single braces because they are inserted
    // as arguments and not read as format text.
    const std::string gameMode = options.withGameMode ? R"(
        {"name": "GameMode", "components": [
            {"type": "EnemyWavesGameMode", "fields": {"currentWorld": 1, "currentLevel": 1}},
            {"type": "GameMode"}]},)"
                                                      : "";
    const std::string director =
        options.withDirector
            ? R"(, {"type": "EnemyWaveMaker", "fields": {"test": true, "countDownText": "Canvas/CountDown"}})"
            : "";
    // Braces are doubled here since fmt reads this text. The end point is the length with ".5"
    // written after it, so 4 becomes 4.5, and pathLength has to stay a whole number. Both path
    // points lie off the cell corners on purpose for the path: (0.2, 0.7) stands for cell (0, 0)
    // and (4.5, 0.5) for cell (4, 0).
    return fmt::format(R"({{"entities": [
        {{"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
          "components": [{{"type": "Camera", "fields": {{"orthographicSize": 5}}}}]}},
        {gameMode}
        {{"name": "Path", "tag": "Path", "components": [{{"type": "PathController"}}], "children": [
            {{"name": "Start", "tag": "PathPoint", "position": [0.2, 0.7]}},
            {{"name": "End", "tag": "PathPoint", "position": [{length}.5, 0.5]}}]}},
        {{"name": "Director", "components": [
            {{"type": "EnemyManagerScript", "fields": {{"amountEnemies": {amount}, "enemyPrefabs": [
                "Prefabs/Enemies/Runner", "Prefabs/Enemies/Soldier", "Prefabs/Enemies/Armoured",
                "Prefabs/Enemies/Tank", "Prefabs/Enemies/Jet", "Prefabs/Enemies/Bomber"]}}}}{director}]}},
        {{"name": "Canvas", "components": [{{"type": "Canvas"}}, {{"type": "RectTransform"}}], "children": [
            {{"name": "CountDown", "components": [{{"type": "RectTransform"}},
                {{"type": "Text", "fields": {{"color": [1, 1, 1, 0]}}}}]}},
            {{"name": "NextEnemy", "tag": "NextEnemyUI", "components": [{{"type": "RectTransform"}}], "children": [
                {{"name": "Icons", "components": [{{"type": "RectTransform"}}], "children": [
                    {{"name": "I0", "components": [{{"type": "RectTransform"}}]}},
                    {{"name": "I1", "components": [{{"type": "RectTransform"}}]}},
                    {{"name": "I2", "components": [{{"type": "RectTransform"}}]}},
                    {{"name": "I3", "components": [{{"type": "RectTransform"}}]}},
                    {{"name": "I4", "components": [{{"type": "RectTransform"}}]}},
                    {{"name": "I5", "components": [{{"type": "RectTransform"}}]}}]}}]}}]}}]}})",
                       fmt::arg("gameMode", gameMode), fmt::arg("length", options.pathLength),
                       fmt::arg("amount", options.amountEnemies), fmt::arg("director", director));
}

}  // namespace game::test
