#pragma once
#include <memory>

#include "platform/scene/Mesh.h"

namespace lw::content {

// One road piece of the given length (m) along z, centred on its origin: four lanes of asphalt
// for x in [-5, 5] with five lane markings, shoulders, guard rails, verges and roadside scenery.
struct RoadMeshes {
    std::shared_ptr<Mesh> asphalt;   // the driving surface, textured "asphalt"
    std::shared_ptr<Mesh> markings;  // lane markings, just above the surface
    std::shared_ptr<Mesh> verges;    // grass either side, textured "grass"
    std::shared_ptr<Mesh> roadside;  // shoulders, rails, lamp posts, trees and hills
    std::shared_ptr<Mesh> lamps;     // the street lamps' heads, self-lit
};

RoadMeshes BuildRoadMeshes(float length, int variant);

}  // namespace lw::content
