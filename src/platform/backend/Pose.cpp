/*
 * Finds where an object is drawn by walking up from it to the nearest object with an active body,
 * and moving its transform's pose along with that body's interpolated pose. Without such a body,
 * or when the physics header is absent at build time, the transform's own pose stands.
 */
#include "platform/backend/Pose.h"

#if __has_include("platform/physics/Rigidbody.h")
#include "platform/physics/Rigidbody.h"
#define LW_BACKEND_HAS_PHYSICS 1
#endif

namespace lw::backend {

// The two outputs are written only when it returns true.
bool BodyPose(const GameObject& object, Vector3& position, Quaternion& rotation) {
#ifdef LW_BACKEND_HAS_PHYSICS
    if (const Rigidbody* body = object.GetComponent<Rigidbody>(); body && body->IsActiveAndEnabled()) {
        position = body->InterpolatedPosition();
        rotation = body->InterpolatedRotation();
        return true;
    }
#else
    (void)object;
    (void)position;
    (void)rotation;
#endif
    return false;
}

Pose DrawnPose(const Transform& transform) {
    Pose pose{transform.Position(), transform.Rotation(), transform.LossyScale()};
    // The nearest body at or above this object carries it.
    for (const Transform* t = &transform; t; t = t->Parent()) {
        Vector3 bodyPosition;
        Quaternion bodyRotation;
        if (!BodyPose(t->GetGameObject(), bodyPosition, bodyRotation)) continue;
        if (t == &transform) {
            pose.position = bodyPosition;
            pose.rotation = bodyRotation;
        } else {
            // The offset from the carrier's stepped pose is reapplied to its interpolated one:
            // with no turning, a child at x = 12 under a parent at x = 10 that is drawn at x = 9.8
            // is drawn at 11.8.
            Quaternion inv = t->Rotation().Inverse();
            Vector3 relPosition = inv * (pose.position - t->Position());
            Quaternion relRotation = inv * pose.rotation;
            pose.position = bodyPosition + bodyRotation * relPosition;
            pose.rotation = (bodyRotation * relRotation).Normalized();
        }
        break;
    }
    return pose;
}

}  // namespace lw::backend
