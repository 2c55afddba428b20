/*
 * Holds one click listener in the user interface while enabled and plays the entity's sound from
 * it.
 */
#include "ui/ClickSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/content/Registry.h"
#include "platform/core/Engine.h"
#include "platform/widgets/UISystem.h"

namespace game {

void ClickSound::OnEnable() {
    // The listener captures a bare `this`, so OnDisable has to remove it before the component
    // goes.
    listener_ = td::Engine::Get().ui().AddClickListener([this](td::Button&) {
        if (td::AudioSource* sound = GetComponent<td::AudioSource>()) sound->Play();
    });
}

void ClickSound::OnDisable() {
    if (listener_ != 0) td::Engine::Get().ui().RemoveClickListener(listener_);
    listener_ = 0;
}

void ClickSound::Register(td::Registry& registry) {
    registry.Component<ClickSound>("ClickSound");
}

}  // namespace game
