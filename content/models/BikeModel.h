#pragma once
// The look of a bike, read from its style's model file (models/bike-<style>.json): its body, the
// rider, the handlebar and the rider's arms, its wheels; and the small parts the game switches on
// and off (nitro flame, magnet aura, shield, tyre smoke), the same for every bike
// (models/bike-effects.json).
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "models/ModelFile.h"
#include "platform/scene/Mesh.h"

namespace lw::content {

struct BikeLook {
    std::string style;  // "sport", "naked", "cruiser", "supermoto" or "touring"
    Color paint, trim;
    int seed = 0;       // small variations between bikes of one style: the model's variant seed % count
};

// Where the rider's arms and the handlebar sit, in the body's frame (m, y up from the road, z
// forward). The left side mirrors the right in x.
struct RiderArms {
    Vector3 shoulder;         // the right shoulder
    Vector3 bar;              // the handlebar's centre, on the steering axis
    float barTilt = 25;       // degrees the steering axis leans back from upright
    float grip = 0.30f;       // m from the bar's centre to the middle of each grip
    float upperArm = 0.30f;   // m, shoulder to elbow
    float forearm = 0.30f;    // m, elbow to the middle of the hand
    Vector3 elbowHint;        // the right elbow bends toward it: out, down and a little back
    Vector3 eye;              // the first-person view's mount, inside the rider's chest
    float eyePitch = 4.5f;    // degrees the first-person view looks down
};

// m from the eye at which a bike's coarser levels take over: the rival and the garage's far stands.
inline constexpr std::array<float, 2> kBikeLodFromM{14.0f, 35.0f};

struct BikeMeshes {
    std::shared_ptr<Mesh> body;    // frame, engine and bodywork, y up from the road
    std::shared_ptr<Mesh> rider;   // the rider's legs, torso and helmet; his arms are posed apart
    std::shared_ptr<Mesh> wheel;   // one wheel about its axle (local x), centred on it
    std::shared_ptr<Mesh> flame;   // nitro flame behind the exhaust, self-lit
    std::shared_ptr<Mesh> handlebar;  // bar, grips and mirrors about the bar's centre, bar along x
    std::shared_ptr<Mesh> upperArm;   // sleeve from the shoulder along +z
    std::shared_ptr<Mesh> forearm;    // sleeve from the elbow along +z
    std::shared_ptr<Mesh> glove;      // the right fist, closed round a grip that runs along x
    std::shared_ptr<Mesh> leftGlove;  // the left one, its thumb on the other side
    std::shared_ptr<Mesh> aura;    // magnet ring around the bike, self-lit
    std::shared_ptr<Mesh> shield;  // shield dome, self-lit
    std::shared_ptr<Mesh> puff;    // a tyre-smoke puff
    // Coarser copies of the meshes above for far away (MeshRenderer::AddLod), by their names in
    // the model file ("body", "rider", "wheel", "handlebar", "upperArm", "forearm", "glove",
    // "leftGlove"), nearest first, from kBikeLodFromM on.
    std::map<std::string, std::vector<std::shared_ptr<Mesh>>> lods;
    float wheelRadius = 0.33f;     // m
    float wheelBase = 1.42f;       // m between axles
    float seatHeight = 0.82f;      // m
    RiderArms arms;
};

// Reads the style's model files and builds them in the look's colours; throws TableError naming
// the file, the model and the field when a file is broken.
BikeMeshes BuildBikeMeshes(const BikeLook& look);
// The style's model file, within ModelsDir().
std::string BikeModelFile(const std::string& style);
BikeMeshes BikeMeshesFrom(const ModelFile& bike, const ModelFile& effects, const BikeLook& look);

}  // namespace lw::content
