#pragma once
// An operation of a component that the advertising helper runs after an advertisement. The helper
// outlives scene changes while the requester does not: the operation runs only while its owner
// still exists, so a result that arrives after its scene was left calls nothing.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <functional>
#include <utility>

namespace game {

class AdCallback {
  public:
    AdCallback() = default;
    AdCallback(td::Component& owner, std::function<void()> action)
        : owner_(&owner), action_(std::move(action)) {}
    template <typename C>
    requires std::is_base_of_v<td::Component, C> AdCallback(C* owner, void (C::*method)())
        : owner_(owner), action_([owner, method] { (owner->*method)(); }) {}

    // Set, whether or not its owner still exists.
    explicit operator bool() const { return static_cast<bool>(action_); }
    // Runs the operation when its owner still exists; true when it ran.
    bool Run() const;

  private:
    td::Ref<td::Component> owner_;
    std::function<void()> action_;
};

}  // namespace game
