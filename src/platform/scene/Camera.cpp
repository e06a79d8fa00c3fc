/*
 * Projects world points into a camera's view and finds the main camera through the current World's
 * RenderLists.
 */
#include "platform/scene/Camera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/scene/RenderLists.h"

namespace lw {

Vector3 Camera::WorldToViewportPoint(const Vector3& world, float aspect) const {
    const Transform& t = GetGameObject().GetTransform();
    const Vector3 local = t.Rotation().Inverse() * (world - t.Position());
    const float f = 1.0f / std::tan(fieldOfView_ * kDegToRad * 0.5f);
    // On the camera's plane the point has no place in the view: put it far outside.
    const float depth = std::fabs(local.z) > 1e-6f ? local.z : 1e-6f;
    const float safeAspect = aspect > 1e-6f ? aspect : 1.0f;
    // At 60 degrees f is about 1.732, so a point 10 m ahead and 5.77 m up gets y = 1, the top
    // edge. Behind the camera the negative depth mirrors x and y, so only the sign of z tells.
    return {0.5f + 0.5f * local.x * f / (safeAspect * depth), 0.5f + 0.5f * local.y * f / depth, local.z};
}

Camera* Camera::Main() {
    if (!World::HasCurrent()) return nullptr;
    const auto* lists = World::Current().FindModule<RenderLists>();
    return lists ? lists->MainCamera() : nullptr;
}

}  // namespace lw
