/*
 * Turns the vehicle table's JSON into a list of checked specs. The text is read whole, parsed, and
 * then walked entry by entry, with an Entry wrapping each one so that a bad value throws a
 * TableError saying where it is. The first fault ends the load, so callers get a complete table or
 * none. Vehicles() keeps the one list the game shares.
 */
#include "VehicleTable.h"

#include <nlohmann/json.hpp>

#include <set>

#include "TableFields.h"
#include "TableFile.h"
#include "state/Vocabulary.h"

namespace lw::content {

namespace {

using nlohmann::json;

// Reads the fields of one entry, naming the file and entry in every complaint.
class Entry : public TableFields<Entry> {
public:
    Entry(const std::filesystem::path& file, std::string name, const json& e)
        : TableFields(e), file_(file), name_(std::move(name)) {}

    // TableFields calls this for its own complaints too. An empty field leaves out the field part:
    // a missing mass in the third entry ends in: vehicle 3, field "mass": missing.
    [[noreturn]] void Fail(const std::string& field, const std::string& problem) const {
        throw TableError(file_.string() + ": " + name_ + (field.empty() ? "" : ", field \"" + field + "\"") + ": " +
                         problem);
    }

    Color Rgb(const char* field, const json& v) const {
        if (!v.is_array() || v.size() != 3) Fail(field, "a colour is not a list of three numbers");
        float c[3];
        for (size_t i = 0; i < 3; ++i) {
            if (!v[i].is_number()) Fail(field, "a colour is not a list of three numbers");
            double d = v[i].get<double>();
            if (!(d >= 0 && d <= 1)) Fail(field, "colour components must be 0 to 1");
            c[i] = static_cast<float>(d);
        }
        return {c[0], c[1], c[2], 1};
    }

private:
    const std::filesystem::path& file_;
    std::string name_;
};

}  // namespace

// The path is used here to read; the parser takes it only to name the file in its complaints.
std::vector<VehicleSpec> LoadVehicleTable(const std::filesystem::path& file) {
    return ParseVehicleTable(ReadTableFile(file), file);
}

std::vector<VehicleSpec> ParseVehicleTable(const std::string& text, const std::filesystem::path& file) {
    Entry whole(file, "the file", json::object());
    // With exceptions off, bad JSON comes back as a discarded value, so it is reported as a
    // TableError like every other fault.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) whole.Fail("", "is not valid JSON");
    if (!doc.is_object() || !doc.contains("vehicles") || !doc["vehicles"].is_array())
        whole.Fail("vehicles", "missing or not a list");
    const json& list = doc["vehicles"];
    // Together with the order check below, this makes the numbers run from 1 to VehicleCount
    // without a gap, which the lookup by number in RegisterTraffic relies on.
    if (list.size() != static_cast<size_t>(Resources::VehicleCount))
        whole.Fail("vehicles", "has " + std::to_string(list.size()) + " entries, not " +
                                   std::to_string(Resources::VehicleCount));
    std::vector<VehicleSpec> vehicles;
    std::set<std::string> names;
    for (size_t i = 0; i < list.size(); ++i) {
        const json& e = list[i];
        Entry entry(file, "vehicle " + std::to_string(i + 1), e);
        // Checked before any field is read; otherwise an entry that is a bare 5 would be reported
        // as lacking its number.
        if (!e.is_object()) entry.Fail("", "not an object");
        VehicleSpec v;
        const json& number = entry.Field("number");
        if (!number.is_number_integer()) entry.Fail("number", "not a whole number");
        long long n = number.get<long long>();
        if (n < 1 || n > Resources::VehicleCount)
            entry.Fail("number", "outside 1 to " + std::to_string(Resources::VehicleCount));
        // Runs before the order check to give the clearer message: a third entry numbered 1 is
        // told that vehicle 1 has that number, while one numbered 5 is told it must be 3.
        for (const VehicleSpec& earlier : vehicles)
            if (earlier.number == n)
                entry.Fail("number", std::to_string(n) + " is also the number of vehicle " +
                                         std::to_string(&earlier - vehicles.data() + 1));
        if (n != static_cast<long long>(i) + 1) entry.Fail("number", "must be " + std::to_string(i + 1) + ", in order");
        v.number = static_cast<int>(n);
        v.name = entry.Text("name");
        if (!names.insert(v.name).second) entry.Fail("name", "\"" + v.name + "\" is used by an earlier vehicle");
        const json& size = entry.Field("size");
        if (!size.is_array() || size.size() != 3) entry.Fail("size", "not a list of width, height and length");
        // A vehicle fits within one lane and a half of the 10 m road, and under the gantries.
        v.size = {static_cast<float>(entry.Number("size", size[0], 1.2, 2.6)),
                  static_cast<float>(entry.Number("size", size[1], 1.0, 4.2)),
                  static_cast<float>(entry.Number("size", size[2], 2.5, 18.75))};
        v.mass = static_cast<float>(entry.Number("mass", 500, 45000));
        v.heavy = entry.Flag("heavy");
        v.siren = entry.Flag("siren");
        v.ramp = entry.Flag("ramp");
        const json& paints = entry.Field("paints");
        if (!paints.is_array() || paints.empty()) entry.Fail("paints", "not a list of at least one colour");
        for (const json& p : paints) v.paints.push_back(entry.Rgb("paints", p));
        v.engine = entry.Text("engine");
        if (v.engine != "petrol" && v.engine != "diesel" && v.engine != "electric")
            entry.Fail("engine", "must be petrol, diesel or electric");
        vehicles.push_back(std::move(v));
    }
    return vehicles;
}

// Loaded on the first call and kept until the program ends, so later edits to the file are not
// seen. If loading throws, nothing is kept and the next call tries again.
const std::vector<VehicleSpec>& Vehicles() {
    static const std::vector<VehicleSpec> vehicles = LoadVehicleTable(AssetsDir() / "vehicles.json");
    return vehicles;
}

}  // namespace lw::content
