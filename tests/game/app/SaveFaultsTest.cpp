// Faults around the save files: a file that cannot be read is never saved over, a refused one is
// kept aside before it is replaced, a second game on the same data directory saves nothing, a
// failed save is tried again at the next save point, and the player is told each time.

#include "app/GameManager.h"
#include "app/SaveFile.h"
#include "game/app/ShellTest.h"
#include "support/RunBinary.h"
#include "powerups/Epoch.h"
#include "powerups/PowerUpsFile.h"
#include "ui/SaveNotice.h"

#include "platform/core/DirectoryLock.h"
#include "platform/nrbf/FileSizeLimit.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

// The POSIX environment of this process, handed to posix_spawnp so that the child inherits it,
// PATH included.
extern char** environ;

namespace game::test {
namespace {

namespace fs = std::filesystem;

// Reads raw bytes without skipping whitespace. A file that cannot be opened gives an empty vector
// rather than an error.
std::vector<std::uint8_t> ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The temporary stream closes at the end of the statement, so the
// bytes are in the file before the caller goes on.
void WriteBytes(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

class SaveFaultsTest : public ShellTest {
  protected:
    fs::path Data() const { return dataDir_.path(); }
    // The spelling is part of the file's name on disk: the tests put files here for the game to
    // find, so it has to match exactly.
    fs::path ProgressFile() const { return Data() / "gameProgresss.dat"; }
    fs::path PowerUpsFile() const { return Data() / "powerUps.dat"; }

    // A progress with world 1 level 1 won, as an earlier run saved it.
    static GameProgess OneLevelWon() {
        // Only the result is recorded and nothing is unlocked, which is enough to tell this
        // progress from a new one.
        GameProgess progress;
        progress.Init(2, false);
        progress.worlds[0].levels[0].Complete(3);
        return progress;
    }
    // Leaves a valid pair of files for the next manager to read. A failed assertion returns from
    // this helper only, not from the test that called it.
    void EarlierRunSaved() {
        ASSERT_TRUE(OneLevelWon().SaveToFile());
        // Lookup before :: ignores functions, so this names the class even though the fixture has
        // a member function called PowerUpsFile.
        ASSERT_TRUE(PowerUpsFile::Save(PowerUpsController(true)));
    }

    // The text of the save notice on screen, or empty when none shows.
    std::string NoticeShown() {
        for (const auto& entity : world().entities()) {
            const SaveNotice* notice = entity->GetComponent<SaveNotice>();
            if (notice && notice->showing() && notice->label.Get()) return notice->label.Get()->text;
        }
        return {};
    }
};

TEST_F(SaveFaultsTest, ASaveFileThatCannotBeReadIsNeverSavedOverAndThePlayerIsTold) {
    struct Case {
        const char* what;
        // Puts the unreadable thing at the given path, where nothing may exist yet.
        std::function<void(const fs::path&)> make;
        bool skipAsRoot;  // permissions do not stop root
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, false},
        {"a directory", [](const fs::path& file) { fs::create_directory(file); }, false},
        {"a link to a device", [](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, false},
        {"a file without read permission",
         [](const fs::path& file) {
             // The text must be written first: once the permissions are gone, an ordinary user
             // could not open the file for writing.
             WriteBytes(file, "the player's progress");
             fs::permissions(file, fs::perms::none);
         },
         true},
    };
    for (const Case& c : cases) {
        if (c.skipAsRoot && ::geteuid() == 0) continue;
        for (const fs::path& special : {ProgressFile(), PowerUpsFile()}) {
            SCOPED_TRACE(std::string(c.what) + " as " + special.filename().string());
            // Each case needs a freshly started shell inside a single test, so the running one is
            // taken down and set up again by hand. The directory is emptied in between, or the
            // FIFO or link of the last case would still be there. The last shell stays up for the
            // test framework to tear down.
            TearDown();
            fs::remove_all(Data());
            fs::create_directories(Data());
            SetUp();
            // Both files start out valid and only one is then swapped, so whatever goes wrong
            // comes from that one.
            EarlierRunSaved();
            fs::remove(special);
            c.make(special);
            // Looks at the link itself. Following it would report the type of /dev/zero, and a
            // link replaced by something else could not be told from one left alone.
            const fs::file_status before = fs::symlink_status(special);

            GameManager& manager = MakeManager();
            Frames(1);
            EXPECT_EQ(NoticeShown(), "Your saved game could not be read.\nPlaying on without saving.");
            if (special == ProgressFile()) {
                EXPECT_EQ(TimedLog()[0], "New Progress") << "a new progress, in memory";
                // SaveProgress returns false for the blocked file, while below the same call
                // succeeds when only the power-ups file is unreadable: the block holds per file.
                EXPECT_FALSE(manager.SaveProgress()) << "a won level is not saved over it";
            } else {
                EXPECT_TRUE(manager.powerUps.AvailablePowerUps().size() == 4);
                EXPECT_TRUE(manager.SaveProgress()) << "the other file is saved as usual";
            }
            // Pausing is a save point, so this gives the game one more chance to write over the
            // file before its type is compared.
            world().BroadcastApplicationPause(true);
            engine().Shutdown();
            EXPECT_EQ(fs::symlink_status(special).type(), before.type()) << "left as it was";
            EXPECT_FALSE(fs::exists(special.string() + ".bad"));
            if (c.skipAsRoot) fs::permissions(special, fs::perms::owner_all, fs::perm_options::add);
        }
    }
}

TEST_F(SaveFaultsTest, ARefusedFileIsKeptAsBadBeforeANewOneReplacesIt) {
    for (const fs::path& file : {ProgressFile(), PowerUpsFile()}) {
        SCOPED_TRACE(file.filename().string());
        // The second round refuses different bytes, so the copy kept from the first round has to
        // give way to the newer one.
        for (const char* bytes : {"first damaged bytes", "second"}) {
            TearDown();
            SetUp();
            WriteBytes(file, bytes);
            MakeManager();
            const std::string kept = file.string() + ".bad";
            // The length from strlen leaves out the terminating zero, which WriteBytes does not
            // write either.
            EXPECT_EQ(ReadBytes(kept), std::vector<std::uint8_t>(bytes, bytes + std::strlen(bytes)))
                << "the last refused bytes, exactly";
            EXPECT_TRUE(log_.Contains(td::LogLevel::Warning,
                                      "Kept the unreadable " + file.filename().string() + " as " + kept));
            // The reader passed to Load accepts any content, so Loaded only tells that a file is
            // there again and can be read, not that its content is valid.
            std::string error;
            EXPECT_TRUE(SaveFile::Load(
                            file, [](auto, std::string&) { return true; }, error) == SaveFile::Found::Loaded)
                << "a new file replaced it";
        }
    }
}

TEST_F(SaveFaultsTest, ASecondGameOnTheDataDirectorySavesNothingAndSaysSo) {
    EarlierRunSaved();
    // Dating the files an hour back makes a write visible: a rewritten file would carry the
    // current time, so equal times at the end mean that neither was touched.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(ProgressFile(), old);
    fs::last_write_time(PowerUpsFile(), old);
    WriteBytes(Data() / "gameProgresss.dat.4242-0.tmp", "a write of the other game under way");
    td::DirectoryLock otherGame;
    // The test plays the other game by holding the lock itself. It must do so before the manager
    // is made, and keep it until the end of the test.
    ASSERT_EQ(otherGame.Acquire(Data(), "instance.lock"), td::DirectoryLock::Result::Held);

    GameManager& manager = MakeManager();
    // Lacking the lock stops the saving, not the loading, so the player still sees the earlier
    // progress.
    EXPECT_EQ(manager.progress, OneLevelWon()) << "it reads the files";
    EXPECT_TRUE(manager.saves().anotherGameRunning());
    Frames(1);
    EXPECT_EQ(NoticeShown(), "Another Turret Defense is running.\nThis game will not be saved.");
    EXPECT_FALSE(manager.SaveProgress());
    world().BroadcastApplicationPause(true);
    engine().Shutdown();
    EXPECT_EQ(fs::last_write_time(ProgressFile()), old);
    EXPECT_EQ(fs::last_write_time(PowerUpsFile()), old);
    EXPECT_TRUE(fs::exists(Data() / "gameProgresss.dat.4242-0.tmp"))
        << "the other game's write is left alone";
}

TEST_F(SaveFaultsTest, TheFirstGameClearsWhatKilledWritesLeft) {
    // Nobody else holds the lock in this test, so temporary files must be leftovers. Names both
    // with and without the numbers in the middle are cleared.
    WriteBytes(Data() / "gameProgresss.dat.4242-0.tmp", "half a save");
    WriteBytes(Data() / "powerUps.dat.tmp", "half a save");
    MakeManager();
    EXPECT_FALSE(fs::exists(Data() / "gameProgresss.dat.4242-0.tmp"));
    EXPECT_FALSE(fs::exists(Data() / "powerUps.dat.tmp"));
}

TEST_F(SaveFaultsTest, AFailedSaveIsToldAndTriedAgainAtTheNextSavePoint) {
    GameManager& manager = MakeManager();
    // The win exists only in memory, so the file can get it only through a save that succeeds.
    manager.progress.worlds[0].levels[0].Complete(3);
    {
        // Stands in for a full disk: a save longer than 10 bytes fails. The limit lasts until the
        // end of this block, so the later retry can write.
        const td::test::FileSizeLimit diskFull(10);
        EXPECT_FALSE(manager.SaveProgress());
        EXPECT_TRUE(manager.saves().SaveFailed(ProgressFile()));
    }
    Frames(1);
    EXPECT_EQ(NoticeShown(), "The game could not be saved.\nIt will be tried again.");
    PlaySeconds(6.1);
    EXPECT_EQ(NoticeShown(), "") << "a short notice, in real time";

    // The next save point is the power-ups' on pause: it saves the progress too.
    world().BroadcastApplicationPause(true);
    EXPECT_FALSE(manager.saves().SaveFailed(ProgressFile()));
    // Reads into a fresh progress, so the comparison is with what is on disk and not with what the
    // manager holds.
    GameProgess saved;
    ASSERT_TRUE(saved.LoadFromFile());
    EXPECT_EQ(saved, manager.progress) << "the win reached the file";
}

// Runs the game, as the user "nobody" when the tests run as root (root reads any file); the exit
// status.
int RunAsUnprivilegedUser(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv;
    // The game runs through setpriv, which gives up root before starting it. Clearing the
    // supplementary groups matters too, since one of them could still grant access to a file.
    if (::geteuid() == 0) argv = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    argv.push_back(TD_BINARY);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> raw = td::test::SpawnArgv(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, raw[0], &actions, nullptr, raw.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Exit statuses run from 0 to 255, so -1 cannot be mistaken for one. The scenario below takes
    // it to mean that the program could not be started, and skips.
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    // Follows the shell's convention for a child ended by a signal: signal 11 gives 139.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Another user can reach and run the game binary (every folder on the way lets others through).
bool OthersCanRun(const fs::path& binary) {
    if ((fs::status(binary).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
    // Climbs from the binary's folder towards the root, which is itself not checked: for /a/b/game
    // it looks at /a/b and then /a. One folder without the execute bit for others is enough to bar
    // the way.
    for (fs::path folder = binary.parent_path(); !folder.empty() && folder != folder.root_path();
         folder = folder.parent_path()) {
        if ((fs::status(folder).permissions() & fs::perms::others_exec) == fs::perms::none) return false;
    }
    return true;
}

// Seen before: three won levels gone after one start by a user who could not read the file.
TEST(SaveFaultsScenario, AProgressTheUserCannotReadKeepsItsWonLevels) {
    if (::geteuid() == 0 && !OthersCanRun(TD_BINARY))
        GTEST_SKIP() << "the user nobody cannot reach " << TD_BINARY;
    const td::test::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    // The other user has to pass through this folder to reach the data inside. The execute bit
    // allows that without letting the folder be listed.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    GameProgess won;
    won.Init(2, false);
    for (int level = 0; level < 3; ++level) won.worlds[0].levels[static_cast<std::size_t>(level)].Complete(5);
    const std::vector<std::uint8_t> bytes = won.Serialize();
    // The stream is a temporary, closed at the end of this statement, so the bytes are written out
    // before the permissions are taken away below.
    std::ofstream(data / "gameProgresss.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    fs::permissions(data / "gameProgresss.dat", fs::perms::none);
    if (::geteuid() == 0) {
        // The folder goes to the user nobody, but the progress file stays root's and unreadable.
        // Owning the folder lets the game write its dump and would also let it replace the file.
        // Without that, the file would survive merely because nothing could be written there.
        ASSERT_EQ(::chown(data.c_str(), 65534, 65534), 0);
    }

    const int status =
        RunAsUnprivilegedUser({"--headless", "--scene", "01-01", "--frames", "30", "--data-dir",
                               data.string(), "--dump", (data / "dump.json").string()});
    if (status == -1) GTEST_SKIP() << "setpriv is not installed";
    ASSERT_EQ(status, 0);
    // When the tests do not run as root, the owner needs the read permission back before the bytes
    // can be compared.
    fs::permissions(data / "gameProgresss.dat", fs::perms::owner_read, fs::perm_options::add);
    EXPECT_EQ(ReadBytes(data / "gameProgresss.dat"), bytes) << "the won levels are still there";
    EXPECT_FALSE(fs::exists(data / "gameProgresss.dat.bad"));
    const nlohmann::json dump = td::test::ReadJson((data / "dump.json").string());
    const nlohmann::json* notice = td::test::FindEntity(dump, "SaveNotice/Panel/Label");
    ASSERT_NE(notice, nullptr) << "the player is told";
    EXPECT_EQ(td::test::FindComponent(*notice, "Text")->at("fields").at("text"),
              "Your saved game could not be read.\nPlaying on without saving.");
}

// A NaN multiplier applied to turret damage made 01-04's winning plan lose; such a file is now
// refused (and kept aside), so the plan wins as it always did.
TEST(SaveFaultsScenario, ARunningPowerUpWithANaNMultiplierIsRefusedAndThePlanStillWins) {
    const td::test::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    const PowerUpsController catalogue(true);
    std::vector<PowerUp> running;
    for (const PowerUp& entry : catalogue.AvailablePowerUps()) {
        // Copies each catalogue entry with a NaN multiplier and the current time as its start, so
        // the power-up would count as running when the game loads it.
        running.emplace_back(entry.Type(), entry.SharedName(), entry.DurationInMinutes(),
                             std::numeric_limits<float>::quiet_NaN(), Epoch::Current());
    }
    // Serialize writes the NaN without complaint, so the file is well formed and only the check on
    // loading can refuse it.
    const std::vector<std::uint8_t> bad =
        PowerUpsFile::Serialize(PowerUpsController(catalogue.AvailablePowerUps(), running));
    std::ofstream(data / "powerUps.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));

    // Plays the recorded plan in the real binary, with a fixed seed so that the outcome does not
    // vary between runs.
    const td::test::BinaryResult run =
        td::test::RunBinary({"--headless", "--scene", "01-04", "--input",
                             std::string(TD_TEST_FIXTURES_DIR) + "/plans/01-04.jsonl", "--seed", "1",
                             "--data-dir", data.string(), "--trace", dir.File("trace.jsonl")});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // An exit code of 0 does not show that the level was won, so the win events in the trace are
    // counted; there must be exactly one.
    int wins = 0;
    for (const nlohmann::json& line : td::test::ReadJsonLines(dir.File("trace.jsonl"))) {
        if (line["kind"] == "event" && line["name"] == "OnYouWin") ++wins;
    }
    EXPECT_EQ(wins, 1);
    // The kept copy has to match the refused file byte for byte.
    EXPECT_EQ(ReadBytes(data / "powerUps.dat.bad"), bad);
    EXPECT_NE(run.output.find("<Multiplier>k__BackingField' of PowerUp is nan"), std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace game::test
