/*
 * Samples the process's memory use and formats it as one log line. SampleMemory stores the two
 * clock values it is given, asks the kernel for the resident set through ResidentKb and takes the
 * heap figure from whichever allocator was compiled in. FormatMemorySample only prints what a
 * sample holds, so a -1 for an unknown figure reaches the line as it is.
 */
#include "MemorySample.h"

#include <malloc.h>
#include <unistd.h>

#include <cstdio>

#include <fmt/format.h>

// Under AddressSanitizer its own allocator serves malloc, and glibc's figures read 0.
#if defined(__SANITIZE_ADDRESS__)
#define LW_SANITIZER_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LW_SANITIZER_HEAP 1
#endif
#endif
#ifdef LW_SANITIZER_HEAP
// The sanitizer runtime's count of bytes in use (GCC ships no header for it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace lw::app {

namespace {
int64_t ResidentKb() {
    // statm's second field: resident pages.
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return -1;
    long long size = 0, resident = 0;
    const int read = std::fscanf(statm, "%lld %lld", &size, &resident);
    std::fclose(statm);
    const long page = sysconf(_SC_PAGESIZE);
    if (read != 2 || page <= 0) return -1;
    // Pages to KiB: with 4096-byte pages, 1000 resident pages give 1000 * 4 = 4000.
    return static_cast<int64_t>(resident) * (page / 1024);
}
}  // namespace

MemorySample SampleMemory(double gameSeconds, double wallSeconds) {
    MemorySample sample;
    sample.gameSeconds = gameSeconds;
    sample.wallSeconds = wallSeconds;
    sample.residentKb = ResidentKb();
#if defined(LW_SANITIZER_HEAP)
    sample.heapKb = static_cast<int64_t>(__sanitizer_get_current_allocated_bytes() / 1024);
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    // mallinfo2 came with glibc 2.33; its fields are size_t, where the older mallinfo's int fields
    // wrap on large heaps.
    const struct mallinfo2 info = mallinfo2();
    sample.heapKb = static_cast<int64_t>(info.uordblks / 1024);
#else
    sample.heapKb = -1;
#endif
    return sample;
}

std::string FormatMemorySample(const MemorySample& sample) {
    return fmt::format("memory game_s={:.3f} wall_s={:.3f} rss_kb={} heap_kb={}", sample.gameSeconds,
                       sample.wallSeconds, sample.residentKb, sample.heapKb);
}

}  // namespace lw::app
