// The static Input the game reads: the running engine's input state of this frame.
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"

namespace td {
namespace {

Input& State() {
    return Engine::Get().input();
}

// Checked before the state is asked, so a button below 0 or from kMouseButtons up reads as not
// pressed instead of reaching the lookup.
bool ValidButton(int button) {
    return button >= 0 && button < Input::kMouseButtons;
}

}  // namespace

int Input::touchCount() {
    return State().touches();
}

Touch Input::GetTouch(int index) {
    const Input& state = State();
    // An index past this frame's touches gives a default Touch, so a caller holding an older count
    // gets no stale data.
    if (index < 0 || index >= state.touches()) return {};
    return state.touch(index);
}

bool Input::GetMouseButtonDown(int button) {
    return ValidButton(button) && State().buttonDown(button);
}
bool Input::GetMouseButton(int button) {
    return ValidButton(button) && State().buttonHeld(button);
}
bool Input::GetMouseButtonUp(int button) {
    return ValidButton(button) && State().buttonUp(button);
}
Vector2 Input::mousePosition() {
    return State().pointer();
}
float Input::mouseScrollDelta() {
    return State().scroll();
}
bool Input::GetKeyDown(KeyCode key) {
    return State().keyDown(key);
}
bool Input::GetKey(KeyCode key) {
    return State().keyHeld(key);
}

// Only "Fire1" is known, held by the left mouse button or left Control; other names give false.
bool Input::GetButton(std::string_view name) {
    return name == "Fire1" && (GetMouseButton(0) || GetKey(KeyCode::LeftControl));
}

// Each source is tested alone: pressing Control while the mouse button is held counts as a new
// press.
bool Input::GetButtonDown(std::string_view name) {
    return name == "Fire1" && (GetMouseButtonDown(0) || GetKeyDown(KeyCode::LeftControl));
}

}  // namespace td
