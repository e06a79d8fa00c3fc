// The bike spawners: the chosen bike as "Player", the rival as "AIPlayer" in races only.
#include <gtest/gtest.h>

#include <map>

#include "bikes/AIcontrol.h"
#include "platform/scene/MeshRenderer.h"
#include "support/RideFixture.h"

namespace lw {
namespace {

class SpawnerTest : public test::RideFixture {};

TEST_F(SpawnerTest, TheGaragesIndexPicksTheBikeAndOnlyItsPlayerControllerStays) {
    for (int index : {0, 19}) {
        Upgradepage::Bikeindexvalue = index;
        StartRide();
        GameObject& spawned = bike->GetGameObject();
        EXPECT_EQ(spawned.Name(), "Player");
        EXPECT_EQ(spawned.GetComponent<AIcontrol>(), nullptr);
        EXPECT_FALSE(AIcontrol::Obj);  // no rival outside races
        EXPECT_EQ(bike->Maxspeed, index == 0 ? 50.0f : 70.0f);  // bike 1 and bike 20 of the table
        EXPECT_EQ(world->Find("AIPlayer"), nullptr);
    }
}

struct StartOrder : Behaviour {
    static inline bool playerRegistered = false, rivalRegistered = false;
    void Start() override {
        playerRegistered = static_cast<bool>(Gamecontrol::Obj);
        rivalRegistered = static_cast<bool>(AIcontrol::Obj);
    }
};

TEST_F(SpawnerTest, InARaceTheRivalRidesOneOfTheTwentyBikes) {
    Menupage::IsMultiplayer = true;
    std::map<const Mesh*, int> bikes;  // each of the twenty bikes has its own body mesh
    for (int run = 0; run < 200; ++run) {
        LoadScene(Scenes::Ingame);
        ASSERT_TRUE(AIcontrol::Obj);
        GameObject& rival = AIcontrol::Obj->GetGameObject();
        EXPECT_EQ(rival.Name(), "AIPlayer");
        EXPECT_EQ(rival.GetComponent<Gamecontrol>(), nullptr);
        Transform* carbody = rival.GetTransform().Find("Chasis/Carbody");
        ASSERT_NE(carbody, nullptr);
        ++bikes[carbody->GetGameObject().GetComponent<MeshRenderer>()->GetMesh().get()];
    }
    EXPECT_TRUE(Gamecontrol::Obj);
    EXPECT_EQ(bikes.size(), 20u);
    for (const auto& [mesh, count] : bikes) EXPECT_GE(count, 2);

    // Both registrations stand before any component of the run starts.
    StartOrder::playerRegistered = StartOrder::rivalRegistered = false;
    Registry::RegisterScene("Probe", [](World& w) {
        w.CreateObject("probe").AddComponent<StartOrder>();
        Registry::FindScene(Scenes::Ingame)->operator()(w);
    });
    LoadScene("Probe");
    Step();
    EXPECT_TRUE(StartOrder::playerRegistered);
    EXPECT_TRUE(StartOrder::rivalRegistered);
}

}  // namespace
}  // namespace lw
