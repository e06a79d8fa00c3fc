// libFuzzer target: the traffic table loader (assets/vehicles.json).
#include <set>

#include "TableFuzz.h"
#include "VehicleTable.h"
#include "state/Vocabulary.h"

// Runs the fuzzer's bytes through the traffic parser by way of RunTable and aborts if a loaded
// table has the wrong count, order, names or ranges.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lw;
    return fuzz::RunTable(
        data, size, "fuzz.json", [](const std::string& text) { return content::ParseVehicleTable(text, "fuzz.json"); },
        [](const std::vector<content::VehicleSpec>& vehicles) {
            fuzz::Require(vehicles.size() == static_cast<size_t>(Resources::VehicleCount));
            std::set<std::string> names;
            for (size_t i = 0; i < vehicles.size(); ++i) {
                const content::VehicleSpec& v = vehicles[i];
                // insert reports false for a name already in the set, so two vehicles sharing a
                // name abort here.
                fuzz::Require(v.number == static_cast<int>(i) + 1 && names.insert(v.name).second);
                fuzz::Require(v.size.x >= 1.2f && v.size.x <= 2.6f && v.size.z >= 2.5f && v.size.z <= 18.75f);
                // At least one paint is required of each vehicle.
                fuzz::Require(v.mass >= 500 && v.mass <= 45000 && !v.paints.empty());
                for (const Color& c : v.paints) fuzz::Require(c.r >= 0 && c.r <= 1 && c.g >= 0 && c.b <= 1);
            }
        });
}
