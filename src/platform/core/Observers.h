#pragma once
// One list of subscribers to one kind of news (the Observer pattern). Every callback list of the
// engine and the game keeps these delivery rules, written here once:
//
// - A delivery calls the subscribers in the order they subscribed; the same callback may be
//   subscribed more than once and is then called once per subscription.
// - A delivery calls the list as it stood when the delivery began (copy on write: a change builds a
//   new list and never touches the one being walked). A subscriber added during a delivery is first
//   called by the next one; a subscriber removed during a delivery is still called by that one.
// - A subscriber whose owner is gone reads as absent and is skipped: a callback guarded by a weak
//   reference (Ref) checks it itself, the game's event bus skips a destroyed receiver.
// - A delivery started from inside a delivery of the same list runs to its end first, then the
//   outer one goes on with its own list. A list that must not be re-entered (a widget's press
//   that presses the widget again) says so with `Reentry::Ignore`: the inner delivery does nothing.
// - Removing an unknown subscription does nothing.
//
// A delivery allocates nothing; adding and removing copy the list.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace td {

enum class Reentry : uint8_t { Nest, Ignore };

// The subscription id Add returns: never 0, never reused within a list.
using ObserverId = uint64_t;

template <typename Subscriber>
class ObserverList {
  public:
    constexpr explicit ObserverList(Reentry reentry = Reentry::Nest) : reentry_(reentry) {}

    ObserverId Add(Subscriber subscriber) {
        const ObserverId id = nextId_++;
        auto changed = Copy();
        changed->push_back({id, std::move(subscriber)});
        list_ = std::move(changed);
        return id;
    }
    void Remove(ObserverId id) {
        RemoveLastIf([id](const Entry& entry) { return entry.id == id; });
    }
    // Removes the last subscription for which `same(subscriber)` holds; nothing when there is none.
    template <typename Same>
    void RemoveLast(Same same) {
        RemoveLastIf([&same](const Entry& entry) { return same(entry.subscriber); });
    }
    void RemoveAll() { list_.reset(); }

    // Calls `call(subscriber)` for each subscriber of the list as it is now, by the rules above.
    template <typename Call>
    void Deliver(Call call) const {
        const std::shared_ptr<const std::vector<Entry>> list = list_;  // this delivery's list
        if (!list) return;
        if (reentry_ == Reentry::Nest) {
            for (const Entry& entry : *list) call(entry.subscriber);
            return;
        }
        if (delivering_) return;
        delivering_ = true;
        struct Done {
            bool& delivering;
            ~Done() { delivering = false; }
        } done{delivering_};
        for (const Entry& entry : *list) call(entry.subscriber);
    }

    size_t size() const { return list_ ? list_->size() : 0; }
    bool empty() const { return size() == 0; }

  private:
    struct Entry {
        ObserverId id;
        Subscriber subscriber;
    };
    std::shared_ptr<std::vector<Entry>> Copy() const {
        return list_ ? std::make_shared<std::vector<Entry>>(*list_) : std::make_shared<std::vector<Entry>>();
    }
    template <typename Match>
    void RemoveLastIf(Match match) {
        if (!list_) return;
        for (size_t i = list_->size(); i-- > 0;) {
            if (!match((*list_)[i])) continue;
            auto changed = Copy();
            changed->erase(changed->begin() + static_cast<std::ptrdiff_t>(i));
            list_ =
                changed->empty() ? nullptr : std::shared_ptr<const std::vector<Entry>>(std::move(changed));
            return;
        }
    }

    std::shared_ptr<const std::vector<Entry>> list_;
    ObserverId nextId_ = 1;
    Reentry reentry_;
    mutable bool delivering_ = false;  // only kept for Reentry::Ignore
};

// The common case: subscribers are functions of the news' arguments.
template <typename... Args>
class Observers : public ObserverList<std::function<void(Args...)>> {
  public:
    using ObserverList<std::function<void(Args...)>>::ObserverList;
    void Notify(Args... args) const {
        this->Deliver([&](const std::function<void(Args...)>& subscriber) { subscriber(args...); });
    }
};

}  // namespace td
