#pragma once
// The traffic table (assets/vehicles.json): size, mass, kind and looks of each of the sixteen
// vehicles. Checked when loaded like the bike table: a broken table stops the game with a message
// that names the file, the entry and the field.
#include <filesystem>
#include <string>
#include <vector>

#include "BikeTable.h"  // TableError, AssetsDir()
#include "platform/core/Math.h"

namespace lw::content {

struct VehicleSpec {
    int number = 0;            // 1..16, the resource "Prefabs/Vehicle" + number
    std::string name;          // "compact", "hatchback", ..., "car carrier"
    Vector3 size;              // m: width (x), height (y), length (z) of the body
    float mass = 1200;         // kg
    bool heavy = false;        // buses, trucks, tanker, fire engine, carrier: "Heavy" in the trigger's name
    bool siren = false;        // emergency vehicles: siren loop and flashing light bar
    bool ramp = false;         // carries a jump ramp (Rampobj, tagged "Ramp")
    std::vector<Color> paints; // body colours to choose from (CarBodyMaterial), at least one
    std::string engine;        // engine note: "petrol", "diesel" or "electric"
};

// Reads and checks a vehicle table; throws TableError naming file, entry and field.
std::vector<VehicleSpec> LoadVehicleTable(const std::filesystem::path& file);
// Checks the text of a vehicle table read from `file`, which only names it in the messages.
std::vector<VehicleSpec> ParseVehicleTable(const std::string& text, const std::filesystem::path& file);

// The game's table from AssetsDir()/vehicles.json, loaded once.
const std::vector<VehicleSpec>& Vehicles();

}  // namespace lw::content
