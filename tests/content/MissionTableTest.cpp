// The mission table: the game's own teaches every kind of goal and rises in difficulty, its
// rewards buy the middle of the garage, and a broken one stops with a message that names the
// file, the mission and the field.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "BikeTable.h"
#include "MissionTable.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace lw::content {
namespace {

using nlohmann::json;
using Kind = Missiondata::Missiontype;

json GameTable() {
    std::ifstream in(AssetsDir() / "missions.json");
    return json::parse(in);
}

TEST(MissionTable, TheGamesTableTeachesEveryGoalAndRisesInDifficulty) {
    const auto& missions = Missions();
    ASSERT_GE(missions.size(), 30u);
    // The first five missions show one goal each, before the two-way traffic of mission 5.
    std::set<Kind> first;
    for (size_t i = 0; i < 5; ++i) first.insert(missions[i].Currentmissintype);
    EXPECT_EQ(first.size(), 5u);
    // Each kind's targets never fall from one of its missions to the next.
    for (Kind kind : {Kind::Coins, Kind::Distance, Kind::Overtake, Kind::Checkpoint, Kind::Stunts}) {
        SCOPED_TRACE(MissionKindName(kind));
        int last = 0, count = 0;
        for (const Missiondata& m : missions) {
            if (m.Currentmissintype != kind) continue;
            EXPECT_GE(m.Target(), last);
            last = m.Target();
            ++count;
        }
        EXPECT_GE(count, 4);
    }
    // Only the field of a mission's own kind holds a target.
    for (const Missiondata& m : missions) {
        const int set = (m.Cointargetvalue > 0) + (m.Distancevalue > 0) + (m.Overtakevalue > 0) +
                        (m.Checkpointdistance > 0) + (m.Noofstunts > 0);
        EXPECT_EQ(set, 1);
        EXPECT_GT(m.Target(), 0);
    }
}

TEST(MissionTable, PlayingTheMissionsBuysTheMiddleOfTheGarage) {
    long long rewards = 0, half = 0;
    for (const Missiondata& m : Missions()) rewards += m.Missionrewardvalue;
    const auto& bikes = Bikes();
    // Every bike up to the middle one, bought in turn, from the rewards alone.
    for (size_t i = 0; i < bikes.size() / 2; ++i) half += bikes[i].price;
    EXPECT_GE(rewards, half);
    // ... but not the whole garage: the dearest bikes are for the coins of the road.
    long long all = 0;
    for (const BikeSpec& b : bikes) all += b.price;
    EXPECT_LT(rewards, all);
}

struct Broken {
    const char* what;
    std::function<void(json&)> breakIt;
    std::string entry, field;  // both named in the message ("" for the file as a whole)
};

TEST(MissionTable, ABrokenTableNamesTheFileTheMissionAndTheField) {
    const Broken cases[] = {
        {"an unknown kind", [](json& t) { t["missions"][2]["kind"] = "wheelies"; }, "mission 2", "kind"},
        {"a kind that is not a name", [](json& t) { t["missions"][0]["kind"] = 3; }, "mission 0", "kind"},
        {"a missing target", [](json& t) { t["missions"][4].erase("target"); }, "mission 4", "target"},
        {"a target of nothing", [](json& t) { t["missions"][1]["target"] = 0; }, "mission 1", "target"},
        {"a target in parts", [](json& t) { t["missions"][3]["target"] = 2.5; }, "mission 3", "target"},
        {"a target past all bounds", [](json& t) { t["missions"][5]["target"] = 1e12; }, "mission 5", "target"},
        {"a timer that is already up", [](json& t) { t["missions"][6]["time"] = 0; }, "mission 6", "time"},
        {"a timer in words", [](json& t) { t["missions"][7]["time"] = "ninety"; }, "mission 7", "time"},
        {"a negative reward", [](json& t) { t["missions"][8]["reward"] = -100; }, "mission 8", "reward"},
        {"a misspelt field", [](json& t) { t["missions"][9]["targte"] = 3; }, "mission 9", "targte"},
        {"an entry that is not an object", [](json& t) { t["missions"][10] = "coins"; }, "mission 10", ""},
        {"no missions", [](json& t) { t["missions"] = json::array(); }, "the file", "missions"},
        {"no list", [](json& t) { t.erase("missions"); }, "the file", "missions"},
    };
    test::TempDir dir;
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.what);
        json table = GameTable();
        c.breakIt(table);
        const auto file = dir.Path() / "missions.json";
        std::ofstream(file) << table.dump(1);
        try {
            LoadMissionTable(file);
            ADD_FAILURE() << "the table was accepted";
        } catch (const TableError& e) {
            std::string message = e.what();
            EXPECT_NE(message.find(file.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.entry + (c.field.empty() ? ":" : ", field \"" + c.field + "\"")), std::string::npos)
                << message;
        }
    }
}

TEST(MissionTable, AValidCopyLoadsAsTheGamesOwnAndTheGameRefusesABrokenOne) {
    test::TempDir dir;
    std::ofstream(dir.Path() / "missions.json") << GameTable().dump();
    auto copy = LoadMissionTable(dir.Path() / "missions.json");
    ASSERT_EQ(copy.size(), Missions().size());
    for (size_t i = 0; i < copy.size(); ++i) {
        EXPECT_EQ(copy[i].Currentmissintype, Missions()[i].Currentmissintype);
        EXPECT_EQ(copy[i].Target(), Missions()[i].Target());
        EXPECT_EQ(copy[i].Missiontime, Missions()[i].Missiontime);
        EXPECT_EQ(copy[i].Missionrewardvalue, Missions()[i].Missionrewardvalue);
    }

    // The game itself stops before it starts, exit 1, naming the file, the mission and the field.
    for (const char* table : {"bikes.json", "vehicles.json"})
        std::filesystem::copy_file(AssetsDir() / table, dir.Path() / table);
    json broken = GameTable();
    broken["missions"][12]["reward"] = "lots";
    std::ofstream(dir.Path() / "missions.json", std::ios::trunc) << broken.dump();
    test::TempDir data;
    test::GameRun run = test::RunGameBinary({"--headless", "--seconds", "1", "--data-dir", data.Path().string()},
                                            {{"LANEWEAVER_ASSETS_DIR", dir.Path().string()}});
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("missions.json: mission 12, field \"reward\""), std::string::npos) << run.output;
}

}  // namespace
}  // namespace lw::content
