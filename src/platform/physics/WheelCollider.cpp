#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

namespace lw {

namespace {

constexpr float kSlipFloor = 1.0f;  // m/s: below this ground speed slips are measured against it
constexpr int kMaxOwnHits = 4;      // rays that meet the wheel's own body try again beyond it

float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

// 1 / kg: how readily the body gives at a point along a direction, its turning counted (about the
// axes it may turn about).
float InverseMassAt(const Rigidbody& body, const Vector3& center, const Vector3& point, const Vector3& dir) {
    float inverse = body.Mass() > 0 ? 1.0f / body.Mass() : 0.0f;
    Vector3 arm = Vector3::Cross(point - center, dir);
    uint32_t k = body.Constraints();
    if (k & RigidbodyConstraints::FreezeRotationX) arm.x = 0;
    if (k & RigidbodyConstraints::FreezeRotationY) arm.y = 0;
    if (k & RigidbodyConstraints::FreezeRotationZ) arm.z = 0;
    Quaternion q = body.Rotation();
    Vector3 local = q.Inverse() * arm;
    const Vector3& inertia = body.InertiaTensor();
    Vector3 turned{inertia.x > 0 ? local.x / inertia.x : 0, inertia.y > 0 ? local.y / inertia.y : 0,
                   inertia.z > 0 ? local.z / inertia.z : 0};
    return inverse + Vector3::Dot(local, turned);
}

}  // namespace

float WheelFrictionCurve::Evaluate(float slip) const {
    float s = std::fabs(slip);
    float value;
    if (s <= extremumSlip) {
        // A parabola that rises from 0 and levels off at the extremum.
        float t = extremumSlip > 0 ? s / extremumSlip : 1.0f;
        value = extremumValue * t * (2.0f - t);
    } else if (s < asymptoteSlip) {
        value = extremumValue + (asymptoteValue - extremumValue) * Smooth((s - extremumSlip) / (asymptoteSlip - extremumSlip));
    } else {
        value = asymptoteValue;
    }
    return value * stiffness;
}

bool WheelCollider::Take(float& field, float value, bool mayBeNegative, const char* what) {
    if (!std::isfinite(value) || (!mayBeNegative && value < 0)) {
        Log::SetupFault("wheel collider on \"{}\" refuses {} {}", GetGameObject().Name(), what, value);
        return false;
    }
    field = value;
    return true;
}

bool WheelCollider::TakeCurve(WheelFrictionCurve& field, const WheelFrictionCurve& c, const char* what) {
    bool finite = std::isfinite(c.extremumSlip) && std::isfinite(c.extremumValue) && std::isfinite(c.asymptoteSlip) &&
                  std::isfinite(c.asymptoteValue) && std::isfinite(c.stiffness);
    if (!finite || c.extremumSlip <= 0 || c.asymptoteSlip <= c.extremumSlip || c.extremumValue < 0 ||
        c.asymptoteValue < 0 || c.stiffness < 0) {
        Log::SetupFault("wheel collider on \"{}\" refuses {} friction ({}, {}; {}, {}; stiffness {})",
                        GetGameObject().Name(), what, c.extremumSlip, c.extremumValue, c.asymptoteSlip,
                        c.asymptoteValue, c.stiffness);
        return false;
    }
    field = c;
    return true;
}

bool WheelCollider::SetRadius(float m) { return Take(radius_, m, false, "radius"); }
bool WheelCollider::SetSuspensionDistance(float m) { return Take(suspensionDistance_, m, false, "suspension distance"); }
bool WheelCollider::SetSuspensionSpring(float k) { return Take(suspensionSpring_, k, false, "spring"); }
bool WheelCollider::SetSuspensionDamper(float c) { return Take(suspensionDamper_, c, false, "damper"); }
bool WheelCollider::SetMass(float kg) { return Take(mass_, kg, false, "mass"); }
bool WheelCollider::SetMotorTorque(float nm) { return Take(motorTorque_, nm, true, "motor torque"); }
bool WheelCollider::SetBrakeTorque(float nm) { return Take(brakeTorque_, nm, false, "brake torque"); }
bool WheelCollider::SetSteerAngle(float degrees) { return Take(steerAngle_, degrees, true, "steer angle"); }
bool WheelCollider::SetForwardFriction(const WheelFrictionCurve& c) { return TakeCurve(forwardFriction_, c, "forward"); }
bool WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& c) {
    return TakeCurve(sidewaysFriction_, c, "sideways");
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_) return false;
    hit = hit_;
    return true;
}

Rigidbody* WheelCollider::AttachedRigidbody() const {
    for (Transform* t = &GetTransform(); t; t = t->Parent())
        if (auto* body = t->GetGameObject().GetComponent<Rigidbody>(); body && body->Enabled()) return body;
    return nullptr;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform& t = GetTransform();
    float hang = std::max(0.0f, suspensionDistance_ - compression_);
    position = t.Position() - t.Up() * hang;
    rotation = t.Rotation() * Quaternion::AngleAxis(steerAngle_, Vector3::Up()) *
               Quaternion::AngleAxis(spinDegrees_, Vector3::Right());
}

void WheelCollider::OnEnable() { GetWorld().Module<WheelSystem>().Add(*this); }

void WheelCollider::OnDisable() {
    if (auto* system = GetWorld().FindModule<WheelSystem>()) system->Remove(*this);
    grounded_ = probed_ = false;
}

bool WheelCollider::Probe() {
    probed_ = false;
    if (radius_ <= 0) return false;
    const Transform& t = GetTransform();
    Rigidbody* own = AttachedRigidbody();
    Vector3 down = -t.Up();
    Vector3 origin = t.Position();
    float reach = suspensionDistance_ + radius_;
    float travelled = 0;
    RaycastHit hit;
    for (int i = 0; i < kMaxOwnHits; ++i) {
        if (!Physics::Raycast(origin, down, hit, reach - travelled, layerMask_, QueryTriggerInteraction::Ignore))
            return false;
        if (!own || hit.rigidbody != own) break;
        // Our own body's shape: look on past it.
        travelled += hit.distance + 1e-3f;
        origin = hit.point + down * 1e-3f;
        if (i == kMaxOwnHits - 1) return false;
    }
    probed_ = true;
    probeDistance_ = travelled + hit.distance;
    hit_.collider = hit.collider;
    hit_.point = hit.point;
    hit_.normal = hit.normal;
    return true;
}

void WheelCollider::Simulate(float dt, int sharing) {
    grounded_ = false;
    Rigidbody* body = AttachedRigidbody();
    const Transform& t = GetTransform();
    const float inertia = std::max(0.5f * mass_ * radius_ * radius_, 1e-4f);  // kg·m², a solid disc
    const float spinDrag = 1.0f;  // 1/s: keeps a wheel in the air from spinning for ever

    // The tyre spins up under its motor; the brake takes from the spin, never past standing.
    float w = angularVelocity_ + motorTorque_ / inertia * dt;
    float brakeSpin = brakeTorque_ / inertia * dt;
    bool locked = false;
    if (std::fabs(w) <= brakeSpin) {
        w = 0;
        locked = brakeTorque_ > 0;
    } else {
        w -= std::copysign(brakeSpin, w);
    }

    if (!probed_ || !body || body->IsKinematic() || !body->IsSimulated() || dt <= 0) {
        compression_ = 0;
        w *= std::max(0.0f, 1.0f - spinDrag * dt);
        angularVelocity_ = w;
        spinDegrees_ = WrapDegrees(spinDegrees_ + w * dt * kRadToDeg);
        return;
    }

    // Suspension: compressed by how far short of full reach the ground is.
    float compression = std::clamp(suspensionDistance_ + radius_ - probeDistance_, 0.0f, suspensionDistance_);
    compression_ = compression;
    Vector3 up = t.Up();
    const Vector3 contact = hit_.point;
    Vector3 center = body->Position() + body->Rotation() * body->CenterOfMass();
    Vector3 pointVelocity = body->Velocity() + Vector3::Cross(body->AngularVelocity(), contact - center);
    // The damper works on how fast the wheel's top closes on the ground, not on the change since
    // the last step: a wheel that comes down on the ground from a height would kick otherwise.
    float compressionSpeed = -Vector3::Dot(pointVelocity, up);
    // The damper may stop the wheel's travel within a step but never throw it back: a stiff
    // damper on a light share of the body would otherwise swing it harder each step.
    const float wheelsSharing = static_cast<float>(std::max(1, sharing));
    float damperLimit = std::fabs(compressionSpeed) / (dt * InverseMassAt(*body, center, contact, hit_.normal) * wheelsSharing);
    float damping = std::min(suspensionDamper_ * std::fabs(compressionSpeed), damperLimit);
    float load = std::max(0.0f, suspensionSpring_ * compression + std::copysign(damping, compressionSpeed));

    Quaternion steer = t.Rotation() * Quaternion::AngleAxis(steerAngle_, Vector3::Up());
    Vector3 n = hit_.normal;
    Vector3 forward = (steer * Vector3::Forward());
    forward = (forward - n * Vector3::Dot(forward, n)).Normalized();
    Vector3 side = Vector3::Cross(n, forward).Normalized();

    Vector3 g = body->UseGravity() ? Physics::Gravity() : Vector3::Zero();
    float vx = Vector3::Dot(pointVelocity, forward);
    float vy = Vector3::Dot(pointVelocity, side);

    float rim = w * radius_;
    float reference = std::max({std::fabs(vx), kSlipFloor});
    float forwardSlip = (rim - vx) / reference;
    float sidewaysSlip = vy / reference;

    // The tyre grips with the curve's share of its load, but never harder than brings the rim and
    // the ground to one speed by the end of the step, so that a wheel at rest or a braked wheel on
    // a slope holds rather than jitters or creeps. Gravity's pull along the ground is answered in
    // full by the wheel's share of the body; the speed left over through how readily the body
    // gives at the contact, its turning counted, or the correction would overshoot and rock it.
    const float wheelSpin = locked ? 0.0f : radius_ * radius_ / inertia;
    const float inverseMoving = wheelsSharing / std::max(body->Mass(), 1e-3f);
    float gx = Vector3::Dot(g, forward), gy = Vector3::Dot(g, side);
    float neededX = (rim - vx) / (dt * (wheelSpin + InverseMassAt(*body, center, contact, forward) * wheelsSharing)) -
                    gx / (wheelSpin + inverseMoving);
    float neededY = -vy / (dt * InverseMassAt(*body, center, contact, side) * wheelsSharing) - gy / inverseMoving;
    // Nearly at rest the tyre sticks: it may grip up to the curve's peak, and lets go of that
    // towards the curve by a ground speed of 1 m/s.
    float groundSpeed = std::sqrt(vx * vx + vy * vy);
    float stick = std::max(0.0f, 1.0f - groundSpeed / kSlipFloor);
    float gripX = std::max(forwardFriction_.Evaluate(forwardSlip),
                           stick * forwardFriction_.extremumValue * forwardFriction_.stiffness) * load;
    float gripY = std::max(sidewaysFriction_.Evaluate(sidewaysSlip),
                           stick * sidewaysFriction_.extremumValue * sidewaysFriction_.stiffness) * load;
    float fx = std::clamp(neededX, -gripX, gripX);
    float fy = std::clamp(neededY, -gripY, gripY);

    // The ground's push back on the tyre turns the wheel; a locked wheel stays locked while the
    // brake can hold it.
    float reaction = -fx * radius_;
    if (locked) {
        if (std::fabs(reaction) > brakeTorque_) w = std::copysign(std::fabs(reaction) - brakeTorque_, reaction) / inertia * dt;
    } else {
        w += reaction / inertia * dt;
    }
    angularVelocity_ = w;
    spinDegrees_ = WrapDegrees(spinDegrees_ + w * dt * kRadToDeg);

    // The ground pushes back along its normal: along the body's up a tilted strut would also push
    // it along the ground, past what the tyre holds it against.
    body->AddForceAtPosition(n * load, contact);
    body->AddForceAtPosition(forward * fx + side * fy, contact);

    grounded_ = true;
    hit_.forwardDir = forward;
    hit_.sidewaysDir = side;
    hit_.force = load;
    hit_.forwardSlip = forwardSlip;
    hit_.sidewaysSlip = sidewaysSlip;
    hit_.forwardForce = fx;
    hit_.sidewaysForce = fy;
}

void WheelSystem::Add(WheelCollider& wheel) {
    if (std::find(wheels_.begin(), wheels_.end(), &wheel) == wheels_.end()) wheels_.push_back(&wheel);
}

void WheelSystem::Remove(WheelCollider& wheel) {
    wheels_.erase(std::remove(wheels_.begin(), wheels_.end(), &wheel), wheels_.end());
}

void WheelSystem::OnComponentDestroyed(Component& component) {
    if (auto* wheel = dynamic_cast<WheelCollider*>(&component)) Remove(*wheel);
}

void WheelSystem::Step(float dt) {
    if (wheels_.empty()) return;
    // First every ray, so that each wheel knows how many share its body's weight.
    bodies_.resize(wheels_.size());
    grounded_.assign(wheels_.size(), 0);
    for (size_t i = 0; i < wheels_.size(); ++i) {
        bodies_[i] = wheels_[i]->AttachedRigidbody();
        wheels_[i]->Probe();
    }
    for (size_t i = 0; i < wheels_.size(); ++i) {
        int sharing = 0;
        for (size_t j = 0; j < wheels_.size(); ++j)
            if (bodies_[j] == bodies_[i] && wheels_[j]->probed_) ++sharing;
        grounded_[i] = sharing;
    }
    for (size_t i = 0; i < wheels_.size(); ++i) wheels_[i]->Simulate(dt, grounded_[i]);
}

}  // namespace lw
