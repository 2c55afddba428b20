#pragma once
// Counts heap allocations made by the benchmark process (global operator new is replaced in
// AllocationCounter.cpp), so benchmarks can report allocations per frame.

#include <cstdint>

namespace td::bench {

uint64_t AllocationCount();

}  // namespace td::bench
