#pragma once
// The run's spawner. It keeps traffic, coin sets and road pickups ahead of the player's bike on
// three schedules: a traffic tick that places a vehicle and a coin set, a pickup every 5 s, and a
// traffic increase every 60 s that shortens the traffic period. Nothing is placed while the bike
// is slow. Parked vehicles are reused once more than twenty wait in the pool; coin sets and
// pickups are capped at five each and reused after that. It places; it moves nothing.
#include <array>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "state/Sharedflags.h"

namespace lw {

class Rigidbody;

class AIvehilcecontrol : public Behaviour, public Trafficflags {
public:
    static inline Ref<AIvehilcecontrol> Obj;

    AIvehilcecontrol();

    // ---- Configuration, from the scene's set-up ----
    GameObject* Playerobj = nullptr;  // replaced at the first frame by the registered bike
    float Playerposx = 4;             // m: half-width of the one-way placement band
    std::array<float, 5> playerposxrandomvalues{-4, -2, 0, 2, 4};  // m: lane centres, two-way

    // ---- State ----
    Rigidbody* Playerrigidbody = nullptr;
    std::vector<GameObject*> Allvehilces;           // root of every vehicle made, never shrinks
    std::vector<Ref<Rigidbody>> Allvehiclesrigidbodies;  // their bodies, index for index
    std::vector<GameObject*> Poolvehicles;          // parked vehicles (the vehicle proper)
    std::vector<int> Vehicleindex;                  // resource number of every vehicle made
    std::vector<GameObject*> Coinsets;              // at most 5
    std::vector<GameObject*> Boosters;              // at most 5
    float AIgeneratetime = 1;         // s, the traffic period
    float randomgap = 40;             // m, extra distance ahead for new vehicles
    float reducetimenow = 0.15f;      // s taken off the period by each traffic increase
    float offsetvalue = 0;            // m: the bike's z at the first frame + 700
    Vector3 pos;                      // placement of the next vehicle; kept between placements
    Vector3 coinpos;                  // placement of the next coin set
    Vector3 Boosterpos;               // placement of the next pickup
    float Boosteraddeddistance = 800; // m ahead of the bike for the next pickup
    bool Stopcreatingcoins = false;
    bool Stopcreatingboosters = false;
    int number = 0;                   // the resource number chosen last
    int Vehiclesreused = 0;           // placements served from the pool

    static constexpr float kPlacingSpeed = 30.0f;  // m/s the bike must exceed
    static constexpr size_t kPoolReuseAbove = 20;  // entries the pool must exceed before reuse
    static constexpr size_t kMaxCoinsets = 5, kMaxBoosters = 5;
    static constexpr float kShortestPeriod = 0.45f, kLongestPeriod = 1.0f;  // s: the traffic period's range

    void Awake() override;
    void Start() override;
    void Update() override;

    void CheckPlayerspeed();
    void CheckBoosters();
    void Moretraffic();
    Sequence Delaycreate(int indexvalue);
    void CreatePlayernow();
    void Createcoins();
    void CreateBoosters();
    int GetNumber();
    void MuteallvehiclesSound();

    // The vehicles that drive now (made and not parked).
    int ActiveVehicleCount() const;
    // A vehicle that has been given a new rigid body keeps its entry in the list of bodies.
    void Replacerigidbody(GameObject& vehicle, Rigidbody& body);

private:
    bool PlayerIsFast() const;
    float PlayerZ() const;
    float LaneX();
    void CreateVehicle();
    void ApplyDirection(GameObject& vehicle);
    void KeepOnRoad(GameObject& set);  // moves a laid coin set so that its whole pattern is in the band
};

}  // namespace lw
