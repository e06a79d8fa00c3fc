#pragma once
// Bullet's own ray-cast vehicle under a bike-sized body on a flat floor, stepped in a bare Bullet
// world with nothing of ours around it: the yardstick the wheel bike's step is held against. Two
// wheels in the centre plane, the same springs, dampers, radius and travel, rolling held off
// (the bike freezes it as ours does), the rear wheel driven.
#include <memory>

#include "platform/core/Math.h"

namespace lw {

struct VehicleBaselineSetup {
    float mass = 220;                     // kg
    Vector3 boxSize{0.5f, 0.6f, 1.42f};   // m
    float wheelBase = 1.42f;              // m
    float axleBelow = 0.5f;               // m, the tops of the wheels' travel below the body's origin
    float radius = 0.3f;                  // m
    float travel = 0.2f;                  // m
    float spring = 35000;                 // N/m
    float damper = 4000;                  // N·s/m
    float rideHeight = 1.0f;              // m, where the body starts over the floor
};

class BulletVehicleBaseline {
public:
    explicit BulletVehicleBaseline(const VehicleBaselineSetup& setup = {});
    ~BulletVehicleBaseline();
    BulletVehicleBaseline(const BulletVehicleBaseline&) = delete;
    BulletVehicleBaseline& operator=(const BulletVehicleBaseline&) = delete;

    // N of drive on the rear wheel and N of brake on both, as Bullet's vehicle takes them.
    void SetDrive(float engineForce, float brake);
    void Step(float seconds);
    Vector3 Position() const;  // m
    Vector3 Velocity() const;  // m/s
    bool WheelOnGround(int wheel) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lw
