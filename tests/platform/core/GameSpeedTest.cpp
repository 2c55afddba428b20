/*
 * Checks how the time scale and the game speed combine into game time, by setting both, running
 * frames and comparing the engine's clocks.
 */
#include "platform/core/Time.h"
#include "support/EngineTest.h"

namespace td::test {
namespace {

class GameSpeedTest : public EngineTest {};

// The game speed multiplies game time on top of the time scale; the time scale keeps its rules.
TEST_F(GameSpeedTest, GameTimeAdvancesByTheTimeScaleTimesTheSpeed) {
    struct Case {
        float timeScale;
        float speed;
        double gameSecondsPerRealSecond;
    };
    // Sixty frames make one real second, so a scale of 0.5 at speed 2 must add 0.5 * 2 = 1 game
    // second.
    for (const Case c : {Case{1, 1, 1}, Case{1, 2, 2}, Case{0, 2, 0}, Case{0.5f, 2, 1}, Case{0.5f, 1, 0.5}}) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << ", speed " << c.speed);
        Time::SetTimeScale(c.timeScale);
        Time::SetGameSpeed(c.speed);
        // The clocks run on from case to case, so each case measures differences.
        const double gameBefore = engine().time().time;
        const double realBefore = engine().time().realtime;
        Frames(60);
        EXPECT_NEAR(engine().time().time - gameBefore, c.gameSecondsPerRealSecond, 1e-4);
        EXPECT_NEAR(engine().time().realtime - realBefore, 1.0, 1e-9) << "real time is untouched";
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), static_cast<float>(kFrame));
    }
}

TEST_F(GameSpeedTest, PausingAndResumingThroughTheTimeScaleKeepTheChosenSpeed) {
    Time::SetGameSpeed(2);
    Time::SetTimeScale(0);
    Frames(1);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0);
    Time::SetTimeScale(1);
    Frames(1);
    // The pause set only the scale to 0; back at 1, a frame lasts 1 * 2 * kFrame.
    EXPECT_FLOAT_EQ(Time::gameSpeed(), 2);
    EXPECT_FLOAT_EQ(Time::deltaTime(), static_cast<float>(2 * kFrame));
}

}  // namespace
}  // namespace td::test
