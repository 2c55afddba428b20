#pragma once
// Base of entities and components, and Ref<T>: a weak reference that reads as none once its
// target is destroyed. Refs are a slot index plus a generation, so reading one allocates nothing.

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace td {

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;

    uint32_t SlotIndex() const { return slot_; }
    uint32_t Generation() const { return generation_; }

  protected:
    // Taking over another object's state never takes its identity.
    Object& operator=(const Object&) { return *this; }

  private:
    friend class World;
    // The object is kept for reuse: refs taken so far read as none from now on.
    void Renew();

    uint32_t slot_;
    uint32_t generation_;
};

// The table behind Ref: one slot per live object; a destroyed object's slot is reused with the
// next generation, so stale refs miss.
class ObjectTable {
  public:
    static Object* Resolve(uint32_t slot, uint32_t generation) {
        if (slot >= slots_.size()) return nullptr;
        const Slot& entry = slots_[slot];
        return entry.generation == generation ? entry.object : nullptr;
    }
    static size_t LiveCount() { return slots_.size() - freeSlots_.size(); }

  private:
    friend class Object;
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };
    static inline std::vector<Slot> slots_;
    static inline std::vector<uint32_t> freeSlots_;
};

template <typename T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: a null ref reads naturally as `= nullptr`
    Ref(T* target) {        // NOLINT: refs are taken from plain pointers everywhere
        if (target) {
            const Object* object = target;
            slot_ = object->SlotIndex();
            generation_ = object->Generation();
        }
    }
    template <typename U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : Ref(static_cast<T*>(other.Get())) {}  // NOLINT: upcast like pointers

    T* Get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(ObjectTable::Resolve(slot_, generation_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    void Reset() { slot_ = 0, generation_ = 0; }

  private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace td
