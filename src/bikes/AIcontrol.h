#pragma once
// The rival rider of a race. It never looks at the player: it accelerates from 60 m/s to a top
// speed drawn for the race, boosts on a fixed schedule, dodges traffic by ray probes and reports
// its arrival at the race's finish. It never crashes, jumps or collects anything.
//
// Like the player's bike it does not steer by physics: its velocity is overwritten each step with
// a purely forward one and its sideways movement is written straight into its position.
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene/MeshRenderer.h"
#include "state/Sharedflags.h"

namespace lw {

class AudioSource;
class Collider;
struct Collision;
class Light;
struct Mesh;
class Rigidbody;

class AIcontrol : public Behaviour, public Rivalstate {
public:
    // Filled by the rival's spawner, in races only.
    static inline Ref<AIcontrol> Obj;

    AIcontrol();

    // ---- Configuration, from the bike's set-up ----
    GameObject* RaycastForward = nullptr;  // origin and direction of the forward probe
    GameObject* RaycastLeft = nullptr;     // origin and direction of the left-forward probe
    GameObject* Carbody = nullptr;         // rolls with the steering
    GameObject* Chasisobj = nullptr;       // yaws with the steering
    GameObject* Nitroeffect = nullptr;     // boost flame
    AudioSource* Bikesound = nullptr;      // engine, started at the release
    Light* Sportlightobj = nullptr;        // lamp, lit at night
    float Boostercount = 0;                // the rival's own gauge, 0..100; nothing refills it
    float Rotatinvalue = 5;                // degrees of roll at full steer
    // The rival's livery, put on Carbody's renderer at the start so that a rival on the player's
    // own bike still looks like somebody else's.
    std::shared_ptr<const Mesh> Rivalpaint;
    // The rival's one box round its body and wheels, off on the bike as the set-up builds it: its
    // spawner switches it on and takes away the player's strike boxes.
    Collider* Bikebox = nullptr;
    std::vector<MeshRenderer::Lod> Rivalpaintlods;  // its coarser levels for far away, nearest first

    // ---- State ----
    float speed = 50;           // m/s forward
    float Maxspeed = 50;        // m/s, drawn at the start of the race
    float Boostermaxspeed = 0;  // m/s
    bool IsBooster = false;     // the gauge-driven boost is running
    float Initialpos = 0;       // m, the bike's z at its start
    Vector3 pos;                // working copy of the position within a step
    Vector3 carbodyeuler;       // degrees, target of the body
    bool CheckLeftandRight = false;  // traffic ahead: the side probes are consulted
    bool Checkedges = false;         // a side probe chose the lean; the left-forward probe is skipped
    bool Reachedboundaries = false;  // at the edge of the lane range
    Rigidbody* _Bikerigidbody = nullptr;
    int Traffichits = 0;  // contacts with traffic in this race

    void Start() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;
    void OnTriggerEnter(Collider& other) override;

    void Startnow();
    void Enablebooster();
    void Resetbooster();
    void Accelarateagain();

    static constexpr float kStartSpeed = 60.0f;     // m/s at the start, and the coasting floor
    static constexpr float kMinSpeed = 5.0f;        // m/s
    static constexpr float kThrottle = 10.0f;       // m/s², accelerating and braking alike
    static constexpr float kBoostGain = 20.0f;      // m/s a boost adds to the top speed
    static constexpr float kAfterBoostSpeed = 40.0f;  // m/s when a timed boost ends
    static constexpr float kFirstBoost = 30.0f;     // s after the release
    static constexpr float kBoostPeriod = 45.0f;    // s
    static constexpr float kBoostSeconds = 4.0f;    // s a timed boost lasts
    static constexpr float kHoldAfterHit = 2.0f;    // s the speed holds after striking traffic
    static constexpr float kProbeLength = 30.0f;    // m, the forward and left-forward probes
    static constexpr float kSideProbeLength = 5.0f; // m
    static constexpr float kRoadHalfWidth = 5.0f;   // m
    // Per-step constants: they assume the engine's fixed step of 0.02 s.
    static constexpr float kSideStep = 0.2f;        // m per step at full steer
};

}  // namespace lw
