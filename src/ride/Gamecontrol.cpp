#include "ride/Gamecontrol.h"

#include <cmath>
#include <string>

#include "menus/Menupage.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Light.h"
#include "platform/ui/Widget.h"
#include "ride/Camfollow.h"
#include "run/UIcontrol.h"

namespace lw {

Gamecontrol::Gamecontrol() {
    Bind("Startnow", &Gamecontrol::Startnow);
    Bind("ResetMagnet", &Gamecontrol::ResetMagnet);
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

void Gamecontrol::CheckCoincollectfunc() {
    Collectedcoins += 1;
    if (Collectedcoins % 20 == 0) PlayplayerSolovoicenow(6);
}

void Gamecontrol::Startnow() {
    if (Bikesound) Bikesound->Play();
    Intronow = false;
    PlayplayerRandomvoicenow(0, 2);
    if (_Bikerigidbody) _Bikerigidbody->SetConstraints(RigidbodyConstraints::FreezeRotation);
}

bool Gamecontrol::InFirstPersonView() const { return _camfollowobj && _camfollowobj->Camviewvalue == 3; }

void Gamecontrol::SetBoosterFill(float fill) {
    if (_UIcontrolobj && _UIcontrolobj->Boosterfillimg) _UIcontrolobj->Boosterfillimg->fillAmount = fill;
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
    if (speed > kMinSpeed) self.SetPosition(pos);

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
        if (Menupage::Missionmode && Travelleddistance >= ui->Distancetarget && ui->Missiontype == 1) {
            Dontcrashnow = true;
            if (Shieldobj) Shieldobj->SetActive(true);
            if (!Missionfinished) {
                ui->Invoke("ShowmissionFinished", 0);
                Missionfinished = true;
            }
        }
    }

    // 5. Wheels: 45 degrees a frame about their own x.
    if (!IsInAir)
        for (Transform* w : Allwheels)
            if (w) w->Rotate({45, 0, 0});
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
    Invoke("ResetMagnet", 7.0f);
    if (Magneteffect) Magneteffect->SetActive(true);
}

void Gamecontrol::ResetMagnet() {
    Magnetpower = false;
    if (Magneteffect) Magneteffect->SetActive(false);
}

}  // namespace lw
