#pragma once
// What a long headless run reads of its own memory now and then, for the soak measurements:
// whether the game's footprint stays flat over an hour of riding.
#include <cstdint>
#include <string>

namespace lw::app {

struct MemorySample {
    double gameSeconds = 0;   // s since launch, game time
    double wallSeconds = 0;   // s of real time since the run began
    int64_t residentKb = 0;   // the process's resident set, KiB
    int64_t heapKb = 0;       // bytes handed out by malloc and not yet freed, KiB
};

// The process's figures now; resident and heap are -1 where the system does not say.
MemorySample SampleMemory(double gameSeconds, double wallSeconds);
// One line: "memory game_s=60.000 wall_s=2.514 rss_kb=181234 heap_kb=90412".
std::string FormatMemorySample(const MemorySample& sample);

}  // namespace lw::app
