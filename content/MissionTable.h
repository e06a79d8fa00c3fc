#pragma once
// The mission table (assets/missions.json): in order, each mission's goal ("coins", "distance",
// "overtake" of heavy vehicles, "checkpoint" or "stunts"), its target, the seconds on its timer
// and the coins its first completion pays. Checked when loaded: a broken table stops the game
// with a message that names the file, the mission and the field.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "TableFile.h"
#include "run/Missiondata.h"

namespace lw::content {

// Bounds a mission must keep to, so that a typing slip in the table cannot make a mission that
// could never end or never be met.
inline constexpr double kLongestMission = 3600;   // s on the timer
inline constexpr int kLargestTarget = 100000;     // coins, distance units, vehicles or stunts
inline constexpr int kLargestReward = 1000000;    // coins

// The table's name of a kind, as the table and the report spell it.
std::string_view MissionKindName(Missiondata::Missiontype kind);

// Reads and checks a mission table; throws TableError naming file, mission and field.
std::vector<Missiondata> LoadMissionTable(const std::filesystem::path& file);
// Checks the text of a mission table read from `file`, which only names it in the messages.
std::vector<Missiondata> ParseMissionTable(const std::string& text, const std::filesystem::path& file);

// The game's table, loaded once from the assets folder ($LANEWEAVER_ASSETS_DIR overrides it).
const std::vector<Missiondata>& Missions();

}  // namespace lw::content
