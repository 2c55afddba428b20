// turret-defense: the game, and the harness that plays it headless for tests and tools.

#include "app/ContentCheck.h"
#include "app/GameManager.h"
#include "app/GameProgess.h"
#include "app/LevelId.h"
#include "app/LevelLoader.h"
#include "app/NextLevelInfo.h"
#include "app/SceneIndexer.h"
#include "app/SessionPlace.h"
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
#include "platform/harness/InterruptedSession.h"
#include "platform/harness/LaunchChecks.h"
#include "platform/harness/OptionChecks.h"
#include "platform/harness/RecordedSettings.h"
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
    std::string configDir;
    std::string language;
    std::string scene;
    std::string screen = "1280x720";
    bool screenGiven = false;  // windowed: --screen overrides the remembered window size
    bool editor = false;
    bool development = false;
    bool headless = false;
    bool checkContent = false;
    uint64_t seed = 0;
    bool seedGiven = false;  // --seed given: a recorded session keeps it, 0 included
    td::LocalAdsBehaviour ads = td::LocalAdsBehaviour::Finish;
    std::string record;
    std::string replay;
    bool watch = false;
    bool unfinished = false;
    bool session = false;  // headless: keep the game's own session, as the window does
    td::RunOptions run;
};

// Used both when a recording starts and when a replay is opened, so the two sides describe the
// game in the same way.
td::GameFacts Facts() {
    return {
        .version = TD_VERSION,
        .saveFiles = {std::string(game::GameProgess::kFileName), std::string(game::PowerUpsFile::kFileName)}};
}

bool IsLevelScene(std::string_view path) {
    const std::optional<game::LevelId> level = game::LevelId::FromScene(path);
    return level && level->ScenePath() == path;
}

bool ParseScreen(const std::string& text, int& width, int& height) {
    unsigned w = 0;
    unsigned h = 0;
    char x = 0;
    char rest = 0;
    // The fourth conversion is there to fail: "1280x720" fills three fields and passes,
    // "1280x720p" fills four and "1280x" only two, and both are refused.
    if (std::sscanf(text.c_str(), "%u%c%u%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X')) return false;
    // Both limits are inclusive. They also keep the conversion to int below in range. The outputs
    // are written only after every check has passed.
    if (w < 64 || h < 64 || w > 16384 || h > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The help's option column holds the option and its value's kind only: the parser's formatter would
// add "Needs:" and "Excludes:" lists there, which the descriptions say in words instead.
class HelpFormatter : public CLI::Formatter {
  public:
    std::string make_option_opts(const CLI::Option* option) const override {
        if (option->get_type_size() == 0) return {};
        // The parser appends its validators' words to the type name ("FILE:FILE"); the kind alone.
        const std::string type = option->get_type_name();
        std::string text = " " + type.substr(0, type.find(':'));
        if (!option->get_default_str().empty()) text += "=" + option->get_default_str();
        return text;
    }
};

// After the options: the exit statuses, and where the rest is written down.
constexpr const char* kHelpFooter =
    "Exit status:\n"
    "  0  a normal quit (also after SIGINT or SIGTERM, headless), --help, --version, --check-content with no "
    "problem\n"
    "  2  bad options, a bad input script, an output file that cannot be written, --screenshot with "
    "--headless,\n"
    "     no display, no data directory, or a replay that cannot be played\n"
    "  3  content that cannot be found or loaded, a level that cannot be played, a problem --check-content "
    "found\n"
    "  4  a replay that diverged from its recording\n"
    "\n"
    "More in the manual page (man turret-defense) and in the documents installed with the game, in\n"
    "share/doc/turret-defense/ under its prefix (README.md, docs/command-line.md).";

// A check of an option's text (platform/harness/OptionChecks.h) as the parser's validator.
CLI::Validator Checked(std::string (*check)(const std::string&)) {
    // The parser takes an empty string as a pass and any other text as the error to print. The
    // check gets the text as const, so it cannot rewrite the value.
    return CLI::Validator([check](std::string& text) { return check(text); }, "");
}

void AddOptions(CLI::App& app, CommandLine& line) {
    app.add_option("--content", line.content,
                   "Content root folder (default: ../share/turret-defense beside the binary, else the build "
                   "tree's content)")
        ->type_name("DIR");
    app.add_option("--data-dir", line.dataDir,
                   "Folder for the save files (default: $XDG_DATA_HOME/turret-defense, else "
                   "~/.local/share/turret-defense)")
        ->type_name("DIR");
    app.add_option("--config-dir", line.configDir,
                   "Folder for the settings file settings.json (default in the window: "
                   "$XDG_CONFIG_HOME/turret-defense, else ~/.config/turret-defense; headless: none)")
        ->type_name("DIR");
    app.add_option("--lang", line.language,
                   "Device language code, e.g. es, en, fr (default: from LC_ALL, LC_MESSAGES, LANG)")
        ->type_name("CODE");
    app.add_flag("--editor", line.editor, "Run as inside the editor");
    app.add_flag("--development", line.development, "Run as a development build");
    app.add_option("--scene", line.scene,
                   "Start in this scene, by path (Scenes/World1/01-01) or name (01-01), instead of the start "
                   "scene")
        ->type_name("NAME");
    CLI::Option* headless =
        app.add_flag("--headless", line.headless, "No window, no audio device; fixed frame time");
    app.add_flag("--check-content", line.checkContent,
                 "Load and check all the content (scenes, templates, maps, level data), print every problem "
                 "and exit: 0 when there is none, else 3");
    app.add_option("--screen", line.screen, "Screen size in pixels")->type_name("WxH")->capture_default_str();
    app.add_option("--dt", line.run.frameTime,
                   "Fixed frame time in seconds, headless and for a scripted run in the window, 0.0001 to 1")
        ->type_name("SECONDS")
        ->check(Checked([](const std::string& text) { return td::CheckNumber(text, 0.0001, 1.0); }))
        ->capture_default_str();
    app.add_option("--frames", line.run.frames, "Stop after this many frames, through the normal quit path")
        ->type_name("N")
        ->check(Checked([](const std::string& text) { return td::CheckCount(text, 1, INT64_MAX); }));
    app.add_option("--seconds", line.run.seconds,
                   "Stop after this many seconds of real time (headless and scripted: frames x dt)")
        ->type_name("SECONDS")
        ->check(Checked([](const std::string& text) { return td::CheckNumber(text, 0, 1e9, false); }));
    app.add_option("--seed", line.seed,
                   "Random seed for a reproducible run, 0 to 2^64-1 (0 is a seed too); without it a headless "
                   "or scripted run takes 0, another recorded session one from the clock")
        ->type_name("N")
        ->check(Checked([](const std::string& text) { return td::CheckCount(text, 0, UINT64_MAX); }));
    CLI::Option* input =
        app.add_option("--input", line.run.inputFile, "Scripted input: one JSON object a line")
            ->type_name("FILE")
            ->check(CLI::ExistingFile);
    app.add_flag("--live-frames", line.run.liveFrames,
                 "Windowed, with --input: frames take the time they really take and scenes load in the "
                 "background, as in a player's session, instead of the script's fixed frame time (the plan "
                 "then plays a game of its own)")
        ->needs(input)
        ->excludes(headless);
    app.add_option("--trace", line.run.traceFile,
                   "Write the trace (JSON lines) to this file, or - for stdout")
        ->type_name("FILE");
    app.add_option("--dump", line.run.dumpFile,
                   "At exit, write the state of every entity as JSON to this file")
        ->type_name("FILE");
    app.add_option("--screenshot", line.run.screenshotFile,
                   "Windowed: after the last frame, save the window as a PNG")
        ->type_name("FILE");
    app.add_flag("--fullscreen", line.run.fullscreen, "Start full screen (F11 toggles)");
    app.add_option_function<std::string>(
           "--ads", [&line](const std::string& name) { line.ads = *td::LocalAdsBehaviourFromName(name); },
           "How the local advertising service behaves: finish (default), skip, fail, not-ready, unsupported")
        ->type_name("MODE")
        ->check(CLI::IsMember({"finish", "skip", "fail", "not-ready", "unsupported"}));
    app.add_option("--record", line.record, "Record the session as a replay into this file")
        ->type_name("FILE");
    CLI::Option* replay =
        app.add_option(
               "--replay", line.replay,
               "Play a recorded session back, headless; it brings its own seed, screen, language, flags, "
               "advertising mode, start scene and saves, so it takes none of --record, --input, --seed, "
               "--scene, --screen, --lang, --editor, --development, --ads, --data-dir, --config-dir, "
               "--frames, --seconds, --dt")
            ->type_name("FILE")
            ->check(CLI::ExistingFile);
    for (const char* name :
         {"--record", "--input", "--seed", "--scene", "--screen", "--lang", "--editor", "--development",
          "--ads", "--data-dir", "--config-dir", "--frames", "--seconds", "--dt"})
        replay->excludes(name);
    app.add_flag("--session", line.session,
                 "Headless: keep the session in the data directory's replays/ as the window does, and "
                 "offer on the main menu to resume a level that was interrupted");
    app.add_flag(
           "--unfinished", line.unfinished,
           "With --replay: play one without its end record (the session crashed or still runs) up to its "
           "last whole block of frames")
        ->needs(replay);
    CLI::Option* watch =
        app.add_flag("--watch", line.watch, "With --replay: play it back in the window")->needs(replay);
    app.add_option("--replay-speed", line.run.replaySpeed, "With --watch: how many times real time, 1 to 8")
        ->check(CLI::Range(1.0, 8.0))
        ->type_name("N")
        ->needs(watch);
    app.footer(kHelpFooter);
}

// A replay's session settings take the place of the command line's; its saves are a private copy.
void TakeReplaySettings(const td::ReplayHeader& header, const std::filesystem::path& saves,
                        CommandLine& line) {
    line.dataDir = saves.string();
    line.language = header.language;
    line.editor = header.editor;
    line.development = header.development;
    line.ads = static_cast<td::LocalAdsBehaviour>(header.ads);
    // Turned back into text such as "1280x720" so that a replay's size passes through the same
    // ParseScreen check as one from the command line.
    line.screen = fmt::format("{}x{}", header.screenWidth, header.screenHeight);
    // Marks the recorded size as explicit; otherwise a watched replay would take the remembered
    // window size and differ from its recording.
    line.screenGiven = true;
    line.seed = header.seed;
    line.scene = header.startScene;
    // Overrides --headless too: for a replay, --watch alone decides whether there is a window.
    line.headless = !line.watch;
}

// The content root to use, or nothing (said on stderr) when there is none.
std::optional<std::string> ContentRoot(const CommandLine& line) {
    // A folder given with --content is used or refused, with no fallback to the search. The
    // error_code overload makes a failed lookup count as not a directory instead of throwing.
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

// The settings file of the run: --config-dir's, else in the window the user's; none headless
// without --config-dir, nor for a replay (it plays with the default settings, as it was recorded
// with the language it brings) or the content check.
std::optional<std::filesystem::path> SettingsFileOf(const CommandLine& line, bool replaying) {
    if (replaying || line.checkContent) return std::nullopt;
    if (!line.configDir.empty()) return std::filesystem::path(line.configDir) / "settings.json";
    if (line.headless) return std::nullopt;
    return td::WindowSettingsFile();
}

// The player's settings, read from the run's settings file, which their changes are saved to.
void ApplyPlayerSettings(const std::optional<std::filesystem::path>& file, bool windowed,
                         const td::RunOptions& run) {
    td::PlayerSettings settings;
    if (file) settings = td::LoadPlayerSettings(*file);
    if (windowed)
        settings.fullscreen = run.fullscreen;  // the window as it opens: the file's, or --fullscreen
    td::Application::UseSettings(settings);
    td::Application::SetSettingsFile(file);
}

// Windowed: the remembered window, overridden by --screen and --fullscreen.
void ApplyWindowSettings(const CommandLine& line, const std::optional<std::filesystem::path>& file,
                         int& width, int& height, td::RunOptions& run) {
    if (!file) return;
    const td::WindowSettings remembered =
        td::LoadWindowSettings(*file, {.width = width, .height = height, .fullscreen = false});
    // A scripted plan's taps are where the plan's screen puts them: it opens at that, not as remembered.
    if (!line.screenGiven && !line.run.ScriptClock()) {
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
    // The last session, when it was interrupted in a level: offered on the main menu.
    td::InterruptedCheck interrupted;
    bool resumeAsked = false;
    td::SessionResumer resumer;
    int width = 0;  // the screen the run started with
    int height = 0;
};

td::EngineOptions EngineOptionsOf(const std::string& content, int width, int height, bool deterministic,
                                  uint64_t seed, td::LocalAdsBehaviour ads) {
    return {.contentRoot = content,
            .screenWidth = width,
            .screenHeight = height,
            .deterministicLoading = deterministic,
            .seed = seed,
            .ads = ads};
}

void TraceSceneChanges(td::Engine& engine) {
    engine.scenes().activeSceneChanged().Add([](const td::Scene&, const td::Scene& next) {
        td::Trace::Write("scene", {{"name", next.name}, {"path", next.path}});
    });
}

// The game's state that outlives an engine, as a fresh start of the program has it.
void ForgetRunState() {
    game::GameManager::ClearTimedLog();
    game::NextLevelInfo::SetNextWorld(0);
    game::NextLevelInfo::SetNextLevel(0);
}

std::filesystem::path ReplaysDirectory() {
    return td::Application::PersistentDataPath() / "replays";
}

std::optional<int> PrepareGame(const CommandLine& line, const std::string& content, int width, int height,
                               bool recording, td::ReplayPlayer* replay, td::StartupTimes& steps, Game& game,
                               td::RunOptions& run);

// The interrupted session, played back into a fresh engine in the old one's place as a replay of
// it would be (its saves, seed, screen, language and flags; its frames at full speed, nothing
// drawn), then handed to the player: the data directory is the player's again, and the recording
// goes on from the session's last whole block in the session's file, so that a second
// interruption resumes as well. Should the played frames differ from their recording, the
// session is set aside as ".bad" and the run starts afresh.
void ResumeInterrupted(const CommandLine& line, const std::string& content, Game& game) {
    game.resumeAsked = false;
    td::ReplayPlayer& player = *game.interrupted.session->player;
    const std::filesystem::path kept = game.interrupted.session->file;
    const td::ReplayHeader& header = player.header();
    const std::filesystem::path data = td::Application::PersistentDataPath();
    const td::PlayerSettings settings = td::Application::Settings();
    const std::optional<std::filesystem::path> settingsFile = td::Application::SettingsFile();
    const std::string systemLanguage = td::Application::SystemLanguage();
    std::string error;
    td::PrivateDirectory saves;
    if (!saves.Create(error) || !player.WriteSaves(saves.path(), error)) {
        td::Debug::LogError(error + "; the level is not resumed");
        return;
    }
    // As the session was recorded.
    td::Application::SetPersistentDataPath(saves.path());
    td::Application::SetSettingsFile(std::nullopt);  // the settings the session changes are not saved again
    td::PlayerSettings recorded = settings;
    recorded.language = "device";
    recorded.reducedMotion = header.reducedMotion;
    td::Application::UseSettings(recorded);
    td::Application::SetSystemLanguage(header.language);
    if (const td::ReplaySettings* start = td::StartingSettings(player.replay()))
        td::TakeRecordedSettings(*start);
    td::Application::SetEditor(header.editor);
    td::Application::SetDevelopmentBuild(header.development);
    game.engine.reset();
    ForgetRunState();
    game.engine.emplace(EngineOptionsOf(content, header.screenWidth, header.screenHeight, true, header.seed,
                                        static_cast<td::LocalAdsBehaviour>(header.ads)));
    td::Engine& engine = *game.engine;
    TraceSceneChanges(engine);
    player.Attach(engine);
    const bool started = engine.scenes().LoadSceneNow(header.startScene);
    while (started && !player.Done()) {
        const double delta = player.NextDelta();
        engine.input().BeginFrame();
        player.BeforeFrame();
        engine.Frame(delta);
        player.AfterFrame();
    }
    // The player's own from here on; the session's settings stay until the first frame to come,
    // which takes the player's (below).
    td::Application::SetPersistentDataPath(data);
    td::Application::SetSettingsFile(settingsFile);
    td::Application::SetEditor(line.editor);
    td::Application::SetDevelopmentBuild(line.development);
    engine.scenes().SetLoadTiming({});
    engine.time().wallClockSeconds.reset();
    if (!started || player.diverged()) {
        const std::string why = started
                                    ? player.divergence()
                                    : fmt::format("its first scene {} cannot be loaded", header.startScene);
        td::Debug::LogError(
            fmt::format("{} cannot be resumed ({}); it is kept as {}.bad and a new game starts",
                        kept.string(), why, kept.filename().string()));
        td::Application::UseSettings(settings);
        td::Application::SetSystemLanguage(systemLanguage);
        std::filesystem::path bad = kept;
        bad += ".bad";
        std::error_code ignored;
        std::filesystem::rename(kept, bad, ignored);
        game.engine.reset();
        ForgetRunState();
        td::RunOptions unused;
        td::StartupTimes untimed;
        if (PrepareGame(line, content, game.width, game.height, true, nullptr, untimed, game, unused))
            td::Application::Quit();
        return;
    }
    engine.SetDeterministicLoading(line.headless || line.run.ScriptClock());
    if (game::GameManager* manager = game::GameManager::Instance()) manager->KeepSavesInDataDirectory();
    const std::optional<std::vector<uint8_t>> bytes = td::ReadFileBytes(kept, td::ReplayLimits::kFileBytes);
    const td::Replay& played = player.replay();
    // The settings as they stand in the player's file now (a language chosen since the session
    // began included), recorded where they are taken so that the whole session still plays back.
    const td::ReplaySettings yours = td::RecordOfSettings(settings, systemLanguage);
    if (!bytes || bytes->size() < played.wholeBytes ||
        !game.recorder.Continue(ReplaysDirectory() / td::kSessionReplayName,
                                std::span(bytes->data(), played.wholeBytes), played, yours, engine, error)) {
        td::Debug::LogWarning((error.empty() ? kept.string() + " cannot be read again" : error) +
                              "; the rest of the session is not recorded");
        td::TakeRecordedSettings(yours);
    } else {
        std::error_code ignored;
        std::filesystem::remove(kept, ignored);  // its frames go on in the session's file
    }
    td::Debug::Log(fmt::format("The interrupted level is resumed after {} frames ({})", played.frames.size(),
                               played.places.empty() ? std::string() : played.places.back()));
}

// Offers the last session on the main menu when it was interrupted in a level; leaving the offer
// removes the kept session.
void OfferResume(const CommandLine& line, const std::string& content, Game& game) {
    game.resumer.asked = [&game] { return game.resumeAsked; };
    game.resumer.resume = [line, content, &game] { ResumeInterrupted(line, content, game); };
    if (!game.interrupted.session) return;
    const td::Replay& replay = game.interrupted.session->player->replay();
    const std::string place = replay.places.empty() ? std::string() : replay.places.back();
    if (!game::SessionPlace::Parse(place)) {
        td::Debug::Log("The last session was not interrupted in a level: there is nothing to resume");
        return;
    }
    const std::filesystem::path kept = game.interrupted.session->file;
    td::Application::OfferResume(place, [&game, kept](bool resume) {
        if (resume) {
            game.resumeAsked = true;
            return;
        }
        std::error_code ignored;
        std::filesystem::remove(kept, ignored);
        td::Debug::Log("The interrupted level is left for a new game");
    });
}

// The engine, the recording (or the replay's player attached) and the first scene, or the exit
// status of what failed, said on stderr. `run` gains the recorder and the replay.
std::optional<int> PrepareGame(const CommandLine& line, const std::string& content, int width, int height,
                               bool recording, td::ReplayPlayer* replay, td::StartupTimes& steps, Game& game,
                               td::RunOptions& run) {
    td::Engine::SetGameRegistration(&game::RegisterGameTypes);
    game.width = width;
    game.height = height;
    try {
        game.engine.emplace(EngineOptionsOf(content, width, height, line.headless || line.run.ScriptClock(),
                                            line.seed, line.ads));
    } catch (const td::ContentError& error) {
        std::fprintf(stderr, "Content cannot be loaded from %s: %s\n", content.c_str(), error.what());
        return 3;
    }
    td::Engine& engine = *game.engine;
    if (line.checkContent) return game::RunContentCheck(engine);
    steps.Mark("engine");
    td::SceneManager& scenes = engine.scenes();
    TraceSceneChanges(engine);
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
        // The last session is looked at once a run (a fresh start after a failed resume does not).
        const bool firstStart = !game.resumer.asked;
        if (!td::StartRecording(game.recorder, engine, Facts(), td::ContentDigest(content), settings,
                                {.file = line.record,
                                 .keepLevelReplays = !line.headless,
                                 .isLevel = &IsLevelScene,
                                 .interrupted = &game.interrupted,
                                 .lookAtLast = firstStart},
                                error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 2;
        }
        game.recorder.TellPlaces([&game] { return game::SessionPlace::Of(*game.engine); });
        if (firstStart) OfferResume(line, content, game);
    }
    steps.Mark("recording");
    if (game.recorder.recording()) run.recorder = &game.recorder;
    if (game.resumer.asked) run.resumer = &game.resumer;
    run.recordAsked = !line.record.empty();
    if (replay) {
        replay->Attach(engine);
        run.replay = replay;
    }
    // A replay brings its own start scene: one the content lacks is the replay's fault, not the content's.
    if (replay && scenes.ResolvePath(start).empty()) {
        std::fprintf(stderr, "The replay starts in the scene '%s', which the content in %s does not have\n",
                     start.c_str(), content.c_str());
        return 2;
    }
    if (game::LogLevelDataProblems(start, engine.resources()) || !scenes.LoadSceneNow(start)) {
        std::fprintf(stderr, "The scene '%s' cannot be loaded from %s (see the error above)\n", start.c_str(),
                     content.c_str());
        return 3;
    }
    steps.Mark("scene");
    return std::nullopt;
}

// The trace asked for and not written whole (a full disk) makes a run that did well fail.
int CloseTrace(const CommandLine& line, int status) {
    if (td::Trace::Close() || line.run.traceFile.empty()) return status;
    std::fprintf(stderr, "Cannot write the trace file '%s': %s\n", line.run.traceFile.c_str(),
                 line.run.traceFile == "-" ? "standard output failed" : "a write failed (is the disk full?)");
    return status == 0 ? 2 : status;
}

int Run(CommandLine line, td::StartupTimes& startup) {
    td::ReplayPlayer player;
    td::PrivateDirectory replaySaves;
    const bool replaying = !line.replay.empty();
    const bool recording = !replaying && (!line.record.empty() || !line.headless || line.session);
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
    // A scripted plan plays the same game wherever it runs: without --seed it keeps 0, as headless.
    const bool seedKept = line.seedGiven || line.run.ScriptClock();
    if (recording) line.seed = td::SessionSeed(seedKept ? std::optional(line.seed) : std::nullopt);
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
    const std::optional<std::filesystem::path> settingsFile = SettingsFileOf(line, replaying);
    if (!line.headless && !line.checkContent) ApplyWindowSettings(line, settingsFile, width, height, run);
    ApplyPlayerSettings(settingsFile, !line.headless && !replaying, run);
    // A replay plays with the default settings but for those its session began with that change play.
    if (replaying) {
        td::PlayerSettings recorded = td::Application::Settings();
        recorded.reducedMotion = player.header().reducedMotion;
        td::Application::UseSettings(recorded);
        if (const td::ReplaySettings* start = td::StartingSettings(player.replay()))
            td::TakeRecordedSettings(*start);
    }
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
        status = td::RunWindowed({.width = width,
                                  .height = height,
                                  .fullscreen = run.fullscreen,
                                  .fitToDisplay = !line.screenGiven,
                                  .startup = &startup},
                                 [&](td::StartupTimes& steps) {
                                     td::RunOptions options = run;
                                     const std::optional<int> failed =
                                         PrepareGame(line, *content, width, height, recording, replay, steps,
                                                     game, options);
                                     return td::PreparedGame{.engine = failed ? nullptr : &*game.engine,
                                                             .options = std::move(options),
                                                             .status = failed.value_or(0)};
                                 });
        if (status == td::kRunGoesOnInPage) return 0;
        game.engine.reset();
        return CloseTrace(line, status);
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
    return CloseTrace(line, status);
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
    app.formatter(std::make_shared<HelpFormatter>());
    AddOptions(app, line);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version end here too, with status 0; every bad option is status 2.
        return app.exit(error) == 0 ? 0 : 2;
    }
    line.screenGiven = app.count("--screen") > 0;
    line.seedGiven = app.count("--seed") > 0;
    // An empty path would quietly mean the default directory: the saves would go elsewhere.
    if (app.count("--data-dir") > 0 && line.dataDir.empty()) {
        std::fprintf(stderr, "--data-dir: expected a directory, got an empty path\n");
        return 2;
    }
    return Run(line, startup);
}
