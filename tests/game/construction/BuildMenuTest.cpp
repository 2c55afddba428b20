// The build menu: its slides on real time, the open button, and the OK and Cancel buttons that
// settle the building cost, with the OK rule and the cost label.

#include "game/construction/ConstructionTest.h"

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"

#include <cmath>

namespace game::test {
namespace {

// Drives a small build scene frame by frame and reads the panel's height, the open button's active
// state, the recorded build events and the game mode's coins. Tests load the scene, ask for a
// slide or place previews, run some frames and look at the result. The slide tests share this
// frame count, 0.35 * 60 = 21, and look just before and just after it so that one frame of
// rounding does not decide them. The coin tests run a frame before reading the cost label or the
// OK button, which follow the coins and the cost once a frame.
constexpr int kSlideFrames = 21;  // 0.35 s at 60 frames a second

class BuildMenuTest : public ConstructionTest {
  protected:
    // 0 is in view and -720 is out of view, the y the scene gives Menu at load; a value between
    // them means a slide is under way.
    float PanelY() { return Find("Canvas/Menu")->localPosition().y; }
    bool OpenButtonShown() { return Find("Canvas/Open")->activeSelf(); }
    // Three guns at 50 each bring the unpaid cost to 150, on three different cells so that no tap
    // meets a taken tile. The build view stays open and the caller settles the cost.
    void PlaceThreeMachineGuns() {
        PickTurret(0);
        TapTile(0, 0);
        TapTile(2, 1);
        TapTile(-2, -1);
    }
};

TEST_F(BuildMenuTest, ThePanelsPositionsAreTheOriginAndOneScreenHeightBelow) {
    // Set before Load so that the menu meets this height when the scene starts. The other tests
    // keep the default screen, where the out position is -720.
    engine().SetScreenSize(2340, 1080);
    Load();
    EXPECT_EQ(Menu().inScreenPosition, td::Vector3(0, 0, 0));
    EXPECT_EQ(Menu().outScreenPosition, td::Vector3(0, -1080, 0));
}

struct SlideCase {
    const char* label;
    bool open;
    bool paused;
    // googletest finds this function by argument lookup and prints the label for a failing case
    // instead of the bytes of the struct.
    friend void PrintTo(const SlideCase& c, std::ostream* out) { *out << c.label; }
};

class MenuSlideTest : public BuildMenuTest, public ::testing::WithParamInterface<SlideCase> {};

// Ease-out rises fast and settles; ease-in starts slowly: both circular, over 0.35 s of real time.
TEST_P(MenuSlideTest, SlidesInZeroPointThreeFiveRealSecondsOnACircularCurve) {
    Load();
    // A close has to start from a menu at rest in view, so the slide in runs to its end first,
    // with one frame to spare.
    if (!GetParam().open) {
        Menu().OpenMenu();
        Frames(kSlideFrames + 1);
    }
    // With a scale of 0 scaled time stands still, so a slide counted on it would stay at its start
    // and miss the checks below.
    if (GetParam().paused) td::Time::SetTimeScale(0);
    const float from = PanelY();
    const float to = GetParam().open ? 0.0f : -720.0f;
    // The expected y after a number of frames. Ten frames into an open, t is 10 / 21 = 0.476 and
    // the way is sqrt(1 - 0.524 * 0.524) = 0.852, so y is -720 + 720 * 0.852, about -107. Ten
    // frames into a close the way is 1 - sqrt(1 - 0.227) = 0.121, so y is about -87.
    const auto eased = [&](int frames) {
        const float t = std::min(1.0f, static_cast<float>(frames) / kSlideFrames);
        const float way = GetParam().open ? std::sqrt(1 - (t - 1) * (t - 1)) : 1 - std::sqrt(1 - t * t);
        return from + (to - from) * way;
    };

    GetParam().open ? Menu().OpenMenu() : Menu().CloseMenu();
    Frames(10);
    // One frame of slack on either side. The y rises in an open and falls in a close, so min and
    // max put the bounds in order for both.
    const float low = std::min(eased(9), eased(11));
    const float high = std::max(eased(9), eased(11));
    EXPECT_GE(PanelY(), low - 0.01f);
    EXPECT_LE(PanelY(), high + 0.01f);
    // Ten more frames make 20 of 21, so the panel must still be short of its end; the two frames
    // after the check make 22.
    Frames(kSlideFrames - 10 - 1);
    EXPECT_NE(PanelY(), to) << "not there a frame early";
    Frames(2);
    EXPECT_FLOAT_EQ(PanelY(), to);
    EXPECT_EQ(OpenButtonShown(), !GetParam().open) << "the open button is back when a close ends";
}

INSTANTIATE_TEST_SUITE_P(Slides, MenuSlideTest,
                         ::testing::Values(SlideCase{"Open", true, false}, SlideCase{"Close", false, false},
                                           SlideCase{"OpenWhilePaused", true, true},
                                           SlideCase{"CloseWhilePaused", false, true}),
                         [](const auto& param) { return std::string(param.param.label); });

// Reduced motion: the menu is in or out in the frame after it is asked for, and the close still
// brings the open button back.
TEST_F(BuildMenuTest, WithReducedMotionTheMenuCutsInAndOut) {
    // The settings belong to the application, not to the scene, so they are put back at the end
    // for the tests that follow. The checks are EXPECT ones, which let a failing test run on to
    // that line.
    const td::PlayerSettings saved = td::Application::Settings();
    td::Application::UseSettings({.reducedMotion = true});
    Load();
    Menu().OpenMenu();
    Frames(1);
    EXPECT_FLOAT_EQ(PanelY(), 0);
    Menu().CloseMenu();
    Frames(1);
    EXPECT_FLOAT_EQ(PanelY(), -720);
    EXPECT_TRUE(OpenButtonShown());
    td::Application::UseSettings(saved);
}

TEST_F(BuildMenuTest, TheOpenButtonHidesWhileTheMenuIsInViewAndComesBackAfterTheClosingSlide) {
    Load();
    Click("Canvas/Open");
    EXPECT_FALSE(OpenButtonShown());
    Frames(kSlideFrames + 1);
    Click("Canvas/Menu/Close");
    Frames(kSlideFrames - 1);
    EXPECT_FALSE(OpenButtonShown());
    Frames(2);
    EXPECT_TRUE(OpenButtonShown());
}

TEST_F(BuildMenuTest, PickingATurretSlidesTheMenuOutAndKeepsTheOpenButtonHiddenUntilTheViewCloses) {
    Load();
    Click("Canvas/Open");
    Frames(kSlideFrames + 1);
    // Picking a turret slides the menu out as a close does, but the end of this slide must not
    // bring the button back while the build view is open. Cancel then shows the button at once,
    // with no frame in between.
    PickTurret(0);
    Frames(kSlideFrames + 1);
    EXPECT_FLOAT_EQ(PanelY(), -720);
    EXPECT_FALSE(OpenButtonShown());
    Click("Canvas/Cancel");
    EXPECT_TRUE(OpenButtonShown());
}

TEST_F(BuildMenuTest, ReopeningWhileTheMenuClosesKeepsTheOpenButtonHidden) {
    Load();
    Click("Canvas/Open");
    Frames(kSlideFrames + 1);
    Click("Canvas/Menu/Close");
    // Five frames in, the close has 16 left. The 22 frames after the reopening would take it past
    // its end, so a close still running would show the button and move the panel.
    Frames(5);
    Menu().OpenMenu();
    Frames(kSlideFrames + 1);
    EXPECT_FLOAT_EQ(PanelY(), 0);
    EXPECT_FALSE(OpenButtonShown()) << "the interrupted close does not finish";
}

TEST_F(BuildMenuTest, OpeningAfterTheMatchEndedLeavesTheMenuOutOfViewAndTheOpenButtonShown) {
    Load();
    GameEventSystem::BroadcastGameOver();
    // The button still takes the press, as Click asserts; it is the menu that declines to open.
    Click("Canvas/Open");
    Frames(kSlideFrames + 1);
    EXPECT_FLOAT_EQ(PanelY(), -720);
    EXPECT_TRUE(OpenButtonShown());
}

// The end of a match (lost or won) with the build view open closes it before any end panel comes
// up: the previews go, their unpaid cost is dropped, the coins stay as they were, and a turret
// button still in view opens nothing afterwards. A menu in view slides out.
struct EndCase {
    const char* name;
    void (*end)();
    bool menuInView;
};

class EndOfMatchBuildTest : public BuildMenuTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfMatchBuildTest, TheEndOfAMatchClosesTheBuildViewAndTheMenu) {
    const EndCase& c = GetParam();
    Load({.coins = 1000});
    PickTurret(0);
    TapTile(0, 0);
    Click("Canvas/Ok");
    Frames(kSlideFrames + 1);
    if (c.menuInView) {
        // No frame runs between this press and the end of the match, so the end meets a slide in
        // that has just started. In the other branch it meets two previews with an unpaid cost of
        // 100.
        Click("Canvas/Open");
    } else {
        PickTurret(0);
        TapTile(2, 1);
        TapTile(1, -2);
    }
    const int coins = Mode().coins;
    ClearEvents();
    c.end();
    Frames(kSlideFrames + 1);
    EXPECT_FALSE(Setter().IsBuildViewOpen());
    EXPECT_EQ(Turrets().size(), 1u) << "only the built turret is left";
    EXPECT_FALSE(TileTaken(1, -2));
    EXPECT_TRUE(TileTaken(0, 0));
    EXPECT_EQ(Mode().buildingCost, 0);
    EXPECT_EQ(Mode().coins, coins) << "nothing paid, nothing refunded";
    // Previews go through the same two events as a press on Cancel. With just the menu in view
    // there is no build view to close, so nothing is raised.
    const std::vector<std::string> closing =
        c.menuInView ? std::vector<std::string>{}
                     : std::vector<std::string>{"OnCancelTurrets", "OnEndEditView"};
    EXPECT_EQ(Events(), closing);
    EXPECT_FLOAT_EQ(PanelY(), -720) << "the menu is out of view";
    EXPECT_TRUE(OpenButtonShown());

    PickTurret(1);
    EXPECT_FALSE(Setter().IsBuildViewOpen()) << "no build view after the end";
}

INSTANTIATE_TEST_SUITE_P(
    LostAndWon, EndOfMatchBuildTest,
    ::testing::Values(EndCase{"lost", &GameEventSystem::BroadcastGameOver, false},
                      EndCase{"won", &GameEventSystem::BroadcastYouWin, false},
                      EndCase{"wonWithTheMenuInView", &GameEventSystem::BroadcastYouWin, true}),
    [](const ::testing::TestParamInfo<EndCase>& param) { return std::string(param.param.name); });

TEST_F(BuildMenuTest, WithoutAGameModeTheMenuStillOpensAndTheButtonsChangeNoCoins) {
    // Made before Load so that it also holds the errors logged while the scene starts. Mode()
    // would dereference a missing instance in this test, so the coins are not read.
    td::LogCapture log;
    Load({.withGameMode = false});
    Click("Canvas/Open");
    Frames(kSlideFrames + 1);
    EXPECT_EQ(log.Count(td::LogLevel::Error, "No GameMode"), 1);
    EXPECT_FLOAT_EQ(PanelY(), 0);

    ClearEvents();
    Menu().ConfirmTurrets();
    Menu().CancelTurrets();
    EXPECT_EQ(log.Count(td::LogLevel::Error, "No TurretDefenseGameMode"), 2 + 2) << "two at start, two here";
    EXPECT_EQ(Events(), (std::vector<std::string>{"OnPlaceTurrets", "OnEndEditView", "OnCancelTurrets",
                                                  "OnEndEditView"}))
        << "the events are raised first";
}

TEST_F(BuildMenuTest, ShortOfCoinsOkIsDisabledTheLabelShowsTheCostAndCancelClearsIt) {
    Load({.coins = 100});
    EXPECT_EQ(CostLabel(), "(0)");
    PlaceThreeMachineGuns();
    Frames(1);
    EXPECT_FALSE(ButtonAt("Canvas/Ok").interactable);
    EXPECT_EQ(CostLabel(), "(150)");
    // Asks the UI directly, because the fixture's Click would fail the test on a refused press.
    EXPECT_FALSE(engine().ui().Click(ButtonAt("Canvas/Ok")));

    Click("Canvas/Cancel");
    Frames(1);
    EXPECT_TRUE(Turrets().empty());
    EXPECT_FALSE(TileTaken(0, 0));
    EXPECT_FALSE(TileTaken(2, 1));
    EXPECT_FALSE(TileTaken(-2, -1));
    EXPECT_EQ(Mode().buildingCost, 0);
    EXPECT_EQ(Mode().coins, 100);
    EXPECT_EQ(CostLabel(), "(0)");
    EXPECT_TRUE(ButtonAt("Canvas/Ok").interactable);
}

TEST_F(BuildMenuTest, CollectingCoinsDuringTheBuildViewEnablesOk) {
    Load({.coins = 100});
    PlaceThreeMachineGuns();
    Frames(1);
    EXPECT_FALSE(ButtonAt("Canvas/Ok").interactable);
    Mode().AddCoins(50);
    Frames(1);
    EXPECT_TRUE(ButtonAt("Canvas/Ok").interactable) << "coins equal to the cost are enough";
}

TEST_F(BuildMenuTest, ConfirmingBuildsEveryPreviewThenPaysTheCost) {
    Load({.coins = 200});
    PlaceThreeMachineGuns();
    Frames(1);
    // Drops what picking and placing raised, so the list checked below holds the confirmation
    // alone.
    ClearEvents();
    Click("Canvas/Ok");
    Frames(1);

    const std::vector<TurretBase*> turrets = Turrets();
    ASSERT_EQ(turrets.size(), 3u);
    for (const TurretBase* turret : turrets) EXPECT_EQ(turret->CurrentState(), TurretBase::State::Active);
    // 200 - 3 * 50 = 50. The cost must be back at 0, or the next confirmation would charge these
    // turrets again.
    EXPECT_EQ(Mode().coins, 50);
    EXPECT_EQ(Mode().buildingCost, 0);
    EXPECT_TRUE(TileTaken(0, 0) && TileTaken(2, 1) && TileTaken(-2, -1));
    EXPECT_EQ(Events(), (std::vector<std::string>{"OnPlaceTurrets", "OnEndEditView"}));
    EXPECT_TRUE(Find("Canvas")->GetComponent<td::AudioSource>()->isPlaying()) << "the confirmation sound";
}

}  // namespace
}  // namespace game::test
