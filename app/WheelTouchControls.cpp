#include "WheelTouchControls.h"

#include <algorithm>
#include <cmath>

#include "Script.h"
#include "bikes/AIControlBike.h"
#include "platform/core/Engine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Widget.h"

namespace lw::app {

namespace {

// The run's bike: 0.05 of lean and 0.15 m across per 0.02 s step at full lean.
constexpr float kLeanPerSecond = 2.5f;
constexpr float kSideSpeed = 7.5f;  // m/s at full lean
// The line runs at most this far ahead of the bike, so that a bike slow to turn is not left
// chasing a line far away once the lean is let go.
constexpr float kLineLead = 0.3f;  // m
// The pace across the road asked for per metre off the line, on top of the lean's own.
constexpr float kClosingPerMetre = 1.2f;  // (m/s) per m
// The steepest heading the bike is steered to, and the steering (of -1..1) per radian short of
// the wanted heading and per rad/s of turning already under way. At most half the lock: a flick
// of full lock at speed spins the bike round on its tyres.
constexpr float kMostHeading = 0.15f;  // rad, about 9 degrees: 6 m/s across at 40 m/s
constexpr float kSteerPerRadian = 12.0f;
constexpr float kSteerPerTurning = 1.5f;
constexpr float kMostSteer = 0.5f;
constexpr float kSlowest = 2.0f;  // m/s: slower than this the heading is the steering's to pick

bool Held(World& world, const char* name) {
    Button* b = ShowingButton(world, name);
    return b && b->Pressed();
}

}  // namespace

WheelTouch TouchFor(const HeldControls& held, const Across& bike, float dt, LeanLine& line) {
    const float want = (held.right ? 1.0f : 0.0f) - (held.left ? 1.0f : 0.0f);
    line.lean = MoveTowards(line.lean, want, kLeanPerSecond * dt);
    line.x = std::clamp(line.x + line.lean * kSideSpeed * dt, bike.x - kLineLead, bike.x + kLineLead);
    WheelTouch touch;
    const float pace = line.lean * kSideSpeed + (line.x - bike.x) * kClosingPerMetre;  // m/s across
    const float along = std::max(bike.vz, kSlowest);
    const float heading = std::asin(std::clamp(pace / along, -std::sin(kMostHeading), std::sin(kMostHeading)));
    touch.steerAmount =
        std::clamp((heading - bike.heading) * kSteerPerRadian - bike.turning * kSteerPerTurning, -kMostSteer, kMostSteer);
    if (held.gas || held.boost) touch.accelFwd = 1;
    if (held.brake) touch.accelBack = -1;
    touch.shift = held.boost;
    return touch;
}

void WheelTouchControls::BeforeFrame(World& world, bool always) {
    // The line moves in game time: held still while paused, afresh in a scene loaded again.
    const double now = world.TimeSinceSceneLoad();
    const float dt = driving_ && now > last_ ? static_cast<float>(now - last_) : 0.0f;
    last_ = now;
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
    Across across;
    if (body) {
        const Vector3 forward = bike->GetTransform().Forward();
        across.x = body->Position().x;
        across.vx = body->Velocity().x;
        across.vz = body->Velocity().z;
        across.heading = std::atan2(forward.x, forward.z);
        across.turning = body->AngularVelocity().y;
    }
    if (!driving_) line_ = {0, across.x};  // taking the bike over: its line is where it rides
    driving_ = DriveWheelBike(world, TouchFor(held, across, dt, line_));
}

}  // namespace lw::app
