/*
 * Checks rotations by turning axis vectors and comparing each component within a tolerance, and
 * interpolation by passing fractions inside and outside 0 to 1. The cases share ExpectNear and
 * otherwise stand alone, with no state kept between them.
 */
#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace lw {
namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Math, EulerAnglesRoundTripAndAxes) {
    // Yaw turns forward to the right, pitch tips it down, roll leans right to down.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), {1, 0, 0});
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), {0, -1, 0});
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), {0, 1, 0});
    // The angles are compared as plain numbers, so they must come back between 0 and 360: a roll
    // of 350 returned as -10 would fail although the rotation is the same. No pitch here is
    // straight up or down.
    const Vector3 cases[] = {{12, 0, 0}, {22, 30, 350}, {0, 180, 5}, {300, 45, 10}, {0, 0, 358}};
    for (const Vector3& e : cases) {
        Quaternion q = Quaternion::Euler(e);
        ExpectNear(q.EulerAngles(), e, 2e-3f);
        EXPECT_LT(Quaternion::Angle(Quaternion::Euler(q.EulerAngles()), q), 1e-2f);
    }
}

TEST(Math, LookRotationFacesTheDirection) {
    Vector3 dir = Vector3(3, -2, 5).Normalized();
    ExpectNear(Quaternion::LookRotation(dir) * Vector3::Forward(), dir);
    // Straight down still gives a valid rotation.
    ExpectNear(Quaternion::LookRotation({0, -1, 0}) * Vector3::Forward(), {0, -1, 0});
}

TEST(Math, LerpsClampTheirFraction) {
    ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 2.0f), {10, 0, 0});
    Quaternion a = Quaternion::Euler(0, 0, 0), b = Quaternion::Euler(0, 0, 10);
    EXPECT_NEAR(Quaternion::Lerp(a, b, 0.5f).EulerAngles().z, 5.0f, 0.05f);
    EXPECT_NEAR(Quaternion::Lerp(a, b, -1.0f).EulerAngles().z, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace lw
