#pragma once
// A finish gate across the road: two posts beside the tarmac, a crossbar with a chequered
// banner that lights itself, a row of lamps under it and a chequered line painted on the road.
// It reads as a finish line from far off, by day and by night. Both the mission checkpoint and
// the race's finish can stand on it, each in its own accent colour.
#include <memory>
#include <vector>

#include "platform/scene/Mesh.h"

namespace lw::content {

constexpr float kGateHalfSpan = 6.6f;   // m from the road's centre to each post's centre
constexpr float kGateHeight = 7.2f;     // m, to the top of the crossbar
constexpr float kGateTriggerDepth = 4.0f;  // m along the road: deep enough that no speed skips it

struct GateMeshes {
    std::shared_ptr<Mesh> frame;   // the posts, their feet and the crossbar, in the accent colour
    std::shared_ptr<Mesh> banner;  // the chequered banner on the crossbar, self-lit
    std::shared_ptr<Mesh> line;    // the chequered line on the road, a hair above it
    std::shared_ptr<Mesh> lamps;   // the lamps under the crossbar, fully self-lit
    std::vector<Vector3> lampSpots;  // m, where each lamp's glow sits
};

GateMeshes BuildGateMeshes(const Color& accent);

}  // namespace lw::content
