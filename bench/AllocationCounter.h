#pragma once
// Counts heap allocations made by the whole program, so that a benchmark can report how many a
// warm frame or step makes.
#include <cstdint>

namespace lw::bench {

uint64_t AllocationCount();

}  // namespace lw::bench
