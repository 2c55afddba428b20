#pragma once
// Per-frame input state: touches, the primary pointer, a few keys and named buttons. The backend
// (a window, or scripted input in headless runs) feeds it; the game reads it through the statics.
// Screen positions are in pixels with the origin at the bottom-left corner, y up.

#include "platform/core/Math.h"

#include <array>
#include <string_view>

namespace td {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// Tab, Space and the arrows move and press the keyboard focus (UISystem); a game controller's
// d-pad, stick and buttons arrive as these keys too. A replay keeps up to 32.
enum class KeyCode {
    W,
    S,
    Return,
    Backspace,
    Escape,
    LeftControl,
    RightControl,
    F11,
    Q,
    F,
    U,
    N,
    Tab,
    Space,
    Up,
    Down,
    Left,
    Right,
    T,
    Count
};

class Input {
  public:
    static constexpr int kMaxTouches = 10;
    static constexpr int kMouseButtons = 3;

    // What the game reads.
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mousePosition();
    static float mouseScrollDelta();
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    // "Fire1": the left mouse button or left Ctrl.
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static KeyCode KeyFromName(std::string_view name, bool* found);

    // What the backend writes. BeginFrame ends the previous frame's presses and releases, drops
    // ended touches and turns moved ones stationary.
    void BeginFrame();
    // A tap the game asks for at a screen point (the map cursor's): pressed at the start of the
    // next frame, as a scripted tap is (the left button and touch 0), and released the frame after.
    void QueueTap(Vector2 screen);
    void SetPointerPosition(Vector2 screen);
    void PressPointer(int button);
    void ReleasePointer(int button);
    void Scroll(float delta) { scroll_ += delta; }
    void PressKey(KeyCode key);
    void ReleaseKey(KeyCode key);
    // Touches by finger id.
    void TouchDown(int fingerId, Vector2 screen);
    void TouchMove(int fingerId, Vector2 screen);
    void TouchUp(int fingerId, bool canceled = false);
    bool HasTouch(int fingerId) const;

    // A replay sets the state a recorded frame saw, part by part.
    void SetButton(int button, bool down, bool held, bool up);
    void SetKey(KeyCode key, bool down, bool held);
    void SetScroll(float delta) { scroll_ = delta; }
    // The first `count` touches (at most kMaxTouches are kept).
    void SetTouches(const Touch* touches, int count);

    // State for the statics.
    int touches() const { return touchCount_; }
    const Touch& touch(int index) const { return touches_[static_cast<size_t>(index)]; }
    bool buttonDown(int b) const { return down_[static_cast<size_t>(b)]; }
    bool buttonHeld(int b) const { return held_[static_cast<size_t>(b)]; }
    bool buttonUp(int b) const { return up_[static_cast<size_t>(b)]; }
    Vector2 pointer() const { return pointer_; }
    float scroll() const { return scroll_; }
    bool keyDown(KeyCode k) const { return keyDown_[static_cast<size_t>(k)]; }
    bool keyHeld(KeyCode k) const { return keyHeld_[static_cast<size_t>(k)]; }

  private:
    Touch* FindTouch(int fingerId);

    std::array<Touch, kMaxTouches> touches_{};
    int touchCount_ = 0;
    bool tapQueued_ = false;
    bool tapReleaseDue_ = false;
    Vector2 queuedTap_;
    std::array<bool, kMouseButtons> down_{};
    std::array<bool, kMouseButtons> held_{};
    std::array<bool, kMouseButtons> up_{};
    Vector2 pointer_;
    float scroll_ = 0;
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyDown_{};
    std::array<bool, static_cast<size_t>(KeyCode::Count)> keyHeld_{};
};

}  // namespace td
