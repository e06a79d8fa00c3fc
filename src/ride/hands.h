#pragma once
// The rider's arms in the first-person view. The handlebar follows a smoothed copy of the
// player's steering, and the animator's inverse-kinematics pass keeps the hands on its grips and
// the elbows bent toward fixed hint points. It runs only while its object is shown, and the
// handlebar picks up from the angle it had when the view returns.
#include <vector>

#include "platform/core/Engine.h"

namespace lw {

class Animator;

class hands : public Behaviour {
public:
    // ---- From the bike's set-up ----
    GameObject* Steeringobj = nullptr;       // the handlebar, turned about its local y axis
    Transform* leftIkTarget = nullptr;       // where the left hand grips
    Transform* rightIkTarget = nullptr;
    Transform* hintLeft = nullptr;           // the left elbow bends toward it
    Transform* hintRight = nullptr;
    // The rider's body and upper arms, hidden while the first-person view shows his forearms and
    // hands: its eye sits behind the shoulders, where they would fill the picture.
    std::vector<GameObject*> Riderbody;
    float ikWeightLeft1 = 1;                 // 0..1, every goal and hint of the left arm
    float ikWeightRight1 = 1;

    // ---- State ----
    Animator* anim = nullptr;                // the rider's animator, on this object
    float steerangle = 0;                    // degrees, within [-kMaxSteerAngle, kMaxSteerAngle]
    Quaternion rot;                          // the handlebar's local rotation at the start
    Quaternion leftHandDefaulRot, rightHandDefaulRot;
    Vector3 leftHandDefaultPos, rightHandDefaultPos;  // m, local

    static constexpr float kMaxSteerAngle = 30.0f;  // degrees at full steering
    static constexpr float kCentred = 0.05f;        // steering of this size or less counts as none
    static constexpr float kFollowRate = 25.0f;     // 1/s: the bar follows a steering input quickly
    static constexpr float kReturnRate = 2.0f;      // 1/s: and comes back to the centre slowly

    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void LateUpdate() override;
    void OnAnimatorIK(int layerIndex) override;
};

}  // namespace lw
