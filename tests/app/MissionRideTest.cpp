// Missions from the command line: --ride mission --mission N starts mission N as the mission page
// would and refuses a locked one; the bot rider completes mission 0, which opens mission 1 and
// pays once, and with --runs goes back into the same mission through the menus.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "MissionTable.h"
#include "Ride.h"
#include "menus/Menupage.h"
#include "run/UIcontrol.h"
#include "state/Vocabulary.h"
#include "state/Storedprogress.h"
#include "support/GameFixture.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace lw {
namespace {

class MissionRideTest : public test::GameFixture {
protected:
    // A seed on which the bot meets mission 0's goal: what is tested here is what completing it
    // opens and pays. How often the bot meets each goal is for scripts/mission-table.py to tell.
    static constexpr uint64_t kMissionSeed = 8;

    app::RideReport Ride(int mission, int runs = 1, uint64_t seed = kMissionSeed) {
        app::RideOptions options;
        options.mode = "mission";
        options.mission = mission;
        options.autopilot = true;
        options.runs = runs;
        options.seconds = 400;
        ResetSharedState();
        world = std::make_unique<World>(seed);
        app::RideReport report;
        std::string error;
        EXPECT_EQ(app::RunRide(options, report, error), 0) << error;
        return report;
    }
};

TEST_F(MissionRideTest, TheBotCompletesMissionZeroWhichOpensMissionOneAndPaysOnce) {
    const int reward = content::Missions()[0].Missionrewardvalue;
    ASSERT_GT(reward, 0);
    app::RideReport first = Ride(0);
    ASSERT_EQ(first.scene, "Ingame");
    EXPECT_EQ(first.page, "results");
    EXPECT_EQ(first.result, "YOU WON!");
    EXPECT_EQ(first.missionsUnlocked, 2);
    EXPECT_EQ(first.missionReward, reward);
    EXPECT_EQ(first.cash, first.coins + reward);
    EXPECT_TRUE(first.missionCompletedAt.has_value());
    EXPECT_GE(first.missionProgress, first.missionTarget);

    // Played again, it opens nothing more and pays only the coins of the road.
    app::RideReport again = Ride(0);
    EXPECT_EQ(again.result, "YOU WON!");
    EXPECT_EQ(again.missionsUnlocked, 2);
    EXPECT_EQ(again.missionReward, 0);
    EXPECT_EQ(again.cash, first.cash + again.coins);

    // With two runs the bot presses on from the results, through the mission page (whose list
    // starts scrolled to the newest open mission) and the garage, into mission 0 again.
    app::RideReport twice = Ride(0, 2);
    EXPECT_EQ(twice.runs, 2);
    EXPECT_EQ(twice.mission, 0);
    EXPECT_EQ(twice.page, "results");
    EXPECT_EQ(twice.missionsUnlocked, 2);
    EXPECT_GT(twice.cash, again.cash + twice.coins);  // the first of the two runs credited its coins too
}

// In a mission to collect coins the bot rides for them: on seeds where riding past them fell
// short of the goal (7 and 11) it meets it.
TEST_F(MissionRideTest, InACoinMissionTheBotRidesForTheCoins) {
    for (uint64_t seed : {7u, 9u, 11u}) {
        app::RideReport report = Ride(0, 1, seed);
        EXPECT_EQ(report.result, "YOU WON!") << "seed " << seed;
        EXPECT_GE(report.missionProgress, report.missionTarget) << "seed " << seed;
        Prefs::SetInt(Storedprogress::Totalchallengesunlocked, 1);  // the next seed plays the newest mission again
    }
}

TEST_F(MissionRideTest, InAStuntMissionTheBotRidesAtRampsAndJumpsThem) {
    // The table's first stunt mission; the bot rides round ramps in any other run.
    const auto& table = content::Missions();
    int stunts = 0;
    while (table[static_cast<size_t>(stunts)].Currentmissintype != Missiondata::Missiontype::Stunts) ++stunts;
    Prefs::SetInt(Storedprogress::Totalchallengesunlocked, stunts + 1);
    app::RideReport report = Ride(stunts);
    EXPECT_EQ(report.missionKind, "stunts");
    EXPECT_GE(report.stunts, report.missionTarget);
    EXPECT_EQ(report.result, "YOU WON!");
}

TEST_F(MissionRideTest, TheReportNamesTheMissionItsGoalAndProgressOnlyInAMission) {
    app::RideReport report = Ride(0);
    nlohmann::json j = nlohmann::json::parse(report.ToJson());
    EXPECT_EQ(j["mission"], 0);
    EXPECT_EQ(j["mission_kind"], content::MissionKindName(content::Missions()[0].Currentmissintype));
    EXPECT_EQ(j["mission_target"], content::Missions()[0].Target());
    EXPECT_TRUE(j["mission_progress"].is_number());
    EXPECT_TRUE(j["mission_time_left"].is_number());
    EXPECT_LT(j["mission_time_left"].get<double>(), content::Missions()[0].Missiontime);
    EXPECT_EQ(j["missions_unlocked"], 2);

    app::RideOptions free;
    free.seconds = 3;
    ResetSharedState();
    world = std::make_unique<World>(kSeed);
    std::string error;
    app::RideReport freeReport;
    ASSERT_EQ(app::RunRide(free, freeReport, error), 0);
    j = nlohmann::json::parse(freeReport.ToJson());
    EXPECT_FALSE(j.contains("mission"));
    EXPECT_FALSE(j.contains("mission_kind"));
    EXPECT_EQ(j["missions_unlocked"], 2);  // the stored count, in every report
}

TEST_F(MissionRideTest, BackFromARunTheBotDragsTheMissionListToItsMissionWhereverItStands) {
    const int last = static_cast<int>(content::Missions().size()) - 1;
    const struct {
        int mission, unlocked;
    } cases[] = {{0, 2}, {20, 21}, {3, last + 1}, {last, last + 2}, {16, 17}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mission " << c.mission << " of " << c.unlocked << " open");
        ResetSharedState();
        world = std::make_unique<World>(kSeed);
        Prefs::SetInt(Storedprogress::Totalchallengesunlocked, c.unlocked);
        // As the results page of a mission leaves the menus: they reopen the mission page.
        Menupage::Isstarted = true;
        Menupage::IsFromChallengespage = true;
        LoadScene(Scenes::Menu);
        app::Autopilot::Options options;
        options.mission = c.mission;
        app::Autopilot bot(options);
        for (int frame = 0; frame < 60 * 20 && world->SceneName() != Scenes::Ingame; ++frame) {
            bot.BeforeFrame(*world);
            world->Frame(1.0 / 60);
        }
        EXPECT_EQ(world->SceneName(), Scenes::Ingame);
        EXPECT_TRUE(Menupage::Missionmode);
        EXPECT_EQ(UIcontrol::Missionnumber, c.mission);
    }
}

TEST_F(MissionRideTest, AMissionRidesTwoWayFromMissionFiveAndByNightWhenAskedWhateverElseIsAsked) {
    Prefs::SetInt(Storedprogress::Totalchallengesunlocked, 10);
    const struct {
        int mission;
        bool night, twoWay;  // asked for on the command line
        bool ridesTwoWay;
    } cases[] = {{4, false, true, false}, {5, false, false, true}, {0, true, false, false}, {9, true, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mission);
        app::RideOptions options;
        options.mode = "mission";
        options.mission = c.mission;
        options.night = c.night;
        options.twoWay = c.twoWay;
        options.seconds = 1.5;
        ResetSharedState();
        world = std::make_unique<World>(kSeed);
        app::RideReport report;
        std::string error;
        ASSERT_EQ(app::RunRide(options, report, error), 0) << error;
        EXPECT_TRUE(Menupage::Missionmode);
        EXPECT_EQ(Menupage::Checkistwoway, c.ridesTwoWay);
        if (c.night) EXPECT_TRUE(Menupage::Nightmode);
        EXPECT_EQ(report.mission, c.mission);
    }
}

TEST(MissionCommandLine, RefusesALockedOrUnknownMissionWithCodeTwoAndStoresNothing) {
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--ride", "mission", "--mission", "5"}, "mission 5 is locked"},
        {{"--ride", "mission", "--mission", "1"}, "only mission 0 is open"},
        {{"--ride", "mission", "--mission", "-1"}, "no mission -1"},
        {{"--ride", "mission", "--mission", std::to_string(content::Missions().size())}, "the missions are 0 to"},
        {{"--ride", "mission"}, "go together"},
        {{"--ride", "free", "--mission", "0"}, "go together"},
        {{"--mission", "0"}, "go together"},
    };
    for (const auto& c : cases) {
        test::TempDir data;
        std::vector<std::string> args = {"--headless", "--seconds", "2", "--report", "--data-dir", data.Path().string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        test::GameRun run = test::RunGameBinary(args);
        SCOPED_TRACE(run.output);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_NE(run.output.find(c.says), std::string::npos);
        EXPECT_EQ(run.output.find('{'), std::string::npos);  // no run, no report
        // Nothing stored: not even the first-launch values the menus would write.
        if (std::filesystem::exists(data.Path() / kPrefsFileName)) {
            auto store = PreferenceStore::Open(data.Path() / kPrefsFileName);
            ASSERT_TRUE(store);
            EXPECT_FALSE(store->HasKey(Storedprogress::Totalchallengesunlocked));
            EXPECT_FALSE(store->HasKey(Storedprogress::Totalcash));
        }
    }
}

}  // namespace
}  // namespace lw
