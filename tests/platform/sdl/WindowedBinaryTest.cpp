// The real binary with a window: under Xvfb it draws the showcase scene and saves a screenshot
// with the sprites, the line and the labels where they belong; without a display it says so and
// points to --headless; a signal quits through the normal quit path.

#include "platform/backend/sdl/SdlWindow.h"
#include "support/RunBinary.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

extern char** environ;

namespace td::test {
namespace {

// The channels are plain int, so the differences taken in Count can go below zero before std::abs.
struct Rgb {
    int r, g, b;
};

// Owns one decoded picture, held as 24-bit RGB so that At can read three bytes for a pixel
// whatever format the file had. The destructor frees the surface, which is why copying is deleted:
// two owners would free it twice. Apart from loaded(), the public methods dereference surface_, so
// check loaded() before calling them.
class Screenshot {
  public:
    explicit Screenshot(const std::string& file) : surface_(IMG_Load(file.c_str())) {
        if (surface_) {
            // The conversion returns a new surface, so the loaded one is freed here. If the
            // conversion fails, the result is null and loaded() reports false, just as for a file
            // that can't be read.
            SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGB24, 0);
            SDL_FreeSurface(surface_);
            surface_ = converted;
        }
    }
    ~Screenshot() {
        if (surface_) SDL_FreeSurface(surface_);
    }
    Screenshot(const Screenshot&) = delete;
    Screenshot& operator=(const Screenshot&) = delete;

    bool loaded() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // There is no bounds check: x must lie in 0..width()-1 and y in 0..height()-1. Rows are
    // stepped by pitch, not by width * 3, because SDL may pad each row. With a pitch of 3840, the
    // pixel (2, 1) starts at byte 3840 + 6 = 3846.
    Rgb At(int x, int y) const {
        const auto* p =
            static_cast<const Uint8*>(surface_->pixels) + static_cast<ptrdiff_t>(y) * surface_->pitch + x * 3;
        return {p[0], p[1], p[2]};
    }
    // How many pixels of a box are within `tolerance` of a colour.
    int Count(int x0, int y0, int x1, int y1, Rgb colour, int tolerance = 24) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const Rgb p = At(x, y);
                if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
                    std::abs(p.b - colour.b) <= tolerance)
                    ++count;
            }
        }
        return count;
    }

  private:
    SDL_Surface* surface_;
};

class WindowedBinaryTest : public ::testing::Test {
  protected:
    // GTEST_SKIP in SetUp keeps the test body from running, so the tests below can use xvfbRun_
    // without checking it again.
    void SetUp() override {
        xvfbRun_ = FindInPath("xvfb-run");
        if (xvfbRun_.empty())
            GTEST_SKIP() << "xvfb-run is not installed (Debian package xvfb; scripts/setup.sh installs it)";
    }
    // The binary under a fresh virtual display of 1280x720.
    BinaryResult UnderXvfb(const std::vector<std::string>& arguments) const {
        // With -a, xvfb-run picks a free display number, so runs at the same time don't collide.
        // What follows -s is a single argument holding the options for the Xvfb server, so it must
        // stay one string; the 24 in it is the colour depth.
        std::vector<std::string> argv = {xvfbRun_, "-a", "-s", "-screen 0 1280x720x24", TD_BINARY};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // XDG_CONFIG_HOME is named in the first list and given its value for this test in the
        // second.
        return RunProgram(argv, {"SDL_VIDEODRIVER", "ASAN_OPTIONS", "XDG_CONFIG_HOME"},
                          {kWindowSanitizerOptions, ConfigHome()});
    }
    // Each test's windowed runs remember their window in a folder of their own, never the
    // player's settings file.
    std::string ConfigHome() const { return "XDG_CONFIG_HOME=" + config_.path().string(); }
    std::string xvfbRun_;
    // GoogleTest builds a new fixture object for each test, so runs within one test share this
    // folder and can see each other's remembered window, while separate tests start with a fresh
    // one.
    TempDir config_;
};

TEST_F(WindowedBinaryTest, TheShowcaseScreenshotShowsSpritesLineAndLabelsInPlace) {
    TempDir scratch;
    const std::string file = scratch.File("shot.png");
    // The run ends by itself after 20 frames. The ASSERTs that follow stop the test before any
    // pixel is read if the run failed, the picture is unreadable or its size is different, since
    // the boxes below are fixed pixel positions for 1280x720.
    const BinaryResult run = UnderXvfb({"--scene", "Scenes/Test/Showcase", "--data-dir",
                                        scratch.path().string(), "--frames", "20", "--screenshot", file});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const Screenshot shot(file);
    ASSERT_TRUE(shot.loaded()) << IMG_GetError() << "\n" << run.output;
    ASSERT_EQ(shot.width(), 1280);
    ASSERT_EQ(shot.height(), 720);

    // The camera shows 3 units above and below the centre: 120 pixels a unit, y down on screen.
    const Rgb background{0x4E, 0x9A, 0x3E};
    // The box holds 200 x 100 = 20000 pixels, so more than 95% of them must match, each channel
    // within 2.
    EXPECT_GT(shot.Count(40, 150, 240, 250, background, 2), 19000) << "the camera's background";
    const Rgb beam{0x5F, 0xE6, 0xF5};
    // Halfway between (-2, 0) and (2, 0.5) lies (0, 0.25), which is 640 across and 360 - 0.25 *
    // 120 = 330 down, inside this box.
    EXPECT_GT(shot.Count(620, 320, 660, 345, beam, 10), 150) << "the beam between turret and enemy";
    // The same columns, a little below the centre of the screen. A beam drawn with y the wrong way
    // up would pass through (640, 390) and be caught here.
    EXPECT_LT(shot.Count(620, 370, 660, 400, beam, 10), 10) << "and nowhere below it";
    const Rgb gold{0xFF, 0xD2, 0x3F};
    // 640 + 2 * 120 = 880 and 360 + 1.5 * 120 = 540: the box reaches 20 pixels to each side of
    // that point.
    EXPECT_GT(shot.Count(860, 520, 900, 560, gold, 30), 600) << "the coin at (2, -1.5)";
    // (-2, 0) lands on (400, 360), and the box of 96 x 96 = 9216 pixels is centred there. Nearly
    // none of it may still show the background, so a missing or badly shrunken turret fails.
    EXPECT_LT(shot.Count(352, 312, 448, 408, background, 2), 100) << "the turret at (-2, 0) covers its tile";
    const Rgb purple{0x8E, 0x5C, 0xD6};
    // (2, 0.5) lands on (880, 300), the centre of this box.
    EXPECT_GT(shot.Count(860, 280, 900, 320, purple, 30), 150) << "the enemy at (2, 0.5)";
    const Rgb cream{0xFF, 0xF4, 0xDC};
    EXPECT_GT(shot.Count(340, 20, 940, 100, cream, 30), 2000) << "the title label at the top";
    // The same rows as the title, but at the left edge. The box above is centred on x = 640, and
    // text aligned to the left would spill into this one.
    EXPECT_LT(shot.Count(0, 20, 300, 100, cream, 30), 10) << "the title is centred";
    const Rgb ink{0x23, 0x1F, 0x33};
    EXPECT_GT(shot.Count(500, 600, 780, 650, ink, 30), 800) << "the button's label, dark on the button";
}

// The exit code and the dump are checked together: the code shows how the process ended, the dump
// that it got as far as writing its state.
TEST_F(WindowedBinaryTest, ASignalQuitsThroughTheNormalQuitPath) {
    TempDir scratch;
    const std::string dump = scratch.File("dump.json");
    // The game runs until the signal; the dump is written on the normal quit path only.
    const std::string script = std::string("\"") + TD_BINARY +
                               "\" --scene Scenes/Test/Showcase --data-dir \"" + scratch.path().string() +
                               "\" --dump \"" + dump + "\" & game=$!; sleep 3; kill -TERM $game; wait $game";
    const BinaryResult run = RunProgram(
        {xvfbRun_, "-a", "-s", "-screen 0 1280x720x24", "/bin/sh", "-c", script},
        {"SDL_VIDEODRIVER", "ASAN_OPTIONS", "XDG_CONFIG_HOME"}, {kWindowSanitizerOptions, ConfigHome()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json state = ReadJson(dump);
    // A dump without a frame number counts as frame 0 and fails. More than one frame must have run
    // in the three seconds before the signal.
    EXPECT_GT(state.value("frame", 0), 1) << run.output;
    EXPECT_NE(FindEntity(state, "Canvas/Title"), nullptr);
}

// A game killed in a level: at the next start its session, which has no end record, is kept aside
// for playing back before the new session takes its name; a damaged one is refused with the reason.
TEST_F(WindowedBinaryTest, ASessionKilledInALevelIsKeptAtTheNextStartAndADamagedOneRefused) {
    TempDir scratch;
    const std::filesystem::path replays = scratch.path() / "data" / "replays";
    const auto killedInALevel = [&] {
        const std::string script = std::string("\"") + TD_BINARY + "\" --scene 01-01 --data-dir \"" +
                                   scratch.File("data") +
                                   "\" & game=$!; sleep 4; kill -KILL $game; wait $game";
        return RunProgram({xvfbRun_, "-a", "-s", "-screen 0 1280x720x24", "/bin/sh", "-c", script},
                          {"SDL_VIDEODRIVER", "ASAN_OPTIONS", "XDG_CONFIG_HOME"},
                          {kWindowSanitizerOptions, ConfigHome()});
    };
    const std::vector<std::string> startAgain = {"--data-dir", scratch.File("data"), "--seconds", "1"};

    killedInALevel();
    const std::vector<uint8_t> killed = ReadBytes((replays / "session.tdreplay").string());
    BinaryResult next = UnderXvfb(startAgain);
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_THAT(next.output, ::testing::HasSubstr("The last session did not end; it is kept as"));
    EXPECT_EQ(ReadBytes((replays / "interrupted.tdreplay").string()), killed) << "kept as it was";
    const BinaryResult played =
        RunBinary({"--replay", (replays / "interrupted.tdreplay").string(), "--unfinished"});
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_THAT(played.output, ::testing::HasSubstr("it has no end record"));
    // The start after one that did not answer the offer: that session ended, the kept one still waits.
    next = UnderXvfb(startAgain);
    EXPECT_THAT(next.output, ::testing::Not(::testing::HasSubstr("did not end"))) << "that session ended";
    EXPECT_THAT(next.output, ::testing::HasSubstr("still waits to be resumed"));
    EXPECT_EQ(ReadBytes((replays / "interrupted.tdreplay").string()), killed);

    killedInALevel();
    std::vector<uint8_t> damaged = ReadBytes((replays / "session.tdreplay").string());
    damaged[damaged.size() / 2] ^= 0x04;
    WriteBytes((replays / "session.tdreplay").string(), damaged);
    next = UnderXvfb(startAgain);
    ASSERT_EQ(next.exitCode, 0) << next.output;
    EXPECT_THAT(next.output, ::testing::HasSubstr("is damaged"));
    EXPECT_THAT(next.output, ::testing::HasSubstr("the level cannot be resumed"));
    EXPECT_EQ(ReadBytes((replays / "interrupted.tdreplay.bad").string()), damaged);
}

// The window's resume: the engine is built afresh under the open window (its sound, its events,
// its drawing taken again), the level goes on, and the session, resumed and played on, plays back.
TEST_F(WindowedBinaryTest, AKilledLevelResumesInTheWindowAndItsSessionPlaysBackWhole) {
    TempDir scratch;
    const std::string script = std::string("\"") + TD_BINARY + "\" --scene 01-01 --data-dir \"" +
                               scratch.File("data") + "\" & game=$!; sleep 4; kill -KILL $game; wait $game";
    RunProgram({xvfbRun_, "-a", "-s", "-screen 0 1280x720x24", "/bin/sh", "-c", script},
               {"SDL_VIDEODRIVER", "ASAN_OPTIONS", "XDG_CONFIG_HOME"},
               {kWindowSanitizerOptions, ConfigHome()});
    scratch.Write("resume.jsonl",
                  "{\"at\": 0.5, \"click\": \"Canvas/ResumeOffer/Panel/Box/ResumeButton\"}\n");
    // Past the kept frames: the resumed level plays on for a second of its own before the quit.
    const BinaryResult resumed = UnderXvfb(
        {"--data-dir", scratch.File("data"), "--input", scratch.File("resume.jsonl"), "--seconds", "5"});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
    EXPECT_THAT(resumed.output,
                ::testing::ContainsRegex("The interrupted level is resumed after [0-9]+ frames "
                                         "\\(01-01 1/3\\)"));
    const BinaryResult played = RunBinary(
        {"--replay", scratch.File("data/replays/session.tdreplay"), "--dump", scratch.File("end.json")});
    EXPECT_EQ(played.exitCode, 0) << played.output;
    EXPECT_THAT(played.output, ::testing::HasSubstr("ended as recorded"));
    EXPECT_EQ(ReadJson(scratch.File("end.json"))["scene"], "01-01");
}

// Keeps the lines of three kinds, in file order, so that two runs can be compared by what happened
// in the game. Other lines are dropped, among them the "startup" line, which a windowed run writes
// and a headless one doesn't. Each line must have a "kind", because operator[] on a const json
// object requires the key to exist.
std::vector<nlohmann::json> GameEvents(const std::string& traceFile) {
    std::vector<nlohmann::json> events;
    for (const nlohmann::json& line : ReadJsonLines(traceFile)) {
        if (line["kind"] == "event" || line["kind"] == "scene" || line["kind"] == "timedlog")
            events.push_back(line);
    }
    return events;
}

// A scripted plan plays the same game in the window as headless: each frame is the plan's fixed frame
// time whatever it really takes, the seed is the headless one, and the level loaded again after a
// restart comes in on the same frame. Two machine guns on 01-01, a restart, a gun again and the
// first units of the new match walking in.
TEST_F(WindowedBinaryTest, AScriptedPlanPlaysTheSameGameInTheWindowAsHeadless) {
    TempDir scratch;
    scratch.Write("plan.jsonl",
                  "{\"at\": 0.5, \"click\": \"BuildCanvas/OpenButton\"}\n"
                  "{\"at\": 1.0, \"click\": \"BuildCanvas/TurretMenu/Turrets/MachineGun\"}\n"
                  "{\"at\": 1.5, \"tap_world\": [-2, 0]}\n"
                  "{\"at\": 1.7, \"tap_world\": [1, 0]}\n"
                  "{\"at\": 2.1, \"click\": \"BuildCanvas/BuildView/OkButton\"}\n"
                  "{\"at\": 12.0, \"click\": \"LevelUI/PauseButton\"}\n"
                  "{\"at\": 12.5, \"click\": \"LevelUI/PausePanel/RestartButton\"}\n"
                  "{\"at\": 16.0, \"click\": \"BuildCanvas/OpenButton\"}\n"
                  "{\"at\": 16.5, \"click\": \"BuildCanvas/TurretMenu/Turrets/MachineGun\"}\n"
                  "{\"at\": 17.0, \"tap_world\": [-2, 0]}\n"
                  "{\"at\": 17.6, \"click\": \"BuildCanvas/BuildView/OkButton\"}\n"
                  "{\"at\": 30.0, \"quit\": true}\n");
    const BinaryResult windowed = UnderXvfb(
        {"--scene", "01-01", "--input", scratch.File("plan.jsonl"), "--data-dir", scratch.File("window-data"),
         "--dump", scratch.File("window.json"), "--trace", scratch.File("window.trace")});
    ASSERT_EQ(windowed.exitCode, 0) << windowed.output;
    const BinaryResult headless =
        RunBinary({"--headless", "--scene", "01-01", "--input", scratch.File("plan.jsonl"), "--data-dir",
                   scratch.File("headless-data"), "--dump", scratch.File("headless.json"), "--trace",
                   scratch.File("headless.trace")});
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    const std::vector<nlohmann::json> events = GameEvents(scratch.File("headless.trace"));
    EXPECT_EQ(
        std::count_if(events.begin(), events.end(), [](const auto& line) { return line["kind"] == "scene"; }),
        2)
        << "the level and its restart";
    EXPECT_EQ(GameEvents(scratch.File("window.trace")), events);
    const nlohmann::json end = ReadJson(scratch.File("headless.json"));
    const auto walking = [](const nlohmann::json& entity) {
        const nlohmann::json& components = entity["components"];
        return entity["activeInHierarchy"] == true &&
               std::any_of(components.begin(), components.end(),
                           [](const nlohmann::json& c) { return c["type"] == "ZombieMovementBehavior"; });
    };
    EXPECT_TRUE(std::any_of(end["entities"].begin(), end["entities"].end(), walking)) << "units on the road";
    EXPECT_EQ(ReadJson(scratch.File("window.json")), end);
}

// A windowed session with live frame times and a background scene load plays back exactly: headless,
// and watched in the window at four times the speed; the level's replay is kept in the data directory.
TEST_F(WindowedBinaryTest, AWindowedSessionPlaysBackHeadlessAndInTheWindowToTheSameEnd) {
    TempDir scratch;
    scratch.Write(
        "plan.jsonl",
        "{\"at\": 0.5, \"click\": \"BuildCanvas/OpenButton\"}\n"
        "{\"at\": 1.0, \"click\": \"BuildCanvas/TurretMenu/Turrets/MachineGun\"}\n"
        "{\"at\": 1.5, \"tap_world\": [-2, 0]}\n"
        "{\"at\": 2.1, \"click\": \"BuildCanvas/BuildView/OkButton\"}\n"
        "{\"at\": 3.0, \"scroll\": 2}\n"
        "{\"at\": 3.5, \"pinch\": {\"center\": [640, 360], \"from\": 100, \"to\": 60, \"seconds\": 0.5}}\n"
        "{\"at\": 4.5, \"drag\": {\"from\": [600, 300], \"to\": [660, 330], \"seconds\": 0.4}}\n"
        "{\"at\": 10.0, \"tap_world\": [-2.0, -1.0]}\n"
        "{\"at\": 10.1, \"tap_world\": [-2.0, 0.0]}\n"
        "{\"at\": 10.2, \"tap_world\": [-2.0, 1.0]}\n"
        "{\"at\": 11.0, \"click\": \"LevelUI/PauseButton\"}\n"
        "{\"at\": 11.5, \"click\": \"LevelUI/PausePanel/ResumeButton\"}\n"
        "{\"at\": 12.0, \"app_pause\": true}\n"
        "{\"at\": 12.3, \"app_pause\": false}\n"
        "{\"at\": 13.0, \"click\": \"LevelUI/PauseButton\"}\n"
        "{\"at\": 13.5, \"click\": \"LevelUI/PausePanel/WorldSelectorButton\"}\n"
        "{\"at\": 20.0, \"quit\": true}\n");
    const std::string data = scratch.File("data");
    const std::string recording = scratch.File("session.tdreplay");
    const BinaryResult recorded =
        UnderXvfb({"--scene", "01-01", "--input", scratch.File("plan.jsonl"), "--live-frames", "--data-dir",
                   data, "--record", recording, "--dump", scratch.File("recorded.json"), "--trace",
                   scratch.File("recorded.trace")});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const nlohmann::json end = ReadJson(scratch.File("recorded.json"));
    ASSERT_EQ(end["scene"], "world selector") << "the session changed scenes";

    const BinaryResult headless = RunBinary({"--replay", recording, "--dump", scratch.File("headless.json"),
                                             "--trace", scratch.File("headless.trace")});
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    EXPECT_EQ(ReadJson(scratch.File("headless.json")), end);
    EXPECT_EQ(GameEvents(scratch.File("headless.trace")), GameEvents(scratch.File("recorded.trace")));

    const BinaryResult watched = UnderXvfb(
        {"--replay", recording, "--watch", "--replay-speed", "4", "--dump", scratch.File("watched.json")});
    ASSERT_EQ(watched.exitCode, 0) << watched.output;
    EXPECT_THAT(watched.output, ::testing::HasSubstr("The replay ended as recorded"));
    EXPECT_EQ(ReadJson(scratch.File("watched.json")), end);

    std::vector<std::filesystem::path> levels;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(data) / "replays"))
        levels.push_back(entry.path());
    ASSERT_EQ(levels.size(), 1u) << "the replay of the level left";
    EXPECT_THAT(levels[0].filename().string(),
                ::testing::MatchesRegex("level-[0-9]{8}-[0-9]{6}-01-01\\.tdreplay"));
    const BinaryResult level = RunBinary({"--replay", levels[0].string()});
    EXPECT_EQ(level.exitCode, 0) << level.output;
    EXPECT_THAT(level.output, ::testing::HasSubstr("The replay ended as recorded"));
}

// Every line a run prints is one of the game's own log lines, "[info] ...", "[warning] ..." or
// "[error] ...": no library chatter (the sound libraries looking for a device, say).
::testing::AssertionResult OnlyOurOwnLines(const std::string& output) {
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.starts_with("[info] ") && !line.starts_with("[warning] ") && !line.starts_with("[error] "))
            return ::testing::AssertionFailure() << "a line not of the game's: '" << line << "' in\n"
                                                 << output;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(WindowedBinaryTest, StartingUpPrintsOnlyTheGamesOwnLines) {
    TempDir scratch;
    // The real audio drivers, not the tests' dummy one: a machine without a sound card.
    const std::vector<std::string> game = {"--scene",  "01-01", "--data-dir", scratch.File("data"),
                                           "--frames", "10"};
    std::vector<std::string> argv = {xvfbRun_, "-a", "-s", "-screen 0 1280x720x24", TD_BINARY};
    argv.insert(argv.end(), game.begin(), game.end());
    // UnderXvfb doesn't name SDL_AUDIODRIVER, so this test builds the command line itself and adds
    // it to the list.
    const BinaryResult windowed =
        RunProgram(argv, {"SDL_VIDEODRIVER", "SDL_AUDIODRIVER", "ASAN_OPTIONS", "XDG_CONFIG_HOME"},
                   {kWindowSanitizerOptions, ConfigHome()});
    ASSERT_EQ(windowed.exitCode, 0) << windowed.output;
    EXPECT_TRUE(OnlyOurOwnLines(windowed.output));
    // Empty output would satisfy OnlyOurOwnLines, so one expected line is looked for as well.
    EXPECT_NE(windowed.output.find("[info] Window "), std::string::npos) << windowed.output;

    std::vector<std::string> headlessArgv = {TD_BINARY, "--headless"};
    headlessArgv.insert(headlessArgv.end(), game.begin(), game.end());
    const BinaryResult headless = RunProgram(headlessArgv, {"SDL_AUDIODRIVER"});
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    EXPECT_TRUE(OnlyOurOwnLines(headless.output));
}

// The start-up benchmark (scripts/bench-startup) reads one "startup" line of the trace: the steps
// from main to the first presented frame, in the order they run, adding up to the whole, and the
// steps that ran alongside them.
TEST_F(WindowedBinaryTest, TheTraceTimesEachStepOfTheStartToTheFirstPresentOnce) {
    TempDir scratch;
    // Wall clock time in seconds since the epoch, because it is compared with mainAt, which
    // another process measured; a steady clock has no such common starting point to rely on.
    const double launched =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const BinaryResult run = UnderXvfb({"--scene", "01-01", "--data-dir", scratch.File("data"), "--frames",
                                        "3", "--trace", scratch.File("windowed.trace")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::vector<nlohmann::json> startups;
    for (const nlohmann::json& line : ReadJsonLines(scratch.File("windowed.trace"))) {
        if (line["kind"] == "startup") startups.push_back(line);
    }
    // Exactly one line is expected, and the test must stop otherwise, since startups[0] is used
    // below.
    ASSERT_EQ(startups.size(), 1u) << run.output;
    const nlohmann::json& startup = startups[0];
    EXPECT_EQ(startup["frame"], 1) << "written after the first frame is presented";
    std::vector<std::string> steps;
    double sum = 0;
    for (const nlohmann::json& step : startup["steps"]) {
        steps.push_back(step["step"]);
        EXPECT_GE(step["ms"].get<double>(), 0) << step;
        sum += step["ms"].get<double>();
    }
    // ElementsAre checks the number and order as well as the names, so a step added to the
    // start-up, renamed or moved has to be changed here too.
    EXPECT_THAT(steps, ::testing::ElementsAre("options", "window libraries", "video", "window", "renderer",
                                              "game ready", "image and text libraries", "runner", "audio",
                                              "fonts", "first frame", "first draw", "first present"));
    EXPECT_NEAR(startup["ms"].get<double>(), sum, 0.01);
    // The game loads on another thread while the window opens: its steps are timed alongside,
    // begin after the options and end before the main thread goes on ("game ready").
    std::vector<std::string> alongside;
    double alongsideSum = 0;
    for (const nlohmann::json& step : startup["alongside"]) {
        alongside.push_back(step["step"]);
        EXPECT_GE(step["ms"].get<double>(), 0) << step;
        alongsideSum += step["ms"].get<double>();
    }
    EXPECT_THAT(alongside, ::testing::ElementsAre("engine", "recording", "scene", "sprite forecast"));
    // A name that isn't among the steps gives -1, which no real step should have, as each time is
    // expected to be at least 0.
    const auto stepMs = [&startup](std::string_view name) {
        for (const nlohmann::json& step : startup["steps"])
            if (step["step"] == name) return step["ms"].get<double>();
        return -1.0;
    };
    const double from = startup["alongsideFrom"].get<double>();
    EXPECT_GE(from, stepMs("options") - 0.01);
    // The main thread's steps follow one another, so the end of "game ready" is the sum of the
    // first six. With steps of 1, 2, 3, 4, 5 and 6 ms it lies at 21 ms; work alongside that begins
    // at 1.5 ms and takes 18 ms ends at 19.5 ms and passes.
    const double ready = stepMs("options") + stepMs("window libraries") + stepMs("video") + stepMs("window") +
                         stepMs("renderer") + stepMs("game ready");
    EXPECT_LE(from + alongsideSum, ready + 0.01);
    // The wall clock at main: after the launch, and well before the run ended.
    EXPECT_GT(startup["mainAt"].get<double>(), launched - 1);
    EXPECT_LT(startup["mainAt"].get<double>(), launched + 60);

    const BinaryResult headless =
        RunBinary({"--headless", "--scene", "01-01", "--data-dir", scratch.File("data"), "--frames", "3",
                   "--trace", scratch.File("headless.trace")});
    ASSERT_EQ(headless.exitCode, 0) << headless.output;
    for (const nlohmann::json& line : ReadJsonLines(scratch.File("headless.trace")))
        EXPECT_NE(line["kind"], "startup") << "a headless run opens no window to time";
}

TEST_F(WindowedBinaryTest, TheWindowSizeAndFullScreenAreRememberedBetweenRuns) {
    TempDir scratch;
    const std::string settings = (config_.path() / "turret-defense" / "settings.json").string();
    const std::string shotFile = scratch.File("shot.png");
    const auto run = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> arguments = {
            "--scene", "Scenes/Test/Showcase", "--data-dir", scratch.File("data"), "--frames",
            "3",       "--screenshot",         shotFile};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return UnderXvfb(arguments);
    };
    const auto shotSize = [&] {
        const Screenshot shot(shotFile);
        return shot.loaded() ? std::to_string(shot.width()) + "x" + std::to_string(shot.height()) : "none";
    };

    const BinaryResult first = run({"--screen", "800x600"});
    ASSERT_EQ(first.exitCode, 0) << first.output;
    EXPECT_EQ(ReadJson(settings), (nlohmann::json{{"width", 800}, {"height", 600}, {"fullscreen", false}}));

    const BinaryResult second = run({});
    ASSERT_EQ(second.exitCode, 0) << second.output;
    EXPECT_EQ(shotSize(), "800x600") << "the remembered size, without --screen";

    const BinaryResult tooSmall = run({"--screen", "700x700"});
    ASSERT_EQ(tooSmall.exitCode, 0) << tooSmall.output;
    EXPECT_EQ(shotSize(), "800x600") << "no window smaller or narrower than every screen fits";

    const BinaryResult overridden = run({"--screen", "960x640"});
    ASSERT_EQ(overridden.exitCode, 0) << overridden.output;
    EXPECT_EQ(shotSize(), "960x640") << "--screen wins over the file";

    const BinaryResult full = run({"--fullscreen"});
    ASSERT_EQ(full.exitCode, 0) << full.output;
    EXPECT_EQ(shotSize(), "1280x720") << "full screen on the 1280x720 display";
    EXPECT_EQ(ReadJson(settings), (nlohmann::json{{"width", 960}, {"height", 640}, {"fullscreen", true}}))
        << "full screen is remembered with the size the window had before";

    const BinaryResult stillFull = run({});
    ASSERT_EQ(stillFull.exitCode, 0) << stillFull.output;
    EXPECT_EQ(shotSize(), "1280x720");

    std::ofstream(settings) << "{\"width\": 800, \"height\"";
    const BinaryResult damaged = run({});
    ASSERT_EQ(damaged.exitCode, 0) << damaged.output;
    EXPECT_NE(damaged.output.find("[warning] " + settings), std::string::npos) << damaged.output;
    EXPECT_EQ(shotSize(), "1280x720") << "the defaults";
    EXPECT_EQ(ReadJson(settings), (nlohmann::json{{"width", 1280}, {"height", 720}, {"fullscreen", false}}))
        << "the damaged file is replaced by the window as it was";
}

// Every screen is laid out for 4:3 to 20:9: a window is at least 800x600 and never narrower
// than 4:3 (it is made lower instead).
TEST(WindowShapeTest, AWindowIsAtLeastTheSmallestEveryScreenFitsAndNeverNarrowerThanFourToThree) {
    struct Case {
        Vector2Int asked, fitted;
    };
    for (const Case& c :
         {Case{{700, 700}, {800, 600}}, Case{{1280, 720}, {1280, 720}}, Case{{1024, 768}, {1024, 768}},
          Case{{1024, 1000}, {1024, 768}}, Case{{2400, 1080}, {2400, 1080}}, Case{{640, 480}, {800, 600}},
          Case{{1920, 500}, {1920, 600}}}) {
        const Vector2Int fitted = sdl::SdlWindow::Fitted(c.asked);
        EXPECT_EQ(fitted.x, c.fitted.x) << c.asked.x << "x" << c.asked.y;
        EXPECT_EQ(fitted.y, c.fitted.y) << c.asked.x << "x" << c.asked.y;
    }
}

// A windowed session writes its replays under the data directory and its window settings beside
// them; links planted there are never written through, and the pruning of old replays deletes no
// file it did not make.
TEST_F(WindowedBinaryTest, LinksPlantedAmongTheGamesOwnFilesAreNeverWrittenThrough) {
    TempDir scratch;
    const std::filesystem::path victim = scratch.path() / "victim.txt";
    const std::filesystem::path elsewhere = scratch.path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    scratch.Write("victim.txt", "keep me");
    scratch.Write("elsewhere/level-19990101-000000-01-01.tdreplay", "not the game's");
    const std::filesystem::path config = config_.path() / "turret-defense";
    std::filesystem::create_directories(config);
    std::filesystem::create_symlink(victim, config / "settings.json.tmp");
    const auto play = [&](const std::string& data) {
        return UnderXvfb({"--scene", "01-01", "--data-dir", data, "--frames", "3", "--screen", "800x600"});
    };

    // The replays directory itself a link.
    const std::filesystem::path linkedData = scratch.path() / "linked";
    std::filesystem::create_directories(linkedData);
    std::filesystem::create_directory_symlink(elsewhere, linkedData / "replays");
    const BinaryResult linked = play(linkedData.string());
    EXPECT_EQ(linked.exitCode, 0) << linked.output;
    EXPECT_NE(linked.output.find("is a link, not the game's own directory; the session is not recorded"),
              std::string::npos)
        << linked.output;

    // The session's file a link.
    const std::filesystem::path plantedData = scratch.path() / "planted";
    std::filesystem::create_directories(plantedData / "replays");
    std::filesystem::create_symlink(victim, plantedData / "replays" / "session.tdreplay");
    const BinaryResult planted = play(plantedData.string());
    EXPECT_EQ(planted.exitCode, 0) << planted.output;

    std::ifstream in(victim);
    const std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "keep me") << "no write went through a link";
    EXPECT_TRUE(std::filesystem::exists(elsewhere / "level-19990101-000000-01-01.tdreplay"))
        << "the pruning deleted nothing outside the game's own directory";
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(elsewhere), std::filesystem::directory_iterator()),
        1);
    EXPECT_FALSE(std::filesystem::is_symlink(config / "settings.json"))
        << "the settings are a file of their own";
    EXPECT_EQ(ReadJson((config / "settings.json").string()),
              (nlohmann::json{{"width", 800}, {"height", 600}, {"fullscreen", false}}));
}

// A remembered size larger than the display (a file written by hand, or by a larger screen) opens
// a window that fits the display, and that is what is remembered next.
TEST_F(WindowedBinaryTest, ARememberedSizeLargerThanTheDisplayIsFittedToIt) {
    TempDir scratch;
    const std::filesystem::path settings = config_.path() / "turret-defense" / "settings.json";
    std::filesystem::create_directories(settings.parent_path());
    std::ofstream(settings) << "{\"width\": 16384, \"height\": 16384, \"fullscreen\": false}";
    const BinaryResult run =
        UnderXvfb({"--scene", "Scenes/Test/Showcase", "--data-dir", scratch.File("data"), "--frames", "3"});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json saved = ReadJson(settings.string());
    EXPECT_LE(saved.value("width", 0), 1280) << saved.dump();
    EXPECT_LE(saved.value("height", 0), 720) << saved.dump();
}

// A plain TEST without the fixture, as it needs no xvfb-run and so also runs on machines where the
// tests above are skipped.
TEST(WindowlessBinaryTest, WithoutADisplayItSaysSoAndPointsToHeadless) {
    const BinaryResult run = RunProgram({TD_BINARY, "--scene", "Scenes/Test/Showcase", "--frames", "2"},
                                        {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("No display"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace td::test
