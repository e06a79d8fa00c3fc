#include "bikes/AIcontrol.h"

#include "menus/Menupage.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "ride/Gamecontrol.h"
#include "run/UIcontrol.h"
#include "state/Vocabulary.h"

namespace lw {

namespace {

// The forward and left-forward probes look for what a bike can strike: triggers (the traffic's
// overtaking walls reach into the next lanes, coins, the finish) are seen through.
bool ProbeSolid(const GameObject* from, float length, RaycastHit& hit) {
    if (!from) return false;
    const Transform& t = from->GetTransform();
    return Physics::Raycast(t.Position(), t.Forward(), hit, length, Physics::AllLayers, QueryTriggerInteraction::Ignore);
}

// The side probes see only what carries the rival's probe layer: the traffic's sensing boxes and
// the road's edges, triggers that touch nothing.
bool ProbeSide(const Vector3& origin, const Vector3& direction, float length) {
    RaycastHit hit;
    return Physics::Raycast(origin, direction, hit, length, 1u << Layers::RivalProbe, QueryTriggerInteraction::Collide);
}

// Traffic is what carries the "AI" tag, or rides on a body that does: a ramp carrier's ramp is
// part of its vehicle, and a rival that took it for something else would never steer round it
// (it cannot ride up a ramp) and would sit behind the carrier for the rest of the race.
bool IsTraffic(const RaycastHit& hit) {
    if (hit.gameObject && hit.gameObject->CompareTag(Tags::AI)) return true;
    return hit.rigidbody && hit.rigidbody->GetGameObject().CompareTag(Tags::AI);
}

}  // namespace

AIcontrol::AIcontrol() {
    Bind("Startnow", &AIcontrol::Startnow);
    Bind("Enablebooster", &AIcontrol::Enablebooster);
    Bind("Resetbooster", &AIcontrol::Resetbooster);
    Bind("Accelarateagain", &AIcontrol::Accelarateagain);
}

void AIcontrol::Start() {
    // A new race starts from clean class-wide values: a race that ended mid-boost would otherwise
    // leave the next rival without its top-speed limit until its first boost ends, and the
    // progress marker would show the last race's distance until the release.
    Sharedstate::values.rival = {};

    speed = kStartSpeed;
    Maxspeed = 10.0f * static_cast<float>(RandomRange(5, 15));
    Boostermaxspeed = Maxspeed + kBoostGain;
    if (Nitroeffect) Nitroeffect->SetActive(false);
    Intronow = true;
    Invoke("Startnow", 5.0f);
    if (Sportlightobj) {
        Sportlightobj->GetGameObject().SetActive(Menupage::Nightmode);
        Sportlightobj->SetIntensity(0.1f);
    }
    _Bikerigidbody = GetGameObject().GetComponent<Rigidbody>();
    Accel = true;
    Initialpos = GetTransform().Position().z;
    if (Rivalpaint && Carbody)
        if (auto* look = Carbody->GetComponent<MeshRenderer>()) {
            look->SetMesh(Rivalpaint);
            for (const MeshRenderer::Lod& level : Rivalpaintlods) look->AddLod(level.mesh, level.fromM);
        }
}

void AIcontrol::Startnow() {
    if (Bikesound) Bikesound->Play();
    Intronow = false;
    if (_Bikerigidbody)
        _Bikerigidbody->SetConstraints(RigidbodyConstraints::FreezeRotation | RigidbodyConstraints::FreezePositionY);
    InvokeRepeating("Enablebooster", kFirstBoost, kBoostPeriod);
}

void AIcontrol::LateUpdate() {
    if (Gamecontrol::Gamestopnow || Intronow) return;
    // Per frame, not scaled by time: at 60 m/s a lean reaches full steer within two frames.
    if (Leftlean) Steerinput = Clamp(Steerinput - speed / 100.0f, -1.0f, 1.0f);
    if (Rightlean) Steerinput = Clamp(Steerinput + speed / 100.0f, -1.0f, 1.0f);
    const float dt = Time::DeltaTime();
    if (Accel) speed += kThrottle * dt;
    else if (speed > kStartSpeed) speed -= kThrottle * dt;
    // With Accel also set the two cancel: the speed holds after a hit.
    if (Deaccel) speed -= kThrottle * dt;
}

void AIcontrol::FixedUpdate() {
    if (Gamecontrol::Gamestopnow || Intronow) return;
    const float step = Time::DeltaTime();
    Transform& self = GetTransform();
    pos = self.Position();

    RaycastHit hit;
    if (!ProbeSolid(RaycastForward, kProbeLength, hit)) {
        CheckLeftandRight = Leftlean = Rightlean = Checkedges = false;
        Steerinput = Lerp(Steerinput, 0.0f, 10.0f * step);
    } else if (IsTraffic(hit)) {
        CheckLeftandRight = true;
    }

    if (CheckLeftandRight) {
        if (ProbeSide(pos, self.Right(), kSideProbeLength)) {
            Leftlean = true;
            Rightlean = false;
            Checkedges = true;
        }
        if (ProbeSide(pos, -self.Right(), kSideProbeLength)) {
            Rightlean = true;
            Leftlean = false;
            Checkedges = true;
        }
        if (!Checkedges) {
            RaycastHit left;
            if (!ProbeSolid(RaycastLeft, kProbeLength, left)) Leftlean = true;
            else Rightlean = true;
        }
    }

    pos.x = Clamp(pos.x + Steerinput * kSideStep, -kRoadHalfWidth, kRoadHalfWidth);
    Reachedboundaries = pos.x >= kRoadHalfWidth || pos.x <= -kRoadHalfWidth;

    if (Carbody) {
        Transform& body = Carbody->GetTransform();
        carbodyeuler = body.EulerAngles();
        carbodyeuler.z = -Steerinput * Rotatinvalue;
        body.SetRotation(Quaternion::Lerp(body.Rotation(), Quaternion::Euler(carbodyeuler), 10.0f * step));
    }
    if (Chasisobj) {
        Transform& chassis = Chasisobj->GetTransform();
        const Quaternion target = Reachedboundaries ? Quaternion::Identity() : Quaternion::Euler(0, Steerinput * 10.0f, 0);
        chassis.SetRotation(Quaternion::Lerp(chassis.Rotation(), target, 10.0f * step));
    }

    if (!Boosterclicked) speed = Clamp(speed, kMinSpeed, Maxspeed);
    // Straight along the road: sideways motion comes only from the position written below.
    const float vy = _Bikerigidbody ? _Bikerigidbody->Velocity().y : 0.0f;
    if (_Bikerigidbody) _Bikerigidbody->SetVelocity({0, vy, speed});
    self.SetPosition(pos);
    Travelleddistance = (pos.z - Initialpos) * 0.25f;

    if (Boosterclicked && Boostercount > 0) {
        Boostercount -= 10.0f * step;
        if (IsBooster) {
            speed = Boostermaxspeed;
        } else {
            IsBooster = true;
            if (Nitroeffect) Nitroeffect->SetActive(true);
            Boostermaxspeed = Clamp(speed + kBoostGain, Maxspeed, Maxspeed + kBoostGain);
            speed = Boostermaxspeed;
        }
    } else if (IsBooster) {
        if (Nitroeffect) Nitroeffect->SetActive(false);
        IsBooster = false;
    }
}

void AIcontrol::Enablebooster() {
    speed = Boostermaxspeed;
    Maxspeed = Boostermaxspeed;
    Boosterclicked = true;
    if (Nitroeffect) Nitroeffect->SetActive(true);
    CancelInvoke("Resetbooster");
    Invoke("Resetbooster", kBoostSeconds);
}

void AIcontrol::Resetbooster() {
    speed = kAfterBoostSpeed;
    Maxspeed = Boostermaxspeed - kBoostGain;
    Boosterclicked = false;
    if (Nitroeffect) Nitroeffect->SetActive(false);
}

void AIcontrol::Accelarateagain() {
    Accel = true;
    Deaccel = false;
}

void AIcontrol::OnCollisionEnter(const Collision& collision) {
    if (!collision.GetGameObject().CompareTag(Tags::AI)) return;
    ++Traffichits;
    if (Deaccel) return;
    Deaccel = true;
    Invoke("Accelarateagain", kHoldAfterHit);
}

void AIcontrol::OnTriggerEnter(Collider& other) {
    if (!other.GetGameObject().CompareTag(Tags::Multiplayercheckpoint)) return;
    UIcontrol* ui = UIcontrol::Obj.Get();
    if (!ui) return;
    ui->Playerpostion += 1;
    // Only a first arrival decides the race; one after the player's changes nothing.
    if (ui->Playerpostion == 1) {
        ui->Challengefailed = true;
        ui->Invoke("ShowmultiplayerLevelfinished", 2.0f);
    }
}

}  // namespace lw
