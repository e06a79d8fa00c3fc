// The bot rider on a road laid out by hand: what it does where a player would have to think.
#include <gtest/gtest.h>

#include <sstream>

#include "Autopilot.h"
#include "Ride.h"
#include "support/RideFixture.h"
#include "traffic/MovingAICar.h"

namespace lw {
namespace {

class AutopilotTest : public test::RideFixture {
protected:
    struct Seen {
        bool boosted = false;
        float slowest = 1e9f;  // m/s
    };
    // Rides `seconds` with the bot at 60 frames a second, as the command line does.
    Seen Ride(app::Autopilot& bot, double seconds) {
        Seen seen;
        const double end = world->TimeSinceSceneLoad() + seconds;
        while (world->TimeSinceSceneLoad() < end && !Gamecontrol::Gamestopnow) {
            bot.BeforeFrame(*world);
            world->Frame(1.0 / 60.0);
            seen.boosted = seen.boosted || Gamecontrol::Boosterclicked;
            seen.slowest = std::min(seen.slowest, bike->speed);
        }
        return seen;
    }
    // A vehicle of the kind (1..16) at x, `ahead` metres in front of the bike, driving its lane.
    GameObject* Place(int kind, float x, float ahead, bool oncoming = false) {
        GameObject* root = Instantiate(Resources::Vehicle(kind), {x, 0, BikePosition().z + ahead});
        EXPECT_NE(root, nullptr);
        if (!root) return nullptr;
        GameObject& vehicle = root->GetTransform().Children().front()->GetGameObject();
        if (auto* car = vehicle.GetComponent<MovingAICar>()) car->Istwoway = oncoming;
        return &vehicle;
    }
    void FillGauge() {  // the left Control key's shortcut
        InputSystem::Get().SetKey(Key::LeftControl, true);
        Step();
        InputSystem::Get().SetKey(Key::LeftControl, false);
        Step();
    }
};

// Four city buses side by side close the road; without the one at +1.3 m there is a way
// through. With a full gauge either way: the bot must not boost into a closed road.
TEST_F(AutopilotTest, AWallOfTrafficIsWaitedBehindAndAGapInItTaken) {
    struct Case {
        const char* name;
        bool gap;
    };
    for (const Case& c : {Case{"closed", false}, Case{"gap", true}}) {
        SCOPED_TRACE(c.name);
        StartQuietRide();
        Release();
        FillGauge();
        GameObject* last = nullptr;
        for (float x : {-3.9f, -1.3f, 1.3f, 3.9f})
            if (!c.gap || x != 1.3f) last = Place(12, x, 70);
        ASSERT_NE(last, nullptr);
        app::Autopilot bot({});
        const Seen seen = Ride(bot, 12);
        EXPECT_EQ(bike->Crashes, 0);
        EXPECT_EQ(bike->Health, 100.0f) << "not even a knock";
        const float wallBack = last->GetTransform().Position().z - 6.0f;  // a bus is 12 m long
        if (c.gap) {
            EXPECT_GT(BikePosition().z, wallBack + 12.0f) << "through the gap";
            EXPECT_GT(seen.slowest, 25.0f) << "no need to wait for the traffic";
        } else {
            EXPECT_LT(BikePosition().z, wallBack) << "still behind the wall";
            EXPECT_LT(seen.slowest, 21.0f) << "down to the traffic's pace";
            EXPECT_FALSE(seen.boosted);
        }
    }
}

TEST_F(AutopilotTest, AFullGaugeOnAClearRoadIsABoost) {
    StartQuietRide();
    Release();
    FillGauge();
    app::Autopilot bot({});
    EXPECT_TRUE(Ride(bot, 2).boosted);
    EXPECT_EQ(bike->Crashes, 0);
}

// Over ten free rides of a minute and a half, the bot gets past the slow traffic rather than
// settle in behind it: a rider stuck behind a truck for half a minute overtakes a handful.
TEST_F(AutopilotTest, OverManyRidesTheSlowTrafficIsOvertaken) {
    int overtakes = 0, crashes = 0;
    std::string each;
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        app::RideOptions options;
        options.seconds = 90;
        options.autopilot = true;
        options.seed = seed;
        ResetSharedState();
        world = std::make_unique<World>(seed);
        app::RideReport report;
        std::string error;
        ASSERT_EQ(app::RunRide(options, report, error), 0) << error;
        overtakes += report.overtakes;
        crashes += report.crashes;
        each += " " + std::to_string(report.overtakes);
    }
    // 295 now; 237 when a near miss could outscore an open way and the bot stayed behind.
    EXPECT_GE(overtakes, 270) << "overtakes by seed:" << each;
    EXPECT_LE(crashes, 2);
}

// Oncoming traffic closes at the bike's speed and its own: a bus in the bike's lane and another
// beside it, 200 m off, are passed untouched.
TEST_F(AutopilotTest, OncomingTrafficIsPassedUntouched) {
    StartQuietRide();
    Release();
    const float x = BikePosition().x;
    GameObject* bus = Place(12, x, 200, true);
    Place(14, x - 2.6f, 230, true);
    ASSERT_NE(bus, nullptr);
    app::Autopilot bot({});
    Ride(bot, 6);
    EXPECT_EQ(bike->Crashes, 0);
    EXPECT_EQ(bike->Health, 100.0f);
    EXPECT_LT(bus->GetTransform().Position().z, BikePosition().z) << "the bus is behind";
}

// With --bot-log, a crash writes what the bot saw and chose in the second before it: a line a
// frame, the last with the vehicle it met right ahead. A bus put down just ahead of the bike,
// between two others, cannot be missed.
TEST_F(AutopilotTest, ACrashIsLoggedWithTheSecondBeforeIt) {
    StartQuietRide();
    Release();
    app::RideOptions options;
    options.autopilot = true;
    options.botLog = true;
    app::RideDriver driver(options);
    std::string error;
    ASSERT_TRUE(driver.Bind(*world, error)) << error;
    auto frames = [&](int n) {
        for (int i = 0; i < n && !Gamecontrol::Gamestopnow; ++i) {
            driver.BeforeFrame(*world);
            world->Frame(1.0 / 60.0);
        }
    };
    frames(90);  // a second and a half of riding to remember
    ASSERT_FALSE(Gamecontrol::Gamestopnow);
    const float x = BikePosition().x;
    for (float side : {-2.6f, 0.0f, 2.6f}) Place(12, x + side, 9);  // matching its pace takes 10 m
    Log::Clear();
    frames(120);
    ASSERT_TRUE(Gamecontrol::Gamestopnow) << "the bus was not met";
    driver.BeforeFrame(*world);  // notices the crash
    std::string written;
    for (const std::string& line : Log::Lines())
        if (line.find("The bot crashed") != std::string::npos) written = line;
    ASSERT_FALSE(written.empty());
    std::istringstream lines(written);
    std::string line;
    std::getline(lines, line);  // the heading
    int frameLines = 0;
    std::string last;
    while (std::getline(lines, line))
        if (line.rfind("t ", 0) == 0) {
            ++frameLines;
            last = line;
        }
    EXPECT_EQ(frameLines, 60) << written;
    EXPECT_NE(last.find(" ["), std::string::npos) << "no vehicle ahead in: " << last;
}

}  // namespace
}  // namespace lw
