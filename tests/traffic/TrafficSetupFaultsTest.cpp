// The traffic's faults of set-up are set-up faults: one line each through the log's helper, which
// random play's invariant checker counts, not plain lines it never sees.
#include <gtest/gtest.h>

#include <string>

#include "state/Vocabulary.h"
#include "support/GameFixture.h"
#include "traffic/AIvehilcecontrol.h"
#include "traffic/MovingAICar.h"

namespace lw {
namespace {

class TrafficSetupFaultsTest : public test::GameFixture {
protected:
    void TearDown() override {
        content::RegisterContent();  // the vehicles as they were, for whatever runs next
        GameFixture::TearDown();
    }
    // Runs `act` and gives the set-up faults it wrote, each checked to name `object`.
    template <class Act>
    uint64_t FaultsOf(Act act, const std::string& object) {
        const uint64_t before = Log::SetupFaultCount();
        act();
        const uint64_t written = Log::SetupFaultCount() - before;
        if (written > 0) {
            EXPECT_EQ(Log::LastSetupFault().rfind("Set-up fault: ", 0), 0u) << Log::LastSetupFault();
            EXPECT_NE(Log::LastSetupFault().find(object), std::string::npos) << Log::LastSetupFault();
        }
        return written;
    }
};

TEST_F(TrafficSetupFaultsTest, AVehicleOrSpawnerSetUpWithoutItsPartsIsASetupFault) {
    // A vehicle with neither brake lights nor probe origin, trigger and body.
    GameObject& bare = world->CreateObject("Barecar");
    bare.AddComponent<MovingAICar>();
    EXPECT_EQ(FaultsOf([&] { world->Frame(World::kFixedStep); }, "Barecar"), 2u);

    // A spawner with no player's bike on the road.
    AIvehilcecontrol* spawner = nullptr;
    EXPECT_EQ(FaultsOf(
                  [&] {
                      spawner = &world->CreateObject("Lonespawner").AddComponent<AIvehilcecontrol>();
                      world->Frame(World::kFixedStep);
                  },
                  "Lonespawner"),
              1u);

    // Vehicle resources whose root has no vehicle proper under it.
    for (int n = 1; n <= Resources::VehicleCount; ++n)
        Registry::RegisterResource(Resources::Vehicle(n),
                                   [](World& w) -> GameObject& { return w.CreateObject("Hollowvehicle"); });
    EXPECT_EQ(FaultsOf([&] { spawner->CreatePlayernow(); }, "has no vehicle proper"), 1u);
}

}  // namespace
}  // namespace lw
