// The wheel bike's benchmark holds our wheels against this bare Bullet vehicle.
#include <gtest/gtest.h>

#include "BulletVehicleBaseline.h"

namespace lw::test {
namespace {

// The benchmark's yardstick must be a vehicle that works, or the ratio against it means nothing.
TEST(BulletVehicleBaseline, StandsOnItsWheelsAndDrives) {
    BulletVehicleBaseline bare;
    for (int i = 0; i < 100; ++i) bare.Step(0.02f);
    EXPECT_TRUE(bare.WheelOnGround(0));
    EXPECT_TRUE(bare.WheelOnGround(1));
    float rest = bare.Position().y;
    EXPECT_NEAR(rest, 1.0f - 220 * 9.81f / (2 * 35000), 0.01f);  // on its springs, as ours
    for (int i = 0; i < 50; ++i) bare.Step(0.02f);
    EXPECT_NEAR(bare.Position().y, rest, 1e-3f);
    bare.SetDrive(3000, 0);
    for (int i = 0; i < 100; ++i) bare.Step(0.02f);
    EXPECT_GT(bare.Velocity().z, 1.0f);  // 3000 N on 220 kg, less what the tyre loses
}

}  // namespace
}  // namespace lw::test
