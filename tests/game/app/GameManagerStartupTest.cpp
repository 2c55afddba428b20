/*
 * Starts the game manager over a data directory and checks what its start-up does with the
 * progress file and the power-up file: create, load or replace them. Log lines serve as evidence
 * of the path taken and of its order, file times and existence as evidence of a write. Files of an
 * earlier run and the editor flag have to be in place before MakeManager, which runs the start-up.
 * Later tests go on with a running manager through a scene change, pause, shutdown and the
 * periodic expiry check.
 */
#include "app/GameManager.h"

#include "game/app/ShellTest.h"
#include "game/powerups/ManualClock.h"
#include "powerups/PowerUpsFile.h"

#include "platform/engine/SceneManager.h"

#include "platform/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace game::test {
namespace {

namespace fs = std::filesystem;
using td::test::kFrame;

class GameManagerTest : public ShellTest {
  protected:
    fs::path ProgressFile() const { return dataDir_.path() / "gameProgresss.dat"; }
    fs::path PowerUpsFile() const { return dataDir_.path() / "powerUps.dat"; }
    std::string Dir() const { return dataDir_.path().string(); }

    // The position of each line in the debug log; fails when one is missing.
    std::vector<size_t> Positions(const std::vector<std::string>& wanted) const {
        const std::vector<std::string> lines = DebugLines();
        std::vector<size_t> positions;
        for (const std::string& text : wanted) {
            // Finds the first occurrence, so a line logged twice counts where it first appears. A
            // missing line fails here without stopping the test and gets the position
            // lines.size(), behind all real ones.
            const auto found = std::find(lines.begin(), lines.end(), text);
            EXPECT_NE(found, lines.end()) << "missing from the debug log: " << text;
            positions.push_back(static_cast<size_t>(found - lines.begin()));
        }
        return positions;
    }
    // Starts an earlier run that leaves both files behind, then a fresh timed log.
    void FirstRunLeavesFiles() {
        GameProgess progress;
        // Two worlds, outside the editor. The files are written through the save code itself, so
        // no manager exists before the test makes its own.
        progress.Init(2, false);
        ASSERT_TRUE(progress.SaveToFile());
        ASSERT_TRUE(PowerUpsFile::Save(PowerUpsController(true)));
    }
};

TEST_F(GameManagerTest, AFirstStartCreatesBothFilesAndLogsInOrder) {
    GameManager& manager = MakeManager();
    EXPECT_EQ(GameManager::Instance(), &manager);
    // The whole timed log is compared, so an additional entry fails the test as well as a missing
    // one.
    EXPECT_EQ(TimedLog(), (std::vector<std::string>{"New Progress", "Release",
                                                    "Running precheck for Velto Ads initialization..."}));
    const std::vector<size_t> order =
        Positions({"English loaded", "Game saved at " + Dir(), "Powerups saved at " + Dir(),
                   "Creating new Power up controller", "Running precheck for Velto Ads initialization..."});
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
    EXPECT_TRUE(fs::exists(ProgressFile()));
    EXPECT_TRUE(fs::exists(PowerUpsFile()));
    EXPECT_TRUE(manager.entity().persistent());
    EXPECT_EQ(manager.Scenes.Scenes.size(), 21u);
    EXPECT_EQ(*manager.Translations.Get("play"), "PLAY!");
    EXPECT_EQ(manager.powerUps.AvailablePowerUps().size(), 4u);
    EXPECT_FALSE(manager.CheckForPowerUpsStatus());
    EXPECT_NE(manager.ads(), nullptr);
}

TEST_F(GameManagerTest, AFirstStartInTheEditorCompletesEveryLevel) {
    // Set before the manager is made, because its start-up takes the editor branch that completes
    // and unlocks the levels.
    td::Application::SetEditor(true);
    GameManager& manager = MakeManager();
    EXPECT_EQ(TimedLog()[0], "New Progress");
    EXPECT_EQ(TimedLog()[1], "Editor");
    ASSERT_EQ(manager.progress.worlds.size(), 2u);
    for (const WorldProgress& world : manager.progress.worlds) {
        for (const LevelProgress& level : world.levels) EXPECT_TRUE(level.Completed() && level.Unlocked());
    }
}

TEST_F(GameManagerTest, ASecondStartWithIntactFilesWritesNeither) {
    FirstRunLeavesFiles();
    // An hour in the past, so that a rewrite during the start shows as a changed time even where
    // file times are coarse.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(ProgressFile(), old);
    fs::last_write_time(PowerUpsFile(), old);
    MakeManager();
    EXPECT_EQ(TimedLog()[0], "Progres loaded");
    EXPECT_FALSE(log_.Contains(td::LogLevel::Info, "Creating new Power up controller"));
    EXPECT_EQ(fs::last_write_time(ProgressFile()), old);
    EXPECT_EQ(fs::last_write_time(PowerUpsFile()), old);
}

TEST_F(GameManagerTest, ADamagedPowerUpFileIsReplacedByANewController) {
    FirstRunLeavesFiles();
    // The temporary stream closes at the end of this statement, so the bad bytes are on disk
    // before the manager starts.
    std::ofstream(PowerUpsFile(), std::ios::binary | std::ios::trunc) << "not a save file";
    MakeManager();
    EXPECT_TRUE(log_.Contains(td::LogLevel::Info, "Creating new Power up controller"));
    std::ifstream in(PowerUpsFile(), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    EXPECT_TRUE(PowerUpsFile::Deserialize(bytes).has_value()) << "the file holds a valid controller again";
}

TEST_F(GameManagerTest, ALaterSceneWithAManagerKeepsTheLiveOne) {
    ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/main menu"));
    GameManager* live = GameManager::Instance();
    ASSERT_NE(live, nullptr);
    // Marks the live manager's state: if a later scene replaced or reset the controller, this
    // power-up would be gone.
    live->powerUps.ActivatePowerUp(PUType::LaserDamage);
    // Emptied here so that an entry found at the end can only come from loading the second scene.
    GameManager::ClearTimedLog();

    ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/MapLoader"));
    // Before the duplicate is gone at the end of the frame: it never started its music.
    int plays = 0;
    // Adds up the play counts of the entities named "Music", so a duplicate that had started its
    // music too would raise the sum to 2.
    for (const auto& entity : world().entities()) {
        const auto* music = entity->GetComponent<td::AudioSource>();
        if (music && entity->name() == "Music") plays += music->playCount();
    }
    EXPECT_EQ(plays, 1) << "the live manager's music plays on; the duplicate's never started";
    Frames(1);
    EXPECT_EQ(GameManager::Instance(), live);
    EXPECT_NE(live->powerUps.IsPowerUpActive(PUType::LaserDamage), nullptr);
    int managers = 0;
    for (const auto& entity : world().entities()) {
        if (entity->GetComponent<GameManager>()) ++managers;
    }
    EXPECT_EQ(managers, 1) << "the second manager removed its entity";
    EXPECT_TRUE(TimedLog().empty()) << "nothing of the start-up ran for the duplicate";
}

TEST_F(GameManagerTest, PausingSavesThePowerUpsAndResumingDoesNot) {
    MakeManager();
    Frames(1);
    // The start created this file; removing it makes its return proof of a new save. The same is
    // done again before the shutdown.
    fs::remove(PowerUpsFile());
    world().BroadcastApplicationPause(false);
    EXPECT_FALSE(fs::exists(PowerUpsFile()));
    world().BroadcastApplicationPause(true);
    EXPECT_TRUE(fs::exists(PowerUpsFile()));
    fs::remove(PowerUpsFile());
    fs::remove(ProgressFile());
    engine().Shutdown();
    EXPECT_TRUE(fs::exists(PowerUpsFile())) << "quitting saves the power-ups";
    EXPECT_FALSE(fs::exists(ProgressFile())) << "the progress is not saved on quit";
}

TEST_F(GameManagerTest, ExpiredPowerUpsEndAtTheCheckAboutEveryFiveRealSeconds) {
    ManualClock clock(1'000'000);
    GameManager& manager = MakeManager();
    td::Time::SetTimeScale(0);  // the cycle runs on real time
    // Activates the power-up at second 1,000,000 and then moves the clock on by 86,400 seconds.
    // The power-up is past its end but still counts as active until the manager's check removes
    // it.
    const auto activateExpired = [&] {
        clock.Set(1'000'000);
        manager.powerUps.ActivatePowerUp(PUType::MachineGunDamage);
        clock.Set(1'000'000 + 24 * 3600);
    };
    activateExpired();
    // Steps frames until the power-up is gone and returns the real time then. The limit of 7
    // seconds makes a check that never comes fail the comparison instead of looping forever.
    const auto endsAt = [&] {
        const double start = engine().time().realtime;
        while (manager.powerUps.IsPowerUpActive(PUType::MachineGunDamage) &&
               engine().time().realtime < start + 7) {
            Frames(1);
        }
        return engine().time().realtime;
    };
    const double first = endsAt();
    EXPECT_NEAR(first, 5, 2 * kFrame);
    activateExpired();
    // The second power-up is activated right after the first check, at about 5 s, so it should end
    // at about 10 s. The difference shows that the check repeats and is not a single delayed call;
    // two frames of tolerance cover the frame stepping.
    EXPECT_NEAR(endsAt() - first, 5, 2 * kFrame);
}

}  // namespace
}  // namespace game::test
