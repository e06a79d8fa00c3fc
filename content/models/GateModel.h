#pragma once
// A gate across the road: two posts, a beam with a chequered banner on both faces, a row of lamps
// under it and a chequered band on the road between the posts. The banner and lamps are self-lit
// so the gate reads from far away at night as well as by day. Its look says what it marks: the
// race's finish in black and white, other gates in their own colours.
#include <memory>

#include "platform/scene/Mesh.h"

namespace lw::content {

struct GateLook {
    Color checkA{0.96f, 0.96f, 0.96f};  // the banner's and the band's two colours
    Color checkB{0.05f, 0.05f, 0.06f};
    Color frame{0.80f, 0.12f, 0.10f};   // posts and beam
    Color lamps{1.0f, 0.92f, 0.65f};
};

constexpr float kGateHalfWidth = 7.4f;   // m from the road's centre to a post's centre
constexpr float kGateHeight = 7.6f;      // m to the beam's top
constexpr float kGateLampHeight = 5.6f;  // m, the lamps' row under the banner

struct GateMeshes {
    std::shared_ptr<Mesh> frame;   // posts and beam, unlit
    std::shared_ptr<Mesh> banner;  // chequers on both faces of the beam, self-lit
    std::shared_ptr<Mesh> lamps;   // the row of lamps, fully self-lit
    std::shared_ptr<Mesh> band;    // chequers laid on the road across the gate, a little self-lit
};

GateMeshes BuildGateMeshes(const GateLook& look);

}  // namespace lw::content
