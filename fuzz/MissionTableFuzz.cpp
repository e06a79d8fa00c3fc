// libFuzzer target: the mission table loader (assets/missions.json). The loader reads a file, so
// each input is written to one of this process's own first.
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "MissionTable.h"
#include "TableFuzz.h"

namespace {
const std::filesystem::path& InputFile() {
    static const std::filesystem::path file = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("laneweaver-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir / "missions.json";
    }();
    return file;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lw;
    const std::filesystem::path& file = InputFile();
    return fuzz::RunTable(
        data, size, file.string(),
        [&](const std::string& text) {
            std::ofstream(file, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
            return content::LoadMissionTable(file);
        },
        [](const std::vector<Missiondata>& missions) {
            fuzz::Require(!missions.empty());
            for (const Missiondata& m : missions) {
                fuzz::Require(m.Target() >= 1 && m.Target() <= content::kLargestTarget);
                fuzz::Require(std::isfinite(m.Missiontime) && m.Missiontime >= 1 &&
                              m.Missiontime <= content::kLongestMission);
                fuzz::Require(m.Missionrewardvalue >= 0 && m.Missionrewardvalue <= content::kLargestReward);
            }
        });
}
