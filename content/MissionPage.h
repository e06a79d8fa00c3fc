#pragma once
// How the mission page lays out its tiles: in pages of two rows of five, read left to right and
// then down (1 to 5, then 6 to 10), the pages side by side; the list's scrollbar turns the pages.
#include <algorithm>
#include <cmath>
#include <string>

#include "run/Missiondata.h"

namespace lw::content {

inline constexpr int kMissionsPerRow = 5;
inline constexpr int kMissionRows = 2;
inline constexpr int kMissionsPerPage = kMissionsPerRow * kMissionRows;

inline int MissionPages(int missionCount) {
    return std::max(1, (missionCount + kMissionsPerPage - 1) / kMissionsPerPage);
}
inline int MissionPageOf(int index) { return index / kMissionsPerPage; }
// The column of the tile among all pages' columns, and its row on its page.
inline int MissionColumn(int index) {
    return MissionPageOf(index) * kMissionsPerRow + index % kMissionsPerPage % kMissionsPerRow;
}
inline int MissionRow(int index) { return index % kMissionsPerPage / kMissionsPerRow; }

// The page the scrollbar's value shows. The page sets the value to the open missions over
// `scrollMissions` when it opens; the page shown then holds the newest open mission wherever it
// can, and the scrollbar's end always shows the last page, so every page can be reached.
inline int MissionPageAt(float value, int missionCount, float scrollMissions) {
    const int pages = MissionPages(missionCount);
    if (!(value < 1.0f)) return pages - 1;
    const int newest = static_cast<int>(std::lround(std::max(0.0f, value) * scrollMissions)) - 1;
    return std::clamp(MissionPageOf(std::max(0, newest)), 0, pages - 1);
}

// A tile's goal, in short.
inline std::string MissionGoalText(const Missiondata& m) {
    using Kind = Missiondata::Missiontype;
    const std::string n = std::to_string(m.Target());
    switch (m.Currentmissintype) {
        case Kind::Coins: return "COLLECT " + n + " COINS";
        case Kind::Distance: return "TRAVEL " + n;
        case Kind::Overtake: return "PASS " + n + " HEAVY";
        // Four metres to a distance unit.
        case Kind::Checkpoint: return "GATE AT " + std::to_string(4LL * m.Checkpointdistance) + " m";
        case Kind::Stunts: return "DO " + n + (m.Noofstunts == 1 ? " STUNT" : " STUNTS");
    }
    return {};
}

}  // namespace lw::content
