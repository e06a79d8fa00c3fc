// Coins, the booster and the magnet: each has its look and size, the booster and the magnet are
// told apart by their colours, and the coin patterns stay on the road within a rider's reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "models/PickupModel.h"

namespace lw::content {
namespace {

// Share of a mesh's surface (by triangle area) whose colour passes the test.
template <typename F>
float Share(const Mesh& m, F test) {
    float all = 0, some = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        const Vertex& a = m.vertices[m.indices[i]];
        const Vertex& b = m.vertices[m.indices[i + 1]];
        const Vertex& c = m.vertices[m.indices[i + 2]];
        float area = Vector3::Cross(b.position - a.position, c.position - a.position).Magnitude() * 0.5f;
        all += area;
        if (test(a.color)) some += area;
    }
    return all > 0 ? some / all : 0;
}

bool Gold(const Color& c) { return c.r > 0.8f && c.g > 0.5f && c.b < 0.5f; }
bool Blue(const Color& c) { return c.b > 0.6f && c.r < 0.3f; }
bool Orange(const Color& c) { return c.r > 0.9f && c.g > 0.3f && c.g < 0.7f && c.b < 0.2f; }
bool Red(const Color& c) { return c.r > 0.7f && c.g < 0.2f && c.b < 0.2f; }

TEST(PickupModel, CoinsBoostersAndMagnetsLookTheirPart) {
    PickupMeshes m = BuildPickupMeshes();
    ASSERT_TRUE(m.coin && m.booster && m.magnet);

    // The coin: a gold disc of its radius facing along z, lit a little by itself.
    const Mesh& coin = *m.coin;
    EXPECT_NEAR(coin.boundsMax.x, kCoinRadius, 0.01f);
    EXPECT_NEAR(coin.boundsMax.y, kCoinRadius, 0.01f);
    EXPECT_LT(coin.boundsMax.z - coin.boundsMin.z, 2.5f * kCoinThickness);
    EXPECT_GT(Share(coin, Gold), 0.95f);
    EXPECT_GT(coin.emission, 0.0f);
    EXPECT_LT(coin.emission, 0.6f) << "a glint, not a lamp";

    // The booster is mostly blue with orange, the magnet mostly red with no blue at all.
    EXPECT_GT(Share(*m.booster, Blue), 0.4f);
    EXPECT_GT(Share(*m.booster, Orange), 0.08f);
    EXPECT_GT(Share(*m.booster, [](const Color& c) { return Blue(c) || Orange(c); }), 0.6f);
    EXPECT_LT(Share(*m.booster, Red), 0.01f);
    EXPECT_GT(Share(*m.magnet, Red), 0.6f);
    EXPECT_EQ(Share(*m.magnet, Blue), 0.0f);

    // Both about a metre high about their centre, narrow enough to sit in a lane.
    for (const auto& mesh : {m.booster, m.magnet}) {
        EXPECT_NEAR(mesh->boundsMax.y - mesh->boundsMin.y, kPickupSize, 0.05f);
        EXPECT_NEAR(mesh->boundsMax.y + mesh->boundsMin.y, 0.0f, 0.05f);
        EXPECT_LT(mesh->boundsMax.x - mesh->boundsMin.x, 1.0f);
    }
}

// A coin far off is a few dozen triangles, of the same size and gold, and as self-lit.
TEST(PickupModel, AFarCoinIsAFewDozenTrianglesOfTheSameGold) {
    PickupMeshes m = BuildPickupMeshes();
    ASSERT_LT(kCoinLodFromM[0], kCoinLodFromM[1]);
    size_t before = m.coin->indices.size() / 3;
    for (const auto& far : m.coinLods) {
        ASSERT_TRUE(far);
        size_t triangles = far->indices.size() / 3;
        EXPECT_LT(triangles, before);
        EXPECT_LE(triangles, 80u);
        before = triangles;
        EXPECT_NEAR(far->boundsMax.x, kCoinRadius, 0.01f);
        EXPECT_NEAR(far->boundsMax.y, kCoinRadius, 0.01f);
        EXPECT_GT(Share(*far, Gold), 0.95f);
        EXPECT_EQ(far->emission, m.coin->emission);
    }
}

TEST(PickupModel, CoinPatternsStayOnTheRoadAndWithinReach) {
    auto patterns = CoinPatterns();
    ASSERT_GE(patterns.size(), 5u);
    bool straight = false, acrossLanes = false, rising = false;
    std::set<std::vector<float>> shapes;
    for (size_t n = 0; n < patterns.size(); ++n) {
        SCOPED_TRACE("pattern " + std::to_string(n));
        const auto& p = patterns[n];
        ASSERT_GE(p.size(), 6u) << "a set shows at least two coins and never its last";
        float xmin = 1e9f, xmax = -1e9f, ymax = 0;
        std::vector<float> xs;
        for (size_t i = 0; i < p.size(); ++i) {
            EXPECT_LE(std::abs(p[i].x), 4.0f);
            EXPECT_GE(p[i].y, 0.8f);
            EXPECT_LE(p[i].y, 2.8f) << "within a jumping rider's reach";
            if (i > 0) {
                EXPECT_GE(p[i].z, p[i - 1].z) << "nearest first";
            }
            // Each coin has a neighbour 2.5 to 6.5 m away and none closer: a line to follow,
            // not a clump.
            float nearest = 1e9f;
            for (size_t j = 0; j < p.size(); ++j)
                if (j != i) nearest = std::min(nearest, (p[i] - p[j]).Magnitude());
            EXPECT_GE(nearest, 2.5f);
            EXPECT_LE(nearest, 6.5f);
            xmin = std::min(xmin, p[i].x);
            xmax = std::max(xmax, p[i].x);
            ymax = std::max(ymax, p[i].y);
            xs.push_back(std::round(p[i].x * 10));
        }
        EXPECT_LE(p.back().z - p.front().z, 50.0f);
        straight |= xmax - xmin < 0.01f && ymax < 1.1f;
        acrossLanes |= xmax - xmin >= 5.0f;
        rising |= ymax > 2.0f;
        shapes.insert(xs);
    }
    EXPECT_TRUE(straight);
    EXPECT_TRUE(acrossLanes);
    EXPECT_TRUE(rising);
    EXPECT_GE(shapes.size(), patterns.size() - 1) << "the patterns differ from one another";
}

}  // namespace
}  // namespace lw::content
