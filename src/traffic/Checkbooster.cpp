/*
 * Each activation draws the pickup's look and tag and starts a repeating distance check, first
 * after 1 s, then every 2 s. That check either parks the object or sets Movenow, which LateUpdate
 * turns into velocity every frame.
 */
#include "traffic/Checkbooster.h"

#include "platform/physics/Rigidbody.h"
#include "ride/Gamecontrol.h"
#include "state/Vocabulary.h"

namespace lw {

Checkbooster::Checkbooster() { Bind("CheckPlayerDistance", &Checkbooster::CheckPlayerDistance); }

void Checkbooster::Start() {
    if (Gamecontrol::Obj) Playerobj = &Gamecontrol::Obj->GetGameObject();
}

void Checkbooster::OnEnable() {
    Movenow = false;
    InvokeRepeating("CheckPlayerDistance", 1.0f, 2.0f);
    // A magnet five times in nine, a booster four in nine, drawn at every activation.
    const bool magnet = RandomRange(1, 10) > 4;
    if (Magnetobj) Magnetobj->SetActive(magnet);
    if (Boosterobj) Boosterobj->SetActive(!magnet);
    GetGameObject().SetTag(std::string(magnet ? Tags::Magnet : Tags::Booster));
}

void Checkbooster::LateUpdate() {
    if (!_Currentboosterrigidbody) return;
    // The body is held kinematic while the game is stopped; afterwards a gliding pickup gets its
    // full velocity again.
    if (Gamecontrol::Gamestopnow) {
        _Currentboosterrigidbody->SetKinematic(true);
        return;
    }
    _Currentboosterrigidbody->SetKinematic(false);
    if (Movenow) _Currentboosterrigidbody->SetVelocity(GetTransform().Forward() * kGlideSpeed);
}

void Checkbooster::CheckPlayerDistance() {
    if (!Playerobj) return;
    const float z = GetTransform().Position().z, bikeZ = Playerobj->GetTransform().Position().z;
    // With the bike at z 1000, a pickup below 950 is parked and one above 1050 starts gliding. In
    // between nothing changes, so a glide once begun lasts until the next activation.
    if (z < bikeZ - kParkBehind) {
        CancelInvoke("CheckPlayerDistance");
        GetGameObject().SetActive(false);
    }
    if (z > bikeZ + kGlideAhead) Movenow = true;
}

}  // namespace lw
