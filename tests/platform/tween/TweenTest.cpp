/*
 * Checks the easing curves by themselves, as plain functions from progress to eased value, and
 * then the tweens that use them to move, scale or count over time. The tween tests start a tween
 * on an entity, step the engine a number of frames and look at the entity or at what the callbacks
 * noted down. Frames come at 60 a second, so durations and frame counts have to be changed
 * together. Much of the attention goes to endings: a tween that runs out lands exactly on its
 * target and completes once, and one that is ended early doesn't complete.
 */
#include "platform/tween/TweenSystem.h"
#include "support/EngineTest.h"

#include <cmath>
#include <functional>

namespace td::test {
namespace {

TEST(EaseTest, CurvesMatchTheirFormulas) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const float pi = 3.14159265f;
    // The in-out curves are sampled in both halves, because each half has its own formula:
    // InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625. OutBack at 0.5 comes to about 1.088, so values
    // above 1 are right in the middle of that curve. The last two cases lie outside 0..1 and must
    // be held to the ends.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutCirc, 0.0f, 0.0f},
        {Ease::OutCirc, 1.0f, 1.0f},
        {Ease::InOutCirc, 0.25f, (1 - std::sqrt(0.75f)) / 2},
        {Ease::InOutCirc, 0.75f, (std::sqrt(0.75f) + 1) / 2},
        {Ease::OutBack, 0.5f, 1 + 2.70158f * -0.125f + 1.70158f * 0.25f},
        {Ease::OutBack, 1.0f, 1.0f},
        {Ease::InSine, 0.5f, 1 - std::cos(pi / 4)},
        {Ease::OutSine, 0.5f, std::sin(pi / 4)},
        {Ease::InOutSine, 0.25f, (1 - std::cos(pi / 4)) / 2},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InQuad, -0.5f, 0.0f},
        {Ease::OutCubic, 1.5f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5) << static_cast<int>(c.ease) << " at " << c.t;
    }
}

TEST(EaseTest, EveryCurveRunsFromStartToEnd) {
    // The loop relies on the curves being numbered from 0 without gaps and on InOutSine being the
    // last; one added after it would not be covered.
    for (int i = 0; i <= static_cast<int>(Ease::InOutSine); ++i) {
        const auto ease = static_cast<Ease>(i);
        EXPECT_NEAR(Evaluate(ease, 0), 0, 1e-6) << i;
        EXPECT_NEAR(Evaluate(ease, 1), 1, 1e-6) << i;
    }
}

class TweenTest : public EngineTest {};

TEST_F(TweenTest, MoveEndsExactlyOnTargetAndCompletesOnce) {
    Entity* panel = world().CreateEntity("Panel");
    panel->SetLocalPosition({-300, 10, 0});
    int completions = 0;
    engine().tweens().MoveLocalX(*panel, 0, 0.35f).SetEase(Ease::OutCirc).OnComplete([&] { ++completions; });
    // Ten frames are 0.167 s of the 0.35 s, so the panel must be on its way. The twenty after that
    // take it well past the end.
    Frames(10);
    EXPECT_GT(panel->localPosition().x, -300);
    EXPECT_LT(panel->localPosition().x, 0);
    EXPECT_EQ(panel->localPosition().y, 10) << "only one axis moves";
    Frames(20);
    // An exact comparison: the last step has to set the target itself, not a value that came close
    // to it by adding up.
    EXPECT_EQ(panel->localPosition().x, 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, IgnoringTheTimeScaleRunsWhilePaused) {
    Entity* panel = world().CreateEntity("Panel");
    // At scale 0 game time stands still. The first tween is told to ignore that, and the second,
    // on the same entity, isn't and serves as the comparison.
    Time::SetTimeScale(0);
    engine().tweens().MoveLocalY(*panel, 100, 0.35f).SetIgnoreTimeScale(true);
    const TweenId scaled = engine().tweens().Value(*panel, 0.0f, 1.0f, 0.35f).id();
    Frames(22);  // 0.35 s of real time and a frame
    EXPECT_EQ(panel->localPosition().y, 100);
    EXPECT_TRUE(engine().tweens().IsRunning(scaled)) << "a scaled tween stands still at time scale 0";
}

TEST_F(TweenTest, ValueTweenReportsEveryUpdate) {
    Entity* coin = world().CreateEntity("Coin");
    std::vector<Vector3> values;
    engine().tweens().Value(*coin, Vector3{0, 0, 0}, Vector3{10, 20, 0}, 0.1f).OnUpdate([&](Vector3 v) {
        values.push_back(v);
    });
    Frames(10);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), Vector3(10, 20, 0));
    // 0.1 s is 6 frames; one more or fewer is accepted, as the last step may fall on either side
    // of the end.
    EXPECT_NEAR(static_cast<double>(values.size()), 6, 1);
}

TEST_F(TweenTest, TweensEndWithTheirEntityWithoutCompleting) {
    Entity* coin = world().CreateEntity("Coin");
    bool completed = false;
    engine().tweens().MoveLocalX(*coin, 5, 1).OnComplete([&] { completed = true; });
    Frames(5);
    coin->SetActive(false);
    // Checked before another frame runs, so deactivating the entity must end its tweens at once
    // and not at the next update.
    EXPECT_FALSE(engine().tweens().IsTweening(*coin));
    // Together with the first 5 this is 75 frames, more than the 1 s the tween would have needed,
    // so a tween still alive would have completed by now.
    Frames(70);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, CallbacksMayStartAndCancelTweens) {
    Entity* a = world().CreateEntity("A");
    int chained = 0;
    engine().tweens().MoveLocalX(*a, 1, 0.05f).OnComplete([&] {
        // The 300 tweens are started from inside a completion, so the system has to cope with its
        // set of tweens growing in the middle of an update. Each round takes about 3 frames, which
        // leaves room for both within the 10.
        for (int i = 0; i < 300; ++i)
            engine().tweens().MoveLocalY(*a, 1, 0.05f).OnComplete([&] { ++chained; });
    });
    Frames(10);
    EXPECT_EQ(chained, 300);
}

TEST_F(TweenTest, DelayHoldsTheStartThenTheFullTimeRuns) {
    Entity* label = world().CreateEntity("Label");
    int completions = 0;
    // The delay comes on top of the duration, so the end is at 0.1 + 0.1 = 0.2 s.
    engine().tweens().MoveLocalX(*label, 10, 0.1f).SetDelay(0.1f).OnComplete([&] { ++completions; });
    Frames(5);  // 0.083 s
    EXPECT_EQ(label->localPosition().x, 0);
    Frames(5);  // 0.167 s: moving
    EXPECT_GT(label->localPosition().x, 0);
    EXPECT_LT(label->localPosition().x, 10);
    Frames(4);  // 0.233 s: a frame past the end
    EXPECT_EQ(label->localPosition().x, 10);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, ScaleAndMoveEndExactlyOnTarget) {
    Entity* icon = world().CreateEntity("Icon");
    icon->SetLocalPosition({1, 2, 3});
    // The targets include values such as 1.3 and 0.7 that a float can't hold exactly, and the
    // checks below still ask for equality. OutBack also overshoots on its way, so it has to come
    // back to the target.
    engine().tweens().Scale(*icon, {1.3f, 0.7f, 1}, 0.3f).SetEase(Ease::OutBack);
    engine().tweens().MoveLocal(*icon, {-4.1f, 0.3f, 0}, 0.3f).SetEase(Ease::InOutSine);
    Frames(20);
    EXPECT_EQ(icon->localScale(), Vector3(1.3f, 0.7f, 1));
    EXPECT_EQ(icon->localPosition(), Vector3(-4.1f, 0.3f, 0));
    EXPECT_FALSE(engine().tweens().IsTweening(*icon));
}

// Ways a tween can end early; none of them runs the completion.
TEST_F(TweenTest, TweensEndedEarlyNeverComplete) {
    struct Case {
        const char* what;
        // The cases share one signature, and each uses only the arguments it needs to end the
        // tween its own way.
        std::function<void(TweenSystem&, World&, Entity&, TweenId)> end;
    };
    const Case cases[] = {
        {"cancelled by id", [](TweenSystem& tweens, World&, Entity&, TweenId id) { tweens.Cancel(id); }},
        {"owner destroyed",
         [](TweenSystem&, World& world, Entity& owner, TweenId) { world.Destroy(&owner); }},
        {"owner destroyed at once",
         [](TweenSystem&, World& world, Entity& owner, TweenId) { world.DestroyImmediate(&owner); }},
        {"parent deactivated",
         [](TweenSystem&, World&, Entity& owner, TweenId) { owner.parent()->SetActive(false); }},
    };
    for (const Case& c : cases) {
        Entity* panel = world().CreateEntity("Panel");
        // The coin is a child of the panel so that one case can deactivate the parent instead of
        // the owner.
        Entity* coin = world().CreateEntity("Coin", panel);
        bool completed = false;
        const TweenId id =
            engine().tweens().MoveLocalY(*coin, 3, 0.2f).OnComplete([&] { completed = true; }).id();
        // Three frames are 0.05 s of 0.2 s, so the tween is still running when it is ended.
        Frames(3);
        // The coin may be destroyed from here on, so the checks below go by the id and the flag
        // and don't touch the entity.
        c.end(engine().tweens(), world(), *coin, id);
        Frames(30);
        EXPECT_FALSE(completed) << c.what;
        EXPECT_FALSE(engine().tweens().IsRunning(id)) << c.what;
        world().DestroyImmediate(panel);
    }
}

TEST_F(TweenTest, UpdateHandlerThatDeactivatesItsOwnerGetsNoMoreCalls) {
    Entity* coin = world().CreateEntity("Coin");
    int updates = 0;
    bool completed = false;
    engine()
        .tweens()
        .Value(*coin, 0.0f, 1.0f, 0.5f)
        .OnUpdate([&](Vector3) {
            // The handler switches off its own owner during the third call, with most of the 0.5 s
            // still to run. A fourth call or a completion in the frames left would show that the
            // system went on with the ended tween.
            if (++updates == 3) coin->SetActive(false);
        })
        .OnComplete([&] { completed = true; });
    Frames(60);
    EXPECT_EQ(updates, 3);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, CompletionMayCancelAnotherRunningTween) {
    Entity* menu = world().CreateEntity("Menu");
    bool slowCompleted = false;
    const TweenId slow =
        engine().tweens().MoveLocalX(*menu, 5, 1).OnComplete([&] { slowCompleted = true; }).id();
    // Both tweens belong to the same entity, so cancelling by id has to pick out the slow one. It
    // is cancelled from the other's completion, in the middle of an update.
    engine().tweens().Value(*menu, 0.0f, 1.0f, 0.05f).OnComplete([&] { engine().tweens().Cancel(slow); });
    // 90 frames are 1.5 s, longer than the slow tween's 1 s, so x below 5 means it really stopped
    // on the way.
    Frames(90);
    EXPECT_FALSE(slowCompleted);
    EXPECT_LT(menu->localPosition().x, 5);
}

}  // namespace
}  // namespace td::test
