/*
 * Checks the camera's zoom steps, the limits on panning, and the keys, wheel, touches and match
 * end that drive or block them, then the size that CameraView picks for wide screens. The zoom
 * tests share one camera at the widest size; they call ZoomIn, ZoomOut and MoveCamera directly, or
 * feed the input through FrameWith and let the component react in its own frame. Dragging depends
 * on the length of the last frame, so tests that drag first play a frame with the time settings
 * they need. Sizes are compared exactly, because the steps must land on the limits without
 * rounding drift.
 */
#include "ui/CameraView.h"
#include "ui/CameraZoom.h"

#include "game/GameRegistry.h"
#include "match/EnemyWavesGameMode.h"
#include "match/GameMode.h"

#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "support/EngineTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace game::test {
namespace {

using td::test::kFrame;

// A camera with the zoom at its defaults (max 10, min 5, three steps) on a 1280 x 720 screen.
class CameraZoomTest : public td::test::EngineTest {
  protected:
    CameraZoomTest() : EngineTest(&RegisterGameTypes) {}

    void SetUp() override {
        EngineTest::SetUp();
        td::Entity* entity = world().CreateEntity("Main Camera");
        camera_ = entity->AddComponent<td::Camera>();
        zoom_ = entity->AddComponent<CameraZoom>();
        // Set before the first frame, so that the zoom finds the camera at its widest when it
        // initialises.
        camera_->orthographicSize = 10;
        Frames(1);
    }

    float Size() const { return camera_->orthographicSize; }
    td::Vector2 Position() const { return {zoom_->entity().position().x, zoom_->entity().position().y}; }
    void Place(float x, float y) { zoom_->entity().SetPosition({x, y, -10}); }

    // One frame in which `act` feeds the input, as the window does between two frames.
    void FrameWith(const std::function<void(td::Input&)>& act, double frameTime = kFrame) {
        td::Input& input = engine().input();
        // BeginFrame comes before act, so that what act feeds in belongs to the frame played next.
        input.BeginFrame();
        act(input);
        engine().Frame(frameTime);
    }
    // Two fingers on a horizontal line, `distance` pixels apart.
    void PlaceFingers(td::Input& input, float distance, bool down) {
        // The fingers stay centred on the screen: 400 px apart puts them at x 440 and 840.
        const td::Vector2 centre{640, 360};
        const td::Vector2 left = centre - td::Vector2{distance / 2, 0};
        const td::Vector2 right = centre + td::Vector2{distance / 2, 0};
        if (down) {
            input.TouchDown(0, left);
            input.TouchDown(1, right);
        } else {
            input.TouchMove(0, left);
            input.TouchMove(1, right);
        }
    }

    td::Camera* camera_ = nullptr;
    CameraZoom* zoom_ = nullptr;
};

TEST_F(CameraZoomTest, StepsOfTheDefaultsIn32BitFloatsEndExactlyAtMinAndMax) {
    // (10 - 5) / 3 as a 32-bit float. Three such steps down from 10 give 8.333333, 6.6666665 and
    // 5, and the fourth call stays at the limit.
    EXPECT_EQ(zoom_->stepValue, 1.6666666f);
    std::vector<float> sizes;
    for (int i = 0; i < 4; ++i) {
        zoom_->ZoomIn();
        sizes.push_back(Size());
    }
    EXPECT_EQ(sizes, (std::vector<float>{8.333333f, 6.6666665f, 5.0f, 5.0f}));
    sizes.clear();
    for (int i = 0; i < 4; ++i) {
        zoom_->ZoomOut();
        sizes.push_back(Size());
    }
    EXPECT_EQ(sizes, (std::vector<float>{6.6666665f, 8.333333f, 10.0f, 10.0f}));
}

TEST_F(CameraZoomTest, ASceneSizeOutsideTheRangeIsBroughtIntoItByTheFirstStep) {
    camera_->orthographicSize = 12;
    // A step out from 12 would give 13.67 and, further down, a step in from 3 would give 1.33;
    // both are held to the nearer limit.
    zoom_->ZoomOut();
    EXPECT_EQ(Size(), 10.0f);
    camera_->orthographicSize = 3;
    zoom_->ZoomIn();
    EXPECT_EQ(Size(), 5.0f);
}

TEST_F(CameraZoomTest, AtTheWidestZoomFromTheStartTheViewIsThePanBoundsAndEveryDragIsCancelled) {
    zoom_->ZoomOut();
    EXPECT_EQ(Position(), (td::Vector2{0, 0}));
    // The bounds include their minimum edges but not their maximum ones. A view as large as the
    // bounds therefore does not count as inside, which is why the drags below are refused in any
    // direction.
    const CameraZoom::Area view = zoom_->View();
    EXPECT_TRUE(zoom_->PanBounds().Contains(view.min));
    EXPECT_FALSE(zoom_->PanBounds().Contains(view.Max())) << "the maximum edges are not inside";
    for (const td::Vector3 drag : {td::Vector3{10, 0, 0}, td::Vector3{0, -10, 0}, td::Vector3{-3, 4, 0}}) {
        zoom_->MoveCamera(drag);
        EXPECT_EQ(Position(), (td::Vector2{0, 0}));
    }
}

TEST_F(CameraZoomTest, ADragEndingWithTheViewOnTheBoundsMaximumEdgeIsCancelledWholeOnBothAxes) {
    // Frames of 1/64 s and a size of 4 make the step exact: 8 px x 1 x 4 x 1/64 = 0.5 units.
    zoom_->speed = 1;
    camera_->orthographicSize = 4;
    // MoveCamera is called outside a frame and uses the length of the last one, so this frame sets
    // the 1/64 s.
    Frames(1, 1.0 / 64);
    // With a size of 4 the view's top is at 9 here, at 9.5 after the first drag, and would be at
    // 10 after the second.
    Place(1, 5);
    zoom_->MoveCamera({8, -8, 0});
    EXPECT_EQ(Position(), (td::Vector2{0.5f, 5.5f})) << "inside: the camera moves against the finger";
    zoom_->MoveCamera({8, -8, 0});
    EXPECT_EQ(Position(), (td::Vector2{0.5f, 5.5f}))
        << "y 6 puts the view's top on the bounds' top (10): cancelled, x included";
}

TEST_F(CameraZoomTest, DragsMoveNothingWhileTheGameStandsStill) {
    zoom_->speed = 1;
    // Size 5 leaves room to pan on both axes, so a camera that stays put is held by the stopped
    // time and not by the bounds.
    camera_->orthographicSize = 5;
    td::Time::SetTimeScale(0);
    Frames(1);
    zoom_->MoveCamera({30, 30, 0});
    EXPECT_EQ(Position(), (td::Vector2{0, 0}));
}

// The drag follows the finger at the time scale's pace; the game speed (fast-forward) is not
// part of it, so a drag at 2x moves the camera as far as at 1x.
TEST_F(CameraZoomTest, ADragMovesAsFarAtEveryGameSpeed) {
    zoom_->speed = 1;
    camera_->orthographicSize = 5;
    std::vector<float> moved;
    for (const float gameSpeed : {1.0f, 2.0f}) {
        // Both runs start from the centre, so that position x is the distance moved.
        Place(0, 0);
        td::Time::SetGameSpeed(gameSpeed);
        Frames(1);
        zoom_->MoveCamera({-30, 0, 0});
        moved.push_back(Position().x);
    }
    td::Time::SetGameSpeed(1);
    // Without this, two drags that both moved nothing would pass as equal.
    ASSERT_GT(moved[0], 0);
    EXPECT_FLOAT_EQ(moved[1], moved[0]) << "2x drags as far as 1x";
}

struct CorrectionCase {
    const char* name;
    td::Vector2 start;
    td::Vector2 corrected;
};

// Googletest finds this by its name and prints the case's name instead of the bytes of the struct.
void PrintTo(const CorrectionCase& c, std::ostream* os) {
    *os << c.name;
}

class CameraZoomCorrectionTest : public CameraZoomTest,
                                 public ::testing::WithParamInterface<CorrectionCase> {};

// Size 8.333333 on 16:9: the view's half extents are 14.814814 x 8.333333 inside bounds of
// 17.777779 x 10, so a corrected camera sits 2.962965 and 1.666667 from the start.
TEST_P(CameraZoomCorrectionTest, ZoomingOutPutsTheViewBackOnACornerOfThePanBounds) {
    // One step before the tested size the view is smaller: at (5, 3) its top is at 9.67, inside
    // the bounds. After the step the right edge would be at 19.81 and the top at 11.33, both
    // outside, so the zoom itself causes the correction.
    camera_->orthographicSize = 6.6666665f;
    Place(GetParam().start.x, GetParam().start.y);
    zoom_->ZoomOut();
    ASSERT_EQ(Size(), 8.333333f);
    EXPECT_NEAR(Position().x, GetParam().corrected.x, 1e-4);
    EXPECT_NEAR(Position().y, GetParam().corrected.y, 1e-4);
}

// The correction goes to a corner and not axis by axis: from (0, 3) only the top is out, yet x
// moves from 0 to 2.962965 too. The names passed at the end become part of the test names, so they
// must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Corners, CameraZoomCorrectionTest,
    ::testing::Values(
        CorrectionCase{"InsideStaysPut", {1, -1}, {1, -1}},
        CorrectionCase{"OutAtTopRightGoesToTheMaximumCorner", {5, 3}, {2.962965f, 1.666667f}},
        CorrectionCase{"OutAtTopOnlyIsAlsoAlignedOnX", {0, 3}, {2.962965f, 1.666667f}},
        CorrectionCase{"OutAtBottomLeftGoesToTheMinimumCorner", {-5, -3}, {-2.962965f, -1.666667f}},
        CorrectionCase{"OutAtTopLeftGoesToTheTopLeftCorner", {-5, 3}, {-2.962965f, 1.666667f}},
        CorrectionCase{"OutAtBottomRightGoesToTheBottomRightCorner", {5, -3}, {2.962965f, -1.666667f}}),
    [](const ::testing::TestParamInfo<CorrectionCase>& param) { return std::string(param.param.name); });

TEST_F(CameraZoomTest, APinchStepNeedsTwentyMorePixelsEachTimeAndLiftingAFingerStartsAgain) {
    camera_->orthographicSize = 5;
    FrameWith([&](td::Input& input) { PlaceFingers(input, 400, true); });
    FrameWith([&](td::Input& input) { PlaceFingers(input, 375, false); });
    EXPECT_EQ(Size(), 6.6666665f) << "25 px closer: one step out";
    // The step is not measured from the start of the gesture: from 400 to 345 would be 55 px, more
    // than the 40 needed. The 30 px count from the 375 of the last step's frame.
    FrameWith([&](td::Input& input) { PlaceFingers(input, 345, false); });
    EXPECT_EQ(Size(), 6.6666665f) << "30 px is not more than 40";
    FrameWith([&](td::Input& input) { PlaceFingers(input, 300, false); });
    EXPECT_EQ(Size(), 8.333333f) << "45 px: the second step";
    EXPECT_EQ(zoom_->zoomTimes, 2);

    FrameWith([](td::Input& input) { input.TouchUp(1); });
    FrameWith([](td::Input&) {});
    EXPECT_EQ(zoom_->zoomTimes, 0) << "one finger left: a new gesture";
    // Finger 0 still rests at x 490, so the new finger starts 300 px away and then moves to 325.
    // These 25 px are enough for a first step; had the count stayed at 2, 60 would be needed.
    FrameWith([](td::Input& input) { input.TouchDown(1, {790, 360}); });
    FrameWith([](td::Input& input) { input.TouchMove(1, {815, 360}); });
    EXPECT_EQ(Size(), 6.6666665f) << "25 px apart: a step in";
}

TEST_F(CameraZoomTest, KeysAndTheMouseWheelZoomOneStepAndOneFingerDrags) {
    FrameWith([](td::Input& input) { input.PressKey(td::KeyCode::W); });
    EXPECT_EQ(Size(), 8.333333f);
    FrameWith([](td::Input& input) { input.ReleaseKey(td::KeyCode::W); });
    FrameWith([](td::Input& input) { input.Scroll(1); });
    EXPECT_EQ(Size(), 6.6666665f);
    // The sign gives the direction and the amount is ignored: three notches back still undo just
    // one step.
    FrameWith([](td::Input& input) { input.Scroll(-3); });
    EXPECT_EQ(Size(), 8.333333f) << "a wheel turn in one frame is one step";
    FrameWith([](td::Input& input) { input.PressKey(td::KeyCode::S); });
    EXPECT_EQ(Size(), 10.0f);

    zoom_->speed = 1;
    // At size 10 the view fills the bounds and no drag would move it, so the view is made smaller
    // first.
    camera_->orthographicSize = 5;
    FrameWith([](td::Input& input) { input.TouchDown(0, {600, 300}); });
    EXPECT_EQ(Position(), (td::Vector2{0, 0})) << "a finger that only touched does not drag";
    FrameWith([](td::Input& input) { input.TouchMove(0, {612, 300}); });
    EXPECT_LT(Position().x, 0.0f) << "the camera moves against the finger";
}

TEST_F(CameraZoomTest, OnceTheMatchHasEndedTheCameraIgnoresEveryInput) {
    td::Entity* gameMode = world().CreateEntity("GameMode");
    auto* mode = gameMode->AddComponent<EnemyWavesGameMode>();
    gameMode->AddComponent<GameMode>();
    // The game mode initialises in this frame, before gameEnded is set, so its start cannot reset
    // the flag.
    Frames(1);
    mode->gameEnded = true;
    FrameWith([](td::Input& input) { input.PressKey(td::KeyCode::W); });
    zoom_->ZoomIn();
    EXPECT_EQ(Size(), 10.0f);
    // At 10 a step out and a drag would have no effect even in a running match; at 6 there is room
    // for both, so the unchanged values show that the ended match blocks them.
    camera_->orthographicSize = 6;
    zoom_->ZoomOut();
    zoom_->MoveCamera({-50, 0, 0});
    EXPECT_EQ(Size(), 6.0f);
    EXPECT_EQ(Position(), (td::Vector2{0, 0}));
}

// A screen in pixels and the orthographic size expected on it, given a scene that starts at 5.5.
struct ScreenCase {
    int width;
    int height;
    float size;
};

class CameraViewTest : public td::test::EngineTest, public ::testing::WithParamInterface<ScreenCase> {
  protected:
    CameraViewTest() : EngineTest(&RegisterGameTypes) {}
};

TEST_P(CameraViewTest, VeryWideScreensGetTheTargetSize) {
    // The screen size is set before the component's first frame, which is when the test expects
    // the camera size to be chosen.
    engine().SetScreenSize(GetParam().width, GetParam().height);
    td::Entity* entity = world().CreateEntity("Main Camera");
    auto* camera = entity->AddComponent<td::Camera>();
    camera->orthographicSize = 5.5f;
    entity->AddComponent<CameraView>();
    Frames(1);
    EXPECT_EQ(camera->orthographicSize, GetParam().size);
}

// The limit is an aspect of 2:1, itself included: 2160 x 1080 is exactly 2 and gets 6.4, while one
// pixel less in width is 1.999 and keeps the scene's 5.5.
INSTANTIATE_TEST_SUITE_P(Screens, CameraViewTest,
                         ::testing::Values(ScreenCase{2400, 1080, 6.4f}, ScreenCase{1920, 1080, 5.5f},
                                           ScreenCase{2160, 1080, 6.4f}, ScreenCase{2159, 1080, 5.5f}));

}  // namespace
}  // namespace game::test
