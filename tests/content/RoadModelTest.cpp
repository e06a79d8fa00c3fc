// The three road pieces: the same road on each, different land beside it, none of it on the
// carriageway, and a triangle count the renderer can carry.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "models/RoadModel.h"
#include "platform/core/Engine.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"

namespace lw::content {
namespace {

constexpr float kLength = 2000.0f;  // m, the game's piece length

// Area-weighted share of the roadside's surface in each cell of a coarse colour grid.
std::vector<float> ColourHistogram(const RoadMeshes& r) {
    std::vector<float> h(64, 0.0f);
    float all = 0;
    for (const auto& mesh : r.roadside)
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3) {
            const Vertex& a = mesh->vertices[mesh->indices[i]];
            const Vertex& b = mesh->vertices[mesh->indices[i + 1]];
            const Vertex& c = mesh->vertices[mesh->indices[i + 2]];
            float area = Vector3::Cross(b.position - a.position, c.position - a.position).Magnitude() * 0.5f;
            // The far hills are shared scenery; judge the land near the road.
            if (std::abs(a.position.x) > 130) continue;
            auto bin = [](float v) { return std::min(3, static_cast<int>(v * 4)); };
            h[static_cast<size_t>(bin(a.color.r) * 16 + bin(a.color.g) * 4 + bin(a.color.b))] += area;
            all += area;
        }
    for (float& v : h) v /= all;
    return h;
}

bool SameMesh(const Mesh& a, const Mesh& b) {
    if (a.vertices.size() != b.vertices.size() || a.indices != b.indices) return false;
    for (size_t i = 0; i < a.vertices.size(); ++i)
        if (!(a.vertices[i].position == b.vertices[i].position) || !(a.vertices[i].color == b.vertices[i].color)) return false;
    return true;
}

TEST(RoadModel, EveryPieceHasTheSameRoadAndLandOfItsOwn) {
    std::array<RoadMeshes, 3> pieces{BuildRoadMeshes(kLength, 0), BuildRoadMeshes(kLength, 1), BuildRoadMeshes(kLength, 2)};
    std::array<std::vector<float>, 3> looks;
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE("variant " + std::to_string(v));
        const RoadMeshes& r = pieces[static_cast<size_t>(v)];
        EXPECT_TRUE(SameMesh(*r.asphalt, *pieces[0].asphalt));
        EXPECT_TRUE(SameMesh(*r.markings, *pieces[0].markings));
        ASSERT_EQ(r.roadside.size(), static_cast<size_t>(StretchCount(kLength)));
        size_t triangles = 0;
        int onRoad = 0;
        for (const auto& mesh : r.roadside) {
            triangles += mesh->indices.size() / 3;
            // The renderer culls stretch by stretch: no stretch may carry a whole piece's worth.
            EXPECT_LE(mesh->indices.size() / 3, 4000u);
            // Nothing stands on the lanes or their shoulders below the lamp arms.
            for (const Vertex& vx : mesh->vertices) onRoad += std::abs(vx.position.x) < 6.45f && vx.position.y < 8.5f;
        }
        EXPECT_EQ(onRoad, 0);
        EXPECT_LE(triangles, 70000u);
        EXPECT_GE(triangles, 10000u);
        looks[static_cast<size_t>(v)] = ColourHistogram(r);
    }
    // Farmland, forest and town differ at a glance: a good part of their colours differ.
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b) {
            float apart = 0;
            for (size_t i = 0; i < 64; ++i) apart += std::abs(looks[static_cast<size_t>(a)][i] - looks[static_cast<size_t>(b)][i]);
            EXPECT_GT(apart, 0.4f) << "variants " << a << " and " << b;
        }
}

TEST(RoadModel, APieceIsBuiltTheSameEveryTime) {
    for (int v = 0; v < 3; ++v) {
        RoadMeshes first = BuildRoadMeshes(kLength, v), again = BuildRoadMeshes(kLength, v);
        ASSERT_EQ(first.roadside.size(), again.roadside.size());
        for (size_t i = 0; i < first.roadside.size(); ++i) EXPECT_TRUE(SameMesh(*first.roadside[i], *again.roadside[i])) << v;
    }
}

// The road's surface, its markings and the land beside it take the shadows and the lamps'
// pools of light; what stands on them does not.
TEST(RoadModel, TheGroundTakesTheShadowsAndWhatStandsOnItDoesNot) {
    World world{1};
    GameObject& piece = world.CreateObject("Trackpiece");
    PlaceRoadMeshes(world, piece, BuildRoadMeshes(400.0f, 0), 400.0f);
    int ground = 0;
    for (const auto& o : world.Objects()) {
        const MeshRenderer* look = o->GetComponent<MeshRenderer>();
        if (!look) continue;
        const std::string& name = o->Name();
        bool isGround = name == "Asphalt" || name == "Markings" || name == "Verges" || name == "Fields";
        EXPECT_EQ(look->ReceivesShadows(), isGround) << name;
        ground += isGround ? 1 : 0;
    }
    EXPECT_GT(ground, 4);
}

// By night every street lamp glows and lays a pool of light on the road below its head, and the
// houses' windows are lit: lamps that light nothing, windows drawn only by night.
TEST(RoadModel, EveryLampGlowsOverAPoolAndTheWindowsAreLitByNight) {
    for (int v = 0; v < 3; ++v) {
        SCOPED_TRACE("variant " + std::to_string(v));
        World world{1};
        GameObject& piece = world.CreateObject("Trackpiece");
        const RoadMeshes meshes = BuildRoadMeshes(kLength, v);
        PlaceRoadMeshes(world, piece, meshes, kLength);
        EXPECT_EQ(meshes.lampHeads.size(), 40u) << "a lamp every 50 m";
        size_t lamps = 0, windows = 0;
        for (const auto& o : world.Objects()) {
            if (const Light* l = o->GetComponent<Light>()) {
                EXPECT_FALSE(l->Illuminates());
                EXPECT_GT(l->PoolRadius(), 4.0f);
                const Vector3 at = o->GetTransform().LocalPosition();
                EXPECT_EQ(at, meshes.lampHeads[lamps]);
                EXPECT_GT(at.y, 8.0f) << "at the head of its post";
                EXPECT_LT(std::abs(at.x), 7.0f) << "over the road's edge";
                ++lamps;
            }
            const MeshRenderer* look = o->GetComponent<MeshRenderer>();
            if (look && o->Name() == "Litwindows") {
                EXPECT_TRUE(look->NightOnly());
                EXPECT_GE(look->GetMesh()->emission, 0.99f);
                windows += look->GetMesh()->indices.size() / 6;
            } else if (look) {
                EXPECT_FALSE(look->NightOnly()) << o->Name();
            }
        }
        EXPECT_EQ(lamps, meshes.lampHeads.size());
        // The farms' barns and the town's houses have windows; the forest has none.
        if (v == 1) EXPECT_EQ(windows, 0u);
        else EXPECT_GT(windows, v == 2 ? 150u : 10u);
    }
}

}  // namespace
}  // namespace lw::content
