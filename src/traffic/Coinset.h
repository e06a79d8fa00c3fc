#pragma once
// A set of coins laid on the road. Each time it is laid it shows a random number of its first
// coins; once well ahead of the bike it glides forward at 25 m/s; while the magnet is on, its
// coins 20 to 30 m ahead of the bike are taken at once and fly to the bike; it falls idle when
// the bike has left it 50 m behind, and waits there to be laid again.
#include <vector>

#include "platform/core/Engine.h"

namespace lw {

class Animator;
class Coinpool;
class Gamecontrol;
class Rigidbody;

class Coinset : public Behaviour {
public:
    Coinset();

    // ---- Configuration ----
    std::vector<GameObject*> Allcoins;     // tagged "Coin", in a fixed order
    std::vector<Animator*> Allanimators;   // index for index with Allcoins
    float Scalefactor = 1;                 // scale of a shown coin
    Rigidbody* _Coinsetrigidbody = nullptr;
    // Coin places in the set's own space (m), nearest first. Each lay draws one and puts the
    // first coins on it; with none, the coins stay where the set-up placed them.
    std::vector<std::vector<Vector3>> Coinpatterns;

    // ---- State ----
    Ref<Coinpool> _Coinpoolref;
    Ref<Gamecontrol> _gamecontrolref;
    GameObject* Playerobj = nullptr;
    bool Movenow = false;  // gliding forward
    int Patternindex = -1;  // the pattern laid last; -1 without patterns

    static constexpr float kGlideSpeed = 25.0f;    // m/s
    static constexpr float kGlideAhead = 100.0f;   // m ahead of the bike at a check
    static constexpr float kIdleBehind = 50.0f;    // m behind the bike
    static constexpr float kMagnetNear = 20.0f, kMagnetFar = 30.0f;  // m ahead: the magnet's window

    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

    void Resetelements();
    void Disableanimators();
    void CheckPlayerDistance();

    // m: how far across the road the laid pattern reaches either side of the set's own x.
    float Halfwidth() const;

private:
    void BuildEveryCoin();
    std::vector<GameObject*> hiddenScratch_;
};

}  // namespace lw
