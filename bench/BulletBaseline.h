#pragma once
// A bare Bullet world stepped with nothing of ours around it: the yardstick the physics benchmark
// holds the World's step against. It is the set-up of the same bodies that a careful Bullet user
// would write: mass-0 static bodies asleep, static boxes not recomputed each step, no friction (as
// ours), no gyroscopic term on bodies that cannot turn, collision filter bits in place of our layer
// matrix, Bullet's own closest-hit ray test for probes, and traffic that only drives its lane as
// kinematic bodies moved with setWorldTransform, without continuous collision detection. As with
// Bullet's own static filter, callers give statics group bits that no static's mask holds, so that
// two statics never pair. Trigger entries are counted as a game needs them: a pair with a trigger
// that comes to touch after a step in which it did not.
#include <cstddef>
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
    // A kinematic box (size in m), moved by MoveTo; returns its index among all the bodies.
    int AddKinematicBox(const Vector3& center, const Vector3& size, uint32_t group, uint32_t mask);

    Vector3 Position(int body) const;  // m
    // Puts a body there at once, as a restart does: no velocity from the jump.
    void SetPosition(int body, const Vector3& position);
    // Moves a kinematic body there for the next step; Bullet takes its velocity from the move.
    void MoveTo(int body, const Vector3& position);
    Vector3 Velocity(int body) const;  // m/s
    void SetVelocity(int body, const Vector3& velocity);
    void Step(float seconds);

    // The nearest object on the ray from `origin` along unit `direction` within `length` (m)
    // whose filter group meets `mask`, triggers included; its distance (m) in `distance`.
    bool Raycast(const Vector3& origin, const Vector3& direction, float length, uint32_t mask, float& distance) const;

    // What Bullet holds after the last step: broadphase pairs and contact points.
    size_t PairCount() const;
    size_t ContactPointCount() const;
    // Pairs of `body` with a trigger that began to touch, over every step so far.
    uint64_t TriggerEntries(int body) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lw
