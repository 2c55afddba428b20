#pragma once
// Callbacks added by code to a widget (a button's press, a slider's change): the engine's observer
// list (platform/core/Observers.h), so what is added or removed while the list is being invoked
// takes effect from the next invocation. A listener that invokes its own list again is ignored:
// a press that presses the same button would never end.

#include "platform/core/Observers.h"

#include <functional>
#include <utility>

namespace td {

template <typename... Args>
class ListenerList {
  public:
    using Listener = std::function<void(Args...)>;

    void Add(Listener listener) {
        if (listener) listeners_.Add(std::move(listener));
    }
    void RemoveAll() { listeners_.RemoveAll(); }
    void Invoke(Args... args) {
        listeners_.Deliver([&](const Listener& listener) { listener(args...); });
    }
    size_t size() const { return listeners_.size(); }

  private:
    ObserverList<Listener> listeners_{Reentry::Ignore};
};

}  // namespace td
