// A level killed with SIGKILL in the middle of play is offered on the main menu at the next start
// and resumed by playing its session back: the state the player gets back equals a replay of the
// same session stopped at its last whole frame, and the recording goes on in the session's file,
// so that a second kill resumes again. A damaged or foreign session is refused with the reason
// and the menu is as usual; a session that ended in a won level offers nothing.

#include "platform/harness/ReplayFile.h"
#include "support/RunBinary.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <regex>
#include <thread>

extern char** environ;

namespace td::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kPlans = std::string(TD_TEST_FIXTURES_DIR) + "/plans/";
constexpr const char* kResumeButton = "Canvas/ResumeOffer/Panel/Box/ResumeButton";
constexpr const char* kNewGameButton = "Canvas/ResumeOffer/Panel/Box/NewGameButton";

class SessionResumeTest : public ::testing::Test {
  protected:
    std::filesystem::path Replays() const { return dir_.path() / "data" / "replays"; }
    std::string Session() const { return (Replays() / "session.tdreplay").string(); }
    std::string Kept() const { return (Replays() / "interrupted.tdreplay").string(); }

    // The game plays `plan` headless, keeping its session, until its session file has grown past
    // `bytes`; then it is killed with SIGKILL. The moment is the game's: headless it runs far
    // faster than real time, so a size of the file says better than a clock where it stands.
    void KillWhenSessionPasses(const std::vector<std::string>& start, size_t bytes) {
        // A file of the session before this one, as large, would pass for this session's.
        ASSERT_LT(SessionSize(), bytes);
        std::vector<std::string> argv = {TD_BINARY,    "--headless",      "--session",
                                         "--data-dir", dir_.File("data"), "--seconds",
                                         "100000",     "--trace",         dir_.File("killed-trace.jsonl")};
        argv.insert(argv.end(), start.begin(), start.end());
        std::vector<char*> raw = SpawnArgv(argv);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (SessionSize() < bytes) {
            int status = 0;
            ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the game ended before it was killed";
            ASSERT_LT(std::chrono::steady_clock::now(), deadline);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    }

    size_t SessionSize() const {
        std::error_code code;
        const uintmax_t size = std::filesystem::file_size(Session(), code);
        return code ? 0 : size;
    }

    // The next start, on the main menu: `script` answers the offer; the run stops at frame
    // `frames`. After a resume the frames of the session played back count, so a limit below them
    // stops the run right where the player takes over.
    BinaryResult StartAgain(const std::string& script, int64_t frames, const std::string& dump) {
        dir_.Write("answer.jsonl", script);
        return RunBinary({"--headless", "--session", "--data-dir", dir_.File("data"), "--input",
                          dir_.File("answer.jsonl"), "--frames", std::to_string(frames), "--dump", dump});
    }

    // `plan` with a scripted action that changes nothing (a wheel of 0 steps) in every frame, so
    // that the trace of its run names every frame as it begins.
    std::string MarkingEveryFrame(const std::string& plan) {
        std::vector<std::pair<double, std::string>> lines;
        std::ifstream in(plan);
        double last = 0;
        for (std::string line; std::getline(in, line);) {
            const double at = nlohmann::json::parse(line)["at"].get<double>();
            last = std::max(last, at);
            lines.emplace_back(at, line);
        }
        // Half a frame in, so that each lands in a frame of its own.
        for (int frame = 0; (frame + 0.5) / 60.0 < last; ++frame) {
            const double at = (frame + 0.5) / 60.0;
            lines.emplace_back(at, fmt::format("{{\"at\": {}, \"scroll\": 0}}", at));
        }
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::string script;
        for (const auto& [at, line] : lines) script += line + "\n";
        dir_.Write("marked.jsonl", script);
        return dir_.File("marked.jsonl");
    }

    // The frames that had run to their end when the game was killed, by its trace: the frame
    // number of the last whole input line (the frames before the one that was beginning). Only the
    // input lines: they are written before their frame begins, while the lines the game writes
    // during a frame already carry that frame's number before its records reach the session.
    int64_t FramesRunByTrace() const {
        std::ifstream in(dir_.File("killed-trace.jsonl"));
        int64_t frames = -1;
        for (std::string line; std::getline(in, line);) {
            const nlohmann::json entry = nlohmann::json::parse(line, nullptr, false);
            // A cut last line is not whole.
            if (!entry.is_discarded() && entry.value("kind", "") == "input")
                frames = entry["frame"].get<int64_t>();
        }
        return frames;
    }

    // The frames the interrupted session held when it was resumed, from the game's log.
    static int64_t ResumedFrames(const std::string& log) {
        std::smatch match;
        const std::regex resumed("The interrupted level is resumed after ([0-9]+) frames \\(([^)]*)\\)");
        if (!std::regex_search(log, match, resumed)) return -1;
        return std::stoll(match[1]);
    }

    TempDir dir_;
};

std::string Click(double at, const char* button) {
    return fmt::format("{{\"at\": {}, \"click\": \"{}\"}}\n", at, button);
}

// The dump without the one real-time field.
nlohmann::json WithoutRealTime(nlohmann::json dump) {
    dump.erase("realtime");
    return dump;
}

bool PanelShown(const nlohmann::json& dump) {
    const nlohmann::json* panel = FindEntity(dump, "Canvas/ResumeOffer/Panel");
    return panel && (*panel)["activeInHierarchy"].get<bool>();
}

// The resumed state against a replay of the kept session, stopped at its last whole frame.
void ExpectResumedAsReplayed(const std::string& kept, const std::string& resumedDump, int64_t frames,
                             const TempDir& dir) {
    const BinaryResult replayed =
        RunBinary({"--replay", kept, "--unfinished", "--dump", dir.File("replayed.json")});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_THAT(replayed.output, HasSubstr(fmt::format("played the {} whole frames", frames)));
    const nlohmann::json resumed = ReadJson(resumedDump);
    EXPECT_EQ(resumed["frame"], frames);
    EXPECT_EQ(resumed["scene"], ReadJson(dir.File("replayed.json"))["scene"]);
    EXPECT_TRUE(WithoutRealTime(resumed) == WithoutRealTime(ReadJson(dir.File("replayed.json"))))
        << "the resumed state differs from the replay's";
}

// Three moments of each of two levels: early in the first round, in the middle, late. The level
// comes back at the frame it stood at when it was killed: every frame that had run to its end,
// and at most the one that was running besides.
TEST_F(SessionResumeTest, ALevelKilledAtAnyMomentResumesAsItsReplayStoppedThere) {
    struct Moment {
        const char* level;
        size_t sessionBytes;
    };
    const Moment moments[] = {{"01-01", 17'000}, {"01-01", 70'000},  {"01-01", 150'000},
                              {"02-05", 30'000}, {"02-05", 130'000}, {"02-05", 260'000}};
    for (const Moment& moment : moments) {
        SCOPED_TRACE(
            fmt::format("{} killed past {} bytes of its session", moment.level, moment.sessionBytes));
        std::filesystem::remove_all(dir_.path() / "data");
        KillWhenSessionPasses(
            {"--scene", moment.level, "--input", MarkingEveryFrame(kPlans + moment.level + ".jsonl")},
            moment.sessionBytes);
        const int64_t framesRun = FramesRunByTrace();
        ASSERT_GT(framesRun, 0);
        const std::vector<uint8_t> killed = ReadBytes(Session());
        // The offer is there, with the level and its round.
        const BinaryResult offered = StartAgain("", 5, dir_.File("offer.json"));
        ASSERT_EQ(offered.exitCode, 0) << offered.output;
        const nlohmann::json menu = ReadJson(dir_.File("offer.json"));
        ASSERT_TRUE(PanelShown(menu));
        const nlohmann::json* label = FindEntity(menu, std::string(kResumeButton) + "/Label");
        ASSERT_NE(label, nullptr);
        EXPECT_THAT(FindComponent(*label, "Text")->dump(),
                    ::testing::ContainsRegex(std::string("Resume ") + moment.level + ", round [1-9]/[1-9]"));
        EXPECT_EQ(ReadBytes(Kept()), killed) << "kept as it was, through a start that did not answer";

        const std::string keptCopy = dir_.File("kept.tdreplay");
        WriteBytes(keptCopy, killed);
        const BinaryResult resumed = StartAgain(Click(0.2, kResumeButton), 30, dir_.File("resumed.json"));
        ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
        const int64_t frames = ResumedFrames(resumed.output);
        ASSERT_GT(frames, 0) << resumed.output;
        EXPECT_GE(frames, framesRun) << "a frame that ran to its end was lost";
        EXPECT_LE(frames, framesRun + 1);
        ExpectResumedAsReplayed(keptCopy, dir_.File("resumed.json"), frames, dir_);
        EXPECT_FALSE(std::filesystem::exists(Kept())) << "its frames go on in the session's file";
    }
}

// The recording goes on after a resume: a second kill resumes the level again, and the whole
// session, the resumed frames and the ones played after them, plays back as recorded.
TEST_F(SessionResumeTest, ASecondKillAfterAResumeResumesAgainAndTheSessionPlaysBackWhole) {
    KillWhenSessionPasses({"--scene", "01-01", "--input", kPlans + "01-01.jsonl"}, 40'000);
    // Resumed, then the rest of the plan from where the session stood, and killed again later.
    WriteBytes(dir_.File("kept.tdreplay"), ReadBytes(Session()));
    const BinaryResult first = RunBinary({"--replay", dir_.File("kept.tdreplay"), "--unfinished"});
    std::smatch match;
    ASSERT_TRUE(std::regex_search(first.output, match, std::regex("played the ([0-9]+) whole frames")))
        << first.output;
    const double stoodAt = std::stod(match[1]) / 60.0;
    std::string rest = Click(0.2, kResumeButton);
    std::ifstream plan(kPlans + "01-01.jsonl");
    for (std::string line; std::getline(plan, line);) {
        if (nlohmann::json::parse(line)["at"].get<double>() > stoodAt + 1) rest += line + "\n";
    }
    dir_.Write("rest.jsonl", rest);
    const size_t size = std::filesystem::file_size(Session());
    KillWhenSessionPasses({"--input", dir_.File("rest.jsonl")}, size + 40'000);

    const std::vector<uint8_t> killedAgain = ReadBytes(Session());
    WriteBytes(dir_.File("again.tdreplay"), killedAgain);
    const BinaryResult resumed = StartAgain(Click(0.2, kResumeButton), 30, dir_.File("resumed.json"));
    ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
    const int64_t frames = ResumedFrames(resumed.output);
    EXPECT_GT(frames, std::stoll(match[1])) << "the frames after the first resume are kept too";
    ExpectResumedAsReplayed(dir_.File("again.tdreplay"), dir_.File("resumed.json"), frames, dir_);
    // The run stopped through the normal path: its session ended, and plays back whole.
    const BinaryResult whole = RunBinary({"--replay", Session()});
    EXPECT_EQ(whole.exitCode, 0) << whole.output;
    EXPECT_THAT(whole.output, HasSubstr(fmt::format("ended as recorded after {} frames", frames)));
}

// "New game" leaves the kept session for good; the saves are those the killed session left.
TEST_F(SessionResumeTest, NewGameLeavesTheInterruptedLevelAndTheSaves) {
    KillWhenSessionPasses({"--scene", "01-01", "--input", kPlans + "01-01.jsonl"}, 20'000);
    const std::vector<uint8_t> progress = ReadBytes(dir_.File("data/gameProgresss.dat"));
    const std::vector<uint8_t> powerUps = ReadBytes(dir_.File("data/powerUps.dat"));
    const BinaryResult left = StartAgain(Click(0.2, kNewGameButton), 30, dir_.File("menu.json"));
    ASSERT_EQ(left.exitCode, 0) << left.output;
    EXPECT_THAT(left.output, HasSubstr("The interrupted level is left for a new game"));
    EXPECT_FALSE(PanelShown(ReadJson(dir_.File("menu.json"))));
    EXPECT_FALSE(std::filesystem::exists(Kept()));
    EXPECT_EQ(ReadBytes(dir_.File("data/gameProgresss.dat")), progress);
    EXPECT_EQ(ReadBytes(dir_.File("data/powerUps.dat")), powerUps);
    const BinaryResult next = StartAgain("", 5, dir_.File("menu.json"));
    EXPECT_FALSE(PanelShown(ReadJson(dir_.File("menu.json")))) << next.output;
}

// The blocks of a replay file: where each begins, and its length with its head and checksum.
std::vector<std::pair<size_t, size_t>> Blocks(const std::vector<uint8_t>& file) {
    std::vector<std::pair<size_t, size_t>> blocks;
    for (size_t at = 10; at + 8 <= file.size();) {
        uint32_t length = 0;
        std::memcpy(&length, &file[at], 4);
        blocks.emplace_back(at, length + 12);
        at += length + 12;
    }
    return blocks;
}

// A damaged session and one made by another game version are refused with the reason and set
// aside; a session killed after its level was won (all its blocks whole, no end record) offers
// nothing. In each case the menu is the usual one.
TEST_F(SessionResumeTest, ADamagedForeignOrFinishedSessionIsNotOfferedAndTheMenuIsAsUsual) {
    const BinaryResult won = RunBinary({"--headless", "--session", "--data-dir", dir_.File("data"), "--scene",
                                        "01-01", "--input", kPlans + "01-01.jsonl"});
    ASSERT_EQ(won.exitCode, 0) << won.output;
    ASSERT_THAT(won.output, HasSubstr("YOU WIN"));
    std::vector<uint8_t> finished = ReadBytes(Session());
    finished.resize(Blocks(finished).back().first);  // its end record gone, as a kill leaves it
    std::filesystem::remove_all(dir_.path() / "data");

    KillWhenSessionPasses({"--scene", "01-01", "--input", kPlans + "01-01.jsonl"}, 30'000);
    const std::vector<uint8_t> killed = ReadBytes(Session());
    std::vector<uint8_t> damaged = killed;
    damaged[damaged.size() / 2] ^= 0x20;
    // The game version in the header block changed, its checksum made good again: a file that
    // another build of the game wrote.
    std::vector<uint8_t> foreign = killed;
    const auto [headerAt, headerBytes] = Blocks(foreign).front();
    uint8_t& versionStart = foreign[headerAt + 8 + 1];  // after the version's length byte
    versionStart = versionStart == '9' ? '8' : '9';
    const std::array<uint8_t, 4> tail = ReplayBlockTail(std::span(&foreign[headerAt + 8], headerBytes - 12));
    std::copy(tail.begin(), tail.end(),
              foreign.begin() + static_cast<std::ptrdiff_t>(headerAt + headerBytes - 4));

    struct Case {
        const char* what;
        std::vector<uint8_t> session;
        const char* reason;  // in the log; empty: none
    };
    const std::vector<Case> cases = {
        {"damaged", damaged, "is damaged"},
        {"another game version", foreign, "which does not play it back"},
        {"won before the kill", finished, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Kept());
        WriteBytes(Session(), c.session);
        const BinaryResult next = StartAgain("", 5, dir_.File("menu.json"));
        ASSERT_EQ(next.exitCode, 0) << next.output;
        EXPECT_FALSE(PanelShown(ReadJson(dir_.File("menu.json"))));
        EXPECT_NE(FindEntity(ReadJson(dir_.File("menu.json")), "Canvas/PlayButton"), nullptr);
        if (*c.reason) {
            EXPECT_THAT(next.output, HasSubstr(c.reason));
            EXPECT_THAT(next.output, HasSubstr("the level cannot be resumed"));
            EXPECT_EQ(ReadBytes(Kept() + ".bad"), c.session);
        } else {
            EXPECT_THAT(next.output, HasSubstr("nothing to resume"));
        }
    }
}

// A power loss leaves a session whose tail never reached the disk: cut, zeroed or garbled. The
// level resumes from the whole blocks before the damage, to the state of their replay, and the
// log names the file and the byte the dropped bytes began at.
TEST_F(SessionResumeTest, ASessionWhoseLastBlockIsDamagedResumesFromTheWholeBlocksBeforeIt) {
    KillWhenSessionPasses({"--scene", "01-01", "--input", kPlans + "01-01.jsonl"}, 30'000);
    const std::vector<uint8_t> killed = ReadBytes(Session());
    const size_t last = Blocks(killed).back().first;
    std::vector<uint8_t> cut = killed;
    cut.resize(cut.size() - 7);
    std::vector<uint8_t> zeroed = killed;
    std::fill(zeroed.begin() + static_cast<std::ptrdiff_t>(last), zeroed.end(), 0);
    zeroed.resize(zeroed.size() + 4096, 0);  // the file's length reached the disk, its bytes did not
    std::vector<uint8_t> flipped = killed;
    flipped[last + 9] ^= 0x10;
    struct Case {
        const char* what;
        std::vector<uint8_t> session;
        bool noted;  // a damaged block dropped, said in the log
    };
    const std::vector<Case> cases = {
        {"cut", cut, false}, {"zeroed", zeroed, true}, {"flipped", flipped, true}};
    std::vector<uint8_t> whole(killed.begin(), killed.begin() + static_cast<std::ptrdiff_t>(last));
    WriteBytes(dir_.File("whole.tdreplay"), whole);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(Replays());
        std::filesystem::create_directories(Replays());
        WriteBytes(Session(), c.session);
        const BinaryResult resumed = StartAgain(Click(0.2, kResumeButton), 30, dir_.File("resumed.json"));
        ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
        const std::string note = fmt::format("{}: its last block did not reach the disk whole", Kept());
        if (c.noted) {
            EXPECT_THAT(resumed.output, HasSubstr(note));
            EXPECT_THAT(resumed.output,
                        HasSubstr(fmt::format("the bytes from byte {} on are dropped", last)));
        } else {
            EXPECT_THAT(resumed.output, Not(HasSubstr(note)));
        }
        const int64_t frames = ResumedFrames(resumed.output);
        ASSERT_GT(frames, 0) << resumed.output;
        ExpectResumedAsReplayed(dir_.File("whole.tdreplay"), dir_.File("resumed.json"), frames, dir_);
        // The session goes on from the whole blocks: the damage is gone from its file.
        const std::vector<uint8_t> continued = ReadBytes(Session());
        ASSERT_GE(continued.size(), whole.size());
        EXPECT_TRUE(std::equal(whole.begin(), whole.end(), continued.begin()));
    }
}

// The text of the pause panel's main-menu label in a dump of a level: its language.
std::string MainMenuLabel(const nlohmann::json& dump) {
    for (const nlohmann::json& entity : dump["entities"]) {
        const std::string path = entity["path"].get<std::string>();
        if (path.ends_with("PausePanel/MainMenuButton/Label"))
            return (*FindComponent(entity, "Text"))["fields"]["text"].get<std::string>();
    }
    return "";
}

// A resumed level shows the settings as they stand in the player's settings file now (a language
// chosen since the session began), not those its session was recorded with, from the first frame
// after the hand-over; they are recorded there, so the whole session still plays back.
TEST_F(SessionResumeTest, AResumedLevelTakesThePlayersSettingsAsTheyStandNow) {
    KillWhenSessionPasses({"--scene", "01-01", "--input", kPlans + "01-01.jsonl"}, 40'000);
    WriteBytes(dir_.File("kept.tdreplay"), ReadBytes(Session()));
    const BinaryResult kept =
        RunBinary({"--replay", dir_.File("kept.tdreplay"), "--unfinished", "--dump", dir_.File("kept.json")});
    std::smatch match;
    ASSERT_TRUE(std::regex_search(kept.output, match, std::regex("played the ([0-9]+) whole frames")))
        << kept.output;
    const int64_t frames = std::stoll(match[1]);
    ASSERT_EQ(MainMenuLabel(ReadJson(dir_.File("kept.json"))), "main menu") << "recorded in English";

    std::filesystem::create_directories(dir_.path() / "config");
    dir_.Write("config/settings.json",
               R"({"language": "es", "textSize": 150, "reducedMotion": true, "musicVolume": 40})");
    dir_.Write("answer.jsonl", Click(0.2, kResumeButton));
    const BinaryResult resumed =
        RunBinary({"--headless", "--session", "--data-dir", dir_.File("data"), "--config-dir",
                   dir_.File("config"), "--input", dir_.File("answer.jsonl"), "--frames",
                   std::to_string(frames + 10), "--dump", dir_.File("resumed.json")});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.output;
    ASSERT_EQ(ResumedFrames(resumed.output), frames) << resumed.output;
    EXPECT_EQ(MainMenuLabel(ReadJson(dir_.File("resumed.json"))), "Menú principal");
    const nlohmann::json settings = ReadJson(dir_.File("config/settings.json"));
    EXPECT_EQ(settings["language"], "es") << "the player's settings stay as they were";

    const BinaryResult whole = RunBinary({"--replay", Session(), "--dump", dir_.File("replayed.json")});
    EXPECT_EQ(whole.exitCode, 0) << whole.output;
    EXPECT_THAT(whole.output, HasSubstr(fmt::format("ended as recorded after {} frames", frames + 10)));
    EXPECT_EQ(MainMenuLabel(ReadJson(dir_.File("replayed.json"))), "Menú principal");
}

}  // namespace
}  // namespace td::test
