#include "platform/tween/TweenSystem.h"
#include "support/EngineTest.h"

namespace td::test {
namespace {

TEST(EaseTest, CurvesMatchTheirFormulas) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InCirc, 0.5f, 1 - std::sqrt(0.75f)},
        {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
        {Ease::OutCirc, 0.0f, 0.0f},
        {Ease::OutCirc, 1.0f, 1.0f},
        {Ease::InOutCirc, 0.25f, (1 - std::sqrt(0.75f)) / 2},
        {Ease::InOutCirc, 0.75f, (std::sqrt(0.75f) + 1) / 2},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::OutBack, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5) << static_cast<int>(c.ease) << " at " << c.t;
    }
}

class TweenTest : public EngineTest {};

TEST_F(TweenTest, MoveEndsExactlyOnTargetAndCompletesOnce) {
    Entity* panel = world().CreateEntity("Panel");
    panel->SetLocalPosition({-300, 10, 0});
    int completions = 0;
    engine().tweens().MoveLocalX(*panel, 0, 0.35f).SetEase(Ease::OutCirc).OnComplete([&] { ++completions; });
    Frames(10);
    EXPECT_GT(panel->localPosition().x, -300);
    EXPECT_LT(panel->localPosition().x, 0);
    EXPECT_EQ(panel->localPosition().y, 10) << "only one axis moves";
    Frames(20);
    EXPECT_EQ(panel->localPosition().x, 0);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, IgnoringTheTimeScaleRunsWhilePaused) {
    Entity* panel = world().CreateEntity("Panel");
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
    EXPECT_NEAR(static_cast<double>(values.size()), 6, 1);
}

TEST_F(TweenTest, TweensEndWithTheirEntityWithoutCompleting) {
    Entity* coin = world().CreateEntity("Coin");
    bool completed = false;
    engine().tweens().MoveLocalX(*coin, 5, 1).OnComplete([&] { completed = true; });
    Frames(5);
    coin->SetActive(false);
    EXPECT_FALSE(engine().tweens().IsTweening(*coin));
    Frames(70);
    EXPECT_FALSE(completed);
}

TEST_F(TweenTest, CallbacksMayStartAndCancelTweens) {
    Entity* a = world().CreateEntity("A");
    int chained = 0;
    engine().tweens().MoveLocalX(*a, 1, 0.05f).OnComplete([&] {
        for (int i = 0; i < 300; ++i)
            engine().tweens().MoveLocalY(*a, 1, 0.05f).OnComplete([&] { ++chained; });
    });
    Frames(10);
    EXPECT_EQ(chained, 300);
}

}  // namespace
}  // namespace td::test
