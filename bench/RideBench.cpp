// The free ride, headless: how much game time a second of wall time simulates, and what a warm
// physics step of the ride allocates.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "AllocationCounter.h"
#include "Content.h"
#include "Ride.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PreferenceStore.h"
#include "ride/Camfollow.h"
#include "ride/Gamecontrol.h"
#include "state/Vocabulary.h"
#include "traffic/AIvehilcecontrol.h"

namespace lw {
namespace {

// One simulated minute of free ride, from the scene's load to its end. A first ride outside
// the timing pays what the program does once (content registration, caches that outlive a World),
// so that every timed iteration measures the same steady state.
void RideOneMinute(double& simulated) {
    World world(7);
    content::RegisterContent();
    app::RideOptions options;
    options.seconds = 60;
    app::RideReport report;
    std::string error;
    app::RunRide(options, report, error);
    simulated += report.seconds;
    benchmark::DoNotOptimize(report.distance);
}

void BM_FreeRideMinute(benchmark::State& state) {
    Log::SetEcho(false);
    auto store = PreferenceStore::Open(":memory:");
    Prefs::Use(store.get());
    double warm = 0;
    RideOneMinute(warm);
    double simulated = 0;
    for (auto _ : state) RideOneMinute(simulated);
    state.counters["game_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    Prefs::Use(nullptr);
}
BENCHMARK(BM_FreeRideMinute)->Unit(benchmark::kMillisecond)->Iterations(5);

// Warm means the traffic at its thickest and its pool serving every placement: the traffic
// thickens every minute, and until it stops each new vehicle builds its colliders. Ridden
// until a whole minute at the shortest period has made no vehicle.
constexpr double kQuietSeconds = 60;   // s of game time without a vehicle made
constexpr double kGiveUpSeconds = 900; // s: traffic still growing by then is a fault to see

// Starts a free ride in `world` and rides it until warm. Null, with the benchmark skipped, when
// it has no traffic or the traffic never settles.
AIvehilcecontrol* WarmRide(World& world, benchmark::State& state) {
    content::RegisterContent();
    app::RideOptions options;
    options.seconds = 10;  // past the intro, riding
    app::RideReport report;
    std::string error;
    app::RunRide(options, report, error);
    // Untouchable, as in the busy ride: a crash would stop the run and leave a frozen scene to time.
    Physics::IgnoreLayerCollision(Layers::Default, Layers::LiveVehicle, true);
    AIvehilcecontrol* traffic = AIvehilcecontrol::Obj.Get();
    if (!traffic) {
        state.SkipWithError("the free ride has no traffic");
        return nullptr;
    }
    size_t made = traffic->Allvehilces.size();
    double quietSince = world.Now();
    while (!(traffic->AIgeneratetime <= AIvehilcecontrol::kShortestPeriod && world.Now() - quietSince >= kQuietSeconds)) {
        if (world.Now() > kGiveUpSeconds) {
            state.SkipWithError("the free ride's traffic never settled");
            return nullptr;
        }
        world.RunFor(1.0, World::kFixedStep);
        if (traffic->Allvehilces.size() != made || traffic->AIgeneratetime > AIvehilcecontrol::kShortestPeriod) {
            made = traffic->Allvehilces.size();
            quietSince = world.Now();
        }
    }
    return traffic;
}

void BM_FreeRidePhysicsStep(benchmark::State& state) {
    Log::SetEcho(false);
    auto store = PreferenceStore::Open(":memory:");
    Prefs::Use(store.get());
    {
        World world(7);
        if (AIvehilcecontrol* traffic = WarmRide(world, state)) {
            const size_t made = traffic->Allvehilces.size();
            const double warmedAt = world.Now();
            uint64_t steps = 0;
            uint64_t before = bench::AllocationCount();
            for (auto _ : state) {
                world.Frame(World::kFixedStep);  // one physics step a frame
                ++steps;
            }
            const uint64_t allocations = bench::AllocationCount() - before;
            state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
            state.counters["warm_after_s"] = warmedAt;
            state.counters["vehicles_made_timed"] = static_cast<double>(traffic->Allvehilces.size() - made);
        }
    }
    Prefs::Use(nullptr);
}
BENCHMARK(BM_FreeRidePhysicsStep)->Unit(benchmark::kMicrosecond);

// A warm frame of the ride in a chase view (1) and in the first-person view (3), where the
// handlebar turns and the arms are bent onto it every frame: time and allocations per frame.
void BM_FreeRideFrameInView(benchmark::State& state) {
    Log::SetEcho(false);
    auto store = PreferenceStore::Open(":memory:");
    Prefs::Use(store.get());
    {
        World world(7);
        if (!WarmRide(world, state)) {
            Prefs::Use(nullptr);
            return;
        }
        if (state.range(0) == 3 && Camfollow::Obj) {
            Camfollow::Obj->Checkcamveiew();
            Camfollow::Obj->Checkcamveiew();
        }
        for (int i = 0; i < 60; ++i) world.Frame(1.0 / 60.0);  // the view's first frames start its parts
        uint64_t frames = 0;
        uint64_t before = bench::AllocationCount();
        for (auto _ : state) {
            world.Frame(1.0 / 60.0);
            ++frames;
        }
        state.counters["allocs_per_frame"] =
            static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    }
    Prefs::Use(nullptr);
}
BENCHMARK(BM_FreeRideFrameInView)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond);

// The bot rider's look at a warm ride and its choice of presses, once a frame: time and heap
// allocations of that alone (the frames between are not counted).
void BM_AutopilotLook(benchmark::State& state) {
    Log::SetEcho(false);
    auto store = PreferenceStore::Open(":memory:");
    Prefs::Use(store.get());
    {
        World world(7);
        if (!WarmRide(world, state)) {
            Prefs::Use(nullptr);
            return;
        }
        app::Autopilot bot({});
        // Its first seconds see every vehicle, coin and pickup of the warm ride for the first time.
        for (int i = 0; i < 600; ++i) {
            bot.BeforeFrame(world);
            world.Frame(1.0 / 60.0);
        }
        uint64_t looks = 0, allocations = 0;
        for (auto _ : state) {
            const uint64_t before = bench::ThreadAllocationCount();
            bot.BeforeFrame(world);
            allocations += bench::ThreadAllocationCount() - before;
            ++looks;
            state.PauseTiming();
            world.Frame(1.0 / 60.0);
            state.ResumeTiming();
        }
        state.counters["allocs_per_look"] = static_cast<double>(allocations) / static_cast<double>(looks);
    }
    Prefs::Use(nullptr);
}
BENCHMARK(BM_AutopilotLook)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lw
