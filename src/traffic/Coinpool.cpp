/*
 * Makes the coins inactive at the first frame, hands out the first idle one per request and draws
 * the active ones toward the bike. The active flag alone marks a coin as in flight, so
 * deactivating it makes it available again.
 */
#include "traffic/Coinpool.h"

#include "ride/Gamecontrol.h"
#include "state/Vocabulary.h"

namespace lw {

void Coinpool::Start() {
    if (Gamecontrol::Obj) Playerobj = &Gamecontrol::Obj->GetGameObject();
    Allcoins.reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i) {
        GameObject* coin = Instantiate(Resources::Coinobj);
        if (!coin) return;  // logged: a fault of the resource set-up
        Allcoins.push_back(coin);
        coin->SetActive(false);
    }
}

void Coinpool::Enablecoinnow(const Vector3& pos) {
    for (GameObject* coin : Allcoins) {
        if (coin->ActiveSelf()) continue;
        coin->SetActive(true);
        coin->GetTransform().SetPosition(pos);
        coin->GetTransform().SetLocalScale(Vector3::One() * kFlyingScale);
        return;
    }
}

void Coinpool::LateUpdate() {
    if (!Playerobj) return;
    const Vector3 bike = Playerobj->GetTransform().Position();
    // At 0.02 s a frame t is 0.2: a coin covers a fifth of its remaining distance.
    const float t = Time::DeltaTime() * kPullPerSecond;
    for (GameObject* coin : Allcoins) {
        if (!coin->ActiveSelf()) continue;
        Transform& tr = coin->GetTransform();
        tr.SetPosition(Vector3::Lerp(tr.Position(), bike, t));
    }
}

}  // namespace lw
