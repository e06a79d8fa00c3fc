#pragma once
// Counts heap allocations made by the whole process, whoever asks for them: operator new, Bullet's
// own allocator, SQLite, fmt, SDL and the graphics driver all end in malloc and its kin, which the
// benchmark program replaces with counting versions. A benchmark reads the count before and after
// its timed loop to report what a warm frame or step allocates.
//
// Because the program defines malloc itself, tools that preload their own malloc (heaptrack) see
// nothing of the benchmark program; run them on the game or the tests instead.
#include <cstdint>

namespace lw::bench {

// Every allocation in every thread since start-up: malloc, calloc, realloc to a non-zero size,
// aligned allocations.
uint64_t AllocationCount();
// Those of the calling thread alone, which leaves out the worker threads of a software renderer.
uint64_t ThreadAllocationCount();

// Called on every counted allocation, on the allocating thread, before the memory is handed out
// (nullptr for none). It must not allocate itself without guarding against its own re-entry.
using AllocationHook = void (*)();
void SetAllocationHook(AllocationHook hook);

}  // namespace lw::bench
