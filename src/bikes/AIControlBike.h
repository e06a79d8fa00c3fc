#pragma once
// AIControl: a motorbike that stands on two wheel colliders, with an engine that revs through a
// six-step gearbox (reverse and five forward, automatic or by hand), brakes that hold it still
// without input, a rear wheel that lets go for burnouts and drifts, a boost that draws on a
// refilling reservoir, wheelies, lean and handlebar visuals, brake lights, engine sounds, and skid
// smoke and sounds chosen by the tag of the ground under each wheel. It reads the keyboard (mode
// simple) or three values another component sets (mode touch), and only while activeControl.
// Kept in files of its own name: the rival rider's AIcontrol differs from it only by case.
#include <array>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene/Light.h"
#include "platform/scene/ParticleEmitter.h"

namespace lw {

class Collider;
class Rigidbody;

enum class ControlMode { simple = 1, touch = 2 };

struct ConnectWheel {
    Transform* wheelFront = nullptr;
    Transform* wheelBack = nullptr;
    Transform* AxleFront = nullptr;
    Transform* AxleBack = nullptr;
};

struct WheelSetting {
    float Radius = 0.3f;    // m
    float Weight = 1000;    // kg, the wheel's mass
    float Distance = 0.2f;  // m of suspension travel
};

struct BikeWheels {
    ConnectWheel wheels;
    WheelSetting setting;
};

struct BikeLights {
    std::vector<Light*> brakeLights;
};

struct BikeSounds {
    AudioSource* IdleEngine = nullptr;
    AudioSource* LowEngine = nullptr;
    AudioSource* HighEngine = nullptr;
    AudioSource* lowCrash = nullptr;
    AudioSource* nitro = nullptr;
    AudioSource* switchGear = nullptr;
};

struct BikeParticles {
    // Copied for each wheel as its skid-smoke object: needs a ParticleEmitter.
    std::string brakeParticlePrefab;  // resource path; empty for none
    ParticleEmitter* shiftParticle1 = nullptr;
    ParticleEmitter* shiftParticle2 = nullptr;
};

struct HitGround {
    std::string tag = "street";
    bool grounded = false;  // the surface throws up dust at speed even without a skid
    ClipRef brakeSound;
    ClipRef groundSound;
    Color brakeColor = Color::White();
};

struct BikeSetting {
    bool showNormalGizmos = false;
    std::vector<HitGround> hitGround;
    Transform* bikerMan = nullptr;          // for other components
    Transform* cameraSwitchView = nullptr;  // for other components
    Transform* MainBody = nullptr;          // the visual body that pitches and leans
    Transform* bikeSteer = nullptr;         // the handlebar
    float maxWheelie = 40;     // degrees
    float speedWheelie = 30;   // degrees per second at a speed of 50
    float slipBrake = 3;
    float springs = 35000;     // N/m
    float dampers = 4000;      // N·s/m
    float bikePower = 120;
    float shiftPower = 150;
    float brakePower = 8000;   // N·m
    Vector3 shiftCentre{0, -0.6f, 0};  // m, the centre of mass in the bike's frame
    float maxSteerAngle = 30;  // degrees
    float maxTurn = 1.5f;
    float shiftDownRPM = 1500;
    float shiftUpRPM = 4000;
    float idleRPM = 700;
    float stiffness = 1;
    bool automaticGear = true;
    std::vector<float> gears{-10, 9, 6, 4.5f, 3, 2.5f};
    float LimitBackwardSpeed = 60;   // in units of speed
    float LimitForwardSpeed = 220;
};

struct WheelComponent {
    Transform* wheel = nullptr;
    Transform* axle = nullptr;
    WheelCollider* collider = nullptr;
    Vector3 startPos;     // m, the axle's local position at creation
    float rotation = 0;   // degrees of spin
    float maxSteer = 0;   // degrees
    bool drive = false;
    float pos_y = 0;      // m, the axle's local height
};

class AIControl : public Behaviour {
public:
    AIControl();

    ControlMode controlMode = ControlMode::simple;
    bool activeControl = false;
    BikeWheels bikeWheels;
    BikeLights bikeLights;
    BikeSounds bikeSounds;
    BikeParticles bikeParticles;
    BikeSetting bikeSetting;
    std::array<ParticleEmitter*, 4> Particle{};
    Quaternion SteerRotation;
    bool grounded = true;
    float MotorRotation = 0;  // degrees
    bool crash = false;
    float steer = 0;
    bool brake = false;
    float slip = 0;
    bool Backward = false;
    float steer2 = 0;  // degrees
    float accel = 0;
    bool shifmotor = false;
    float curTorque = 100;
    float powerShift = 100;
    bool shift = false;
    float flipRotate = 0;  // degrees
    float speed = 0;       // m/s × 2.7
    std::vector<float> efficiencyTable{0.6f, 0.65f, 0.7f, 0.75f, 0.8f, 0.85f, 0.9f, 1.0f, 1.0f, 0.95f, 0.8f,
                                       0.7f, 0.6f,  0.5f, 0.45f, 0.4f, 0.36f, 0.33f, 0.3f, 0.2f, 0.1f, 0.05f};
    float efficiencyTableStep = 250;  // rev/min per entry
    float shiftDelay = 0;             // s since the scene loaded
    float Pitch = 0;
    float PitchDelay = 0;
    float shiftTime = 0;
    int currentGear = 0;
    bool NeutralGear = true;
    float motorRPM = 0;
    float wantedRPM = 0;
    float w_rotate = 0;  // degrees
    bool shifting = false;
    float Wheelie = 0;   // degrees
    Quaternion deltaRotation1, deltaRotation2;
    float accelFwd = 0, accelBack = 0, steerAmount = 0;
    std::array<WheelComponent, 2> wheels;

    void ShiftUp();
    void ShiftDown();
    WheelComponent SetWheelComponent(Transform* wheel, Transform* axle, bool drive, float maxSteer, float pos_y);

    // Seconds the front wheel has been up in the current wheelie, and in all of them.
    float WheelieSeconds() const { return wheelieSeconds_; }
    // The boost particle systems' emission rates, per second.
    float ShiftEmission(int i) const { return shiftRate_[i & 1]; }

    void Awake() override;
    void FixedUpdate() override;
    void Update() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    float GearRatio() const;
    void BoostPass(float dt);
    void GroundPass(WheelComponent& w, size_t index, float dt);
    void EngineSounds();
    void SetEmission(size_t index, bool on);
    void FadeOut(AudioSource& sound, float dt);

    Rigidbody* body_ = nullptr;
    std::array<Collider*, 2> wheelVisualColliders_{};
    std::array<bool, 4> rememberedGrounded_{};
    float shiftRate_[2] = {0, 0};
    float wheelieSeconds_ = 0;
};

}  // namespace lw
