#pragma once
// The systems of one run, by type (the Service Locator pattern), as the world offers them to its
// entities and components: a collider reaches the physics, an audio source the mixer, a routine
// its scheduler, without a global engine. The composition root provides each system once, before
// any entity exists; the ground floor names none of them.
//
//     world.services().Get<Physics2D>().Add(*this);

#include <cstddef>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

namespace td {

class Services {
  public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;

    template <typename T>
    void Provide(T& service) {
        const size_t slot = SlotOf<T>();
        if (slots_.size() <= slot) slots_.resize(slot + 1, nullptr);
        slots_[slot] = &service;
    }
    template <typename T>
    void Withdraw() {
        const size_t slot = SlotOf<T>();
        if (slot < slots_.size()) slots_[slot] = nullptr;
    }

    // The system, or null when this run has none (a world built without an engine, in tests).
    template <typename T>
    T* Find() const {
        const size_t slot = SlotOf<T>();
        return slot < slots_.size() ? static_cast<T*>(slots_[slot]) : nullptr;
    }
    template <typename T>
    T& Get() const {
        if (T* service = Find<T>()) return *service;
        throw std::logic_error(std::string("no ") + typeid(T).name() + " in this run");
    }

  private:
    static size_t NextSlot();
    // One slot a type, numbered at its first use; the numbers are the same for every run.
    template <typename T>
    static size_t SlotOf() {
        static const size_t slot = NextSlot();
        return slot;
    }

    std::vector<void*> slots_;
};

}  // namespace td
