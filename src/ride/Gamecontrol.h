#pragma once
// The player's bike controller. It holds still through the intro, then every physics step turns
// the input flags into a forward speed and a sideways position on a road five metres either side
// of its centre, leans the body and chassis, runs the booster and records the distance. The bike
// does not steer by physics: its velocity is overwritten with a purely forward one each step and
// its sideways movement is written straight into its position.
//
// The same component reacts to what the bike touches: traffic (a crash unless shielded),
// overtaking triggers, coins, pickups, ramps and checkpoints; it stops the run and resumes it
// with a short shield.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "state/Sharedflags.h"

namespace lw {

class Animator;
class AudioSource;
class Bikecrash;
class Collider;
struct Collision;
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
    // The boxes that follow the drawn bike, its rider and his arms, and the one it rests on:
    // what the player's bike strikes with.
    std::vector<Collider*> Strikeboxes;
    Light* Sportlightobj = nullptr;    // headlight, on at night
    Bikecrash* Crashpose = nullptr;    // optional: draws the crash and the knocks
    AudioSource* Bikesound = nullptr;
    AudioSource* Nitrosound = nullptr;
    AudioSource* Playervoicesource = nullptr;
    std::vector<ClipRef> Playervoiceclips;  // 0-1 start, 2 hard braking, 3-4 boost; more for contacts
    AudioSource* Crashsound = nullptr;
    std::vector<ClipRef> Crashsounds;
    AudioSource* Landsoundsource = nullptr;
    std::vector<ClipRef> Carlandclips;
    std::vector<GameObject*> Coineffect;  // coin sparkles, each shown by activating it
    AudioSource* Coinsound = nullptr;     // chimes when a coin or a pickup is taken
    ClipRef Coinclip, Pickupclip;
    ClipRef Overtakeclip;  // optional: a bell on Coinsound for each vehicle passed
    // m/s upward given by a ramp: the ramp's collider is a flat approximation of its slope.
    float Rampjumpspeed = 9.0f;
    int Groundlayer = 0;     // the bike's own layer on the road
    int Airbornelayer = 0;   // its layer in the air, which passes over traffic (set by the scene)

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
    int value = 0;               // score of the last overtake
    int count = 0;               // praise lines played in this run
    int Crashes = 0;             // stops caused by a crash in this run
    int Stunts = 0;              // ramp jumps landed and pushed down in this run
    int Heavyovertakes = 0;      // heavy vehicles passed in this run, in every kind of run
    int Pickedcoins = 0;         // coins picked up in this run (Collectedcoins less any reward)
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
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    void EnableMagnet();
    void ResetMagnet();
    // One coin collected, by touch or by the magnet: counted for the run and a coin mission;
    // every twentieth coin the rider cheers.
    void CheckCoincollectfunc();
    void Checkcoineffect();
    void Downforce();
    void Stopgamenow();
    void Makeallplayersstatic();
    void Showcrashedpage();
    void Resumegamenow();
    void Disableshieldnow();
    void Shakecamnow();
    void PlayCarlandsound();

    static constexpr float kTrafficDamage = 100.0f;  // health a traffic contact costs
    static constexpr float kMinorDamage = 10.0f;     // health any other contact costs
    static constexpr float kShieldSeconds = 3.0f;    // s of shield after a resume
    static constexpr float kMagnetSeconds = 7.0f;    // s of magnet per pickup

    // Per-step constants: they assume the engine's fixed step of 0.02 s.
    static constexpr float kSteerStep = 0.05f;      // steering per step
    static constexpr float kSideStep = 0.15f;       // m per step at full steering
    static constexpr float kRoadHalfWidth = 5.0f;   // m
    static constexpr float kMinSpeed = 5.0f;        // m/s
    static constexpr float kCruiseCeiling = 60.0f;  // m/s: above it, speed falls off unless accelerating
    static constexpr float kThrottle = 20.0f;       // m/s², accelerating and braking alike
    // Per frame.
    static constexpr float kWheelTurnPerFrame = 45.0f;  // degrees about the wheel's own x
    // That turn, as a quaternion, the same to the bit as Rotate in the wheel's own space makes it.
    static const Quaternion& WheelTurn();

private:
    bool InFirstPersonView() const;
    void SetBoosterFill(float fill);
    void AddBoosterenergy(float amount);
    // A mission's goal is met: shielded for the rest of the run, the finish reported once.
    void Completionstep();
    void ShakeCamera(const char* trigger);
    // World x of where a contact touched (m): its first point, else the other object's place.
    static float ContactX(const Collision& collision);

    bool shieldedForRun_ = false;  // a met goal shields the bike until the run ends
};

}  // namespace lw
