// Recording and playing back through the real binary: a recorded level plays back to the same
// dump and the same game events, on a private copy of the saves; a replay whose frame time or
// input was changed stops at the first state digest after the change; replays of another game
// version or other content, and damaged files, are refused with a clear message.

#include "platform/harness/ReplayFile.h"
#include "support/RunBinary.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

namespace td::test {
namespace {

using ::testing::HasSubstr;
using Json = nlohmann::json;

// Building a machine gun, a few coin taps over the path, a pan with a drag, and a pause.
constexpr const char* kPlan =
    "{\"at\": 0.5, \"click\": \"BuildCanvas/OpenButton\"}\n"
    "{\"at\": 1.0, \"click\": \"BuildCanvas/TurretMenu/Turrets/MachineGun\"}\n"
    "{\"at\": 1.5, \"tap_world\": [-2, 0]}\n"
    "{\"at\": 2.1, \"click\": \"BuildCanvas/BuildView/OkButton\"}\n"
    "{\"at\": 12.0, \"tap_world\": [-2.0, -1.0]}\n"
    "{\"at\": 12.1, \"tap_world\": [-2.0, 0.0]}\n"
    "{\"at\": 12.2, \"tap_world\": [-2.0, 1.0]}\n"
    "{\"at\": 13.0, \"drag\": {\"from\": [600, 300], \"to\": [700, 350], \"seconds\": 0.5}}\n"
    "{\"at\": 14.0, \"app_pause\": true}\n"
    "{\"at\": 14.5, \"app_pause\": false}\n"
    "{\"at\": 15.0, \"scroll\": 2}\n";

// Keeps the trace lines that tell what happened in the game, in the order of the file, and drops
// the other kinds, so two runs are compared by their events alone.
std::vector<Json> Events(const std::string& traceFile) {
    std::vector<Json> events;
    for (const Json& line : ReadJsonLines(traceFile)) {
        if (line["kind"] == "event" || line["kind"] == "scene" || line["kind"] == "timedlog")
            events.push_back(line);
    }
    return events;
}

// The first frame at or after `frame` (1-based) that holds a state digest.
int64_t DigestFrameFrom(const Replay& replay, size_t frame) {
    for (size_t i = frame - 1; i < replay.frames.size(); ++i) {
        const ReplayFrame& f = replay.frames[i];
        // Only the run after beforeCount is searched, because a digest is among the things a frame
        // sees and so stands behind the events before the frame.
        for (uint32_t e = f.firstEvent + f.beforeCount; e < f.firstEvent + f.beforeCount + f.seenCount; ++e) {
            if (replay.events[e].kind == ReplayRecord::StateDigest) return static_cast<int64_t>(i + 1);
        }
    }
    // No digest from that frame on. A frame of 0 also ends here, as frame - 1 wraps to the largest
    // size_t and the loop does not start.
    return -1;
}

// Records one real session before each test, with its dump and trace as the reference. The tests
// then read the recording, change it and play it in the same temporary directory.
class ReplayPlaybackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_.Write("plan.jsonl", kPlan);
        // A session that finds save files: an earlier run made them.
        ASSERT_EQ(
            RunBinary({"--headless", "--scene", "01-01", "--frames", "5", "--data-dir", dir_.File("data")})
                .exitCode,
            0);
        // Runs on the data directory the first run filled. The dump and the trace are written by
        // the recording run itself, so a playback is compared with the very session it repeats.
        const BinaryResult run =
            RunBinary({"--headless", "--scene", "01-01", "--input", dir_.File("plan.jsonl"), "--frames",
                       "1100", "--data-dir", dir_.File("data"), "--record", replayFile(), "--dump",
                       dir_.File("recorded.json"), "--trace", dir_.File("recorded.trace")});
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    std::string replayFile() const { return dir_.File("session.tdreplay"); }
    // Returns a value, so it cannot use ASSERT, which needs a void function. A file that does not
    // read is reported by EXPECT and gives an empty Replay, on which the caller goes on.
    Replay ReadBack() const {
        ReplayReadResult read = ReadReplay(ReadBytes(replayFile()));
        EXPECT_TRUE(read) << read.error.message;
        return read ? std::move(*read.replay) : Replay{};
    }
    // Plays a replay without naming a data directory. Each call writes to the same replayed.json
    // and replayed.trace, so read them before playing again.
    BinaryResult Play(const std::string& file, const std::vector<std::string>& more = {}) const {
        std::vector<std::string> arguments = {
            "--replay", file, "--dump", dir_.File("replayed.json"), "--trace", dir_.File("replayed.trace")};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return RunBinary(arguments);
    }
    TempDir dir_;
};

TEST_F(ReplayPlaybackTest, ARecordedLevelPlaysBackToTheSameStateOnAPrivateCopyOfTheSaves) {
    const Replay replay = ReadBack();
    EXPECT_EQ(replay.frames.size(), 1100u);
    ASSERT_EQ(replay.header.saves.size(), 2u) << "both save files as the session found them";
    EXPECT_EQ(replay.header.saves[0].name, "gameProgresss.dat");
    EXPECT_EQ(replay.header.startScene, "Scenes/World1/01-01");
    // Read before the playback, to show afterwards that the session's own data directory stayed as
    // it was.
    const std::vector<uint8_t> progressBefore = ReadBytes(dir_.File("data/gameProgresss.dat"));

    const BinaryResult run = Play(replayFile());
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("The replay ended as recorded after 1100 frames"));
    // Compared as parsed JSON, so the values count and not the layout of the text.
    EXPECT_EQ(ReadJson(dir_.File("replayed.json")), ReadJson(dir_.File("recorded.json")));
    const std::vector<Json> events = Events(dir_.File("replayed.trace"));
    EXPECT_EQ(events, Events(dir_.File("recorded.trace")));
    // Without this, two traces with no events at all would pass as equal.
    EXPECT_GT(events.size(), 3u);
    EXPECT_EQ(ReadBytes(dir_.File("data/gameProgresss.dat")), progressBefore)
        << "the player's saves are not touched";

    // The coins of the taps and the turret are in both: the replay had something to reproduce.
    const Json dump = ReadJson(dir_.File("replayed.json"));
    bool built = false;
    for (const Json& entity : dump["entities"])
        built = built || entity["name"].get<std::string>().find("MachineGun") == 0;
    EXPECT_TRUE(built) << "the machine gun was built";
}

// Reduced motion changes how the build menu moves: a session recorded with it says so in its
// header and plays back the same, with the cut, whatever settings the replay runs with.
// The player's settings change play (reduced motion cuts the menus; the language, the text size
// and the volumes show in the labels, their layout and the mixer): a session recorded with them
// plays back with them, whatever the settings of the run that plays it.
TEST_F(ReplayPlaybackTest, ASessionRecordedWithThePlayersSettingsPlaysBackWithThem) {
    struct Case {
        const char* what;
        const char* settings;
        bool reducedMotion;  // in the header
    };
    const Case cases[] = {
        {"reduced motion", R"({"reducedMotion": true})", true},
        {"Spanish, the largest text and lower volumes",
         R"({"language": "es", "textSize": 150, "musicVolume": 40, "effectsVolume": 30})", false},
    };
    std::filesystem::create_directories(dir_.path() / "config");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir_.Write("config/settings.json", c.settings);
        const BinaryResult recorded =
            RunBinary({"--headless", "--scene", "01-01", "--input", dir_.File("plan.jsonl"), "--frames",
                       "1100", "--data-dir", dir_.File("data"), "--config-dir", dir_.File("config"),
                       "--record", dir_.File("set.tdreplay"), "--dump", dir_.File("set.json")});
        ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
        const ReplayReadResult read = ReadReplay(ReadBytes(dir_.File("set.tdreplay")));
        ASSERT_TRUE(read) << read.error.message;
        EXPECT_EQ(read.replay->header.reducedMotion, c.reducedMotion);
        EXPECT_FALSE(ReadBack().header.reducedMotion);
        const BinaryResult run = Play(dir_.File("set.tdreplay"));
        ASSERT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(ReadJson(dir_.File("replayed.json")), ReadJson(dir_.File("set.json")));
        EXPECT_NE(ReadJson(dir_.File("set.json")), ReadJson(dir_.File("recorded.json")))
            << "the settings show in the state";
    }
}

TEST_F(ReplayPlaybackTest, AChangedFrameTimeOrInputStopsAtTheFirstDigestAfterIt) {
    const Replay recorded = ReadBack();
    // The frame time of frame 400, then the tap that places the turret (its first touch).
    Replay slower = recorded;
    // Index 399 is frame 400. Half as much time again, 0.03 s for a frame of 0.02 s, stays within
    // the range the reader accepts, so the file loads and only the game's state can differ.
    slower.frames[399].realDelta *= 1.5;
    // WriteReplay keeps the recorded digests as they were, so they no longer fit what the game
    // computes from the changed frame on.
    WriteBytes(dir_.File("slower.tdreplay"), WriteReplay(slower));
    BinaryResult run = Play(dir_.File("slower.tdreplay"));
    // Exit code 4 means that the playback diverged; a replay refused before it starts gives 2.
    EXPECT_EQ(run.exitCode, 4) << run.output;
    EXPECT_THAT(run.output,
                HasSubstr(fmt::format("replay diverged at frame {}", DigestFrameFrom(recorded, 400))));
    EXPECT_TRUE(ReadJson(dir_.File("replayed.json")).is_object()) << "the dump is still written";

    Replay elsewhere = recorded;
    // Frames count from 1 here, so 0 can mean that no tap is found yet; it also ends the outer
    // loop once a tap is changed.
    size_t tapFrame = 0;
    for (size_t f = 0; f < elsewhere.frames.size() && tapFrame == 0; ++f) {
        const ReplayFrame& frame = elsewhere.frames[f];
        // Input is recorded before the frame that uses it, so only the first beforeCount events
        // need a look.
        for (uint32_t e = frame.firstEvent; e < frame.firstEvent + frame.beforeCount; ++e) {
            ReplayEvent& event = elsewhere.events[e];
            if (event.kind != ReplayRecord::Input) continue;
            ReplayInput& input = elsewhere.inputs[event.index];
            // A record can carry the touch part with no touches in it, and then there is no finger
            // to move.
            if (!(input.parts & kInputTouches) || input.touchCount == 0) continue;
            // The pointer and the touch move together, as they do for a real tap; moving one alone
            // would make an input that contradicts itself.
            input.pointerX += 240;  // two tiles to the right
            input.touches[0].x += 240;
            tapFrame = f + 1;
            break;
        }
    }
    ASSERT_GT(tapFrame, 0u);
    WriteBytes(dir_.File("elsewhere.tdreplay"), WriteReplay(elsewhere));
    run = Play(dir_.File("elsewhere.tdreplay"));
    EXPECT_EQ(run.exitCode, 4) << run.output;
    // The frame expected comes from the untouched recording: the changed copy holds the same
    // digests in the same frames.
    EXPECT_THAT(run.output,
                HasSubstr(fmt::format("replay diverged at frame {}", DigestFrameFrom(recorded, tapFrame))));
}

// The recorder writes a block of whole frames each second; a session cut inside its last block
// plays the blocks before it.
TEST_F(ReplayPlaybackTest, ASessionThatDidNotEndPlaysWithUnfinishedUpToItsLastWholeBlock) {
    const Replay whole = ReadBack();
    ASSERT_GE(whole.blockFrames.size(), 2u);
    std::vector<uint8_t> bytes = ReadBytes(replayFile());
    bytes.resize(bytes.size() - 17 - 5);  // no end record, and the last frame cut inside a record
    WriteBytes(dir_.File("crashed.tdreplay"), bytes);
    EXPECT_EQ(Play(dir_.File("crashed.tdreplay")).exitCode, 2) << "refused as truncated without --unfinished";
    const BinaryResult run = Play(dir_.File("crashed.tdreplay"), {"--unfinished"});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr("it has no end record"));
    EXPECT_EQ(ReadJson(dir_.File("replayed.json"))["frame"], 1100 - whole.blockFrames.back())
        << "all but the frames of the cut block";
}

// A bit flipped anywhere in a recorded session: the replay is refused with the place of the
// damage, never played (once, half of such files played to the end).
TEST_F(ReplayPlaybackTest, AFileWithOneFlippedBitIsRefusedWithThePlaceOfTheDamage) {
    const std::vector<uint8_t> good = ReadBytes(replayFile());
    std::mt19937 random(29);
    for (int round = 0; round < 40; ++round) {
        std::vector<uint8_t> bytes = good;
        const size_t at = kReplayPreambleBytes + random() % (bytes.size() - kReplayPreambleBytes);
        bytes[at] ^= static_cast<uint8_t>(1u << (random() % 8));
        WriteBytes(dir_.File("flipped.tdreplay"), bytes);
        for (const bool unfinished : {false, true}) {
            const BinaryResult run =
                Play(dir_.File("flipped.tdreplay"),
                     unfinished ? std::vector<std::string>{"--unfinished"} : std::vector<std::string>{});
            EXPECT_EQ(run.exitCode, 2) << "byte " << at << "\n" << run.output;
            EXPECT_THAT(run.output, HasSubstr("is damaged")) << "byte " << at;
        }
    }
}

// A rewarded advertisement on the power-up screen grants a power-up stamped with the wall clock; the
// replay gives the game the recorded clock and must see the recorded result.
TEST(ReplayAdvertisingTest, ARewardedAdvertisementPlaysBackAndAnotherResultDiverges) {
    // Not a test of the fixture: it needs a recording of the power-up screen, not of a level, and
    // keeps it in a directory of its own.
    TempDir dir;
    dir.Write("plan.jsonl",
              "{\"at\": 1.0, \"click\": \"Canvas/Cards/MachineGun/Button\"}\n"
              "{\"at\": 8.0, \"click\": \"Canvas/BackButton\"}\n");
    const BinaryResult recorded =
        RunBinary({"--headless", "--scene", "Scenes/powerupscene", "--seconds", "10", "--input",
                   dir.File("plan.jsonl"), "--data-dir", dir.File("data"), "--record",
                   dir.File("ad.tdreplay"), "--dump", dir.File("recorded.json")});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    ReplayReadResult read = ReadReplay(ReadBytes(dir.File("ad.tdreplay")));
    ASSERT_TRUE(read) << read.error.message;
    // Points into the events of read.replay, so that list must not grow or shrink until the result
    // has been changed and written below.
    ReplayEvent* result = nullptr;
    for (ReplayEvent& event : read.replay->events) {
        // The check of result keeps the first advertising result, should there be more.
        if (event.kind == ReplayRecord::AdResult && !result) result = &event;
    }
    ASSERT_NE(result, nullptr) << "the recording saw the advertisement's result";
    EXPECT_EQ(result->value, 2u) << "finished";

    BinaryResult run = RunBinary({"--replay", dir.File("ad.tdreplay"), "--dump", dir.File("replayed.json")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(ReadJson(dir.File("replayed.json")), ReadJson(dir.File("recorded.json")));

    // Only the recorded result changes. The playback still produces a finished advertisement of
    // its own, so the two disagree.
    result->value = 1;  // skipped
    WriteBytes(dir.File("skipped.tdreplay"), WriteReplay(*read.replay));
    run = RunBinary({"--replay", dir.File("skipped.tdreplay")});
    // The result is compared as soon as it arrives, so the message names both results rather than
    // a digest that differs.
    EXPECT_EQ(run.exitCode, 4) << run.output;
    EXPECT_THAT(run.output,
                HasSubstr("the advertising service reported finished where the recording saw skipped"));
}

TEST_F(ReplayPlaybackTest, OtherVersionsOtherContentAndDamagedFilesAreRefused) {
    Replay other = ReadBack();
    other.header.gameVersion = "9.9.9";
    WriteBytes(dir_.File("version.tdreplay"), WriteReplay(other));
    Replay nowhere = ReadBack();
    nowhere.header.startScene = "Scenes/World9/09-09";
    WriteBytes(dir_.File("nowhere.tdreplay"), WriteReplay(nowhere));

    // The same content with one level's data changed.
    const std::filesystem::path content = dir_.path() / "content";
    std::filesystem::copy(TD_TEST_CONTENT_DIR, content, std::filesystem::copy_options::recursive);
    std::ofstream(content / "LevelData" / "01-01.json", std::ios::app) << "\n";

    std::vector<uint8_t> bytes = ReadBytes(replayFile());
    bytes.resize(bytes.size() / 2);
    WriteBytes(dir_.File("truncated.tdreplay"), bytes);
    dir_.Write("text.tdreplay", "{\"at\": 0.5, \"quit\": true}\n");

    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"--replay", dir_.File("version.tdreplay")}, "recorded with game version 9.9.9; this is version"},
        {{"--replay", replayFile(), "--content", content.string()}, "recorded with other content"},
        {{"--replay", dir_.File("truncated.tdreplay")}, "truncated"},
        {{"--replay", dir_.File("text.tdreplay")}, "not a replay file"},
        {{"--replay", dir_.File("nowhere.tdreplay")},
         "The replay starts in the scene 'Scenes/World9/09-09', which the content"},
        {{"--replay", replayFile(), "--seed", "3"}, "--seed"},
        {{"--replay-speed", "4"}, "--replay-speed"},
        {{"--replay", replayFile(), "--watch", "--replay-speed", "9"}, "--replay-speed"},
    };
    for (const Case& test : cases) {
        const BinaryResult run = RunBinary(test.arguments);
        EXPECT_EQ(run.exitCode, 2) << test.message << "\n" << run.output;
        EXPECT_THAT(run.output, HasSubstr(test.message));
    }
}

// Every --seed value is a seed, 0 included; only a session recorded without one takes a seed from
// the clock, which its replay keeps.
TEST(ReplaySeedTest, ARecordedSessionKeepsTheSeedGivenZeroIncludedAndTakesOneWithoutIt) {
    struct Case {
        std::vector<std::string> seed;
        std::optional<uint64_t> recorded;  // none: any seed but 0
    };
    const Case cases[] = {{{"--seed", "0"}, 0}, {{"--seed", "7"}, 7}, {{}, std::nullopt}};
    for (const Case& c : cases) {
        TempDir dir;
        std::vector<std::string> arguments = {"--headless",
                                              "--frames",
                                              "2",
                                              "--data-dir",
                                              dir.File("data"),
                                              "--record",
                                              dir.File("run.tdreplay")};
        arguments.insert(arguments.end(), c.seed.begin(), c.seed.end());
        const BinaryResult run = RunBinary(arguments);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        ReplayReadResult read = ReadReplay(ReadBytes(dir.File("run.tdreplay")));
        ASSERT_TRUE(read) << read.error.message;
        if (c.recorded)
            EXPECT_EQ(read.replay->header.seed, *c.recorded) << fmt::format("{}", fmt::join(c.seed, " "));
        else
            EXPECT_NE(read.replay->header.seed, 0u)
                << "a session recorded without --seed takes one from the clock";
    }
}

// Seed 0 is a seed like any other: a session recorded with it, or a scripted one given none (which
// keeps 0, as a headless run does), plays back exactly once units with their random offsets walk in,
// and plays the same game as a headless run of the plan with seed 0.
TEST(ReplaySeedTest, SeedZeroPlaysTheSameGameEveryTimeAndBack) {
    const std::vector<std::string> given[] = {{"--seed", "0"}, {}};
    for (const std::vector<std::string>& seed : given) {
        SCOPED_TRACE(fmt::format("{}", fmt::join(seed, " ")));
        TempDir dir;
        dir.Write("plan.jsonl",
                  "{\"at\": 0.5, \"click\": \"BuildCanvas/OpenButton\"}\n"
                  "{\"at\": 1.0, \"click\": \"BuildCanvas/TurretMenu/Turrets/MachineGun\"}\n"
                  "{\"at\": 1.5, \"tap_world\": [-2, 0]}\n"
                  "{\"at\": 2.1, \"click\": \"BuildCanvas/BuildView/OkButton\"}\n"
                  "{\"at\": 16.0, \"quit\": true}\n");
        std::vector<std::string> arguments = {"--headless",
                                              "--scene",
                                              "01-01",
                                              "--input",
                                              dir.File("plan.jsonl"),
                                              "--data-dir",
                                              dir.File("data"),
                                              "--record",
                                              dir.File("run.tdreplay"),
                                              "--dump",
                                              dir.File("recorded.json")};
        arguments.insert(arguments.end(), seed.begin(), seed.end());
        const BinaryResult recorded = RunBinary(arguments);
        ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
        ReplayReadResult read = ReadReplay(ReadBytes(dir.File("run.tdreplay")));
        ASSERT_TRUE(read) << read.error.message;
        EXPECT_EQ(read.replay->header.seed, 0u);
        const Json end = ReadJson(dir.File("recorded.json"));
        const auto walking = [](const Json& entity) {
            return entity["activeInHierarchy"] == true &&
                   std::any_of(entity["components"].begin(), entity["components"].end(),
                               [](const Json& c) { return c["type"] == "ZombieMovementBehavior"; });
        };
        ASSERT_TRUE(std::any_of(end["entities"].begin(), end["entities"].end(), walking))
            << "a unit walks in";

        const BinaryResult replayed = RunBinary({"--replay", dir.File("run.tdreplay")});
        EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
        EXPECT_THAT(replayed.output, HasSubstr("The replay ended as recorded"));
        const BinaryResult plain =
            RunBinary({"--headless", "--scene", "01-01", "--input", dir.File("plan.jsonl"), "--seed", "0",
                       "--data-dir", dir.File("plain-data"), "--dump", dir.File("plain.json")});
        ASSERT_EQ(plain.exitCode, 0) << plain.output;
        EXPECT_EQ(ReadJson(dir.File("plain.json")), end);
    }
}

}  // namespace
}  // namespace td::test
