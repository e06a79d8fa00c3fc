// Traffic that nothing can push cruises through the physics step outside Bullet's integration:
// a whole ride must come out the same to the bit as when every body goes through Bullet.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Ride.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/GameFixture.h"

namespace lw {
namespace {

struct CruiseCase {
    const char* name;
    bool twoWay;  // oncoming traffic drives at -0 across the road
    bool autopilot;
};

// Every body's pose and velocities after each frame, hashed bit by bit, and the ride's report.
struct Trace {
    std::vector<uint64_t> frames;
    std::string report;
    uint64_t cruisingSteps = 0;
    int crashes = 0;
};

uint64_t Mix(uint64_t hash, const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

class CruisingTest : public test::GameFixture, public ::testing::WithParamInterface<CruiseCase> {
protected:
    Trace Ride(bool cruising) {
        ResetSharedState();
        // A first launch each time: the ride before must not have paid into this one's store.
        Prefs::Use(nullptr);
        store = PreferenceStore::Open(":memory:");
        Prefs::Use(store.get());
        world = std::make_unique<World>(kSeed);
        content::RegisterContent();
        app::RideOptions options;
        options.twoWay = GetParam().twoWay;
        options.autopilot = GetParam().autopilot;
        options.seconds = 70;
        std::string error;
        EXPECT_TRUE(app::StartRide(options, error)) << error;
        PhysicsWorld& physics = world->Module<PhysicsWorld>();
        physics.SetCruising(cruising);
        app::RideDriver driver(options);
        EXPECT_TRUE(driver.Bind(*world, error)) << error;
        Trace trace;
        for (int frame = 1; frame <= 60 * 70; ++frame) {
            driver.RunUntil(*world, frame / 60.0);
            uint64_t hash = 14695981039346656037ull;
            for (const auto& object : world->Objects()) {
                const Rigidbody* body = object->GetComponent<Rigidbody>();
                if (!body || !object->ActiveInHierarchy()) continue;
                const Vector3 position = object->GetTransform().Position();
                const Quaternion rotation = object->GetTransform().Rotation();
                hash = Mix(hash, &position, sizeof position);
                hash = Mix(hash, &rotation, sizeof rotation);
                hash = Mix(hash, &body->Velocity(), sizeof(Vector3));
                hash = Mix(hash, &body->AngularVelocity(), sizeof(Vector3));
            }
            trace.frames.push_back(hash);
        }
        app::RideReport report;
        driver.Fill(*world, report);
        trace.report = report.ToJson();
        trace.crashes = report.crashes;
        trace.cruisingSteps = physics.CruisingSteps();
        return trace;
    }
};

TEST_P(CruisingTest, ARideComesOutAsWhenEveryBodyGoesThroughBullet) {
    const Trace bullet = Ride(false);
    const Trace cruising = Ride(true);
    EXPECT_EQ(bullet.cruisingSteps, 0u);
    // Traffic cruises (ten vehicles for a minute, at 50 steps a second), and the bike meets some of it.
    EXPECT_GT(cruising.cruisingSteps, 10u * 50 * 60);
    if (!GetParam().autopilot) EXPECT_GE(cruising.crashes, 1);
    ASSERT_EQ(bullet.frames.size(), cruising.frames.size());
    for (size_t i = 0; i < bullet.frames.size(); ++i)
        ASSERT_EQ(bullet.frames[i], cruising.frames[i]) << "first differs after frame " << i + 1;
    EXPECT_EQ(bullet.report, cruising.report);
}

INSTANTIATE_TEST_SUITE_P(Rides, CruisingTest,
                         ::testing::Values(CruiseCase{"OneWayIntoTraffic", false, false},
                                           CruiseCase{"TwoWayIntoTraffic", true, false},
                                           CruiseCase{"TheBotWeaving", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lw
