/*
 * Checks how long entries stay in the manager's static timed log and when they are removed. The
 * keeper component calls the trim once per overlay pass, so a test without one sees the log only
 * grow. Ages are measured in game time: an entry goes in the first pass that finds it more than
 * ten seconds old, and a pass removes at most one. The log outlives each engine, so it has to be
 * emptied around every test.
 */
#include "app/GameManager.h"
#include "game/GameRegistry.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace game {
namespace {

// Runs the timed log's upkeep in the overlay pass, as the live application manager does.
class TimedLogKeeper : public td::Component {
  public:
    void OnGUI() override { GameManager::TrimTimedLog(); }
};

class TimedLogTest : public td::test::EngineTest {
  protected:
    TimedLogTest() : EngineTest(&RegisterGameTypes) {}
    void SetUp() override {
        EngineTest::SetUp();
        GameManager::ClearTimedLog();
    }
    void TearDown() override {
        GameManager::ClearTimedLog();
        EngineTest::TearDown();
    }
    void AddKeeper() { world().CreateEntity("Keeper")->AddComponent<TimedLogKeeper>(); }
    // Steps whole frames, so it may overshoot by up to one. It needs a running time scale; at zero
    // the loop would not end.
    void PlayGameSecondsUntil(float gameTime) {
        while (td::Time::time() < gameTime) Frames(1);
    }
    static size_t Count() { return GameManager::Logs().size(); }
};

// A plain test without the engine fixture: logging has to work before any manager exists.
TEST(TimedLogWithoutEngine, LogsAtGameTimeZero) {
    GameManager::ClearTimedLog();
    GameManager::Log("early");
    ASSERT_EQ(GameManager::Logs().size(), 1u);
    EXPECT_EQ(GameManager::Logs().front().Message, "early");
    EXPECT_EQ(GameManager::Logs().front().LogTime, 0.0f);
    EXPECT_EQ(GameManager::Instance(), nullptr) << "no manager exists until the application creates one";
    GameManager::ClearTimedLog();
}

TEST_F(TimedLogTest, EntriesLeaveInTheFirstPassMoreThanTenSecondsAfterTheyWereLogged) {
    AddKeeper();
    GameManager::Log("a");
    PlayGameSecondsUntil(1);
    GameManager::Log("b");
    PlayGameSecondsUntil(2);
    GameManager::Log("c");
    // The log times are copied now because the entries are gone by the time they are compared.
    std::vector<float> logTimes;
    for (const auto& entry : GameManager::Logs()) logTimes.push_back(entry.LogTime);

    std::vector<float> leaveTimes;
    // The last entry is logged at about 2 s and should leave just after 12 s; the limit of 20 s
    // ends the loop if one never does.
    while (Count() > 0 && td::Time::time() < 20) {
        const size_t before = Count();
        Frames(1);
        // Adds one time per frame at most, so two entries leaving together would fail the count of
        // three below.
        if (Count() < before) leaveTimes.push_back(td::Time::time());
    }
    ASSERT_EQ(leaveTimes.size(), 3u);
    const float frame = static_cast<float>(td::test::kFrame);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_GT(leaveTimes[i] - logTimes[i], 10.0f);
        // The trim runs once a frame, so an entry can be late by up to one frame; the small extra
        // term absorbs float rounding.
        EXPECT_LE(leaveTimes[i] - logTimes[i], 10.0f + frame + 1e-4f) << "entry " << i;
    }
}

TEST_F(TimedLogTest, NothingLeavesWhileTheTimeScaleIsZero) {
    AddKeeper();
    GameManager::Log("paused");
    td::Time::SetTimeScale(0);
    PlaySeconds(30);
    EXPECT_EQ(Count(), 1u);
    td::Time::SetTimeScale(1);
    PlaySeconds(10.1);
    EXPECT_EQ(Count(), 0u);
}

TEST_F(TimedLogTest, TwoOverdueEntriesLeaveInTwoSuccessivePasses) {
    GameManager::Log("first");
    GameManager::Log("second");
    PlayGameSecondsUntil(11);  // no upkeep runs yet
    ASSERT_EQ(Count(), 2u);
    AddKeeper();
    Frames(1);
    ASSERT_EQ(Count(), 1u);
    EXPECT_EQ(GameManager::Logs().front().Message, "second");
    Frames(1);
    EXPECT_EQ(Count(), 0u);
}

TEST_F(TimedLogTest, AnEntryExactlyTenSecondsOldStays) {
    // A sixteenth is exact in binary, so 160 steps add up to 10 without rounding. The next step
    // gives 10.0625, which is over the limit.
    constexpr double kExactFrame = 1.0 / 16.0;  // sums to exactly 10 s of game time
    AddKeeper();
    GameManager::Log("edge");
    Frames(160, kExactFrame);
    ASSERT_EQ(td::Time::time(), 10.0f);
    EXPECT_EQ(Count(), 1u);
    Frames(1, kExactFrame);
    EXPECT_EQ(Count(), 0u);
}

TEST_F(TimedLogTest, WithoutAnUpkeepEntriesAreOnlyAdded) {
    GameManager::Log("kept");
    PlaySeconds(15);
    GameManager::Log("also kept");
    EXPECT_EQ(Count(), 2u);
}

}  // namespace
}  // namespace game
