/*
 * Builds a small HUD scene from JSON and checks what its widgets show as the match changes. The
 * tests broadcast a damage event, press the pointer or write to the game mode, then read the flash
 * image's colour and the label texts back from the scene. Apart from the request made too early,
 * each test plays one frame first, since the flash is hidden and the labels are filled only then.
 */
#include "enemies/DamageEffect.h"
#include "game/match/MatchTest.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameMode.h"

#include "platform/core/Debug.h"
#include "platform/input/Input.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Text.h"

namespace game::test {
namespace {

// The labels start as "?" so that a number read later must have been written by a script. The
// image starts opaque, so an alpha of 0 or 0.7 also comes from the component.
constexpr const char* kHudScene = R"({"entities": [
    {"name": "GameMode", "components": [
        {"type": "EnemyWavesGameMode", "fields": {"currentWorld": 1, "currentLevel": 1}}, {"type": "GameMode"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "RectTransform"}], "children": [
        {"name": "Lives", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "?"}},
                                         {"type": "UpdateEnemyCounterScript"}]},
        {"name": "Coins", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "?"}},
                                         {"type": "UpdateScoreText"}]},
        {"name": "Flash", "components": [{"type": "RectTransform"},
            {"type": "Image", "fields": {"color": [0.9, 0.2, 0.1, 1]}}, {"type": "DamageEffect"}]}]}]})";

class MatchHudTest : public MatchTest {
  protected:
    void SetUp() override {
        MatchTest::SetUp();
        Build(kHudScene);
    }
    td::Color FlashColor() { return Find("Canvas/Flash")->GetComponent<td::Image>()->color; }
    std::string Label(const char* name) {
        return Find(fmt::format("Canvas/{}", name))->GetComponent<td::Text>()->text;
    }
    EnemyWavesGameMode& GameModeOfScene() { return *GameMode::InstanceAs<EnemyWavesGameMode>(); }
    // Real seconds until the flash is transparent again.
    double SecondsUntilFaded(double limit = 5) {
        // The limit keeps a flash that never fades from hanging the test: the result is then about
        // 5 s and misses the expected 1.75.
        const double start = td::Time::realtimeAsDouble();
        while (FlashColor().a > 0 && td::Time::realtimeAsDouble() < start + limit) Frames(1);
        return td::Time::realtimeAsDouble() - start;
    }
    // The end of the fade is noticed only between frames, so it can be seen up to one frame late.
    static constexpr double kTolerance = td::test::kFrame + 1e-4;
};

TEST_F(MatchHudTest, TheFlashIsHiddenUntilTheFirstArrivalThenShowsTheScenesColour) {
    Frames(1);
    EXPECT_EQ(FlashColor(), td::Color::Clear());
    GameEventSystem::BroadcastPlayDamageEffect();
    // Red, green and blue are the scene's; the alpha is 0.7, not the scene's 1.
    EXPECT_EQ(FlashColor(), (td::Color{0.9f, 0.2f, 0.1f, 0.7f}));
    EXPECT_NEAR(SecondsUntilFaded(), 1.75, kTolerance);
}

TEST_F(MatchHudTest, ASecondFlashDuringTheFadeRestartsIt) {
    Frames(1);
    GameEventSystem::BroadcastPlayDamageEffect();
    // Half a second into the fade 1.25 s would remain, so measuring the full 1.75 s again proves
    // the restart.
    PlaySeconds(0.5);
    GameEventSystem::BroadcastPlayDamageEffect();
    EXPECT_FLOAT_EQ(FlashColor().a, 0.7f);
    EXPECT_NEAR(SecondsUntilFaded(), 1.75, kTolerance);
}

TEST_F(MatchHudTest, TheFlashFadesOnRealTimeWhileTheGameStandsStill) {
    Frames(1);
    td::Time::SetTimeScale(0);
    GameEventSystem::BroadcastPlayDamageEffect();
    EXPECT_NEAR(SecondsUntilFaded(), 1.75, kTolerance);
}

TEST_F(MatchHudTest, Fire1FlashesOnlyInTestMode) {
    Frames(1);
    auto* effect = Find("Canvas/Flash")->GetComponent<DamageEffect>();
    // The order matters: a flash lit by the true pass would still be fading during a later false
    // pass.
    for (const bool testMode : {false, true}) {
        effect->testModeWithFire1 = testMode;
        engine().input().BeginFrame();
        engine().input().PressPointer(0);  // the left button is "Fire1"
        engine().Frame(td::test::kFrame);
        engine().input().ReleasePointer(0);
        EXPECT_EQ(FlashColor().a > 0, testMode) << "test mode " << testMode;
    }
}

TEST_F(MatchHudTest, AFlashRequestedBeforeTheFirstFrameIsAnError) {
    td::LogCapture log;
    GameEventSystem::BroadcastPlayDamageEffect();
    EXPECT_TRUE(log.Contains(td::LogLevel::Error, "Error!"));
    Frames(1);
    EXPECT_EQ(FlashColor().a, 0.0f);
}

TEST_F(MatchHudTest, TheLabelsFollowLivesAndCoinsTheNextFrame) {
    Frames(1);
    EXPECT_EQ(Label("Lives"), "10");
    EXPECT_EQ(Label("Coins"), "100");
    GameModeOfScene().lives = 0;
    // 100 - 130 leaves -30: the debt is shown with its sign, not held at zero.
    GameModeOfScene().AddCoins(-130);
    Frames(1);
    EXPECT_EQ(Label("Lives"), "0");
    EXPECT_EQ(Label("Coins"), "-30");
    GameModeOfScene().lives = 10;  // a continue after a loss
    Frames(1);
    EXPECT_EQ(Label("Lives"), "10");
}

}  // namespace
}  // namespace game::test
