/*
 * Drives a two-wheeled bike from player or touch input and draws its lean, wheelie and wheel spin.
 * Awake builds a collider for each wheel, and the later passes skip a wheel that has none.
 * FixedUpdate works in a strict order: input, gearbox, a first wheel pass for brakes, grip, boost
 * and ground contact, then engine speed and torque, a second wheel pass that applies them, and the
 * sounds. Update poses the body from the steer, speed and shifting left by FixedUpdate, and hands
 * back Wheelie, which decides whether the front wheel counts as grounded. While crash is set, both
 * let the body tumble freely.
 */
#include "bikes/AIControlBike.h"

#include <algorithm>
#include <cmath>

#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

namespace lw {

namespace {

// Speeds in this class are in these scaled units, not m/s: 10 m/s reads as 27, and the limits,
// gear thresholds and sound levels compare against that.
constexpr float kSpeedPerMetrePerSecond = 2.7f;
// wantedRPM closes a tenth of the gap to this each step: from rest at full throttle it goes 550,
// 1045 and on towards 5500.
constexpr float kEngineTopRPM = 5500;   // rev/min the throttle asks for at most
// Lower than the top on purpose of the check in FixedUpdate: an engine passing 5500 drops to 5200
// and climbs again, so it bounces instead of sitting at the limit.
constexpr float kLimiterRPM = 5200;     // rev/min the limiter knocks the engine back to
constexpr float kHoldBrake = 3000;      // N·m on both wheels with no throttle: the bike stands
constexpr float kOverspeedBrake = 2000; // N·m on the driven wheel past the speed limit
constexpr float kSilentVolume = 0.01f;  // a tyre sound faded below this is stopped

// Turns from a to b the short way round. From 350 to 10 the difference of -340 becomes 20, so t =
// 0.5 gives 360; the result isn't wrapped back into one turn.
float LerpAngle(float a, float b, float t) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return a + d * Clamp01(t);
}

// Maps an angle to the half turn either side of zero, so 350 becomes -10 and a small roll stays a
// small number.
float SignedDegrees(float degrees) {
    float d = WrapDegrees(degrees);
    return d > 180 ? d - 360 : d;
}

}  // namespace

AIControl::AIControl() {
    bikeSetting.hitGround.push_back({});
}

// Gear 0 is reverse and shares its index with neutral. A gear outside the table gives 0, which
// leaves the engine without torque instead of reading past the end.
float AIControl::GearRatio() const {
    if (currentGear < 0 || currentGear >= static_cast<int>(bikeSetting.gears.size())) return 0;
    return bikeSetting.gears[static_cast<size_t>(currentGear)];
}

// The collider is a new child of the bike, placed at the drawn wheel but turned like the bike,
// since the drawn wheel spins. startPos keeps the axle's place at creation, from which GroundPass
// measures all suspension travel. Without a wheel the collider stays null.
WheelComponent AIControl::SetWheelComponent(Transform* wheel, Transform* axle, bool drive, float maxSteer, float) {
    WheelComponent result;
    result.wheel = wheel;
    result.axle = axle;
    result.drive = drive;
    result.maxSteer = maxSteer;
    if (!wheel) {
        Log::SetupFault("\"{}\" has a wheel without its visual", GetGameObject().Name());
        return result;
    }
    GameObject& o = GetWorld().CreateObject(wheel->GetGameObject().Name() + "WheelCollider", &GetTransform());
    o.GetTransform().SetPosition(wheel->Position());
    o.GetTransform().SetRotation(GetTransform().Rotation());
    result.pos_y = o.GetTransform().LocalPosition().y;
    result.collider = &o.AddComponent<WheelCollider>();
    if (axle) result.startPos = axle->LocalPosition();
    return result;
}

void AIControl::Awake() {
    Log::Info("Calling Ai Script...");
    // The automatic branches of the shift methods don't handle neutral: with the flag set in gear
    // 0, ShiftDown would step to gear -1.
    if (bikeSetting.automaticGear) NeutralGear = false;
    body_ = GetGameObject().GetComponent<Rigidbody>();
    if (bikeSetting.bikeSteer) SteerRotation = bikeSetting.bikeSteer->LocalRotation();
    const ConnectWheel& c = bikeWheels.wheels;
    wheels[0] = SetWheelComponent(c.wheelFront, c.AxleFront, false, bikeSetting.maxSteerAngle, 0);
    wheels[1] = SetWheelComponent(c.wheelBack, c.AxleBack, true, 0, 0);
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelComponent& w = wheels[i];
        if (!w.collider) continue;
        Transform& t = w.collider->GetTransform();
        Vector3 local = t.LocalPosition();
        // Both colliders go on the bike's centre line, whatever sideways offset the drawn wheels
        // have.
        t.SetLocalPosition({0, local.y, local.z});
        WheelCollider& col = *w.collider;
        col.SetSuspensionDistance(bikeWheels.setting.Distance);
        col.SetSuspensionSpring(bikeSetting.springs);
        col.SetSuspensionDamper(bikeSetting.dampers);
        col.SetRadius(bikeWheels.setting.Radius);
        col.SetMass(bikeWheels.setting.Weight);
        WheelFrictionCurve f = col.ForwardFriction();
        // This stiffness is the starting grip; FixedUpdate rewrites it on the driven wheel every
        // step as slip changes.
        f.asymptoteValue = 0.5f, f.extremumSlip = 0.4f, f.asymptoteSlip = 0.8f, f.stiffness = bikeSetting.stiffness;
        col.SetForwardFriction(f);
        WheelFrictionCurve s = col.SidewaysFriction();
        s.asymptoteValue = 0.75f, s.extremumSlip = 0.2f, s.asymptoteSlip = 0.5f, s.stiffness = bikeSetting.stiffness;
        col.SetSidewaysFriction(s);
        if (w.wheel) wheelVisualColliders_[i] = w.wheel->GetGameObject().GetComponent<Collider>();
    }
}

// With a manual box the order upwards is reverse, neutral, first, second. Reverse and neutral are
// both currentGear 0 and differ by NeutralGear, so leaving reverse sets only the flag and the next
// call moves to gear 1.
void AIControl::ShiftUp() {
    float now = static_cast<float>(Time::TimeSinceSceneLoad());
    if (now < shiftDelay || currentGear >= static_cast<int>(bikeSetting.gears.size()) - 1) return;
    if (bikeSounds.switchGear) bikeSounds.switchGear->Play();
    if (bikeSetting.automaticGear || currentGear != 0) {
        ++currentGear;
    } else if (NeutralGear) {
        NeutralGear = false;
        currentGear = 1;
    } else {
        NeutralGear = true;
    }
    // EngineSounds counts this down by 0.1 a step and holds the high engine note back until it
    // reaches zero, about 10 steps here and 20 after a downshift.
    shiftTime = 1;
    shiftDelay = now + 1.0f;
}

// Mirrors ShiftUp and stops at reverse. Both share shiftDelay, so a shift up blocks either
// direction for a second, while a shift down blocks them for a tenth.
void AIControl::ShiftDown() {
    float now = static_cast<float>(Time::TimeSinceSceneLoad());
    if (now < shiftDelay || (currentGear == 0 && !NeutralGear)) return;
    if (bikeSounds.switchGear) bikeSounds.switchGear->Play();
    if (bikeSetting.automaticGear) {
        --currentGear;
    } else if (currentGear == 0) {
        NeutralGear = false;  // from neutral into reverse
    } else if (currentGear == 1) {
        currentGear = 0;
        NeutralGear = true;
    } else {
        --currentGear;
    }
    shiftTime = 2;
    shiftDelay = now + 0.1f;
}

void AIControl::FadeOut(AudioSource& sound, float dt) {
    // At a step of 0.02 s a fifth of the volume goes each time, so a sound at 0.5 stops after
    // about 18 steps.
    sound.volume = Lerp(sound.volume, 0, dt * 10);
    // Stopped once it cannot be heard: a source left playing at no volume keeps its clip, and
    // the surface's own sound could never take over from it.
    if (sound.volume < kSilentVolume) {
        sound.volume = 0;
        sound.Stop();
    }
}

void AIControl::SetEmission(size_t index, bool on) {
    if (Particle[index]) Particle[index]->SetEmitting(on);
}

// Runs the boost and its charge, powerShift, which lies between 0 and 100. FixedUpdate calls this
// once per wheel with a collider, so with two wheels a full charge drains in about 5 seconds and
// refills in about 10. It must run before the torque step, which reads curTorque.
void AIControl::BoostPass(float dt) {
    AudioSource* nitro = bikeSounds.nitro;
    ParticleEmitter* systems[2] = {bikeParticles.shiftParticle1, bikeParticles.shiftParticle2};
    if (shift && currentGear >= 2 && speed > 50 && shifmotor) {
        shifting = true;
        // Once the charge is empty, shifmotor locks the boost out until more than 20 has built up
        // again. Without that gap a held key would flicker between boost and recharge.
        if (powerShift == 0) shifmotor = false;
        powerShift = MoveTowards(powerShift, 0, dt * 10);
        if (nitro) {
            nitro->volume = Lerp(nitro->volume, 1, dt * 10);
            if (!nitro->IsPlaying()) nitro->Play();
        }
        curTorque = powerShift > 0 ? bikeSetting.shiftPower : bikeSetting.bikePower;
        for (int i = 0; i < 2; ++i) {
            shiftRate_[i] = Lerp(shiftRate_[i], powerShift > 0 ? 50.0f : 0.0f, dt * 10);
            if (systems[i]) systems[i]->SetRate(shiftRate_[i]);
        }
    } else {
        shifting = false;
        if (powerShift > 20) shifmotor = true;
        if (nitro) {
            nitro->volume = MoveTowards(nitro->volume, 0, dt * 2);
            // The exact comparison works because MoveTowards lands on its target; a Lerp would
            // only come near it.
            if (nitro->volume == 0) nitro->Stop();
        }
        powerShift = MoveTowards(powerShift, 100, dt * 5);
        curTorque = bikeSetting.bikePower;
        for (int i = 0; i < 2; ++i) {
            shiftRate_[i] = Lerp(shiftRate_[i], 0, dt * 10);
            if (systems[i]) systems[i]->SetRate(shiftRate_[i]);
        }
    }
}

// Handles one wheel's contact: tyre particles, tyre sound and the height of its axle. FixedUpdate
// calls it for the front wheel first, so with both colliders grounded ends the step with the rear
// wheel's state.
void AIControl::GroundPass(WheelComponent& w, size_t index, float dt) {
    WheelCollider& col = *w.collider;
    WheelHit hit;
    bool rear = index == 1;
    // A wheelie tilts only the drawn body, so the front collider may still touch the road. Any
    // Wheelie above 0 therefore counts the front as airborne.
    bool onGround = col.GetGroundHit(hit) && (rear || Wheelie == 0);
    if (onGround) {
        // The emitter is made at the wheel's first contact and kept in Particle for later steps.
        if (!bikeParticles.brakeParticlePrefab.empty() && !Particle[index]) {
            Vector3 at = w.wheel ? w.wheel->Position() : col.GetTransform().Position();
            if (GameObject* copy = Instantiate(bikeParticles.brakeParticlePrefab, at, Quaternion::Identity())) {
                copy->SetName("WheelParticle");
                copy->GetTransform().SetParent(&GetTransform());
                Particle[index] = copy->GetComponent<ParticleEmitter>();
                if (!copy->GetComponent<AudioSource>()) copy->AddComponent<AudioSource>();
                if (!Particle[index])
                    Log::SetupFault("\"{}\" has no particle emitter", bikeParticles.brakeParticlePrefab);
            }
        }
        ParticleEmitter* particle = Particle[index];
        AudioSource* sound = particle ? particle->GetGameObject().GetComponent<AudioSource>() : nullptr;
        const std::string& surface = hit.collider ? hit.collider->GetGameObject().Tag() : std::string();
        // The clip this surface wants now: its skid while the tyre slides, else its rolling sound.
        const ClipRef* wanted = nullptr;
        // A surface with no entry leaves wanted null and rememberedGrounded_ as the last known
        // surface set it, so the rolling sound fades out there.
        for (const HitGround& g : bikeSetting.hitGround) {
            if (g.tag != surface) continue;
            if (sound) {
                if ((brake || std::fabs(hit.sidewaysSlip) > 0.5f) && speed > 1) {
                    // Set only when it changes: setting a clip starts it over, and a skid
                    // started over every step would buzz rather than squeal.
                    if (sound->Clip() != g.brakeSound) sound->SetClip(g.brakeSound);
                    wanted = &g.brakeSound;
                } else {
                    // The rolling clip waits for the old one to stop, which FadeOut brings about
                    // further down.
                    if (sound->Clip() != g.groundSound && !sound->IsPlaying()) sound->SetClip(g.groundSound);
                    wanted = &g.groundSound;
                }
            }
            if (particle) particle->SetStartColor(g.brakeColor);
            rememberedGrounded_[index] = g.grounded;
        }
        if (particle && sound) {
            if (rememberedGrounded_[index] && speed > 5 && !brake) {
                particle->SetEmitting(true);
                // What still plays from before (a squeal carried off the tarmac, a skid that
                // has ended) fades out first; the surface's own sound then takes over.
                if (wanted && sound->Clip() == *wanted) {
                    sound->volume = 0.5f;
                    if (!sound->IsPlaying()) sound->Play();
                } else {
                    FadeOut(*sound, dt);
                }
            } else {
                // The skid test is stricter than the 0.5 that picks the skid clip. A skidding
                // front wheel starts its sound only when accel is below 0, the rear in any skid.
                bool skidding = brake || std::fabs(hit.sidewaysSlip) > 0.6f;
                float d = skidding ? speed : 0;
                if (d > 1 && (accel < 0 || (skidding && rear))) {
                    if (!sound->IsPlaying()) sound->Play();
                    particle->SetEmitting(true);
                    sound->volume = Clamp(speed / 60, 0.0f, 1.0f);
                }
                if (d <= 1) {
                    particle->SetEmitting(false);
                    FadeOut(*sound, dt);
                }
            }
        }
        // The axle hangs as far below its place at creation (the top of the suspension) as the
        // wheel's centre hangs below the collider. Measured from where the axle was drawn last
        // step instead, it would sink by the hang every step, to full travel at rest.
        const Transform& t = col.GetTransform();
        float h = Vector3::Dot(t.Position() - hit.point, GetTransform().Up());
        // With startPos.y 0.5, h 0.45 and a radius of 0.3, the wheel hangs 0.15 and the axle goes
        // to 0.35. The clamp keeps it within one suspension length of its start.
        w.pos_y = Clamp(w.startPos.y - (h - col.Radius()), w.startPos.y - bikeWheels.setting.Distance,
                        w.startPos.y + bikeWheels.setting.Distance);
        if (body_) body_->SetAngularDrag(crash ? 0 : 10);
        grounded = true;
    } else {
        grounded = false;
        SetEmission(index, false);
        // A wheel in the air makes no tyre noise.
        if (Particle[index])
            if (auto* sound = Particle[index]->GetGameObject().GetComponent<AudioSource>()) FadeOut(*sound, dt);
        w.pos_y = w.startPos.y - bikeWheels.setting.Distance;
        // Asks the colliders themselves, not onGround, so a wheelie with the rear wheel down isn't
        // taken for flight and gets no extra pull downwards.
        bool any = false;
        for (const WheelComponent& other : wheels)
            if (other.collider && other.collider->IsGrounded()) any = true;
        if (!any && body_) {
            body_->SetCenterOfMass({0, 0.2f, 0});
            body_->SetAngularDrag(1);
            body_->AddForce({0, -10000, 0});
        }
    }
    if (w.axle) {
        Vector3 p = w.axle->LocalPosition();
        w.axle->SetLocalPosition({p.x, w.pos_y, p.z});
    }
}

void AIControl::FixedUpdate() {
    if (!body_) return;
    const float dt = Time::DeltaTime();
    InputSystem& in = InputSystem::Get();

    // 1, 2.
    speed = body_->Velocity().Magnitude() * kSpeedPerMetrePerSecond;
    if (crash) {
        body_->SetConstraints(RigidbodyConstraints::None);
        body_->SetCenterOfMass({});
    } else {
        // Roll is frozen for the physics while riding, and Update sets it instead. A crash lifts
        // the freeze above so that the bike can fall over.
        body_->SetConstraints(RigidbodyConstraints::FreezeRotationZ);
        body_->SetCenterOfMass(bikeSetting.shiftCentre);
    }

    // 3. Input.
    if (!activeControl) {
        steer = 0, accel = 0, shift = false, brake = false;
    } else if (controlMode == ControlMode::touch) {
        // Forward wins when both touch pedals are held. brake and shift aren't written in this
        // mode and keep the values they were given.
        accel = accelFwd != 0 ? accelFwd : accelBack;
        steer = MoveTowards(steer, steerAmount, 0.07f);
    } else {
        // Cleared before the crash test, so a crashed bike has no throttle, brake or boost left
        // over from the step before.
        shift = false, accel = 0, brake = false;
        if (crash) {
            steer = 0;
        } else {
            steer = MoveTowards(steer, in.GetAxis("Horizontal"), 0.1f);
            accel = in.GetAxis("Vertical");
            brake = in.GetKey(Key::Space);
            shift = in.GetKey(Key::LeftShift);
        }
    }

    // 4. Brake lights.
    for (Light* light : bikeLights.brakeLights)
        if (light) light->SetIntensity(Lerp(light->Intensity(), accel < 0 || speed < 1 ? 8.0f : 0.0f, 0.1f));

    // 5. Automatic gearbox.
    if (bikeSetting.automaticGear) {
        // First gear and reverse swap only near standstill: below speed 1 into reverse, below 5
        // out of it. These tests need accel as the player gave it, so they come before the reverse
        // step flips its sign.
        if (currentGear == 1 && accel < 0) {
            if (speed < 1) ShiftDown();
        } else if (currentGear == 0 && accel > 0) {
            if (speed < 5) ShiftUp();
        } else if (motorRPM > bikeSetting.shiftUpRPM && accel > 0 && speed > 10 && !brake) {
            ShiftUp();
        } else if (motorRPM < bikeSetting.shiftDownRPM && currentGear >= 2) {
            ShiftDown();
        }
    }

    // 6. Reverse.
    if (speed < 1) Backward = true;
    // Backward is latched below speed 1 and then lasts as long as the bike stays in gear 0.
    if (currentGear != 0) Backward = false;
    // Holding back in reverse becomes positive throttle, and the negative ratio turns it into
    // backward torque. With a ratio of -4 this holds below speed 40; from there accel stays
    // negative and the wheels brake.
    if (currentGear == 0 && Backward && !bikeSetting.gears.empty() && speed < bikeSetting.gears[0] * -10) accel = -accel;

    // 7.
    wantedRPM = accel * kEngineTopRPM * 0.1f + wantedRPM * 0.9f;

    // 8. First pass.
    float rpmSum = 0;
    int rpmCount = 0;
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelComponent& w = wheels[i];
        if (!w.collider) continue;
        WheelCollider& col = *w.collider;
        if (w.drive) {
            float sample;
            // In neutral the throttle alone sets the engine's speed, and braking in a low gear
            // keeps it near idle. Otherwise the wheel's own turning drives it.
            if (NeutralGear) sample = 2 * bikeSetting.idleRPM * accel;
            else if (brake && currentGear < 2) sample = accel * bikeSetting.idleRPM;
            else sample = col.Rpm();
            rpmSum += sample;
            ++rpmCount;
        }
        // In a crash the wheel colliders give way to the colliders on the drawn wheels, so exactly
        // one set is active.
        col.SetEnabled(!crash);
        if (wheelVisualColliders_[i]) wheelVisualColliders_[i]->SetEnabled(crash);

        // The brake key alone acts on the driven wheel. The front then enters neither branch below
        // and keeps the brake torque it last had.
        bool rearOnly = brake && accel >= 0;
        if ((brake || accel < 0) && (!rearOnly || w.drive)) {
            // Brake and throttle together move slip towards slipBrake, a burnout; otherwise it
            // returns to 1. The driven wheel's grip is divided by it below, so a slip of 2 halves
            // the grip.
            if (brake && accel > 0) slip = Lerp(slip, bikeSetting.slipBrake, accel * 0.01f);
            else slip = Lerp(slip, 1, speed > 1 ? 0.002f : 0.02f);
            // With nothing asked for, the second pass gives no torque to a wheel that still turns.
            wantedRPM = 0;
            col.SetBrakeTorque(bikeSetting.brakePower);
            // Putting back the last rolling angle each step makes a braked wheel look locked,
            // since its turn no longer adds up.
            w.rotation = w_rotate;
        } else if (!brake && accel >= 0) {
            col.SetBrakeTorque(accel == 0 ? kHoldBrake : 0);
            slip = Lerp(slip, 1, 0.02f);
            w_rotate = w.rotation;
        }

        if (w.drive && slip > 0) {
            WheelFrictionCurve f = col.ForwardFriction();
            f.stiffness = bikeSetting.stiffness / slip;
            col.SetForwardFriction(f);
            WheelFrictionCurve s = col.SidewaysFriction();
            s.stiffness = bikeSetting.stiffness / slip;
            col.SetSidewaysFriction(s);
        }

        BoostPass(dt);

        // One rev/min is 6 degrees a second, so 100 rev/min over 0.02 s turns the wheel by 12.
        // fmod keeps the sign, hence the extra turn for a wheel rolling backwards.
        w.rotation = std::fmod(w.rotation + dt * col.Rpm() * 360.0f / 60.0f, 360.0f);
        if (w.rotation < 0) w.rotation += 360.0f;
        if (w.wheel) w.wheel->SetLocalRotation(Quaternion::Euler(w.rotation, 0, 0));

        GroundPass(w, i, dt);
    }

    // 9. Engine speed.
    float avg = rpmCount >= 2 ? rpmSum / static_cast<float>(rpmCount) : rpmSum;
    float r = GearRatio();
    // The ratio of reverse is negative, so the absolute value keeps engine speed positive. Only a
    // twentieth of the new value enters each step, which hides jumps at gear changes.
    motorRPM = motorRPM * 0.95f + std::fabs(avg * r) * 0.05f;
    if (motorRPM > kEngineTopRPM) motorRPM = kLimiterRPM;

    // 10. Torque.
    // Clamped before the cast: a float out of an int's range (or not a number) has no int.
    float position = efficiencyTableStep > 0 ? motorRPM / efficiencyTableStep : 0.0f;
    // With a table step of 250, 5200 rev/min gives 20.8 and so entry 20; speeds beyond the table
    // use its last entry.
    int entry = std::isfinite(position) ? static_cast<int>(std::clamp(position, 0.0f, 1e6f)) : 0;
    float efficiency = 0;
    if (!efficiencyTable.empty())
        efficiency = efficiencyTable[static_cast<size_t>(Clamp(entry, 0, static_cast<int>(efficiencyTable.size()) - 1))];
    float base = curTorque * r * efficiency;

    // 11. Second pass.
    for (WheelComponent& w : wheels) {
        if (!w.collider) continue;
        WheelCollider& col = *w.collider;
        if (w.drive) {
            // A wheel already turning faster than wantedRPM gets no drive, so the throttle sets a
            // speed to reach and not just a force.
            if (std::fabs(col.Rpm()) > std::fabs(wantedRPM)) {
                col.SetMotorTorque(0);
            } else if (brake || accel == 0 || NeutralGear) {
                col.SetMotorTorque(0);
            } else if ((speed < bikeSetting.LimitForwardSpeed && currentGear > 0) ||
                       (speed < bikeSetting.LimitBackwardSpeed && currentGear == 0)) {
                // Nine tenths of the last torque carries over, so it builds up: a base of 100
                // gives 100, 190, 271 and tends to 1000.
                col.SetMotorTorque(base + col.MotorTorque() * 0.9f);
            } else {
                col.SetMotorTorque(0);
                // Replaces the zero brake torque the first pass set for an open throttle; the next
                // step's first pass sets it afresh.
                col.SetBrakeTorque(kOverspeedBrake);
            }
        }
        float m = bikeSetting.maxSteerAngle;
        // Steering narrows with speed: with a maximum of 40 degrees it is full up to speed 40 and
        // half at 80. The inner max keeps the clamp's bounds in order for a maximum below 1.
        col.SetSteerAngle(steer * w.maxSteer / Clamp(speed / m, 1.0f, std::max(1.0f, m)));
    }

    // Seconds of wheelie: the front up while the rear rolls.
    if (wheels[0].collider && wheels[1].collider) {
        bool frontUp = Wheelie > 0 || !wheels[0].collider->IsGrounded();
        if (frontUp && wheels[1].collider->IsGrounded() && !crash) wheelieSeconds_ += dt;
    }

    EngineSounds();
}

void AIControl::EngineSounds() {
    const BikeSetting& s = bikeSetting;
    float span = s.shiftUpRPM - s.idleRPM;
    // Idle gives a pitch of 1.2 and the shift-up speed 2.2. With those at 500 and 1500, 1000
    // rev/min gives 1.7. The test for span covers two equal settings.
    Pitch = Clamp((span != 0 ? (motorRPM - s.idleRPM) / span : 0) + 1.2f, 1.0f, 10.0f);
    shiftTime = MoveTowards(shiftTime, 0, 0.1f);
    AudioSource *idle = bikeSounds.IdleEngine, *low = bikeSounds.LowEngine, *high = bikeSounds.HighEngine;
    auto fade = [](AudioSource* a, float to, float t) {
        if (a) a->volume = Lerp(a->volume, to, t);
    };
    if (Pitch == 1 || currentGear == 0) {
        fade(idle, 1, 0.1f);
        fade(low, 0.5f, 0.1f);
        fade(high, 0, 0.1f);
    } else {
        fade(idle, 1.8f - Pitch, 0.1f);
        // PitchDelay holds the last pitch computed in a forward gear, so the high note plays while
        // the engine climbs or the throttle is open, and the low one during a shift or on the
        // overrun.
        if ((Pitch > PitchDelay || accel > 0) && shiftTime == 0) {
            fade(low, 0, 0.2f);
            fade(high, 1, 0.2f);
        } else {
            fade(low, 1, 0.2f);
            fade(high, 0, 0.2f);
        }
        if (low) low->pitch = Pitch;
        if (high) high->pitch = Pitch;
        PitchDelay = Pitch;
    }
}

void AIControl::Update() {
    const float dt = Time::DeltaTime();
    InputSystem& in = InputSystem::Get();
    if (activeControl && !bikeSetting.automaticGear) {
        if (in.GetKeyDown(Key::PageUp)) ShiftUp();
        if (in.GetKeyDown(Key::PageDown)) ShiftDown();
    }
    steer2 = LerpAngle(steer2, -steer * bikeSetting.maxSteerAngle, dt * 10);
    // The lean grows with speed, half of it at 50 and all from 100 on, so turning the bars at a
    // standstill doesn't tip the bike.
    MotorRotation = LerpAngle(MotorRotation, steer2 * bikeSetting.maxTurn * Clamp(speed / 100, 0.0f, 1.0f), dt * 5);
    if (bikeSetting.bikeSteer && wheels[0].collider)
        bikeSetting.bikeSteer->SetLocalRotation(SteerRotation *
                                                Quaternion::AngleAxis(wheels[0].collider->SteerAngle(), Vector3::Up()));
    // The body's roll is left to the physics from here on, and clearing Wheelie lets the front
    // wheel count as grounded again.
    if (crash) {
        if (bikeSetting.MainBody) bikeSetting.MainBody->SetLocalRotation(Quaternion::Identity());
        Wheelie = 0;
        return;
    }
    float z = WrapDegrees(GetTransform().EulerAngles().z);
    // Past 90 degrees of roll the nearer rest position is upside down, so the bike is held at 180
    // instead of being swung upright.
    flipRotate = z > 90 && z < 270 ? 180.0f : 0.0f;
    Wheelie = Clamp(Wheelie, 0.0f, bikeSetting.maxWheelie);
    // The front rises more slowly at speed: at 100 it climbs at half the rate it has at 50. It
    // comes down at 2.6 times speedWheelie.
    if (shifting) Wheelie += bikeSetting.speedWheelie * dt / (std::max(speed, 1e-3f) / 50);
    else Wheelie = MoveTowards(Wheelie, 0, bikeSetting.speedWheelie * 2 * dt * 1.3f);

    float localZ = SignedDegrees(GetTransform().LocalEulerAngles().z);
    deltaRotation1 = Quaternion::Euler(-Wheelie, 0, flipRotate - localZ + MotorRotation);
    // Cancels the roll exactly: a roll of 10 gets -10, and one of 200 gets 340, which ends at 180.
    // Only this goes to the rigid body; lean and wheelie turn MainBody alone, so they don't
    // disturb the wheel colliders.
    deltaRotation2 = Quaternion::Euler(0, 0, flipRotate - localZ);
    if (body_) body_->MoveRotation(body_->Rotation() * deltaRotation2);
    if (bikeSetting.MainBody) bikeSetting.MainBody->SetLocalRotation(deltaRotation1);
}

// A knock only makes a sound here and leaves crash as it is.
void AIControl::OnCollisionEnter(const Collision&) {
    if (bikeSounds.lowCrash) bikeSounds.lowCrash->Play();
}

}  // namespace lw
