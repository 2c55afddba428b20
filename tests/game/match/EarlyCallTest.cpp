// Calling the next round early on level 01-03 (four rounds, 6 s between them): the call button on
// the next-enemy box, its N key and the match command behind them. A call starts the round at
// once and pays the director's bonus for the seconds saved; a second tap never calls a second
// round; the round label and the warning banner follow the new timing.

#include "enemies/EnemyType.h"
#include "enemies/EnemyWarningBanner.h"
#include "enemies/EnemyWaveMaker.h"
#include "game/app/ShellTest.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameMode.h"
#include "match/MatchCommands.h"

#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/engine/SceneManager.h"
#include "platform/widgets/Text.h"
#include "platform/widgets/UISystem.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <vector>

namespace game::test {
namespace {

using Json = nlohmann::json;

// Scene path of the call button. The tests look it up by this path to read whether it is active
// and where it lies on the screen.
constexpr const char* kButton = "Canvas/NextEnemy/CallRound/Button";

// Loads level 01-03 into a running shell with the trace open, so a test can compare what the
// director and the match hold with the lines written for it. The trace file is shared by the whole
// test: play first, read it with `Lines` last.
class EarlyCallTest : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // The trace is opened before the scene loads, so the lines written during the load are in
        // the file too.
        ASSERT_TRUE(td::Trace::Open(dir_.File("trace.jsonl")));
        ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/World1/01-03"));
        Frames(1);
        Match().lives = 10000;  // nothing is built: every unit walks through
    }
    void TearDown() override {
        td::Trace::Close();
        ShellTest::TearDown();
    }
    EnemyWavesGameMode& Match() { return *GameMode::InstanceAs<EnemyWavesGameMode>(); }
    EnemyWaveMaker& Director() {
        return *world().FindByPath("EnemyWaveMaker")->GetComponent<EnemyWaveMaker>();
    }
    bool ButtonShown() { return world().FindByPath(kButton)->activeInHierarchy(); }
    std::string Label(const char* path) { return world().FindByPath(path)->GetComponent<td::Text>()->text; }
    // Units are children of the director's entity. Inactive children are not counted.
    int UnitsOnTheField() {
        int units = 0;
        for (const td::Entity* unit : world().FindByPath("EnemyWaveMaker")->children())
            units += unit->activeSelf();
        return units;
    }
    // A finger taps the screen where the call button is (or was), for one frame.
    void TapButtonsPlace() {
        // Aims at the noted place and not at the widget, so a second tap can land on the same spot
        // after the button has gone. Press and release each get their own frame, and the pointer
        // and the touch are both fed. `NoteButtonsPlace` has to run first, while the button is
        // laid out.
        const td::Vector2 at = buttonAt_;
        engine().input().BeginFrame();
        engine().input().SetPointerPosition(at);
        engine().input().PressPointer(0);
        engine().input().TouchDown(0, at);
        engine().Frame(td::test::kFrame);
        engine().input().BeginFrame();
        engine().input().ReleasePointer(0);
        engine().input().TouchUp(0);
        engine().Frame(td::test::kFrame);
    }
    void NoteButtonsPlace() { buttonAt_ = engine().ui().ScreenRectOf(*world().FindByPath(kButton)).Center(); }
    // Plays until the director waits between rounds `round` and `round + 1` (from 1).
    void PlayToTheWaitAfterRound(int round) {
        // Gives up after 18000 frames, five minutes at 60 frames a second. `rIndex` counts from 0,
        // so during the wait after round 1 it is already 1, the index of round 2. FAIL leaves only
        // this helper; the calling test goes on.
        for (int frame = 0; frame < 300 * 60; ++frame) {
            if (Director().rIndex == round && Director().SecondsToNextRound()) return;
            Frames(1);
        }
        FAIL() << "the wait after round " << round << " never came";
    }
    // Only valid while a round waits, since it dereferences the optional seconds. Part coins are
    // dropped: 5.7 s at 3 coins a second is 17.1, which pays 17.
    int ExpectedBonus() {
        return static_cast<int>(
            std::floor(*Director().SecondsToNextRound() * Director().earlyCallCoinsPerSecond));
    }
    // Closes the trace before reading it, so whatever is played after the first call is no longer
    // recorded. Further calls read the same finished file with another kind.
    std::vector<Json> Lines(const std::string& kind) {
        td::Trace::Close();
        return td::test::ReadTraceLines(dir_.File("trace.jsonl"), kind);
    }

    td::test::TempDir dir_;
    td::Vector2 buttonAt_;
};

TEST_F(EarlyCallTest, ATapDuringTheCountdownStartsTheFirstRoundAtOnceAndADoubleTapCallsOnlyOne) {
    Frames(60);
    ASSERT_GT(Director().earlyCallCoinsPerSecond, 0) << "the level's content prices the call";
    ASSERT_TRUE(ButtonShown());
    const int coins = Match().coins;
    // Taken before the tap, because the seconds left are gone once the round runs.
    const int bonus = ExpectedBonus();
    EXPECT_GT(bonus, 0);
    EXPECT_EQ(Label("Canvas/NextEnemy/CallRound/Button/Bonus"), fmt::format("+{}", bonus));
    EXPECT_FALSE(Label("Canvas/CountDown").empty());

    NoteButtonsPlace();
    TapButtonsPlace();  // the bonus shown is a frame old: the call pays what the press found
    TapButtonsPlace();
    // The third try after two taps: the first tap calls the round, and the second tap and the key
    // must find nothing to call.
    PressKey(td::KeyCode::N);
    EXPECT_FALSE(ButtonShown()) << "no round waits once the first one runs";
    EXPECT_EQ(Director().roundsCalledEarly, 1);
    EXPECT_EQ(Director().rIndex, 0);
    EXPECT_TRUE(Director().roundRunning);
    EXPECT_GE(UnitsOnTheField(), 1);
    EXPECT_EQ(Label("Canvas/CountDown"), "") << "the countdown ends with the call";
    EXPECT_EQ(Label("Canvas/RoundLabel/Text"), "Round 1/4");
    // The press is handled a frame after `bonus` was worked out, so a frame's worth of coins may
    // be missing, plus one coin for the rounding down. At 3 coins a second the tolerance is 3 / 60
    // + 1 = 1.05: one coin off passes, two fail.
    EXPECT_NEAR(Match().coins - coins, bonus, 1.0 * Director().earlyCallCoinsPerSecond / 60 + 1);

    std::vector<Json> calls;
    for (const Json& line : Lines("action"))
        if (line.at("action") == "call") calls.push_back(line);
    ASSERT_EQ(calls.size(), 1u) << "a tap on a hidden button and a key with no round waiting do nothing";
    EXPECT_EQ(calls[0].at("done"), true);
    // The trace counts rounds from 1, while `rIndex` is 0 for the same round.
    EXPECT_EQ(calls[0].at("round"), 1);
    EXPECT_EQ(calls[0].at("change"), Match().coins - coins);
    EXPECT_EQ(calls[0].at("coins"), Match().coins);
    std::vector<Json> paid;
    for (const Json& line : Lines("coins"))
        if (line.at("why") == "early call") paid.push_back(line);
    ASSERT_EQ(paid.size(), 1u);
    EXPECT_EQ(paid[0].at("change"), calls[0].at("change"));
    bool heard = false;
    // Matching the frame as well as the clip ties the sound to the call, not to some other
    // purchase sound in the trace.
    for (const Json& line : Lines("sound"))
        heard |= line.at("clip") == "Audio/purchase" && line.at("frame") == calls[0].at("frame");
    EXPECT_TRUE(heard) << "the bonus rings as the round is called";
}

// No frame runs between the two calls, so the refusal cannot depend on the director having had an
// update in between. For the same reason the coins are compared exactly, without the tolerance the
// tap needs.
TEST_F(EarlyCallTest, TwoCallsInOneFrameCallOneRound) {
    PlayToTheWaitAfterRound(1);
    const int coins = Match().coins;
    const int bonus = Director().EarlyCallBonus();
    EXPECT_TRUE(MatchCommands::CallNextRound());
    EXPECT_FALSE(MatchCommands::CallNextRound());
    EXPECT_EQ(Match().coins, coins + bonus);
    Frames(1);
    EXPECT_EQ(Director().rIndex, 1);
    EXPECT_EQ(Director().hIndex, 0);
    EXPECT_EQ(Director().roundsCalledEarly, 1);
    // A refused command still writes its line when it is called directly, so both calls show up
    // here.
    const std::vector<Json> actions = Lines("action");
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[1].at("done"), false);
    EXPECT_EQ(actions[1].at("refused"), "no round waiting");
}

// Round 2 brings the first armoured cars: the banner names them when the called round begins,
// not three seconds before the time the round would have started.
TEST_F(EarlyCallTest, BetweenRoundsTheKeyStartsTheNextRoundNowAndTheBannerAndLabelFollow) {
    PlayToTheWaitAfterRound(1);
    const auto* banner = world().FindByPath("Canvas/WarningBanner")->GetComponent<EnemyWarningBanner>();
    // Leaves over a second before the banner would be due by itself, so the frame played next
    // cannot bring it up and only the call can explain it later.
    ASSERT_GT(*Director().SecondsToNextRound(), banner->secondsAhead + 1);
    Frames(1);
    EXPECT_NE(banner->Shown(), EnemyType::EnemyType03) << "too early for the warning without a call";
    EXPECT_EQ(Label("Canvas/RoundLabel/Text"), "Round 2/4");
    const double calledAt = td::Time::timeAsDouble();
    PressKey(td::KeyCode::N);
    EXPECT_EQ(Director().roundsCalledEarly, 1);
    EXPECT_TRUE(Director().hordeRunning) << "round 2's first horde spawns";
    EXPECT_EQ(Director().rIndex, 1);
    EXPECT_EQ(banner->Shown(), EnemyType::EnemyType03);
    EXPECT_EQ(Label("Canvas/RoundLabel/Text"), "Round 2/4");
    // Fewer than three frames of game time may pass, 0.05 s, so the round cannot have started by
    // its own timer.
    EXPECT_LT(td::Time::timeAsDouble() - calledAt, 3.0 / 60);
}

TEST_F(EarlyCallTest, NoCallWhileAHordeRunsWhilePausedOrOnceTheMatchHasEnded) {
    enum class When { RoundRunning, Paused, Ended };
    const struct {
        const char* what;
        When when;
    } cases[] = {
        {"a round running", When::RoundRunning}, {"paused", When::Paused}, {"the match ended", When::Ended}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a freshly loaded level, so `roundsCalledEarly` is 0 again and
        // nothing of the case before carries over.
        ASSERT_TRUE(engine().scenes().LoadSceneNow("Scenes/World1/01-03"));
        Frames(1);
        Match().lives = 10000;
        if (c.when == When::RoundRunning) {
            PlayToTheWaitAfterRound(1);
            // The wait lasts 6 s, so seven seconds of frames reach into round 2.
            Frames(7 * 60);
        }
        if (c.when == When::Paused) td::Time::SetTimeScale(0);
        if (c.when == When::Ended) Match().gameEnded = true;
        // One frame lets the button react to the new state before it is checked.
        Frames(1);
        EXPECT_FALSE(ButtonShown());
        const int coins = Match().coins;
        const int round = Director().rIndex;
        PressKey(td::KeyCode::N);
        EXPECT_FALSE(MatchCommands::CallNextRound());
        EXPECT_EQ(Match().coins, coins);
        EXPECT_EQ(Director().rIndex, round);
        EXPECT_EQ(Director().roundsCalledEarly, 0);
        // The time scale is global and would otherwise stay at 0 after the paused case.
        td::Time::SetTimeScale(1);
    }
    std::vector<std::string> refusals;
    for (const Json& line : Lines("action")) refusals.push_back(line.value("refused", ""));
    // One refusal for each case, in the order of `cases`. They come from the direct calls; the key
    // presses add no line.
    EXPECT_EQ(refusals, (std::vector<std::string>{"no round waiting", "paused", "match ended"}));
}

}  // namespace
}  // namespace game::test
