#include "WheelTouchControls.h"

#include <algorithm>

#include "Script.h"
#include "bikes/AIControlBike.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widget.h"

namespace lw::app {

namespace {

constexpr float kLeanSideSpeed = 7.5f;  // m/s across the road at full lean, as the run's bike
constexpr float kSteerPerSideSpeed = 0.12f;  // steering (of -1..1) per m/s short of the wanted pace

bool Held(World& world, const char* name) {
    Button* b = ShowingButton(world, name);
    return b && b->Pressed();
}

}  // namespace

WheelTouch TouchFor(const HeldControls& held, float sideways) {
    WheelTouch touch;
    const float wanted = (held.right ? kLeanSideSpeed : 0.0f) - (held.left ? kLeanSideSpeed : 0.0f);
    touch.steerAmount = std::clamp((wanted - sideways) * kSteerPerSideSpeed, -1.0f, 1.0f);
    if (held.gas || held.boost) touch.accelFwd = 1;
    if (held.brake) touch.accelBack = -1;
    touch.shift = held.boost;
    return touch;
}

void WheelTouchControls::BeforeFrame(World& world, bool always) {
    HeldControls held;
    held.left = Held(world, "Leftmove");
    held.right = Held(world, "Rightmove");
    held.gas = Held(world, "Accelnow");
    held.brake = Held(world, "Deaccel");
    held.boost = Held(world, "BoosterClicked");
    if (!always && !held.Any()) {
        if (driving_) ReleaseWheelBike(world);
        driving_ = false;
        return;
    }
    AIControl* bike = world.FindObjectOfType<AIControl>();
    const Rigidbody* body = bike ? bike->GetGameObject().GetComponent<Rigidbody>() : nullptr;
    driving_ = DriveWheelBike(world, TouchFor(held, body ? body->Velocity().x : 0.0f));
}

}  // namespace lw::app
