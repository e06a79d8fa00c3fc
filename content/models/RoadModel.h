#pragma once
#include <memory>
#include <vector>

#include "platform/scene/Mesh.h"

namespace lw {
class World;
class GameObject;
}  // namespace lw

namespace lw::content {

// One road piece of the given length (m) along z, centred on its origin: four lanes of asphalt
// for x in [-5, 5] with five lane markings, shoulders, guard rails, verges and roadside scenery,
// in stretches of about kRoadStretch m (the renderer culls and lights each on its own). The
// variant chooses the land beyond the rails, in turn farmland, forest and the edge of a town; the
// road itself is the same on every variant.
struct RoadMeshes {
    // One stretch each, centred on its origin, laid at every stretch's middle.
    std::shared_ptr<Mesh> asphalt;   // the driving surface, textured "asphalt"
    std::shared_ptr<Mesh> markings;  // lane markings, just above the surface
    std::shared_ptr<Mesh> verges;    // grass along either side of the road, textured "grass"
    // Shoulders, rails, lamp posts and trees, a mesh per stretch from the piece's start, in the
    // piece's own coordinates.
    std::vector<std::shared_ptr<Mesh>> roadside;
    std::shared_ptr<Mesh> lamps;     // the street lamps' heads, self-lit, the whole piece
    std::vector<Vector3> lampHeads;  // where each lamp's light hangs, in the piece's coordinates
    // The windows lit by night, self-lit, a mesh per stretch as the roadside's (null where a
    // stretch has no windows); drawn only by night.
    std::vector<std::shared_ptr<Mesh>> litWindows;
    // Beyond the verges, the whole piece on one side each (left, right): far from the road,
    // where no headlight reaches, so that none of their pixels pays for one.
    std::shared_ptr<Mesh> fields[2];  // the grass on to the hills, textured "grass"
    std::shared_ptr<Mesh> hills[2];
};

constexpr float kRoadStretch = 100.0f;  // m
constexpr float kStreetlampPoolM = 8.0f;  // m, radius of a street lamp's pool of light on the road
constexpr Color kStreetlampColor{1.0f, 0.80f, 0.50f};  // sodium-warm

// How many stretches a piece of this length has.
int StretchCount(float length);

RoadMeshes BuildRoadMeshes(float length, int variant);

// Adds the meshes' drawn parts to a road piece as children.
void PlaceRoadMeshes(World& world, GameObject& piece, const RoadMeshes& meshes, float length);

}  // namespace lw::content
