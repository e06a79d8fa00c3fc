// Meshes from primitives: each primitive where its placement puts it, turned or not, and a
// builder given up without a copy builds the same mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "platform/scene/Mesh.h"

namespace lw {
namespace {

void ExpectBounds(const Mesh& m, Vector3 lo, Vector3 hi, const char* what) {
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR((&m.boundsMin.x)[axis], (&lo.x)[axis], 1e-4f) << what << " axis " << axis;
        EXPECT_NEAR((&m.boundsMax.x)[axis], (&hi.x)[axis], 1e-4f) << what << " axis " << axis;
    }
    for (const Vertex& v : m.vertices) EXPECT_NEAR(v.normal.Magnitude(), 1.0f, 1e-4f) << what;
}

TEST(MeshBuilder, PrimitivesLieWhereTheirPlacementPutsThem) {
    struct Case {
        const char* what;
        Vector3 at, euler, scale;
        int primitive;  // 0 box, 1 cylinder along x, 2 cylinder along z
        Vector3 lo, hi;
    };
    const Case cases[] = {
        {"a box, as it stands", {}, {}, {1, 1, 1}, 0, {-1, -0.5f, -2}, {1, 0.5f, 2}},
        {"a box, moved", {0, 3, 10}, {}, {1, 1, 1}, 0, {-1, 2.5f, 8}, {1, 3.5f, 12}},
        {"a box, turned a quarter", {}, {0, 90, 0}, {1, 1, 1}, 0, {-2, -0.5f, -1}, {2, 0.5f, 1}},
        {"a box, scaled", {}, {}, {2, 1, 0.5f}, 0, {-2, -0.5f, -1}, {2, 0.5f, 1}},
        {"a wheel along x", {}, {}, {1, 1, 1}, 1, {-0.15f, -0.5f, -0.5f}, {0.15f, 0.5f, 0.5f}},
        {"an exhaust along z", {0, 1, 0}, {}, {1, 1, 1}, 2, {-0.5f, 0.5f, -0.15f}, {0.5f, 1.5f, 0.15f}},
        {"a wheel on a turned frame", {}, {0, 90, 0}, {1, 1, 1}, 1, {-0.5f, -0.5f, -0.15f}, {0.5f, 0.5f, 0.15f}},
    };
    for (const Case& c : cases) {
        MeshBuilder b;
        b.At(c.at, c.euler, c.scale);
        if (c.primitive == 0) b.Box({}, {2, 1, 4});
        else if (c.primitive == 1) b.CylinderX({}, 0.5f, 0.3f, 64);
        else b.CylinderZ({}, 0.5f, 0.3f, 64);
        b.Box({}, {0.01f, 0.01f, 0.01f});  // after a cylinder, the placement is the builder's own again
        ExpectBounds(*b.Build(), c.lo, c.hi, c.what);
    }
}

// A coarser copy: round parts in fewer segments (but never too few), small parts and thin rods
// left out, large ones kept whole.
TEST(MeshBuilder, ACoarserDetailBuildsFewerSegmentsAndLeavesOutSmallParts) {
    struct Case {
        const char* what;
        float fraction, smallest;
        int primitive;  // 0 a cylinder of 24 segments, 1 of 4, 2 a sphere of 16, 3 a bolt, 4 a rod, 5 a panel,
                        // 6 a cylinder of 10
        Vector3 scale;
        size_t triangles;
    };
    const Case cases[] = {
        {"a cylinder as asked", 1, 0, 0, {1, 1, 1}, 4 * 24},
        {"a cylinder in half the segments", 0.5f, 0, 0, {1, 1, 1}, 4 * 12},
        {"a cylinder keeps a multiple of four", 0.3f, 0, 0, {1, 1, 1}, 4 * 8},
        {"a cylinder of four sides keeps its own", 0.1f, 0, 1, {1, 1, 1}, 4 * 4},
        {"a cylinder of ten never under six", 0.1f, 0, 6, {1, 1, 1}, 4 * 6},
        {"a cylinder of ten at seven tenths", 0.7f, 0, 6, {1, 1, 1}, 4 * 7},
        {"a sphere in half the segments", 0.5f, 0, 2, {1, 1, 1}, 8 * 8},
        {"a sphere keeps its top at a third", 0.3f, 0, 2, {1, 1, 1}, 8 * 8},
        {"a bolt left out", 1, 0.1f, 3, {1, 1, 1}, 0},
        {"a bolt scaled up is kept", 1, 0.1f, 3, {4, 4, 4}, 12},
        {"a thin rod left out", 1, 0.1f, 4, {1, 1, 1}, 0},
        {"a thin panel kept", 1, 0.1f, 5, {1, 1, 1}, 12},
        {"a small cylinder left out", 1, 0.5f, 0, {1, 1, 1}, 0},
    };
    for (const Case& c : cases) {
        MeshBuilder b;
        b.Detail(c.fraction, c.smallest).At({}, {}, c.scale);
        if (c.primitive == 0) b.CylinderX({}, 0.2f, 0.2f, 24);
        else if (c.primitive == 1) b.CylinderY({}, 0.2f, 0.2f, 4);
        else if (c.primitive == 2) b.Sphere({}, 0.5f, 16);
        else if (c.primitive == 3) b.Box({}, {0.05f, 0.05f, 0.05f});
        else if (c.primitive == 4) b.Box({}, {2.0f, 0.05f, 0.05f});
        else if (c.primitive == 5) b.Box({}, {2.0f, 1.0f, 0.02f});
        else b.CylinderZ({}, 0.2f, 0.2f, 10);
        EXPECT_EQ(b.Build()->indices.size() / 3, c.triangles) << c.what;
    }
}

TEST(MeshBuilder, BuildingFromAGivenUpBuilderMakesTheSameMesh) {
    MeshBuilder b;
    b.Color({1, 0, 0}).Box({0, 1, 0}, {1, 2, 3}).At({4, 0, 0}, {0, 30, 0}).Sphere({}, 1, 8);
    auto copied = b.Build(0.5f);
    auto moved = std::move(b).Build(0.5f);
    ASSERT_EQ(moved->vertices.size(), copied->vertices.size());
    EXPECT_EQ(moved->indices, copied->indices);
    EXPECT_EQ(moved->emission, 0.5f);
    EXPECT_EQ(moved->boundsMin, copied->boundsMin);
    EXPECT_EQ(moved->boundsMax, copied->boundsMax);
}

}  // namespace
}  // namespace lw
