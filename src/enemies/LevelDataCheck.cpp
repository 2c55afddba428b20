/*
 * Checks a level's data and gathers its faults in a list. CheckLevelData loads the asset,
 * CheckLevel walks its rounds and CheckHorde looks at the hordes below them, all appending to the
 * same vector. Content errors thrown while loading are caught and become entries of that list.
 * CheckLevelScene puts faults from the scene's maps in front of these, and LogLevelDataProblems
 * sends the data faults to the log and answers with a yes or no.
 */
#include "enemies/LevelDataCheck.h"

#include "app/LevelId.h"

#include "enemies/Level.h"
#include "enemies/LevelMap.h"

#include "platform/content/Resources.h"
#include "platform/core/Debug.h"

#include <fmt/format.h>

namespace game {
namespace {

std::string_view LastElement(std::string_view path) {
    const size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void CheckHorde(const Horde& horde, const std::string& place, const std::string& file,
                std::vector<td::ContentProblem>& problems) {
    if (horde.enemyCount < 1)
        problems.push_back({file, place + "/enemyCount",
                            fmt::format("{} enemies: a horde has 1 or more", horde.enemyCount)});
    // The negated form also reports NaN, for which > 0 is false.
    if (!(horde.enemyTime > 0))
        problems.push_back(
            {file, place + "/enemyTime",
             fmt::format("{} s between two enemies: the interval is more than 0", horde.enemyTime)});
}

void CheckLevel(const Level& level, const std::string& file, std::vector<td::ContentProblem>& problems) {
    if (level.lives < 1)
        problems.push_back(
            {file, "/fields/lives", fmt::format("{} lives: a level starts with 1 or more", level.lives)});
    if (level.timeBetweenRounds < 0)
        problems.push_back({file, "/fields/timeBetweenRounds", "the time between rounds is 0 or more"});
    if (level.rounds.empty())
        problems.push_back({file, "/fields/rounds", "no rounds: a level has at least one"});
    // Places count from 0: the second horde of the first round is reported under
    // /fields/rounds/0/hordes/1.
    for (size_t r = 0; r < level.rounds.size(); ++r) {
        const std::string round = fmt::format("/fields/rounds/{}", r);
        const std::vector<Horde>& hordes = level.rounds[r].hordes;
        if (hordes.empty())
            problems.push_back({file, round + "/hordes", "an empty round: a round has at least one horde"});
        for (size_t h = 0; h < hordes.size(); ++h)
            CheckHorde(hordes[h], fmt::format("{}/hordes/{}", round, h), file, problems);
    }
}

}  // namespace

bool IsLevelSceneName(std::string_view sceneName) {
    return LevelId::FromScene(sceneName).has_value();
}

std::vector<td::ContentProblem> CheckLevelData(std::string_view scene, td::Resources& resources) {
    const std::optional<LevelId> id = LevelId::FromScene(scene);
    // A name that is no LevelId still gets a path from its last element: "Scenes/World1/test"
    // becomes "LevelData/test".
    const std::string path = id ? id->LevelDataPath() : fmt::format("LevelData/{}", LastElement(scene));
    const std::string file = resources.DisplayName(path);
    std::vector<td::ContentProblem> problems;
    try {
        // The pointer form of dynamic_cast yields null for an asset of another type, which becomes
        // a problem entry rather than an exception.
        const Level* level = dynamic_cast<const Level*>(&resources.Asset(path));
        if (!level) {
            problems.push_back({file, "/type", "expected a Level"});
            return problems;
        }
        CheckLevel(*level, file, problems);
    } catch (const td::ContentError& error) {
        problems.push_back(td::ContentProblem::From(error));
    }
    return problems;
}

std::vector<td::ContentProblem> CheckLevelScene(const std::string& scenePath, td::Resources& resources) {
    std::vector<td::ContentProblem> problems;
    try {
        const td::Json& scene = resources.Document(scenePath);
        const auto entities = scene.is_object() ? scene.find("entities") : scene.end();
        if (entities != scene.end() && entities->is_array()) {
            for (const td::Json& entry : *entities) {
                // Entries of other kinds, or of the wrong type, are the scene's load to report.
                const auto generate = entry.is_object() ? entry.find("generate") : entry.end();
                if (generate == entry.end() || *generate != "LevelMap") continue;
                const auto map = entry.find("map");
                // The map is built just for its errors and thrown away. The try block surrounds
                // the loop, so the first bad map ends the map checks, while the level data below
                // is still examined.
                if (map != entry.end() && map->is_string()) LoadLevelMap(map->get<std::string>(), resources);
            }
        }
    } catch (const td::ContentError& error) {
        problems.push_back(td::ContentProblem::From(error));
    }
    const std::vector<td::ContentProblem> data = CheckLevelData(scenePath, resources);
    problems.insert(problems.end(), data.begin(), data.end());
    return problems;
}

bool LogLevelDataProblems(std::string_view scene, td::Resources& resources) {
    // Scenes that are not levels return before any loading, so false means either no level scene
    // or no faults.
    if (!IsLevelSceneName(scene)) return false;
    const std::vector<td::ContentProblem> problems = CheckLevelData(scene, resources);
    for (const td::ContentProblem& problem : problems) td::Debug::LogError(problem.Text());
    return !problems.empty();
}

}  // namespace game
