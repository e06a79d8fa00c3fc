// A headless ride's start: a fresh World (so nothing is cached yet), the content registered
// and the "Ingame" scene loaded, as `laneweaver --headless --ride free` begins.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Content.h"
#include "Ride.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"

namespace lw {
namespace {

void BM_HeadlessRideStart(benchmark::State& state) {
    Log::SetEcho(false);
    auto store = PreferenceStore::Open(":memory:");
    Prefs::Use(store.get());
    for (auto _ : state) {
        auto world = std::make_unique<World>(7);
        content::RegisterContent();
        app::RideOptions options;
        std::string error;
        if (!app::StartRide(options, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(world->Objects().size());
        state.PauseTiming();  // the world's teardown is not the start
        world.reset();
        state.ResumeTiming();
    }
    Prefs::Use(nullptr);
}
BENCHMARK(BM_HeadlessRideStart)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lw
