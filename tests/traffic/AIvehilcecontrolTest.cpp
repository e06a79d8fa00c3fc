// The spawner: the speed test, reuse from the pool, the lane and direction rules, the choice of
// kind, coin sets and pickups capped at five, and the traffic increases.
#include <gtest/gtest.h>

#include <algorithm>
#include "platform/physics/Physics.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <set>

#include "Ride.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/RideFixture.h"
#include "support/TrafficFixture.h"
#include "traffic/Coinset.h"

namespace lw {
namespace {

class AIvehilcecontrolTest : public test::TrafficFixture {
protected:
    void SetBikeSpeed(float metresPerSecond) { spawner->Playerrigidbody->SetVelocity({0, 0, metresPerSecond}); }
    MovingAICar& CarOf(GameObject& root) {
        return *root.GetTransform().GetChild(0)->GetGameObject().GetComponent<MovingAICar>();
    }
};

TEST_F(AIvehilcecontrolTest, PlacesOnlyAheadOfABikeFasterThanThirtyMetresASecond) {
    PlaceBike({0, 0, 100});
    SetBikeSpeed(30.0f);
    spawner->CheckPlayerspeed();
    spawner->CheckBoosters();
    EXPECT_TRUE(spawner->Allvehilces.empty());
    EXPECT_TRUE(spawner->Coinsets.empty());
    EXPECT_TRUE(spawner->Boosters.empty());

    SetBikeSpeed(30.01f);
    spawner->CheckPlayerspeed();
    ASSERT_EQ(spawner->Allvehilces.size(), 1u);
    ASSERT_EQ(spawner->Coinsets.size(), 1u);
    EXPECT_FLOAT_EQ(spawner->Allvehilces[0]->GetTransform().Position().z, 100 + spawner->randomgap + spawner->offsetvalue);
    EXPECT_FLOAT_EQ(spawner->Coinsets[0]->GetTransform().Position().z, 100 + 250.0f);
    EXPECT_LE(std::fabs(spawner->Coinsets[0]->GetTransform().Position().x), spawner->Playerposx);
}

TEST_F(AIvehilcecontrolTest, ReusesFromThePoolOnlyPastTwentyEntriesAndOnlyAParkedOne) {
    PlaceBike({0, 0, 0});
    for (int i = 0; i < 21; ++i) {
        GameObject* root = Instantiate(Resources::Vehicle(test::TrafficFixture::kCar), {0, 0, -500});
        spawner->Poolvehicles.push_back(&root->GetTransform().GetChild(0)->GetGameObject());
    }
    // Twenty entries: a new vehicle is made and the pool is left alone.
    GameObject* last = spawner->Poolvehicles.back();
    spawner->Poolvehicles.pop_back();
    spawner->CreatePlayernow();
    EXPECT_EQ(spawner->Allvehilces.size(), 1u);
    EXPECT_EQ(spawner->Poolvehicles.size(), 20u);

    // Twenty-one, of which the first parked one is at index 7: that one comes back.
    spawner->Poolvehicles.push_back(last);
    for (size_t i = 7; i < spawner->Poolvehicles.size(); ++i) spawner->Poolvehicles[i]->SetActive(false);
    GameObject* seventh = spawner->Poolvehicles[7];
    const float y = seventh->GetTransform().Position().y;
    spawner->CreatePlayernow();
    EXPECT_EQ(spawner->Allvehilces.size(), 1u);
    EXPECT_EQ(spawner->Poolvehicles.size(), 20u);
    EXPECT_TRUE(seventh->ActiveSelf());
    EXPECT_EQ(spawner->Vehiclesreused, 1);
    EXPECT_FLOAT_EQ(seventh->GetTransform().Position().z, spawner->pos.z);
    EXPECT_FLOAT_EQ(seventh->GetTransform().Position().y, y);
    for (GameObject* entry : spawner->Poolvehicles) EXPECT_NE(entry, seventh);
}

TEST_F(AIvehilcecontrolTest, OncomingTrafficTakesExactlyTheTwoLeftLanesAndRampCarriersNever) {
    spawner->Istwoway = true;
    PlaceBike({0, 0, 0});
    std::set<float> lanes, oncomingLanes;
    int ramps = 0;
    for (int i = 0; i < 160; ++i) spawner->CreatePlayernow();
    for (GameObject* root : spawner->Allvehilces) {
        MovingAICar& car = CarOf(*root);
        const float x = car.GetTransform().Position().x;
        if (car.Rampobj) {
            ++ramps;
            EXPECT_FALSE(car.Istwoway);
            EXPECT_GE(x, 0.0f);
            EXPECT_LE(x, spawner->Playerposx);
            EXPECT_FLOAT_EQ(root->GetTransform().Position().x, x);  // the root moved with it
            continue;
        }
        lanes.insert(x);
        EXPECT_EQ(car.Istwoway, x < 0) << "x " << x;
        if (car.Istwoway) oncomingLanes.insert(x);
    }
    EXPECT_EQ(lanes, (std::set<float>{-4, -2, 0, 2, 4}));
    EXPECT_EQ(oncomingLanes, (std::set<float>{-4, -2}));
    EXPECT_GT(ramps, 0);
}

TEST_F(AIvehilcecontrolTest, KindsAreMostlyDistinctAtFirstThenUniform) {
    // The first number is always the first draw; up to 16 entries a repeat is drawn once more;
    // from 17 entries on, never.
    for (int i = 0; i < 40; ++i) {
        Random predicted = world->Rng();
        const size_t before = spawner->Vehicleindex.size();
        int first = predicted.Range(1, 17);
        bool repeat = false;
        for (int used : spawner->Vehicleindex) repeat = repeat || used == first;
        int expected = (repeat && before <= 16) ? predicted.Range(1, 17) : first;
        EXPECT_EQ(spawner->GetNumber(), expected) << "entry " << before;
        EXPECT_EQ(spawner->number, expected);
        EXPECT_EQ(spawner->Vehicleindex.back(), expected);
    }
}

TEST_F(AIvehilcecontrolTest, EveryCoinOfALaidSetLiesWithinTheBand) {
    // New sets and sets laid again, over many draws of x and of the pattern.
    struct Case {
        const char* name;
        float band;  // m, Playerposx
    };
    const Case cases[] = {{"the game's band", 4.0f}, {"a band narrower than a pattern", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        spawner->Playerposx = c.band;
        float widest = 0;
        for (int lay = 0; lay < 300; ++lay) {
            PlaceBike({0, 0, 400.0f * static_cast<float>(lay)});  // every earlier set is far behind
            spawner->Createcoins();
            const GameObject* laid = nullptr;
            for (GameObject* set : spawner->Coinsets)
                if (set->GetTransform().Position().z == 400.0f * static_cast<float>(lay) + 250) laid = set;
            ASSERT_NE(laid, nullptr);
            const Coinset& coins = *laid->GetComponent<Coinset>();
            const float setX = laid->GetTransform().Position().x;
            EXPECT_FLOAT_EQ(setX, spawner->coinpos.x);
            // The set's x leaves room for its pattern; a pattern wider than the band is centred.
            ASSERT_LE(std::fabs(setX), std::max(0.0f, c.band - coins.Halfwidth()) + 1e-4f);
            widest = std::max(widest, std::fabs(setX));
            for (const GameObject* coin : coins.Allcoins)
                if (coin->ActiveSelf())
                    ASSERT_LE(std::fabs(coin->GetTransform().Position().x), std::max(c.band, coins.Halfwidth()) + 1e-4f);
        }
        EXPECT_EQ(spawner->Coinsets.size(), 5u);
        // The narrow patterns still range over the band.
        EXPECT_GT(widest, c.band * 0.5f);
        spawner->Coinsets.clear();
        spawner->Stopcreatingcoins = false;
    }
}

TEST_F(AIvehilcecontrolTest, FiveCoinSetsAreMadeThenOnlyOneLeftBehindIsLaidAgain) {
    PlaceBike({0, 0, 0});
    for (int i = 0; i < 5; ++i) spawner->Createcoins();
    ASSERT_EQ(spawner->Coinsets.size(), 5u);
    EXPECT_TRUE(spawner->Stopcreatingcoins);
    // The farthest back is 40 m behind the bike: nothing is laid.
    PlaceBike({0, 0, 290});
    spawner->Createcoins();
    EXPECT_EQ(spawner->Coinsets.size(), 5u);
    for (GameObject* set : spawner->Coinsets) EXPECT_FLOAT_EQ(set->GetTransform().Position().z, 250.0f);
    // 51 m behind: the first set is laid 250 m ahead again.
    PlaceBike({0, 0, 301});
    spawner->Createcoins();
    EXPECT_FLOAT_EQ(spawner->Coinsets[0]->GetTransform().Position().z, 551.0f);
    EXPECT_FLOAT_EQ(spawner->Coinsets[1]->GetTransform().Position().z, 250.0f);
}

TEST_F(AIvehilcecontrolTest, PickupsLieEightHundredMetresAheadFirstThenAWholeNumberFromAThousand) {
    PlaceBike({0, 0, 10});
    spawner->CreateBoosters();
    ASSERT_EQ(spawner->Boosters.size(), 1u);
    EXPECT_FLOAT_EQ(spawner->Boosters[0]->GetTransform().Position().z, 810.0f);
    EXPECT_FLOAT_EQ(spawner->Boosters[0]->GetTransform().Position().y, 1.0f);
    for (int i = 0; i < 4; ++i) spawner->CreateBoosters();
    EXPECT_TRUE(spawner->Stopcreatingboosters);
    for (size_t i = 1; i < 5; ++i) {
        float ahead = spawner->Boosters[i]->GetTransform().Position().z - 10.0f;
        EXPECT_GE(ahead, 1000.0f);
        EXPECT_LT(ahead, 1500.0f);
        EXPECT_EQ(ahead, std::floor(ahead));
    }
    // All five out: nothing placed; one taken, and it is laid again.
    spawner->CreateBoosters();
    EXPECT_EQ(spawner->Boosters.size(), 5u);
    spawner->Boosters[3]->SetActive(false);
    spawner->CreateBoosters();
    EXPECT_TRUE(spawner->Boosters[3]->ActiveSelf());
    EXPECT_FLOAT_EQ(spawner->Boosters[3]->GetTransform().Position().z, spawner->Boosterpos.z);
}

TEST_F(AIvehilcecontrolTest, TrafficIncreasesShortenThePeriodAndTheGapDownToTheirFloors) {
    struct Case {
        bool twoWay;
        float period, reduce, gap;
        std::vector<std::pair<float, float>> after;  // period and gap after each increase
    };
    const Case cases[] = {
        {false, 1.0f, 0.15f, 40, {{0.85f, 35}, {0.7f, 30}, {0.55f, 25}, {0.45f, 20}, {0.45f, 15}, {0.45f, 15}}},
        {true, 0.8f, 0.05f, 50, {{0.75f, 45}, {0.7f, 40}, {0.65f, 35}, {0.6f, 30}, {0.55f, 25}, {0.5f, 20},
                                 {0.45f, 15}, {0.45f, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twoWay ? "two-way" : "one-way");
        spawner->AIgeneratetime = c.period;
        spawner->reducetimenow = c.reduce;
        spawner->randomgap = c.gap;
        for (auto [period, gap] : c.after) {
            spawner->Moretraffic();
            EXPECT_NEAR(spawner->AIgeneratetime, period, 1e-5f);
            EXPECT_FLOAT_EQ(spawner->randomgap, gap);
        }
        EXPECT_TRUE(spawner->IsInvoking("CheckPlayerspeed"));
    }
}

TEST_F(AIvehilcecontrolTest, ThreeSpacePressesApplyThreeIncreases) {
    spawner->SetEnabled(true);  // its first frame: schedules and the initial traffic
    Step();
    const float period = spawner->AIgeneratetime;
    for (int i = 0; i < 3; ++i) {
        InputSystem::Get().SetKey(Key::Space, true);
        Step(5);
        InputSystem::Get().SetKey(Key::Space, false);
        Step(5);
    }
    EXPECT_NEAR(spawner->AIgeneratetime, period - 3 * 0.15f, 1e-5f);
    EXPECT_FLOAT_EQ(spawner->randomgap, 25.0f);
}

TEST_F(AIvehilcecontrolTest, TheInitialTrafficIsTenVehiclesInARowAtTheStart) {
    PlaceBike({0, 0, -30});
    spawner->SetEnabled(true);
    Step();
    EXPECT_TRUE(spawner->Allvehilces.empty());
    Step(8);  // 0.15 s
    ASSERT_EQ(spawner->Allvehilces.size(), 10u);
    ASSERT_EQ(spawner->Allvehiclesrigidbodies.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        Vector3 at = spawner->Allvehilces[i]->GetTransform().Position();
        EXPECT_EQ(at.y, 0.0f);
        EXPECT_EQ(at.z, 0.0f);
        EXPECT_LE(std::fabs(at.x), 4.0f);
        EXPECT_TRUE(spawner->Allvehiclesrigidbodies[i]);
    }
    EXPECT_FLOAT_EQ(spawner->offsetvalue, -30.0f + 700.0f);
    EXPECT_EQ(spawner->Vehicleindex.size(), 10u);

    spawner->Poolvehicles.push_back(&spawner->Allvehilces[0]->GetTransform().GetChild(0)->GetGameObject());
    spawner->MuteallvehiclesSound();
    for (GameObject* root : spawner->Allvehilces) EXPECT_TRUE(CarOf(*root).Thisaudio->IsPaused());
}

// A long two-way ride through the real scene: the pool keeps the traffic bounded, nothing lingers
// behind the bike, every vehicle keeps its lane, oncoming traffic keeps to the left, nothing
// reads NaN.
class TrafficRideTest : public test::RideFixture {};

TEST_F(TrafficRideTest, ALongTwoWayRideStaysBoundedInItsLanesAndFinite) {
#if defined(__SANITIZE_ADDRESS__)
    constexpr int kMinutes = 2;  // the sanitizers run several times slower
#else
    constexpr int kMinutes = 8;
#endif
    Menupage::Checkistwoway = true;
    StartRide();
    // The bike rides through the traffic untouched: this ride watches the traffic alone.
    Physics::IgnoreLayerCollision(Layers::Default, Layers::LiveVehicle, true);
    AIvehilcecontrol& traffic = *AIvehilcecontrol::Obj;
    ASSERT_TRUE(traffic.Istwoway);
    Release();
    std::vector<float> laneOf;      // x each vehicle proper was placed at, by index in Allvehilces
    std::vector<int> behindSince;   // steps a vehicle has been more than 50 m behind
    size_t most = 0;
    for (int step = 0; step < kMinutes * 60 * 50; ++step) {
        Step();
        const float bikeZ = BikePosition().z;
        ASSERT_TRUE(std::isfinite(bikeZ));
        laneOf.resize(traffic.Allvehilces.size(), NAN);
        behindSince.resize(traffic.Allvehilces.size(), 0);
        for (size_t i = 0; i < traffic.Allvehilces.size(); ++i) {
            GameObject& proper = traffic.Allvehilces[i]->GetTransform().GetChild(0)->GetGameObject();
            auto* car = proper.GetComponent<MovingAICar>();
            if (!proper.ActiveSelf()) {
                laneOf[i] = NAN;  // parked: its next placement gives it a new lane
                behindSince[i] = 0;
                continue;
            }
            const Vector3 at = proper.GetTransform().Position();
            const Vector3 v = car->Myrigidbody->Velocity();
            ASSERT_TRUE(std::isfinite(at.x) && std::isfinite(at.z) && std::isfinite(v.z)) << "vehicle " << i;
            if (std::isnan(laneOf[i])) laneOf[i] = at.x;
            ASSERT_EQ(at.x, laneOf[i]) << "vehicle " << i << " left its lane at step " << step;
            if (car->Istwoway) ASSERT_TRUE(at.x == -4.0f || at.x == -2.0f) << "oncoming at x " << at.x;
            behindSince[i] = at.z < bikeZ - 50 ? behindSince[i] + 1 : 0;
            // Checked every second: at most a second and a step of lingering.
            ASSERT_LE(behindSince[i], 51) << "vehicle " << i << " lingers behind";
        }
        most = std::max(most, traffic.Allvehilces.size());
    }
    EXPECT_LE(traffic.Coinsets.size(), 5u);
    EXPECT_LE(traffic.Boosters.size(), 5u);
    EXPECT_GT(traffic.Vehiclesreused, 0);
    // Bounded: what is made is what drives between placement and parking, plus the pool's twenty.
    EXPECT_LT(most, 120u);
    RecordProperty("vehicles_created", static_cast<int>(most));
}

// Every vehicle on the road has its engine running, and its siren if it has one: the new ones and,
// above all, the ones parked and placed again, whose sounds stopped as they were put away.
TEST_F(TrafficRideTest, EveryVehicleOnTheRoadPlaysItsEngineReusedOnesToo) {
    StartRide();
    Physics::IgnoreLayerCollision(Layers::Default, Layers::LiveVehicle, true);  // no crash mutes them
    AIvehilcecontrol& traffic = *AIvehilcecontrol::Obj;
    Release();
    std::vector<bool> wasParked;  // by index in Allvehilces: put away at least once
    int heardReused = 0;          // steps at which a vehicle back from the pool was checked
    for (int step = 0; step < 90 * 50; ++step) {
        Step();
        wasParked.resize(traffic.Allvehilces.size(), false);
        for (size_t i = 0; i < traffic.Allvehilces.size(); ++i) {
            GameObject& proper = traffic.Allvehilces[i]->GetTransform().GetChild(0)->GetGameObject();
            if (!proper.ActiveSelf()) {
                wasParked[i] = true;
                continue;
            }
            const auto* car = proper.GetComponent<MovingAICar>();
            ASSERT_NE(car->Thisaudio, nullptr);
            ASSERT_TRUE(car->Thisaudio->IsPlaying()) << "vehicle " << i << (wasParked[i] ? ", back from the pool," : "")
                                                     << " is silent at step " << step;
            if (car->Siresound) ASSERT_TRUE(car->Siresound->IsPlaying()) << "siren of vehicle " << i;
            heardReused += wasParked[i] ? 1 : 0;
        }
    }
    EXPECT_GT(traffic.Vehiclesreused, 10);
    EXPECT_GT(heardReused, 0);
}

}  // namespace
}  // namespace lw
