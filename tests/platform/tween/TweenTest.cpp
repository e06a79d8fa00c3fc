// Tweens: along a path through every point at even speed, and plain moves with delays.
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/tween/Tween.h"

namespace lw {
namespace {

// Checks easing values and curve samples by direct calls, and whole moves by playing them in a
// World. Moves are started on the World's TweenSystem and advance as RunFor passes game time, so
// the checks between runs look at known moments of a tween. Here the spring is sampled at 101
// points, and its peak must lie between 1.03 and 1.2.
TEST(Tween, TheSpringOvershootsAndLandsExactly) {
    EXPECT_EQ(EaseValue(Ease::Spring, 0), 0.0f);
    EXPECT_EQ(EaseValue(Ease::Spring, 1), 1.0f);
    float highest = 0;
    for (int i = 0; i <= 100; ++i) highest = std::max(highest, EaseValue(Ease::Spring, i / 100.0f));
    EXPECT_GT(highest, 1.03f);
    EXPECT_LT(highest, 1.2f);
    EXPECT_NEAR(EaseValue(Ease::Spring, 0.97f), 1.0f, 0.01f);  // settled before the end
}

TEST(Tween, APathRunsThroughEveryPointAndEndsOnTime) {
    std::vector<Vector3> points{{0, 10, -30}, {20, 8, -10}, {0, 6, 10}, {-10, 4, 0}};
    PathCurve curve(points);
    // Every point lies on the curve.
    for (const Vector3& p : points) {
        float best = 1e9f;
        // The straight lines between the points add up to about 71 units, so 2000 even steps are
        // roughly 0.04 apart, fine enough for the 0.05 tolerance.
        for (int i = 0; i <= 2000; ++i) best = std::min(best, Vector3::Distance(curve.At(i / 2000.0f), p));
        EXPECT_LT(best, 0.05f);
    }
    // Even speed: equal fractions cover equal lengths along the curve.
    float a = Vector3::Distance(curve.At(0.10f), curve.At(0.11f));
    float b = Vector3::Distance(curve.At(0.80f), curve.At(0.81f));
    // If each of the three stretches took a third of the range, the last, about 14 units between
    // its points against 28 for the first, would run at about half the speed.
    EXPECT_NEAR(a / b, 1.0f, 0.05f);

    World world{1};
    GameObject& rig = world.CreateObject("rig");
    GameObject& path = world.CreateObject("Path");
    path.AddComponent<TweenPath>().pathName = "Path";
    for (const Vector3& p : points) world.CreateObject("point", &path.GetTransform()).GetTransform().SetPosition(p);
    bool done = false;
    TweenOptions options;
    options.onComplete = [&] { done = true; };
    world.Module<TweenSystem>().MoveAlongPath(rig.GetTransform(), "Path", 4.5f, options);
    world.RunFor(1.0 / 60.0);
    EXPECT_LT(Vector3::Distance(rig.GetTransform().Position(), points[0]), 1.0f);
    world.RunFor(4.4);
    // About 4.42 of the 4.5 seconds have passed here; the next 0.2 carry the move past its end.
    EXPECT_FALSE(done);
    world.RunFor(0.2);
    EXPECT_TRUE(done);
    EXPECT_LT(Vector3::Distance(rig.GetTransform().Position(), points.back()), 1e-3f);

    // The message is expected, so echo is off while it is logged and must be turned back on
    // afterwards.
    Log::SetEcho(false);
    EXPECT_EQ(world.Module<TweenSystem>().MoveAlongPath(rig.GetTransform(), "Nowhere", 1.0f), 0u);
    EXPECT_TRUE(Log::Contains("no path named \"Nowhere\""));
    Log::SetEcho(true);
}

TEST(Tween, MovesStartAfterTheirDelayFromWhereTheObjectThenIs) {
    World world{1};
    GameObject& o = world.CreateObject("o");
    TweenOptions options;
    options.delay = 1.0f;
    world.Module<TweenSystem>().MoveTo(o.GetTransform(), {10, 0, 0}, 1.0f, options);
    world.RunFor(0.5);
    o.GetTransform().SetPosition({0, 0, 5});  // moved during the delay
    world.RunFor(1.0);
    Vector3 p = o.GetTransform().Position();
    // At 1.5 seconds the move is half done, so it is midway between {0, 0, 5} and {10, 0, 0}. A
    // start taken when MoveTo was called would leave z at 0.
    EXPECT_NEAR(p.x, 5.0f, 0.2f);
    EXPECT_NEAR(p.z, 2.5f, 0.1f);
    world.RunFor(1.0);
    EXPECT_EQ(o.GetTransform().Position(), Vector3(10, 0, 0));
    // The move ended at 2 seconds, and a finished tween must not stay in the system.
    EXPECT_EQ(world.Module<TweenSystem>().Count(), 0u);
}

}  // namespace
}  // namespace lw
