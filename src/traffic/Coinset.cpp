#include "traffic/Coinset.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/physics/Physics.h"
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
    BuildEveryCoin();
}

void Coinset::BuildEveryCoin() {
    // A coin the first lays hid has never been in the simulation, and the lay that first shows
    // it would build its trigger mid-ride. Each is shown for an instant now, while the set is new,
    // and taken back hidden: the set keeps its trigger for that lay.
    std::vector<GameObject*>& hidden = hiddenScratch_;
    hidden.clear();
    for (GameObject* coin : Allcoins) {
        if (coin->ActiveSelf()) continue;
        hidden.push_back(coin);
        coin->GetTransform().SetLocalScale(Vector3::One() * Scalefactor);
        coin->SetActive(true);
    }
    if (hidden.empty()) return;
    Physics::SyncTransforms();
    for (GameObject* coin : hidden) {
        coin->GetTransform().SetLocalScale({0, 0, 0});
        coin->SetActive(false);
    }
    hidden.clear();
}

void Coinset::Resetelements() {
    for (GameObject* coin : Allcoins) {
        coin->GetTransform().SetLocalScale({0, 0, 0});
        coin->SetActive(false);
    }
    // The coins that can show: all of them, or as many as the drawn pattern has places for.
    size_t count = Allcoins.size();
    Patternindex = -1;
    if (!Coinpatterns.empty()) {
        Patternindex = RandomRange(0, static_cast<int>(Coinpatterns.size()));
        const std::vector<Vector3>& places = Coinpatterns[static_cast<size_t>(Patternindex)];
        count = std::min(count, places.size());
        for (size_t i = 0; i < count; ++i) Allcoins[i]->GetTransform().SetLocalPosition(places[i]);
    }
    // The bound is drawn afresh for every coin, below the count: at least two show, the ones
    // shown are always the first in order, and the last of them never shows.
    const int n = static_cast<int>(count);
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

float Coinset::Halfwidth() const {
    float reach = 0;
    if (Patternindex >= 0 && static_cast<size_t>(Patternindex) < Coinpatterns.size()) {
        for (const Vector3& p : Coinpatterns[static_cast<size_t>(Patternindex)]) reach = std::max(reach, std::fabs(p.x));
    } else {
        for (const GameObject* coin : Allcoins) reach = std::max(reach, std::fabs(coin->GetTransform().LocalPosition().x));
    }
    return reach;
}

void Coinset::Disableanimators() {
    for (Animator* a : Allanimators)
        if (a) a->SetEnabled(false);
    if (_Coinsetrigidbody) _Coinsetrigidbody->SetKinematic(true);
    Movenow = false;
}

}  // namespace lw
