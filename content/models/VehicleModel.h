#pragma once
// The look of a traffic vehicle, read from its model file (models/vehicle-<name>.json, the kind's
// name in small letters with a dash for a space), with the colliders that follow its body.
// Local space: x across, y up from the road (wheels touch y = 0), z forward (the front faces +z).
// Every mesh but the wheel is drawn in that space; the ramp hangs behind the tail.
#include <array>
#include <memory>
#include <vector>

#include "VehicleTable.h"
#include "models/ModelFile.h"
#include "platform/scene/Mesh.h"

namespace lw::content {

struct VehicleMeshes {
    std::shared_ptr<Mesh> body;        // painted panels in white, tinted by the chosen paint (MeshRenderer::SetTint)
    std::shared_ptr<Mesh> trim;        // glass, bumpers, grille, mirrors, lamps' housings: unpainted
    std::shared_ptr<Mesh> wheel;       // one wheel about its axle (local x), centred on it
    std::array<Vector3, 4> wheels;     // wheel centres: front left, front right, rear left, rear right
    float wheelRadius = 0.33f;         // m
    std::shared_ptr<Mesh> brakeLights; // the rear lamps, self-lit red (lit brighter while braking)
    std::vector<Vector3> brakeLightSpots; // at least two: where the brake Light components sit
    std::shared_ptr<Mesh> nightLights; // headlamps and tail lamps glowing, self-lit (the Nightmodeobj)
    std::shared_ptr<Mesh> lightBar;    // siren light bar (nullptr unless kind.siren), two halves
    std::shared_ptr<Mesh> lightBarRed, lightBarBlue; // the halves lit alternately while flashing (nullptr unless siren)
    std::shared_ptr<Mesh> ramp;        // the jump ramp (nullptr unless kind.ramp), with its collider below
    std::vector<ColliderBox> bodyColliders; // boxes that follow the visible body closely
    ColliderBox rampCollider;          // a sloped-surface approximation the bike can ride up (if ramp)
    float rampPitch = 0;               // degrees: the ramp's slope, about x; its collider sits on a child at
                                       // rampCollider.center turned by (rampPitch, 0, 0), the box centred on it
    Vector3 probeOrigin;               // front bumper centre, where the forward probe starts
    // Coarser copies of the drawn parts for far away (MeshRenderer::AddLod), nearest first, from
    // kVehicleLodFromM on.
    struct VehicleLod {
        std::shared_ptr<Mesh> body, trim, wheel, brakeLights, nightLights;
    };
    std::array<VehicleLod, 2> lods;
};

constexpr int kVehicleLods = 2;
// m from the eye where each coarser level takes over: far enough that a car is a few dozen
// pixels tall by the first, and a handful by the second.
constexpr float kVehicleLodFromM[kVehicleLods] = {35.0f, 90.0f};

// Reads the kind's model file and builds it; throws TableError naming the file, the model and the
// field when the file is broken or does not fit the kind (its size, siren or ramp).
VehicleMeshes BuildVehicleMeshes(const VehicleSpec& kind);
// Builds a model read already; the same checks against the kind.
VehicleMeshes VehicleMeshesFrom(const ModelFile& model, const VehicleSpec& kind);
// The kind's model file, within ModelsDir().
std::string VehicleModelFile(const VehicleSpec& kind);

}  // namespace lw::content
