#pragma once
// One traffic vehicle's controller, on the vehicle proper (the first child of a vehicle copy). It
// drives straight along the lane it was placed in at 20 m/s, with the player or against him,
// brakes by drag behind whatever its forward probe meets, lights its brake lights, spins its
// wheels near the player, plays its engine and siren, and parks itself in the spawner's pool once
// the player has left it 50 m behind. A struck vehicle is thrown aside and parked 2 s later.
// The velocity is overwritten every step; the wheel colliders are switched off and play no part.
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"

namespace lw {

class AIvehilcecontrol;
class AudioSource;
class Light;
class MeshRenderer;
class Rigidbody;
class WheelCollider;

class MovingAICar : public Behaviour {
public:
    MovingAICar();

    // ---- Configuration, from the vehicle's set-up ----
    WheelCollider* FrontLeftWheel = nullptr;
    WheelCollider* FrontRightWheel = nullptr;
    WheelCollider* RearLeftWheel = nullptr;
    WheelCollider* RearRightWheel = nullptr;
    Transform* FrontwheelL = nullptr;  // the visible wheels, spun near the player
    Transform* FrontwheelR = nullptr;
    Transform* RearwheelL = nullptr;
    Transform* RearwheelR = nullptr;
    float vehicleCenterOfMass = 0.5f;  // m, local height of the body's centre of mass
    GameObject* CarBody = nullptr;     // the painted body; its renderer takes a paint at random
    std::vector<Color> CarBodyMaterial;  // the paints to choose from; may be empty
    ClipRef Vehiclesound;              // engine loop
    ClipRef Sirensoundclip;            // siren loop
    AudioSource* Thisaudio = nullptr;  // optional
    AudioSource* Siresound = nullptr;  // optional: only emergency vehicles have one
    GameObject* Raycastobj = nullptr;  // origin of the forward probe, pointing along its own forward
    std::vector<Light*> Brakelights;   // the first two are switched; both must exist
    MeshRenderer* Brakelightglow = nullptr;  // optional: the self-lit lamps, brighter while braking
    GameObject* Scoretriggerobj = nullptr;   // overtaking trigger; "Heavy" in its name on heavy kinds
    GameObject* Bodyobj = nullptr;     // what the player's bike collides with
    GameObject* Nightmodeobj = nullptr;  // optional night lights
    GameObject* Rampobj = nullptr;     // optional jump ramp, tagged "Ramp"
    bool IsRedSignal = false;          // hold: while true the vehicle does not drive at all
    bool Checkwheelrotationnow = true;
    bool IsShowLogs = false;           // log what the probe meets

    // ---- State ----
    bool Istwoway = false;             // oncoming: set by the spawner before activation
    Rigidbody* Myrigidbody = nullptr;
    Ref<AIvehilcecontrol> _AIvehicleref;
    bool Ismoving = false;
    bool Isgrounded = false;
    bool Isslowdown = false;           // the probe sees something
    bool IsCrashed = false;
    int Crashdirection = -1;           // <= 0 throws towards -x, else towards +x
    Vector3 dir;                       // the last throw direction, before scaling
    uint32_t _Layermaskval = 0;        // the probe's layers: all but the wheels' and the rival's
    float Dragvalue = 0;               // 1/s, as found at the first frame
    float Initialmass = 0;             // kg, as found at the first frame
    Vector3 Initialpos;                // m, local, at the first frame
    Vector3 Initialrot;                // degrees, local, at the first frame
    float Initialspeed = 0;
    float Speedofvehicle = 10;         // bookkeeping only: the driving speed is fixed
    float Maxspeed = 350;              // bookkeeping only
    bool Isstarted = false;            // bookkeeping only

    // Tuning of the drive; per-step values say so.
    static constexpr float kDriveSpeed = 20.0f;       // m/s along z
    static constexpr float kProbeLength = 5.0f;       // m
    static constexpr float kBrakeDragPerStep = 15.0f; // 1/s added each step the probe is blocked
    static constexpr float kParkBehind = 50.0f;       // m behind the bike
    static constexpr float kWheelSpinRange = 50.0f;   // m from the bike
    static constexpr float kWheelSpinPerStep = 10.0f; // degrees per step
    static constexpr float kThrowSpeed = 25.0f;       // m/s, each of sideways and forward
    static constexpr float kBrakeGlowOn = 1.0f, kBrakeGlowOff = 0.35f;  // tint of the self-lit lamps

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

    void Muteallsounds();
    void Setwheelstatus(bool Enablestatus);
    void LateUpdateMe();
    void checkPlayerDistance();
    void Crashmovement();
    void Makecrashfalse();

    // Operations that nothing in the game starts; the set-up may bind them. Their effects are exact.
    void Resetcar();
    void Resetnow();
    Sequence foreceapply(float Direction, float Dirnew);
    Sequence Sideforce(float Direction);
    Sequence Slowdownvehicle();
    void Slowdownfalse();
    void MoveAIenemyCar();
    void Makenormalspeed();
    void Setmass(int Massvalue);
    void MoveNow();
    // Hooks that have no effect: traffic never changes lanes, shows indicators or sounds a horn.
    void Applyforce(float Direction, float Dir) {}
    void Forwardforce() {}
    void Resetrigidbody() {}
    void Safetrack() {}
    void Checkobstacles() {}
    void ShowRightIndication() {}
    void ShowLifetIndication() {}
    void ShowLightIndication() {}
    void StopAllIndicators() {}
    void ChangeTrack() {}
    void Harnnow() {}
    void Checksound(int Clipnumber, bool Looptype) {}
    void Checkpassobjsounds(int Clipnumber) {}
    void GetWaypointsAI() {}
    void Downforce() {}

    bool BrakeLightsOn() const;

private:
    void ChoosePaint();
    void StartSounds();
    void SetBrakeLights(bool on);
    void ApplyYaw();
    void CheckRedSignal();
    void NavigateTowardsWaypoint();
    void Checkwheelrotation();
    Transform* Playertransform() const;
};

}  // namespace lw
