// Bad input from outside the program — content, input scripts, options — ends in a clear message
// and the exit status of its kind, never in a crash or a hang.

#include "support/RunBinary.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

// POSIX leaves it to the program to declare this variable. It is passed on so that the started
// game gets the same environment as the test.
extern char** environ;

namespace td::test {
namespace {

using ::testing::HasSubstr;

struct BadRun {
    std::vector<std::string> arguments;
    int exitCode;
    std::string message;
};

// Both checks let the loop go on after a failure, so one bad case does not hide the others. The
// expected message is printed to show which case it was.
void ExpectEachFailsClearly(const std::vector<BadRun>& cases) {
    for (const BadRun& c : cases) {
        const BinaryResult run = RunBinary(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.message << "\n" << run.output;
        EXPECT_THAT(run.output, HasSubstr(c.message));
    }
}

TEST(HostileInputTest, BadNumbersAndNestingInContentAndInputAreNamedErrors) {
    TempDir dir;
    // 1e999 is well-formed JSON but lies beyond the largest double, about 1.8e308. It starts at
    // the eighth character of the line, which is the column the error has to give.
    dir.Write("huge.jsonl", "{\"at\": 1e999, \"quit\": true}\n");
    dir.Write("minus.jsonl", "{\"at\": 0.1, \"quit\": true}\n{\"at\": 0.2, \"tap\": [-1e999, 0]}\n");
    // The 1000 brackets are never closed. The nesting limit has to stop the parser before it gets
    // to the missing ends, so the message speaks of depth and not of syntax.
    dir.Write("deep.jsonl", "{\"at\": 0.1, \"tap\": " + std::string(1000, '[') + "}\n");
    const std::string data = dir.File("data");
    // The same two faults come in by both routes: in content they end with status 3, in an input
    // script with status 2.
    ExpectEachFailsClearly({
        {{"--headless", "--frames", "1", "--data-dir", data, "--scene", "Scenes/Test/HugeNumber"},
         3,
         "content/Scenes/Test/HugeNumber.json: /: JSON number out of range at line 4, column 32"},
        {{"--headless", "--frames", "1", "--data-dir", data, "--scene", "Scenes/Test/DeeplyNested"},
         3,
         "content/Scenes/Test/DeeplyNested.json: /: JSON nested too deeply at line 4"},
        {{"--headless", "--data-dir", data, "--scene", "Scenes/Test/Second", "--input",
          dir.File("huge.jsonl")},
         2,
         "huge.jsonl:1: not valid JSON (JSON number out of range at column 8"},
        {{"--headless", "--data-dir", data, "--scene", "Scenes/Test/Second", "--input",
          dir.File("minus.jsonl")},
         2,
         "minus.jsonl:2: not valid JSON (JSON number out of range"},
        {{"--headless", "--data-dir", data, "--scene", "Scenes/Test/Second", "--input",
          dir.File("deep.jsonl")},
         2,
         "deep.jsonl:1: not valid JSON (JSON nested too deeply"},
    });
}

// Files named on the command line that are not what they should be: a FIFO with no writer or no
// reader (which would block the game for ever), a full disk, a value of the wrong type in a script,
// an empty data directory. Each is status 2 with a message, soon.
TEST(HostileInputTest, SpecialFilesFullDisksAndWrongTypesInInputsAndOutputsAreErrors) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    dir.Write("world.jsonl",
              "{\"at\": 0.1, \"drag\": {\"from\": [0, 0], \"to\": [1, 1], \"seconds\": 1, "
              "\"world\": \"yes\"}}\n");
    dir.Write("huge.jsonl", "{\"at\": 0.1, \"tap\": [1e300, 0]}\n");
    const std::string data = dir.File("data");
    const std::string fifo = dir.File("fifo");
    const std::vector<std::string> play = {"--headless", "--frames",          "3", "--data-dir", data,
                                           "--scene",    "Scenes/Test/Second"};
    const auto with = [&play](std::vector<std::string> more) {
        more.insert(more.begin(), play.begin(), play.end());
        return more;
    };
    ExpectEachFailsClearly({
        {with({"--input", fifo}), 2, "fifo: not a regular file"},
        {with({"--dump", fifo}), 2, "--dump: cannot write"},
        {with({"--trace", fifo}), 2, "Cannot open the trace file"},
        {with({"--record", fifo}), 2, "cannot create the replay file"},
        {{"--replay", fifo}, 2, "cannot read the replay"},
        {with({"--dump", "/dev/full"}), 2,
         "Cannot write the state dump '/dev/full': No space left on device"},
        {with({"--trace", "/dev/full"}), 2, "Cannot write the trace file '/dev/full'"},
        {with({"--input", dir.File("world.jsonl")}), 2,
         "world.jsonl:1: \"drag.world\" expects true or false"},
        {with({"--input", dir.File("huge.jsonl")}), 2, "huge.jsonl:1: \"tap\" expects [x, y]"},
        {{"--headless", "--frames", "3", "--data-dir", ""},
         2,
         "--data-dir: expected a directory, got an empty path"},
    });
}

// The disk fills while a session is recorded (a file size limit stands in for it): the replay the
// user asked for is cut short, so the run fails instead of ending as if it were whole.
TEST(HostileInputTest, ARecordingTheDiskCutsShortFailsTheRun) {
    TempDir dir;
    // A session's header carries the saves it starts from: each run starts from its own folder.
    const auto play = [&dir](const std::string& name) {
        return "\"$0\" --headless --scene 01-01 --frames 600 --data-dir " + dir.File(name) + " --record " +
               dir.File(name + ".tdreplay");
    };
    const BinaryResult whole = RunProgram({FindInPath("bash"), "-c", play("whole"), TD_BINARY});
    EXPECT_EQ(whole.exitCode, 0) << whole.output;
    const auto recordWithin = [&](std::uintmax_t kib, const std::string& name) {
        return RunProgram({FindInPath("bash"), "-c",
                           "trap '' XFSZ; ulimit -f " + std::to_string(kib) + "; exec " + play(name),
                           TD_BINARY});
    };
    // Room for the header and a few blocks, not for ten seconds of play: cut short in play.
    const BinaryResult cut =
        recordWithin(std::filesystem::file_size(dir.File("whole.tdreplay")) / 1024, "cut");
    EXPECT_EQ(cut.exitCode, 2) << cut.output;
    EXPECT_THAT(cut.output, HasSubstr("--record: the replay is cut short (Cannot write the replay"));
    EXPECT_THAT(cut.output, HasSubstr("File too large"));
    // No room even for the header, which carries the saves the first run left: refused before
    // the first frame.
    std::filesystem::copy(dir.File("whole"), dir.File("none"));
    const BinaryResult none = recordWithin(1, "none");
    EXPECT_EQ(none.exitCode, 2) << none.output;
    EXPECT_THAT(none.output, HasSubstr("Cannot write the replay"));
}

TEST(HostileInputTest, NonFiniteNumbersAndOutOfRangeCountsAreOptionErrors) {
    TempDir dir;
    const std::vector<std::string> run = {"--headless", "--data-dir", dir.File("data"), "--scene",
                                          "Scenes/Test/Second"};
    const auto with = [&run](std::vector<std::string> more) {
        more.insert(more.begin(), run.begin(), run.end());
        return more;
    };
    ExpectEachFailsClearly({
        {with({"--seconds", "nan"}), 2, "--seconds: expected a number above 0"},
        {with({"--seconds", "inf"}), 2, "--seconds: expected a number above 0"},
        {with({"--frames", "1", "--dt", "nan"}), 2, "--dt: expected a number from 0.0001 to 1, got 'nan'"},
        {with({"--frames", "1", "--dt", "-inf"}), 2, "--dt: expected a number from 0.0001 to 1"},
        {with({"--frames", "18446744073709551617"}), 2,
         "--frames: expected a whole number from 1 to 9223372036854775807"},
        {with({"--frames", "9223372036854775808"}), 2, "--frames: expected a whole number"},
        {with({"--frames", "1", "--seed", "-1"}), 2,
         "--seed: expected a whole number from 0 to 18446744073709551615"},
        {with({"--frames", "1", "--seed", "18446744073709551616"}), 2, "--seed: expected a whole number"},
        // A device is refused unread: it would never end.
        {with({"--input", "/dev/zero"}), 2,
         "/dev/zero: not a regular file (a FIFO, a device or a directory) (the input script)"},
    });
    const BinaryResult largest = RunBinary(with({"--frames", "2", "--seed", "18446744073709551615"}));
    EXPECT_EQ(largest.exitCode, 0) << largest.output;
}

// Starts the game, waits until `startedFile` exists, calls `beforeSignal`, sends `signal` and
// returns the exit status.
int RunUntilSignal(const std::vector<std::string>& arguments, const std::filesystem::path& startedFile,
                   int signal, const std::function<void()>& beforeSignal) {
    std::vector<std::string> argv = {TD_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // These are bare pointers, so the strings behind them have to stay in place until the process
    // is started. posix_spawn also needs a null pointer at the end of the list.
    std::vector<char*> raw = SpawnArgv(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Descriptor 2 is the error output; it is discarded so that the game's messages do not mix
    // with the test's.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns an error number instead of setting errno. The -1 cannot be mistaken for
    // a result of the game, as those are never negative.
    if (spawned != 0) return -1;
    // Bounds the wait: if the file never appears, the signal is still sent after 30 seconds and
    // the caller's checks fail. The steady clock is not moved by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists(startedFile) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Called while the game is still meant to be running, so the callback can act on its files or
    // start another game beside it.
    beforeSignal();
    kill(pid, signal);
    int status = 0;
    // Collects the child, which would otherwise remain as a zombie. Until then its process id
    // cannot pass to another process, so the signal above cannot reach a stranger.
    waitpid(pid, &status, 0);
    // Follows the shells' convention: a game killed by SIGTERM, number 15, gives 143. A game that
    // handles the signal and quits by itself gives its own status, so the two cannot be confused.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(HostileInputTest, AHeadlessRunStoppedBySignalQuitsThroughTheNormalPath) {
    for (const int signal : {SIGTERM, SIGINT}) {
        // A new directory for each signal, so files left by the first run cannot satisfy the
        // checks of the second.
        TempDir dir;
        const std::string data = dir.File("data");
        const std::filesystem::path powerUps = std::filesystem::path(data) / "powerUps.dat";
        // The start-up writes the power-ups just before the frames begin; once they are gone only
        // the quit can write them again.
        const auto removeStartupSave = [&powerUps] {
            // The trace file may appear before the start-up save is written. Without the pause the
            // removal could come first, and the start-up's own file would then pass for one
            // written by the quit.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            std::filesystem::remove(powerUps);
        };
        // 100000 seconds is far more than the test needs, so the signal and not the time limit
        // ends the run.
        const int status =
            RunUntilSignal({"--headless", "--scene", "01-01", "--seconds", "100000", "--data-dir", data,
                            "--trace", dir.File("trace.jsonl"), "--dump", dir.File("dump.json")},
                           dir.File("trace.jsonl"), signal, removeStartupSave);
        EXPECT_EQ(status, 0) << "signal " << signal;
        const nlohmann::json dump = ReadJson(dir.File("dump.json"));
        // A dump without a frame number counts as 0 and fails the check instead of throwing.
        EXPECT_GT(dump.value("frame", 0), 0) << "the dump is written on the normal quit path";
        EXPECT_TRUE(std::filesystem::exists(powerUps)) << "the quit saved the power-ups";
    }
}

// The lock that keeps two games from saving over each other cannot be taken when its file is a
// directory or a link that leads nowhere: the game then plays without saving and says so, as when
// another game holds the lock.
TEST(HostileInputTest, ALockThatCannotBeTakenMeansPlayingWithoutSaving) {
    const std::vector<std::pair<const char*, std::function<void(const std::filesystem::path&)>>> locks = {
        {"a directory", [](const std::filesystem::path& lock) { std::filesystem::create_directory(lock); }},
        {"a dangling link",
         [](const std::filesystem::path& lock) {
             std::filesystem::create_symlink("/nonexistent/lock", lock);
         }},
    };
    for (const auto& [what, make] : locks) {
        TempDir dir;
        const std::filesystem::path data = dir.path() / "data";
        std::filesystem::create_directories(data);
        make(data / "instance.lock");
        const BinaryResult run =
            RunBinary({"--headless", "--scene", "01-01", "--frames", "3", "--data-dir", data.string()});
        EXPECT_EQ(run.exitCode, 0) << what << "\n" << run.output;
        EXPECT_THAT(run.output, HasSubstr("No lock on the data directory")) << what;
        EXPECT_THAT(run.output, HasSubstr("this game plays without saving")) << what;
        EXPECT_FALSE(std::filesystem::exists(data / "gameProgresss.dat")) << what;
        EXPECT_FALSE(std::filesystem::exists(data / "powerUps.dat")) << what;
    }
}

TEST(HostileInputTest, ASecondGameOnTheSameDataDirectoryPlaysWithoutSaving) {
    TempDir dir;
    const std::string data = dir.File("data");
    const std::filesystem::path powerUps = std::filesystem::path(data) / "powerUps.dat";
    // Declared outside the callback, so the result is still there to be checked after the first
    // game has ended.
    BinaryResult second;
    // Handed over as the step before the signal: the second game starts and ends while the first
    // still holds the data directory.
    const auto runSecondGame = [&] {
        second = RunBinary({"--headless", "--scene", "01-01", "--frames", "3", "--data-dir", data, "--dump",
                            dir.File("second.json")});
    };
    // Waits for the power-ups file rather than a trace: once it exists, the first game has already
    // been writing to the directory.
    const int first =
        RunUntilSignal({"--headless", "--scene", "01-01", "--seconds", "100000", "--data-dir", data},
                       powerUps, SIGTERM, runSecondGame);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second.exitCode, 0) << second.output;
    EXPECT_THAT(second.output, HasSubstr("Another game is running on the data directory"));
    EXPECT_THAT(second.output, HasSubstr("Not saving powerUps.dat: another game is running"));
    // Leaving the save out has to be a decision, reported as such, and not a write that was tried
    // and failed.
    EXPECT_THAT(second.output, ::testing::Not(HasSubstr("Cannot save")));
}

}  // namespace
}  // namespace td::test
