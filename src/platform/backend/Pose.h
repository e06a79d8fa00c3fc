#pragma once
// Where an object is drawn. Objects with a rigid body draw at the body's pose interpolated between
// the last two physics steps (and their children follow it), so that 50 steps a second look smooth
// at 60 frames or more; everything else draws at its transform.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"

namespace lw::backend {

struct Pose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::One();
};

// The drawn pose of a transform, in world space.
Pose DrawnPose(const Transform& transform);

// The interpolated pose of a rigid body on this very object, when it has one. The one place that
// knows the physics module's interface.
bool BodyPose(const GameObject& object, Vector3& position, Quaternion& rotation);

}  // namespace lw::backend
