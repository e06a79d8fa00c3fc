// The engine core's frame: 1,000 idle behaviours, each with a pending scheduled call.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"

namespace lw {
namespace {

class Idle : public Behaviour {
public:
    // InvokeRepeating finds the method by this name, so the binding must exist before Start runs.
    Idle() { Bind("Tick", &Idle::Tick); }
    // The first call comes after 1 s plus up to about 10 s in steps of 0.01 s, which spreads the
    // ticks over many frames instead of bunching all 1,000 in one.
    void Start() override { InvokeRepeating("Tick", 1.0f + static_cast<float>(RandomRange(0, 1000)) * 0.01f, 1.0f); }
    void Update() override { ++frames; }
    void Tick() { ++ticks; }
    int frames = 0;
    int ticks = 0;
};

void BuildIdleWorld(World& world, int count) {
    for (int i = 0; i < count; ++i) world.CreateObject("Idle").AddComponent<Idle>();
}

void BM_FrameOf1000IdleBehaviours(benchmark::State& state) {
    World world(7);
    BuildIdleWorld(world, 1000);
    world.RunFrames(120);  // warm: every Start run, every buffer at its size
    uint64_t frames = 0;
    uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        world.Frame(1.0 / 60.0);
        ++frames;
    }
    // Taken before the counters are set, because adding a counter to the map allocates and would
    // be charged to the frames.
    uint64_t allocations = bench::AllocationCount() - before;
    state.counters["pending_calls"] = static_cast<double>(world.PendingCallCount());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}
BENCHMARK(BM_FrameOf1000IdleBehaviours)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lw

BENCHMARK_MAIN();
