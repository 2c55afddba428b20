// turret-defense: the game, and the harness that plays it headless for tests and tools.

#include "app/ContentCheck.h"
#include "app/GameProgess.h"
#include "app/LevelLoader.h"
#include "app/SceneIndexer.h"
#include "enemies/LevelDataCheck.h"
#include "game/GameRegistry.h"
#include "platform/ads/LocalAdsBehaviour.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/QuitSignals.h"
#include "platform/core/Application.h"
#include "platform/core/ContentError.h"
#include "platform/core/ContentLocator.h"
#include "platform/core/Debug.h"
#include "platform/core/StartupTimes.h"
#include "platform/core/Trace.h"
#include "platform/core/WindowSettings.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/harness/LaunchChecks.h"
#include "platform/harness/OptionChecks.h"
#include "platform/harness/ReplayPlayer.h"
#include "platform/harness/ReplayRecorder.h"
#include "platform/harness/ReplaySession.h"
#include "platform/harness/RunOptions.h"
#include "platform/harness/StateDigest.h"
#include "powerups/PowerUpsFile.h"
#ifdef TD_HAVE_SDL
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlReplayViewer.h"
#endif

#include <CLI/CLI.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace {

struct CommandLine {
    std::string content;  // empty: found beside the binary (see ContentLocator.h)
    std::string dataDir;
    std::string language;
    std::string scene;
    std::string screen = "1280x720";
    bool screenGiven = false;  // windowed: --screen overrides the remembered window size
    bool editor = false;
    bool development = false;
    bool headless = false;
    bool checkContent = false;
    uint64_t seed = 0;
    td::LocalAdsBehaviour ads = td::LocalAdsBehaviour::Finish;
    std::string record;
    std::string replay;
    bool watch = false;
    bool unfinished = false;
    td::RunOptions run;
};

td::GameFacts Facts() {
    return {
        .version = TD_VERSION,
        .saveFiles = {std::string(game::GameProgess::kFileName), std::string(game::PowerUpsFile::kFileName)}};
}

bool IsLevelScene(std::string_view path) {
    for (int32_t world = 0; world < game::SceneIndexer::kWorlds; ++world) {
        for (int32_t level = 0; level < game::SceneIndexer::kLevelsPerWorld; ++level) {
            if (game::LevelLoader::LevelScenePath(world, level) == path) return true;
        }
    }
    return false;
}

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
    app.add_option("--content", line.content,
                   "Content root directory (default: ../share/turret-defense beside the binary, "
                   "else the build tree's content)");
    app.add_option("--data-dir", line.dataDir,
                   "Persistent data directory (saves); default $XDG_DATA_HOME/turret-defense");
    app.add_option("--lang", line.language,
                   "Device language code, e.g. es, en, fr (default: from LC_ALL/LC_MESSAGES/LANG)");
    app.add_flag("--editor", line.editor, "Run as inside the editor");
    app.add_flag("--development", line.development, "Run as a development build");
    app.add_option("--scene", line.scene, "Start in this scene (path or name) instead of the start scene");
    app.add_flag("--headless", line.headless, "No window, no audio device; fixed frame time");
    app.add_flag(
        "--check-content", line.checkContent,
        "Load and check all the content (scenes, templates, maps, level data), print every problem, exit");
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
    app.add_option("--record", line.record, "Record the session as a replay into this file");
    CLI::Option* replay = app.add_option("--replay", line.replay, "Play a recorded session back (headless)")
                              ->check(CLI::ExistingFile);
    for (const char* name : {"--record", "--input", "--seed", "--scene", "--screen", "--lang", "--editor",
                             "--development", "--ads", "--data-dir", "--frames", "--seconds", "--dt"})
        replay->excludes(name);
    app.add_flag(
           "--unfinished", line.unfinished,
           "With --replay: play one without its end record (the session crashed or still runs) up to its "
           "last whole frame")
        ->needs(replay);
    CLI::Option* watch =
        app.add_flag("--watch", line.watch, "With --replay: play it back in the window")->needs(replay);
    app.add_option("--replay-speed", line.run.replaySpeed, "With --watch: how many times real time, 1 to 8")
        ->check(CLI::Range(1.0, 8.0))
        ->needs(watch);
}

// A replay's session settings take the place of the command line's; its saves are a private copy.
void TakeReplaySettings(const td::ReplayHeader& header, const std::filesystem::path& saves,
                        CommandLine& line) {
    line.dataDir = saves.string();
    line.language = header.language;
    line.editor = header.editor;
    line.development = header.development;
    line.ads = static_cast<td::LocalAdsBehaviour>(header.ads);
    line.screen = fmt::format("{}x{}", header.screenWidth, header.screenHeight);
    line.screenGiven = true;
    line.seed = header.seed;
    line.scene = header.startScene;
    line.headless = !line.watch;
}

// The content root to use, or nothing (said on stderr) when there is none.
std::optional<std::string> ContentRoot(const CommandLine& line) {
    if (!line.content.empty()) {
        std::error_code error;
        if (std::filesystem::is_directory(line.content, error)) return line.content;
        std::fprintf(stderr, "--content: the content folder '%s' does not exist\n", line.content.c_str());
        return std::nullopt;
    }
    const td::ContentLocation location = td::LocateContent({.executable = td::RunningExecutable(),
                                                            .buildTree = TD_BUILD_TREE_DIR,
                                                            .buildContent = TD_BUILD_CONTENT_DIR});
    if (location.root) return location.root->string();
    std::fprintf(stderr, "%s\n", td::DescribeMissingContent(location).c_str());
    return std::nullopt;
}

// Windowed: the remembered window, overridden by --screen and --fullscreen.
void ApplyWindowSettings(const CommandLine& line, int& width, int& height, td::RunOptions& run) {
    const std::optional<std::filesystem::path> file = td::WindowSettingsFile();
    if (!file) return;
    const td::WindowSettings remembered =
        td::LoadWindowSettings(*file, {.width = width, .height = height, .fullscreen = false});
    if (!line.screenGiven) {
        width = remembered.width;
        height = remembered.height;
    }
    run.fullscreen = run.fullscreen || remembered.fullscreen;
    run.windowSettingsFile = file->string();
}

// What a run builds before its first frame.
struct Game {
    td::ReplayRecorder recorder;  // first: it outlives the engine it records
    std::optional<td::Engine> engine;
};

// The engine, the recording (or the replay's player attached) and the first scene, or the exit
// status of what failed, said on stderr. `run` gains the recorder and the replay.
std::optional<int> PrepareGame(const CommandLine& line, const std::string& content, int width, int height,
                               bool recording, td::ReplayPlayer* replay, td::StartupTimes& steps, Game& game,
                               td::RunOptions& run) {
    td::Engine::SetGameRegistration(&game::RegisterGameTypes);
    try {
        game.engine.emplace(td::EngineOptions{.contentRoot = content,
                                              .screenWidth = width,
                                              .screenHeight = height,
                                              .deterministicLoading = line.headless,
                                              .seed = line.seed,
                                              .ads = line.ads});
    } catch (const td::ContentError& error) {
        std::fprintf(stderr, "Content cannot be loaded from %s: %s\n", content.c_str(), error.what());
        return 3;
    }
    td::Engine& engine = *game.engine;
    if (line.checkContent) return game::RunContentCheck(engine);
    steps.Mark("engine");
    td::SceneManager& scenes = engine.scenes();
    scenes.AddActiveSceneChanged([](const td::Scene&, const td::Scene& next) {
        td::Trace::Write("scene", {{"name", next.name}, {"path", next.path}});
    });
    std::string start = line.scene;
    if (start.empty()) {
        if (scenes.sceneIndex().empty()) {
            std::fprintf(stderr,
                         "No start scene: %s/Scenes/Index.json lists no scenes and --scene is not given\n",
                         content.c_str());
            return 3;
        }
        start = scenes.sceneIndex().front();
    }
    if (recording) {
        std::string error;
        const td::SessionSettings settings{.seed = line.seed,
                                           .screenWidth = engine.screenWidth(),
                                           .screenHeight = engine.screenHeight(),
                                           .ads = line.ads,
                                           .startScene = scenes.ResolvePath(start)};
        if (!td::StartRecording(
                game.recorder, engine, Facts(), td::ContentDigest(content), settings,
                {.file = line.record, .keepLevelReplays = !line.headless, .isLevel = &IsLevelScene}, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
    }
    steps.Mark("recording");
    if (game.recorder.recording()) run.recorder = &game.recorder;
    if (replay) {
        replay->Attach(engine);
        run.replay = replay;
    }
    if (game::LogLevelDataProblems(start, engine.resources()) || !scenes.LoadSceneNow(start)) {
        std::fprintf(stderr, "The scene '%s' cannot be loaded from %s (see the error above)\n", start.c_str(),
                     content.c_str());
        return 3;
    }
    steps.Mark("scene");
    return std::nullopt;
}

int Run(CommandLine line, td::StartupTimes& startup) {
    td::ReplayPlayer player;
    td::PrivateDirectory replaySaves;
    const bool replaying = !line.replay.empty();
    const bool recording = !replaying && (!line.record.empty() || !line.headless);
    if (replaying) {
        const std::optional<std::string> content = ContentRoot(line);
        if (!content) return 3;
        std::string error;
        if (!td::OpenReplay(player, line.replay,
                            line.unfinished ? td::ReplayEnding::Optional : td::ReplayEnding::Required,
                            Facts(), td::ContentDigest(*content), replaySaves, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        TakeReplaySettings(player.header(), replaySaves.path(), line);
    }
    if (recording) line.seed = td::SessionSeed(line.seed);
    int width = 0;
    int height = 0;
    if (!ParseScreen(line.screen, width, height)) {
        std::fprintf(stderr, "--screen: expected WxH (e.g. 1280x720), got '%s'\n", line.screen.c_str());
        return 2;
    }
    if (const std::string problem = td::CheckRunOptions(line.run, line.headless); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 2;
    }
    if (!line.dataDir.empty()) td::Application::SetPersistentDataPath(line.dataDir);
    if (!td::Application::HasPersistentDataPath()) {
        std::fprintf(stderr,
                     "No data directory for the save files: neither XDG_DATA_HOME (absolute) nor HOME is "
                     "set; give one with --data-dir DIR\n");
        return 2;
    }
    const std::optional<std::string> content = ContentRoot(line);
    if (!content) return 3;
    td::RunOptions run = line.run;
    run.startup = &startup;
    // The content check judges the layout at the given (or default) screen, never at a remembered window.
    if (!line.headless && !line.checkContent) ApplyWindowSettings(line, width, height, run);
    if (!line.language.empty()) td::Application::SetSystemLanguage(line.language);
    td::Application::SetEditor(line.editor);
    td::Application::SetDevelopmentBuild(line.development);
    if (!line.run.traceFile.empty() && !td::Trace::Open(line.run.traceFile)) return 2;
    if (line.headless || replaying) td::Application::SetOpenUrlDryRun(true);
    // Before the first scene loads, so that a signal during loading also quits through the normal path.
    if (line.headless) td::QuitSignals::Install();

    startup.Mark("options");
#ifdef __EMSCRIPTEN__
    // In the browser a windowed run goes on in the page's frames after this returns: it keeps the game.
    Game& game = *new Game;
#else
    Game game;
#endif
    td::ReplayPlayer* const replay = replaying ? &player : nullptr;
    int status = 0;
#ifdef TD_HAVE_SDL
    if (!line.headless && !line.checkContent && !replaying) {
        // The game loads while the window opens.
        status = td::RunWindowed(
            {.width = width, .height = height, .fullscreen = run.fullscreen, .startup = &startup},
            [&](td::StartupTimes& steps) {
                td::RunOptions options = run;
                const std::optional<int> failed =
                    PrepareGame(line, *content, width, height, recording, replay, steps, game, options);
                return td::PreparedGame{.engine = failed ? nullptr : &*game.engine,
                                        .options = std::move(options),
                                        .status = failed.value_or(0)};
            });
        if (status == td::kRunGoesOnInPage) return 0;
        game.engine.reset();
        td::Trace::Close();
        return status;
    }
#endif
    if (const std::optional<int> failed =
            PrepareGame(line, *content, width, height, recording, replay, startup, game, run)) {
        return *failed;
    }
    if (line.headless) {
        status = td::RunHeadless(*game.engine, run);
    } else {
#ifdef TD_HAVE_SDL
        status = td::WatchReplay(*game.engine, run);
#else
        std::fprintf(stderr, "This build has no window backend; run with --headless\n");
        status = 2;
#endif
    }
    game.engine.reset();
    td::Trace::Close();
    return status;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    static td::StartupTimes startup;  // a windowed run outlives main in the browser (see Run)
#else
    td::StartupTimes startup;
#endif
    CLI::App app{"Turret Defense — a tower-defence game. Without --headless it opens a window."};
    app.set_version_flag("--version", "turret-defense " TD_VERSION);
    CommandLine line;
    AddOptions(app, line);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here too, with status 0; every bad option is status 2.
        return app.exit(error) == 0 ? 0 : 2;
    }
    line.screenGiven = app.count("--screen") > 0;
    return Run(line, startup);
}
