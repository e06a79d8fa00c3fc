// A busy ride: the real "Ingame" scene after five minutes of one-way traffic, when the traffic
// period has reached its shortest (0.45 s) and the pool serves every placement. The bike rides
// through the traffic untouched, and the run is stepped one physics step a frame.
//
// Instructions per step, repeatable where times are not:
//   valgrind --tool=callgrind --instr-atstart=no --toggle-collect='*BusyFrame*'
//     build/laneweaver_bench --benchmark_filter=BM_BusyRide
// then divide the total by the calls of BusyFrame (callgrind_annotate --inclusive=yes); a step is
// 0.02 s of game time. The five minutes of warm-up run uninstrumented (--instr-atstart=no), which
// takes the run from a quarter of an hour to a minute or two.
#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "AllocationCounter.h"
#include "Content.h"
#include "Ride.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PreferenceStore.h"
#include "state/Vocabulary.h"
#include "traffic/AIvehilcecontrol.h"

namespace lw {
namespace {

// Out of line, so that callgrind can count the timed frames alone (--toggle-collect).
[[gnu::noinline]] void BusyFrame(World& world) { world.Frame(World::kFixedStep); }

void BM_BusyRide(benchmark::State& state) {
    Log::SetEcho(false);
    auto store = PreferenceStore::Open(":memory:");
    Prefs::Use(store.get());
    {
        World world(7);
        content::RegisterContent();
        app::RideOptions options;
        std::string error;
        if (!app::StartRide(options, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        // Untouchable: the bike's layer meets no live vehicle, so no crash ends the ride.
        Physics::IgnoreLayerCollision(Layers::Default, Layers::LiveVehicle, true);
        world.RunFor(300.0, World::kFixedStep);
        AIvehilcecontrol& traffic = *AIvehilcecontrol::Obj;
        const double gameStart = world.Now();
        uint64_t steps = 0, active = 0;
        CALLGRIND_START_INSTRUMENTATION;  // a no-op outside valgrind
        const uint64_t allocationsBefore = bench::AllocationCount();
        for (auto _ : state) {
            BusyFrame(world);
            ++steps;
            active += static_cast<uint64_t>(traffic.ActiveVehicleCount());
        }
        const uint64_t allocations = bench::AllocationCount() - allocationsBefore;
        CALLGRIND_STOP_INSTRUMENTATION;
        const double n = static_cast<double>(steps);
        state.counters["allocs_per_step"] = static_cast<double>(allocations) / n;
        state.counters["vehicles_active"] = static_cast<double>(active) / n;
        state.counters["traffic_period"] = traffic.AIgeneratetime;
        state.counters["pool"] = static_cast<double>(traffic.Poolvehicles.size());
        state.counters["game_seconds_per_wall_second"] =
            benchmark::Counter(world.Now() - gameStart, benchmark::Counter::kIsRate);
    }
    Prefs::Use(nullptr);
}
BENCHMARK(BM_BusyRide)->Unit(benchmark::kMicrosecond)->MinTime(3.0);

}  // namespace
}  // namespace lw
