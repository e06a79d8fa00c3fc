// libFuzzer target: the mission table loader (assets/missions.json).
#include <cmath>

#include "MissionTable.h"
#include "TableFuzz.h"

// Feeds the fuzzer's bytes to the mission parser through RunTable, then holds every mission that
// loaded to the limits the content code declares.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lw;
    return fuzz::RunTable(
        data, size, "fuzz.json", [](const std::string& text) { return content::ParseMissionTable(text, "fuzz.json"); },
        [](const std::vector<Missiondata>& missions) {
            // An empty list has to be refused with a TableError, not loaded.
            fuzz::Require(!missions.empty());
            for (const Missiondata& m : missions) {
                fuzz::Require(m.Target() >= 1 && m.Target() <= content::kLargestTarget);
                fuzz::Require(std::isfinite(m.Missiontime) && m.Missiontime >= 1 &&
                              m.Missiontime <= content::kLongestMission);
                // A reward of zero is allowed.
                fuzz::Require(m.Missionrewardvalue >= 0 && m.Missionrewardvalue <= content::kLargestReward);
            }
        });
}
