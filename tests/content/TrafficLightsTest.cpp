// The traffic's lamps glow by night without lighting the road; the bike's headlight lights it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Light.h"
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

}  // namespace
}  // namespace lw::test
