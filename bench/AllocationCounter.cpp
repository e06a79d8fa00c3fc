// malloc and its kin, counted, over glibc's own allocator. Everything that allocates in this
// program (operator new included, which calls malloc) comes through here, in every shared library
// too, since the program's own definitions come first in symbol lookup.
#include "AllocationCounter.h"

#include <errno.h>
#include <stddef.h>
#include <unistd.h>

#include <atomic>

extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* memory, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* memory);
}

namespace {

std::atomic<uint64_t> gAllocations{0};
// Plain static TLS of the program itself: reading it never allocates.
thread_local uint64_t tThreadAllocations = 0;

std::atomic<lw::bench::AllocationHook> gHook{nullptr};

inline void Count() {
    gAllocations.fetch_add(1, std::memory_order_relaxed);
    ++tThreadAllocations;
    if (lw::bench::AllocationHook hook = gHook.load(std::memory_order_relaxed)) hook();
}

bool PowerOfTwo(size_t v) { return v != 0 && (v & (v - 1)) == 0; }

}  // namespace

namespace lw::bench {
uint64_t AllocationCount() { return gAllocations.load(std::memory_order_relaxed); }
uint64_t ThreadAllocationCount() { return tThreadAllocations; }
void SetAllocationHook(AllocationHook hook) { gHook.store(hook, std::memory_order_relaxed); }
}  // namespace lw::bench

extern "C" {

void* malloc(size_t size) noexcept {
    Count();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) noexcept {
    Count();
    return __libc_calloc(count, size);
}

void* realloc(void* memory, size_t size) noexcept {
    if (size != 0) Count();  // a grown or moved block is an allocation; realloc(p, 0) frees
    return __libc_realloc(memory, size);
}

void free(void* memory) noexcept { __libc_free(memory); }

void* memalign(size_t alignment, size_t size) noexcept {
    Count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) noexcept {
    if (!PowerOfTwo(alignment)) {
        errno = EINVAL;
        return nullptr;
    }
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) noexcept {
    if (!PowerOfTwo(alignment) || alignment % sizeof(void*) != 0) return EINVAL;
    Count();
    void* memory = __libc_memalign(alignment, size);
    if (!memory) return ENOMEM;
    *out = memory;
    return 0;
}

void* valloc(size_t size) noexcept {
    Count();
    return __libc_memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size);
}

}  // extern "C"
