#include "ride/Gamecontrol.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "bikes/AIcontrol.h"
#include "menus/Menupage.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Light.h"
#include "platform/ui/Widget.h"
#include "ride/Bikecrash.h"
#include "ride/Camfollow.h"
#include "run/UIcontrol.h"
#include "state/Vocabulary.h"
#include "traffic/AIvehilcecontrol.h"
#include "traffic/MovingAICar.h"

namespace lw {

Gamecontrol::Gamecontrol() {
    Bind("Startnow", &Gamecontrol::Startnow);
    Bind("ResetMagnet", &Gamecontrol::ResetMagnet);
    Bind("Stopgamenow", &Gamecontrol::Stopgamenow);
    Bind("Resumegamenow", &Gamecontrol::Resumegamenow);
    Bind("Showcrashedpage", &Gamecontrol::Showcrashedpage);
    Bind("Makeallplayersstatic", &Gamecontrol::Makeallplayersstatic);
    Bind("Disableshieldnow", &Gamecontrol::Disableshieldnow);
    Bind("Downforce", &Gamecontrol::Downforce);
    Bind("Shakecamnow", &Gamecontrol::Shakecamnow);
}

void Gamecontrol::Awake() {
    Leftlean = Rightlean = Accel = Deaccel = Boosterclicked = false;
}

void Gamecontrol::Start() {
    speed = 40;
    if (Nitroeffect) Nitroeffect->SetActive(false);
    if (Magneteffect) Magneteffect->SetActive(false);
    Intronow = true;
    Invoke("Startnow", 5.0f);
    if (UIcontrol::Obj) _UIcontrolobj = UIcontrol::Obj;
    if (Camfollow::Obj) _camfollowobj = Camfollow::Obj;
    Boostermaxspeed = Maxspeed + 20;
    if (Sportlightobj) {
        Sportlightobj->GetGameObject().SetActive(false);
        if (Menupage::Nightmode) Sportlightobj->GetGameObject().SetActive(true);
    }
    _Bikerigidbody = GetGameObject().GetComponent<Rigidbody>();
    initialpos = GetTransform().Position().z;
    if (Handsobj) Handsobj->SetActive(false);
    Magnetpower = false;
}


void Gamecontrol::Startnow() {
    if (Bikesound) Bikesound->Play();
    Intronow = false;
    PlayplayerRandomvoicenow(0, 2);
    if (_Bikerigidbody) {
        _Bikerigidbody->SetConstraints(RigidbodyConstraints::FreezeRotation);
        // FixedUpdate keeps the bike within the road before the step; a contact push during the
        // step must not take it past either.
        constexpr float kOpen = std::numeric_limits<float>::infinity();
        _Bikerigidbody->SetPositionLimits({-kRoadHalfWidth, -kOpen, -kOpen}, {kRoadHalfWidth, kOpen, kOpen});
    }
}

bool Gamecontrol::InFirstPersonView() const { return _camfollowobj && _camfollowobj->Camviewvalue == 3; }

void Gamecontrol::SetBoosterFill(float fill) {
    if (_UIcontrolobj && _UIcontrolobj->Boosterfillimg) _UIcontrolobj->Boosterfillimg->fillAmount = fill;
}

const Quaternion& Gamecontrol::WheelTurn() {
    // Rotate's own sum, from an angle read at run time: the same sines as each Rotate would take.
    static volatile float degrees = kWheelTurnPerFrame;
    static const Quaternion turn = Quaternion::Euler(degrees, 0, 0);
    return turn;
}

void Gamecontrol::FixedUpdate() {
    if (Gamestopnow || Intronow) return;
    const float t = Time::DeltaTime();  // the physics step, s
    Camfollow* cam = _camfollowobj.Get();
    const bool firstPerson = InFirstPersonView();

    // 1. Steering input, per step.
    if (!UIcontrol::IsTilt) {
        if (Leftlean) {
            Steerinput = Clamp(Steerinput - kSteerStep, -1.0f, 1.0f);
        } else if (Rightlean) {
            Steerinput = Clamp(Steerinput + kSteerStep, -1.0f, 1.0f);
        } else if (Steerinput != 0) {
            // Back toward the centre, stopping exactly there; the tolerance absorbs the rounding
            // that twenty float steps leave behind.
            Steerinput = std::fabs(Steerinput) <= kSteerStep + 1e-5f ? 0.0f
                                                                     : Steerinput - std::copysign(kSteerStep, Steerinput);
        }
    } else {
        Steerinput = Clamp(Input::Acceleration().x * 6.0f, -1.0f, 1.0f);
    }

    // 2. Throttle: between 5 and 60 m/s the speed holds while nothing is pressed.
    if (Accel) {
        speed += kThrottle * t;
        Onlyonce = false;
        if (cam && !firstPerson) cam->offsetzvalue = 3;
    } else {
        if (speed > kCruiseCeiling) speed -= kThrottle * t;
        if (cam) cam->offsetzvalue = 0;
    }

    // 3. Brake.
    if (Deaccel) {
        speed -= kThrottle * t;
        if (speed <= 10 && !Onlyonce) {
            Onlyonce = true;
            PlayplayerSolovoicenow(2);
        }
    }

    // 4. Sideways movement.
    Transform& self = GetTransform();
    pos = self.Position();
    Rotatinvalue = cam && cam->Camviewvalue == 2 ? 5 : 2;
    pos.x += Steerinput * kSideStep;

    // 5. Lean the body and turn the chassis, except in the first-person view and in the air.
    if (Carbody) {
        carbodyeuler = Carbody->GetTransform().EulerAngles();
        carbodyeuler.z = -Steerinput * static_cast<float>(Rotatinvalue);
    }
    if (!firstPerson && !IsInAir) {
        float yawFactor = 10;
        if (!(speed > kMinSpeed && !Reachedboundarieds)) {
            carbodyeuler.z = 0;
            yawFactor = 0;
        }
        if (Carbody) {
            Transform& body = Carbody->GetTransform();
            body.SetRotation(Quaternion::Lerp(body.Rotation(), Quaternion::Euler(carbodyeuler), t * 25));
        }
        if (Chasisobj) {
            Transform& chassis = Chasisobj->GetTransform();
            chassis.SetRotation(
                Quaternion::Lerp(chassis.Rotation(), Quaternion::Euler(0, Steerinput * yawFactor, 0), t * 25));
        }
    }

    // 6. Speed limit, skipped while the boost button is held (even with the energy gone).
    if (!Boosterclicked) speed = Clamp(speed, kMinSpeed, Maxspeed);

    // 7. Velocity: forward only, keeping what gravity gave the bike vertically.
    float vy = _Bikerigidbody ? _Bikerigidbody->Velocity().y : 0.0f;
    Forcedir = {0, vy, speed};
    if (_Bikerigidbody) _Bikerigidbody->SetVelocity(Forcedir);
    if (IsInAir && speed < 60) speed = 60;

    // 8. Lateral limits.
    pos.x = Clamp(pos.x, -kRoadHalfWidth, kRoadHalfWidth);
    pos.y = Clamp(pos.y, 0.0f, 10.0f);
    Reachedboundarieds = pos.x >= kRoadHalfWidth || pos.x <= -kRoadHalfWidth;
    if (speed > kMinSpeed) {
        self.SetPosition(pos);
    } else if (const Vector3 at = self.Position(); std::fabs(at.x) > kRoadHalfWidth) {
        // Slow, the bike is not steered across; but one a crash threw past the road's edge would
        // ride on out there after a resume at the slowest speed. It comes back to the limit.
        self.SetPosition({Clamp(at.x, -kRoadHalfWidth, kRoadHalfWidth), at.y, at.z});
    }

    // 9. Distance, in quarters of a metre.
    Travelleddistance = (pos.z - initialpos) * 0.25f;

    // 10. Boost: its speed is chosen once, at its start, and takes effect from the next step.
    if (Boosterclicked && Boostercount > 0) {
        Boostercount -= 10 * t;
        SetBoosterFill(Boostercount / 100.0f);
        if (!IsBooster) {
            IsBooster = true;
            if (cam && cam->Boostereffect) cam->Boostereffect->SetActive(true);
            if (Nitroeffect) Nitroeffect->SetActive(true);
            PlayplayerRandomvoicenow(3, 5);
            Boostermaxspeed = Clamp(speed + 20, Maxspeed, Maxspeed + 20);
            if (Nitrosound && !Nitrosound->IsPlaying()) Nitrosound->Play();
        }
        speed = Boostermaxspeed;
        if (cam && !firstPerson) cam->offsetzvalue = 5;
    } else if (IsBooster) {
        if (cam && cam->Boostereffect) cam->Boostereffect->SetActive(false);
        if (Nitroeffect) Nitroeffect->SetActive(false);
        IsBooster = false;
        if (Nitrosound && Nitrosound->IsPlaying()) Nitrosound->Stop();
    }
}

void Gamecontrol::LateUpdate() {
    // 1. Keyboard shortcuts, also during the intro and while stopped.
    if (Input::GetKeyDown(Key::LeftControl)) {
        Boostercount = 100;
        SetBoosterFill(1);
    }
    for (int side = 0; side < 2; ++side) {
        if (!Input::GetKeyDown(side == 0 ? Key::Q : Key::E)) continue;
        if (Carjumpanim) Carjumpanim->SetTrigger(side == 0 ? "Leftdrift" : "Rightdrift");
        for (Transform* p : Allwheelparticles)
            if (p) p->GetGameObject().SetActive(true);
    }
    if (Input::GetKeyDown(Key::F)) EnableMagnet();

    // 2.
    if (Gamestopnow || Intronow) return;

    // 3. HUD texts: whole numbers, no units.
    if (UIcontrol* ui = _UIcontrolobj.Get()) {
        if (ui->Ingamedistancetravelled)
            ui->Ingamedistancetravelled->text = std::to_string(static_cast<long long>(std::ceil(Travelleddistance)));
        if (ui->Bikespeedtext && _Bikerigidbody)
            ui->Bikespeedtext->text =
                std::to_string(static_cast<long long>(std::ceil(_Bikerigidbody->Velocity().Magnitude())));

        // 4. Distance mission: shielded from here on, and finished once.
        if (Menupage::Missionmode && Travelleddistance >= ui->Distancetarget && ui->Missiontype == 1) Completionstep();
    }

    // 5. Wheels: 45 degrees a frame about their own x, as Rotate in its own space turns them, with
    // the turn worked out once rather than each frame.
    if (!IsInAir) {
        const Quaternion& turn = WheelTurn();
        for (Transform* w : Allwheels)
            if (w) w->SetLocalRotation(w->LocalRotation() * turn);
    }
}

void Gamecontrol::PlayplayerRandomvoicenow(int minindex, int maxindex) {
    if (!Playervoicesource || Playervoicesource->IsPlaying()) return;
    int i = RandomRange(minindex, maxindex);
    if (i < 0 || static_cast<size_t>(i) >= Playervoiceclips.size()) return;
    Playervoicesource->SetClip(Playervoiceclips[static_cast<size_t>(i)]);
    Playervoicesource->Play();
}

void Gamecontrol::PlayplayerSolovoicenow(int Index) {
    if (!Playervoicesource || Playervoicesource->IsPlaying()) return;
    if (Index < 0 || static_cast<size_t>(Index) >= Playervoiceclips.size()) return;
    Playervoicesource->SetClip(Playervoiceclips[static_cast<size_t>(Index)]);
    Playervoicesource->Play();
}

void Gamecontrol::EnableMagnet() {
    Magnetpower = true;
    CancelInvoke("ResetMagnet");
    Invoke("ResetMagnet", kMagnetSeconds);
    if (Magneteffect) Magneteffect->SetActive(true);
}

void Gamecontrol::ResetMagnet() {
    Magnetpower = false;
    if (Magneteffect) Magneteffect->SetActive(false);
}

// ---- Contacts ----

float Gamecontrol::ContactX(const Collision& collision) {
    return collision.ContactCount() > 0 ? collision.GetContact(0).point.x
                                        : collision.GetGameObject().GetTransform().Position().x;
}

void Gamecontrol::ShakeCamera(const char* trigger) {
    if (Camfollow* cam = _camfollowobj.Get())
        if (cam->Cameranim) cam->Cameranim->SetTrigger(trigger);
}

void Gamecontrol::AddBoosterenergy(float amount) {
    Boostercount = Clamp(Boostercount + amount, 0.0f, 100.0f);
    SetBoosterFill(Boostercount / 100.0f);
}

void Gamecontrol::Completionstep() {
    shieldedForRun_ = true;
    Dontcrashnow = true;
    if (Shieldobj) Shieldobj->SetActive(true);
    if (!Missionfinished) {
        if (UIcontrol* ui = _UIcontrolobj.Get()) ui->Invoke("ShowmissionFinished", 0);
        Missionfinished = true;
    }
}

void Gamecontrol::OnCollisionEnter(const Collision& collision) {
    GameObject& other = collision.GetGameObject();
    UIcontrol* ui = _UIcontrolobj.Get();

    // 1. Traffic.
    if (other.CompareTag(Tags::AI)) {
        if (Crashsound && !Crashsounds.empty()) {
            Crashsound->SetClip(Crashsounds[static_cast<size_t>(RandomRange(0, static_cast<int>(Crashsounds.size())))]);
            Crashsound->Play();
        }
        if (!Dontcrashnow) Health -= kTrafficDamage;
        ShakeCamera("Shakenow");
        if (auto* car = other.GetComponent<MovingAICar>()) {
            if (car->Bodyobj) car->Bodyobj->SetLayer(Layers::StruckVehicle);
            float x = collision.ContactCount() > 0 ? collision.GetContact(0).point.x : other.GetTransform().Position().x;
            car->Crashdirection = x < 0 ? -1 : 1;
            car->IsCrashed = true;
            car->Invoke("Makecrashfalse", 2.0f);
        }
        // A shield holds even when knocks have already worn the health down to nothing.
        if (Health <= 0) {
            if (Gamestopnow) return;  // the run has already stopped: one crash is handled once
        }
        if (Health <= 0 && !Dontcrashnow) {
            ++Crashes;
            Stopgamenow();
            if (Crashpose) Crashpose->Fall(speed, ContactX(collision));
            Invoke("Showcrashedpage", 1.5f);
            if (Menupage::IsMultiplayer) Invoke("Resumegamenow", 2.0f);
            else if (ui) ui->Invoke("Showresumepage", 2.0f);
        }
        PlayplayerRandomvoicenow(8, 11);
    } else if (!other.CompareTag(Tags::Base) && !IsBooster) {
        // 2. Anything else but the road: a knock, never a stop, even at no health left.
        if (!Dontcrashnow) Health -= kMinorDamage;
        ShakeCamera("Shakeslight");
        if (Crashpose) Crashpose->Knock(ContactX(collision));
    }

    // 3. Back on the road after a jump. The bike's layer changes as it leaves the road, which
    // may report the road again at once; only a bike coming down has landed.
    if (other.CompareTag(Tags::Base) && IsInAir && collision.relativeVelocity.y <= 0) {
        IsInAir = false;
        GetGameObject().SetLayer(Groundlayer);
        ShakeCamera("Shakenow");
        PlayCarlandsound();
    }

    // 4. A ramp: the bike takes off.
    if (other.CompareTag(Tags::Ramp)) {
        // A ramp may be built of tagged parts (a sloped collider under its plate): the whole ramp
        // goes, so that it comes back whole when its vehicle is reused.
        GameObject* ramp = &other;
        for (Transform* up = ramp->GetTransform().Parent(); up && up->GetGameObject().CompareTag(Tags::Ramp);
             up = up->Parent())
            ramp = &up->GetGameObject();
        ramp->SetActive(false);
        IsInAir = true;
        if (Carjumpanim) Carjumpanim->SetTrigger("Jump");
        CancelInvoke("Downforce");
        Invoke("Downforce", 1.0f);
        if (_Bikerigidbody && !Gamestopnow) {
            Vector3 v = _Bikerigidbody->Velocity();
            v.y = std::max(v.y, Rampjumpspeed);
            _Bikerigidbody->SetVelocity(v);
        }
        // In the air the bike passes over the traffic it jumped.
        if (Airbornelayer != Groundlayer) GetGameObject().SetLayer(Airbornelayer);
    }
}

void Gamecontrol::OnTriggerEnter(Collider& collider) {
    GameObject& other = collider.GetGameObject();
    UIcontrol* ui = _UIcontrolobj.Get();

    if (other.CompareTag(Tags::Scoretrigger)) {
        other.SetActive(false);  // the vehicle shows it again when it is reused: one score a pass
        value = RandomRange(3, 10);
        if (Coinsound && Overtakeclip) Coinsound->PlayOneShot(Overtakeclip);
        if (ui) {
            // The pop-up rises on the side of the screen where the vehicle was passed.
            float dx = other.GetTransform().Position().x - GetTransform().Position().x;
            ui->Scorepopupside = dx < -0.5f ? -1 : (dx > 0.5f ? 1 : 0);
            ui->ShowScoretext(value);
        }
        if (value >= 7) {
            if (count % 10 == 0) PlayplayerSolovoicenow(5);
            ++count;
        }
        AddBoosterenergy(10);
        if (ui) {
            ui->Overtakenvehiclecount += 1;
            const bool heavy = other.Name().find(Tags::HeavyNamePart) != std::string::npos;
            if (heavy) ++Heavyovertakes;
            if (Menupage::Missionmode && heavy && ui->Missiontype == 2) {
                ui->OvertakeHeavyvehilcecount += 1;
                if (ui->OvertakeHeavyvehilcecount >= ui->Overtakevehicletarget) Completionstep();
            }
        }
    }
    if (other.CompareTag(Tags::Coin)) {
        other.GetTransform().SetLocalScale({0, 0, 0});  // the coin stays active, shrunk out of sight
        Checkcoineffect();
        CheckCoincollectfunc();
    }
    const bool pickup = other.CompareTag(Tags::Booster) || other.CompareTag(Tags::Magnet);
    if (pickup && Coinsound && Pickupclip) Coinsound->PlayOneShot(Pickupclip);
    if (other.CompareTag(Tags::Booster)) {
        AddBoosterenergy(30);
        other.SetActive(false);
        PlayplayerSolovoicenow(6);
    }
    if (other.CompareTag(Tags::Checkpoint)) Completionstep();
    if (other.CompareTag(Tags::Dummycoin)) {
        other.SetActive(false);
        Checkcoineffect();
    }
    if (other.CompareTag(Tags::Multiplayercheckpoint) && ui) {
        ui->Playerpostion += 1;
        if (ui->Playerpostion <= 1) ui->Challengefailed = false;
        if (!Missionfinished) {
            ui->Invoke("ShowmultiplayerLevelfinished", 2.0f);
            Missionfinished = true;
        }
    }
    if (other.CompareTag(Tags::Magnet)) {
        other.SetActive(false);
        EnableMagnet();
    }
}

void Gamecontrol::CheckCoincollectfunc() {
    // A coin touched once the results page has credited the run (the stopped bike still stands
    // in a coin line when the player goes home) would show in the count and never be paid.
    if (const UIcontrol* ui = _UIcontrolobj.Get(); ui && ui->Credited()) return;
    Collectedcoins += 1;
    ++Pickedcoins;
    if (UIcontrol* ui = _UIcontrolobj.Get()) {
        ui->Showcollectedcoins();
        if (ui->Coinstarget > 0 && Menupage::Missionmode) {
            ui->Collectedcoincount += 1;
            if (ui->Collectedcoincount >= ui->Coinstarget && ui->Missiontype == 0) Completionstep();
        }
    }
    if (Collectedcoins % 20 == 0) PlayplayerSolovoicenow(6);
}

void Gamecontrol::Checkcoineffect() {
    if (Coinsound && Coinclip) Coinsound->PlayOneShot(Coinclip);
    for (GameObject* effect : Coineffect)
        if (effect && !effect->ActiveSelf()) {
            effect->SetActive(true);
            return;
        }
}

void Gamecontrol::Downforce() {
    Log::Info("Exist in downforce....");
    if (_Bikerigidbody) _Bikerigidbody->AddForce({0, -10 * _Bikerigidbody->Mass(), 0}, ForceMode::Impulse);
    UIcontrol* ui = _UIcontrolobj.Get();
    if (ui) {
        ui->Scorepopupside = 0;
        ui->ShowScoretext(RandomRange(8, 11));
    }
    AddBoosterenergy(10);
    ++Stunts;
    if (ui && ui->Missiontype == 4 && Menupage::Missionmode) {
        ui->Performedstunts += 1;
        if (ui->Performedstunts >= ui->Stuntstarget) Completionstep();
    }
}

// ---- Stop and resume ----

void Gamecontrol::Stopgamenow() {
    if (_Bikerigidbody) _Bikerigidbody->SetKinematic(true);
    Gamestopnow = true;
    Magnetpower = false;
    if (Bikesound) Bikesound->Stop();
    if (Nitrosound) Nitrosound->Stop();
    if (Nitroeffect) Nitroeffect->SetActive(false);
    if (Magneteffect) Magneteffect->SetActive(false);
    if (Menupage::IsMultiplayer) {
        UIcontrol* ui = _UIcontrolobj.Get();
        AIcontrol* rival = ui ? ui->_AIplayerref.Get() : nullptr;
        Log::Info("Exists in this....multiplayer{}", rival ? rival->GetGameObject().Name() : std::string());
    }
    Invoke("Makeallplayersstatic", 1.0f);
}

void Gamecontrol::Makeallplayersstatic() {
    if (AIvehilcecontrol* traffic = AIvehilcecontrol::Obj.Get())
        for (const Ref<Rigidbody>& body : traffic->Allvehiclesrigidbodies)
            if (body) body->SetKinematic(true);
}

void Gamecontrol::Showcrashedpage() {
    if (UIcontrol* ui = _UIcontrolobj.Get()) {
        if (ui->Ingamecontrols) ui->Ingamecontrols->SetActive(false);
        if (ui->Glasseffectimage) ui->Glasseffectimage->SetActive(true);
    }
}

void Gamecontrol::Resumegamenow() {
    // Bike and rider up again in their riding pose first, so that the chassis is placed below as
    // the revival places it.
    if (Crashpose) Crashpose->Standup();
    if (AIvehilcecontrol* traffic = AIvehilcecontrol::Obj.Get())
        for (const Ref<Rigidbody>& body : traffic->Allvehiclesrigidbodies)
            if (body) body->SetKinematic(false);
    UIcontrol* ui = _UIcontrolobj.Get();
    if (ui) {
        if (ui->Ingamecontrols) ui->Ingamecontrols->SetActive(true);
        if (ui->Glasseffectimage) ui->Glasseffectimage->SetActive(false);
    }
    if (_Bikerigidbody) _Bikerigidbody->SetKinematic(false);
    Gamestopnow = false;
    if (Bikesound) Bikesound->Play();
    Health = 100;
    if (Shieldobj) Shieldobj->SetActive(true);
    Dontcrashnow = true;
    Invoke("Disableshieldnow", kShieldSeconds);
    Boosterclicked = Deaccel = Accel = Rightlean = Leftlean = false;
    if (Chasisobj) Chasisobj->GetTransform().SetRotation(Quaternion{});
    Steerinput = 0;
    if (Menupage::IsMultiplayer && ui)
        if (AIcontrol* rival = ui->_AIplayerref.Get())
            if (auto* body = rival->GetGameObject().GetComponent<Rigidbody>()) body->SetKinematic(false);
}

void Gamecontrol::Disableshieldnow() {
    // A met goal keeps its shield for the rest of the run, whatever a resume scheduled before.
    if (shieldedForRun_) return;
    if (Shieldobj) Shieldobj->SetActive(false);
    Dontcrashnow = false;
}

void Gamecontrol::Shakecamnow() {
    ShakeCamera("Shakenow");
    PlayCarlandsound();
}

void Gamecontrol::PlayCarlandsound() {
    if (!Landsoundsource || Landsoundsource->IsPlaying() || Carlandclips.empty()) return;
    Landsoundsource->SetClip(Carlandclips[static_cast<size_t>(RandomRange(0, static_cast<int>(Carlandclips.size())))]);
    Landsoundsource->Play();
}

}  // namespace lw
