// The traffic's lamps glow by night without lighting the road; the bike's headlight lights it;
// what stands on the road casts a shadow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "menus/Menupage.h"
#include "state/Vocabulary.h"
#include "support/GameFixture.h"

namespace lw::test {
namespace {

class TrafficLights : public GameFixture {
protected:
    // A failed Instantiate is recorded without ending the test and gives an empty list, so the
    // callers' count checks fail too and nothing dereferences null.
    std::vector<Light*> LightsOf(const std::string& path) {
        GameObject* root = world->Instantiate(path, {0, 0, 20});
        EXPECT_NE(root, nullptr) << path;
        std::vector<Light*> lights;
        if (root) root->GetComponentsInChildren(lights, true);
        return lights;
    }
};

TEST_F(TrafficLights, EveryVehicleKindsLampsGlowWithoutLightingAndTheBikesHeadlightLights) {
    // Set before the first Instantiate, so that every object here is created with night already
    // on.
    Menupage::Nightmode = true;
    for (int n = 1; n <= Resources::VehicleCount; ++n) {
        std::vector<Light*> lights = LightsOf(Resources::Vehicle(n));
        // Without this minimum, a vehicle with no lamps would pass the loop below unchecked.
        EXPECT_GE(lights.size(), 2u) << Resources::Vehicle(n);
        for (const Light* l : lights)
            EXPECT_FALSE(l->Illuminates()) << Resources::Vehicle(n) << ": " << l->GetGameObject().Name();
    }
    std::vector<Light*> bike = LightsOf(Resources::SportCar(1));
    // Has to be an ASSERT: with an empty list, bike[0] below would read out of bounds.
    ASSERT_EQ(bike.size(), 1u);
    EXPECT_TRUE(bike[0]->Illuminates());
    EXPECT_EQ(bike[0]->Kind(), LightKind::Spot);
}

// By night the emergency vehicles' light bars glow red and blue in turn, and every vehicle's
// headlamps glow toward the eyes they face: glow-only lights at the front, on the night lamps.
TEST_F(TrafficLights, SirensGlowAsTheyFlashAndHeadlampsGlowAhead) {
    Menupage::Nightmode = true;
    int sirens = 0;
    for (int n = 1; n <= Resources::VehicleCount; ++n) {
        SCOPED_TRACE(Resources::Vehicle(n));
        std::vector<Light*> lights = LightsOf(Resources::Vehicle(n));
        int headlamps = 0;
        for (Light* l : lights) {
            const std::string& name = l->GetGameObject().Name();
            const Transform* parent = l->GetTransform().Parent();
            ASSERT_NE(parent, nullptr);
            if (name == "Redglow" || name == "Blueglow") {
                ++sirens;
                EXPECT_EQ(parent->GetGameObject().Name(), name == "Redglow" ? "Red" : "Blue") << "lit with its half of the bar";
                EXPECT_EQ(l->Kind(), LightKind::Point);
            } else if (name.rfind("Headlamp", 0) == 0) {
                ++headlamps;
                EXPECT_EQ(parent->GetGameObject().Name(), "Nightlights");
                EXPECT_EQ(l->Kind(), LightKind::Spot);
                EXPECT_GT(l->GetTransform().LocalPosition().z, 0.5f) << "at the front";
                EXPECT_TRUE(l->IsActiveAndEnabled());
            }
        }
        EXPECT_EQ(headlamps, 2);
    }
    EXPECT_GE(sirens, 2) << "some kinds carry sirens";
}

// The bike and its rider wear the night's rim light, every drawn part of them.
TEST_F(TrafficLights, TheBikeAndRiderWearTheRimLight) {
    GameObject* bike = world->Instantiate(Resources::SportCar(1), {0, 0, 20});
    ASSERT_NE(bike, nullptr);
    std::vector<MeshRenderer*> looks;
    bike->GetComponentsInChildren(looks, true);
    int rimmed = 0;
    for (const MeshRenderer* look : looks) rimmed += look->RimLight() > 0 ? 1 : 0;
    EXPECT_GT(rimmed, 5);
    for (const MeshRenderer* look : looks)
        if (look->GetGameObject().Name() == "Rider") EXPECT_GT(look->RimLight(), 0.0f);
}

// What stands or floats on the road shows it by its shadow: every vehicle kind, the coins of a
// set and the magnet's flying coin, the booster and the magnet.
TEST_F(TrafficLights, EverythingOnTheRoadCastsAShadow) {
    std::vector<std::string> paths = {std::string(Resources::Coinset), std::string(Resources::Coinobj),
                                      std::string(Resources::Booster)};
    for (int n = 1; n <= Resources::VehicleCount; ++n) paths.push_back(Resources::Vehicle(n));
    for (const std::string& path : paths) {
        GameObject* root = world->Instantiate(path, {0, 0, 20});
        ASSERT_NE(root, nullptr) << path;
        std::vector<MeshRenderer*> looks;
        root->GetComponentsInChildren(looks, true);
        int casting = 0;
        for (const MeshRenderer* look : looks) casting += look->CastsShadow() ? 1 : 0;
        EXPECT_GT(casting, 0) << path;
        if (path == Resources::Booster) EXPECT_EQ(casting, 2) << "the booster and the magnet alike";
    }
}

}  // namespace
}  // namespace lw::test
