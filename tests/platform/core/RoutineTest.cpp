/*
 * Runs coroutine routines of a test component on an engine and checks on which frames they resume.
 * Each test starts routines through StartRoutine, advances with Frames, and looks at the frame
 * numbers that Note has gathered in steps or at the scheduler's running count. Between those calls
 * the tests change the time scale, set the flag, stop a routine, or deactivate or destroy the
 * owner. A routine that notes before its first wait has one step as soon as it is started.
 */
#include "platform/core/RoutineScheduler.h"
#include "platform/core/Time.h"
#include "support/EngineTest.h"

#include <vector>

namespace td::test {
namespace {

// A component whose routines record the frame on which each step ran.
class Stepper : public Component {
  public:
    std::vector<int64_t> steps;

    void Note() { steps.push_back(Time::frameCount()); }

    Routine GameTimeWait(float seconds) {
        Note();
        co_await WaitForSeconds{seconds};
        Note();
    }
    Routine RealTimeWait(float seconds) {
        Note();
        co_await WaitForSecondsRealtime{seconds};
        Note();
    }
    // Notes count + 1 steps: one before each wait and one after the last, so a count of 1 gives
    // two.
    Routine NextFrames(int count) {
        for (int i = 0; i < count; ++i) {
            Note();
            co_await NextFrame{};
        }
        Note();
    }
    bool flag = false;
    Routine UntilFlag() {
        // The condition captures this, so the component has to outlive the waiting routine.
        co_await WaitUntil{[this] { return flag; }};
        Note();
    }
    Routine SecondsOrFlag(float seconds) {
        co_await WaitForSecondsOrUntil{seconds, [this] { return flag; }};
        Note();
    }
};

class RoutineTest : public EngineTest {
  protected:
    Stepper& MakeStepper() { return *world().CreateEntity("S")->AddComponent<Stepper>(); }
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartingCall) {
    Stepper& stepper = MakeStepper();
    stepper.StartRoutine(stepper.NextFrames(1));
    ASSERT_EQ(stepper.steps.size(), 1u);
    EXPECT_EQ(stepper.steps[0], 0);
    Frames(1);
    EXPECT_EQ(stepper.steps.size(), 2u);
}

TEST_F(RoutineTest, GameTimeWaitStandsStillAtTimeScaleZero) {
    Stepper& stepper = MakeStepper();
    stepper.StartRoutine(stepper.GameTimeWait(1.0f));
    Time::SetTimeScale(0);
    Frames(120);
    EXPECT_EQ(stepper.steps.size(), 1u);
    Time::SetTimeScale(1);
    // One second is about 60 frames here. The 120 frames at scale 0 count for nothing, so 59 more
    // are too few and the wait ends near frame 120 + 60 = 180.
    Frames(59);
    EXPECT_EQ(stepper.steps.size(), 1u);
    Frames(2);
    ASSERT_EQ(stepper.steps.size(), 2u);
    EXPECT_NEAR(static_cast<double>(stepper.steps[1]), 120 + 60, 1);
}

TEST_F(RoutineTest, RealTimeWaitRunsWhilePaused) {
    Stepper& stepper = MakeStepper();
    Time::SetTimeScale(0);
    stepper.StartRoutine(stepper.RealTimeWait(0.5f));
    Frames(31);
    ASSERT_EQ(stepper.steps.size(), 2u);
    EXPECT_NEAR(static_cast<double>(stepper.steps[1]), 30, 1);
}

TEST_F(RoutineTest, ConditionIsTestedOnceAFrameWhateverTheTimeScale) {
    Stepper& stepper = MakeStepper();
    Time::SetTimeScale(0);
    stepper.StartRoutine(stepper.UntilFlag());
    Frames(3);
    EXPECT_TRUE(stepper.steps.empty());
    stepper.flag = true;
    Frames(1);
    EXPECT_EQ(stepper.steps.size(), 1u);
}

// Without the condition it ends on the frame a plain game-time wait ends; with it, on the next
// frame's pass, also while the game stands still.
TEST_F(RoutineTest, AWaitCutShortEndsOnTimeOrWhenItsConditionHolds) {
    Stepper& plain = MakeStepper();
    Stepper& cut = MakeStepper();
    plain.StartRoutine(plain.GameTimeWait(1.0f));
    cut.StartRoutine(cut.SecondsOrFlag(1.0f));
    Frames(70);
    ASSERT_EQ(plain.steps.size(), 2u);
    ASSERT_EQ(cut.steps.size(), 1u);
    EXPECT_EQ(cut.steps[0], plain.steps[1]);

    Stepper& early = MakeStepper();
    // Started while time still runs, then frozen: five seconds of game time can't pass, so only
    // the flag can end this wait.
    early.StartRoutine(early.SecondsOrFlag(5.0f));
    Time::SetTimeScale(0);
    Frames(2);
    early.flag = true;
    EXPECT_TRUE(early.steps.empty()) << "not inside the frame that set it";
    Frames(1);
    EXPECT_EQ(early.steps.size(), 1u);
}

TEST_F(RoutineTest, DeactivationStopsTheOwnersRoutinesForGood) {
    Stepper& stepper = MakeStepper();
    stepper.StartRoutine(stepper.NextFrames(10));
    Frames(2);
    stepper.entity().SetActive(false);
    Frames(3);
    stepper.entity().SetActive(true);
    Frames(3);
    // One step at the start and two from the first two frames make 3. Switching the entity back on
    // adds none, since its routine is gone and not merely paused.
    EXPECT_EQ(stepper.steps.size(), 3u);
    EXPECT_EQ(engine().routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutine) {
    Stepper& stepper = MakeStepper();
    const RoutineId first = stepper.StartRoutine(stepper.NextFrames(5));
    stepper.StartRoutine(stepper.NextFrames(5));
    stepper.StopRoutine(first);
    Frames(1);
    EXPECT_EQ(stepper.steps.size(), 3u);  // two first steps, then one step of the second routine
}

TEST_F(RoutineTest, DestroyingTheOwnerStopsItsRoutines) {
    Stepper& stepper = MakeStepper();
    stepper.StartRoutine(stepper.GameTimeWait(0.1f));
    world().Destroy(&stepper.entity());
    Frames(30);
    EXPECT_EQ(engine().routines().RunningCount(), 0u);
}

}  // namespace
}  // namespace td::test
