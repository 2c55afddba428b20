/*
 * Plays scene changes through the iris and the fade, and measures on real time when the active
 * scene switches and when the cover is gone. The fixture starts on one scene and notes each
 * switch; a test asks Initiate for a transition, plays frames until a condition holds and compares
 * the moments. The iris waits 0.5 s, closes for 2 s, switches and opens for 2 s, while the fade
 * takes about 2.4 s to cover and as long to uncover. Game speed, time scale and player settings
 * are set through static functions, not on the engine under test.
 */
#include "ui/Fader.h"
#include "ui/Initiate.h"
#include "ui/LooneyToonsTransition.h"

#include "game/app/ShellTest.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Overlay.h"

#include <gtest/gtest.h>

#include <cmath>

namespace game::test {
namespace {

using td::test::kFrame;

// Starts on one test scene and transitions to another; records when the switch happened.
class TransitionTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/Test/Second"));
        // Added after the first load, so that loading the starting scene is not recorded as a
        // switch.
        engine().scenes().activeSceneChanged().Add([this](const td::Scene&, const td::Scene& next) {
            switchedTo_ = next.name;
            switchedAt_ = engine().time().realtime;
        });
    }

    // Plays frames until the condition holds or `limit` seconds of real time have passed.
    template <typename Condition>
    void PlayUntil(Condition condition, double limit) {
        // Real time keeps the limit working at time scale 0. Running out of time is not a failure
        // here, so the caller has to check afterwards that the condition came true.
        const double until = engine().time().realtime + limit;
        while (!condition() && engine().time().realtime < until) Frames(1);
    }
    std::string IrisFrame(const LooneyToonsTransition& iris) const { return iris.currentTexture.path(); }

    // Empty means that no switch has happened yet. Clear it before waiting for another one, or the
    // wait ends at once on the old name.
    std::string switchedTo_;
    double switchedAt_ = -1;
};

TEST_F(TransitionTest, IrisWithAutoLoadRunsFromAStoppedMatchAndRemovesItselfAfterOpening) {
    td::Time::SetTimeScale(0);
    LooneyToonsTransition* iris = Initiate::LooneyToons("Scenes/Test/Showcase");
    ASSERT_NE(iris, nullptr);
    EXPECT_EQ(td::Time::timeScale(), 1.0f) << "the transition sets normal speed on creation";
    // The transition destroys itself, so the test follows it through a reference that turns false
    // instead of a raw pointer that would dangle.
    const td::Ref<LooneyToonsTransition> ref(iris);
    const double started = engine().time().realtime;

    PlayUntil([&] { return ref->start; }, 1);
    // Conditions are only looked at between frames, so a moment can be noticed up to one frame
    // late; the 1e-6 absorbs rounding.
    EXPECT_NEAR(engine().time().realtime - started, 0.5, kFrame + 1e-6) << "half a second before it closes";

    PlayUntil([&] { return !switchedTo_.empty(); }, 5);
    ASSERT_EQ(switchedTo_, "Showcase");
    EXPECT_NEAR(switchedAt_ - started, 2.5, 2 * kFrame + 1e-6) << "0.5 s wait and a 2 s closing half";
    ASSERT_TRUE(ref) << "the transition survives the switch it caused";
    EXPECT_EQ(IrisFrame(*ref), "Sprites/Transitions/iris_12") << "the screen is covered at the switch";

    PlayUntil([&] { return !ref; }, 5);
    EXPECT_NEAR(engine().time().realtime - switchedAt_, 2, 2 * kFrame + 1e-6) << "a 2 s opening half";
}

// The delay and the two halves keep their pace at fast game speed.
TEST_F(TransitionTest, IrisRunsAtItsOwnPaceAtFastGameSpeed) {
    // On a doubled clock the delay would take 0.25 s of real time and the closing half 1 s, which
    // the checks below would catch.
    td::Time::SetGameSpeed(2);
    const td::Ref<LooneyToonsTransition> ref(Initiate::LooneyToons("Scenes/Test/Showcase"));
    const double started = engine().time().realtime;
    PlayUntil([&] { return ref->start; }, 1);
    EXPECT_NEAR(engine().time().realtime - started, 0.5, kFrame + 1e-6) << "the delay";
    PlayUntil([&] { return !switchedTo_.empty(); }, 5);
    EXPECT_NEAR(switchedAt_ - started, 2.5, 2 * kFrame + 1e-6) << "the closing half";
    PlayUntil([&] { return !ref; }, 5);
    EXPECT_NEAR(engine().time().realtime - switchedAt_, 2, 2 * kFrame + 1e-6) << "the opening half";
    // Nothing above stops the test early on a failed check, so the normal speed is put back even
    // then.
    td::Time::SetGameSpeed(1);
}

// A second scene change asked for while the first is still covering the screen (a double tap) is
// ignored: the first goes through, and a later change after it works as usual.
TEST_F(TransitionTest, ASecondSceneChangeWhileOneIsUnderWayIsIgnoredAndBlocksNothing) {
    struct Case {
        const char* name;
        bool firstIsFade;
        bool secondIsFade;
        double secondAfter;  // seconds after the first
    };
    const auto start = [](bool fade, const char* scene) {
        if (fade) {
            Initiate::Fade(scene, td::Color::Black(), 1.0f);
        } else {
            Initiate::LooneyToons(scene);
        }
    };
    // Each second request comes before the first one's switch: 0.3 s is still in the iris's delay,
    // 1.5 s is one second into its closing half, and 0.5 s and 1.0 s are well short of the fade's
    // 2.4 s.
    for (const Case& c : {Case{"iris, iris", false, false, 0.3}, Case{"iris, iris at once", false, false, 0},
                          Case{"iris while closing, fade", false, true, 1.5},
                          Case{"fade, iris", true, false, 0.5}, Case{"fade, fade", true, true, 1.0}}) {
        ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/Test/Second")) << c.name;
        // Cleared after the load, which may itself have been recorded as a switch.
        switchedTo_.clear();
        start(c.firstIsFade, "Scenes/Test/Showcase");
        PlaySeconds(c.secondAfter);
        EXPECT_TRUE(Initiate::SceneChangeUnderWay()) << c.name;
        start(c.secondIsFade, "Scenes/Test/TurretYard");
        PlayUntil([&] { return !switchedTo_.empty(); }, 6);
        EXPECT_EQ(switchedTo_, "Showcase") << c.name << ": the first change goes through";
        // Long enough for the first cover to go away and for a second change to show itself if it
        // had merely been queued: an iris needs 2.5 s to switch and a fade about 2.4 s.
        PlaySeconds(5);
        EXPECT_EQ(engine().scenes().activeScene().name, "Showcase") << c.name << ": the second never comes";
        EXPECT_FALSE(Initiate::SceneChangeUnderWay()) << c.name;

        switchedTo_.clear();
        start(false, "Scenes/Test/Second");
        PlayUntil([&] { return !switchedTo_.empty(); }, 6);
        EXPECT_EQ(switchedTo_, "Second") << c.name << ": the next change is not held up";
        // Outlasts the 2 s opening half, so the next case does not begin with a change still under
        // way.
        PlaySeconds(3);
    }
    // Looked up once after the loop, so it proves that the message was logged, not that every case
    // logged it.
    EXPECT_TRUE(log_.Contains(td::LogLevel::Info,
                              "A scene change is under way: 'Scenes/Test/TurretYard' is not loaded"));
}

TEST_F(TransitionTest, IrisWithoutAutoLoadHoldsTheLoadAtNinetyPercentUntilBeginAnimating) {
    LooneyToonsTransition* iris = Initiate::LooneyToons("Scenes/Test/Showcase", false);
    const td::Ref<LooneyToonsTransition> ref(iris);
    // Twice the 2.5 s an iris with auto load needs for its switch, so a load that did not wait
    // would show.
    PlaySeconds(5);
    EXPECT_FLOAT_EQ(ref->loadProgress(), 0.9f);
    EXPECT_TRUE(switchedTo_.empty());
    EXPECT_FALSE(ref->start);
    EXPECT_EQ(IrisFrame(*ref), "Sprites/Transitions/iris_00") << "the open iris shows nothing";

    const double confirmed = engine().time().realtime;
    ref->BeginAnimating();
    // One frame short of the closing half, to catch a switch that comes too early; the wait after
    // it catches one that comes too late.
    PlaySeconds(2 - kFrame);
    EXPECT_TRUE(switchedTo_.empty()) << "the closing half lasts 2 seconds";
    PlayUntil([&] { return !switchedTo_.empty(); }, 1);
    EXPECT_NEAR(switchedAt_ - confirmed, 2, 2 * kFrame + 1e-6);
}

TEST_F(TransitionTest, TheIrisCoversTheScreenInTheOverlayPassWithinTwoSeconds) {
    const td::Ref<LooneyToonsTransition> ref(Initiate::LooneyToons("Scenes/Test/Showcase", false));
    Frames(1);
    ref->BeginAnimating();
    // Just before the switch at 2 s, and the last iris picture is already up, so the old scene is
    // hidden before it goes.
    PlaySeconds(1.9);
    const auto& commands = engine().overlay().commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, td::OverlayCommand::Kind::Texture);
    EXPECT_EQ(commands[0].screenRect, (td::Rect{0, 0, 1280, 720}));
    EXPECT_EQ(commands[0].sprite.path(), "Sprites/Transitions/iris_12");
}

TEST_F(TransitionTest, AnIrisToASceneThatCannotBeLoadedOpensAgainInsteadOfStayingShut) {
    const td::Ref<LooneyToonsTransition> ref(Initiate::LooneyToons("Scenes/Test/Nowhere"));
    // The full run is 0.5 + 2 + 2 = 4.5 s, so by now the iris has had time to close, fail to
    // switch and open again.
    PlaySeconds(6);
    EXPECT_FALSE(ref) << "the transition removed itself";
    EXPECT_EQ(engine().scenes().activeScene().name, "Second");
    EXPECT_TRUE(
        log_.Contains(td::LogLevel::Error,
                      "The scene 'Scenes/Test/Nowhere' could not be loaded; the transition opens again"));
}

TEST_F(TransitionTest, FadeCoversOnRealTimeAndUncoversOnGameTime) {
    td::Time::SetTimeScale(0);
    const double started = engine().time().realtime;
    Initiate::Fade("Scenes/Test/Showcase", td::Color::Black(), 1.0f);
    // The fade is found by its entity's name, since the test gets no pointer from the call as it
    // does for the iris.
    td::Entity* entity = world().FindByPath("Fader");
    ASSERT_NE(entity, nullptr);
    const td::Ref<Fader> fader(entity->GetComponent<Fader>());

    PlayUntil([&] { return !switchedTo_.empty(); }, 4);
    ASSERT_EQ(switchedTo_, "Showcase") << "covering runs while the game is stopped";
    EXPECT_NEAR(switchedAt_ - started, std::log(11.0), 0.1) << "about ln 11 seconds with damp 1";
    ASSERT_TRUE(fader);
    // After the switch the flag is set, which marks the uncovering half.
    EXPECT_TRUE(fader->isFadeIn);

    // Longer than the 2.4 s of uncovering, so a fader that ran on real time would be gone by now.
    PlaySeconds(3);
    ASSERT_TRUE(fader) << "uncovering stands still at time scale 0";
    const auto& commands = engine().overlay().commands();
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].kind, td::OverlayCommand::Kind::Rect);
    EXPECT_FLOAT_EQ(commands[0].color.a, 1.0f) << "still covered";

    td::Time::SetTimeScale(1);
    // Measured from the moment the game runs again; the 3 s spent standing still must not count
    // towards the uncovering.
    const double resumed = engine().time().realtime;
    PlayUntil([&] { return !fader; }, 4);
    EXPECT_FALSE(fader);
    EXPECT_NEAR(engine().time().realtime - resumed, std::log(11.0), 0.1);
}

// With reduced motion both transitions cut: the same timing (the switch happens when it would),
// nothing drawn over the screen on the way.
TEST_F(TransitionTest, WithReducedMotionTheIrisAndTheFadeCutAtTheSameMoments) {
    // Kept to be put back at the end, because the settings are shared beyond this test's engine.
    const td::PlayerSettings saved = td::Application::Settings();
    td::Application::UseSettings({.reducedMotion = true});
    const double started = engine().time().realtime;
    const td::Ref<LooneyToonsTransition> iris(Initiate::LooneyToons("Scenes/Test/Showcase"));
    bool drawn = false;
    const auto playWatching = [&](auto condition, double limit) {
        const double until = engine().time().realtime + limit;
        while (!condition() && engine().time().realtime < until) {
            Frames(1);
            // Looked at after every frame and never reset, so a single drawn frame anywhere in
            // either transition fails the test.
            drawn = drawn || !engine().overlay().commands().empty();
        }
    };
    playWatching([&] { return !switchedTo_.empty(); }, 5);
    EXPECT_NEAR(switchedAt_ - started, 2.5, 2 * kFrame + 1e-6) << "the iris's switch, on time";
    // The iris has to be gone before the fade is asked for, since a change requested while another
    // is under way is ignored.
    playWatching([&] { return !iris; }, 5);

    switchedTo_.clear();
    Initiate::Fade("Scenes/Test/Second", td::Color::Black(), 1.0f);
    const double fadeStarted = engine().time().realtime;
    playWatching([&] { return !switchedTo_.empty(); }, 4);
    EXPECT_EQ(switchedTo_, "Second");
    EXPECT_NEAR(switchedAt_ - fadeStarted, std::log(11.0), 0.1) << "the fade's switch, on time";
    playWatching([&] { return !world().FindByPath("Fader"); }, 4);
    EXPECT_FALSE(drawn) << "no iris and no fade drawn";
    td::Application::UseSettings(saved);
}

}  // namespace
}  // namespace game::test
