#pragma once
// The look of a bike, built from primitives: its body with the rider, its wheels, and the small
// parts the game switches on and off (nitro flame, hands, magnet aura, shield).
#include <memory>
#include <string>

#include "platform/scene/Mesh.h"

namespace lw::content {

struct BikeLook {
    std::string style;  // "sport", "naked", "cruiser", "supermoto" or "touring"
    Color paint, trim;
    int seed = 0;       // small variations between bikes of one style
};

struct BikeMeshes {
    std::shared_ptr<Mesh> body;    // frame, engine, bodywork and rider, y up from the road
    std::shared_ptr<Mesh> wheel;   // one wheel about its axle (local x), centred on it
    std::shared_ptr<Mesh> flame;   // nitro flame behind the exhaust, self-lit
    std::shared_ptr<Mesh> hands;   // gloved hands on the grips, for the first-person view
    std::shared_ptr<Mesh> aura;    // magnet ring around the bike, self-lit
    std::shared_ptr<Mesh> shield;  // shield dome, self-lit
    std::shared_ptr<Mesh> puff;    // a tyre-smoke puff
    float wheelRadius = 0.33f;     // m
    float wheelBase = 1.42f;       // m between axles
    float seatHeight = 0.82f;      // m
};

BikeMeshes BuildBikeMeshes(const BikeLook& look);

}  // namespace lw::content
