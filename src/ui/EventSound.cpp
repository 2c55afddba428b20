/*
 * Ties one match event, chosen by its name, to the entity's audio source. OnEnable looks the name
 * up and keeps the event it finds, and OnDisable lets go of that same event.
 */
#include "ui/EventSound.h"

#include "match/GameEventSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Debug.h"
#include "platform/core/Entity.h"
#include "platform/core/Registry.h"

#include <array>

namespace game {

void EventSound::PlaySound() {
    if (td::AudioSource* sound = GetComponent<td::AudioSource>()) sound->Play();
}

GameEvent* EventSound::FindEvent() const {
    // Only the events listed here can be named in the content; adding one means raising the
    // array's size too.
    const std::array<GameEvent*, 11> events = {
        &GameEventSystem::OnStartEditView, &GameEventSystem::OnEndEditView,
        &GameEventSystem::OnClosePanel,    &GameEventSystem::OnPlaceTurrets,
        &GameEventSystem::OnCancelTurrets, &GameEventSystem::OnGameOver,
        &GameEventSystem::OnYouWin,        &GameEventSystem::OnPauseGame,
        &GameEventSystem::OnUnPauseGame,   &GameEventSystem::OnPlayDamageEffect,
        &GameEventSystem::OnRoundCalled};
    for (GameEvent* candidate : events) {
        if (candidate->name() == event) return candidate;
    }
    td::Debug::Logf(td::LogLevel::Error, "EventSound on '{}': no match event named \"{}\"", entity().Path(),
                    event);
    return nullptr;
}

void EventSound::OnEnable() {
    subscribed_ = FindEvent();
    if (subscribed_) subscribed_->Subscribe<&EventSound::PlaySound>(*this);
}

void EventSound::OnDisable() {
    // The kept pointer is used instead of a second lookup, so a change of `event` while enabled
    // cannot leave the old subscription behind.
    if (subscribed_) subscribed_->Unsubscribe<&EventSound::PlaySound>(*this);
    subscribed_ = nullptr;
}

void EventSound::Register(td::Registry& registry) {
    registry.Component<EventSound>("EventSound").Field("event", &EventSound::event);
}

}  // namespace game
