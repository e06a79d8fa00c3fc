// The bikes as a player sees them: every bike, rider and arms included, stays within the width
// and height the game's rules assume of a bike, and its coarser levels for far away draw fewer
// triangles than the bike close up.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BikeTable.h"
#include "models/BikeModel.h"
#include "platform/scene/MeshRenderer.h"
#include "support/RideFixture.h"

namespace lw {
namespace {

class BikeModel : public test::RideFixture {
protected:
    void SetUp() override {
        RideFixture::SetUp();
        StartQuietRide();
    }
};

// What shows of the bike in its own frame, the rider's arms posed on the grips as the chase views
// show them.
struct Extent {
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
};

Extent Drawn(const GameObject& bike) {
    Extent e;
    std::vector<MeshRenderer*> renderers;
    bike.GetComponentsInChildren(renderers);
    for (MeshRenderer* r : renderers) {
        if (!r->GetGameObject().ActiveInHierarchy() || !r->GetMesh()) continue;
        for (const Vertex& v : r->GetMesh()->vertices) {
            const Vector3 p = bike.GetTransform().InverseTransformPoint(r->GetTransform().TransformPoint(v.position));
            e.lo = {std::min(e.lo.x, p.x), std::min(e.lo.y, p.y), std::min(e.lo.z, p.z)};
            e.hi = {std::max(e.hi.x, p.x), std::max(e.hi.y, p.y), std::max(e.hi.z, p.z)};
        }
    }
    return e;
}

TEST_F(BikeModel, EveryBikeStaysAsWideAndAsTallAsTheRulesAssume) {
    for (int n = 1; n <= Resources::BikeCount; ++n) {
        GameObject* bike = Instantiate(Resources::SportCar(n), {0, 100, 3000 + 10.0f * static_cast<float>(n)});
        ASSERT_NE(bike, nullptr);
        const Extent e = Drawn(*bike);
        const std::string what = "bike " + std::to_string(n);
        // The bar and the rider's elbows are the widest of him: 0.43 to 0.48 m either side.
        EXPECT_LE(e.hi.x, 0.48f) << what;
        EXPECT_GE(e.lo.x, -0.48f) << what;
        EXPECT_GE(e.hi.x, 0.40f) << what << ": narrower than a rider's elbows";
        EXPECT_NEAR(e.lo.y, 0.0f, 0.005f) << what << ": the tyres stand on the road";
        EXPECT_LE(e.hi.y, 1.9f) << what;
        bike->SetActive(false);
    }
}

size_t Triangles(const std::shared_ptr<Mesh>& m) { return m ? m->indices.size() / 3 : 0; }

TEST(BikeLevels, EachStyleHasCoarserLevelsOfFewerTrianglesForEveryDrawnPart) {
    for (const char* style : {"sport", "naked", "cruiser", "supermoto", "touring"}) {
        const content::BikeMeshes m = content::BuildBikeMeshes({style, Color::White(), Color::White(), 1});
        const std::pair<const char*, std::shared_ptr<Mesh>> parts[] = {
            {"body", m.body},          {"rider", m.rider},     {"wheel", m.wheel},  {"handlebar", m.handlebar},
            {"upperArm", m.upperArm}, {"forearm", m.forearm}, {"glove", m.glove}, {"leftGlove", m.leftGlove}};
        size_t full = 0, farthest = 0;
        for (const auto& [name, mesh] : parts) {
            auto levels = m.lods.find(name);
            ASSERT_NE(levels, m.lods.end()) << style << " " << name;
            ASSERT_EQ(levels->second.size(), content::kBikeLodFromM.size()) << style << " " << name;
            size_t previous = Triangles(mesh);
            for (const auto& level : levels->second) {
                EXPECT_LE(Triangles(level), previous) << style << " " << name;
                previous = Triangles(level);
            }
            const size_t wheels = std::string(name) == "wheel" ? 2 : 1;
            full += wheels * Triangles(mesh);
            farthest += wheels * previous;
        }
        // Far away a whole bike, rider and all, is at most half of what it is close up.
        EXPECT_LT(2 * farthest, full) << style;
    }
}

}  // namespace
}  // namespace lw
