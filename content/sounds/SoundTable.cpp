/*
 * Turns the JSON sound table into checked SoundTable data: named recipes of numbers, lists and
 * rows, plus the spoken voice lines. SoundRecipes loads the file once through LoadSoundTable,
 * which hands its text to ParseSoundTable; that runs ParseRecipe for each entry of Rules() and
 * then ParseVoiceLines. The match between rules and file is strict both ways, so a missing field
 * and an unknown field are both errors. The first problem found throws a TableError through Entry,
 * so a caller gets a complete table or none. Code that reads a recipe later asks for its fields by
 * name through the SoundRecipe accessors.
 */
#include "sounds/SoundTable.h"

#include <nlohmann/json.hpp>

#include <array>
#include <set>
#include <utility>

#include "BikeTable.h"  // AssetsDir()
#include "TableFields.h"
#include "sounds/Sounds.h"

namespace lw::content {

namespace {

using nlohmann::json;

// What a field may hold. Every number the synthesis does arithmetic with is bounded here, so
// that no table can make a clip longer than kLongestClip, a filter unstable or a loop endless.
struct Range {
    // Both ends are allowed values. With whole set, a value must also have no fractional part, so
    // {4, 32, true} takes 4 and 32 but not 4.5.
    double lo, hi;
    bool whole = false;
};
// 4294967295 is 2^32 - 1, the largest unsigned 32-bit value. A double holds every whole number up
// to there exactly, so seeds lose nothing by being stored among the other numbers.
constexpr Range kSeed{0, 4294967295.0, true};
constexpr Range kHz{20, 20000};
constexpr Range kQ{0.1, 20};
constexpr Range kPeak{0.01, 1};          // of full scale
constexpr Range kClipSeconds{0.01, 10};  // s
constexpr Range kFadeSeconds{0, 1};      // s
constexpr Range kMidiNote{0, 127, true};
constexpr Range kLevel{0, 4};  // a part's gain in a mix

// The range is checked for this field alone; nothing here compares one field with another.
struct NumberRule {
    const char* field;
    Range range;
};
// Both counts are inclusive; equal counts, such as 4 and 4 for the roots of KeysLoop, demand an
// exact length.
struct ListRule {  // a list of numbers
    const char* field;
    size_t minCount, maxCount;
    Range range;
};
// Columns have names here but not in the JSON, where a row is a plain list. Their order is
// therefore part of the file format: swapping two columns changes what existing rows mean. The
// names serve the error messages.
struct RowsRule {  // a list of rows, each a number for every column
    const char* field;
    size_t minRows, maxRows;
    std::vector<NumberRule> columns;
};
// The shape of one recipe. Every field listed is required and no other is accepted. The empty
// defaults let a recipe of plain numbers stop after its numbers; one that has rows but no lists
// has to write {} for the lists to reach the rows.
struct RecipeRule {
    const char* name;
    std::vector<NumberRule> numbers;
    std::vector<ListRule> lists = {};
    std::vector<RowsRule> rows = {};
};

// The whole format of the recipes, built on the first call and kept until the program ends, so the
// returned reference stays valid. Adding a field or a recipe here makes it compulsory in the JSON
// as well, and removing one makes the JSON's copy an error, so both have to change together.
const std::vector<RecipeRule>& Rules() {
    // Declared ahead of the rules because each engine recipe takes a copy of it. A change here
    // therefore applies to EngineHum and the five bike styles at once.
    static const std::vector<NumberRule> kEngineNote =
        {{"seed", kSeed}, {"hiss_seed", kSeed}, {"cycle_samples", {100, 4410, true}},
         {"second_cylinder_samples", {0, 4410, true}}, {"cycles", {1, 200, true}}, {"kick_s", {0.001, 0.1}},
         {"kick_rise_samples", {1, 500}}, {"jitter_samples", {0, 100}}, {"second_cylinder_strength", {0, 2}},
         {"pipe_hz", kHz}, {"pipe_q", kQ}, {"bark_hz", kHz}, {"bark_q", kQ}, {"snarl_hz", kHz}, {"snarl_q", kQ},
         {"rasp_hz", kHz}, {"rasp_q", kQ}, {"valves_hz", kHz}, {"valves_q", kQ}, {"intake_hz", kHz},
         {"pipe_gain", {0, 20}}, {"bark_gain", {0, 20}}, {"snarl_gain", {0, 20}}, {"rasp_gain", {0, 20}},
         {"drive", {0.1, 10}}, {"peak", kPeak}};
    // The results' and the menu's loops are made alike: keys, flute and drums over four chords.
    const auto KeysLoop = [](const char* name) {
        // The name is kept as a pointer and not copied, so callers must pass text that outlives
        // the rules, as the string literals below do. The limits on bpm and beats allow loops from
        // 4 beats at 240 bpm, which is 1 s, up to 32 beats at 64 bpm.
        return RecipeRule{
            name,
            {{"bpm", {64, 240}}, {"beats", {4, 32, true}}, {"seed", kSeed}, {"kick_hz", kHz}, {"kick_sweep_hz", {0, 2000}},
             {"kick_decay_s", {0.01, 1}}, {"drums_level", kLevel}, {"bass_level", kLevel}, {"keys_level", kLevel},
             {"flute_level", kLevel}, {"room_level", kLevel}, {"peak", kPeak}},
            {{"roots", 4, 4, kMidiNote}},
            {{"chords", 4, 4, {{"first", kMidiNote}, {"second", kMidiNote}, {"third", kMidiNote}, {"fourth", kMidiNote}}},
             {"melody", 0, 256, {{"beat", {0, 32}}, {"beats", {0.125, 8}}, {"note", kMidiNote}}}}};
    };
    // The order of the entries is the order in which ParseSoundTable checks them, so it decides
    // which problem is reported first when a file has several.
    static const std::vector<RecipeRule> rules = {
        {"EngineHum", kEngineNote},
        // Each bike style's engine note, and the rasp it takes on under load.
        {"EngineSport", kEngineNote},
        {"EngineSupermoto", kEngineNote},
        {"EngineNaked", kEngineNote},
        {"EngineTouring", kEngineNote},
        {"EngineCruiser", kEngineNote},
        {"EngineLoad",
         {{"seed", kSeed}, {"jitter_samples", {0, 100}}, {"drive_scale", {0.1, 10}}, {"snarl_scale", {0, 10}},
          {"rasp_scale", {0, 10}}, {"grit", {0, 5}}, {"peak", kPeak}}},
        {"Boost",
         {{"length_s", kClipSeconds}, {"seed", kSeed}, {"roar_seed", kSeed}, {"rush_hz", kHz}, {"rush_q", kQ},
          {"roar_hz", kHz}, {"hiss_hz", kHz}, {"whine_hz", kHz}, {"peak", kPeak}}},
        {"Siren",
         {{"length_s", kClipSeconds}, {"low_hz", kHz}, {"high_hz", kHz}, {"rise", {0.05, 0.95}}, {"echo_s", {0, 0.1}},
          {"low_cut_hz", kHz}, {"horn_hz", kHz}, {"horn_q", kQ}, {"peak", kPeak}}},
        {"Crash",
         {{"length_s", kClipSeconds}, {"seed", kSeed}, {"modes", {1, 200, true}}, {"mode_low_hz", kHz},
          {"mode_high_hz", kHz}, {"shards", {0, 1000, true}}, {"thump_level", kLevel}, {"burst_level", kLevel},
          {"metal_level", kLevel}, {"scrape_level", kLevel}, {"glass_level", kLevel}, {"drive", {0.1, 10}},
          {"peak", kPeak}, {"fade_out_s", kFadeSeconds}},
         {},
         {{"blows", 1, 32, {{"at_s", {0, 10}}, {"strength", {0, 2}}}}}},
        {"Coin",
         {{"length_s", kClipSeconds}, {"seed", kSeed}, {"sparkle_hz", kHz}, {"peak", kPeak}, {"fade_out_s", kFadeSeconds}},
         {},
         {{"notes", 1, 16, {{"at_s", {0, 10}}, {"note", kMidiNote}, {"decay_s", {0.001, 2}}, {"cut_s", {0, 2}}}}}},
        {"Overtake",
         {{"length_s", kClipSeconds}, {"seed", kSeed}, {"sparkle_hz", kHz}, {"peak", kPeak}, {"fade_out_s", kFadeSeconds}},
         {},
         {{"notes", 1, 16, {{"at_s", {0, 10}}, {"note", kMidiNote}, {"decay_s", {0.001, 2}}, {"cut_s", {0, 2}}}}}},
        {"Pickup",
         {{"length_s", kClipSeconds}, {"seed", kSeed}, {"sparkle_hz", kHz}, {"peak", kPeak}, {"fade_out_s", kFadeSeconds}},
         {},
         {{"notes", 1, 16, {{"at_s", {0, 10}}, {"note", kMidiNote}, {"decay_s", {0.001, 2}}, {"cut_s", {0, 2}}}}}},
        {"Landing",
         {{"length_s", kClipSeconds}, {"seed", kSeed}, {"slap_hz", kHz}, {"scrub_hz", kHz}, {"creak_from_s", {0, 10}},
          {"creak_to_s", {0, 10}}, {"thud_level", kLevel}, {"slap_level", kLevel}, {"tyre_level", kLevel},
          {"creak_level", kLevel}, {"peak", kPeak}, {"fade_out_s", kFadeSeconds}},
         {},
         {{"tubes", 3, 3, {{"hz", kHz}, {"decay_s", {0.0005, 1}}}}}},
        {"Scrape",
         {{"length_s", kClipSeconds}, {"seed", kSeed}, {"hit_hz", kHz}, {"grit_hz", kHz}, {"grit_q", kQ},
          {"grains_per_s", {1, 5000}}, {"body_s", {0.005, 2}}, {"hit_level", kLevel}, {"grit_level", kLevel},
          {"ring_level", kLevel}, {"drive", {0.1, 10}}, {"peak", kPeak}, {"fade_out_s", kFadeSeconds}},
         {},
         {{"rings", 1, 12, {{"hz", kHz}, {"decay_s", {0.0005, 1}}}}}},
        {"Click",
         {{"length_s", kClipSeconds}, {"seed", kSeed}, {"air_hz", kHz}, {"ring_hz", kHz}, {"body_hz", kHz},
          {"peak", kPeak}, {"fade_out_s", kFadeSeconds}}},
        {"Cash",
         {{"length_s", kClipSeconds}, {"seed", kSeed}, {"clack_hz", kHz}, {"clack_level", kLevel},
          {"jingle_hz", kHz}, {"jingle_level", kLevel}, {"peak", kPeak}, {"fade_out_s", kFadeSeconds}},
         {},
         {{"bell_notes", 1, 8, {{"at_s", {0, 10}}, {"note", kMidiNote}, {"decay_s", {0.001, 2}}}}}},
        {"Refused",
         {{"length_s", kClipSeconds}, {"tone_hz", kHz}, {"peak", kPeak}, {"fade_out_s", kFadeSeconds}},
         {},
         {{"notes", 1, 8, {{"at_s", {0, 10}}, {"note", kMidiNote}, {"length_s", {0.01, 2}}}}}},
        {"CarPetrol",
         {{"length_s", kClipSeconds}, {"firings", {1, 1000, true}}, {"seed", kSeed}, {"hiss_seed", kSeed},
          {"exhaust_hz", kHz}, {"note_hz", kHz}, {"air_hz", kHz}, {"peak", kPeak}}},
        {"CarDiesel",
         {{"length_s", kClipSeconds}, {"firings", {1, 1000, true}}, {"seed", kSeed}, {"rumble_hz", kHz},
          {"chest_hz", kHz}, {"tick_hz", kHz}, {"peak", kPeak}}},
        {"CarElectric", {{"length_s", kClipSeconds}, {"seed", kSeed}, {"tyres_hz", kHz}, {"whine_hz", kHz}, {"peak", kPeak}}},
        {"TyreSqueal",
         {{"length_s", kClipSeconds}, {"jitter_seed", kSeed}, {"chatter_seed", kSeed}, {"tone_hz", kHz},
          {"scrub_seed", kSeed}, {"scrub_hz", kHz}, {"roar_seed", kSeed}, {"roar_hz", kHz}, {"air_hz", kHz},
          {"peak", kPeak}}},
        {"GravelSkid",
         {{"length_s", kClipSeconds}, {"stones_seed", kSeed}, {"stones_per_s", {0, 20000}}, {"clods_seed", kSeed},
          {"clods_per_s", {0, 20000}}, {"surge_seed", kSeed}, {"scrape_seed", kSeed}, {"ground_seed", kSeed},
          {"stone_hz", kHz}, {"scrape_hz", kHz}, {"thud_hz", kHz}, {"ground_hz", kHz}, {"peak", kPeak}}},
        {"VergeRumble",
         {{"length_s", kClipSeconds}, {"bumps_seed", kSeed}, {"bumps_per_s", {0, 20000}}, {"pebbles_seed", kSeed},
          {"pebbles_per_s", {0, 20000}}, {"sway_seed", kSeed}, {"rumble_seed", kSeed}, {"swish_seed", kSeed},
          {"deep_hz", kHz}, {"body_hz", kHz}, {"swish_hz", kHz}, {"pebble_hz", kHz}, {"peak", kPeak}}},
        // A loop of whole beats: 32 beats at 64 bpm are the longest, 30 s.
        {"MusicRide",
         {{"bpm", {64, 240}}, {"beats", {4, 32, true}}, {"seed", kSeed}, {"kick_hz", kHz}, {"kick_sweep_hz", {0, 2000}},
          {"kick_decay_s", {0.01, 1}}, {"echo_beats", {0, 4}}, {"echo_feedback", {0, 0.95}}, {"duck_depth", {0, 1}},
          {"bass_level", kLevel}, {"pads_level", kLevel}, {"arp_level", kLevel}, {"lead_level", kLevel},
          {"echo_level", kLevel}, {"drive", {0.1, 10}}, {"peak", kPeak}},
         {{"roots", 8, 8, kMidiNote}, {"bounce", 8, 8, {0, 24, true}}},
         {{"chords", 8, 8, {{"low", kMidiNote}, {"middle", kMidiNote}, {"high", kMidiNote}}},
          {"melody", 0, 256, {{"beat", {0, 32}}, {"beats", {0.125, 8}}, {"note", kMidiNote}}}}},
        KeysLoop("MusicResults"),
        KeysLoop("MusicMenu"),
    };
    return rules;
}

// Names the file and the entry in every complaint.
class Entry {
public:
    // Keeps a reference to the path but its own copy of the name. The path must outlive the Entry,
    // while the name may be a temporary, as it is in most of the calls below.
    Entry(const std::filesystem::path& file, std::string name) : file_(file), name_(std::move(name)) {}

    // Builds messages such as: sounds.json: recipe "Coin", field "peak": missing. An empty field
    // leaves out the field part, for problems with the entry as a whole. It always throws, and
    // [[noreturn]] tells the compiler so, which is why the checks below carry on without an else
    // or a return.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw TableError(file_.string() + ": " + name_ + (field.empty() ? "" : ", field \"" + field + "\"") + ": " +
                         problem);
    }
    // Returns the value only once type, range and wholeness have all passed. The text in where
    // goes directly before the problem, so it has to bring its own trailing space, as "entry 3: "
    // does.
    double Number(const std::string& field, const json& v, const Range& range, const std::string& where = "") const {
        if (!v.is_number()) Fail(field, where + "not a number");
        double d = v.get<double>();
        // Written as a negated "inside" test so that a NaN, for which every comparison is false,
        // is refused too.
        if (!(d >= range.lo && d <= range.hi)) Fail(field, where + "outside " + ShortNumber(range.lo) + " to " + ShortNumber(range.hi));
        // The cast drops the fraction, so 2.5 becomes 2 and differs, while 3.0 stays equal and
        // passes. It has to follow the range check: converting a double too large for long long is
        // undefined, and the ranges marked whole end far below that.
        if (range.whole && d != static_cast<double>(static_cast<long long>(d))) Fail(field, where + "not a whole number");
        return d;
    }
    // The reference returned points into parent, so the parsed document must stay alive while it
    // is used.
    const json& Object(const json& parent, const char* field) const {
        if (!parent.contains(field)) Fail(field, "missing");
        const json& v = parent.at(field);
        if (!v.is_object()) Fail(field, "not an object");
        return v;
    }
    // Like Object, returns a reference into parent. It checks only the length; the elements are
    // left to the caller. The message gives one number for a fixed length, "has 3 entries, not 4",
    // and otherwise both limits, "has 0 entries, not 1 to 16".
    const json& List(const json& parent, const char* field, size_t minCount, size_t maxCount) const {
        if (!parent.contains(field)) Fail(field, "missing");
        const json& v = parent.at(field);
        if (!v.is_array()) Fail(field, "not a list");
        if (v.size() < minCount || v.size() > maxCount)
            Fail(field, "has " + std::to_string(v.size()) + " entries, not " +
                            (minCount == maxCount ? std::to_string(minCount)
                                                  : std::to_string(minCount) + " to " + std::to_string(maxCount)));
        return v;
    }

private:
    const std::filesystem::path& file_;
    std::string name_;
};

// Walks the rule, not the JSON, so every field the rule asks for is looked up, checked and stored.
// The names met on the way gather in known, which the last loop uses to find fields the rule
// doesn't have. A misspelt field is thus reported first as the missing right name.
SoundRecipe ParseRecipe(const RecipeRule& rule, const json& e, const std::filesystem::path& file) {
    Entry entry(file, std::string("recipe \"") + rule.name + "\"");
    if (!e.is_object()) entry.Fail("", "not an object");
    std::set<std::string> known;
    SoundRecipe recipe;
    recipe.name = rule.name;
    for (const NumberRule& n : rule.numbers) {
        known.insert(n.field);
        if (!e.contains(n.field)) entry.Fail(n.field, "missing");
        recipe.numbers[n.field] = entry.Number(n.field, e.at(n.field), n.range);
    }
    for (const ListRule& l : rule.lists) {
        known.insert(l.field);
        std::vector<double>& out = recipe.lists[l.field];
        const json& list = entry.List(e, l.field, l.minCount, l.maxCount);
        // Positions in messages count from 1, so the element at index 0 is "entry 1".
        for (size_t i = 0; i < list.size(); ++i)
            out.push_back(entry.Number(l.field, list[i], l.range, "entry " + std::to_string(i + 1) + ": "));
    }
    for (const RowsRule& r : rule.rows) {
        known.insert(r.field);
        // Indexing creates the entry before any row is read. A melody with no rows, which its
        // minimum of 0 allows, is then still found by SoundRecipe::Rows as an empty list.
        std::vector<std::vector<double>>& out = recipe.rows[r.field];
        const json& rows = entry.List(e, r.field, r.minRows, r.maxRows);
        for (size_t i = 0; i < rows.size(); ++i) {
            const std::string where = "row " + std::to_string(i + 1) + ": ";
            const json& row = rows[i];
            // The length must match exactly because values are tied to columns by position alone;
            // the inner loop below relies on it when it indexes row[c]. The message lists the
            // expected columns, such as "at_s, note, decay_s".
            if (!row.is_array() || row.size() != r.columns.size()) {
                std::string columns;
                for (const NumberRule& c : r.columns) columns += (columns.empty() ? "" : ", ") + std::string(c.field);
                entry.Fail(r.field, where + "not a list of " + columns);
            }
            // This reference stays good through the inner loop because out only grows again at the
            // next row.
            std::vector<double>& values = out.emplace_back();
            for (size_t c = 0; c < r.columns.size(); ++c)
                values.push_back(entry.Number(r.field, row[c], r.columns[c].range, where + r.columns[c].field + " "));
        }
    }
    // Catches leftovers and typing mistakes that would otherwise be ignored silently.
    for (const auto& [field, value] : e.items())
        if (!known.count(field)) entry.Fail(field, "not a field of this recipe");
    return recipe;
}

// Reads the vowel table first, since the keys of each line name their vowels and are resolved
// against it. The finished keys carry the three formant frequencies themselves, so the vowel names
// aren't needed after parsing.
std::vector<VoiceLineSpec> ParseVoiceLines(const json& doc, const std::filesystem::path& file) {
    Entry whole(file, "the voice lines");
    const json& voices = whole.Object(doc, "voice_lines");
    const json& vowelTable = whole.Object(voices, "vowels");
    constexpr Range kFormant{100, 5000};
    std::map<std::string, std::array<double, 3>> vowels;
    for (const auto& [name, v] : vowelTable.items()) {
        Entry vowel(file, "vowel \"" + name + "\"");
        if (!v.is_array() || v.size() != 3) vowel.Fail("", "not a list of three formants in Hz");
        vowels[name] = {vowel.Number("", v[0], kFormant), vowel.Number("", v[1], kFormant), vowel.Number("", v[2], kFormant)};
    }
    // The same constant as minimum and maximum: the file must hold exactly kVoiceLineCount lines,
    // and they are returned in file order.
    const json& lines = whole.List(voices, "lines", kVoiceLineCount, kVoiceLineCount);
    std::vector<VoiceLineSpec> out;
    for (size_t i = 0; i < lines.size(); ++i) {
        Entry line(file, "voice line " + std::to_string(i + 1));
        const json& l = lines[i];
        if (!l.is_object()) line.Fail("", "not an object");
        VoiceLineSpec voiceLine;
        // The contains test has to come first, because indexing a const json object with an absent
        // key is undefined and doesn't report an error.
        if (!l.contains("says") || !l["says"].is_string()) line.Fail("says", "missing or not text");
        voiceLine.name = l["says"].get<std::string>();
        if (!l.contains("roughness")) line.Fail("roughness", "missing");
        voiceLine.roughness = line.Number("roughness", l["roughness"], {0, 0.1});
        const json& keys = line.List(l, "keys", 2, 64);
        for (size_t k = 0; k < keys.size(); ++k) {
            const std::string where = "key " + std::to_string(k + 1) + ": ";
            const json& key = keys[k];
            // A key is a bare list of six values read by position: time, pitch, vowel, voice,
            // breath and hiss. The reads below depend on this length check.
            if (!key.is_array() || key.size() != 6)
                line.Fail("keys", where + "not a list of time, pitch, vowel, voice, breath and hiss");
            VoiceKey v;
            v.t = line.Number("keys", key[0], {0, 5}, where + "time ");
            // Times may repeat but not go back: 0.2 after 0.2 passes, 0.1 after 0.2 fails. The
            // empty test guards back() on the first key, which has no predecessor.
            if (!voiceLine.keys.empty() && v.t < voiceLine.keys.back().t) line.Fail("keys", where + "earlier than the key before");
            v.f0 = line.Number("keys", key[1], {50, 1000}, where + "pitch ");
            // The string test guards the get, which would throw the JSON library's own exception
            // on another type instead of a TableError naming the file and line.
            if (!key[2].is_string() || !vowels.count(key[2].get<std::string>()))
                line.Fail("keys", where + "the vowel is not one of the table's vowels");
            // operator[] would add a missing vowel with zero formants, but the check just above
            // has already ruled that out.
            const std::array<double, 3>& formants = vowels[key[2].get<std::string>()];
            v.f1 = formants[0];
            v.f2 = formants[1];
            v.f3 = formants[2];
            v.voice = line.Number("keys", key[3], {0, 1}, where + "voice ");
            v.breath = line.Number("keys", key[4], {0, 1}, where + "breath ");
            v.hiss = line.Number("keys", key[5], {0, 1}, where + "hiss ");
            voiceLine.keys.push_back(v);
        }
        // Runs after the known fields have been read, as in ParseRecipe, so a missing field is
        // reported before a stray one.
        for (const auto& [field, value] : l.items())
            if (field != "says" && field != "roughness" && field != "keys") line.Fail(field, "not a field of a voice line");
        out.push_back(std::move(voiceLine));
    }
    return out;
}

}  // namespace

// An unknown name throws instead of giving a default, so a field misspelt in the calling code, or
// one absent from the recipe's rule, shows up at the first use and not as a wrong sound.
double SoundRecipe::Number(std::string_view field) const {
    auto it = numbers.find(field);
    if (it == numbers.end()) throw TableError("sound recipe \"" + name + "\" has no field \"" + std::string(field) + "\"");
    return it->second;
}

// The reference belongs to this recipe and is valid only as long as the recipe is. Lists and rows
// are stored apart, so a field declared as rows isn't found here.
const std::vector<double>& SoundRecipe::Lists(std::string_view field) const {
    auto it = lists.find(field);
    if (it == lists.end()) throw TableError("sound recipe \"" + name + "\" has no list \"" + std::string(field) + "\"");
    return it->second;
}

// Each inner vector holds one row, its values in the column order given in Rules(). A Coin note is
// {at_s, note, decay_s, cut_s}, so index 1 is the note.
const std::vector<std::vector<double>>& SoundRecipe::Rows(std::string_view field) const {
    auto it = rows.find(field);
    if (it == rows.end()) throw TableError("sound recipe \"" + name + "\" has no rows \"" + std::string(field) + "\"");
    return it->second;
}

// Returns a reference into the table, which must outlive its use. That holds for the table from
// SoundRecipes, which is kept until the program ends.
const SoundRecipe& SoundTable::Recipe(std::string_view name) const {
    auto it = recipes.find(name);
    if (it == recipes.end()) throw TableError("the sound table has no recipe \"" + std::string(name) + "\"");
    return it->second;
}

SoundTable LoadSoundTable(const std::filesystem::path& file) { return ParseSoundTable(ReadTableFile(file), file); }

// Works on text alone; file is used just to name the source in error messages, so a table can be
// parsed without being on disk.
SoundTable ParseSoundTable(const std::string& text, const std::filesystem::path& file) {
    Entry whole(file, "the file");
    // The null is for the unused parser callback, and false turns exceptions off. Bad syntax then
    // yields a discarded value, which the next line turns into a TableError like every other
    // problem.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) whole.Fail("", "is not valid JSON");
    if (!doc.is_object()) whole.Fail("", "is not an object of recipes and voice lines");
    // A reference into doc, so doc has to stay in place until the loops below are done.
    const json& recipes = whole.Object(doc, "recipes");
    SoundTable table;
    for (const RecipeRule& rule : Rules()) {
        if (!recipes.contains(rule.name)) whole.Fail("recipes", std::string("the recipe \"") + rule.name + "\" is missing");
        table.recipes.emplace(rule.name, ParseRecipe(rule, recipes.at(rule.name), file));
    }
    // By now the table holds exactly the recipes named in Rules(), so it doubles as the list of
    // known names.
    for (const auto& [name, value] : recipes.items())
        if (!table.recipes.count(name)) whole.Fail("recipes", "\"" + name + "\" is no recipe of the game's");
    table.voiceLines = ParseVoiceLines(doc, file);
    for (const auto& [field, value] : doc.items())
        if (field != "recipes" && field != "voice_lines") whole.Fail(field, "not a part of the sound table");
    return table;
}

// Loads on the first call and returns the same table from then on, so later edits to the file have
// no effect until a restart. The language makes this initialisation safe when several threads call
// at once. If loading throws, the static stays unset, the error reaches the caller and the next
// call tries again.
const SoundTable& SoundRecipes() {
    static const SoundTable table = LoadSoundTable(AssetsDir() / "sounds.json");
    return table;
}

}  // namespace lw::content
