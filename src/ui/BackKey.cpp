/*
 * Polls Escape each frame and passes the press to one button at most, the order of `buttons`
 * deciding which.
 */
#include "ui/BackKey.h"

#include "platform/core/Registry.h"
#include "platform/input/Input.h"

namespace game {

void BackKey::Update() {
    if (td::Input::GetKeyDown(td::KeyCode::Escape)) PressFirstAvailable();
}

void BackKey::PressFirstAvailable() {
    for (const td::Ref<td::Button>& reference : buttons) {
        td::Button* button = reference.Get();
        if (button && button->IsActiveAndEnabled() && button->IsInteractable()) {
            button->InvokeOnClick();
            // Stop after one: the click may make a later button available, and the same press must
            // not reach it.
            return;
        }
    }
}

void BackKey::Register(td::Registry& registry) {
    registry.Component<BackKey>("BackKey").Field("buttons", &BackKey::buttons);
}

}  // namespace game
