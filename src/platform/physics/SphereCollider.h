/*
 * A collider defined by one radius; Shape describes it afresh, without applying the object's
 * scale.
 */
#pragma once
#include "platform/physics/Collider.h"

namespace lw {

class SphereCollider : public Collider {
public:
    float Radius() const { return radius_; }  // m
    void SetRadius(float radius);

    ColliderShape Shape() const override;

private:
    float radius_ = 0.5f;  // m
};

}  // namespace lw
