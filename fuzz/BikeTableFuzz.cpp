// libFuzzer target: the bike table loader (assets/bikes.json).
#include "BikeTable.h"
#include "TableFuzz.h"
#include "state/Vocabulary.h"

// Hands the fuzzer's bytes to the bike parser through RunTable and aborts when a table that loads
// breaks a limit, while a TableError counts as a proper refusal.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lw;
    return fuzz::RunTable(
        data, size, "fuzz.json", [](const std::string& text) { return content::ParseBikeTable(text, "fuzz.json"); },
        [](const std::vector<content::BikeSpec>& bikes) {
            fuzz::Require(bikes.size() == static_cast<size_t>(Resources::BikeCount));
            for (size_t i = 0; i < bikes.size(); ++i) {
                const content::BikeSpec& b = bikes[i];
                // Numbers follow the table's order from 1: index 0 must hold bike 1.
                fuzz::Require(b.number == static_cast<int>(i) + 1 && !b.name.empty());
                fuzz::Require(b.price >= 0 && b.maxspeed >= 10 && b.maxspeed <= 70);
                // A NaN fails both comparisons, so it aborts as well.
                for (float stat : {b.speed, b.power, b.suspension}) fuzz::Require(stat >= 0 && stat <= 1);
            }
            fuzz::Require(bikes[0].price == 0);
        });
}
