#pragma once
// A stamp that grows whenever something the widgets' layout or the pointer's raycast reads may
// have changed: a component with an engine kind (the widgets) added, enabled, disabled or
// destroyed, its entity activated, deactivated or moved, the hierarchy reordered, or a layout
// value below set to another value. The event system raycasts again only when the stamp or the
// pointer moved since its last answer. It may grow for changes that matter to no raycast (one
// stamp for the whole process); it never misses one that does.

#include <atomic>
#include <cstdint>

namespace td {

namespace detail {
inline std::atomic<uint64_t> layoutStamp{1};
}  // namespace detail

inline uint64_t LayoutStamp() {
    return detail::layoutStamp.load(std::memory_order_relaxed);
}

inline void NoteLayoutChange() {
    detail::layoutStamp.fetch_add(1, std::memory_order_relaxed);
}

// A widget's value that the layout or the raycast reads: setting it to another value notes a
// layout change. Reads convert to the value; content writes it in place while it builds the
// entity (see Registry's Field), before the entity is live.
template <typename T>
class LayoutValue {
  public:
    constexpr LayoutValue(T value) : value_(value) {}  // NOLINT: implicit, as the plain value was
    LayoutValue(const LayoutValue&) = default;
    LayoutValue& operator=(const LayoutValue& other) { return *this = other.value_; }
    LayoutValue& operator=(const T& value) {
        if (!(value == value_)) {
            value_ = value;
            NoteLayoutChange();
        }
        return *this;
    }
    constexpr operator const T&() const { return value_; }  // NOLINT: reads as the plain value
    constexpr const T& get() const { return value_; }
    T* address() { return &value_; }

  private:
    T value_;
};

}  // namespace td
