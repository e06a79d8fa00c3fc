#pragma once
#include "platform/physics/Collider.h"

namespace lw {

// A cylinder with hemispherical ends along one of the object's axes.
class CapsuleCollider : public Collider {
public:
    float Radius() const { return radius_; }  // m
    void SetRadius(float radius);
    // Full height, tip to tip, m; below twice the radius the capsule is a sphere.
    float Height() const { return height_; }
    void SetHeight(float height);
    // The axis: 0 x, 1 y, 2 z.
    int Direction() const { return direction_; }
    void SetDirection(int direction);

    ColliderShape Shape() const override;

private:
    float radius_ = 0.5f;  // m
    float height_ = 2.0f;  // m
    int direction_ = 1;
};

}  // namespace lw
