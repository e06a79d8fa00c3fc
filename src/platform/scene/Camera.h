#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lw {

template <typename T>
class CompactList;

// A camera looking along its object's +z. The first active one drawn is the main camera.
class Camera : public Component {
public:
    float FieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void SetFieldOfView(float degrees) { fieldOfView_ = Clamp(degrees, 1.0f, 179.0f); }
    float NearClip() const { return near_; }  // m
    float FarClip() const { return far_; }    // m
    void SetClipPlanes(float nearM, float farM) { near_ = nearM; far_ = farM; }

    // Where a world point shows in this camera's view for a screen of this aspect (width over
    // height): x and y from 0 to 1 across the view, from its bottom left; z the depth in m along
    // the view, negative behind the camera.
    Vector3 WorldToViewportPoint(const Vector3& world, float aspect) const;

    // The first camera that is active and enabled, or nullptr.
    static Camera* Main();

    // Joins and leaves the World's draw lists.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    template <typename T>
    friend class CompactList;
    int listSlot_ = -1;  // where it stands in its RenderLists list, -1 while out of it
    float fieldOfView_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1500.0f;
};

}  // namespace lw
