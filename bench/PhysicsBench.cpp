// The physics step of a busy ride: one bike at 90 m/s, 60 traffic vehicles at frozen height on a
// layer that skips the road, 5 coin sets of 10 coin triggers, 5 pickups, 3 road pieces of
// 2,000 m each with a thin trigger marker. Our PhysicsWorld, through the World and alone, beside
// the same bodies in bare Bullet. Every 250 steps the ride is put back to its start, outside the
// timing, as the game loops its road.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/physics/BulletBaseline.h"
#include "platform/physics/PhysicsWorld.h"
#include "state/Vocabulary.h"

namespace lw {
namespace {

constexpr int kRoadLayer = 8;
constexpr int kTrafficLayer = Layers::LiveVehicle;
constexpr float kStep = static_cast<float>(World::kFixedStep);  // s
constexpr int kLoopSteps = 250;                                 // steps between restarts: 450 m of ride
constexpr float kBikeSpeed = 90.0f;                             // m/s

const Vector3 kBikeSize{0.6f, 1.2f, 2.0f};     // m
const Vector3 kBikeStart{0, 0.6f, 0};          // m, resting on the road
const Vector3 kVehicleSize{2.0f, 1.6f, 4.5f};  // m
constexpr float kBikeMass = 180.0f;            // kg
constexpr float kVehicleMass = 1500.0f;        // kg

struct Vehicle {
    Vector3 start;  // m
    float speed;    // m/s
};

std::vector<Vehicle> Traffic() {
    const float lanes[4] = {-4.25f, -1.75f, 1.75f, 4.25f};  // m: clear of the coins and pickups on the centre line
    const float speeds[4] = {18, 22, 26, 30};               // m/s
    std::vector<Vehicle> traffic;
    for (int lane = 0; lane < 4; ++lane)
        for (int i = 0; i < 15; ++i)
            traffic.push_back(
                {{lanes[lane], 0.8f, 20.0f + 30.0f * static_cast<float>(i) + 7.0f * static_cast<float>(lane)},
                 speeds[lane]});
    return traffic;
}
// Where things stand, m.
Vector3 CoinAt(int set, int coin) {
    return {0, 1.0f, 50.0f + 80.0f * static_cast<float>(set) + 3.0f * static_cast<float>(coin)};
}
Vector3 PickupAt(int k) { return {0, 0.5f, 90.0f + 80.0f * static_cast<float>(k)}; }
Vector3 RoadAt(int k) { return {0, -0.5f, 1000.0f + 2000.0f * static_cast<float>(k)}; }
Vector3 MarkerAt(int k) { return {0, 0.1f, 2000.0f * static_cast<float>(k) + 1.0f}; }

uint64_t Allocations() { return bench::AllocationCount() + BulletBaseline::AllocationCount(); }

class Rider : public Behaviour {
public:
    void FixedUpdate() override {
        float vy = fall ? body->Velocity().y : 0.0f;
        body->SetVelocity({0, vy, speed});
    }
    Rigidbody* body = nullptr;
    float speed = 0;
    bool fall = false;
};

class TriggerCount : public Behaviour {
public:
    void OnTriggerEnter(Collider&) override { ++entered; }
    int entered = 0;
};

// The ride in our engine; with riders the game's behaviours write the velocities.
struct OurRide {
    explicit OurRide(bool riders) : physics(world.Module<PhysicsWorld>()) {
        Physics::IgnoreLayerCollision(kTrafficLayer, kRoadLayer);
        for (int k = 0; k < 3; ++k) {
            GameObject& road = world.CreateObject("road");
            road.SetLayer(kRoadLayer);
            road.GetTransform().SetPosition(RoadAt(k));
            road.AddComponent<BoxCollider>().SetSize({12, 1, 2000});
            GameObject& marker = world.CreateObject("marker", &road.GetTransform());
            marker.GetTransform().SetPosition(MarkerAt(k));
            auto& box = marker.AddComponent<BoxCollider>();
            box.SetSize({12, 0.2f, 1});
            box.SetTrigger(true);
        }
        for (int set = 0; set < 5; ++set) {
            GameObject& coins = world.CreateObject("coinset");
            for (int c = 0; c < 10; ++c) {
                GameObject& coin = world.CreateObject("coin", &coins.GetTransform());
                coin.GetTransform().SetPosition(CoinAt(set, c));
                coin.AddComponent<SphereCollider>().SetTrigger(true);
            }
        }
        for (int k = 0; k < 5; ++k) {
            GameObject& pickup = world.CreateObject("booster");
            pickup.GetTransform().SetPosition(PickupAt(k));
            pickup.AddComponent<BoxCollider>().SetTrigger(true);
        }
        bike = &Body("bike", kBikeStart, kBikeSize, kBikeMass, RigidbodyConstraints::FreezeRotation);
        bikeTriggers = &bike->GetGameObject().AddComponent<TriggerCount>();
        if (riders) Ride(*bike, kBikeSpeed, true);
        for (const Vehicle& v : Traffic()) {
            Rigidbody& car = Body("car", v.start, kVehicleSize, kVehicleMass,
                                  RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
            car.GetGameObject().SetLayer(kTrafficLayer);
            if (riders) Ride(car, v.speed, false);
            vehicles.push_back(&car);
            speeds.push_back(v.speed);
        }
        physics.SyncTransforms();
    }
    Rigidbody& Body(const char* name, const Vector3& at, const Vector3& size, float mass, uint32_t constraints) {
        GameObject& o = world.CreateObject(name);
        o.GetTransform().SetPosition(at);
        o.AddComponent<BoxCollider>().SetSize(size);
        auto& body = o.AddComponent<Rigidbody>();
        body.SetMass(mass);
        body.SetConstraints(constraints);
        return body;
    }
    void Ride(Rigidbody& body, float speed, bool fall) {
        auto& rider = body.GetGameObject().AddComponent<Rider>();
        rider.body = &body;
        rider.speed = speed;
        rider.fall = fall;
    }
    // What the riders do, for a step driven without the World's frame.
    void WriteVelocities() {
        bike->SetVelocity({0, bike->Velocity().y, kBikeSpeed});
        for (size_t i = 0; i < vehicles.size(); ++i) vehicles[i]->SetVelocity({0, 0, speeds[i]});
    }
    void Restart() {
        bike->GetTransform().SetPosition(kBikeStart);
        bike->SetVelocity({});
        std::vector<Vehicle> traffic = Traffic();
        for (size_t i = 0; i < vehicles.size(); ++i) vehicles[i]->GetTransform().SetPosition(traffic[i].start);
        physics.SyncTransforms();
    }

    World world{7};
    PhysicsWorld& physics;
    Rigidbody* bike = nullptr;
    TriggerCount* bikeTriggers = nullptr;
    std::vector<Rigidbody*> vehicles;
    std::vector<float> speeds;
};

// The same bodies built directly in Bullet, with Bullet's own filter bits for the layers.
struct BareRide {
    BareRide() {
        const uint32_t defaultBits = 1u, road = 1u << kRoadLayer, traffic = 1u << kTrafficLayer;
        for (int k = 0; k < 3; ++k) {
            bullet.AddStaticBox(RoadAt(k), {12, 1, 2000}, false, road, ~traffic);
            bullet.AddStaticBox(MarkerAt(k), {12, 0.2f, 1}, true, defaultBits, ~0u);
        }
        for (int set = 0; set < 5; ++set)
            for (int c = 0; c < 10; ++c) bullet.AddStaticSphere(CoinAt(set, c), 0.5f, true, defaultBits, ~0u);
        for (int k = 0; k < 5; ++k) bullet.AddStaticBox(PickupAt(k), {1, 1, 1}, true, defaultBits, ~0u);
        bike = bullet.AddDynamicBox(kBikeStart, kBikeSize, kBikeMass, false, true, defaultBits, ~0u, true);
        for (const Vehicle& v : Traffic()) {
            vehicles.push_back(
                bullet.AddDynamicBox(v.start, kVehicleSize, kVehicleMass, true, true, traffic, ~road, true));
            speeds.push_back(v.speed);
        }
    }
    void WriteVelocities() {
        bullet.SetVelocity(bike, {0, bullet.Velocity(bike).y, kBikeSpeed});
        for (size_t i = 0; i < vehicles.size(); ++i) bullet.SetVelocity(vehicles[i], {0, 0, speeds[i]});
    }
    void Restart() {
        bullet.SetPosition(bike, kBikeStart);
        bullet.SetVelocity(bike, {});
        std::vector<Vehicle> traffic = Traffic();
        for (size_t i = 0; i < vehicles.size(); ++i) bullet.SetPosition(vehicles[i], traffic[i].start);
    }

    BulletBaseline bullet;
    int bike = 0;
    std::vector<int> vehicles;
    std::vector<float> speeds;
};

// Runs `step` once per iteration, restarting the ride outside the timing; reports allocations.
template <typename Ride, typename StepFn>
void RunRide(benchmark::State& state, Ride& ride, StepFn step) {
    for (int i = 0; i < 2 * kLoopSteps; ++i) {  // warm: every pair met, every buffer at its size
        if (i % kLoopSteps == 0) ride.Restart();
        step();
    }
    ride.Restart();
    uint64_t allocations = 0, steps = 0;
    int sinceRestart = 0;
    for (auto _ : state) {
        if (sinceRestart == kLoopSteps) {
            state.PauseTiming();
            ride.Restart();
            sinceRestart = 0;
            state.ResumeTiming();
        }
        uint64_t before = Allocations();
        step();
        allocations += Allocations() - before;
        ++steps;
        ++sinceRestart;
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
}

void BM_PhysicsBusyFrameViaWorld(benchmark::State& state) {
    BulletBaseline::CountAllocations();
    OurRide ride(true);
    RunRide(state, ride, [&] { ride.world.Frame(World::kFixedStep); });
    state.counters["bike_triggers"] = ride.bikeTriggers->entered;
}
BENCHMARK(BM_PhysicsBusyFrameViaWorld)->Unit(benchmark::kMicrosecond);

void BM_PhysicsBusyFixedStep(benchmark::State& state) {
    BulletBaseline::CountAllocations();
    OurRide ride(false);
    RunRide(state, ride, [&] {
        ride.WriteVelocities();
        ride.physics.FixedStep(World::kFixedStep);
    });
    state.counters["bike_triggers"] = ride.bikeTriggers->entered;
}
BENCHMARK(BM_PhysicsBusyFixedStep)->Unit(benchmark::kMicrosecond);

void BM_BulletBareBusyStep(benchmark::State& state) {
    BulletBaseline::CountAllocations();
    BareRide ride;
    RunRide(state, ride, [&] {
        ride.WriteVelocities();
        ride.bullet.Step(kStep);
    });
}
BENCHMARK(BM_BulletBareBusyStep)->Unit(benchmark::kMicrosecond);

// A probe between steps, as the traffic's and rival's probes cast them: every query first looks for
// transform writes across the whole ride.
void BM_PhysicsBusyRaycast(benchmark::State& state) {
    BulletBaseline::CountAllocations();
    OurRide ride(true);
    for (int i = 0; i < 100; ++i) ride.world.Frame(World::kFixedStep);
    RaycastHit hit;
    uint64_t hits = 0, casts = 0;
    uint64_t before = Allocations();
    for (auto _ : state) {
        const Vector3 from = ride.vehicles[casts % ride.vehicles.size()]->Position() + Vector3{0, 0, 2.3f};
        hits += Physics::Raycast(from, Vector3::Forward(), hit, 60.0f) ? 1 : 0;
        ++casts;
    }
    state.counters["allocs_per_cast"] = static_cast<double>(Allocations() - before) / static_cast<double>(casts);
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(casts);
}
BENCHMARK(BM_PhysicsBusyRaycast)->Unit(benchmark::kMicrosecond);

// Both in one loop, so that the ratio is taken under the same machine load.
void BM_PhysicsBusyStepRatio(benchmark::State& state) {
    BulletBaseline::CountAllocations();
    OurRide ours(false);
    BareRide bare;
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, bareTime{};
    int sinceRestart = kLoopSteps;
    uint64_t steps = 0;
    auto stepBoth = [&] {
        auto t0 = Clock::now();
        ours.WriteVelocities();
        ours.physics.FixedStep(World::kFixedStep);
        auto t1 = Clock::now();
        bare.WriteVelocities();
        bare.bullet.Step(kStep);
        auto t2 = Clock::now();
        return std::make_pair(t1 - t0, t2 - t1);
    };
    for (int i = 0; i < 2 * kLoopSteps; ++i) {
        if (i % kLoopSteps == 0) {
            ours.Restart();
            bare.Restart();
        }
        stepBoth();
    }
    for (auto _ : state) {
        if (sinceRestart == kLoopSteps) {
            state.PauseTiming();
            ours.Restart();
            bare.Restart();
            sinceRestart = 0;
            state.ResumeTiming();
        }
        auto [a, b] = stepBoth();
        oursTime += a;
        bareTime += b;
        ++steps;
        ++sinceRestart;
    }
    double oursUs = std::chrono::duration<double, std::micro>(oursTime).count() / static_cast<double>(steps);
    double bareUs = std::chrono::duration<double, std::micro>(bareTime).count() / static_cast<double>(steps);
    state.counters["ours_us"] = oursUs;
    state.counters["bare_us"] = bareUs;
    state.counters["ratio"] = oursUs / bareUs;
}
BENCHMARK(BM_PhysicsBusyStepRatio)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lw
