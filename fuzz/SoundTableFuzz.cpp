// libFuzzer target: the sound table loader (assets/sounds.json).
#include <cmath>

#include "TableFuzz.h"
#include "sounds/SoundTable.h"
#include "sounds/Sounds.h"

// Parses the input as a sound table, then aborts unless recipes and voice lines come in the
// expected numbers, with finite recipe values, ordered keys and bounded lengths.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace lw;
    return fuzz::RunTable(
        data, size, "fuzz.json", [](const std::string& text) { return content::ParseSoundTable(text, "fuzz.json"); },
        [](const content::SoundTable& table) {
            fuzz::Require(table.recipes.size() == static_cast<size_t>(content::SoundId::FirstVoiceLine));
            for (const auto& [name, recipe] : table.recipes) {
                fuzz::Require(name == recipe.name);
                for (const auto& [field, value] : recipe.numbers) fuzz::Require(std::isfinite(value) && value >= 0);
                if (recipe.numbers.count("length_s")) fuzz::Require(recipe.Number("length_s") <= content::kLongestClip);
                // Eight beats at 120 bpm last 4 s. A bpm of zero gives infinity or, with zero
                // beats, NaN, which fails the comparison too.
                if (recipe.numbers.count("bpm"))
                    fuzz::Require(recipe.Number("beats") * 60.0 / recipe.Number("bpm") <= content::kLongestClip);
                for (const auto& [field, rows] : recipe.rows)
                    for (const auto& row : rows)
                        for (double v : row) fuzz::Require(std::isfinite(v) && v >= 0);
            }
            fuzz::Require(table.voiceLines.size() == static_cast<size_t>(content::kVoiceLineCount));
            for (const content::VoiceLineSpec& line : table.voiceLines) {
                fuzz::Require(line.keys.size() >= 2);
                // Equal times pass and only a step back aborts, so the last key holds the latest
                // time and the bound below covers the whole line.
                for (size_t k = 1; k < line.keys.size(); ++k) fuzz::Require(line.keys[k].t >= line.keys[k - 1].t);
                fuzz::Require(line.keys.back().t <= 5);
            }
        });
}
