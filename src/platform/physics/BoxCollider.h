#pragma once
#include "platform/physics/Collider.h"

namespace lw {

class BoxCollider : public Collider {
public:
    // Full extents along the object's axes, m.
    const Vector3& Size() const { return size_; }
    void SetSize(const Vector3& size);

    ColliderShape Shape() const override;

private:
    Vector3 size_{1, 1, 1};  // m
};

}  // namespace lw
