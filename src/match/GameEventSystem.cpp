#include "match/GameEventSystem.h"

#include "platform/core/Trace.h"

#include <algorithm>

namespace game {

void GameEvent::Raise() const {
    td::Trace::Event(name_);
    // Hold the list read now: handlers that subscribe or unsubscribe replace the member, not it.
    const std::shared_ptr<const List> list = subscriptions_;
    if (!list) return;
    for (const GameEventHandler& subscription : *list) {
        // A receiver destroyed at once by an earlier handler of this broadcast is skipped.
        if (td::Component* receiver = subscription.receiver.Get()) subscription.handler(*receiver);
    }
}

void GameEvent::Add(const GameEventHandler& subscription) {
    auto changed = subscriptions_ ? std::make_shared<List>(*subscriptions_) : std::make_shared<List>();
    changed->push_back(subscription);
    subscriptions_ = std::move(changed);
}

void GameEvent::Remove(const GameEventHandler& subscription) {
    if (!subscriptions_) return;
    const auto last = std::find(subscriptions_->rbegin(), subscriptions_->rend(), subscription);
    if (last == subscriptions_->rend()) return;
    auto changed = std::make_shared<List>(*subscriptions_);
    changed->erase(changed->begin() + (std::distance(last, subscriptions_->rend()) - 1));
    subscriptions_ = changed->empty() ? nullptr : std::shared_ptr<const List>(std::move(changed));
}

}  // namespace game
