// The traffic table: the game's own loads and holds the kinds the traffic needs; a broken one
// stops with a message that names the file, the entry and the field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <memory>
#include <thread>

#include <sys/stat.h>
#include <set>
#include <string>

#include "VehicleTable.h"
#include "support/TempDir.h"

namespace lw::content {
namespace {

using nlohmann::json;

// Holds the vehicle table to its rules from two sides. The table served by Vehicles() is checked
// for count, width, weight and sirens, while LoadVehicleTable is given files written into a
// TempDir and must either load them faithfully or throw a TableError that points at the fault.
// GameTable parses the asset afresh on each call, so tests damage their own copy. Refusal runs the
// loader on a separate thread, so a load that blocks becomes a failed check and not a hung run.
json GameTable() {
    std::ifstream in(AssetsDir() / "vehicles.json");
    return json::parse(in);
}

TEST(VehicleTable, TheGamesTableHoldsSixteenKindsThatFitTheRoad) {
    const auto& vehicles = Vehicles();
    ASSERT_EQ(vehicles.size(), 16u);
    std::set<std::string> names;
    int ramps = 0;
    for (const VehicleSpec& v : vehicles) {
        SCOPED_TRACE(v.name);
        names.insert(v.name);
        // One lane is 2.5 m: a vehicle keeps to its own lane and the next one's edge.
        EXPECT_LE(v.size.x, 2.6f);
        EXPECT_FALSE(v.paints.empty());
        ramps += v.ramp;
        // Heavy kinds are the big ones, and the big ones are heavy.
        EXPECT_EQ(v.heavy, v.mass >= 7500) << v.mass;
    }
    // The set drops repeats, so sixteen names here means that no two kinds share one.
    EXPECT_EQ(names.size(), 16u);
    EXPECT_GE(ramps, 2);
    for (const char* siren : {"police car", "ambulance", "fire engine"}) {
        auto it = std::find_if(vehicles.begin(), vehicles.end(), [&](const VehicleSpec& v) { return v.name == siren; });
        // Must be an ASSERT: the next line dereferences the iterator, which is invalid at end().
        ASSERT_NE(it, vehicles.end()) << siren;
        EXPECT_TRUE(it->siren) << siren;
    }
    // The reverse of the loop above: no kind outside those three may carry a siren.
    for (const VehicleSpec& v : vehicles) {
        if (v.siren) {
            EXPECT_TRUE(v.name == "police car" || v.name == "ambulance" || v.name == "fire engine") << v.name;
        }
    }
}

struct Broken {
    const char* what;
    std::function<void(json&)> breakIt;
    std::string entry, field;  // both named in the message ("" for the file as a whole)
};

TEST(VehicleTable, ABrokenTableNamesTheFileTheEntryAndTheField) {
    // Indexes here count from 0 but messages count from 1, so damage to vehicles[3] is expected as
    // "vehicle 4". The entry is named by its position, not by its number field: after the swap the
    // first entry carries number 2, yet "vehicle 1" is expected.
    const Broken cases[] = {
        {"a missing field", [](json& t) { t["vehicles"][3].erase("mass"); }, "vehicle 4", "mass"},
        {"a flag that is not a flag", [](json& t) { t["vehicles"][0]["heavy"] = "yes"; }, "vehicle 1", "heavy"},
        {"a size wider than a lane and a half", [](json& t) { t["vehicles"][11]["size"][0] = 3.4; }, "vehicle 12", "size"},
        {"a size of two numbers", [](json& t) { t["vehicles"][2]["size"] = json::array({1.8, 1.4}); }, "vehicle 3", "size"},
        {"a negative mass", [](json& t) { t["vehicles"][5]["mass"] = -10; }, "vehicle 6", "mass"},
        {"no paints", [](json& t) { t["vehicles"][7]["paints"] = json::array(); }, "vehicle 8", "paints"},
        {"a colour out of range", [](json& t) { t["vehicles"][1]["paints"][0][1] = 1.5; }, "vehicle 2", "paints"},
        {"an unknown engine", [](json& t) { t["vehicles"][9]["engine"] = "steam"; }, "vehicle 10", "engine"},
        {"an empty name", [](json& t) { t["vehicles"][4]["name"] = ""; }, "vehicle 5", "name"},
        {"a name used twice", [](json& t) { t["vehicles"][6]["name"] = t["vehicles"][0]["name"]; }, "vehicle 7", "name"},
        {"a number used twice", [](json& t) { t["vehicles"][2]["number"] = 2; }, "vehicle 3", "number"},
        {"a number out of order", [](json& t) { std::swap(t["vehicles"][0], t["vehicles"][1]); }, "vehicle 1", "number"},
        {"a number that is not whole", [](json& t) { t["vehicles"][0]["number"] = 1.5; }, "vehicle 1", "number"},
        {"a number past the last resource", [](json& t) { t["vehicles"][15]["number"] = 17; }, "vehicle 16", "number"},
        {"fifteen vehicles", [](json& t) { t["vehicles"].erase(15); }, "the file", "vehicles"},
        {"an entry that is not an object", [](json& t) { t["vehicles"][0] = 3; }, "vehicle 1", ""},
        {"no list", [](json& t) { t.erase("vehicles"); }, "the file", "vehicles"},
    };
    test::TempDir dir;
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        // Parsed again for each case, so one case's damage never carries over into the next.
        json table = GameTable();
        c.breakIt(table);
        const auto file = dir.Path() / "vehicles.json";
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // the loader opens the file.
        std::ofstream(file) << table.dump(1);
        try {
            LoadVehicleTable(file);
            // Reached only when nothing was thrown. It records a failure without leaving the loop,
            // so the remaining cases still run.
            ADD_FAILURE() << "the table was accepted";
        } catch (const TableError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            // Looks for, say, vehicle 4, field "mass". With no field the entry must be followed by
            // a colon, as in "vehicle 1:", which also keeps "vehicle 1" from matching "vehicle
            // 16".
            EXPECT_NE(message.find(c.entry + (c.field.empty() ? ":" : ", field \"" + c.field + "\"")), std::string::npos)
                << message;
        }
    }
}

// The loader's message for a file, or "" when it was accepted. Gives up on a load that is
// still waiting after a few seconds, and lets it go by writing to the pipe it waits on.
std::string Refusal(const std::filesystem::path& file) {
    // Shared with the thread, because the waiting side can return while the thread is still
    // finishing set_value.
    auto result = std::make_shared<std::promise<std::string>>();
    std::future<std::string> done = result->get_future();
    // Captures by value, since a detached thread may outlast this call's locals. Exceptions are
    // turned into text inside it, as one that escaped would end the whole test program.
    std::thread([file, result] {
        try {
            LoadVehicleTable(file);
            result->set_value("");
        } catch (const TableError& e) {
            result->set_value(e.what());
        } catch (const std::exception& e) {
            result->set_value(std::string("not a table error: ") + e.what());
        }
    }).detach();
    if (done.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        std::ofstream(file) << "{}";
        // Waits without a limit, so the loader is done with the file before the caller's folder is
        // removed.
        done.wait();
        return "still waiting after 5 s";
    }
    return done.get();
}

TEST(VehicleTable, AFileThatCannotBeReadOrParsedSaysSo) {
    test::TempDir dir;
    std::ofstream(dir.Path() / "bad.json") << "{ \"vehicles\": [";
    std::filesystem::create_directory(dir.Path() / "folder.json");
    // Opening a pipe for reading blocks until a writer appears, so a loader that simply opened it
    // would run into Refusal's time limit.
    ASSERT_EQ(::mkfifo((dir.Path() / "pipe.json").c_str(), 0600), 0);
    const struct {
        const char* file;
        const char* says;
    } cases[] = {{"absent.json", "No such file"}, {"bad.json", "not valid JSON"},
                 {"folder.json", "a folder, not a file"}, {"pipe.json", "a named pipe, not a file"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        std::string message = Refusal(dir.Path() / c.file);
        // An accepted file gives an empty message, which contains neither text, so acceptance
        // fails here too.
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_NE(message.find((dir.Path() / c.file).string()), std::string::npos) << message;
    }
}

TEST(VehicleTable, AValidCopyLoadsAsTheGamesOwn) {
    test::TempDir dir;
    std::ofstream(dir.Path() / "vehicles.json") << GameTable().dump();
    auto copy = LoadVehicleTable(dir.Path() / "vehicles.json");
    // Stops on a mismatch, because the loop uses the copy's indexes on Vehicles() as well.
    ASSERT_EQ(copy.size(), Vehicles().size());
    for (size_t i = 0; i < copy.size(); ++i) {
        // Numbers run from 1 in file order: index 0 holds 1 and index 15 holds 16.
        EXPECT_EQ(copy[i].number, static_cast<int>(i) + 1);
        EXPECT_EQ(copy[i].name, Vehicles()[i].name);
        EXPECT_EQ(copy[i].size, Vehicles()[i].size);
        // Compares only how many paints there are, not their colours.
        EXPECT_EQ(copy[i].paints.size(), Vehicles()[i].paints.size());
    }
}

}  // namespace
}  // namespace lw::content
