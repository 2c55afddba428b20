#pragma once
// Callbacks added by code (the Observer pattern), safe to change from inside a callback: what is
// added or removed while the list is being invoked takes effect from the next invocation, and the
// function that is running is never moved or destroyed under it.

#include <functional>
#include <utility>
#include <vector>

namespace td {

template <typename... Args>
class ListenerList {
  public:
    using Listener = std::function<void(Args...)>;

    void Add(Listener listener) {
        if (!listener) return;
        (invoking_ ? added_ : listeners_).push_back(std::move(listener));
    }

    void RemoveAll() {
        added_.clear();
        if (invoking_) {
            clearAfterwards_ = true;
        } else {
            listeners_.clear();
        }
    }

    void Invoke(Args... args) {
        if (invoking_) return;  // a listener re-raising its own list would never end
        invoking_ = true;
        for (size_t i = 0; i < listeners_.size(); ++i) listeners_[i](args...);
        invoking_ = false;
        if (clearAfterwards_) listeners_.clear();
        clearAfterwards_ = false;
        for (Listener& listener : added_) listeners_.push_back(std::move(listener));
        added_.clear();
    }

    size_t size() const { return listeners_.size(); }

  private:
    std::vector<Listener> listeners_;
    std::vector<Listener> added_;
    bool invoking_ = false;
    bool clearAfterwards_ = false;
};

}  // namespace td
