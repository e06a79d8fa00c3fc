#pragma once
// Two-bone inverse kinematics for arms: the upper bone (shoulder), the lower bone (elbow) and the
// end (hand). The bones keep their lengths; only their rotations change.
#include "platform/core/Math.h"

namespace lw {

class Transform;

// Turns `upper` and `lower` so that `end` reaches `goal`, blended from the current pose by
// `goalWeight` (0 leaves the limb alone). The middle joint bends toward `hint`, blended by
// `hintWeight` from the limb's current bend. A goal out of reach straightens the limb toward it;
// one closer than the bones can fold stops at the tightest fold.
void SolveTwoBoneIk(Transform& upper, Transform& lower, Transform& end, const Vector3& goal, float goalWeight,
                    const Vector3& hint, float hintWeight);

// Turns `bone` about its own origin so that the direction toward the world point `from` comes to
// point toward `to`. A half turn picks an axis across the direction.
void AimBone(Transform& bone, const Vector3& from, const Vector3& to);

}  // namespace lw
