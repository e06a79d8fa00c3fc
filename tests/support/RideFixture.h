#pragma once
// A run of the "Ingame" scene, as the menus would start it, stepped one physics step per frame.
#include "menus/Menupage.h"
#include "menus/Upgradepage.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/UISystem.h"
#include "ride/Camfollow.h"
#include "ride/Gamecontrol.h"
#include "run/UIcontrol.h"
#include "state/Vocabulary.h"
#include "support/GameFixture.h"
#include "traffic/AIvehilcecontrol.h"
#include "traffic/Loopcontrol.h"

namespace lw::test {

class RideFixture : public GameFixture {
protected:
    // Free ride with button steering unless a test asks otherwise.
    void StartRide(bool tilt = false) {
        UIcontrol::IsTilt = tilt;
        LoadScene(Scenes::Ingame);
        OpenRide();
    }
    // The same ride on an empty road: the spawner is registered but places nothing.
    void StartQuietRide(bool tilt = false) {
        UIcontrol::IsTilt = tilt;
        LoadScene(Scenes::Ingame);
        ASSERT_TRUE(AIvehilcecontrol::Obj);
        AIvehilcecontrol::Obj->SetEnabled(false);
        OpenRide();
    }
    void OpenRide() {
        ASSERT_TRUE(Gamecontrol::Obj);
        bike = Gamecontrol::Obj.Get();
        body = bike->GetGameObject().GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
    }
    // Runs to the bike's release at 5 s and one step past it.
    void Release() {
        while (Gamecontrol::Intronow) Step();
        Step();
    }
    // One frame of exactly one physics step.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) world->Frame(World::kFixedStep);
    }
    Button& Control(std::string_view name) {
        Button* b = FindWidget<Button>(*world, name, true);
        EXPECT_NE(b, nullptr) << name;
        return *b;
    }
    Vector3 BikePosition() const { return bike->GetTransform().Position(); }

    Gamecontrol* bike = nullptr;
    Rigidbody* body = nullptr;
};

}  // namespace lw::test
