#pragma once
// The run's camera rig. It flies an intro path while the bike waits, then follows the bike down
// the road in one of three views: two chase views behind and above it and a first-person view on
// the bike. Looking down the road ahead, it is also what notices the road-piece markers and has
// the road lay the next piece.
#include <cstdint>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "state/Vocabulary.h"

namespace lw {

class Animator;
class Camera;
class Gamecontrol;

class Camfollow : public Behaviour {
public:
    static inline Ref<Camfollow> Obj;

    Camfollow();

    Ref<GameObject> Player;         // the followed bike
    Ref<Gamecontrol> Gamecontrolref;
    float Height = 2;               // m above the bike
    float Distance = 5;             // m behind the bike
    Camera* _Camobj = nullptr;      // the camera, a child of the rig
    int Camviewvalue = 1;           // 1, 2, or 3 for the first-person view
    Animator* Cameranim = nullptr;  // "Shakenow", "Shakeslight"
    GameObject* Boostereffect = nullptr;
    Transform* Lookobj = nullptr;   // what the intro looks at
    float offsetzvalue = 0;         // m of pull-back along the camera's local z
    bool Lookcarnowvar = false;
    float xrot = 0;                 // degrees of pitch of the view
    int Fieldofview = 45;           // degrees
    Vector3 pos, Campos, dir, Newdir, rot;
    RaycastHit hit;

    static constexpr float kProbeLength = 50.0f;  // m ahead along the road
    static constexpr uint32_t kProbeMask = 1u << Layers::Roadmarker;

    void Awake() override { Obj = this; }
    void Start() override;
    void LateUpdate() override;

    void Checkcamveiew();
    void Camview1();
    void Camview2();
    void Camview3();
    void Lookcarnow();

private:
    // Ends the intro's path flight early; from then on the rig follows the bike in its view.
    void EndIntroFlight();
    void ApplyChaseView(float height, float distance, float pitch, int fieldOfView);
    GameObject* Hands() const;

    uint64_t introFlight_ = 0;  // the path tween of the intro
    bool introFlying_ = false;  // the intro's flight places the rig
};

}  // namespace lw
