/*
 * Holds the input state of the current frame, written by the backend and read by the game. Presses
 * and releases set flags that last one frame beside held flags that persist. BeginFrame clears the
 * one-frame flags, so it must run before a new frame's events are fed in, or they would be lost.
 * Live touches sit packed in the first touchCount_ slots of touches_ and are looked up by finger
 * id. A queued tap goes through the same press and touch methods, BeginFrame playing its press in
 * one frame and its release in the next.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace td {
namespace {

bool ValidButton(int button) {
    return button >= 0 && button < Input::kMouseButtons;
}

}  // namespace

// Matches the whole name, case included, so "w" is not found. `found` is written on both paths and
// must not be null. An unknown name gives KeyCode::Count, which PressKey, ReleaseKey and SetKey
// ignore.
KeyCode Input::KeyFromName(std::string_view name, bool* found) {
    static constexpr std::pair<std::string_view, KeyCode> kNames[] = {{"W", KeyCode::W},
                                                                      {"S", KeyCode::S},
                                                                      {"Return", KeyCode::Return},
                                                                      {"Backspace", KeyCode::Backspace},
                                                                      {"Escape", KeyCode::Escape},
                                                                      {"LeftControl", KeyCode::LeftControl},
                                                                      {"RightControl", KeyCode::RightControl},
                                                                      {"F11", KeyCode::F11},
                                                                      {"Q", KeyCode::Q},
                                                                      {"F", KeyCode::F},
                                                                      {"U", KeyCode::U},
                                                                      {"N", KeyCode::N},
                                                                      {"Tab", KeyCode::Tab},
                                                                      {"Space", KeyCode::Space},
                                                                      {"Up", KeyCode::Up},
                                                                      {"Down", KeyCode::Down},
                                                                      {"Left", KeyCode::Left},
                                                                      {"Right", KeyCode::Right},
                                                                      {"T", KeyCode::T}};
    for (const auto& [keyName, key] : kNames) {
        if (keyName == name) {
            *found = true;
            return key;
        }
    }
    *found = false;
    return KeyCode::Count;
}

void Input::BeginFrame() {
    down_.fill(false);
    up_.fill(false);
    keyDown_.fill(false);
    scroll_ = 0;
    // Compacts in place: `kept` never passes `i`, so no unread slot is overwritten. With slot 0
    // ended and slot 1 moved, the second touch goes to slot 0 and the count becomes 1.
    int kept = 0;
    for (int i = 0; i < touchCount_; ++i) {
        Touch touch = touches_[static_cast<size_t>(i)];
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) continue;
        touch.phase = TouchPhase::Stationary;
        touch.deltaPosition = {};
        touches_[static_cast<size_t>(kept++)] = touch;
    }
    touchCount_ = kept;
    // Comes after the clearing above, so that the flags set here last through the new frame.
    // Release goes before press: if another tap was queued while the first was down, both happen
    // now, and the reverse order would leave the new tap already released.
    if (tapReleaseDue_) {
        ReleasePointer(0);
        TouchUp(0);
        tapReleaseDue_ = false;
    }
    if (tapQueued_) {
        SetPointerPosition(queuedTap_);
        PressPointer(0);
        TouchDown(0, queuedTap_);
        tapQueued_ = false;
        tapReleaseDue_ = true;
    }
}

void Input::QueueTap(Vector2 screen) {
    // There is room for one tap: a second one queued before the next BeginFrame replaces the
    // first.
    queuedTap_ = screen;
    tapQueued_ = true;
}

void Input::SetPointerPosition(Vector2 screen) {
    pointer_ = screen;
}

void Input::PressPointer(int button) {
    if (!ValidButton(button)) return;
    down_[static_cast<size_t>(button)] = true;
    held_[static_cast<size_t>(button)] = true;
}

void Input::ReleasePointer(int button) {
    if (!ValidButton(button)) return;
    up_[static_cast<size_t>(button)] = true;
    held_[static_cast<size_t>(button)] = false;
}

void Input::PressKey(KeyCode key) {
    // Count equals the size of the key arrays, so as an index it would run past their end.
    if (key == KeyCode::Count) return;
    keyDown_[static_cast<size_t>(key)] = true;
    keyHeld_[static_cast<size_t>(key)] = true;
}

void Input::ReleaseKey(KeyCode key) {
    if (key == KeyCode::Count) return;
    keyHeld_[static_cast<size_t>(key)] = false;
}

// The pointer leads into touches_, where BeginFrame may put another touch in the same slot, so it
// must not be kept across frames.
Touch* Input::FindTouch(int fingerId) {
    for (int i = 0; i < touchCount_; ++i) {
        if (touches_[static_cast<size_t>(i)].fingerId == fingerId) return &touches_[static_cast<size_t>(i)];
    }
    return nullptr;
}

bool Input::HasTouch(int fingerId) const {
    for (int i = 0; i < touchCount_; ++i) {
        if (touches_[static_cast<size_t>(i)].fingerId == fingerId) return true;
    }
    return false;
}

void Input::TouchDown(int fingerId, Vector2 screen) {
    // A finger still in the list, even one that ended this frame, starts again in its own slot
    // instead of taking a second.
    if (Touch* existing = FindTouch(fingerId)) {
        *existing = {fingerId, screen, {}, TouchPhase::Began};
        return;
    }
    // With all slots taken the new finger is dropped; its later moves and ups find no touch and do
    // nothing.
    if (touchCount_ >= kMaxTouches) return;
    touches_[static_cast<size_t>(touchCount_++)] = {fingerId, screen, {}, TouchPhase::Began};
}

void Input::TouchMove(int fingerId, Vector2 screen) {
    Touch* touch = FindTouch(fingerId);
    if (!touch) return;
    // Several moves in one frame add up: x going from 10 to 12 and then 15 gives a delta of 5.
    touch->deltaPosition += screen - touch->position;
    touch->position = screen;
    // Began survives moves within the same frame, so the game still sees the touch start.
    if (touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
}

void Input::SetButton(int button, bool down, bool held, bool up) {
    if (!ValidButton(button)) return;
    down_[static_cast<size_t>(button)] = down;
    held_[static_cast<size_t>(button)] = held;
    up_[static_cast<size_t>(button)] = up;
}

void Input::SetKey(KeyCode key, bool down, bool held) {
    if (key == KeyCode::Count) return;
    keyDown_[static_cast<size_t>(key)] = down;
    keyHeld_[static_cast<size_t>(key)] = held;
}

void Input::SetTouches(const Touch* touches, int count) {
    // A count of 12 keeps 10 and a negative one keeps none.
    touchCount_ = std::clamp(count, 0, kMaxTouches);
    for (int i = 0; i < touchCount_; ++i) touches_[static_cast<size_t>(i)] = touches[i];
}

// The touch stays in its slot with the final phase until the next BeginFrame drops it, which gives
// the game one frame to see the end.
void Input::TouchUp(int fingerId, bool canceled) {
    if (Touch* touch = FindTouch(fingerId))
        touch->phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
}

}  // namespace td
