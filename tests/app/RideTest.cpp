// Whole rides, headless, as the command line runs them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <vector>
#include <nlohmann/json.hpp>

#include "Ride.h"
#include "WheelTouchControls.h"
#include "bikes/AIControlBike.h"
#include "bikes/AIcontrol.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "ride/Bikecrash.h"
#include "support/RideFixture.h"

namespace lw {
namespace {

// Tests on this fixture take one of two routes. Some start the ride and step the fixture's world
// themselves, so they can look at it on the way; others hand the options to app::RunRide, which
// plays the whole ride and returns an exit code and a report.
class RideTest : public test::RideFixture {};

TEST_F(RideTest, AMinuteWithNoInputOnAnEmptyRoadTravels550Units) {
    StartQuietRide();
    app::RideOptions options;
    app::RideDriver driver(options);
    std::string error;
    // Bind comes after the ride has started and before RunUntil, and its failure is fatal because
    // nothing below means anything on an unbound driver. Fill reads the world as it stands when
    // called, so it comes last.
    ASSERT_TRUE(driver.Bind(*world, error)) << error;
    driver.RunUntil(*world, 60);
    app::RideReport report;
    driver.Fill(*world, report);
    // Released at 5 s, then 55 s at 40 m/s: 2200 m, a quarter of that in distance units.
    EXPECT_NEAR(report.distance, 550.0, 0.2);  // 0.2 units: one step at 40 m/s
    EXPECT_NEAR(report.speed, 40.0, 0.5);
    EXPECT_NEAR(report.seconds, 60.0, 1e-6);
    EXPECT_EQ(report.bike, 1);
    EXPECT_EQ(report.piecesLaid, 2);  // at the start, then at the next piece's marker (z = 2000)
    EXPECT_EQ(report.page, "ride");
    nlohmann::json j = nlohmann::json::parse(report.ToJson());
    for (const char* key : {"seconds", "distance", "speed", "bike", "pieces_laid", "scene", "cash", "health", "coins",
                            "overtakes", "heavy_overtakes", "stunts", "crashes", "stopped", "page", "result"})
        EXPECT_TRUE(j.contains(key)) << key;
    // The ride is cut off while still on the ride page, so there is no result yet. The key must
    // still be present, holding JSON null, which is why it is also in the list above.
    EXPECT_TRUE(j["result"].is_null());
}

TEST_F(RideTest, TheRoadIsAlwaysLaidAheadOverHalfAnHourAtFullSpeed) {
    Upgradepage::Bikeindexvalue = 19;  // the fastest bike
    StartQuietRide();
    Release();
    Control("Accelnow").Press();
    Step(100);  // up to the bike's 70 m/s, so that the boost holds 90
    Control("BoosterClicked").Press();
    double minimumAhead = 1e9;
    for (int second = 0; second < 30 * 60; ++second) {
        bike->Boostercount = 100;  // boosting the whole way: 90 m/s
        Step(50);
        Vector3 p = BikePosition();
        // Road under the bike (the ray looks for the road's surface alone, past the bike's own
        // boxes), and the laid road reaching well ahead of it.
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast(p + Vector3{0, 0.3f, 0}, {0, -1, 0}, hit, 5.0f, 1u << Layers::Road)) << "no road at z " << p.z;
        ASSERT_TRUE(hit.gameObject->CompareTag(Tags::Base));
        double ahead = Loopcontrol::Obj->Trackpos.z + 1000.0 - p.z;
        minimumAhead = std::min(minimumAhead, ahead);
        ASSERT_GT(ahead, 300.0) << "at " << second << " s";
    }
    EXPECT_GT(BikePosition().z, 30 * 60 * 89.0f);
    RecordProperty("minimum_road_ahead_m", std::to_string(minimumAhead));
}

TEST_F(RideTest, ScriptedPressesHoldTheirControls) {
    app::RideOptions options;
    options.seconds = 12;
    app::Press gas;
    std::string error;
    ASSERT_TRUE(app::ParsePress("Accelnow@6-6.25", gas, error)) << error;
    options.presses.push_back(gas);
    app::RideReport report;
    ASSERT_EQ(app::RunRide(options, report, error), 0) << error;
    // The button is let go at 6.25 s but the ride goes on to 12 s, so this also shows that the
    // speed gained is kept after the release.
    EXPECT_NEAR(Gamecontrol::Obj->speed, 45.0f, 0.5f);  // 40 m/s + 20 m/s² for a quarter second

    app::Press p;
    // In order: no time, no name, an empty time, a time that is not a number, an end before its
    // start, a negative time, and a range without its end.
    for (const char* text : {"Accelnow", "@3", "Accelnow@", "Accelnow@x", "Accelnow@5-4", "Accelnow@-1", "Accelnow@3-"})
        EXPECT_FALSE(app::ParsePress(text, p, error)) << text;
    // Parsing checks only the form of the text, so an unknown button gets through here. It is
    // refused when the ride runs, with code 2 and the button's name in the error.
    ASSERT_TRUE(app::ParsePress("Nosuchbutton@1", p, error));
    options.presses = {p};
    EXPECT_EQ(app::RunRide(options, report, error), 2);
    EXPECT_NE(error.find("Nosuchbutton"), std::string::npos);
}

TEST_F(RideTest, TheBotRidesThroughTrafficAndPressesOnIntoTheNextRun) {
    app::RideOptions options;
    options.seconds = 150;
    options.autopilot = true;
    options.resumes = 0;
    options.runs = 2;
    // Pressed in whichever run then shows: the button is looked up when the press comes due.
    // The bot would ride the first run for longer than the test: the home button ends it.
    std::string error;
    for (const char* text : {"Showpauseset@60", "Homeclicked@60.5", "Showpauseset@149"}) {
        app::Press press;
        ASSERT_TRUE(app::ParsePress(text, press, error)) << text;
        options.presses.push_back(press);
    }
    app::RideReport report;
    ASSERT_EQ(app::RunRide(options, report, error), 0) << error;
    EXPECT_EQ(report.runs, 2);
    EXPECT_EQ(report.scene, "Ingame");
    EXPECT_TRUE(report.page == "pause" || report.page == "results") << report.page;
    // The first run's coins went into the cash on its results page.
    EXPECT_GE(report.cash, 1);

    // The same seed rides the same ride, to the bit.
    app::RideOptions once = options;
    once.runs = 1;
    once.seconds = 40;
    once.presses.clear();
    ResetSharedState();
    app::RideReport first, second;
    world = std::make_unique<World>(kSeed);
    ASSERT_EQ(app::RunRide(once, first, error), 0);
    ResetSharedState();
    world = std::make_unique<World>(kSeed);
    ASSERT_EQ(app::RunRide(once, second, error), 0);
    EXPECT_EQ(first.ToJson(), second.ToJson());
}

TEST_F(RideTest, ACrashAndItsResumeAreOnlyDrawn) {
    // A ride with no input crashes into traffic; its resume is taken. Drawn or not, the game goes
    // the same way to the bit: the report, the bike and every vehicle where they end.
    auto ride = [&](bool drawn) {
        ResetSharedState();
        world = std::make_unique<World>(kSeed);
        Prefs::Use(nullptr);  // each ride on a store of its own: the first one's coins are not the second's
        store = PreferenceStore::Open(dir.Path() / (drawn ? "drawn.db" : "plain.db"));
        EXPECT_TRUE(store);
        if (!store) return std::string();
        Prefs::Use(store.get());
        app::RideOptions options;
        options.seconds = 75;
        app::Press resume;
        std::string error;
        EXPECT_TRUE(app::ParsePress("Resumegamenow@46", resume, error)) << error;
        options.presses.push_back(resume);
        EXPECT_TRUE(app::StartRide(options, error)) << error;
        Gamecontrol* bike = Gamecontrol::Obj.Get();
        EXPECT_NE(bike, nullptr);
        if (!bike) return std::string();
        if (!drawn) {
            bike->Crashpose->SetEnabled(false);
            bike->Crashpose = nullptr;
        }
        app::RideDriver driver(options);
        EXPECT_TRUE(driver.Bind(*world, error)) << error;
        driver.RunUntil(*world, options.seconds);
        app::RideReport report;
        driver.Fill(*world, report);
        EXPECT_GE(report.crashes, 1);
        EXPECT_TRUE(report.missed.empty());
        std::string where = report.ToJson();
        auto add = [&where](const Vector3& p) { where += " " + std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z); };
        add(bike->GetTransform().Position());
        for (const Ref<Rigidbody>& car : AIvehilcecontrol::Obj->Allvehiclesrigidbodies)
            if (car) add(car->GetGameObject().GetTransform().Position());
        return where;
    };
    const std::string drawn = ride(true), plain = ride(false);
    EXPECT_EQ(drawn, plain);
}

TEST_F(RideTest, TheBotFindsItsWayThroughTheMenusIntoARaceNamingItselfOnTheWay) {
    // From the title page, as the next race after a first one would: the mode page's race, the
    // profile page's name, the garage's play button and the matchmaking screen.
    app::RideOptions options;
    options.menus = true;
    options.mode = "race";
    options.autopilot = true;
    options.seconds = 20;
    app::RideReport report;
    std::string error;
    ASSERT_EQ(app::RunRide(options, report, error), 0) << error;
    EXPECT_EQ(report.scene, "Ingame");
    EXPECT_TRUE(Menupage::IsMultiplayer);
    EXPECT_TRUE(AIcontrol::Obj) << "a race, with its rival";
    EXPECT_EQ(Prefs::GetString(Upgradepage::Username), "Rider");
    // Both distances are optional in the report, so their presence is asserted before the rival's
    // is dereferenced below.
    ASSERT_TRUE(report.rivalDistance && report.checkpointDistance);
    EXPECT_GT(*report.rivalDistance, 0.0);
}

TEST_F(RideTest, ARaceWithTheSameSeedRidesTheSameToTheBit) {
    // The bot against the rival through traffic, past the rival's first boost.
    app::RideOptions options;
    options.mode = "race";
    options.autopilot = true;
    options.seconds = 45;
    std::string error;
    app::RideReport first, second;
    ASSERT_EQ(app::RunRide(options, first, error), 0) << error;
    // The first ride used the world the fixture came with. The second needs the shared state reset
    // and a new world with the same seed, or it would start from what the first one left behind.
    ResetSharedState();
    world = std::make_unique<World>(kSeed);
    ASSERT_EQ(app::RunRide(options, second, error), 0) << error;
    ASSERT_TRUE(first.rivalDistance);
    EXPECT_GT(*first.rivalDistance, 0.0);
    EXPECT_EQ(first.ToJson(), second.ToJson());
}

// The command line itself: answers, refusals and the report.
std::string RunGame(const std::string& args, int& exitCode) {
    // popen passes on only standard output, so standard error is merged into it; the callers
    // search the returned text for refusals as well as for answers.
    std::string command = std::string(LANEWEAVER_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // A pipe that never opened is given status -1, which does not count as a normal exit, so the
    // caller sees exit code -1. That cannot be mistaken for the 0 or 2 the tests expect.
    int status = pipe ? pclose(pipe) : -1;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

TEST(CommandLine, AnswersRefusesAndReports) {
    test::TempDir dir;
    std::string data = " --data-dir " + dir.Path().string();
    int code = -1;
    EXPECT_NE(RunGame("--version", code).find("laneweaver"), std::string::npos);
    EXPECT_EQ(code, 0);
    EXPECT_NE(RunGame("--help", code).find("--ride"), std::string::npos);
    EXPECT_EQ(code, 0);
    EXPECT_NE(RunGame("--headless --seconds 0.5" + data + " --ride free --press Turbo@1", code).find("Turbo"),
              std::string::npos);
    EXPECT_EQ(code, 2);
    EXPECT_NE(RunGame("--headless --seconds 1 --ride free --press Accelnow@1-x" + data, code).find("1-x"),
              std::string::npos);
    EXPECT_EQ(code, 2);
    RunGame("--headless --seconds 2 --bogus", code);
    EXPECT_EQ(code, 2);
    std::string out = RunGame("--headless --ride free --seconds 6 --seed 7 --report" + data, code);
    EXPECT_EQ(code, 0) << out;
    nlohmann::json j = nlohmann::json::parse(out.substr(out.find('{')), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << out;
    EXPECT_NEAR(j["distance"].get<double>(), 10.0, 0.3);  // one second of riding at 40 m/s
    EXPECT_EQ(j["bike"].get<int>(), 1);
    EXPECT_FALSE(j.contains("rival_distance")) << "a free ride has no rival";

    // A race: the rival rides from the release with the player, toward the finish. Its log line
    // of the finish's distance reaches the terminal with --verbose.
    out = RunGame("--headless --ride race --seconds 8 --seed 7 --verbose --report" + data, code);
    EXPECT_EQ(code, 0) << out;
    j = nlohmann::json::parse(out.substr(out.find('{')), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << out;
    ASSERT_TRUE(j.contains("rival_distance") && j.contains("checkpoint_distance")) << out;
    EXPECT_GT(j["rival_distance"].get<double>(), j["distance"].get<double>()) << "it starts faster";
    EXPECT_GE(j["checkpoint_distance"].get<int>(), 800);
    EXPECT_LT(j["checkpoint_distance"].get<int>(), 2400);
    EXPECT_NE(out.find("Multiplayeridistance :: " + std::to_string(j["checkpoint_distance"].get<int>())), std::string::npos);
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

// These tests choose the wheel bike through the mode option and go through app::RunRide, so
// everything they check comes from the report.
class WheelRideTest : public test::RideFixture {};

TEST_F(WheelRideTest, HeldKeysRideTheWheelBikeBackThenThroughEveryForwardGear) {
    app::RideOptions options;
    options.mode = "wheels";
    options.seconds = 40;
    std::string error;
    // Three seconds backwards, three with nothing held, then forwards to the end. The pause lets
    // the bike slow down between the two directions, and the long second hold leaves time to reach
    // fifth gear.
    for (const char* text : {"Down@2-5", "Up@8-40"}) {
        app::KeyHold hold;
        ASSERT_TRUE(app::ParseKeyHold(text, hold, error)) << error;
        options.keys.push_back(hold);
    }
    app::RideReport report;
    ASSERT_EQ(app::RunRide(options, report, error), 0) << error;
    EXPECT_EQ(report.scene, Scenes::Wheelride);
    EXPECT_EQ(report.gear, 5);
    EXPECT_GT(report.speed, 15.0);
    EXPECT_GT(report.engineRpm, 700.0);
    EXPECT_GT(report.distanceMetres, 100.0);
    nlohmann::json j = nlohmann::json::parse(report.ToJson());
    for (const char* key : {"speed", "gear", "engine_rpm", "wheelie"}) EXPECT_TRUE(j.contains(key)) << key;

    // The same seed and keys ride the same to the bit.
    app::RideReport again;
    // The qualified names bypass virtual dispatch, so exactly GameFixture's own teardown and setup
    // run. They replace the first ride's game with a fresh one; without that the second ride would
    // not start from the same state.
    test::GameFixture::TearDown();
    test::GameFixture::SetUp();
    ASSERT_EQ(app::RunRide(options, again, error), 0) << error;
    EXPECT_EQ(report.ToJson(), again.ToJson());
}

TEST_F(WheelRideTest, AtRestWithNoKeysItStaysPut) {
    app::RideOptions options;
    options.mode = "wheels";
    options.seconds = 12;
    app::RideReport report;
    std::string error;
    ASSERT_EQ(app::RunRide(options, report, error), 0) << error;
    // Speed and distance get a small tolerance because the physics still runs while the bike
    // stands on its wheels. The wheelie has none and must be exactly zero.
    EXPECT_LT(report.speed, 0.01);
    EXPECT_LT(std::abs(report.distanceMetres), 0.01);
    EXPECT_EQ(report.wheelie, 0.0);
}

TEST(KeyHolds, ParseByTheKeysUsualNames) {
    // A single time sets the tap flag and makes from and to equal, while a range clears it. Key
    // names are matched without regard to case, and "ctrl" stands for Control. In rows with ok
    // false the remaining fields are only fillers and are not compared. The "nan" row matters
    // because every ordering comparison with NaN is false, so a plain check for an end before its
    // start would let it through.
    struct Case {
        const char* text;
        bool ok;
        Key key;
        double from, to;
        bool tap;
    } cases[] = {
        {"Up@6-40", true, Key::Up, 6, 40, false},
        {"Left Shift@8.5-9", true, Key::LeftShift, 8.5, 9, false},
        {"left ctrl@3", true, Key::LeftControl, 3, 3, true},
        {"Q@1", true, Key::Q, 1, 1, true},
        {"Space@0-0.5", true, Key::Space, 0, 0.5, false},
        {"Page Down@2", true, Key::PageDown, 2, 2, true},
        {"Hyper@1", false, Key::Up, 0, 0, false},
        {"Up", false, Key::Up, 0, 0, false},
        {"@3", false, Key::Up, 0, 0, false},
        {"Up@5-4", false, Key::Up, 0, 0, false},
        {"Up@-1", false, Key::Up, 0, 0, false},
        {"Up@nan", false, Key::Up, 0, 0, false},
    };
    for (const Case& c : cases) {
        app::KeyHold hold;
        std::string error;
        bool ok = app::ParseKeyHold(c.text, hold, error);
        EXPECT_EQ(ok, c.ok) << c.text << ": " << error;
        if (!ok) {
            // A refusal has to name the option it came from, so that someone with a long command
            // line can tell which argument was wrong.
            EXPECT_NE(error.find("--key"), std::string::npos) << c.text;
            continue;
        }
        EXPECT_EQ(static_cast<Key>(hold.key), c.key) << c.text;
        // Exact comparison works because the times in the table are whole or half numbers, which a
        // double holds without rounding.
        EXPECT_EQ(hold.from, c.from) << c.text;
        EXPECT_EQ(hold.to, c.to) << c.text;
        EXPECT_EQ(hold.tap, c.tap) << c.text;
    }
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

// Built on the plain game fixture, since the one test here loads its scene and steps the world
// itself, with no ride driver in between.
class WheelTouchTest : public test::GameFixture {};

TEST_F(WheelTouchTest, TheTouchHookRidesAndSteersTheWheelBike) {
    // Without a wheel bike in the world the hook reports false instead of failing, so a caller can
    // learn from the result whether it had any effect.
    ASSERT_FALSE(app::DriveWheelBike(*world, {}));  // no wheel bike here yet
    LoadScene(Scenes::Wheelride);
    AIControl* bike = world->FindObjectOfType<AIControl>();
    ASSERT_NE(bike, nullptr);
    // One second at rest lets the bike settle on its wheels before the touch is applied.
    for (int i = 0; i < 50; ++i) world->Frame(World::kFixedStep);
    app::WheelTouch touch;
    touch.accelFwd = 1;
    touch.steerAmount = 0.5f;
    ASSERT_TRUE(app::DriveWheelBike(*world, touch));
    EXPECT_EQ(bike->controlMode, ControlMode::touch);
    world->Frame(World::kFixedStep);
    EXPECT_NEAR(bike->steer, 0.07f, 1e-6f);  // towards the touch steering by 0.07 a step
    // The touch was given once and is not repeated, so this also shows that it stays in force
    // until replaced.
    for (int i = 0; i < 500; ++i) world->Frame(World::kFixedStep);
    // Seven steps of 0.07 give 0.49 and the eighth covers only the remaining 0.01, so the steering
    // lands exactly on the target and can be compared without a tolerance.
    EXPECT_EQ(bike->steer, 0.5f);
    EXPECT_GE(bike->currentGear, 1);
    Rigidbody* body = bike->GetGameObject().GetComponent<Rigidbody>();
    EXPECT_GT(body->Velocity().Magnitude(), 2.0f);
    EXPECT_GT(std::abs(body->Position().x), 1.0f);  // and it turned off its line
}

}  // namespace
}  // namespace lw

namespace lw {
namespace {

// Rides the wheel bike through app::RideDriver instead of app::RunRide, because these tests need
// to look at the bike, or move it, while the ride is under way.
class WheelBotTest : public test::RideFixture {
protected:
    // Where the bike was each second, and what the report said at the end.
    struct Ride {
        std::vector<Vector3> track;
        std::vector<int> gears;
        std::string report;
    };
    // Runs the ride in one-second stretches and samples the bike after each. The checks are
    // non-fatal because gtest's fatal ones need a function returning void. If there is no bike the
    // track comes back empty, and the caller's check on its size catches that.
    Ride RideIt(const app::RideOptions& options) {
        Ride ride;
        std::string error;
        EXPECT_TRUE(app::StartGame(options, error)) << error;
        app::RideDriver driver(options);
        EXPECT_TRUE(driver.Bind(*world, error)) << error;
        AIControl* bike = world->FindObjectOfType<AIControl>();
        if (!bike) return ride;
        for (double t = 1; t <= options.seconds + 1e-9; t += 1) {
            // RunUntil takes a time counted from the start of the ride, not a duration, so passing
            // 1, 2, 3 moves on by one second each time.
            driver.RunUntil(*world, t);
            ride.track.push_back(bike->GetTransform().Position());
            ride.gears.push_back(bike->currentGear);
        }
        app::RideReport report;
        driver.Fill(*world, report);
        ride.report = report.ToJson();
        return ride;
    }
};

TEST_F(WheelBotTest, TheBotRidesTheWheelBikeByItsTouchControlsOnTheRoadAndTheSameEveryTime) {
    app::RideOptions options;
    options.mode = "wheels";
    options.autopilot = true;
    options.seconds = 60;
    options.seed = 7;
    Ride ride = RideIt(options);
    ASSERT_EQ(ride.track.size(), 60u);
    AIControl* bike = world->FindObjectOfType<AIControl>();
    ASSERT_NE(bike, nullptr);
    EXPECT_EQ(bike->controlMode, ControlMode::touch);
    // On the tarmac (16 m wide) all the way, and onwards every second after the first few.
    for (size_t i = 0; i < ride.track.size(); ++i) {
        // The tarmac ends 8 m either side of the middle, so 6 m keeps the bike's centre 2 m clear
        // of the edge.
        EXPECT_LT(std::abs(ride.track[i].x), 6.0f) << "at " << i + 1 << " s";
        if (i >= 5) EXPECT_GT(ride.track[i].z, ride.track[i - 1].z + 1.0f) << "at " << i + 1 << " s";
    }
    // Up through the gears on the throttle it holds.
    std::set<int> gears(ride.gears.begin(), ride.gears.end());
    // The set drops repeats and so counts the different gears seen at the one-second samples. A
    // gear held only between two samples is not seen.
    EXPECT_GE(gears.size(), 3u);
    EXPECT_GE(ride.gears.back(), 3);
    nlohmann::json j = nlohmann::json::parse(ride.report);
    EXPECT_GT(j["distance_m"].get<double>(), 500.0);
    EXPECT_GT(j["speed"].get<double>(), 15.0);

    test::GameFixture::TearDown();
    test::GameFixture::SetUp();
    Ride again = RideIt(options);
    EXPECT_EQ(again.report, ride.report);
    ASSERT_EQ(again.track.size(), ride.track.size());
    // The equal reports already cover the end of the ride. Comparing the tracks as well tells at
    // which second two rides parted, should they ever differ.
    for (size_t i = 0; i < ride.track.size(); ++i) EXPECT_TRUE(again.track[i] == ride.track[i]) << i;
}

TEST_F(WheelBotTest, TheBotsLeansBringTheWheelBikeBackBetweenTheLanesAndKeepItThere) {
    // Put out past the lanes the bot rides between (its edge is at 4.9 m), at speed, it leans
    // back in and keeps the bike on the tarmac and between the lanes from then on, crossing the
    // road no faster than a lean's pace.
    app::RideOptions options;
    options.mode = "wheels";
    options.autopilot = true;
    options.seconds = 60;
    std::string error;
    for (double from : {20.0, 35.0}) {
        SCOPED_TRACE(from);
        // Done at the top of each pass, the first included, so that both starting times begin from
        // an equally fresh game.
        test::GameFixture::TearDown();
        test::GameFixture::SetUp();
        ASSERT_TRUE(app::StartGame(options, error)) << error;
        app::RideDriver driver(options);
        ASSERT_TRUE(driver.Bind(*world, error)) << error;
        AIControl* bike = world->FindObjectOfType<AIControl>();
        ASSERT_NE(bike, nullptr);
        Rigidbody* body = bike->GetGameObject().GetComponent<Rigidbody>();
        driver.RunUntil(*world, from);
        ASSERT_GT(body->Velocity().z, 12.0f);
        Vector3 at = body->Position();
        // Only the position across the road changes, so the bike keeps its speed and heading. At 7
        // m it is outside the bot's 4.9 m edge but still on the tarmac, which ends at 8 m.
        body->GetTransform().SetPosition({7.0f, at.y, at.z});
        float furthest = 0, fastestAcross = 0, later = 0;
        // Watched for 25 s in steps of 0.1 s, so that a brief swerve is not missed. With the later
        // start this runs to 60 s, the full length of the ride.
        for (double t = from + 0.1; t <= from + 25; t += 0.1) {
            driver.RunUntil(*world, t);
            furthest = std::max(furthest, std::abs(body->Position().x));
            fastestAcross = std::max(fastestAcross, std::abs(body->Velocity().x));
            // The first 8 s are left for the return; the tighter limit applies only after that.
            if (t > from + 8) later = std::max(later, std::abs(body->Position().x));
        }
        EXPECT_LT(furthest, 7.5f) << "it turned back in, not further out";
        EXPECT_LT(later, 4.0f) << "and stayed between the lanes";
        EXPECT_LT(fastestAcross, 7.5f) << "at a lean's pace, without swerving or spinning";
        EXPECT_GT(body->Velocity().z, 12.0f) << "riding on down the road";
    }
}

TEST(WheelTouch, ALeanMovesTheLineAsTheRunsBikeWouldAndTheBikeIsSteeredOntoIt) {
    // The line: a lean builds over a fifth of a second, then carries it 7.5 m/s across the road,
    // but never more than 0.3 m ahead of a bike that has not followed it.
    app::LeanLine line;
    app::HeldControls right;
    right.right = true;
    // This bike goes straight ahead at 20 m/s and never follows the line, which is what brings the
    // 0.3 m limit into play.
    const app::Across still{0, 0, 20, 0, 0};
    for (int i = 0; i < 5; ++i) app::TouchFor(right, still, 0.02f, line);
    EXPECT_NEAR(line.lean, 0.25f, 1e-5f);
    // These 100 steps are 2 s, in which a full lean would carry the line about 15 m. As the bike
    // stays at 0, the line is held at 0.3 m.
    for (int i = 0; i < 100; ++i) app::TouchFor(right, still, 0.02f, line);
    EXPECT_EQ(line.lean, 1.0f);
    EXPECT_NEAR(line.x, 0.3f, 1e-5f);

    // The held controls are listed as left, right, gas, brake, boost, with those left out being
    // false, and the line as its lean and then its place across the road. A steer of 0 means
    // exactly no steering, not merely a little. In the steep case the bike is 0.3 m short of the
    // line yet must steer left, because it crosses at 8 m/s and a full lean asks for only 7.5.
    struct Case {
        const char* what;
        app::HeldControls held;
        app::LeanLine line;
        app::Across bike;  // x, vx, vz, heading, turning
        int steer;         // the sign of the steering
        float accelFwd, accelBack;
        bool shift;
    } cases[] = {
        {"nothing held, straight on its line", {}, {0, 0}, {0, 0, 20, 0, 0}, 0, 0, 0, false},
        {"nothing held, heading off to the right", {}, {0, 0}, {0, 2, 20, 0.1f, 0}, -1, 0, 0, false},
        {"nothing held, left of its line", {}, {0, 1}, {0, 0, 20, 0, 0}, 1, 0, 0, false},
        {"nothing held, turning right already", {}, {0, 0}, {0, 0, 20, 0, 1}, -1, 0, 0, false},
        {"leaning right from straight", {false, true}, {1, 0}, {0, 0, 20, 0, 0}, 1, 0, 0, false},
        {"leaning right, heading steeper than any lean asks", {false, true}, {1, 0.3f}, {0, 8, 20, 0.4f, 0}, -1, 0, 0,
         false},
        {"leaning right, heading back towards the road", {false, true}, {1, 0.3f}, {0, -8, 20, -1.5f, 0}, 1, 0, 0,
         false},
        {"leaning left", {true, false}, {-1, 0}, {0, 0, 20, 0, 0}, -1, 0, 0, false},
        {"both leans: the lean unwinds", {true, true}, {0, 0}, {0, 0, 20, 0, 0}, 0, 0, 0, false},
        {"leaning right at rest", {false, true}, {1, 0}, {0, 0, 0, 0, 0}, 1, 0, 0, false},
        {"gas", {false, false, true}, {}, {}, 0, 1, 0, false},
        {"brake", {false, false, false, true}, {}, {}, 0, 0, -1, false},
        {"boost", {false, false, false, false, true}, {}, {}, 0, 1, 0, true},
    };
    for (const Case& c : cases) {
        // TouchFor moves the line it is given, so it works on a copy and the table stays as
        // written.
        app::LeanLine l = c.line;
        app::WheelTouch t = app::TouchFor(c.held, c.bike, 0.02f, l);
        // Checked first because a NaN is neither above nor below zero and would pass the sign
        // check as no steering. The rows with the bike at rest are where a division by its speed
        // would show up.
        ASSERT_TRUE(std::isfinite(t.steerAmount)) << c.what;
        EXPECT_EQ((t.steerAmount > 0) - (t.steerAmount < 0), c.steer) << c.what << ": " << t.steerAmount;
        EXPECT_LE(std::abs(t.steerAmount), 0.5f) << c.what;
        EXPECT_EQ(t.accelFwd, c.accelFwd) << c.what;
        EXPECT_EQ(t.accelBack, c.accelBack) << c.what;
        EXPECT_EQ(t.shift, c.shift) << c.what;
        // The brake control works through a backward acceleration of -1, so this separate flag
        // stays off in every row, the braking one included.
        EXPECT_FALSE(t.brake) << c.what;
    }
}

TEST_F(WheelBotTest, HeldTouchControlsRideTheBikeAndLetGoTheKeyboardHasItBack) {
    app::RideOptions options;
    options.mode = "wheels";
    options.seconds = 20;
    std::string error;
    // The holds overlap so that each can be told apart: gas alone up to 10 s, the lean on top of
    // it until 11 s, gas alone again until 14 s, then nothing.
    for (const char* text : {"Accelnow@2-14", "Rightmove@10-11"}) {
        app::Press press;
        ASSERT_TRUE(app::ParsePress(text, press, error)) << error;
        options.presses.push_back(press);
    }
    ASSERT_TRUE(app::StartGame(options, error)) << error;
    app::RideDriver driver(options);
    ASSERT_TRUE(driver.Bind(*world, error)) << error;
    AIControl* bike = world->FindObjectOfType<AIControl>();
    ASSERT_NE(bike, nullptr);
    driver.RunUntil(*world, 10);
    EXPECT_EQ(bike->controlMode, ControlMode::touch);
    EXPECT_EQ(bike->accelFwd, 1.0f);
    // Taken just as the lean begins, so that the later comparison measures the lean and not any
    // drift before it.
    const float x = bike->GetTransform().Position().x;
    driver.RunUntil(*world, 11.5);
    EXPECT_GT(bike->GetTransform().Position().x, x + 1.0f) << "the lean took it to the right";
    // One second after the last control was let go. The mode must be back to simple and the
    // throttle cleared, or the bike would go on riding on a touch nobody holds.
    driver.RunUntil(*world, 15);
    EXPECT_EQ(bike->controlMode, ControlMode::simple);
    EXPECT_EQ(bike->accelFwd, 0.0f);
    // An empty list means that both button names found something to press in the wheel scene.
    EXPECT_TRUE(driver.Missed().empty());
}

}  // namespace
}  // namespace lw
