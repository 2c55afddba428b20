#pragma once
// Where entities and components live. They are handed out from large blocks in the order they are
// made, so the parts of one unit (its entities and their components) lie next to one another and
// a frame that visits thousands of units walks memory forwards, over fewer lines and pages,
// instead of all over the heap between strings and lists. A freed place is kept, by size, for the
// next object of its size; the blocks themselves last as long as the process.
//
// Under the address sanitizer every object comes from the ordinary heap instead, so that a use
// after free is still caught.

#include <cstddef>
#include <cstdint>

namespace td {

class ObjectArena {
  public:
    // Places are multiples of a cache line, aligned to one.
    static constexpr std::size_t kAlignment = 64;

    static void* Allocate(std::size_t size);
    // `size` is the one the place was allocated with.
    static void Free(void* memory, std::size_t size) noexcept;
    // Places handed out from the blocks so far, new or reused (the benchmarks count them with the
    // heap's allocations; objects too big for a place come from the heap itself).
    static uint64_t AllocationCount();
    // False under the address sanitizer, where every object comes from the heap.
    static bool KeepsPlaces();
};

}  // namespace td
