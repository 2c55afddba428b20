#include "app/ContentCheck.h"

#include "app/LevelId.h"

#include "enemies/LevelDataCheck.h"
#include "enemies/LevelMap.h"
#include "ui/LevelViewGeometry.h"

#include "platform/content/EntityBuilder.h"
#include "platform/content/Resources.h"
#include "platform/core/Application.h"
#include "platform/core/ContentError.h"
#include "platform/core/Debug.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

#include <fmt/format.h>

#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace game {
namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// Templates are built into a scene of their own, never shown, and destroyed at once.
constexpr td::SceneId kScratchScene = 0x7fffffff;

// Content under a "Test" folder is a fixture of the test suite, made for components only the tests
// register; the tests load it themselves.
bool IsTestFixture(const std::string& path) {
    // Both slashes count: "Prefabs/Test/Box" is a fixture, while "Prefabs/Testing/Box" is not.
    return path.find("/Test/") != std::string::npos;
}

// Resource paths (without extension) of the JSON files under a content folder, sorted.
std::vector<std::string> ContentFiles(const std::filesystem::path& root, const std::string& folder) {
    std::vector<std::string> paths;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root / folder, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        // Links are looked at, never resolved here: a loop of links is a file the game cannot
        // read, reported by the readers like any other.
        if (it->path().extension() != ".json") continue;
        std::string path = it->path().lexically_relative(root).replace_extension().generic_string();
        if (!IsTestFixture(path)) paths.push_back(std::move(path));
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

void CheckTemplate(td::Engine& engine, const std::string& path, ContentCheckReport& report) {
    // A scene document with a single entity that names the template, so the template goes through
    // the ordinary scene builder.
    const td::Json document = {{"entities", td::Json::array({{{"template", path}}})}};
    try {
        for (td::Entity* root :
             td::EntityBuilder(engine.world())
                 .BuildSceneUnfinished(document, engine.resources().DisplayName(path), kScratchScene))
            engine.world().DestroyImmediate(root);
    } catch (const td::ContentError& error) {
        // The exception ends this build, so a template adds at most one problem per run.
        report.problems.push_back(error.what());
    }
}

void CheckMap(td::Engine& engine, const std::string& path, ContentCheckReport& report) {
    try {
        const td::Json& document = engine.resources().Document(path);
        if (!document.is_object() || !document.contains("layout")) return;  // a legend
        LoadLevelMap(path, engine.resources());
        // Counted only once loaded: a broken map adds a problem but no count, whereas templates,
        // scenes and levels are counted before their checks.
        ++report.maps;
    } catch (const td::ContentError& error) {
        report.problems.push_back(error.what());
    }
}

void CheckLevel(td::Engine& engine, const LevelId& level, ContentCheckReport& report) {
    ++report.levels;
    for (const td::ContentProblem& problem : CheckLevelData(level.SceneName(), engine.resources()))
        report.problems.push_back(problem.Text());
    const std::string map = engine.resources().DisplayName(level.MapPath());
    for (const LevelViewFault& fault : LevelViewFaults(engine))
        report.problems.push_back(fmt::format("{}: {}: {}", map, fault.what, fault.problem));
}

void CheckScene(td::Engine& engine, const std::string& path, ContentCheckReport& report) {
    ++report.scenes;
    td::LogCapture log;
    if (engine.scenes().LoadSceneNow(path)) engine.Frame(kFrameSeconds);
    for (const td::LogCapture::Line& line : log.Lines()) {
        if (line.level != td::LogLevel::Error) continue;
        const bool placed = line.text.rfind("content/", 0) == 0 ||
                            line.text.rfind(engine.resources().root().string(), 0) == 0;
        report.problems.push_back(
            placed ? line.text
                   : fmt::format("{}: running: {}", engine.resources().DisplayName(path), line.text));
    }
    const std::optional<LevelId> level = LevelId::FromScene(path);
    if (level && engine.scenes().activeScene().path == path) CheckLevel(engine, *level, report);
}

// Saves made by the scenes go to a directory of their own, removed afterwards.
class ScratchDataDirectory {
  public:
    ScratchDataDirectory() : previous_(td::Application::PersistentDataPath()), path_(MakeDirectory()) {
        td::Application::SetPersistentDataPath(path_);
    }
    ~ScratchDataDirectory() {
        td::Application::SetPersistentDataPath(previous_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDataDirectory(const ScratchDataDirectory&) = delete;
    ScratchDataDirectory& operator=(const ScratchDataDirectory&) = delete;

  private:
    // A directory of this run's own (mkdtemp), never one planted under a name others can guess.
    static std::filesystem::path MakeDirectory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "turret-defense-check-XXXXXX").string();
        if (::mkdtemp(pattern.data())) return pattern;
        // No temporary directory: the checks' saves then fail, and say so, rather than go elsewhere.
        return std::filesystem::temp_directory_path() / "turret-defense-check-unavailable" / "none";
    }

    std::filesystem::path previous_;
    std::filesystem::path path_;
};

}  // namespace

ContentCheckReport CheckContent(td::Engine& engine) {
    const ScratchDataDirectory data;
    ContentCheckReport report;
    const std::filesystem::path& root = engine.resources().root();
    for (const std::string& path : ContentFiles(root, "Prefabs")) {
        ++report.templates;
        CheckTemplate(engine, path, report);
    }
    for (const std::string& path : ContentFiles(root, "Maps")) CheckMap(engine, path, report);
    // The game starts with the index's first scene: without one it does not start.
    if (engine.scenes().sceneIndex().empty())
        report.problems.push_back(fmt::format("{}: /scenes: lists no scenes: the game has no start scene",
                                              engine.resources().DisplayName("Scenes/Index", ".json")));
    for (const std::string& path : engine.scenes().sceneIndex()) {
        if (!IsTestFixture(path)) CheckScene(engine, path, report);
    }
    return report;
}

int RunContentCheck(td::Engine& engine) {
    td::Debug::SetStderrEnabled(false);
    const ContentCheckReport report = CheckContent(engine);
    td::Debug::SetStderrEnabled(true);
    for (const std::string& problem : report.problems) std::printf("%s\n", problem.c_str());
    const std::string counts = fmt::format("{} scenes ({} levels), {} templates, {} maps", report.scenes,
                                           report.levels, report.templates, report.maps);
    if (!report.problems.empty()) {
        std::printf("content check: %zu problems in %s\n", report.problems.size(), counts.c_str());
        return 3;
    }
    std::printf("content check: no problems in %s\n", counts.c_str());
    return 0;
}

}  // namespace game
