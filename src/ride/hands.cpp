/*
 * Hides the listed body parts while enabled and poses the arms in two stages. LateUpdate eases the
 * shared steering angle toward the input, turns the handlebar by it and puts the grip targets back
 * in their starting local poses. OnAnimatorIK then hands the targets' world poses to the animator.
 * Both stages depend on the rest poses and the animator that Start records.
 */
#include "ride/hands.h"

#include <cmath>

#include "platform/anim/Animator.h"
#include "ride/Gamecontrol.h"

namespace lw {

void hands::OnEnable() {
    for (GameObject* part : Riderbody)
        if (part) part->SetActive(false);
}

// Shows every listed part, even one that was already hidden before OnEnable ran.
void hands::OnDisable() {
    for (GameObject* part : Riderbody)
        if (part) part->SetActive(true);
}

void hands::Start() {
    // The body may have been named after the component was first enabled.
    OnEnable();
    anim = GetGameObject().GetComponent<Animator>();
    if (!anim) Log::SetupFault("{} has no animator for the rider's arms", GetGameObject().Name());
    // These local poses are what LateUpdate restores, so they must be read before its first pass.
    if (rightIkTarget) {
        rightHandDefaulRot = rightIkTarget->LocalRotation();
        rightHandDefaultPos = rightIkTarget->LocalPosition();
    }
    if (leftIkTarget) {
        leftHandDefaulRot = leftIkTarget->LocalRotation();
        leftHandDefaultPos = leftIkTarget->LocalPosition();
    }
    if (Steeringobj) rot = Steeringobj->GetTransform().LocalRotation();
    else Log::SetupFault("{} has no handlebar to turn", GetGameObject().Name());
}

void hands::LateUpdate() {
    float input = Gamecontrol::Steerinput;
    // At full steering with dt 0.02 the blend is 0.5, so the angle goes 0, 15, 22.5; on release it
    // is 0.04, so 15 drops only to 14.4.
    float dt = Time::DeltaTime();
    // Steering out of its range is held at the lock; one that is not a number fails the size
    // test and counts as none.
    if (std::fabs(input) > kCentred)
        steerangle = Lerp(steerangle, Clamp(input, -1.0f, 1.0f) * kMaxSteerAngle, dt * kFollowRate);
    else
        steerangle = Lerp(steerangle, 0.0f, dt * kReturnRate);

    // Built from the rest rotation each time, so the turn never accumulates from frame to frame.
    if (Steeringobj) Steeringobj->GetTransform().SetLocalRotation(rot * Quaternion::Euler(0, steerangle, 0));
    if (rightIkTarget) {
        rightIkTarget->SetLocalRotation(rightHandDefaulRot);
        rightIkTarget->SetLocalPosition(rightHandDefaultPos);
    }
    if (leftIkTarget) {
        leftIkTarget->SetLocalRotation(leftHandDefaulRot);
        leftIkTarget->SetLocalPosition(leftHandDefaultPos);
    }
    if (anim) {
        anim->SetBool("rightOpen", false);
        anim->SetBool("leftOpen", false);
    }
}

// Each weight is set beside its goal, and an arm without a target or hint gets neither.
void hands::OnAnimatorIK(int) {
    if (!anim) return;
    // Elbow hints first, then where the hands go, then how they turn.
    if (hintLeft) {
        anim->SetIKHintPositionWeight(AvatarIKHint::LeftElbow, ikWeightLeft1);
        anim->SetIKHintPosition(AvatarIKHint::LeftElbow, hintLeft->Position());
    }
    if (hintRight) {
        anim->SetIKHintPositionWeight(AvatarIKHint::RightElbow, ikWeightRight1);
        anim->SetIKHintPosition(AvatarIKHint::RightElbow, hintRight->Position());
    }
    if (leftIkTarget) {
        anim->SetIKPositionWeight(AvatarIKGoal::LeftHand, ikWeightLeft1);
        anim->SetIKPosition(AvatarIKGoal::LeftHand, leftIkTarget->Position());
    }
    if (rightIkTarget) {
        anim->SetIKPositionWeight(AvatarIKGoal::RightHand, ikWeightRight1);
        anim->SetIKPosition(AvatarIKGoal::RightHand, rightIkTarget->Position());
    }
    if (leftIkTarget) {
        anim->SetIKRotationWeight(AvatarIKGoal::LeftHand, ikWeightLeft1);
        anim->SetIKRotation(AvatarIKGoal::LeftHand, leftIkTarget->Rotation());
    }
    if (rightIkTarget) {
        anim->SetIKRotationWeight(AvatarIKGoal::RightHand, ikWeightRight1);
        anim->SetIKRotation(AvatarIKGoal::RightHand, rightIkTarget->Rotation());
    }
}

}  // namespace lw
