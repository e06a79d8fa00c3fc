/*
 * Drives one traffic vehicle from activation to parking. OnEnable readies it for a trip and starts
 * a distance check once a second; each physics step then probes ahead, sets the drag and writes
 * the velocity, so braking works through the drag alone. Start supplies the Isgrounded flag and
 * the spawner reference, which driving and parking by distance need. checkPlayerDistance or
 * Makecrashfalse puts the vehicle in the spawner's pool and deactivates it, and its next
 * activation begins again at OnEnable.
 */
#include "traffic/MovingAICar.h"

#include "menus/Menupage.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "ride/Gamecontrol.h"
#include "state/Vocabulary.h"
#include "traffic/AIvehilcecontrol.h"

namespace lw {

// Invoke, InvokeRepeating and CancelInvoke find a method by these strings, so a renamed method
// needs its string changed here and at every call.
MovingAICar::MovingAICar() {
    Bind("checkPlayerDistance", &MovingAICar::checkPlayerDistance);
    Bind("Makecrashfalse", &MovingAICar::Makecrashfalse);
    Bind("Resetcar", &MovingAICar::Resetcar);
    Bind("Resetnow", &MovingAICar::Resetnow);
    Bind("Slowdownfalse", &MovingAICar::Slowdownfalse);
    Bind("MoveAIenemyCar", &MovingAICar::MoveAIenemyCar);
    Bind("Makenormalspeed", &MovingAICar::Makenormalspeed);
    Bind("MoveNow", &MovingAICar::MoveNow);
    Bind("StopAllIndicators", &MovingAICar::StopAllIndicators);
    Bind("ChangeTrack", &MovingAICar::ChangeTrack);
    Bind("Harnnow", &MovingAICar::Harnnow);
    Bind("Downforce", &MovingAICar::Downforce);
}

void MovingAICar::Awake() {
    Myrigidbody = GetGameObject().GetComponent<Rigidbody>();
    // Night lights are decided here once and not in OnEnable, so a reused vehicle keeps the choice
    // made when it was created.
    if (Nightmodeobj) {
        Nightmodeobj->SetActive(false);
        if (Menupage::Nightmode) Nightmodeobj->SetActive(true);
    }
}

// Each activation: the first at creation, then every time the spawner brings it back.
void MovingAICar::OnEnable() {
    // Both ways of parking cancel this check, so each trip starts with a single schedule.
    InvokeRepeating("checkPlayerDistance", 0.0f, 1.0f);
    Ismoving = true;
    if (Myrigidbody) Myrigidbody->SetDrag(0);
    ChoosePaint();
    StartSounds();
    if (Scoretriggerobj) Scoretriggerobj->SetActive(true);
    if (Myrigidbody) {
        Myrigidbody->SetAngularDrag(0);
        // Height and rotation frozen: the vehicle never rests on the road, which halves a busy step.
        Myrigidbody->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
    }
    // Clears the yaw of the last trip first: ApplyYaw turns only oncoming vehicles, so one reused
    // in the player's direction would otherwise still face -z.
    GetTransform().SetLocalEulerAngles({0, 0, 0});
    if (Bodyobj) {
        Bodyobj->SetLayer(Layers::LiveVehicle);
        // Other vehicles' probes brake for a hit object by its tag, so a body without this one
        // would count as open road.
        if (!Bodyobj->CompareTag(Tags::AI)) Bodyobj->SetTag(std::string(Tags::AI));
    }
    // Left set, this would make Crashmovement throw the reused vehicle again at its first step.
    IsCrashed = false;
    ApplyYaw();
}

void MovingAICar::Start() {
    ChoosePaint();
    if (Myrigidbody) {
        Vector3 com = Myrigidbody->CenterOfMass();
        com.y = vehicleCenterOfMass;
        Myrigidbody->SetCenterOfMass(com);
        Myrigidbody->SetInterpolate(true);
        Dragvalue = Myrigidbody->Drag();
        Initialmass = Myrigidbody->Mass();
    }
    Initialpos = GetTransform().LocalPosition();
    Initialrot = GetTransform().LocalEulerAngles();
    Initialspeed = Speedofvehicle;
    // Besides switching the wheel colliders off, this sets Isgrounded, without which LateUpdateMe
    // never drives the vehicle.
    Setwheelstatus(false);
    StartSounds();
    if (Brakelights.size() < 2 || !Brakelights[0] || !Brakelights[1])
        Log::SetupFault("vehicle \"{}\" needs two brake lights", GetGameObject().Name());
    // A fault is only logged and the vehicle goes on: without a probe origin, for instance,
    // CheckRedSignal returns at once and the vehicle drives without braking.
    if (!Raycastobj || !Scoretriggerobj || !Bodyobj)
        Log::SetupFault("vehicle \"{}\" lacks its probe origin, overtaking trigger or body",
                        GetGameObject().Name());
    SetBrakeLights(false);
    _AIvehicleref = AIvehilcecontrol::Obj;
    Ismoving = true;
    // A new vehicle is told its direction after it was made and activated: this turns it.
    ApplyYaw();
    // Nor the rival's probe layer: the sensing box round each vehicle ahead is for the rival.
    _Layermaskval = Physics::AllLayers & ~(1u << Layers::VehicleWheels) & ~(1u << Layers::RivalProbe);
}

// The ramp case comes last so that it wins over Istwoway. Yaw affects only the facing and the
// probe: the driving direction comes from Istwoway, in NavigateTowardsWaypoint.
void MovingAICar::ApplyYaw() {
    if (Istwoway) GetTransform().SetLocalEulerAngles({0, 180, 0});
    if (Rampobj) {
        // A ramp carrier always faces +z, so that the bike can ride up its ramp.
        Rampobj->SetActive(true);
        GetTransform().SetLocalEulerAngles({0, 0, 0});
    }
}

void MovingAICar::ChoosePaint() {
    if (CarBodyMaterial.empty() || !CarBody) return;
    auto* renderer = CarBody->GetComponent<MeshRenderer>();
    if (!renderer) return;
    // The upper end of the draw is exclusive: three paints give index 0, 1 or 2. An empty list has
    // already returned above.
    renderer->SetTint(CarBodyMaterial[static_cast<size_t>(RandomRange(0, static_cast<int>(CarBodyMaterial.size())))]);
}

void MovingAICar::StartSounds() {
    auto start = [](AudioSource* source, const ClipRef& clip, float volume) {
        if (!source) return;
        source->dopplerLevel = 0;
        source->volume = volume;
        source->maxDistance = 15;
        source->minDistance = 10;
        source->SetClip(clip);
        source->loop = true;
        source->Play();
    };
    start(Thisaudio, Vehiclesound, 0.75f);
    start(Siresound, Sirensoundclip, 0.15f);
}

void MovingAICar::SetBrakeLights(bool on) {
    // The size test lets a list with fewer than two lights through without reading past its end;
    // lights after the second are not switched.
    for (size_t i = 0; i < 2 && i < Brakelights.size(); ++i)
        if (Brakelights[i]) Brakelights[i]->SetEnabled(on);
    if (Brakelightglow) {
        float g = on ? kBrakeGlowOn : kBrakeGlowOff;
        Brakelightglow->SetTint({g, g, g, 1});
    }
}

bool MovingAICar::BrakeLightsOn() const {
    return Brakelights.size() >= 2 && Brakelights[0] && Brakelights[1] && Brakelights[0]->Enabled() &&
           Brakelights[1]->Enabled();
}

void MovingAICar::Muteallsounds() {
    if (Thisaudio) Thisaudio->Pause();
    if (Siresound) Siresound->Pause();
}

void MovingAICar::Setwheelstatus(bool Enablestatus) {
    if (!Myrigidbody) return;
    // Set whichever status is asked for, so switching the wheels off does not stop the vehicle
    // from driving.
    Isgrounded = true;
    for (WheelCollider* wheel : {FrontLeftWheel, FrontRightWheel, RearLeftWheel, RearRightWheel}) {
        if (!wheel) continue;
        wheel->SetEnabled(Enablestatus);
        wheel->SetRadius(Enablestatus ? 0.75f : 0.0f);
        wheel->GetGameObject().SetLayer(Layers::VehicleWheels);
    }
}

// Null until Start has taken the spawner and the spawner has a player object; callers must test
// for it.
Transform* MovingAICar::Playertransform() const {
    AIvehilcecontrol* spawner = _AIvehicleref.Get();
    return spawner && spawner->Playerobj ? &spawner->Playerobj->GetTransform() : nullptr;
}

void MovingAICar::FixedUpdate() {
    // Traffic placed during the intro stands still and does not probe.
    if (Gamecontrol::Intronow) return;
    // The probe goes first so that the drag it sets is in place when this step's velocity is
    // written.
    CheckRedSignal();
    LateUpdateMe();
}

void MovingAICar::CheckRedSignal() {
    if (!Raycastobj || !Myrigidbody) return;
    const Transform& probe = Raycastobj->GetTransform();
    const Vector3 from = probe.Position(), along = probe.Forward();
    RaycastHit hit;
    const bool met = Physics::Raycast(from, along, hit, kProbeLength, _Layermaskval);
    // Only a vehicle or the player counts. If the ray meets some other object, the road is taken
    // as clear.
    bool blocked = met && hit.gameObject &&
                   (hit.gameObject->CompareTag(Tags::AI) || hit.gameObject->CompareTag(Tags::Player));
    if (blocked) {
        if (!Isslowdown) {
            Isslowdown = true;
            SetBrakeLights(true);
        }
        // The velocity is put back to full speed each step, so a constant drag would only give a
        // constant lower speed. Letting it grow brakes harder the longer the way is blocked: from
        // 0 it goes 15, 30, 45, 60 in four steps, and one clear step drops it to 0.
        Myrigidbody->SetDrag(Myrigidbody->Drag() + kBrakeDragPerStep);
        if (IsShowLogs) {
            const Transform* parent = hit.transform ? hit.transform->Parent() : nullptr;
            Log::Info("Hit transform 111{}", parent ? parent->GetGameObject().Name() : std::string());
        }
    } else {
        Isslowdown = false;
        Myrigidbody->SetDrag(0);
        if (IsShowLogs) Log::Info("Hit transform222 ");
    }
}

void MovingAICar::LateUpdateMe() {
    if (IsRedSignal) return;
    // The throw lasts only while Ismoving is false; otherwise NavigateTowardsWaypoint writes the
    // driving velocity over it in the same step. A held vehicle (IsRedSignal) is not thrown at
    // all.
    if (IsCrashed) Crashmovement();
    if (!Ismoving || !Isgrounded || !Myrigidbody || Time::TimeScale() < 1 || Gamecontrol::Gamestopnow) return;
    NavigateTowardsWaypoint();
    Checkwheelrotation();
}

void MovingAICar::NavigateTowardsWaypoint() {
    // Uses the world's z axis, not the vehicle's own forward, so a ramp carrier facing +z still
    // moves towards -z when Istwoway is set.
    Myrigidbody->SetVelocity(Vector3::Forward() * (Istwoway ? -kDriveSpeed : kDriveSpeed));
}

void MovingAICar::Checkwheelrotation() {
    if (!Checkwheelrotationnow) return;
    Transform* player = Playertransform();
    if (!player || Vector3::Distance(GetTransform().Position(), player->Position()) >= kWheelSpinRange) return;
    // A turn about the wheel's own axle, as Rotate in its own space makes it, worked out once:
    // a dozen vehicles near the bike spin four wheels every step.
    static const Quaternion spin = Quaternion::Euler(kWheelSpinPerStep, 0, 0);
    // Multiplying on the right turns the wheel about its own x axis whatever its present rotation.
    // At 10 degrees a step, a full turn takes 36 steps.
    for (Transform* wheel : {FrontwheelL, FrontwheelR, RearwheelL, RearwheelR})
        if (wheel) wheel->SetLocalRotation(wheel->LocalRotation() * spin);
}

void MovingAICar::checkPlayerDistance() {
    // The first check may come before the first frame has taken the spawner: skip it.
    Transform* player = Playertransform();
    if (!player) return;
    // With the bike at z = 1000 the vehicle is parked below 950; at exactly 950 it stays until a
    // later check.
    if (GetTransform().Position().z < player->Position().z - kParkBehind) {
        CancelInvoke("checkPlayerDistance");
        _AIvehicleref->Poolvehicles.push_back(&GetGameObject());
        // Cleared while parked, so that a vehicle reused for the player's direction is not turned
        // round by ApplyYaw.
        Istwoway = false;
        GetGameObject().SetActive(false);
    }
}

void MovingAICar::Crashmovement() {
    // Back and right, or back and left; reversed, the throw goes forward and to the side of the
    // road where the first contact lay.
    dir = Crashdirection <= 0 ? Vector3{1, 0, -1} : Vector3{-1, 0, -1};
    if (Myrigidbody) {
        // With Crashdirection -1, dir is (1, 0, -1) and the velocity (-25, 0, 25); with 1 it is
        // (25, 0, 25). It is written again each step while IsCrashed holds, so drag does not wear
        // it down.
        Myrigidbody->SetVelocity(dir * -1.0f * kThrowSpeed);
        Myrigidbody->SetAngularDrag(0);
    }
    GetTransform().SetRotation(Quaternion::Identity());
}

void MovingAICar::Makecrashfalse() {
    IsCrashed = false;
    // Without this the distance check could put the same vehicle in the pool a second time.
    CancelInvoke("checkPlayerDistance");
    // A crash may come before Start has taken the reference, so the registered spawner stands in.
    AIvehilcecontrol* spawner = _AIvehicleref ? _AIvehicleref.Get() : AIvehilcecontrol::Obj.Get();
    if (spawner) spawner->Poolvehicles.push_back(&GetGameObject());
    GetGameObject().SetActive(false);
    Istwoway = false;
}

// ---- Operations the set-up may bind ----

void MovingAICar::Resetcar() {
    if (Myrigidbody) {
        Destroy(*Myrigidbody);
        // While this is null the probe and the drive skip their work, so the vehicle is left alone
        // until Resetnow. The delay lets the removal take effect; a body still found there would
        // be kept.
        Myrigidbody = nullptr;
    }
    Invoke("Resetnow", 0.05f);
}

void MovingAICar::Resetnow() {
    Rigidbody* body = GetGameObject().GetComponent<Rigidbody>();
    if (!body) {
        body = &GetGameObject().AddComponent<Rigidbody>();
        // A new body is held as the first one was: without the frozen height it would fall
        // through the road, which traffic never touches.
        body->SetConstraints(RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation);
        body->SetAngularDrag(0);
        body->SetInterpolate(true);
        Vector3 com = body->CenterOfMass();
        com.y = vehicleCenterOfMass;
        body->SetCenterOfMass(com);
        // The spawner's list follows the vehicle to its new body.
        if (AIvehilcecontrol* spawner = _AIvehicleref.Get()) spawner->Replacerigidbody(GetGameObject(), *body);
    }
    Myrigidbody = body;
    Myrigidbody->SetVelocity({});
    Myrigidbody->SetAngularVelocity({});
    // The vehicle stands after a reset until MoveNow, MoveAIenemyCar or a new activation sets this
    // again.
    Ismoving = false;
    GetTransform().SetLocalPosition(Initialpos);
    GetTransform().SetLocalEulerAngles(Initialrot);
    Myrigidbody->SetDrag(Dragvalue);
    // Start must have run before a reset, since the stored mass is 0 until then.
    Myrigidbody->SetMass(Initialmass);
    Speedofvehicle = 30;
    ChoosePaint();
}

Sequence MovingAICar::foreceapply(float Direction, float Dirnew) {
    if (Myrigidbody) {
        const Transform& t = GetTransform();
        float m = Myrigidbody->Mass();
        Myrigidbody->AddForce(t.Up() * m * 1000.0f, ForceMode::Force);
        // Multiplying by the mass makes each figure an acceleration, the same for light and heavy
        // vehicles. Dirnew picks the side: 0 or less pushes left, above 0 right.
        Myrigidbody->AddForce(t.Forward() * m * 20000.0f, ForceMode::Force);
        Myrigidbody->AddForce(t.Right() * m * (Dirnew <= 0 ? -2500.0f : 2500.0f), ForceMode::Force);
    }
    co_await WaitForSeconds(5.0f);
    // The body is tested again because Resetcar may have removed it during the wait.
    if (Myrigidbody) Myrigidbody->SetVelocity({});
}

// Direction is a signed sideways acceleration: positive pushes to the vehicle's right, negative to
// its left.
Sequence MovingAICar::Sideforce(float Direction) {
    co_await WaitForSeconds(0.01f);
    if (Myrigidbody) Myrigidbody->AddForce(GetTransform().Right() * Myrigidbody->Mass() * Direction, ForceMode::Force);
}

Sequence MovingAICar::Slowdownvehicle() {
    Isslowdown = true;
    // The next probe changes this drag: a clear road sets it to 0, a blocked one raises it from 10
    // to 25.
    if (Myrigidbody) Myrigidbody->SetDrag(10);
    co_await WaitForSeconds(1.5f);
    Isslowdown = false;  // the drag stays until the next probe sets it
}

void MovingAICar::Slowdownfalse() { Isslowdown = false; }

void MovingAICar::MoveAIenemyCar() {
    if (Myrigidbody) Myrigidbody->Sleep();
    Ismoving = true;
    Maxspeed = 450;
    // Makenormalspeed later takes 35 off, so a value of 10 goes to 40 and then to 5.
    Speedofvehicle += 30;
    Invoke("Makenormalspeed", 3.0f);
    Invoke("StopAllIndicators", 0.5f);
    CancelInvoke("ChangeTrack");
    InvokeRepeating("Harnnow", 0.0f, static_cast<float>(RandomRange(6, 10)));
    if (Thisaudio) Thisaudio->volume = 0.75f;
    Setmass(1500);
    Isstarted = true;
}

void MovingAICar::Makenormalspeed() {
    CancelInvoke("Downforce");
    Maxspeed = 600;
    Speedofvehicle -= 35;
    Setmass(1000);
    Isstarted = false;
}

// Changes the wheel colliders' mass only; the body keeps its own, yet without a body nothing is
// set.
void MovingAICar::Setmass(int Massvalue) {
    if (!Myrigidbody) return;
    for (WheelCollider* wheel : {FrontLeftWheel, FrontRightWheel, RearLeftWheel, RearRightWheel})
        if (wheel) wheel->SetMass(static_cast<float>(Massvalue));
}

void MovingAICar::MoveNow() { Ismoving = true; }

}  // namespace lw
