#pragma once
// The sound recipes' parameters (assets/sounds.json): each synthesised clip's seeds, lengths,
// pitches, filters, notes and levels, and the rider's voice lines as keyframes. The synthesis
// itself stays code (sounds/*.cpp) and reads its numbers from here. Checked when loaded like the
// tuning tables: a broken file stops the game with a message that names the file, the recipe
// and the field.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "TableFile.h"

namespace lw::content {

// One recipe's fields, each checked against its range when the table was loaded.
class SoundRecipe {
public:
    std::string name;
    std::map<std::string, double, std::less<>> numbers;
    std::map<std::string, std::vector<double>, std::less<>> lists;
    std::map<std::string, std::vector<std::vector<double>>, std::less<>> rows;

    double Number(std::string_view field) const;
    float Float(std::string_view field) const { return static_cast<float>(Number(field)); }
    // A whole number of the table (a count, a length in samples).
    size_t Count(std::string_view field) const { return static_cast<size_t>(Number(field)); }
    uint64_t Seed(std::string_view field) const { return static_cast<uint64_t>(Number(field)); }
    int Int(std::string_view field) const { return static_cast<int>(Number(field)); }
    // A list of numbers: a bass line's roots.
    const std::vector<double>& Lists(std::string_view field) const;
    // A list of rows of numbers: notes, chords, blows.
    const std::vector<std::vector<double>>& Rows(std::string_view field) const;
};

// A voice line's keyframe: the voice between two keys glides from one to the other.
struct VoiceKey {
    double t = 0;                   // s
    double f0 = 0;                  // Hz, the voice's pitch
    double f1 = 0, f2 = 0, f3 = 0;  // Hz, the vowel's formants
    double voice = 0;               // 0..1, voicing
    double breath = 0;              // 0..1, aspiration through the vocal tract
    double hiss = 0;                // 0..1, an "s" at the teeth
};

struct VoiceLineSpec {
    std::string name;        // what it says, for the table's reader
    double roughness = 0;    // how unsteady the pitch is: a shout is steadier than a grunt
    std::vector<VoiceKey> keys;
};

struct SoundTable {
    std::map<std::string, SoundRecipe, std::less<>> recipes;
    std::vector<VoiceLineSpec> voiceLines;
    // The recipe of this name; the table has every recipe the synthesis asks for.
    const SoundRecipe& Recipe(std::string_view name) const;
};

inline constexpr double kLongestClip = 30;  // s: no recipe makes a clip longer

// Reads and checks a sound table; throws TableError naming file, recipe and field.
SoundTable LoadSoundTable(const std::filesystem::path& file);
// Checks the text of a sound table read from `file`, which only names it in the messages.
SoundTable ParseSoundTable(const std::string& text, const std::filesystem::path& file);

// The game's table from AssetsDir()/sounds.json, loaded once.
const SoundTable& SoundRecipes();

}  // namespace lw::content
