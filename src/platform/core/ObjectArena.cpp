/*
 * Serves small objects from per-size free lists first and from the rest of the newest block
 * second, and leaves sizes of 0 or above kLargestPlace to the aligned heap. One mutex covers the
 * lists and the block pointers, so threads can allocate and free at the same time. Free picks its
 * route from `size` alone, which is why it must get the size that was passed to Allocate.
 */
#include "platform/core/ObjectArena.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TD_OBJECT_ARENA_USES_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TD_OBJECT_ARENA_USES_HEAP 1
#endif
#endif

namespace td {
namespace {

// Stays 0 when the heap serves everything. Relaxed order is enough because no other data is
// published through the count.
std::atomic<uint64_t> placesHandedOut{0};

#if !defined(TD_OBJECT_ARENA_USES_HEAP)

// A multiple of kAlignment, as each place is, so moving `next` forward keeps the places aligned.
constexpr std::size_t kBlockBytes = std::size_t{2} << 20;
constexpr std::size_t kLargestPlace = 4096;  // bigger objects go to the heap
constexpr std::size_t kClasses = kLargestPlace / ObjectArena::kAlignment;

// Rounds up to whole places and counts from 0: 1 to 64 bytes give 0, 65 gives 1 and 4096 gives 63,
// the last list. A size of 0 would wrap around, so callers keep it out.
std::size_t ClassOf(std::size_t size) {
    return (size + ObjectArena::kAlignment - 1) / ObjectArena::kAlignment - 1;
}

char* NewBlock() {
    if (void* block = std::aligned_alloc(ObjectArena::kAlignment, kBlockBytes))
        return static_cast<char*>(block);
    throw std::bad_alloc();
}

// The link is written into the freed memory itself, so the lists need no storage of their own.
struct FreePlace {
    FreePlace* next;
};

// Objects are made on the loading thread as well as the main one.
struct Arena {
    std::mutex mutex;
    std::array<FreePlace*, kClasses> freePlaces{};
    char* next = nullptr;  // the untouched rest of the newest block
    char* end = nullptr;

    void* Take(std::size_t size) {
        const std::size_t place = ClassOf(size);
        const std::lock_guard lock(mutex);
        if (FreePlace* const reused = freePlaces[place]) {
            freePlaces[place] = reused->next;
            return reused;
        }
        const std::size_t bytes = (place + 1) * ObjectArena::kAlignment;
        // Both pointers start null, so the first call gets its block here too. A remainder too
        // small for this place is abandoned, and if NewBlock throws, both pointers keep their old
        // values.
        if (static_cast<std::size_t>(end - next) < bytes) {
            next = NewBlock();
            end = next + kBlockBytes;
        }
        void* const taken = next;
        next += bytes;
        return taken;
    }

    void Give(void* memory, std::size_t size) noexcept {
        const std::size_t place = ClassOf(size);
        const std::lock_guard lock(mutex);
        auto* const freed = static_cast<FreePlace*>(memory);
        freed->next = freePlaces[place];
        freePlaces[place] = freed;
    }
};

// Never destroyed: objects may go after the statics at exit.
Arena& TheArena() {
    static Arena* const arena = new Arena;
    return *arena;
}

#endif

}  // namespace

void* ObjectArena::Allocate(std::size_t size) {
#if !defined(TD_OBJECT_ARENA_USES_HEAP)
    if (size != 0 && size <= kLargestPlace) {
        placesHandedOut.fetch_add(1, std::memory_order_relaxed);
        return TheArena().Take(size);
    }
#endif
    return ::operator new (size, std::align_val_t{kAlignment});
}

void ObjectArena::Free(void* memory, [[maybe_unused]] std::size_t size) noexcept {
    if (!memory) return;
#if !defined(TD_OBJECT_ARENA_USES_HEAP)
    if (size != 0 && size <= kLargestPlace) {
        TheArena().Give(memory, size);
        return;
    }
#endif
    // Unsized: clang declares the sized aligned form only with -fsized-deallocation.
    ::operator delete (memory, std::align_val_t{kAlignment});
}

uint64_t ObjectArena::AllocationCount() {
    return placesHandedOut.load(std::memory_order_relaxed);
}

bool ObjectArena::KeepsPlaces() {
#if defined(TD_OBJECT_ARENA_USES_HEAP)
    return false;
#else
    return true;
#endif
}

}  // namespace td
