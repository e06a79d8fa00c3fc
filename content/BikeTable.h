#pragma once
// The bike tuning table (assets/bikes.json): price, top speed, garage stat bars and looks of each
// of the twenty bikes. Checked when loaded: a broken table stops the game with a message that
// names the file, the entry and the field.
#include <filesystem>
#include <string>
#include <vector>

#include "TableFile.h"
#include "platform/core/Math.h"

namespace lw::content {

struct BikeSpec {
    int number = 0;          // 1..20, the resource "SportCar" + number
    std::string name;
    std::string style;       // "sport", "naked", "cruiser", "supermoto" or "touring"
    int price = 0;           // coins
    float maxspeed = 50;     // m/s, top speed outside a boost
    float speed = 0, power = 0, suspension = 0;  // garage stat bars, 0..1
    Color paint, trim;
};

// Reads and checks a bike table; throws TableError naming file, entry and field.
std::vector<BikeSpec> LoadBikeTable(const std::filesystem::path& file);
// Checks the text of a bike table read from `file`, which only names it in the messages.
std::vector<BikeSpec> ParseBikeTable(const std::string& text, const std::filesystem::path& file);

// The game's table, loaded once from the assets folder.
const std::vector<BikeSpec>& Bikes();
// The assets folder: $LANEWEAVER_ASSETS_DIR when set and not empty, else the installed one beside
// the running game when it holds the tables, else the source tree's.
std::filesystem::path AssetsDir();

}  // namespace lw::content
