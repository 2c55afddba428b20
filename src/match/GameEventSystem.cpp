#include "match/GameEventSystem.h"

#include "platform/core/Trace.h"

namespace game {

void GameEvent::Raise() const {
    td::Trace::Event(name_);
    subscriptions_.Deliver([](const GameEventHandler& subscription) {
        // A receiver destroyed at once by an earlier handler of this broadcast is skipped.
        if (td::Component* receiver = subscription.receiver.Get()) subscription.handler(*receiver);
    });
}

void GameEvent::Add(const GameEventHandler& subscription) {
    subscriptions_.Add(subscription);
}

void GameEvent::Remove(const GameEventHandler& subscription) {
    subscriptions_.RemoveLast([&subscription](const GameEventHandler& each) { return each == subscription; });
}

}  // namespace game
