#include "models/Models.h"

#include <set>
#include <string>

#include "BikeTable.h"
#include "VehicleTable.h"
#include "models/BikeModel.h"
#include "models/PickupModel.h"
#include "models/VehicleModel.h"

namespace lw::content {

void CheckModels() {
    for (const VehicleSpec& kind : Vehicles()) BuildVehicleMeshes(kind);
    // Every variant of every style in use: a bike takes the variant of its number.
    std::set<std::string> styles;
    for (const BikeSpec& bike : Bikes()) styles.insert(bike.style);
    const ModelFile& effects = GameModel("bike-effects.json");
    for (const std::string& style : styles) {
        const ModelFile& bike = GameModel(BikeModelFile(style));
        for (size_t v = 0; v < bike.variants.size(); ++v)
            BikeMeshesFrom(bike, effects, {style, Color::White(), Color::White(), static_cast<int>(v)});
    }
    BuildPickupMeshes();
}

}  // namespace lw::content
