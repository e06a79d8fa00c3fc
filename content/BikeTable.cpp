/*
 * Turns the JSON table of bikes into a checked list of BikeSpec and finds the folder that holds
 * it. Bikes() asks AssetsDir() for the folder, and LoadBikeTable hands the file's text to
 * ParseBikeTable, which reads each entry through the small helpers Field, Number and Rgb. A broken
 * rule ends in Fail, which throws a TableError, so a caller gets a whole valid table or none.
 * Rules that compare bikes run only after every entry has been read.
 */
#include "BikeTable.h"

#include <nlohmann/json.hpp>

#include <cstdlib>

#include "state/Vocabulary.h"

namespace lw::content {

namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::filesystem::path& file, const std::string& entry, const std::string& field,
                       const std::string& problem) {
    // An empty field drops the middle part. With both given, a message reads like: bikes.json:
    // bike 2, field "price": missing.
    throw TableError(file.string() + ": " + entry + (field.empty() ? "" : ", field \"" + field + "\"") + ": " +
                     problem);
}

// The result refers into the parsed document, so it must not outlive it.
const json& Field(const std::filesystem::path& file, const json& e, const std::string& entry, const char* field) {
    if (!e.contains(field)) Fail(file, entry, field, "missing");
    return e.at(field);
}

double Number(const std::filesystem::path& file, const json& e, const std::string& entry, const char* field,
              double lo, double hi) {
    const json& v = Field(file, e, entry, field);
    if (!v.is_number()) Fail(file, entry, field, "not a number");
    double d = v.get<double>();
    // Both bounds are allowed. Writing the test as "not inside" also refuses a NaN, which fails
    // every comparison.
    if (!(d >= lo && d <= hi)) Fail(file, entry, field, "outside " + std::to_string(lo) + " to " + std::to_string(hi));
    return d;
}

Color Rgb(const std::filesystem::path& file, const json& e, const std::string& entry, const char* field) {
    const json& v = Field(file, e, entry, field);
    if (!v.is_array() || v.size() != 3) Fail(file, entry, field, "not a list of three numbers");
    float c[3];
    for (size_t i = 0; i < 3; ++i) {
        if (!v[i].is_number()) Fail(file, entry, field, "not a list of three numbers");
        double d = v[i].get<double>();
        if (!(d >= 0 && d <= 1)) Fail(file, entry, field, "colour components must be 0 to 1");
        c[i] = static_cast<float>(d);
    }
    return {c[0], c[1], c[2], 1};
}

}  // namespace

std::vector<BikeSpec> LoadBikeTable(const std::filesystem::path& file) {
    return ParseBikeTable(ReadTableFile(file), file);
}

std::vector<BikeSpec> ParseBikeTable(const std::string& text, const std::filesystem::path& file) {
    // With exceptions turned off, bad JSON comes back as a discarded value, so it can be reported
    // as a TableError naming the file.
    json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) Fail(file, "the file", "", "is not valid JSON");
    if (!doc.is_object() || !doc.contains("bikes") || !doc["bikes"].is_array())
        Fail(file, "the file", "bikes", "missing or not a list");
    const json& list = doc["bikes"];
    if (list.size() != static_cast<size_t>(Resources::BikeCount))
        Fail(file, "the file", "bikes", "has " + std::to_string(list.size()) + " entries, not " +
                                            std::to_string(Resources::BikeCount));
    std::vector<BikeSpec> bikes;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string entry = "bike " + std::to_string(i + 1);
        const json& e = list[i];
        if (!e.is_object()) Fail(file, entry, "", "not an object");
        BikeSpec b;
        // Number alone would let 1.5 through, and the cast would cut it to 1.
        if (!Field(file, e, entry, "number").is_number_integer()) Fail(file, entry, "number", "not a whole number");
        b.number = static_cast<int>(Number(file, e, entry, "number", 1, Resources::BikeCount));
        // Keeps list order and numbering in step: bike n sits at index n - 1, which also rules out
        // duplicates and gaps.
        if (b.number != static_cast<int>(i) + 1) Fail(file, entry, "number", "must be " + std::to_string(i + 1));
        const json& name = Field(file, e, entry, "name");
        if (!name.is_string() || name.get<std::string>().empty()) Fail(file, entry, "name", "not a name");
        b.name = name.get<std::string>();
        const json& style = Field(file, e, entry, "style");
        static const char* kStyles[] = {"sport", "naked", "cruiser", "supermoto", "touring"};
        bool known = false;
        if (style.is_string())
            for (const char* s : kStyles) known |= style.get<std::string>() == s;
        if (!known) Fail(file, entry, "style", "must be sport, naked, cruiser, supermoto or touring");
        b.style = style.get<std::string>();
        const json& price = Field(file, e, entry, "price");
        // The range is tested as long long, before narrowing to int, so 5000000000 is refused
        // rather than wrapped into some other price.
        if (!price.is_number_integer() || price.get<long long>() < 0 || price.get<long long>() > 100000000)
            Fail(file, entry, "price", "not a whole number of coins from 0 to 100000000");
        b.price = static_cast<int>(price.get<long long>());
        // Top speeds stay within what the road and the boost (+20 m/s) were tuned for.
        b.maxspeed = static_cast<float>(Number(file, e, entry, "maxspeed", 10, 70));
        b.speed = static_cast<float>(Number(file, e, entry, "speed", 0, 1));
        b.power = static_cast<float>(Number(file, e, entry, "power", 0, 1));
        b.suspension = static_cast<float>(Number(file, e, entry, "suspension", 0, 1));
        b.paint = Rgb(file, e, entry, "paint");
        b.trim = Rgb(file, e, entry, "trim");
        bikes.push_back(b);
    }
    if (bikes[0].price != 0) Fail(file, "bike 1", "price", "the first bike is owned from the start and costs 0");
    // Compares every ordered pair, so a faster bike may never cost less than a slower one. A bike
    // of 50 m/s at 900 coins fails beside one of 45 m/s at 1000; equal prices pass.
    for (size_t i = 0; i < bikes.size(); ++i)
        for (size_t j = 0; j < bikes.size(); ++j)
            if (bikes[i].maxspeed > bikes[j].maxspeed && bikes[i].price < bikes[j].price)
                Fail(file, "bike " + std::to_string(i + 1), "price",
                     "is below that of the slower bike " + std::to_string(j + 1));
    return bikes;
}

std::filesystem::path AssetsDir() {
    const char* env = std::getenv("LANEWEAVER_ASSETS_DIR");
    // The variable wins over both other places, and its folder is not checked here. Set but empty
    // counts as unset.
    if (env && *env) return std::filesystem::path(env);
    // An installed game finds its tables beside it (bin/../share/laneweaver, wherever the prefix
    // was put); a game in its build folder finds none there and reads the source tree's.
    std::error_code error;
    // The error code overload doesn't throw, so an unreadable link just leads to the fallback at
    // the end.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path installed = self.parent_path() / LANEWEAVER_INSTALLED_ASSETS_DIR;
        if (std::filesystem::exists(installed / "bikes.json", error)) return installed.lexically_normal();
    }
    return std::filesystem::path(LANEWEAVER_ASSETS_DIR);
}

// Loaded on the first call and kept until the program ends. If loading throws, nothing is kept and
// the next call tries again.
const std::vector<BikeSpec>& Bikes() {
    static const std::vector<BikeSpec> bikes = LoadBikeTable(AssetsDir() / "bikes.json");
    return bikes;
}

}  // namespace lw::content
