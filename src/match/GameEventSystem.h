#pragma once
// The match's event bus (the Observer pattern): eleven events without data through which the parts of
// a match tell each other what happened. Components subscribe their handlers when enabled and
// remove them when disabled.
//
//     GameEventSystem::OnGameOver.Subscribe<&TurretDefenseGameMode::EndGame>(*this);
//     GameEventSystem::BroadcastGameOver();
//
// Each event's list is the engine's observer list (platform/core/Observers.h), copy-on-write: a
// change builds a new list, and a broadcast walks the list it read when it began, so subscriptions
// changed during a broadcast count from the next one.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Observers.h"

#include <memory>
#include <string_view>
#include <vector>

namespace game {

// One subscription: the receiving component and the handler operation bound to it.
struct GameEventHandler {
    const td::Component* identity = nullptr;  // which component; compared, never called through
    td::Ref<td::Component> receiver;          // reads as none once the component is destroyed
    void (*handler)(td::Component&) = nullptr;

    bool operator==(const GameEventHandler& other) const {
        return identity == other.identity && handler == other.handler;
    }
};

// One event: its ordered list of subscriptions. The same pair may be subscribed more than once.
class GameEvent {
  public:
    constexpr explicit GameEvent(std::string_view name) : name_(name) {}
    GameEvent(const GameEvent&) = delete;
    GameEvent& operator=(const GameEvent&) = delete;

    template <auto Method, typename T>
    void Subscribe(T& receiver) {
        Add(Bind<Method>(receiver));
    }
    // Removes the last subscription equal to this pair; nothing when there is none.
    template <auto Method, typename T>
    void Unsubscribe(T& receiver) {
        Remove(Bind<Method>(receiver));
    }

    // Calls every handler of the current list, in subscription order, inside this call.
    void Raise() const;

    std::string_view name() const { return name_; }
    size_t SubscriptionCount() const { return subscriptions_.size(); }

  private:
    template <typename>
    struct MemberClass;
    template <typename C>
    struct MemberClass<void (C::*)()> {
        using type = C;
    };

    template <auto Method, typename T>
    static GameEventHandler Bind(T& receiver) {
        using Owner = typename MemberClass<decltype(Method)>::type;
        static_assert(std::is_base_of_v<Owner, T>, "the handler must be an operation of the receiver");
        return {&receiver, td::Ref<td::Component>(&receiver),
                [](td::Component& component) { (static_cast<Owner&>(component).*Method)(); }};
    }

    void Add(const GameEventHandler& subscription);
    void Remove(const GameEventHandler& subscription);

    std::string_view name_;
    td::ObserverList<GameEventHandler> subscriptions_;
};

class GameEventSystem {
  public:
    // The handler types, one per event: an operation without arguments of the receiving component.
    using StartEditView = GameEventHandler;
    using EndEditView = GameEventHandler;
    using ClosePanel = GameEventHandler;
    using PlaceTurrets = GameEventHandler;
    using CancelTurrets = GameEventHandler;
    using GameOver = GameEventHandler;
    using YouWin = GameEventHandler;
    using PauseGame = GameEventHandler;
    using UnPauseGame = GameEventHandler;
    using PlayDamageEffect = GameEventHandler;
    using RoundCalled = GameEventHandler;

    static inline GameEvent OnStartEditView{"OnStartEditView"};
    static inline GameEvent OnEndEditView{"OnEndEditView"};
    static inline GameEvent OnClosePanel{"OnClosePanel"};
    static inline GameEvent OnPlaceTurrets{"OnPlaceTurrets"};
    static inline GameEvent OnCancelTurrets{"OnCancelTurrets"};
    static inline GameEvent OnGameOver{"OnGameOver"};
    static inline GameEvent OnYouWin{"OnYouWin"};
    static inline GameEvent OnPauseGame{"OnPauseGame"};
    static inline GameEvent OnUnPauseGame{"OnUnPauseGame"};
    static inline GameEvent OnPlayDamageEffect{"OnPlayDamageEffect"};
    // The player called the next round early; it starts at the wave director's next step.
    static inline GameEvent OnRoundCalled{"OnRoundCalled"};

    static void BroadcastStartEditView() { OnStartEditView.Raise(); }
    static void BroadcastEndEditView() { OnEndEditView.Raise(); }
    static void BroadcastClosePanel() { OnClosePanel.Raise(); }
    static void BroadcastPlaceTurrets() { OnPlaceTurrets.Raise(); }
    static void BroadcastCancelTurrets() { OnCancelTurrets.Raise(); }
    static void BroadcastGameOver() { OnGameOver.Raise(); }
    static void BroadcastYouWin() { OnYouWin.Raise(); }
    static void BroadcastPauseGame() { OnPauseGame.Raise(); }
    static void BroadcastUnPauseGame() { OnUnPauseGame.Raise(); }
    static void BroadcastPlayDamageEffect() { OnPlayDamageEffect.Raise(); }
    static void BroadcastRoundCalled() { OnRoundCalled.Raise(); }
};

}  // namespace game
