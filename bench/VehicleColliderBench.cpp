// What the traffic's close-fitting colliders cost the physics step: sixty vehicles of the
// sixteen kinds in the four lanes, driving at frozen height past one another, each with one box
// of its table size (Arg 0) or with the boxes its model gives (Arg 1). Neighbours in adjacent
// lanes touch where heavy vehicles are wider than a lane, as in the game.
#include <benchmark/benchmark.h>

#include <vector>

#include "VehicleTable.h"
#include "models/VehicleModel.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "state/Vocabulary.h"

namespace lw {
namespace {

constexpr int kLoopSteps = 250;  // steps between restarts

struct Traffic {
    explicit Traffic(bool detailed) : physics(world.Module<PhysicsWorld>()) {
        const auto& kinds = content::Vehicles();
        const float lanes[4] = {-3.75f, -1.25f, 1.25f, 3.75f};  // m, the lanes' middles
        const float speeds[4] = {18, 22, 20, 24};               // m/s
        for (int i = 0; i < 60; ++i) {
            const content::VehicleSpec& kind = kinds[static_cast<size_t>((i * 7) % 16)];
            GameObject& o = world.CreateObject("vehicle");
            o.SetLayer(Layers::LiveVehicle);
            Vector3 at{lanes[i % 4], 0, 25.0f * static_cast<float>(i / 4) + 6.0f * static_cast<float>(i % 4)};
            if (detailed) {
                for (const content::ColliderBox& b : content::BuildVehicleMeshes(kind).bodyColliders) {
                    GameObject& part = world.CreateObject("part", &o.GetTransform());
                    BoxCollider& box = part.AddComponent<BoxCollider>();
                    box.SetCenter(b.center);
                    box.SetSize(b.size);
                }
            } else {
                BoxCollider& box = o.AddComponent<BoxCollider>();
                box.SetCenter({0, kind.size.y * 0.5f, 0});
                box.SetSize(kind.size);
            }
            o.GetTransform().SetPosition(at);
            Rigidbody& body = o.AddComponent<Rigidbody>();
            body.SetMass(kind.mass);
            body.SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
            body.SetUseGravity(false);
            bodies.push_back(&body);
            starts.push_back(at);
            speed.push_back(speeds[i % 4]);
        }
        physics.SyncTransforms();
    }
    void Restart() {
        for (size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->GetTransform().SetPosition(starts[i]);
            bodies[i]->SetVelocity({});
        }
        physics.SyncTransforms();
    }
    void Step() {
        for (size_t i = 0; i < bodies.size(); ++i) bodies[i]->SetVelocity({0, 0, speed[i]});
        physics.FixedStep(World::kFixedStep);
    }

    World world{7};
    PhysicsWorld& physics;
    std::vector<Rigidbody*> bodies;
    std::vector<Vector3> starts;
    std::vector<float> speed;
};

void BM_TrafficColliderStep(benchmark::State& state) {
    Traffic traffic(state.range(0) != 0);
    for (int i = 0; i < 2 * kLoopSteps; ++i) {
        if (i % kLoopSteps == 0) traffic.Restart();
        traffic.Step();
    }
    traffic.Restart();
    int since = 0;
    size_t boxes = 0;
    for (auto _ : state) {
        if (since == kLoopSteps) {
            state.PauseTiming();
            traffic.Restart();
            since = 0;
            state.ResumeTiming();
        }
        traffic.Step();
        ++since;
    }
    for (Rigidbody* b : traffic.bodies) boxes += b->GetTransform().ChildCount() + (state.range(0) ? 0 : 1);
    state.counters["boxes"] = static_cast<double>(boxes);
}
BENCHMARK(BM_TrafficColliderStep)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lw
