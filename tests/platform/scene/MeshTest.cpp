// Meshes from primitives: each primitive where its placement puts it, turned or not, and a
// builder given up without a copy builds the same mesh.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <tuple>
#include <utility>

#include "platform/scene/Mesh.h"

namespace lw {
namespace {

// Builds small meshes through MeshBuilder and measures the result: its extent, its triangle count,
// or whether its surface is a proper solid. The table-driven tests give every case a new builder,
// so no placement or detail setting carries over from one case to the next. Detail and placement
// are set before the primitive is added, because they act on what is added after them; Build then
// turns the collected parts into a mesh. ExpectBounds compares the extent and the length of the
// normals, while Inspect only gathers figures and leaves the judging to the test that called it.
void ExpectBounds(const Mesh& m, Vector3 lo, Vector3 hi, const char* what) {
    for (int axis = 0; axis < 3; ++axis) {
        // Indexing from the address of x reads y and z as the next two floats, so Vector3 has to
        // hold the three in that order with nothing between them.
        EXPECT_NEAR((&m.boundsMin.x)[axis], (&lo.x)[axis], 1e-4f) << what << " axis " << axis;
        EXPECT_NEAR((&m.boundsMax.x)[axis], (&hi.x)[axis], 1e-4f) << what << " axis " << axis;
    }
    // Checked on scaled placements too, so a normal that was stretched along with its part and not
    // brought back to length one fails here.
    for (const Vertex& v : m.vertices) EXPECT_NEAR(v.normal.Magnitude(), 1.0f, 1e-4f) << what;
}

TEST(MeshBuilder, PrimitivesLieWhereTheirPlacementPutsThem) {
    struct Case {
        const char* what;
        Vector3 at, euler, scale;
        int primitive;  // 0 box, 1 cylinder along x, 2 cylinder along z
        Vector3 lo, hi;
    };
    // Sizes are full extents about the centre: a box of 2, 1, 4 spans -1 to 1, -0.5 to 0.5 and -2
    // to 2. A quarter turn about y swaps the x and z extents. Scaling by 2, 1, 0.5 gives the same
    // bounds another way: 1 * 2 = 2 along x and 2 * 0.5 = 1 along z.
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
        // The cylinders take a radius and a full length, so 0.3 reaches 0.15 to each side. The
        // bounds hold only if the ring has vertices on the axes: with 64 segments turned by half a
        // step it would reach 0.5 * cos(pi / 64), about 0.4994, which is outside the tolerance.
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
        // The fraction multiplies the segments asked for; a part is measured against the smallest
        // size after its scale is applied, and a smallest of 0 leaves nothing out.
        float fraction, smallest;
        int primitive;  // 0 a cylinder of 24 segments, 1 of 4, 2 a sphere of 16, 3 a bolt, 4 a rod, 5 a panel,
                        // 6 a cylinder of 10
        Vector3 scale;
        size_t triangles;
    };
    // A cylinder has four triangles to a segment. Of 24 segments, 0.3 leaves 7.2, and 8 are
    // expected, the next multiple of four; ten segments are not such a multiple, so 0.7 gives
    // plain 7, and 0.1 stops at 6. The rod (2 by 0.05 by 0.05) goes while the panel (2 by 1 by
    // 0.02) stays, so neither the longest nor the shortest side can decide alone; the middle one,
    // 0.05 against 1, fits both.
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
        // The scale must be known before the primitive is added: the bolt of 0.05 is under the
        // limit of 0.1, but scaled by 4 it measures 0.2 and keeps its 12 triangles.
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

// What makes a solid: every edge of the surface, welded by position, is walked once each way
// (closed, and every triangle wound like its neighbours), the triangles face the way their
// vertices' normals do, and the volume they enclose is positive (wound outward).
struct Solid {
    bool closed = true;
    // Counted once per corner, so a single reversed triangle can add three; the tests only ask for
    // zero.
    int againstNormals = 0;   // triangles facing away from their own vertices' normals
    int creases = 0;          // vertices at one place with normals that differ
    float volume = 0;         // m^3
    // Names the first bad edge by its welded ids, and stays empty while the surface is closed.
    std::string fault;
};

// Works in two passes: the first gives vertices at one place a common id, the second walks the
// triangles by those ids. An empty mesh comes out closed with no volume, so a caller has to rule
// that out itself.
Solid Inspect(const Mesh& m) {
    Solid s;
    using Key = std::tuple<long, long, long>;
    // Rounds to a grid of 0.00001, so corners that differ only by float error usually share a key.
    // The thinnest shape here, 0.001 thick, has its faces at -50 and 50 on that grid and is not
    // welded flat.
    auto key = [](const Vector3& p) {
        return Key{std::lround(p.x * 1e5f), std::lround(p.y * 1e5f), std::lround(p.z * 1e5f)};
    };
    std::map<Key, int> welded;
    std::map<Key, Vector3> normalAt;
    std::vector<int> id(m.vertices.size());
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        const Key k = key(m.vertices[i].position);
        // The map's size is read before the insertion, so new places are numbered 0, 1, 2 and on;
        // for a known place emplace changes nothing and hands back the id it already has.
        id[i] = welded.emplace(k, static_cast<int>(welded.size())).first->second;
        auto [at, fresh] = normalAt.emplace(k, m.vertices[i].normal);
        // Compares with the first normal seen at this place, not with every other one there.
        if (!fresh && (at->second - m.vertices[i].normal).Magnitude() > 1e-3f) ++s.creases;
    }
    std::map<std::pair<int, int>, int> edges;
    for (size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const Vertex &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]], &c = m.vertices[m.indices[t + 2]];
        const Vector3 face = Vector3::Cross(b.position - a.position, c.position - a.position);
        // A triangle without area has a zero cross product, so it is counted here as well.
        for (const Vertex* v : {&a, &b, &c})
            if (Vector3::Dot(face, v->normal) <= 0) ++s.againstNormals;
        // Signed volume of the tetrahedron from the origin to this triangle; corners at 1 on x, y
        // and z in turn give 1/6. Over a closed surface the parts outside the solid cancel, so the
        // sum does not depend on where the mesh lies, and its sign tells the winding.
        s.volume += Vector3::Dot(a.position, Vector3::Cross(b.position, c.position)) / 6.0f;
        for (int e = 0; e < 3; ++e) {
            const int from = id[m.indices[t + static_cast<size_t>(e)]], to = id[m.indices[t + static_cast<size_t>((e + 1) % 3)]];
            ++edges[{from, to}];
        }
    }
    for (const auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        // A hole shows as an edge with no way back; a triangle wound against its neighbour shows
        // as an edge walked twice the same way.
        if (count != 1 || back == edges.end() || back->second != 1) {
            s.closed = false;
            s.fault = "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " walked " +
                      std::to_string(count) + " times, back " + std::to_string(back == edges.end() ? 0 : back->second);
            break;
        }
    }
    return s;
}

// The rounded primitives: closed, wound outward, smooth where they are meant to be, filling the
// bounds asked of them (turned and scaled placements included), and enclosing about the volume
// of the shape they stand for.
TEST(MeshBuilder, RoundedPrimitivesAreClosedSmoothSolidsOfTheAskedSize) {
    using Make = std::function<void(MeshBuilder&)>;
    struct Case {
        const char* what;
        Make make;
        // Equal lo and hi mean that bounds are not checked. The turned ellipsoid shows the order
        // of placement: radii 0.1, 0.2, 0.3 are first scaled to 0.2, 0.2, 0.3, then the quarter
        // turn swaps x and z.
        Vector3 lo, hi;
        // The rounded box starts from 0.4 * 0.2 * 0.6 and loses what rounding cuts away: eight
        // corners, which together keep one ball of radius 0.05, and four edges along each axis,
        // whose straight parts are 0.3, 0.1 and 0.5 long once a radius is taken off both ends.
        float volume;    // m^3, 0: not compared
        bool smooth;     // one normal wherever vertices meet
    };
    const float pi = kPi;
    const Case cases[] = {
        {"an ellipsoid", [](MeshBuilder& b) { b.Ellipsoid({1, 2, 3}, {0.2f, 0.1f, 0.4f}); },
         {0.8f, 1.9f, 2.6f}, {1.2f, 2.1f, 3.4f}, 4.0f / 3.0f * pi * 0.2f * 0.1f * 0.4f, true},
        {"a rounded box", [](MeshBuilder& b) { b.RoundedBox({}, {0.4f, 0.2f, 0.6f}, {0.05f, 0.05f, 0.05f}); },
         {-0.2f, -0.1f, -0.3f}, {0.2f, 0.1f, 0.3f}, 0.4f * 0.2f * 0.6f - (8 - 4.0f / 3.0f * pi) * 0.05f * 0.05f * 0.05f -
         (4 - pi) * 0.05f * 0.05f * (0.3f + 0.1f + 0.5f), true},
        {"a rounded box with radii larger than it", [](MeshBuilder& b) { b.RoundedBox({}, {0.2f, 0.2f, 0.2f}, {1, 0.02f, 1}); },
         {-0.1f, -0.1f, -0.1f}, {0.1f, 0.1f, 0.1f}, 0, true},
        {"a flat rounded panel", [](MeshBuilder& b) { b.RoundedBox({}, {0.5f, 0.3f, 0.001f}, {0.1f, 0.1f, 0}); },
         {-0.25f, -0.15f, -0.0005f}, {0.25f, 0.15f, 0.0005f}, 0, true},
        {"an ellipsoid turned and scaled", [](MeshBuilder& b) { b.At({0, 1, 0}, {0, 90, 0}, {2, 1, 1}).Ellipsoid({}, {0.1f, 0.2f, 0.3f}); },
         {-0.3f, 0.8f, -0.2f}, {0.3f, 1.2f, 0.2f}, 4.0f / 3.0f * pi * 0.2f * 0.2f * 0.3f, true},
        {"a limb along y", [](MeshBuilder& b) { b.Limb({0, 0, 0}, {0, 0.5f, 0}, 0.05f, 0.05f); },
         {-0.05f, -0.05f, -0.05f}, {0.05f, 0.55f, 0.05f}, pi * 0.05f * 0.05f * 0.5f + 4.0f / 3.0f * pi * 0.05f * 0.05f * 0.05f, true},
        {"a tapered limb across", [](MeshBuilder& b) { b.Limb({0.3f, 1, 0}, {-0.2f, 0.8f, 0.4f}, 0.06f, 0.035f); },
         {}, {}, 0, true},
        {"a limb of no length", [](MeshBuilder& b) { b.Limb({0, 1, 0}, {0, 1, 0}, 0.1f, 0.1f); },
         {-0.1f, 0.9f, -0.1f}, {0.1f, 1.1f, 0.1f}, 0, true},
        {"a tyre", [](MeshBuilder& b) { b.Tyre({}, 0.33f, 0.24f, 0.12f); },
         {-0.06f, -0.33f, -0.33f}, {0.06f, 0.33f, 0.33f}, 0, true},
        {"a torus", [](MeshBuilder& b) { b.Torus({0, 0, 1}, 0.1f, 0.02f); },
         {-0.02f, -0.12f, 0.88f}, {0.02f, 0.12f, 1.12f}, 2 * pi * pi * 0.1f * 0.02f * 0.02f, true},
        {"a turned muffler with a sharp end", [](MeshBuilder& b) {
             // Profile points are a radius and a height along y. The repeated point marks the
             // sharp edge, hence no smoothness is asked; it must not leave triangles without area,
             // which Inspect would count. The end radii are not zero, so the ends need closing for
             // the solid to pass.
             b.Lathe({}, {{0.03f, 0}, {0.06f, 0.05f}, {0.06f, 0.4f}, {0.06f, 0.4f}, {0.02f, 0.42f}});
         },
         {-0.06f, 0, -0.06f}, {0.06f, 0.42f, 0.06f}, 0, false},
        {"a turned dome, closed at its pole", [](MeshBuilder& b) { b.Lathe({0, 0, 0}, {{0.1f, 0}, {0.08f, 0.06f}, {0, 0.1f}}); },
         {-0.1f, 0, -0.1f}, {0.1f, 0.1f, 0.1f}, 0, false},
        {"wire spokes", [](MeshBuilder& b) { b.WireSpokes({}, 0.05f, 0.25f, 0.08f, 24, 0.004f); },
         {}, {}, 0, false},
        {"cast spokes", [](MeshBuilder& b) { b.CastSpokes({}, 0.06f, 0.24f, 5, 0.05f, 0.03f); },
         {}, {}, 0, false},
    };
    for (const Case& c : cases) {
        MeshBuilder b;
        c.make(b);
        const auto mesh = b.Build();
        // An empty mesh would pass the closed and normals checks below. A failure here ends the
        // whole test, later cases included.
        ASSERT_FALSE(mesh->indices.empty()) << c.what;
        const Solid s = Inspect(*mesh);
        EXPECT_TRUE(s.closed) << c.what << ": " << s.fault;
        EXPECT_EQ(s.againstNormals, 0) << c.what;
        EXPECT_GT(s.volume, 0) << c.what;
        if (c.volume > 0) {
            // Flat facets hold less than the round shape they follow: a prism of 12 sides inside a
            // cylinder fills 3 / pi of it, about 95 percent. The margin leaves room for that.
            EXPECT_NEAR(s.volume, c.volume, c.volume * 0.15f) << c.what;
        }
        if (c.smooth) {
            EXPECT_EQ(s.creases, 0) << c.what;
        }
        if (!(c.lo == c.hi)) ExpectBounds(*mesh, c.lo, c.hi, c.what);
    }
}

// A coarser copy of each rounded primitive has fewer triangles, level by level, and the smallest
// part left out leaves them out whole.
TEST(MeshBuilder, RoundedPrimitivesTakeFewerTrianglesAtCoarserDetail) {
    using Make = std::function<void(MeshBuilder&)>;
    const std::pair<const char*, Make> primitives[] = {
        {"rounded box", [](MeshBuilder& b) { b.RoundedBox({}, {0.4f, 0.2f, 0.6f}, {0.08f, 0.08f, 0.08f}, 24); }},
        {"ellipsoid", [](MeshBuilder& b) { b.Ellipsoid({}, {0.2f, 0.1f, 0.3f}, 24); }},
        {"limb", [](MeshBuilder& b) { b.Limb({}, {0, 0, 0.3f}, 0.05f, 0.04f, 24); }},
        {"tyre", [](MeshBuilder& b) { b.Tyre({}, 0.33f, 0.24f, 0.12f, 32); }},
        {"torus", [](MeshBuilder& b) { b.Torus({}, 0.1f, 0.02f, 32); }},
        {"lathe", [](MeshBuilder& b) { b.Lathe({}, {{0.05f, 0}, {0.06f, 0.3f}}, 24); }},
        {"wire spokes", [](MeshBuilder& b) { b.WireSpokes({}, 0.05f, 0.25f, 0.08f, 32, 0.004f); }},
    };
    for (const auto& [what, make] : primitives) {
        // Zero stands for no level built yet, so the finest one is not compared.
        size_t previous = 0;
        for (float fraction : {1.0f, 0.5f, 0.25f}) {
            MeshBuilder b;
            b.Detail(fraction);
            make(b);
            const size_t triangles = b.Build()->indices.size() / 3;
            if (previous) {
                EXPECT_LT(triangles, previous) << what << " at " << fraction;
            }
            EXPECT_TRUE(Inspect(*b.Build()).closed) << what << " at " << fraction;
            previous = triangles;
        }
        MeshBuilder tiny;
        // The largest of these is the tyre, 0.66 across, so a limit of 1 is above every side of
        // every primitive listed.
        tiny.Detail(1, 1.0f);
        make(tiny);
        EXPECT_EQ(tiny.VertexCount(), 0u) << what << " smaller than the smallest part";
    }
}

TEST(MeshBuilder, BuildingFromAGivenUpBuilderMakesTheSameMesh) {
    MeshBuilder b;
    b.Color({1, 0, 0}).Box({0, 1, 0}, {1, 2, 3}).At({4, 0, 0}, {0, 30, 0}).Sphere({}, 1, 8);
    auto copied = b.Build(0.5f);
    // Has to come after the copying Build, since the builder is given up here and not used again.
    auto moved = std::move(b).Build(0.5f);
    ASSERT_EQ(moved->vertices.size(), copied->vertices.size());
    EXPECT_EQ(moved->indices, copied->indices);
    EXPECT_EQ(moved->emission, 0.5f);
    EXPECT_EQ(moved->boundsMin, copied->boundsMin);
    EXPECT_EQ(moved->boundsMax, copied->boundsMax);
}

}  // namespace
}  // namespace lw
