#pragma once
// The scene's lighting: ambient colour, sky, fog. One set per World.
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace lw {

enum class Skybox { Day, Night };

class RenderSettings : public EngineModule {
public:
    explicit RenderSettings(World&) {}

    static RenderSettings& Get() { return World::Current().Module<RenderSettings>(); }

    Color ambientColor{0.55f, 0.58f, 0.65f, 1.0f};
    Color fogColor{0.72f, 0.80f, 0.90f, 1.0f};
    bool fog = true;
    float fogStart = 150.0f;  // m
    float fogEnd = 900.0f;    // m
    Skybox skybox = Skybox::Day;
    // The sun: the first active directional light draws, else this direction.
    Vector3 defaultSunDirection = Vector3(-0.3f, -0.8f, 0.5f).Normalized();
};

}  // namespace lw
