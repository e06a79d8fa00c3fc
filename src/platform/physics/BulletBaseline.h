#pragma once
// A bare Bullet world stepped with nothing of ours around it: the yardstick the physics benchmark
// holds PhysicsWorld against, built the plain way a Bullet user would. It also counts Bullet's
// own heap allocations, which bypass operator new.
#include <cstdint>
#include <memory>

#include "platform/core/Math.h"

namespace lw {

class BulletBaseline {
public:
    BulletBaseline();
    ~BulletBaseline();
    BulletBaseline(const BulletBaseline&) = delete;
    BulletBaseline& operator=(const BulletBaseline&) = delete;

    // Static shapes at a centre (m); group and mask are Bullet's collision filter bits.
    void AddStaticBox(const Vector3& center, const Vector3& size, bool trigger, uint32_t group, uint32_t mask);
    void AddStaticSphere(const Vector3& center, float radius, bool trigger, uint32_t group, uint32_t mask);
    // A dynamic box (size in m, mass in kg); returns its index. With continuous it gets Bullet's
    // CCD, swept sphere inside the box.
    int AddDynamicBox(const Vector3& center, const Vector3& size, float mass, bool freezeY, bool freezeRotation,
                      uint32_t group, uint32_t mask, bool continuous);

    Vector3 Position(int body) const;  // m
    void SetPosition(int body, const Vector3& position);
    Vector3 Velocity(int body) const;  // m/s
    void SetVelocity(int body, const Vector3& velocity);
    void Step(float seconds);

    // Counts every allocation Bullet makes from now on, in any world. Call before the first world.
    static void CountAllocations();
    static uint64_t AllocationCount();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lw
