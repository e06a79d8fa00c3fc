#pragma once
// Counts the heap allocations of a stretch of a benchmark (malloc, calloc, realloc, the aligned
// kinds, and operator new through them, as the allocation counter sees them) on every thread, and tells ours from the GL driver's
// by the call stack: an allocation is the driver's when code of the driver's libraries (Mesa,
// its LLVM, the GL dispatch and loader) is on the stack that asked for it, and ours otherwise,
// libraries we call ourselves (SDL, SDL_ttf, FreeType) among them. A stack that cannot be
// walked counts as ours.
#include <cstdint>

namespace lw::bench {

struct HeapCounts {
    uint64_t ours = 0;
    uint64_t driver = 0;
};

// Starts counting. Call it once the GL context is made and its libraries are loaded.
void StartCountingAllocations();
// Stops counting and returns the counts since the start.
HeapCounts StopCountingAllocations();

}  // namespace lw::bench
