// The physics step of a busy ride: one bike at 90 m/s, N traffic vehicles at frozen height on a
// layer that skips the road, each casting a 5 m forward probe every step as a traffic vehicle
// does, 5 coin sets of 10 coin triggers, 5 pickups, 3 road pieces of 2,000 m each with a thin
// trigger marker. The World's whole fixed step (every FixedUpdate, the physics step, the
// callbacks) beside the same bodies and probes in the best bare Bullet set-up. Every 250 steps
// the ride is put back to its start, outside the timing, as the game loops its road.
//
// Instructions per step, repeatable where times are not:
//   valgrind --tool=callgrind --toggle-collect='*TimedStep*' build/laneweaver_bench
//     --benchmark_filter='BM_WorldStepBusy/60$' --benchmark_min_time=0.01
// then divide the total by the calls of TimedStep (callgrind_annotate --inclusive=yes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"
#include "BulletBaseline.h"
#include "platform/physics/PhysicsWorld.h"
#include "state/Vocabulary.h"

namespace lw {
namespace {

constexpr int kRoadLayer = 8;
constexpr int kTrafficLayer = Layers::LiveVehicle;
constexpr uint32_t kProbeMask = ~(1u << Layers::VehicleWheels);  // a traffic vehicle's probe
constexpr float kProbeLength = 5.0f;                              // m
constexpr float kStep = static_cast<float>(World::kFixedStep);    // s
constexpr int kLoopSteps = 250;                                   // steps between restarts: 450 m of ride
constexpr float kBikeSpeed = 90.0f;                               // m/s

const Vector3 kBikeSize{0.6f, 1.2f, 2.0f};     // m
const Vector3 kBikeStart{0, 0.6f, 0};          // m, resting on the road
const Vector3 kVehicleSize{2.0f, 1.6f, 4.5f};  // m
const Vector3 kProbeOrigin{0, 0, 2.3f};        // m, just ahead of a vehicle's nose
constexpr float kBikeMass = 180.0f;            // kg
constexpr float kVehicleMass = 1500.0f;        // kg

struct Vehicle {
    Vector3 start;  // m
    float speed;    // m/s
};

// Four lanes, each at its own speed, vehicles 30 m apart in a lane.
std::vector<Vehicle> Traffic(int count) {
    const float lanes[4] = {-4.25f, -1.75f, 1.75f, 4.25f};  // m: clear of the coins and pickups on the centre line
    const float speeds[4] = {18, 22, 26, 30};               // m/s
    std::vector<Vehicle> traffic;
    for (int i = 0; i < count; ++i) {
        int lane = i % 4, place = i / 4;
        traffic.push_back(
            {{lanes[lane], 0.8f, 20.0f + 30.0f * static_cast<float>(place) + 7.0f * static_cast<float>(lane)},
             speeds[lane]});
    }
    return traffic;
}
// Where things stand, m.
Vector3 CoinAt(int set, int coin) {
    return {0, 1.0f, 50.0f + 80.0f * static_cast<float>(set) + 3.0f * static_cast<float>(coin)};
}
Vector3 PickupAt(int k) { return {0, 0.5f, 90.0f + 80.0f * static_cast<float>(k)}; }
Vector3 RoadAt(int k) { return {0, -0.5f, 1000.0f + 2000.0f * static_cast<float>(k)}; }
Vector3 MarkerAt(int k) { return {0, 0.1f, 2000.0f * static_cast<float>(k) + 1.0f}; }

class BikeRider : public Behaviour {
public:
    void FixedUpdate() override { body->SetVelocity({0, body->Velocity().y, kBikeSpeed}); }
    Rigidbody* body = nullptr;
};

// What a traffic vehicle does each step: drive its lane and look ahead.
class Driver : public Behaviour {
public:
    void FixedUpdate() override {
        body->SetVelocity({0, 0, speed});
        RaycastHit hit;
        if (Physics::Raycast(probe->Position(), probe->Forward(), hit, kProbeLength, kProbeMask)) ++seen;
    }
    Rigidbody* body = nullptr;
    Transform* probe = nullptr;
    float speed = 0;
    int seen = 0;
};

class TriggerCount : public Behaviour {
public:
    void OnTriggerEnter(Collider&) override { ++entered; }
    int entered = 0;
};

// The ride in our engine; with behaviours the game's riders and drivers write the velocities and
// cast the probes in their FixedUpdate.
struct OurRide {
    OurRide(int vehicleCount, bool behaviours) : physics(world.Module<PhysicsWorld>()), traffic(Traffic(vehicleCount)) {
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
        if (behaviours) bike->GetGameObject().AddComponent<BikeRider>().body = bike;
        for (const Vehicle& v : traffic) {
            Rigidbody& car = Body("car", v.start, kVehicleSize, kVehicleMass,
                                  RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
            car.GetGameObject().SetLayer(kTrafficLayer);
            GameObject& probe = world.CreateObject("probe", &car.GetTransform());
            probe.GetTransform().SetLocalPosition(kProbeOrigin);
            if (behaviours) {
                auto& driver = car.GetGameObject().AddComponent<Driver>();
                driver.body = &car;
                driver.probe = &probe.GetTransform();
                driver.speed = v.speed;
                drivers.push_back(&driver);
            }
            vehicles.push_back(&car);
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
    // What the behaviours do, for a step driven without the World's frame.
    void WriteVelocities() {
        bike->SetVelocity({0, bike->Velocity().y, kBikeSpeed});
        for (size_t i = 0; i < vehicles.size(); ++i) vehicles[i]->SetVelocity({0, 0, traffic[i].speed});
    }
    void Restart() {
        bike->GetTransform().SetPosition(kBikeStart);
        bike->SetVelocity({});
        for (size_t i = 0; i < vehicles.size(); ++i) vehicles[i]->GetTransform().SetPosition(traffic[i].start);
        physics.SyncTransforms();
    }
    int Seen() const {
        int seen = 0;
        for (const Driver* d : drivers) seen += d->seen;
        return seen;
    }

    World world{7};
    PhysicsWorld& physics;
    std::vector<Vehicle> traffic;
    Rigidbody* bike = nullptr;
    TriggerCount* bikeTriggers = nullptr;
    std::vector<Rigidbody*> vehicles;
    std::vector<Driver*> drivers;
};

// The same bodies and probes built directly in Bullet, with filter bits for the layers. A Bullet
// user drives traffic that only keeps its lane kinematically: each car is moved along with
// setWorldTransform before the step, without continuous collision detection, and Bullet takes its
// velocity from the move; the bike is a dynamic body with Bullet's CCD.
struct BareRide {
    explicit BareRide(int vehicleCount) : traffic(Traffic(vehicleCount)) {
        // Filter bits: the bike and the cars on bits of their own, the statics on bits that no
        // static's mask holds, and the road left out of the cars' masks, as our layer matrix has
        // it; kinematic cars never push one another, so they leave one another out too.
        const uint32_t bikeBit = 1u << 0, carBit = 1u << 1, roadBit = 1u << 2, triggerBit = 1u << 3;
        for (int k = 0; k < 3; ++k) {
            bullet.AddStaticBox(RoadAt(k), {12, 1, 2000}, false, roadBit, bikeBit);
            bullet.AddStaticBox(MarkerAt(k), {12, 0.2f, 1}, true, triggerBit, bikeBit | carBit);
        }
        for (int set = 0; set < 5; ++set)
            for (int c = 0; c < 10; ++c)
                bullet.AddStaticSphere(CoinAt(set, c), 0.5f, true, triggerBit, bikeBit | carBit);
        for (int k = 0; k < 5; ++k) bullet.AddStaticBox(PickupAt(k), {1, 1, 1}, true, triggerBit, bikeBit | carBit);
        bike = bullet.AddDynamicBox(kBikeStart, kBikeSize, kBikeMass, false, true, bikeBit,
                                    bikeBit | carBit | roadBit | triggerBit, true);
        for (const Vehicle& v : traffic)
            vehicles.push_back(bullet.AddKinematicBox(v.start, kVehicleSize, carBit, bikeBit | triggerBit));
    }
    // The step as the World runs it: behaviours first (velocities, moves, probes), then the
    // simulation.
    void Step() {
        bullet.SetVelocity(bike, {0, bullet.Velocity(bike).y, kBikeSpeed});
        for (size_t i = 0; i < vehicles.size(); ++i) {
            bullet.MoveTo(vehicles[i], bullet.Position(vehicles[i]) + Vector3{0, 0, traffic[i].speed * kStep});
            float distance = 0;
            if (bullet.Raycast(bullet.Position(vehicles[i]) + kProbeOrigin, Vector3::Forward(), kProbeLength, kProbeMask,
                               distance))
                ++seen;
        }
        bullet.Step(kStep);
    }
    void Restart() {
        bullet.SetPosition(bike, kBikeStart);
        bullet.SetVelocity(bike, {});
        for (size_t i = 0; i < vehicles.size(); ++i) bullet.SetPosition(vehicles[i], traffic[i].start);
    }

    BulletBaseline bullet;
    std::vector<Vehicle> traffic;
    int bike = 0;
    std::vector<int> vehicles;
    int seen = 0;
};

// Out of line, so that callgrind can count the timed steps alone (--toggle-collect).
template <typename StepFn>
[[gnu::noinline]] void TimedStep(StepFn& step) {
    step();
}

// Runs `step` once per iteration, restarting the ride outside the timing; reports allocations,
// and the bike's trigger entries per loop of the ride (every loop rides the same 450 m).
template <typename Ride, typename StepFn, typename EntriesFn>
void RunRide(benchmark::State& state, Ride& ride, StepFn step, EntriesFn entries) {
    for (int i = 0; i < 2 * kLoopSteps; ++i) {  // warm: every pair met, every buffer at its size
        if (i % kLoopSteps == 0) ride.Restart();
        step();
    }
    ride.Restart();
    uint64_t allocations = 0, steps = 0;
    const uint64_t entriesBefore = entries();
    int sinceRestart = 0;
    for (auto _ : state) {
        if (sinceRestart == kLoopSteps) {
            state.PauseTiming();
            ride.Restart();
            sinceRestart = 0;
            state.ResumeTiming();
        }
        uint64_t before = bench::AllocationCount();
        TimedStep(step);
        allocations += bench::AllocationCount() - before;
        ++steps;
        ++sinceRestart;
    }
    state.counters["allocs_per_step"] = static_cast<double>(allocations) / static_cast<double>(steps);
    state.counters["bike_triggers_per_loop"] =
        static_cast<double>(entries() - entriesBefore) * kLoopSteps / static_cast<double>(steps);
}

void BM_WorldStepBusy(benchmark::State& state) {
    OurRide ride(static_cast<int>(state.range(0)), true);
    RunRide(state, ride, [&] { ride.world.Frame(World::kFixedStep); },
            [&] { return static_cast<uint64_t>(ride.bikeTriggers->entered); });
    state.counters["probe_hits"] = ride.Seen();
    state.counters["pairs"] = static_cast<double>(ride.physics.PairCount());
    state.counters["contacts"] = static_cast<double>(ride.physics.ContactPointCount());
}
BENCHMARK(BM_WorldStepBusy)->Arg(0)->Arg(15)->Arg(60)->Arg(80)->Arg(120)->Unit(benchmark::kMicrosecond);

void BM_BulletBareBusy(benchmark::State& state) {
    BareRide ride(static_cast<int>(state.range(0)));
    RunRide(state, ride, [&] { ride.Step(); }, [&] { return ride.bullet.TriggerEntries(ride.bike); });
    state.counters["probe_hits"] = ride.seen;
    state.counters["pairs"] = static_cast<double>(ride.bullet.PairCount());
    state.counters["contacts"] = static_cast<double>(ride.bullet.ContactPointCount());
}
BENCHMARK(BM_BulletBareBusy)->Arg(0)->Arg(15)->Arg(60)->Arg(80)->Arg(120)->Unit(benchmark::kMicrosecond);

// The physics module alone, stepped without the World's frame, behaviours or probes.
void BM_PhysicsBusyFixedStep(benchmark::State& state) {
    OurRide ride(60, false);
    RunRide(
        state, ride,
        [&] {
            ride.WriteVelocities();
            ride.physics.FixedStep(World::kFixedStep);
        },
        [&] { return static_cast<uint64_t>(ride.bikeTriggers->entered); });
}
BENCHMARK(BM_PhysicsBusyFixedStep)->Unit(benchmark::kMicrosecond);

// A probe between steps with nothing written since the last one, as most of a step's probes are.
void BM_PhysicsBusyRaycast(benchmark::State& state) {
    OurRide ride(60, true);
    for (int i = 0; i < 100; ++i) ride.world.Frame(World::kFixedStep);
    RaycastHit hit;
    uint64_t hits = 0, casts = 0;
    uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        const Vector3 from = ride.vehicles[casts % ride.vehicles.size()]->Position() + Vector3{0, 0, 2.3f};
        hits += Physics::Raycast(from, Vector3::Forward(), hit, 60.0f) ? 1 : 0;
        ++casts;
    }
    state.counters["allocs_per_cast"] = static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(casts);
    state.counters["hit_share"] = static_cast<double>(hits) / static_cast<double>(casts);
}
BENCHMARK(BM_PhysicsBusyRaycast)->Unit(benchmark::kMicrosecond);

// Both in one loop, so that the ratio is taken under the same machine load.
void BM_WorldStepRatio(benchmark::State& state) {
    int vehicles = static_cast<int>(state.range(0));
    OurRide ours(vehicles, true);
    BareRide bare(vehicles);
    using Clock = std::chrono::steady_clock;
    Clock::duration oursTime{}, bareTime{};
    int sinceRestart = kLoopSteps;
    uint64_t steps = 0;
    auto stepBoth = [&] {
        auto t0 = Clock::now();
        ours.world.Frame(World::kFixedStep);
        auto t1 = Clock::now();
        bare.Step();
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
BENCHMARK(BM_WorldStepRatio)->Arg(0)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lw
