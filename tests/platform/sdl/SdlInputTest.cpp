// The mapping of SDL's input events to the engine's Input, through SDL's own event queue.

#include "platform/backend/sdl/SdlInput.h"
#include "platform/input/Input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace td::test {
namespace {

using sdl::SdlInput;

// Feeds hand-made SDL events through SDL's real queue into the mapping and checks the pointer,
// buttons, touches, keys and scroll that the engine's Input then reports. State carries over from
// frame to frame within a test, so a press in one frame is held in the next until its release is
// sent. SDL counts y downwards from the top while the Input counts it upwards from the bottom, so
// the expected heights are subtracted from the window's. The last test does without the fixture
// and drives a virtual game controller instead.
constexpr float kWidth = 800;
constexpr float kHeight = 600;
constexpr Uint32 kTouchMouse = 0xFFFFFFFFu;  // SDL_TOUCH_MOUSEID

// Finger positions are fractions of the window: equal to a pixel up to float rounding.
::testing::AssertionResult At(Vector2 actual, Vector2 expected) {
    // A thousandth of a pixel is allowed on each axis, far less than the half pixel that sets a
    // pixel's centre apart from its edge.
    if (std::fabs(actual.x - expected.x) < 1e-3f && std::fabs(actual.y - expected.y) < 1e-3f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "at (" << actual.x << ", " << actual.y << "), expected ("
                                         << expected.x << ", " << expected.y << ")";
}

class SdlInputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // Events left in the queue from before would otherwise be mapped in the first frame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        // The first size is in window points, the second in pixels; being equal, they make one
        // point one pixel.
        mapping_.SetWindowSize({kWidth, kHeight}, {kWidth, kHeight});
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // A new frame, then the events through SDL's queue.
    void Frame(const std::vector<SDL_Event>& events) {
        // The Input starts its frame first, then the mapping, and the events come last. What lasts
        // for one frame, such as a button going down, is thereby cleared before new events set it
        // again.
        input_.BeginFrame();
        mapping_.BeginFrame(input_);
        // SDL copies the event into its queue and returns 1 once it is queued; 0 would mean that a
        // filter dropped it.
        for (SDL_Event event : events) ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        SDL_Event event;
        while (SDL_PollEvent(&event)) mapping_.Apply(event, input_);
    }

    // The defaults describe the left button of an ordinary mouse; passing kTouchMouse as the last
    // argument makes the event one that SDL derives from a finger.
    static SDL_Event MouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
        SDL_Event event{};
        event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        event.button.button = button;
        event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        event.button.which = which;
        event.button.x = x;
        event.button.y = y;
        return event;
    }
    static SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.which = which;
        event.motion.x = x;
        event.motion.y = y;
        return event;
    }
    // The position is a fraction of the window, from 0 to 1 with y downwards, and not in points as
    // for the mouse.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.touchId = 1;
        event.tfinger.fingerId = id;
        event.tfinger.x = x;
        event.tfinger.y = y;
        return event;
    }
    // SDL sends further key-down events while a key is held, with a repeat value other than zero.
    static SDL_Event Key(bool down, SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.keysym.sym = key;
        event.key.repeat = repeat;
        return event;
    }

    // Looks a touch up by its id, so that tests with several fingers need not rely on the order of
    // the list. The result is null when no touch has that id.
    const Touch* TouchOf(int fingerId) const {
        for (int i = 0; i < input_.touches(); ++i) {
            if (input_.touch(i).fingerId == fingerId) return &input_.touch(i);
        }
        return nullptr;
    }

    Input input_;
    SdlInput mapping_;
};

TEST_F(SdlInputTest, LeftMouseIsThePointerAndTouchZeroWithYUp) {
    Frame({MouseButton(true, 99, 99)});
    EXPECT_TRUE(input_.buttonDown(0));
    // A mouse position stands for the centre of its pixel: 99 becomes 99.5, and the height 600 -
    // 99.5 = 500.5.
    EXPECT_EQ(input_.pointer(), Vector2(99.5f, kHeight - 99.5f));
    ASSERT_EQ(input_.touches(), 1);
    EXPECT_EQ(input_.touch(0).fingerId, 0);
    EXPECT_EQ(input_.touch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input_.touch(0).position, Vector2(99.5f, kHeight - 99.5f));

    Frame({MouseMotion(109, 119), MouseMotion(129, 139)});
    EXPECT_TRUE(input_.buttonHeld(0));
    EXPECT_FALSE(input_.buttonDown(0));
    ASSERT_NE(TouchOf(0), nullptr);
    EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Moved);
    // Both motions of the frame count together, from (99, 99) to (129, 139). That is 30 to the
    // right and 40 down, which is negative with y up.
    EXPECT_EQ(TouchOf(0)->deltaPosition, Vector2(30, -40));

    Frame({MouseButton(false, 129, 139)});
    EXPECT_TRUE(input_.buttonUp(0));
    EXPECT_FALSE(input_.buttonHeld(0));
    ASSERT_NE(TouchOf(0), nullptr);
    EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Ended);

    // An ended touch is still listed in the frame of its release and is gone in the next.
    Frame({});
    EXPECT_EQ(input_.touches(), 0);
}

TEST_F(SdlInputTest, MouseMotionWithoutThePressMovesOnlyThePointer) {
    Frame({MouseMotion(10, 20)});
    EXPECT_EQ(input_.pointer(), Vector2(10.5f, kHeight - 20.5f));
    EXPECT_EQ(input_.touches(), 0);
}

TEST_F(SdlInputTest, OtherMouseButtonsAreButtonsButNoTouch) {
    struct Case {
        Uint8 sdlButton;
        int button;
    };
    // SDL numbers the middle button 2 and the right one 3, while the engine has them as 2 and 1,
    // so the mapping is more than a shift by one.
    for (const Case c : {Case{SDL_BUTTON_RIGHT, 1}, Case{SDL_BUTTON_MIDDLE, 2}}) {
        Frame({MouseButton(true, 5, 5, c.sdlButton)});
        EXPECT_TRUE(input_.buttonDown(c.button)) << c.button;
        EXPECT_EQ(input_.touches(), 0) << c.button;
        Frame({MouseButton(false, 5, 5, c.sdlButton)});
        EXPECT_TRUE(input_.buttonUp(c.button)) << c.button;
    }
}

TEST_F(SdlInputTest, HighDensityWindowsScalePointsToPixels) {
    // A window of 400 by 300 points shows 800 by 600 pixels, so each point covers two.
    mapping_.SetWindowSize({kWidth / 2, kHeight / 2}, {kWidth, kHeight});
    Frame({MouseButton(true, 100, 50)});
    // The half point is added before scaling: (100 + 0.5) * 2 = 201 and (50 + 0.5) * 2 = 101.
    EXPECT_EQ(input_.pointer(), Vector2(201, kHeight - 101));
    Frame({Finger(SDL_FINGERDOWN, 7, 0.25f, 0.25f)});
    // The mouse button from the frame before is still held and keeps touch 0, so the finger gets
    // id 1. Its fractions apply to the pixel size directly: 0.25 * 800 = 200, and 600 - 150 = 450
    // in height.
    ASSERT_NE(TouchOf(1), nullptr);
    EXPECT_TRUE(At(TouchOf(1)->position, {kWidth / 4, kHeight * 3 / 4}));
}

TEST_F(SdlInputTest, FingersBecomeTouchesWithTheirOwnIdsSoPinchesWork) {
    // SDL's finger ids can be any numbers; the touches get small ones from 0 in the order the
    // fingers land.
    Frame({Finger(SDL_FINGERDOWN, 1001, 0.4f, 0.5f), Finger(SDL_FINGERDOWN, 2002, 0.6f, 0.5f)});
    ASSERT_EQ(input_.touches(), 2);
    ASSERT_NE(TouchOf(0), nullptr);
    ASSERT_NE(TouchOf(1), nullptr);
    EXPECT_TRUE(At(TouchOf(0)->position, {320, 300}));
    EXPECT_TRUE(At(TouchOf(1)->position, {480, 300}));
    EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Began);

    Frame({Finger(SDL_FINGERMOTION, 1001, 0.3f, 0.5f), Finger(SDL_FINGERMOTION, 2002, 0.7f, 0.5f)});
    EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Moved);
    // The finger went from 0.4 to 0.3 of a width of 800, which is 80 pixels to the left.
    EXPECT_FLOAT_EQ(TouchOf(0)->deltaPosition.x, -80);
    EXPECT_FLOAT_EQ(TouchOf(1)->deltaPosition.x, 80);

    // The first finger lifts; the one left keeps its id, and a new finger takes the free one.
    Frame({Finger(SDL_FINGERUP, 1001, 0.3f, 0.5f)});
    EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Ended);
    // The second finger sent no event in this frame, yet its touch has to stay listed.
    EXPECT_EQ(TouchOf(1)->phase, TouchPhase::Stationary);
    Frame({Finger(SDL_FINGERDOWN, 3003, 0.1f, 0.9f)});
    ASSERT_EQ(input_.touches(), 2);
    // Id 0 was freed when the ended touch left the list, so the third finger begins as touch 0 at
    // (0.1 * 800, 600 - 0.9 * 600).
    EXPECT_EQ(TouchOf(0)->phase, TouchPhase::Began);
    EXPECT_TRUE(At(TouchOf(0)->position, {80, 60}));
}

TEST_F(SdlInputTest, MouseEventsMadeFromFingersMoveThePointerButAddNoTouch) {
    // SDL can report one finger both as a finger and as a mouse. Were both taken as touches, a
    // single finger would look like two.
    Frame({MouseButton(true, 400, 300, SDL_BUTTON_LEFT, kTouchMouse), Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
    EXPECT_TRUE(input_.buttonDown(0));
    ASSERT_EQ(input_.touches(), 1);
    EXPECT_EQ(input_.touch(0).fingerId, 0);
    Frame({MouseMotion(440, 300, kTouchMouse), Finger(SDL_FINGERMOTION, 5, 0.55f, 0.5f)});
    EXPECT_EQ(input_.touches(), 1);
    // From 0.5 to 0.55 of the width is 40 pixels, counted once although both events report the
    // same movement.
    EXPECT_FLOAT_EQ(TouchOf(0)->deltaPosition.x, 40);
}

TEST_F(SdlInputTest, TheMouseIsNoTouchWhileARealFingerIsDown) {
    Frame({Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
    Frame({MouseButton(true, 10, 10)});
    EXPECT_TRUE(input_.buttonDown(0));
    ASSERT_EQ(input_.touches(), 1);
    // The touch stays where the finger is, at the middle of the window, and does not jump to the
    // mouse at (10, 10).
    EXPECT_EQ(input_.touch(0).position, Vector2(400, 300));
}

TEST_F(SdlInputTest, ATapWithinOneFrameBeginsThenEndsTheNextFrame) {
    // Down and up arrive in the same frame, for the finger as well as for the mouse.
    Frame({Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f), Finger(SDL_FINGERUP, 9, 0.5f, 0.5f),
           MouseButton(true, 7, 7), MouseButton(false, 7, 7)});
    ASSERT_EQ(input_.touches(), 1) << "the mouse waits while the finger's touch 0 is still showing";
    EXPECT_EQ(input_.touch(0).phase, TouchPhase::Began);
    // Buttons can report down and up in one frame, but a touch has only one phase, so its end has
    // to wait for the next.
    EXPECT_TRUE(input_.buttonDown(0));
    EXPECT_TRUE(input_.buttonUp(0));
    Frame({});
    ASSERT_EQ(input_.touches(), 1);
    EXPECT_EQ(input_.touch(0).phase, TouchPhase::Ended);
    Frame({});
    EXPECT_EQ(input_.touches(), 0);
}

TEST_F(SdlInputTest, KeysMapToTheEngineKeysAndIgnoreRepeats) {
    struct Case {
        SDL_Keycode sdlKey;
        KeyCode key;
    };
    // Both enter keys lead to Return, while the two control keys stay apart.
    const Case cases[] = {{SDLK_w, KeyCode::W},
                          {SDLK_s, KeyCode::S},
                          {SDLK_RETURN, KeyCode::Return},
                          {SDLK_KP_ENTER, KeyCode::Return},
                          {SDLK_BACKSPACE, KeyCode::Backspace},
                          {SDLK_ESCAPE, KeyCode::Escape},
                          {SDLK_LCTRL, KeyCode::LeftControl},
                          {SDLK_RCTRL, KeyCode::RightControl},
                          {SDLK_F11, KeyCode::F11},
                          {SDLK_q, KeyCode::Q}};
    for (const Case& c : cases) {
        Frame({Key(true, c.sdlKey)});
        EXPECT_TRUE(input_.keyDown(c.key)) << SDL_GetKeyName(c.sdlKey);
        // The third argument marks this key-down as a repeat.
        Frame({Key(true, c.sdlKey, 1)});
        EXPECT_FALSE(input_.keyDown(c.key)) << SDL_GetKeyName(c.sdlKey) << ": a repeat is no new press";
        EXPECT_TRUE(input_.keyHeld(c.key)) << SDL_GetKeyName(c.sdlKey);
        Frame({Key(false, c.sdlKey)});
        EXPECT_FALSE(input_.keyHeld(c.key)) << SDL_GetKeyName(c.sdlKey);
    }
    SDL_Event other = Key(true, SDLK_a);
    // Apply returns false for a key the mapping has no use for.
    EXPECT_FALSE(mapping_.Apply(other, input_));
}

TEST_F(SdlInputTest, TheWheelScrolls) {
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    // The whole and the precise amount are set alike, so the result is 2 whichever of them is
    // read.
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2;
    Frame({wheel});
    EXPECT_FLOAT_EQ(input_.scroll(), 2);
}

// A game controller through SDL's own game controller API, as a virtual one (SDL's virtual
// joystick of the game controller kind, with its standard mapping): plugged in, it is opened; its
// buttons and stick arrive as the keys the game reads.
TEST(SdlControllerTest, AVirtualControllersButtonsAndStickArriveAsTheGamesKeys) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SdlInput mapping;
    // This comes before the device is attached, so that the device arrives as one newly plugged
    // in.
    mapping.StartControllers();
    // The call returns the device's index, or a negative number on failure; the last argument
    // gives it no hats.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // The test needs a handle of its own to set the virtual device's buttons and axes.
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    Input input;
    // One frame: the state set on the virtual device, then SDL's events mapped.
    const auto frame = [&](const std::function<void()>& set) {
        input.BeginFrame();
        mapping.BeginFrame(input);
        set();
        // Values set on a virtual device become events only with an update, so it has to run after
        // the change and before the queue is read.
        SDL_JoystickUpdate();
        SDL_Event event;
        while (SDL_PollEvent(&event)) mapping.Apply(event, input);
    };
    // A frame with no input lets the event of the new device reach the mapping, which opens the
    // controller before the first press.
    frame([] {});
    ASSERT_TRUE(SDL_IsGameController(device)) << "the virtual device has the standard mapping";
    struct Press {
        SDL_GameControllerButton button;
        KeyCode key;
    };
    // Several buttons share a key, such as B and Start for Escape. Each is released before the
    // next is pressed, so every button has to bring its key down by itself.
    for (const Press press :
         {Press{SDL_CONTROLLER_BUTTON_A, KeyCode::Space}, Press{SDL_CONTROLLER_BUTTON_B, KeyCode::Escape},
          Press{SDL_CONTROLLER_BUTTON_START, KeyCode::Escape}, Press{SDL_CONTROLLER_BUTTON_X, KeyCode::Tab},
          Press{SDL_CONTROLLER_BUTTON_LEFTSHOULDER, KeyCode::F},
          Press{SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, KeyCode::F},
          Press{SDL_CONTROLLER_BUTTON_DPAD_UP, KeyCode::Up},
          Press{SDL_CONTROLLER_BUTTON_DPAD_DOWN, KeyCode::Down},
          Press{SDL_CONTROLLER_BUTTON_DPAD_LEFT, KeyCode::Left},
          Press{SDL_CONTROLLER_BUTTON_DPAD_RIGHT, KeyCode::Right}}) {
        SCOPED_TRACE(SDL_GameControllerGetStringForButton(press.button));
        frame([&] { SDL_JoystickSetVirtualButton(joystick, press.button, SDL_PRESSED); });
        EXPECT_TRUE(input.keyDown(press.key));
        frame([&] { SDL_JoystickSetVirtualButton(joystick, press.button, SDL_RELEASED); });
        EXPECT_FALSE(input.keyHeld(press.key));
    }
    // The stick: an arrow held past half way, let go below a quarter; y grows downwards.
    frame([&] { SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 20000); });
    EXPECT_TRUE(input.keyDown(KeyCode::Right));
    // Axes reach 32767, so the 20000 before was about 0.61 of the way and 12000 is about 0.37.
    // That would not be enough to press the arrow, but it is enough to keep it held.
    frame([&] { SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 12000); });
    EXPECT_TRUE(input.keyHeld(KeyCode::Right)) << "between a quarter and half way it stays held";
    // At about 0.06 the stick is below a quarter, and the arrow is released.
    frame([&] { SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 2000); });
    EXPECT_FALSE(input.keyHeld(KeyCode::Right));
    // Negative y is the stick pushed up, as the axis grows downwards.
    frame([&] { SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -20000); });
    EXPECT_TRUE(input.keyDown(KeyCode::Up));
    // The handle is closed before its device is detached, and SDL's subsystems end last because
    // both calls need them.
    SDL_JoystickClose(joystick);
    SDL_JoystickDetachVirtual(device);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS);
}

}  // namespace
}  // namespace td::test
