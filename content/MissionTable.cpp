/*
 * Turns JSON text into a list of checked missions and keeps one such list for the whole program.
 * The parser checks the shape of the document first, then goes through the missions one at a time,
 * fetching and bounding each field. The first problem found throws, so a caller gets the full list
 * or none. Order is kept, so a mission's index in the list is its number in the messages.
 */
#include "MissionTable.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "BikeTable.h"

namespace lw::content {

namespace {

using nlohmann::json;
using Kind = Missiondata::Missiontype;

// The names view string literals, so what MissionKindName returns stays valid for the whole run. A
// new kind needs an entry here, a case in the parser's switch and a word in its message about
// "kind".
constexpr std::array<std::pair<Kind, std::string_view>, 5> kKinds{{{Kind::Coins, "coins"},
                                                                   {Kind::Distance, "distance"},
                                                                   {Kind::Overtake, "overtake"},
                                                                   {Kind::Checkpoint, "checkpoint"},
                                                                   {Kind::Stunts, "stunts"}}};

// Gives messages such as: missions.json: mission 3, field "time": not a number. An empty field
// leaves out the middle part.
[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& entry, const std::string& field,
                       const std::string& problem) {
    throw TableError(file.string() + ": " + entry + (field.empty() ? "" : ", field \"" + field + "\"") + ": " +
                     problem);
}

const json& Field(const std::filesystem::path& file, const json& e, const std::string& entry, const char* field) {
    if (!e.contains(field)) Fail(file, entry, field, "missing");
    return e.at(field);
}

int Whole(const std::filesystem::path& file, const json& e, const std::string& entry, const char* field, long long lo,
          long long hi) {
    const json& v = Field(file, e, entry, field);
    // A whole number written as 10.0 is still ten; 10.5 is not a count.
    double d = 0;
    if (v.is_number_integer()) d = static_cast<double>(v.get<long long>());
    else if (v.is_number_float() && std::isfinite(v.get<double>()) && std::floor(v.get<double>()) == v.get<double>())
        d = v.get<double>();
    else Fail(file, entry, field, "not a whole number");
    // Compared as double before the cast to int, so a value such as 1e12 is refused here instead
    // of overflowing. This needs lo and hi to fit an int themselves.
    if (d < static_cast<double>(lo) || d > static_cast<double>(hi))
        Fail(file, entry, field, "outside " + std::to_string(lo) + " to " + std::to_string(hi));
    return static_cast<int>(d);
}

}  // namespace

std::string_view MissionKindName(Missiondata::Missiontype kind) {
    for (const auto& [k, name] : kKinds)
        if (k == kind) return name;
    return "unknown";
}

std::vector<Missiondata> LoadMissionTable(const std::filesystem::path& file) {
    return ParseMissionTable(ReadTableFile(file), file);
}

std::vector<Missiondata> ParseMissionTable(const std::string& text, const std::filesystem::path& file) {
    // With exceptions off, bad JSON comes back as a discarded value and can be reported as a
    // TableError like the other faults.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) Fail(file, "the file", "", "is not valid JSON");
    // The order matters: doc is not const, so indexing it by a missing key would insert a null,
    // and indexing a list by name would throw the library's own error.
    if (!doc.is_object() || !doc.contains("missions") || !doc["missions"].is_array())
        Fail(file, "the file", "missions", "missing or not a list");
    const json& list = doc["missions"];
    if (list.empty()) Fail(file, "the file", "missions", "holds no mission; mission 0 is open from the start");
    std::vector<Missiondata> missions;
    for (size_t i = 0; i < list.size(); ++i) {
        // Missions count from 0, as the command line's --mission and the stored unlock count do.
        const std::string entry = "mission " + std::to_string(i);
        const json& e = list[i];
        if (!e.is_object()) Fail(file, entry, "", "not an object");
        // Runs before the required fields are fetched, so a misspelt "tmie" is reported under that
        // name, not as a missing "time".
        for (const auto& [key, value] : e.items())
            if (key != "kind" && key != "target" && key != "time" && key != "reward")
                Fail(file, entry, key, "unknown field (the fields are kind, target, time and reward)");
        const json& kind = Field(file, e, entry, "kind");
        Missiondata m;
        bool known = false;
        if (kind.is_string())
            for (const auto& [k, name] : kKinds)
                if (kind.get<std::string>() == name) {
                    m.Currentmissintype = k;
                    known = true;
                }
        if (!known) Fail(file, entry, "kind", "must be coins, distance, overtake, checkpoint or stunts");
        const int target = Whole(file, e, entry, "target", 1, kLargestTarget);
        // Sets just the goal that belongs to the kind; the others keep the defaults of
        // Missiondata.
        switch (m.Currentmissintype) {
            case Kind::Coins: m.Cointargetvalue = target; break;
            case Kind::Distance: m.Distancevalue = target; break;
            case Kind::Overtake: m.Overtakevalue = target; break;
            case Kind::Checkpoint: m.Checkpointdistance = target; break;
            case Kind::Stunts: m.Noofstunts = target; break;
        }
        const json& time = Field(file, e, entry, "time");
        if (!time.is_number() || !std::isfinite(time.get<double>())) Fail(file, entry, "time", "not a number");
        // Unlike the target, the time may have a fraction: 90.5 passes, while 0.5 and 3600.5 do
        // not.
        if (!(time.get<double>() >= 1 && time.get<double>() <= kLongestMission))
            Fail(file, entry, "time", "outside 1 to " + std::to_string(static_cast<int>(kLongestMission)) + " seconds");
        m.Missiontime = static_cast<float>(time.get<double>());
        m.Missionrewardvalue = Whole(file, e, entry, "reward", 0, kLargestReward);
        missions.push_back(m);
    }
    return missions;
}

const std::vector<Missiondata>& Missions() {
    // Loaded on the first call. If loading throws, the static stays unset and the next call tries
    // again.
    static const std::vector<Missiondata> missions = LoadMissionTable(AssetsDir() / "missions.json");
    return missions;
}

}  // namespace lw::content
