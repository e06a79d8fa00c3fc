#include "ride/Camfollow.h"

#include "platform/scene/Camera.h"
#include "platform/tween/Tween.h"
#include "ride/Gamecontrol.h"
#include "run/UIcontrol.h"
#include "state/Vocabulary.h"
#include "traffic/Loopcontrol.h"

namespace lw {

Camfollow::Camfollow() { Bind("Lookcarnow", &Camfollow::Lookcarnow); }

void Camfollow::Start() {
    if (Gamecontrol::Obj) {
        Player = &Gamecontrol::Obj->GetGameObject();
        Gamecontrolref = Gamecontrol::Obj;
    }
    Camviewvalue = 1;
    Camview1();
    if (Boostereffect) Boostereffect->SetActive(false);
    introFlight_ = TweenSystem::Get().MoveAlongPath(GetTransform(), Paths::Intro, 4.5f, TweenOptions{});
    introFlying_ = true;
    Lookcarnowvar = false;
    Invoke("Lookcarnow", 4.0f);
}

void Camfollow::Lookcarnow() { Lookcarnowvar = true; }

GameObject* Camfollow::Hands() const { return Gamecontrolref ? Gamecontrolref->Handsobj : nullptr; }

void Camfollow::Checkcamveiew() {
    int from = Camviewvalue;
    Camviewvalue = from == 1 ? 2 : (from == 2 ? 3 : 1);
    if (from == 1) Camview2();
    else if (from == 2) Camview3();
    else Camview1();
}

void Camfollow::ApplyChaseView(float height, float distance, float pitch, int fieldOfView) {
    Height = height;
    Distance = distance;
    xrot = pitch;
    Fieldofview = fieldOfView;
    if (_Camobj) _Camobj->SetFieldOfView(static_cast<float>(Fieldofview));
    Transform& rig = GetTransform();
    rig.SetEulerAngles({0, 0, 0});
    Vector3 e = rig.EulerAngles();
    rig.SetEulerAngles({xrot, e.y, e.z});
    rig.SetParent(nullptr, true);
    if (GameObject* hands = Hands()) hands->SetActive(false);
}

void Camfollow::Camview1() { ApplyChaseView(6, 12, 12, 45); }
void Camfollow::Camview2() { ApplyChaseView(7, 14, 22, 40); }

void Camfollow::Camview3() {
    xrot = 4.5f;
    Fieldofview = 50;
    if (_Camobj) _Camobj->SetFieldOfView(static_cast<float>(Fieldofview));
    Transform& rig = GetTransform();
    // The intro's flight would carry the mounted rig off the bike: a view chosen now ends it.
    EndIntroFlight();
    if (Gamecontrolref && Gamecontrolref->Fpsviewobj) {
        rig.SetParent(&Gamecontrolref->Fpsviewobj->GetTransform(), true);
        rig.SetLocalPosition({});
        rig.SetLocalRotation({});
    }
    if (GameObject* hands = Hands()) hands->SetActive(true);
    // The camera hint goes once the player has found the first-person view.
    if (UIcontrol* ui = UIcontrol::Obj.Get()) ui->Camerahintseen();
}

void Camfollow::EndIntroFlight() {
    if (!introFlying_) return;
    introFlying_ = false;
    TweenSystem::Get().Cancel(introFlight_);
    introFlight_ = 0;
}

void Camfollow::LateUpdate() {
    Transform& rig = GetTransform();
    const float dt = Time::DeltaTime();
    if (Gamecontrol::Intronow && introFlying_) {
        // The path tween places the rig; here it only turns.
        if (Lookobj) {
            dir = Lookobj->Position() - rig.Position();
            Newdir = Quaternion::LookRotation(dir).EulerAngles();
        }
        Quaternion target = Lookcarnowvar ? Quaternion::Euler(12, 0, 0) : Quaternion::Euler(Newdir);
        rig.SetRotation(Quaternion::Lerp(rig.Rotation(), target, 3 * dt));
        return;
    }

    // 1. Follow on the road's centre line, whatever the bike's x.
    if (GameObject* bike = Player.Get()) {
        Vector3 b = bike->GetTransform().Position();
        pos = {0, b.y + Height, b.z - Distance};
        if (Camviewvalue != 3) rig.SetPosition(pos);
    }

    // 2. The road-marker probe, once the bike rides: each marker lays one piece, then goes dark.
    // It sees markers only: the first-person mount sits on the bike's own collider, which would
    // block it.
    if (!Gamecontrol::Intronow &&
        Physics::Raycast(rig.Position(), Vector3::Forward(), hit, kProbeLength, kProbeMask) && hit.gameObject &&
        hit.gameObject->CompareTag(Tags::Attachtrack)) {
        if (Loopcontrol::Obj) Loopcontrol::Obj->Addtracknow();
        hit.gameObject->SetActive(false);
    }

    // 3. The pull-back: at once in the first-person view, eased in the chase views.
    if (_Camobj) {
        Transform& cam = _Camobj->GetTransform();
        Campos = cam.LocalPosition();
        Campos.z = -offsetzvalue;
        if (Camviewvalue == 3) {
            // Cancelled at once: a pull-back left over from the chase view is not shown.
            offsetzvalue = 0;
            Campos.z = 0;
            cam.SetLocalPosition(Campos);
        } else {
            cam.SetLocalPosition(Vector3::Lerp(cam.LocalPosition(), Campos, 2 * dt));
        }
    }
}

}  // namespace lw
