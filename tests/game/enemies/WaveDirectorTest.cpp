/*
 * Plays whole waves frame by frame and checks when the director counts down, spawns units, changes
 * rounds and declares the win. A test may first edit the level through TestLevel, then builds the
 * scene, plays through the countdown and measures times from its end. Spawns are not reported
 * directly: they are inferred from a rise in the number of active units under the director. The
 * expected times add up the same parts throughout: 2 s before the first horde, count times
 * interval for a horde, 2.6 s after it, and 10 s between rounds.
 */
#include "app/GameManager.h"
#include "enemies/EnemyManagerScript.h"
#include "enemies/EnemyWaveMaker.h"
#include "enemies/Level.h"
#include "enemies/ZombieMovementBehavior.h"
#include "game/enemies/LevelScene.h"
#include "game/match/MatchTest.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameMode.h"

#include "platform/content/Resources.h"
#include "platform/core/Debug.h"
#include "platform/widgets/Text.h"

#include <gmock/gmock.h>

#include <optional>

namespace game::test {
namespace {

using ::testing::ElementsAre;

class WaveDirectorTest : public MatchTest {
  protected:
    void SetUp() override {
        MatchTest::SetUp();
        // The log is static and outlives a test; entries left by an earlier one would be taken for
        // this match's "Starting".
        GameManager::ClearTimedLog();
    }
    // The test level, changed before the director reads it (each engine loads its own copy).
    Level& TestLevel() { return *engine().resources().Load<Level>("LevelData/test"); }
    void BuildLevel(const LevelSceneOptions& options = {}) { Build(LevelScene(options)); }
    td::Entity& Director() { return *Find("Director"); }
    std::string CountDownText() { return Find("Canvas/CountDown")->GetComponent<td::Text>()->text; }
    // Pooled units stay children of the director while inactive, so the child count alone says
    // nothing about the field. A spawn and an arrival in the same frame would cancel out.
    int ActiveUnits() {
        int active = 0;
        for (const td::Entity* unit : Director().children()) active += unit->activeSelf() ? 1 : 0;
        return active;
    }
    // The shown next-enemy icon, or none.
    std::optional<int> ShownIcon() {
        const td::Entity* icons = Find("Canvas/NextEnemy/Icons");
        for (int i = 0; i < icons->childCount(); ++i) {
            if (icons->GetChild(i)->activeSelf()) return i;
        }
        return std::nullopt;
    }
    // Plays until the countdown label is emptied; returns that game time.
    double PlayThroughCountDown() {
        while (!(td::Time::time() > 1 && CountDownText().empty()) && td::Time::time() < 30) Frames(1);
        // The label can be empty before the countdown begins, so the loop ignores the first
        // second. Its 30 s cap stops a countdown that never clears from hanging the test.
        return td::Time::timeAsDouble();
    }
    // One frame of lateness for one wait, plus rounding. Tests that chain several waits multiply
    // it, as each wait may end a frame late.
    static constexpr double kTolerance = td::test::kFrame + 1e-4;
};

TEST_F(WaveDirectorTest, TheCountDownShowsFiveToGoThenClearsAndTheFirstRoundStartsTwoSecondsLater) {
    BuildLevel();
    std::vector<std::string> shown;
    double clearedAt = 0;
    double startingAt = 0;
    while (td::Time::time() < 20 && startingAt == 0) {
        Frames(1);
        const std::string text = CountDownText();
        // Only changes are recorded, so a text that stays up for many frames counts once and the
        // list gives the order shown.
        if (shown.empty() || shown.back() != text) {
            shown.push_back(text);
            if (text.empty()) clearedAt = td::Time::timeAsDouble();
        }
        if (!GameManager::Logs().empty()) startingAt = GameManager::Logs().front().LogTime;
    }
    EXPECT_THAT(shown, ElementsAre("5", "4", "3", "2", "1", "GO!", ""));
    // 2 s a number plus a frame; summed frame times reach a whole second up to a frame late.
    EXPECT_GE(clearedAt, 12.0);
    EXPECT_LE(clearedAt, 12.0 + (6 * 3 + 1) * td::test::kFrame + 1e-3);
    EXPECT_NEAR(startingAt - clearedAt, 2.0, kTolerance);
    EXPECT_EQ(GameManager::Logs().front().Message, "Starting");
}

TEST_F(WaveDirectorTest, UnitsSpawnAtTheHordesIntervalAndTheMatchIsWonWhenTheFieldIsEmpty) {
    // The test level: one round of one horde of three runners, 1.5 s apart. A runner walks the
    // path of 4 units in 2 s.
    BuildLevel({.pathLength = 4, .amountEnemies = 3});
    td::LogCapture log;
    EventRecorder& recorder = Recorder();
    const double countDownEnd = PlayThroughCountDown();
    std::vector<double> spawns;
    std::optional<double> roundsOver;
    std::optional<double> won;
    int active = 0;
    while (!won && td::Time::time() < countDownEnd + 20) {
        Frames(1);
        const double now = td::Time::timeAsDouble() - countDownEnd;
        const int nowActive = ActiveUnits();
        // The count must not fall in a frame with a spawn. Spawns come at 2.0, 3.5 and 5.0 s and
        // arrivals, 2 s later, at 4.0, 5.5 and 7.0 s, so none coincide.
        if (nowActive > active) spawns.push_back(now);
        active = nowActive;
        if (!roundsOver && log.Contains(td::LogLevel::Info, "No more rounds left.")) roundsOver = now;
        if (recorder.Count("OnYouWin") > 0) won = now;
    }
    ASSERT_EQ(spawns.size(), 3u);
    EXPECT_NEAR(spawns[0], 2.0, kTolerance);
    EXPECT_NEAR(spawns[1], 3.5, kTolerance);
    EXPECT_NEAR(spawns[2], 5.0, kTolerance);
    ASSERT_TRUE(roundsOver);
    // The horde starts at 2.0 s and lasts 3 x 1.5 s, which gives the 6.5 s. The last runner
    // arrives at 7.0 s, so the win waits for the rounds to end, not for the field to clear.
    EXPECT_NEAR(*roundsOver, 9.1, 2 * kTolerance) << "6.5 s horde end plus the 2.6 s wait";
    ASSERT_TRUE(won);
    EXPECT_NEAR(*won, 9.1, 2 * kTolerance) << "every unit had already arrived";
    EXPECT_TRUE(log.Contains(td::LogLevel::Info, "YOU WIN"));
    std::vector<std::string> timedLog;
    for (const auto& entry : GameManager::Logs()) timedLog.push_back(entry.Message);
    EXPECT_THAT(timedLog, ElementsAre("Starting", "YOU WIN", "BroadCastOnYouWin2"));
    // Three arrivals cost one life each: 10 - 3 = 7.
    EXPECT_EQ(GameMode::InstanceAs<EnemyWavesGameMode>()->lives, 7);
    Frames(120);
    EXPECT_EQ(recorder.Count("OnYouWin"), 1) << "once per match";
}

TEST_F(WaveDirectorTest, TheNextRoundStartsTheTimeBetweenRoundsAfterTheLastRoundEnded) {
    Level& level = TestLevel();
    level.rounds.push_back(level.rounds.front());  // two rounds of one horde of three, 10 s apart
    // At 2 units a second this path takes 20 s, so the first unit, out at 2.0 s, is still walking
    // when the fourth spawns at 19.1 s. No unit returns to the pool in time, hence six for two
    // hordes of three.
    BuildLevel({.pathLength = 40, .amountEnemies = 6});
    const double countDownEnd = PlayThroughCountDown();
    std::vector<double> spawns;
    int active = 0;
    while (spawns.size() < 4 && td::Time::time() < countDownEnd + 40) {
        Frames(1);
        const int nowActive = ActiveUnits();
        if (nowActive > active) spawns.push_back(td::Time::timeAsDouble() - countDownEnd);
        active = nowActive;
    }
    ASSERT_EQ(spawns.size(), 4u);
    // The 10 s run from the end of the first round at 9.1 s, not from its start.
    EXPECT_NEAR(spawns[3], 9.1 + 10.0, 2 * kTolerance);
}

TEST_F(WaveDirectorTest, AnExhaustedPoolLosesTheSpawnAndTheHordeStillEndsOnTime) {
    TestLevel().rounds.front().hordes.front() = Horde{EnemyType::EnemyType01, 5, 1.0f};
    // The long path keeps both units on the field for the whole horde, so the last three of its
    // five spawns find the pool empty.
    BuildLevel({.pathLength = 40, .amountEnemies = 2});
    td::LogCapture log;
    const double countDownEnd = PlayThroughCountDown();
    auto& director = *Director().GetComponent<EnemyWaveMaker>();
    // The horde starts at 2.0 s; stopping before that would find hordeRunning still false and end
    // the loop below at once.
    PlayGameSeconds(2.5);
    ASSERT_TRUE(director.hordeRunning);
    while (director.hordeRunning && td::Time::time() < countDownEnd + 20) Frames(1);
    EXPECT_NEAR(td::Time::timeAsDouble() - countDownEnd, 2.0 + 5.0, 2 * kTolerance);
    // One message for each lost spawn: 5 - 2 = 3.
    EXPECT_EQ(log.Count(td::LogLevel::Info, "Zero enemies  available (EnemyManagerScript)."), 3);
    EXPECT_EQ(ActiveUnits(), 2);
}

TEST_F(WaveDirectorTest, AKilledUnitIsReusedAtTheSpawnPointWithFullHealth) {
    TestLevel().rounds.front().hordes.front() = Horde{EnemyType::EnemyType02, 2, 1.0f};
    // With a single unit in the pool, the second spawn can only succeed by reusing the killed one.
    BuildLevel({.pathLength = 40, .amountEnemies = 1});
    const double countDownEnd = PlayThroughCountDown();
    while (ActiveUnits() == 0 && td::Time::time() < countDownEnd + 5) Frames(1);
    td::Entity* first = Director().GetComponent<EnemyManagerScript>()->enemyPoolList[1].enemyArray[0].Get();
    ASSERT_TRUE(first->activeSelf());
    // Lets the unit walk away from the spawn point, so that the position check at the end means
    // something. The kill still comes at about 2.5 s, before the second spawn is due at 3.0 s.
    PlayGameSeconds(0.5);
    auto* unit = first->GetComponent<ZombieMovementBehavior>();
    // The first hit leaves 140 - 100 = 40 health, and the second takes the rest.
    unit->TakeDamage(100);
    unit->TakeDamage(100);  // soldiers start with 140
    ASSERT_FALSE(first->activeSelf());
    while (!first->activeSelf() && td::Time::time() < countDownEnd + 5) Frames(1);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(unit->health, 140.0f);
    EXPECT_LT(first->position().x, 0.1f) << "back at the spawn point";
}

TEST_F(WaveDirectorTest, TheIconShowsTheKindComingNext) {
    Level& level = TestLevel();
    level.rounds = {Round{{Horde{EnemyType::EnemyType01, 1, 1}, Horde{EnemyType::EnemyType03, 1, 1},
                           Horde{EnemyType::EnemyType03, 1, 1}}},
                    Round{{Horde{EnemyType::EnemyType05, 1, 1}}}};
    BuildLevel({.pathLength = 2, .amountEnemies = 2});
    Frames(1);
    std::vector<std::optional<int>> icons{ShownIcon()};
    std::vector<double> changedAt{0};
    const double countDownEnd = PlayThroughCountDown();
    // Runs well past the last expected change at 26.4 s, so a surplus icon change would be
    // recorded too.
    while (td::Time::time() < countDownEnd + 40) {
        Frames(1);
        if (ShownIcon() != icons.back()) {
            icons.push_back(ShownIcon());
            changedAt.push_back(td::Time::timeAsDouble() - countDownEnd);
        }
    }
    // The icon index is one less than the kind's number. Two hordes of EnemyType03 in a row make
    // no change between them, so four hordes give three icons and then none.
    EXPECT_THAT(icons, ElementsAre(std::optional<int>(0), std::optional<int>(2), std::optional<int>(4),
                                   std::optional<int>()));
    ASSERT_EQ(changedAt.size(), 4u);
    EXPECT_NEAR(changedAt[1], 2.0, kTolerance) << "from the start of the first horde";
    // Hordes of one unit last 1 s and are followed by 2.6 s: the round ends at 3 x 3.6 s.
    EXPECT_NEAR(changedAt[2], 2.0 + 3 * 3.6, 3 * kTolerance);
    EXPECT_NEAR(changedAt[3], 2.0 + 3 * 3.6 + 10 + 3.6, 4 * kTolerance) << "hidden after the last round";
}

TEST_F(WaveDirectorTest, ALostMatchIsNotWonByTheEmptyFieldUntilItIsContinued) {
    BuildLevel({.pathLength = 4, .amountEnemies = 3});
    EventRecorder& recorder = Recorder();
    auto& gameMode = *GameMode::InstanceAs<EnemyWavesGameMode>();
    gameMode.lives = 3;  // the three units of the test level take the last life
    PlayThroughCountDown();
    // Goes well past 9.1 s, where this level would otherwise be won.
    PlayGameSeconds(15);
    EXPECT_EQ(gameMode.lives, 0);
    EXPECT_EQ(recorder.Count("OnGameOver"), 1);
    EXPECT_EQ(recorder.Count("OnYouWin"), 0) << "the field is empty but the match stands lost";

    // A continue after the advertisement gives ten lives back.
    gameMode.lives = 10;
    gameMode.gameEnded = false;
    // No unit has to spawn or arrive again: the field is already empty and the rounds are over, so
    // the win follows within two frames.
    Frames(2);
    EXPECT_EQ(recorder.Count("OnYouWin"), 1);
    EXPECT_TRUE(gameMode.gameEnded);
}

TEST_F(WaveDirectorTest, TheWinCheckRunsWhileTheGameStandsStill) {
    BuildLevel({.pathLength = 4, .amountEnemies = 3});
    EventRecorder& recorder = Recorder();
    PlayThroughCountDown();
    PlayGameSeconds(8.5);  // every unit has arrived; the round ends at 9.1 s
    ASSERT_EQ(ActiveUnits(), 0);
    // Reaches 9.5 s, past the end of the round.
    PlayGameSeconds(1);
    ASSERT_EQ(recorder.Count("OnYouWin"), 1);
    EXPECT_EQ(td::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace game::test
