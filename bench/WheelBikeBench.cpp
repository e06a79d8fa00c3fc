// The wheel bike's whole step (its controller, two wheel colliders and the physics step of the
// World) against Bullet's own ray-cast vehicle with the same body and two wheels in a bare Bullet
// world, both on a flat floor under full throttle. BM_WheelBikeStepRatio steps both in one loop
// and reports the ratio, taken under the same machine load.
#include <benchmark/benchmark.h>

#include <chrono>

#include "Content.h"
#include "bikes/AIControlBike.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "BulletVehicleBaseline.h"
#include "platform/physics/PhysicsWorld.h"
#include "state/Vocabulary.h"

namespace lw {
namespace {

constexpr int kLoopSteps = 1500;  // 30 s of riding, then back to the start

struct OurWheelBike {
    OurWheelBike() {
        Log::SetEcho(false);
        content::RegisterContent();
        GameObject& floor = world.CreateObject("Floor");
        floor.SetTag(std::string(Tags::Street));
        floor.GetTransform().SetPosition({0, -0.5f, 900});
        floor.AddComponent<BoxCollider>().SetSize({40, 1, 2000});
        bike = world.Instantiate(Resources::WheelBike, {0, 1.0f, 0});
        control = bike->GetComponent<AIControl>();
        control->activeControl = true;
        world.Module<InputSystem>().SetAxis("Vertical", 1);
        for (int i = 0; i < 50; ++i) world.Frame(World::kFixedStep);
    }
    void Restart() {
        bike->GetTransform().SetPosition({0, 1.0f, 0});
        bike->GetComponent<Rigidbody>()->SetVelocity({});
    }
    void Step() { world.Frame(World::kFixedStep); }
    World world{7};
    GameObject* bike = nullptr;
    AIControl* control = nullptr;
};

struct BulletBike {
    BulletBike() { Restart(); }
    void Restart() {
        vehicle = std::make_unique<BulletVehicleBaseline>();
        vehicle->SetDrive(3000, 0);
    }
    void Step() { vehicle->Step(static_cast<float>(World::kFixedStep)); }
    std::unique_ptr<BulletVehicleBaseline> vehicle;
};

void BM_WheelBikeStep(benchmark::State& state) {
    OurWheelBike ours;
    int since = 0;
    for (auto _ : state) {
        if (++since == kLoopSteps) {
            state.PauseTiming();
            ours.Restart();
            since = 0;
            state.ResumeTiming();
        }
        ours.Step();
    }
}
BENCHMARK(BM_WheelBikeStep)->Unit(benchmark::kMicrosecond);

void BM_BulletRaycastVehicleStep(benchmark::State& state) {
    BulletBike bare;
    int since = 0;
    for (auto _ : state) {
        if (++since == kLoopSteps) {
            state.PauseTiming();
            bare.Restart();
            since = 0;
            state.ResumeTiming();
        }
        bare.Step();
    }
}
BENCHMARK(BM_BulletRaycastVehicleStep)->Unit(benchmark::kMicrosecond);

void BM_WheelBikeStepRatio(benchmark::State& state) {
    OurWheelBike ours;
    BulletBike bare;
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, bareTime{};
    uint64_t steps = 0;
    int since = 0;
    for (auto _ : state) {
        if (++since == kLoopSteps) {
            state.PauseTiming();
            ours.Restart();
            bare.Restart();
            since = 0;
            state.ResumeTiming();
        }
        auto t0 = Clock::now();
        ours.Step();
        auto t1 = Clock::now();
        bare.Step();
        auto t2 = Clock::now();
        oursTime += t1 - t0;
        bareTime += t2 - t1;
        ++steps;
    }
    double oursUs = std::chrono::duration<double, std::micro>(oursTime).count() / static_cast<double>(steps);
    double bareUs = std::chrono::duration<double, std::micro>(bareTime).count() / static_cast<double>(steps);
    state.counters["ours_us"] = oursUs;
    state.counters["bare_us"] = bareUs;
    state.counters["ratio"] = oursUs / bareUs;
}
BENCHMARK(BM_WheelBikeStepRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lw
