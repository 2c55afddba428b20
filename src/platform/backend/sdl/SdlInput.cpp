/*
 * Translates SDL's mouse, finger, keyboard and controller events into calls on the engine's Input,
 * with positions in window pixels from the bottom left. Each frame BeginFrame runs first, to end
 * the touches held over from the frame before, and then Apply takes the polled events one by one.
 * The left mouse button also acts as a touch, sharing the first touch slot with the fingers, so
 * the finger slots, the mouse's touch and the pending ends are checked together before a slot is
 * given out. SetWindowSize must have the current sizes before positions are converted.
 */
#include "platform/backend/sdl/SdlInput.h"

#include "platform/backend/sdl/SdlLibrary.h"
#include "platform/core/Debug.h"
#include "platform/input/Input.h"

#include <fmt/format.h>

#include <algorithm>

namespace td::sdl {
namespace {

// SDL's id for mouse events it makes up from touches (SDL_TOUCH_MOUSEID).
constexpr Uint32 kTouchMouse = 0xFFFFFFFFu;
// The touch id used by the left mouse button. It is also the index of the first finger slot, so
// the two must never hold it at once.
constexpr int kMouseTouch = 0;

// Maps by SDL keycode, which follows the keyboard layout, not the key's place. For a key not
// listed `code` is left alone and the result is false, which lets Apply pass the event on.
bool KeyCodeOf(SDL_Keycode key, KeyCode& code) {
    switch (key) {
        case SDLK_w:
            code = KeyCode::W;
            return true;
        case SDLK_s:
            code = KeyCode::S;
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            code = KeyCode::Return;
            return true;
        case SDLK_BACKSPACE:
            code = KeyCode::Backspace;
            return true;
        case SDLK_ESCAPE:
            code = KeyCode::Escape;
            return true;
        case SDLK_LCTRL:
            code = KeyCode::LeftControl;
            return true;
        case SDLK_RCTRL:
            code = KeyCode::RightControl;
            return true;
        case SDLK_F11:
            code = KeyCode::F11;
            return true;
        case SDLK_q:
            code = KeyCode::Q;
            return true;
        case SDLK_f:
            code = KeyCode::F;
            return true;
        case SDLK_u:
            code = KeyCode::U;
            return true;
        case SDLK_n:
            code = KeyCode::N;
            return true;
        case SDLK_TAB:
            code = KeyCode::Tab;
            return true;
        case SDLK_SPACE:
            code = KeyCode::Space;
            return true;
        case SDLK_UP:
            code = KeyCode::Up;
            return true;
        case SDLK_DOWN:
            code = KeyCode::Down;
            return true;
        case SDLK_LEFT:
            code = KeyCode::Left;
            return true;
        case SDLK_RIGHT:
            code = KeyCode::Right;
            return true;
        case SDLK_t:
            code = KeyCode::T;
            return true;
        default:
            return false;
    }
}

// Other buttons give -1, which MouseButton drops.
int ButtonIndex(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

// Kept at 1 or more, as MouseToScreen divides by the size in points and a window may report 0.
void SdlInput::SetWindowSize(Vector2 points, Vector2 pixels) {
    points_ = {std::max(points.x, 1.0f), std::max(points.y, 1.0f)};
    pixels_ = {std::max(pixels.x, 1.0f), std::max(pixels.y, 1.0f)};
}

// Mouse events come in whole points from the top left. The half aims at the point's centre, and
// the scale covers displays with more pixels than points: with 1280x720 points on 2560x1440
// pixels, (0, 0) becomes (1, 1439).
Vector2 SdlInput::MouseToScreen(int x, int y) const {
    const Vector2 scale{pixels_.x / points_.x, pixels_.y / points_.y};
    return {(static_cast<float>(x) + 0.5f) * scale.x, pixels_.y - (static_cast<float>(y) + 0.5f) * scale.y};
}

// SDL gives finger positions as fractions of the window, so the size in points plays no part: y
// 0.25 in 720 pixels becomes 540.
Vector2 SdlInput::FingerToScreen(float x, float y) const {
    return {x * pixels_.x, (1 - y) * pixels_.y};
}

// Sends the ends that EndTouch put off. It has to run before the frame's events, since a slot with
// a pending end is refused to new fingers.
void SdlInput::BeginFrame(Input& input) {
    for (size_t i = 0; i < endNextFrame_.size(); ++i) {
        if (!endNextFrame_[i]) continue;
        endNextFrame_[i] = false;
        input.TouchUp(static_cast<int>(i));
    }
}

// True means the event was taken, even if it changed nothing, as with an extra mouse button or a
// finger without a slot. Only unmapped keys and other kinds of event return false.
bool SdlInput::Apply(const SDL_Event& event, Input& input) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            MouseButton(event.button, event.type == SDL_MOUSEBUTTONDOWN, input);
            return true;
        case SDL_MOUSEMOTION:
            MouseMotion(event.motion, input);
            return true;
        case SDL_MOUSEWHEEL:
            input.Scroll(event.wheel.preciseY);
            return true;
        case SDL_FINGERDOWN:
            FingerDown(event.tfinger, input);
            return true;
        case SDL_FINGERMOTION:
            FingerMotion(event.tfinger, input);
            return true;
        case SDL_FINGERUP:
            FingerUp(event.tfinger, input);
            return true;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            return Key(event.key, event.type == SDL_KEYDOWN, input);
        case SDL_CONTROLLERDEVICEADDED:
            // SDL sends a controller's button and axis events only once it is opened. In this
            // event `which` is the device index that the open call expects.
            sdl::Library().SDL_GameControllerOpen(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            ControllerButton(event.cbutton, event.type == SDL_CONTROLLERBUTTONDOWN, input);
            return true;
        case SDL_CONTROLLERAXISMOTION:
            ControllerAxis(event.caxis, input);
            return true;
        default:
            return false;
    }
}

void SdlInput::MouseButton(const SDL_MouseButtonEvent& event, bool pressed, Input& input) {
    const int button = ButtonIndex(event.button);
    if (button < 0) return;
    const Vector2 screen = MouseToScreen(event.x, event.y);
    input.SetPointerPosition(screen);
    if (pressed) {
        input.PressPointer(button);
    } else {
        input.ReleasePointer(button);
    }
    // Only the left button doubles as a touch. Events SDL made up from a finger are left out, as
    // the finger's own events already report it.
    if (button != 0 || event.which == kTouchMouse) return;
    // No mouse touch starts while a finger is down or the shared id is still in use. `mouseTouch_`
    // then stays false, so the matching release ends nothing.
    if (pressed && !AnyFingerDown() && !input.HasTouch(kMouseTouch)) {
        input.TouchDown(kMouseTouch, screen);
        mouseTouch_ = true;
    } else if (!pressed && mouseTouch_) {
        input.TouchMove(kMouseTouch, screen);
        EndTouch(kMouseTouch, input);
        mouseTouch_ = false;
    }
}

// The pointer follows made-up events too, but the mouse's touch moves only with a real mouse.
void SdlInput::MouseMotion(const SDL_MouseMotionEvent& event, Input& input) {
    const Vector2 screen = MouseToScreen(event.x, event.y);
    input.SetPointerPosition(screen);
    if (mouseTouch_ && event.which != kTouchMouse) input.TouchMove(kMouseTouch, screen);
}

int SdlInput::FingerIndex(SDL_FingerID id) const {
    for (size_t i = 0; i < fingers_.size(); ++i) {
        // A released slot keeps its old id, so `down` has to be checked as well.
        if (fingers_[i].down && fingers_[i].id == id) return static_cast<int>(i);
    }
    return kNoFinger;
}

bool SdlInput::AnyFingerDown() const {
    for (const Finger& finger : fingers_) {
        if (finger.down) return true;
    }
    return false;
}

// A second down for a finger already held is ignored. When no slot is free the finger is dropped,
// and its later motion and up events find no slot and do nothing.
void SdlInput::FingerDown(const SDL_TouchFingerEvent& event, Input& input) {
    if (FingerIndex(event.fingerId) != kNoFinger) return;
    for (size_t i = 0; i < fingers_.size(); ++i) {
        const int slot = static_cast<int>(i);
        // Slot 0 may be held by the mouse; a pending end still owns its slot for this frame.
        if (fingers_[i].down || endNextFrame_[i] || (slot == kMouseTouch && mouseTouch_)) continue;
        fingers_[i] = {event.fingerId, true};
        input.TouchDown(slot, FingerToScreen(event.x, event.y));
        return;
    }
}

void SdlInput::FingerMotion(const SDL_TouchFingerEvent& event, Input& input) {
    const int slot = FingerIndex(event.fingerId);
    if (slot != kNoFinger) input.TouchMove(slot, FingerToScreen(event.x, event.y));
}

void SdlInput::FingerUp(const SDL_TouchFingerEvent& event, Input& input) {
    const int slot = FingerIndex(event.fingerId);
    if (slot == kNoFinger) return;
    // Moved first, so that the touch ends where the finger was lifted.
    input.TouchMove(slot, FingerToScreen(event.x, event.y));
    fingers_[static_cast<size_t>(slot)].down = false;
    EndTouch(slot, input);
}

// A touch still in its Began phase, as when down and up arrive in one poll, is not ended at once:
// the game would otherwise get no frame in which to see it begin. Its flag makes the next
// BeginFrame end it. An id with no current touch is ignored.
void SdlInput::EndTouch(int fingerId, Input& input) {
    for (int i = 0; i < input.touches(); ++i) {
        const Touch& touch = input.touch(i);
        if (touch.fingerId != fingerId) continue;
        if (touch.phase == TouchPhase::Began) {
            endNextFrame_[static_cast<size_t>(fingerId)] = true;
        } else {
            input.TouchUp(fingerId);
        }
        return;
    }
}

// A failure is only logged, and the game goes on without controllers.
void SdlInput::StartControllers() {
    // The devices already plugged in are announced as added by the first events polled.
    if (sdl::Library().SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        Debug::Log(fmt::format("No game controllers: {}", sdl::Library().SDL_GetError()));
}

// Buttons press the same key codes as the keyboard, so the game needs no controller handling of
// its own. Unmapped buttons return before any key is touched.
void SdlInput::ControllerButton(const SDL_ControllerButtonEvent& event, bool pressed, Input& input) {
    KeyCode code = KeyCode::Count;
    switch (event.button) {
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            code = KeyCode::Up;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            code = KeyCode::Down;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            code = KeyCode::Left;
            break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            code = KeyCode::Right;
            break;
        case SDL_CONTROLLER_BUTTON_A:
            code = KeyCode::Space;
            break;
        case SDL_CONTROLLER_BUTTON_X:
            code = KeyCode::Tab;  // over a level's map the d-pad has the cursor: X reaches the buttons
            break;
        case SDL_CONTROLLER_BUTTON_B:
        case SDL_CONTROLLER_BUTTON_START:
            code = KeyCode::Escape;
            break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            code = KeyCode::F;
            break;
        default:
            return;
    }
    if (pressed) {
        input.PressKey(code);
    } else {
        input.ReleaseKey(code);
    }
}

// The stick counts as an arrow held once it is pushed past half way, and let go below a quarter.
void SdlInput::ControllerAxis(const SDL_ControllerAxisEvent& event, Input& input) {
    constexpr int kPushed = 16384;
    constexpr int kLetGo = 8192;
    const bool horizontal = event.axis == SDL_CONTROLLER_AXIS_LEFTX;
    if (!horizontal && event.axis != SDL_CONTROLLER_AXIS_LEFTY) return;
    // Each axis keeps its own direction, -1, 0 or 1, so a diagonal push can hold two arrows at
    // once.
    int& held = horizontal ? stickX_ : stickY_;
    const int value = event.value;
    int now = held;
    if (value >= kPushed) now = 1;
    if (value <= -kPushed) now = -1;
    // The gap between the two limits stops a stick resting near one of them from flickering. At
    // 20000 the direction becomes 1, at 10000 it stays 1, and at 8000 it returns to 0.
    if (held != 0 && value > -kLetGo && value < kLetGo) now = 0;
    // The stick sends many values while it moves; only a change of direction reaches the keys.
    if (now == held) return;
    // SDL's stick y grows downwards.
    const KeyCode negative = horizontal ? KeyCode::Left : KeyCode::Up;
    const KeyCode positive = horizontal ? KeyCode::Right : KeyCode::Down;
    // A swing straight from one side to the other lets go of the old arrow before pressing the new
    // one.
    if (held != 0) input.ReleaseKey(held < 0 ? negative : positive);
    if (now != 0) input.PressKey(now < 0 ? negative : positive);
    held = now;
}

bool SdlInput::Key(const SDL_KeyboardEvent& event, bool pressed, Input& input) {
    KeyCode code = KeyCode::Count;
    if (!KeyCodeOf(event.keysym.sym, code)) return false;
    if (pressed) {
        // The system's auto-repeat is not a new press, but the event still counts as taken.
        if (event.repeat == 0) input.PressKey(code);
    } else {
        input.ReleaseKey(code);
    }
    return true;
}

}  // namespace td::sdl
