#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace lw {

template <typename T>
class CompactList;

enum class LightKind { Directional, Point, Spot };

// A light at its object's placement, shining along its +z (directional and spot lights).
class Light : public Component {
public:
    LightKind Kind() const { return kind_; }
    void SetKind(LightKind k) { kind_ = k; }
    const lw::Color& Color() const { return color_; }
    void SetColor(const lw::Color& c) { color_ = c; }
    float Intensity() const { return intensity_; }
    void SetIntensity(float i) { intensity_ = i; }
    float Range() const { return range_; }  // m, point and spot lights
    void SetRange(float m) { range_ = m; }
    float SpotAngle() const { return spotAngle_; }  // degrees, full cone
    void SetSpotAngle(float degrees) { spotAngle_ = degrees; }
    // Point and spot lights light the surfaces in their reach. One that does not only glows by
    // night (a tail lamp): its glow reads as well, and lighting costs every pixel it reaches.
    bool Illuminates() const { return illuminates_; }
    void SetIlluminates(bool on) { illuminates_ = on; }
    // By night, a pool of its light of this radius (m) on the ground below it, drawn over the
    // ground: a street lamp's lit patch of road, which costs only the pixels it covers and no
    // light in any mesh's shader. 0 for none.
    float PoolRadius() const { return poolRadius_; }
    void SetPoolRadius(float m) { poolRadius_ = m; }

    // Joins and leaves the World's draw lists.
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    template <typename T>
    friend class CompactList;
    int listSlot_ = -1;  // where it stands in its RenderLists list, -1 while out of it
    LightKind kind_ = LightKind::Directional;
    lw::Color color_ = lw::Color::White();
    float intensity_ = 1.0f;
    float range_ = 10.0f;
    float spotAngle_ = 30.0f;
    bool illuminates_ = true;
    float poolRadius_ = 0;  // m
};

}  // namespace lw
