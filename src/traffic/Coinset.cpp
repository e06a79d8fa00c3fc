#include "traffic/Coinset.h"

#include "platform/anim/Animator.h"
#include "platform/physics/Rigidbody.h"
#include "ride/Gamecontrol.h"
#include "traffic/Coinpool.h"

namespace lw {

Coinset::Coinset() {
    Bind("Resetelements", &Coinset::Resetelements);
    Bind("Disableanimators", &Coinset::Disableanimators);
    Bind("CheckPlayerDistance", &Coinset::CheckPlayerDistance);
}

void Coinset::OnEnable() { Resetelements(); }

void Coinset::Start() {
    if (Gamecontrol::Obj) {
        Playerobj = &Gamecontrol::Obj->GetGameObject();
        _gamecontrolref = Gamecontrol::Obj;
    }
    if (Coinpool::Obj) _Coinpoolref = Coinpool::Obj;
}

void Coinset::Resetelements() {
    for (GameObject* coin : Allcoins) {
        coin->GetTransform().SetLocalScale({0, 0, 0});
        coin->SetActive(false);
    }
    // The bound is drawn afresh for every coin: at least two show, the last never does, and the
    // ones shown are always the first in order.
    const int n = static_cast<int>(Allcoins.size());
    for (int i = 0; i < n; ++i) {
        int bound = RandomRange(2, n);
        if (i >= bound) break;
        GameObject* coin = Allcoins[static_cast<size_t>(i)];
        coin->GetTransform().SetLocalScale(Vector3::One() * Scalefactor);
        if (static_cast<size_t>(i) < Allanimators.size() && Allanimators[static_cast<size_t>(i)])
            Allanimators[static_cast<size_t>(i)]->SetEnabled(true);
        coin->SetActive(true);
    }
    Movenow = false;
    if (_Coinsetrigidbody) _Coinsetrigidbody->SetKinematic(false);
    InvokeRepeating("CheckPlayerDistance", 1.0f, 2.0f);
}

void Coinset::LateUpdate() {
    if (!_Coinsetrigidbody) return;
    if (Gamecontrol::Gamestopnow) {
        _Coinsetrigidbody->SetKinematic(true);
        return;
    }
    _Coinsetrigidbody->SetKinematic(false);
    if (!Movenow) return;
    _Coinsetrigidbody->SetVelocity(GetTransform().Forward() * kGlideSpeed);
    if (!Gamecontrol::Magnetpower || !Playerobj) return;
    const float bikeZ = Playerobj->GetTransform().Position().z;
    for (GameObject* coin : Allcoins) {
        if (!coin->ActiveSelf()) continue;
        Vector3 at = coin->GetTransform().Position();
        if (at.z > bikeZ + kMagnetNear && at.z < bikeZ + kMagnetFar) {
            if (_Coinpoolref) _Coinpoolref->Enablecoinnow(at);
            coin->SetActive(false);
            if (_gamecontrolref) _gamecontrolref->CheckCoincollectfunc();
        }
    }
}

void Coinset::CheckPlayerDistance() {
    if (!Playerobj) return;
    const float z = GetTransform().Position().z, bikeZ = Playerobj->GetTransform().Position().z;
    if (z < bikeZ - kIdleBehind) {
        CancelInvoke("CheckPlayerDistance");
        Disableanimators();
    }
    if (z > bikeZ + kGlideAhead) Movenow = true;
}

void Coinset::Disableanimators() {
    for (Animator* a : Allanimators)
        if (a) a->SetEnabled(false);
    if (_Coinsetrigidbody) _Coinsetrigidbody->SetKinematic(true);
    Movenow = false;
}

}  // namespace lw
