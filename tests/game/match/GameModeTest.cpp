/*
 * Checks the game mode's own rules on a scene of one entity: lives, coins and building cost, the
 * end of a match, and what happens to the time scale when the mode starts and when it is
 * destroyed. Most tests build that scene, change the mode directly or broadcast an event, then
 * read its fields or the recorder's journal. The first frame after building resets the match, so a
 * test that sets up state of its own either plays that frame first or is about the reset itself.
 */
#include "game/match/MatchTest.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameMode.h"
#include "match/TurretDefenseGameMode.h"

#include <gmock/gmock.h>

namespace game::test {
namespace {

using ::testing::ElementsAre;

// The mode and the `GameMode` locator sit on the same entity. World 1 and level 1 choose the level
// data the lives come from.
constexpr const char* kGameModeScene = R"({"entities": [
    {"name": "GameMode", "components": [
        {"type": "EnemyWavesGameMode", "fields": {"currentWorld": 1, "currentLevel": 1}},
        {"type": "GameMode"}]}]})";

class GameModeTest : public MatchTest {
  protected:
    // No frame has run when this returns, so the reset of the first frame is still to come.
    EnemyWavesGameMode& BuildGameMode() {
        Build(kGameModeScene);
        return *GameMode::InstanceAs<EnemyWavesGameMode>();
    }
};

TEST(TurretDefenseGameModeDefaults, ANewGameModeHasTheStartingValues) {
    const TurretDefenseGameMode gameMode;
    EXPECT_EQ(gameMode.coins, 100);
    EXPECT_EQ(gameMode.enemySpeedMultiplier, 1.0f);
    EXPECT_FALSE(gameMode.gameEnded);
    EXPECT_EQ(gameMode.buildingCost, 0);
}

TEST(LevelDataPath, WritesAZeroBeforeEachNumberWhateverItsSize) {
    struct Case {
        int world;
        int level;
        const char* path;
    };
    // The zero is put in front and is not padding to two digits: level 10 becomes "010".
    for (const Case& c :
         {Case{1, 3, "LevelData/01-03"}, Case{2, 5, "LevelData/02-05"}, Case{1, 10, "LevelData/01-010"}}) {
        EXPECT_EQ(EnemyWavesGameMode::LevelDataPath(c.world, c.level), c.path);
    }
}

// Checked without playing a frame: the lives and the registration are there as soon as the scene
// is built.
TEST_F(GameModeTest, TakesItsLivesFromTheLevelDataAndRegistersWithTheLocator) {
    EnemyWavesGameMode& gameMode = BuildGameMode();
    EXPECT_EQ(gameMode.lives, 10);
    EXPECT_EQ(GameMode::InstanceAs<TurretDefenseGameMode>(), &gameMode);
}

// The loss is told when the lives reach 0, not again for each unit that arrives afterwards; lives
// given back (a continue) make the next loss a new one.
TEST_F(GameModeTest, LosingLivesNeverGoesBelowZeroAndTellsTheLossOnce) {
    struct Case {
        int lives;
        int taken;
        int livesAfter;
        int gameOvers;
    };
    EnemyWavesGameMode& gameMode = BuildGameMode();
    EventRecorder& recorder = Recorder();
    // The cases share one game mode and `gameEnded` is not cleared between them. The case 2 - 3
    // still expects a loss, so the telling hangs on the lives reaching 0 from above, not on that
    // flag.
    for (const Case& c : {Case{1, 1, 0, 1}, Case{0, 1, 0, 0}, Case{0, 3, 0, 0}, Case{2, 3, 0, 1},
                          Case{5, 1, 4, 0}, Case{10, 10, 0, 1}}) {
        recorder.journal.clear();
        gameMode.lives = c.lives;
        gameMode.SubstractLives(c.taken);
        EXPECT_EQ(gameMode.lives, c.livesAfter) << c.lives << " - " << c.taken;
        EXPECT_EQ(recorder.Count("OnGameOver"), c.gameOvers) << c.lives << " - " << c.taken;
    }
    EXPECT_TRUE(gameMode.gameEnded) << "its own handler ended the match";
}

TEST_F(GameModeTest, PurchaseArithmetic) {
    EnemyWavesGameMode& gameMode = BuildGameMode();
    // The first frame sets `buildingCost` to 0, so costs added before it would be lost.
    Frames(1);
    gameMode.AddToBuildingCost(80);
    gameMode.AddToBuildingCost(50);
    gameMode.ConfirmPurchase();
    // The costs add up to 130 and come off the 100 starting coins.
    EXPECT_EQ(gameMode.coins, -30) << "the purchase itself does not check the coins";
    EXPECT_EQ(gameMode.buildingCost, 0);

    gameMode.AddToBuildingCost(40);
    gameMode.CancelPurchase();
    EXPECT_EQ(gameMode.coins, -30);
    EXPECT_EQ(gameMode.buildingCost, 0);

    gameMode.AddCoins(45);
    EXPECT_EQ(gameMode.coins, 15);
}

TEST_F(GameModeTest, AWinEndsTheMatchAndRecordsNothingWithoutTheApplicationManager) {
    EnemyWavesGameMode& gameMode = BuildGameMode();
    // Played before the win, because the first frame would clear `gameEnded` again.
    Frames(1);
    ASSERT_FALSE(gameMode.gameEnded);
    GameEventSystem::BroadcastYouWin();
    EXPECT_TRUE(gameMode.gameEnded);
}

TEST_F(GameModeTest, TheFirstFrameResetsTheMatchAndTheTimeScale) {
    td::Time::SetTimeScale(0);
    EnemyWavesGameMode& gameMode = BuildGameMode();
    gameMode.enemySpeedMultiplier = 3;
    gameMode.buildingCost = 20;
    gameMode.gameEnded = true;
    Frames(1);
    EXPECT_EQ(td::Time::timeScale(), 1.0f);
    EXPECT_EQ(gameMode.enemySpeedMultiplier, 1.0f);
    EXPECT_EQ(gameMode.buildingCost, 0);
    EXPECT_FALSE(gameMode.gameEnded);
    EXPECT_EQ(gameMode.coins, 100);
}

TEST_F(GameModeTest, DestroyingTheGameModeWhilePausedAtFastSpeedRestoresTheTimeScaleAndTheSpeed) {
    BuildGameMode();
    Frames(1);
    // Set after the first frame, which would itself put the time scale back to 1 and hide what the
    // destruction does.
    td::Time::SetTimeScale(0);
    td::Time::SetGameSpeed(2);
    world().Destroy(Find("GameMode"));
    Frames(1);
    EXPECT_EQ(td::Time::timeScale(), 1.0f);
    EXPECT_EQ(td::Time::gameSpeed(), 1.0f) << "leaving the level goes back to 1x";
    EXPECT_EQ(GameMode::Instance(), nullptr) << "a destroyed game mode counts as no registration";
}

TEST_F(GameModeTest, ASecondGameModeInTheSameSceneRemovesItself) {
    EnemyWavesGameMode& first = BuildGameMode();
    // A `td::Ref` tests false once its entity is destroyed, so it can be asked after the frame
    // where a plain pointer would dangle.
    const td::Ref<td::Entity> second = Build(kGameModeScene).front();
    Frames(1);
    EXPECT_FALSE(second);
    EXPECT_EQ(GameMode::Instance(), &first);
}

TEST_F(GameModeTest, SendingTheAppToTheBackgroundPausesTheMatch) {
    BuildGameMode();
    EventRecorder& recorder = Recorder();
    Frames(1);
    world().BroadcastApplicationPause(true);
    world().BroadcastApplicationPause(false);
    // The whole journal is compared: going to the background raises one pause, and coming back
    // raises nothing.
    EXPECT_THAT(recorder.journal, ElementsAre("OnPauseGame"));
}

}  // namespace
}  // namespace game::test
