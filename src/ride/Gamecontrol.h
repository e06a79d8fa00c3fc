#pragma once
// The player's bike controller. It holds still through the intro, then every physics step turns
// the input flags into a forward speed and a sideways position on a road five metres either side
// of its centre, leans the body and chassis, runs the booster and records the distance. The bike
// does not steer by physics: its velocity is overwritten with a purely forward one each step and
// its sideways movement is written straight into its position.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "state/Sharedflags.h"

namespace lw {

class Animator;
class AudioSource;
class Camfollow;
class Light;
class Rigidbody;
class UIcontrol;

class Gamecontrol : public Behaviour, public Ridestate {
public:
    // Filled by the player's bike spawner, with the spawned bike's controller.
    static inline Ref<Gamecontrol> Obj;

    Gamecontrol();

    // ---- Configuration, from the bike's set-up ----
    float Maxspeed = 50;  // m/s, the highest speed outside a boost
    GameObject* Carbody = nullptr;    // rolls into the lean
    GameObject* Chasisobj = nullptr;  // yaws with the steering
    std::vector<Transform*> Allwheels;          // spun every frame
    std::vector<Transform*> Allwheelparticles;  // shown by the drift shortcuts
    Animator* Carjumpanim = nullptr;   // "Jump", "Leftdrift", "Rightdrift"
    GameObject* Nitroeffect = nullptr; // boost flame
    GameObject* Magneteffect = nullptr;
    GameObject* Shieldobj = nullptr;
    GameObject* Handsobj = nullptr;    // the rider's hands, first-person view only
    GameObject* Fpsviewobj = nullptr;  // mount of the first-person camera
    Light* Sportlightobj = nullptr;    // headlight, on at night
    AudioSource* Bikesound = nullptr;
    AudioSource* Nitrosound = nullptr;
    AudioSource* Playervoicesource = nullptr;
    std::vector<ClipRef> Playervoiceclips;  // 0-1 start, 2 hard braking, 3-4 boost; more for contacts
    AudioSource* Crashsound = nullptr;
    std::vector<ClipRef> Crashsounds;
    AudioSource* Landsoundsource = nullptr;
    std::vector<ClipRef> Carlandclips;
    GameObject* Coineffect = nullptr;

    // ---- State ----
    float speed = 50;            // m/s forward
    float Health = 100;
    bool IsBooster = false;      // a boost is running
    float Boostercount = 0;      // booster energy, 0..100
    float Boostermaxspeed = 0;   // m/s held during the current boost
    float initialpos = 0;        // m, the bike's z at its start
    bool Missionfinished = false;
    Vector3 pos;                 // working copy of the position within a step
    bool Onlyonce = false;       // the brake voice has played since the last acceleration
    bool Reachedboundarieds = false;  // at a lateral limit
    int Rotatinvalue = 2;        // degrees of body roll per unit of steering
    Vector3 carbodyeuler;        // degrees, target of the body
    Vector3 Forcedir;            // m/s, the velocity written to the rigid body
    bool Dontcrashnow = false;   // shielded
    bool IsInAir = false;        // airborne after a ramp
    Rigidbody* _Bikerigidbody = nullptr;
    Ref<UIcontrol> _UIcontrolobj;
    Ref<Camfollow> _camfollowobj;

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

    void Startnow();
    void PlayplayerRandomvoicenow(int minindex, int maxindex);
    void PlayplayerSolovoicenow(int Index);
    void EnableMagnet();
    void ResetMagnet();
    // One coin collected, by touch or by the magnet: counted for the run; every twentieth coin
    // the rider cheers.
    void CheckCoincollectfunc();

    // Per-step constants: they assume the engine's fixed step of 0.02 s.
    static constexpr float kSteerStep = 0.05f;      // steering per step
    static constexpr float kSideStep = 0.15f;       // m per step at full steering
    static constexpr float kRoadHalfWidth = 5.0f;   // m
    static constexpr float kMinSpeed = 5.0f;        // m/s
    static constexpr float kCruiseCeiling = 60.0f;  // m/s: above it, speed falls off unless accelerating
    static constexpr float kThrottle = 20.0f;       // m/s², accelerating and braking alike

private:
    bool InFirstPersonView() const;
    void SetBoosterFill(float fill);
};

}  // namespace lw
