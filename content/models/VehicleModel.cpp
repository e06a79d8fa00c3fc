#include "models/VehicleModel.h"

#include <algorithm>

namespace lw::content {

VehicleMeshes BuildVehicleMeshes(const VehicleSpec& spec) {
    VehicleMeshes m;
    const float w = spec.size.x, h = spec.size.y, l = spec.size.z;
    m.wheelRadius = spec.heavy ? 0.5f : 0.32f;
    const float r = m.wheelRadius, sill = r * 0.9f;
    const float lowerH = std::min(h, 0.55f) ;
    const float cabinH = h - sill - lowerH;

    MeshBuilder body;
    body.Color(Color::White()).Box({0, sill + lowerH * 0.5f, 0}, {w, lowerH, l});
    body.Color(Color::White()).Box({0, sill + lowerH + cabinH * 0.5f, -l * 0.05f}, {w * 0.9f, cabinH, l * 0.55f});
    m.body = body.Build();
    m.bodyColliders = {{{0, sill + lowerH * 0.5f, 0}, {w, lowerH, l}},
                       {{0, sill + lowerH + cabinH * 0.5f, -l * 0.05f}, {w * 0.9f, cabinH, l * 0.55f}}};

    MeshBuilder trim;
    trim.Color({0.1f, 0.1f, 0.11f}).Box({0, sill + 0.1f, l * 0.5f - 0.04f}, {w, 0.2f, 0.08f});
    trim.Color({0.1f, 0.1f, 0.11f}).Box({0, sill + 0.1f, -l * 0.5f + 0.04f}, {w, 0.2f, 0.08f});
    m.trim = trim.Build();

    MeshBuilder wheel;
    wheel.Color({0.07f, 0.07f, 0.08f}).CylinderX({}, r, 0.24f, 16);
    m.wheel = wheel.Build();
    const float wx = w * 0.5f - 0.15f, wz = l * 0.5f - r - 0.4f;
    m.wheels = {Vector3{-wx, r, wz}, Vector3{wx, r, wz}, Vector3{-wx, r, -wz}, Vector3{wx, r, -wz}};

    const float lampY = sill + lowerH * 0.7f;
    MeshBuilder brake;
    for (float side : {-1.0f, 1.0f}) {
        brake.Color({0.95f, 0.08f, 0.06f}).Box({side * (w * 0.5f - 0.15f), lampY, -l * 0.5f - 0.01f}, {0.25f, 0.12f, 0.03f});
        m.brakeLightSpots.push_back({side * (w * 0.5f - 0.15f), lampY, -l * 0.5f - 0.05f});
    }
    m.brakeLights = brake.Build(1.0f);
    MeshBuilder night;
    for (float side : {-1.0f, 1.0f})
        night.Color({1.0f, 0.97f, 0.85f}).Box({side * (w * 0.5f - 0.2f), lampY, l * 0.5f + 0.01f}, {0.3f, 0.12f, 0.03f});
    m.nightLights = night.Build(1.0f);

    if (spec.siren) {
        const float barY = h + 0.06f;
        MeshBuilder red, blue, bar;
        bar.Color({0.2f, 0.2f, 0.22f}).Box({0, h + 0.01f, 0}, {w * 0.6f, 0.02f, 0.3f});
        red.Color({1.0f, 0.1f, 0.08f}).Box({-w * 0.15f, barY, 0}, {w * 0.3f, 0.1f, 0.25f});
        blue.Color({0.15f, 0.3f, 1.0f}).Box({w * 0.15f, barY, 0}, {w * 0.3f, 0.1f, 0.25f});
        m.lightBar = bar.Build();
        m.lightBarRed = red.Build(1.0f);
        m.lightBarBlue = blue.Build(1.0f);
    }
    if (spec.ramp) {
        MeshBuilder ramp;
        const float rampLen = 2.0f;
        ramp.Color({0.5f, 0.5f, 0.52f}).At({0, 0, -l * 0.5f - rampLen * 0.5f}, {0, 180, 0})
            .Wedge({0, sill * 0.5f + 0.3f, 0}, {w * 0.8f, sill + 0.6f, rampLen}, 0.02f);
        m.ramp = ramp.Build();
        m.rampCollider = {{0, (sill + 0.6f) * 0.5f, -l * 0.5f - rampLen * 0.5f}, {w * 0.8f, 0.1f, rampLen}};
    }
    m.probeOrigin = {0, sill + 0.1f, l * 0.5f};
    return m;
}

}  // namespace lw::content
