// The sound table: the game's own holds every recipe and voice line the synthesis reads, and a
// broken one stops the game with a message that names the file, the recipe and the field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "BikeTable.h"  // AssetsDir()
#include "sounds/SoundTable.h"
#include "sounds/Sounds.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace lw::content {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// Reads the file from disk on each call and returns the parsed table by value, so a caller may
// damage its copy without touching anyone else's. A missing or malformed file makes json::parse
// throw, which fails the calling test.
json GameTable() {
    std::ifstream in(AssetsDir() / "sounds.json");
    return json::parse(in);
}

// The expected recipe count follows from the clip ids: those before FirstVoiceLine, less one for
// each bike style, plus the one recipe the styles share. With four styles, for example, four ids
// fold into one recipe and the count is three below the number of ids.
TEST(SoundTable, TheGamesTableHoldsEveryRecipeAndVoiceLine) {
    const SoundTable& table = SoundRecipes();
    // Every clip has a recipe of its own, but the bike styles' load layers share one.
    EXPECT_EQ(table.recipes.size(), static_cast<size_t>(SoundId::FirstVoiceLine) - std::size(kBikeStyles) + 1);
    ASSERT_EQ(table.voiceLines.size(), static_cast<size_t>(kVoiceLineCount));
    for (const VoiceLineSpec& line : table.voiceLines) {
        SCOPED_TRACE(line.name);
        // Must be fatal and come first: front() and back() below are undefined on an empty list.
        ASSERT_GE(line.keys.size(), 2u);
        EXPECT_EQ(line.keys.front().t, 0.0);
        EXPECT_EQ(line.keys.back().voice, 0.0) << "a line ends in silence";
    }
    // Eight rows also have to be here for the seven-chords case further down, which erases the row
    // at index 7.
    EXPECT_EQ(table.Recipe("MusicRide").Rows("chords").size(), 8u);
    EXPECT_EQ(table.Recipe("EngineHum").Count("cycle_samples"), 1470u);
}

// One way to spoil a good table: breakIt edits the parsed JSON in place, and entry and field are
// the words the resulting error must contain.
struct Broken {
    const char* what;
    std::function<void(json&)> breakIt;
    std::string entry, field;  // both named in the message ("" for the entry as a whole)
};

TEST(SoundTable, ABrokenTableNamesTheFileTheRecipeAndTheField) {
    const Broken cases[] = {
        {"a missing field", [](json& t) { t["recipes"]["Siren"].erase("high_hz"); }, "recipe \"Siren\"", "high_hz"},
        {"a field that is no number", [](json& t) { t["recipes"]["Coin"]["peak"] = "loud"; }, "recipe \"Coin\"", "peak"},
        {"a pitch past hearing", [](json& t) { t["recipes"]["Boost"]["whine_hz"] = 40000; }, "recipe \"Boost\"", "whine_hz"},
        {"a negative length", [](json& t) { t["recipes"]["Click"]["length_s"] = -1; }, "recipe \"Click\"", "length_s"},
        {"a clip of an hour", [](json& t) { t["recipes"]["CarPetrol"]["length_s"] = 3600; }, "recipe \"CarPetrol\"", "length_s"},
        {"a seed that is not whole", [](json& t) { t["recipes"]["Crash"]["seed"] = 31.5; }, "recipe \"Crash\"", "seed"},
        {"a peak over full scale", [](json& t) { t["recipes"]["MusicMenu"]["peak"] = 1.5; }, "recipe \"MusicMenu\"", "peak"},
        {"a field of no recipe", [](json& t) { t["recipes"]["Landing"]["volume"] = 1; }, "recipe \"Landing\"", "volume"},
        {"a misspelt field", [](json& t) {
             // The value moves to a key differing only in case, so the table both lacks a field
             // and has an unknown one; the message must name the missing tone_hz.
             auto& r = t["recipes"]["TyreSqueal"];
             r["tone_Hz"] = r["tone_hz"];
             r.erase("tone_hz");
         }, "recipe \"TyreSqueal\"", "tone_hz"},
        {"a melody note past the keyboard", [](json& t) { t["recipes"]["MusicRide"]["melody"][3][2] = 200; },
         "recipe \"MusicRide\"", "melody"},
        {"a melody note of two numbers", [](json& t) { t["recipes"]["MusicResults"]["melody"][0] = json::array({0, 1}); },
         "recipe \"MusicResults\"", "melody"},
        {"seven chords for eight bars", [](json& t) { t["recipes"]["MusicRide"]["chords"].erase(7); },
         "recipe \"MusicRide\"", "chords"},
        {"a root that is no note", [](json& t) { t["recipes"]["MusicMenu"]["roots"][1] = 40.5; }, "recipe \"MusicMenu\"", "roots"},
        {"a tempo too slow for a loop", [](json& t) { t["recipes"]["MusicRide"]["bpm"] = 10; }, "recipe \"MusicRide\"", "bpm"},
        {"a tube that never stops ringing", [](json& t) { t["recipes"]["Landing"]["tubes"][0][1] = 0; },
         "recipe \"Landing\"", "tubes"},
        {"a recipe that is no object", [](json& t) { t["recipes"]["Boost"] = 3; }, "recipe \"Boost\"", ""},
        {"a missing recipe", [](json& t) { t["recipes"].erase("CarDiesel"); }, "the file", "recipes"},
        {"a recipe of no clip", [](json& t) { t["recipes"]["Horn"] = json::object(); }, "the file", "recipes"},
        {"no recipes", [](json& t) { t.erase("recipes"); }, "the file", "recipes"},
        {"ten voice lines", [](json& t) { t["voice_lines"]["lines"].erase(10); }, "the voice lines", "lines"},
        {"a key of an unknown vowel", [](json& t) { t["voice_lines"]["lines"][2]["keys"][1][2] = "oy"; },
         "voice line 3", "keys"},
        {"keys out of order", [](json& t) { t["voice_lines"]["lines"][0]["keys"][2][0] = 0.01; }, "voice line 1", "keys"},
        {"a voice louder than full", [](json& t) { t["voice_lines"]["lines"][4]["keys"][2][3] = 2; }, "voice line 5", "keys"},
        {"a line of one key", [](json& t) {
             auto& keys = t["voice_lines"]["lines"][7]["keys"];
             // Keeps the first key untouched, so the number of keys is the only thing wrong with
             // the line.
             keys.erase(keys.begin() + 1, keys.end());
         }, "voice line 8", "keys"},
        {"a vowel of two formants", [](json& t) { t["voice_lines"]["vowels"]["ah"] = json::array({700, 1100}); },
         "vowel \"ah\"", ""},
        {"a pitch too high for a voice", [](json& t) { t["voice_lines"]["lines"][9]["keys"][0][1] = 5000; },
         "voice line 10", "keys"},
    };
    test::TempDir dir;
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh table for each case, so that one case's damage can't cause the next one's error.
        json table = GameTable();
        c.breakIt(table);
        const auto file = dir.Path() / "sounds.json";
        // The unnamed stream closes at the end of this statement, so the text is flushed before
        // the load below; opening it again truncates what the previous case wrote.
        std::ofstream(file) << table.dump(1);
        try {
            LoadSoundTable(file);
            // Reached only if nothing was thrown; it records the failure and lets the remaining
            // cases run.
            ADD_FAILURE() << "the table was accepted";
        } catch (const TableError& e) {
            std::string message = e.what();
            // rfind from position 0 can match only at the start, so the message has to begin with
            // the path.
            EXPECT_EQ(message.rfind(file.string() + ": ", 0), 0u) << message;
            // With a field this looks for text such as: recipe "Siren", field "high_hz". With
            // none, the entry must be followed directly by a colon, as in: recipe "Boost":
            EXPECT_NE(message.find(c.entry + (c.field.empty() ? ":" : ", field \"" + c.field + "\"")), std::string::npos)
                << message;
        }
    }
}

TEST(SoundTable, TextThatIsNoTableSaysSo) {
    // Empty text, JSON cut short, a wrong top-level type twice, and an object whose recipes are a
    // list: syntax and shape errors alike must surface as TableError.
    for (const char* text : {"", "{", "[]", "{\"recipes\": []}", "3"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ParseSoundTable(text, "x.json"), TableError);
    }
}

// The game checks the table as it starts, before a frame: a broken one stops it at once with
// the file, the recipe and the field, whether or not anything was to be heard.
TEST(SoundTable, ABrokenTableStopsTheGameAtStart) {
    test::TempDir dir;
    const fs::path assets = dir.Path() / "assets";
    // The whole folder is copied so that the run differs from a normal one in its sound table
    // alone.
    fs::copy(AssetsDir(), assets, fs::copy_options::recursive);
    json table = GameTable();
    table["recipes"]["Crash"]["modes"] = 0;
    // Replaces the copied table; the stream closes here, before the game is started.
    std::ofstream(assets / "sounds.json") << table.dump(1);
    // Runs the game as its own process, pointed at the copied assets through the environment and
    // keeping its data inside the temporary folder.
    const test::GameRun run = test::RunGameBinary(
        {"--headless", "--ride", "free", "--seconds", "1", "--data-dir", (dir.Path() / "data").string()},
        {{"LANEWEAVER_ASSETS_DIR", assets.string()}});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find((assets / "sounds.json").string() + ": recipe \"Crash\", field \"modes\""), std::string::npos)
        << run.output;
}

}  // namespace
}  // namespace lw::content
