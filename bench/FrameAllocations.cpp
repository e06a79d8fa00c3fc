/*
 * Sorts the heap allocations of a benchmark stretch into the graphics driver's and the rest by
 * walking the call stack of each. Starting records where the driver libraries' code lies in
 * memory, then installs Count as the allocation hook. Count runs on whichever thread allocates, so
 * the totals are atomic, while the address table is filled before the hook is set and only read
 * after that.
 */
#include "FrameAllocations.h"

#include "AllocationCounter.h"

#include <execinfo.h>
#include <link.h>

#include <atomic>
#include <cstddef>
#include <cstring>

namespace {

struct Range {
    uintptr_t begin, end;
};
constexpr int kMaxRanges = 128;
Range gDriver[kMaxRanges];
int gDriverRanges = 0;

std::atomic<bool> gCounting{false};
std::atomic<uint64_t> gOurs{0}, gDriverCount{0};
thread_local bool tInside = false;  // this thread is counting one already: let its own pass

bool IsDriverLibrary(const char* path) {
    static const char* const kParts[] = {"/dri/", "mesa", "gallium", "LLVM", "glapi", "libGL", "libEGL",
                                         "libepoxy", "libgbm", "libdrm", "libOpenGL"};
    for (const char* part : kParts)
        if (std::strstr(path, part)) return true;
    return false;
}

int CollectDriverRanges(dl_phdr_info* info, size_t, void*) {
    if (!info->dlpi_name || !IsDriverLibrary(info->dlpi_name)) return 0;
    // Once the table is full, further segments are left out, and allocations made through them
    // count as ours.
    for (int i = 0; i < info->dlpi_phnum && gDriverRanges < kMaxRanges; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        // Return addresses on a stack point into code, so only loaded, executable segments matter.
        if (ph.p_type != PT_LOAD || !(ph.p_flags & PF_X)) continue;
        uintptr_t begin = info->dlpi_addr + ph.p_vaddr;
        gDriver[gDriverRanges++] = {begin, begin + ph.p_memsz};
    }
    // Zero tells dl_iterate_phdr to go on to the next library.
    return 0;
}

bool InDriver(uintptr_t address) {
    for (int i = 0; i < gDriverRanges; ++i)
        if (address >= gDriver[i].begin && address < gDriver[i].end) return true;
    return false;
}

void Count() {
    if (!gCounting.load(std::memory_order_relaxed) || tInside) return;
    // Should the stack walk allocate, the hook calls Count again on this thread; the flag makes
    // that inner call return at once instead of recursing without end.
    tInside = true;
    void* frames[64];
    // Only the innermost 64 frames are seen.
    int n = backtrace(frames, 64);
    bool driver = false;
    for (int i = 0; i < n && !driver; ++i) driver = InDriver(reinterpret_cast<uintptr_t>(frames[i]));
    (driver ? gDriverCount : gOurs).fetch_add(1, std::memory_order_relaxed);
    tInside = false;
}

}  // namespace

namespace lw::bench {

void StartCountingAllocations() {
    gDriverRanges = 0;
    dl_iterate_phdr(CollectDriverRanges, nullptr);
    tInside = true;
    void* warm[4];
    backtrace(warm, 4);  // the first walk loads the unwinder, which allocates
    tInside = false;
    gOurs = 0;
    gDriverCount = 0;
    gCounting = true;
    SetAllocationHook(Count);
}

HeapCounts StopCountingAllocations() {
    gCounting = false;
    SetAllocationHook(nullptr);
    return {gOurs.load(), gDriverCount.load()};
}

}  // namespace lw::bench
