// turret-defense: the game, and the harness that plays it headless for tests and tools.

#include "game/GameRegistry.h"
#include "platform/ads/LocalAdsBehaviour.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/QuitSignals.h"
#include "platform/content/ContentError.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Trace.h"
#include "platform/core/World.h"
#include "platform/harness/OptionChecks.h"
#include "platform/harness/RunOptions.h"
#ifdef TD_HAVE_SDL
#include "platform/backend/sdl/SdlBackend.h"
#endif

#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

struct CommandLine {
    std::string content = TD_DEFAULT_CONTENT_DIR;
    std::string dataDir;
    std::string language;
    std::string scene;
    std::string screen = "1280x720";
    bool editor = false;
    bool development = false;
    bool headless = false;
    uint64_t seed = 0;
    td::LocalAdsBehaviour ads = td::LocalAdsBehaviour::Finish;
    td::RunOptions run;
};

bool ParseScreen(const std::string& text, int& width, int& height) {
    unsigned w = 0;
    unsigned h = 0;
    char x = 0;
    char rest = 0;
    if (std::sscanf(text.c_str(), "%u%c%u%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// A check of an option's text (platform/harness/OptionChecks.h) as the parser's validator.
CLI::Validator Checked(std::string (*check)(const std::string&)) {
    return CLI::Validator([check](std::string& text) { return check(text); }, "");
}

void AddOptions(CLI::App& app, CommandLine& line) {
    app.add_option("--content", line.content, "Content root directory")->capture_default_str();
    app.add_option("--data-dir", line.dataDir,
                   "Persistent data directory (saves); default $XDG_DATA_HOME/turret-defense");
    app.add_option("--lang", line.language,
                   "Device language code, e.g. es, en, fr (default: from LC_ALL/LC_MESSAGES/LANG)");
    app.add_flag("--editor", line.editor, "Run as inside the editor");
    app.add_flag("--development", line.development, "Run as a development build");
    app.add_option("--scene", line.scene, "Start in this scene (path or name) instead of the start scene");
    app.add_flag("--headless", line.headless, "No window, no audio device; fixed frame time");
    app.add_option("--screen", line.screen, "Screen size WxH in pixels")->capture_default_str();
    app.add_option("--dt", line.run.frameTime, "Headless fixed frame time in seconds")
        ->check(Checked([](const std::string& text) { return td::CheckNumber(text, 0.0001, 1.0); }))
        ->capture_default_str();
    app.add_option("--frames", line.run.frames, "Stop after this many frames")
        ->check(Checked([](const std::string& text) { return td::CheckCount(text, 1, INT64_MAX); }));
    app.add_option("--seconds", line.run.seconds, "Stop after this many seconds of real time")
        ->check(Checked([](const std::string& text) { return td::CheckNumber(text, 0, 1e9, false); }));
    app.add_option("--seed", line.seed, "Random seed for a reproducible run (0: from the clock)")
        ->check(Checked([](const std::string& text) { return td::CheckCount(text, 0, UINT64_MAX); }));
    app.add_option("--input", line.run.inputFile, "Scripted input: JSON lines (see README)")
        ->check(CLI::ExistingFile);
    app.add_option("--trace", line.run.traceFile,
                   "Write the trace (JSON lines) to this file, or - for stdout");
    app.add_option("--dump", line.run.dumpFile, "At exit, write the state as JSON to this file");
    app.add_option("--screenshot", line.run.screenshotFile, "After the last frame, save the window as a PNG");
    app.add_flag("--fullscreen", line.run.fullscreen, "Start full screen (F11 toggles)");
    app.add_option_function<std::string>(
           "--ads", [&line](const std::string& name) { line.ads = *td::LocalAdsBehaviourFromName(name); },
           "How the local advertising service behaves: finish (default), skip, fail, not-ready, unsupported")
        ->check(CLI::IsMember({"finish", "skip", "fail", "not-ready", "unsupported"}));
}

int Run(const CommandLine& line) {
    int width = 0;
    int height = 0;
    if (!ParseScreen(line.screen, width, height)) {
        std::fprintf(stderr, "--screen: expected WxH (e.g. 1280x720), got '%s'\n", line.screen.c_str());
        return 2;
    }
    if (!line.dataDir.empty()) td::Application::SetPersistentDataPath(line.dataDir);
    if (!line.language.empty()) td::Application::SetSystemLanguage(line.language);
    td::Application::SetEditor(line.editor);
    td::Application::SetDevelopmentBuild(line.development);
    if (!line.run.traceFile.empty() && !td::Trace::Open(line.run.traceFile)) return 2;
    if (line.headless) td::Application::SetOpenUrlDryRun(true);
    // Before the first scene loads, so that a signal during loading also quits through the normal path.
    if (line.headless) td::QuitSignals::Install();

    td::Engine::SetGameRegistration(&game::RegisterGameTypes);
    std::optional<td::Engine> engine;
    try {
        engine.emplace(td::EngineOptions{.contentRoot = line.content,
                                         .screenWidth = width,
                                         .screenHeight = height,
                                         .deterministicLoading = line.headless,
                                         .seed = line.seed,
                                         .ads = line.ads});
    } catch (const td::ContentError& error) {
        std::fprintf(stderr, "Content cannot be loaded: %s\n", error.what());
        return 3;
    }
    td::SceneManager& scenes = engine->scenes();
    scenes.AddActiveSceneChanged([](const td::Scene&, const td::Scene& next) {
        td::Trace::Write("scene", {{"name", next.name}, {"path", next.path}});
    });
    std::string start = line.scene;
    if (start.empty()) {
        if (scenes.sceneIndex().empty()) {
            std::fprintf(
                stderr,
                "No start scene: content/Scenes/Index.json lists no scenes and --scene is not given\n");
            return 3;
        }
        start = scenes.sceneIndex().front();
    }
    if (!scenes.LoadSceneNow(start)) {
        std::fprintf(stderr, "The scene '%s' cannot be loaded (see the error above)\n", start.c_str());
        return 3;
    }
    int status = 0;
    if (line.headless) {
        status = td::RunHeadless(*engine, line.run);
    } else {
#ifdef TD_HAVE_SDL
        status = td::RunWindowed(*engine, line.run);
#else
        std::fprintf(stderr, "This build has no window backend; run with --headless\n");
        status = 2;
#endif
    }
    engine.reset();
    td::Trace::Close();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Turret Defense — a tower-defence game. Without --headless it opens a window."};
    app.set_version_flag("--version", "turret-defense 0.1.0");
    CommandLine line;
    AddOptions(app, line);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here too, with status 0; every bad option is status 2.
        return app.exit(error) == 0 ? 0 : 2;
    }
    return Run(line);
}
