#pragma once
// A road with the player's bike on it and the run's spawner registered but not running its
// schedules, so that a test places real vehicles, coin sets and pickups itself and steps the
// world one physics step a frame.
#include "platform/physics/Physics.h"
#include "ride/Gamecontrol.h"
#include "state/Vocabulary.h"
#include "support/GameFixture.h"
#include "traffic/AIvehilcecontrol.h"
#include "traffic/Coinpool.h"
#include "traffic/MovingAICar.h"

namespace lw::test {

class TrafficFixture : public GameFixture {
protected:
    static constexpr int kCar = 3;        // a saloon: no ramp, no siren
    static constexpr int kRampCar = 7;    // a pickup carrying a ramp
    static constexpr int kSirenCar = 8;   // a police car

    void SetUp() override {
        GameFixture::SetUp();
        Registry::RegisterScene("Trafficroad", [](World& w) {
            Physics::IgnoreLayerCollision(Layers::LiveVehicle, Layers::LiveVehicle, true);
            Physics::IgnoreLayerCollision(Layers::Default, Layers::LiveVehicle, true);
            GameObject& bike = w.CreateObject("Player");
            bike.SetTag(std::string(Tags::Player));
            Rigidbody& body = bike.AddComponent<Rigidbody>();
            body.SetUseGravity(false);
            body.SetConstraints(RigidbodyConstraints::FreezeAll);
            bike.AddComponent<BoxCollider>().SetSize({0.7f, 1.3f, 2.0f});
            AIvehilcecontrol& spawner = w.CreateObject("AIvehilcecontrol").AddComponent<AIvehilcecontrol>();
            spawner.SetEnabled(false);  // registered, its schedules not started
            spawner.Playerobj = &bike;
            spawner.Playerrigidbody = &body;
            w.CreateObject("Coinpool").AddComponent<Coinpool>();
        });
        Gamecontrol::Intronow = false;
        LoadScene("Trafficroad");
        spawner = AIvehilcecontrol::Obj.Get();
        bike = spawner->Playerobj;
        Step();
    }
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) world->Frame(World::kFixedStep);
    }
    // A vehicle made as the spawner makes one, at `at`; its controller.
    MovingAICar& Make(int number, const Vector3& at, bool oncoming = false) {
        GameObject* root = Instantiate(Resources::Vehicle(number), at);
        EXPECT_NE(root, nullptr);
        spawner->Allvehilces.push_back(root);
        auto& car = *root->GetTransform().GetChild(0)->GetGameObject().GetComponent<MovingAICar>();
        spawner->Allvehiclesrigidbodies.emplace_back(car.Myrigidbody);
        car.Istwoway = oncoming;
        return car;
    }
    void PlaceBike(const Vector3& at) { bike->GetTransform().SetPosition(at); }
    static Vector3 Velocity(const MovingAICar& car) { return car.Myrigidbody->Velocity(); }
    static Vector3 Position(const MovingAICar& car) { return car.GetTransform().Position(); }

    AIvehilcecontrol* spawner = nullptr;
    GameObject* bike = nullptr;
};

}  // namespace lw::test
