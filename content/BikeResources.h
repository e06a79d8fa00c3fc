#pragma once
// The bikes' looks, shared by the bike resources and the garage's showroom.
#include "BikeTable.h"
#include "models/BikeModel.h"

namespace lw {
class World;
}

namespace lw::content {

// The meshes of a bike of the table, built on first use and kept.
const BikeMeshes& SharedBikeMeshes(World& world, const BikeSpec& tuning);

}  // namespace lw::content
