// The traffic's looks: every kind has its parts, stays within its table size and its triangle
// budget, and collides where it is drawn: rays from every side meet its colliders where they
// meet its drawn surface.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "VehicleTable.h"
#include "models/VehicleModel.h"

namespace lw::content {
namespace {

constexpr float kMiss = std::numeric_limits<float>::infinity();

struct Triangle { Vector3 a, b, c; };

// The surfaces a player sees by day: panels, trim, rear lamps, light bar and the wheels in place.
std::vector<Triangle> Drawn(const VehicleMeshes& m) {
    std::vector<Triangle> out;
    auto add = [&](const std::shared_ptr<Mesh>& mesh, const Vector3& offset) {
        if (!mesh) return;
        for (size_t i = 0; i + 2 < mesh->indices.size(); i += 3)
            out.push_back({mesh->vertices[mesh->indices[i]].position + offset,
                           mesh->vertices[mesh->indices[i + 1]].position + offset,
                           mesh->vertices[mesh->indices[i + 2]].position + offset});
    };
    for (const auto& mesh : {m.body, m.trim, m.brakeLights, m.lightBar, m.lightBarRed, m.lightBarBlue}) add(mesh, {});
    for (const Vector3& w : m.wheels) add(m.wheel, w);
    return out;
}

size_t Triangles(const std::shared_ptr<Mesh>& mesh) { return mesh ? mesh->indices.size() / 3 : 0; }

float HitTriangle(const Vector3& o, const Vector3& d, const Triangle& t) {
    Vector3 e1 = t.b - t.a, e2 = t.c - t.a;
    Vector3 p = Vector3::Cross(d, e2);
    float det = Vector3::Dot(e1, p);
    if (std::abs(det) < 1e-9f) return kMiss;
    Vector3 s = o - t.a;
    float u = Vector3::Dot(s, p) / det;
    if (u < -1e-5f || u > 1 + 1e-5f) return kMiss;
    Vector3 q = Vector3::Cross(s, e1);
    float v = Vector3::Dot(d, q) / det;
    if (v < -1e-5f || u + v > 1 + 1e-5f) return kMiss;
    float dist = Vector3::Dot(e2, q) / det;
    return dist >= 0 ? dist : kMiss;
}

// `grow` (m) widens the box on every side, or narrows it when negative.
float HitBox(const Vector3& o, const Vector3& d, const ColliderBox& b, float grow = 0) {
    float lo = 0, hi = kMiss;
    const float oc[3] = {o.x, o.y, o.z}, dc[3] = {d.x, d.y, d.z};
    const float c[3] = {b.center.x, b.center.y, b.center.z};
    const float h[3] = {b.size.x * 0.5f + grow, b.size.y * 0.5f + grow, b.size.z * 0.5f + grow};
    if (h[0] <= 0 || h[1] <= 0 || h[2] <= 0) return kMiss;
    for (int i = 0; i < 3; ++i) {
        if (dc[i] == 0) {
            if (oc[i] < c[i] - h[i] || oc[i] > c[i] + h[i]) return kMiss;
            continue;
        }
        float t0 = (c[i] - h[i] - oc[i]) / dc[i], t1 = (c[i] + h[i] - oc[i]) / dc[i];
        lo = std::max(lo, std::min(t0, t1));
        hi = std::min(hi, std::max(t0, t1));
    }
    return lo <= hi ? lo : kMiss;
}

// m from a point to a box, 0 inside it.
float Distance(const Vector3& p, const ColliderBox& b) {
    Vector3 d{std::max(0.0f, std::abs(p.x - b.center.x) - b.size.x * 0.5f),
              std::max(0.0f, std::abs(p.y - b.center.y) - b.size.y * 0.5f),
              std::max(0.0f, std::abs(p.z - b.center.z) - b.size.z * 0.5f)};
    return d.Magnitude();
}

float Axis(const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

struct RayReport {
    int rays = 0;      // rays that meet the vehicle's drawing or its colliders
    int off = 0;       // of these, rays whose two hits lie more than kClose apart (or one misses)
    float worst = 0;   // m, the largest such difference
    Vector3 worstRay;  // where that ray starts
};
constexpr float kClose = 0.10f;  // m
constexpr float kEdge = 0.03f;   // m

// Casts a grid of parallel rays along `axis` (0 x, 1 y, 2 z) in direction `sign` at the vehicle
// and compares where each meets the drawing and the colliders.
RayReport Compare(const std::vector<Triangle>& tris, const std::vector<ColliderBox>& boxes, int axis, float sign,
                  float spacing) {
    const int u = axis == 0 ? 1 : 0, v = axis == 2 ? 1 : 2;
    float lo[3] = {1e9f, 1e9f, 1e9f}, hi[3] = {-1e9f, -1e9f, -1e9f};
    for (const Triangle& t : tris)
        for (const Vector3& p : {t.a, t.b, t.c})
            for (int i = 0; i < 3; ++i) lo[i] = std::min(lo[i], Axis(p, i)), hi[i] = std::max(hi[i], Axis(p, i));
    const int nu = static_cast<int>((hi[u] - lo[u]) / spacing) + 1, nv = static_cast<int>((hi[v] - lo[v]) / spacing) + 1;
    // Bin the triangles by the cells of the grid they cover, so each ray tests only its own.
    std::vector<std::vector<const Triangle*>> cells(static_cast<size_t>(nu * nv));
    for (const Triangle& t : tris) {
        float tu0 = std::min({Axis(t.a, u), Axis(t.b, u), Axis(t.c, u)}), tu1 = std::max({Axis(t.a, u), Axis(t.b, u), Axis(t.c, u)});
        float tv0 = std::min({Axis(t.a, v), Axis(t.b, v), Axis(t.c, v)}), tv1 = std::max({Axis(t.a, v), Axis(t.b, v), Axis(t.c, v)});
        int i0 = std::max(0, static_cast<int>(std::floor((tu0 - lo[u]) / spacing - 0.5f)));
        int i1 = std::min(nu - 1, static_cast<int>(std::ceil((tu1 - lo[u]) / spacing - 0.5f)));
        int j0 = std::max(0, static_cast<int>(std::floor((tv0 - lo[v]) / spacing - 0.5f)));
        int j1 = std::min(nv - 1, static_cast<int>(std::ceil((tv1 - lo[v]) / spacing - 0.5f)));
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j) cells[static_cast<size_t>(i * nv + j)].push_back(&t);
    }
    RayReport r;
    for (int i = 0; i < nu; ++i)
        for (int j = 0; j < nv; ++j) {
            float o[3];
            // Off the round centimetres, where panels meet, so that no ray runs along a seam.
            o[u] = lo[u] + spacing * (static_cast<float>(i) + 0.5f) + 0.0037f;
            o[v] = lo[v] + spacing * (static_cast<float>(j) + 0.5f) + 0.0041f;
            o[axis] = sign > 0 ? lo[axis] - 1 : hi[axis] + 1;
            Vector3 origin{o[0], o[1], o[2]};
            Vector3 dir{axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0};
            float drawn = kMiss, solid = kMiss, facing = 1;
            for (const Triangle* t : cells[static_cast<size_t>(i * nv + j)]) {
                float d = HitTriangle(origin, dir, *t);
                if (d < drawn) {
                    drawn = d;
                    facing = std::abs(Vector3::Dot(Vector3::Cross(t->b - t->a, t->c - t->a).Normalized(), dir));
                }
            }
            for (const ColliderBox& b : boxes) solid = std::min(solid, HitBox(origin, dir, b));
            if (drawn == kMiss && solid == kMiss) continue;
            ++r.rays;
            // Where the ray meets the drawing, a collider must be near; where it meets a
            // collider, the drawing must be near. The first is measured from the point to the
            // nearest box; the second along the ray, squared to the drawn surface (along a
            // slanting windscreen or the round top of a tank a ray runs far for a small step),
            // and a collider's edge may stand kEdge proud where the ray only grazes it.
            float gap = 0;
            if (drawn != kMiss) {
                Vector3 p = origin + dir * drawn;
                float nearest = kMiss;
                for (const ColliderBox& b : boxes) nearest = std::min(nearest, Distance(p, b));
                gap = std::max(gap, nearest);
            }
            if (solid != kMiss && (drawn == kMiss || solid < drawn)) {
                float inner = kMiss;
                for (const ColliderBox& b : boxes) inner = std::min(inner, HitBox(origin, dir, b, -kEdge));
                if (inner != kMiss) gap = std::max(gap, drawn == kMiss ? 1e3f : (drawn - solid) * std::max(facing, 0.25f));
            }
            if (gap > kClose) {
                ++r.off;
                if (gap > r.worst) r.worst = gap, r.worstRay = origin;
            }
        }
    return r;
}

TEST(VehicleModel, EveryKindHasItsPartsWithinItsSizeAndBudget) {
    for (const VehicleSpec& kind : Vehicles()) {
        SCOPED_TRACE(kind.name);
        VehicleMeshes m = BuildVehicleMeshes(kind);
        for (const auto& mesh : {m.body, m.trim, m.wheel, m.brakeLights, m.nightLights}) {
            ASSERT_TRUE(mesh);
            EXPECT_FALSE(mesh->indices.empty());
        }
        EXPECT_EQ(m.lightBar != nullptr, kind.siren);
        EXPECT_EQ(m.lightBarRed != nullptr, kind.siren);
        EXPECT_EQ(m.lightBarBlue != nullptr, kind.siren);
        EXPECT_EQ(m.ramp != nullptr, kind.ramp);
        EXPECT_GT(m.brakeLights->emission, 0);
        EXPECT_GT(m.nightLights->emission, 0);
        // The body is painted by tinting: its panels are white.
        for (const Vertex& v : m.body->vertices) ASSERT_EQ(v.color, Color::White());

        // The drawn body spans the table's size: its length exactly, its width but for the
        // mirrors, its height but for what sits on the roof.
        Vector3 lo = m.body->boundsMin, hi = m.body->boundsMax;
        for (const auto& mesh : {m.trim, m.brakeLights}) {
            lo = {std::min(lo.x, mesh->boundsMin.x), std::min(lo.y, mesh->boundsMin.y), std::min(lo.z, mesh->boundsMin.z)};
            hi = {std::max(hi.x, mesh->boundsMax.x), std::max(hi.y, mesh->boundsMax.y), std::max(hi.z, mesh->boundsMax.z)};
        }
        EXPECT_NEAR(hi.z - lo.z, kind.size.z, 0.05f);
        EXPECT_NEAR(m.body->boundsMax.x - m.body->boundsMin.x, kind.size.x, 0.03f);
        EXPECT_LE(hi.x - lo.x, kind.size.x + 0.65f);
        EXPECT_GE(hi.y, kind.size.y - 0.02f);
        EXPECT_LE(hi.y, kind.size.y + 0.40f);
        EXPECT_GE(lo.y, 0.0f);

        // Wheels stand on the road, within the body's length, two each side.
        EXPECT_NEAR(m.wheel->boundsMax.y, m.wheelRadius, 0.01f);
        for (size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(m.wheels[i].y, m.wheelRadius, 1e-4f);
            EXPECT_LT(std::abs(m.wheels[i].z), kind.size.z * 0.5f - m.wheelRadius);
            EXPECT_EQ(m.wheels[i].x < 0, i % 2 == 0) << "left wheels first";
        }
        EXPECT_GT(m.wheels[0].z, m.wheels[2].z) << "front wheels first";

        // Brake lights at the back, the probe ahead of everything the vehicle has.
        ASSERT_GE(m.brakeLightSpots.size(), 2u);
        for (const Vector3& p : m.brakeLightSpots) EXPECT_LE(p.z, -kind.size.z * 0.5f + 0.05f);
        EXPECT_GT(m.probeOrigin.z, hi.z);
        for (const ColliderBox& b : m.bodyColliders) EXPECT_LT(b.center.z + b.size.z * 0.5f, m.probeOrigin.z);

        size_t triangles = Triangles(m.body) + Triangles(m.trim) + 4 * Triangles(m.wheel) + Triangles(m.brakeLights) +
                           Triangles(m.nightLights) + Triangles(m.lightBar) + Triangles(m.lightBarRed) +
                           Triangles(m.lightBarBlue) + Triangles(m.ramp);
        // Sixty vehicles are drawn at once: about two thousand triangles each at most, the car
        // carrier with its load of cars the most.
        EXPECT_GE(triangles, 300u);
        EXPECT_LE(triangles, 2500u);
        // The physics pays for every box each step: panels that make one solid share a box.
        EXPECT_LE(m.bodyColliders.size(), kind.heavy ? 72u : 24u);
    }
}

// Far off, each kind draws a coarser copy of itself: fewer triangles at each level, the same
// outline, the body still white for its paint, and the lamps kept for the night.
TEST(VehicleModel, CoarserLevelsKeepTheOutlineAndTheLampsWithFewerTriangles) {
    ASSERT_LT(kVehicleLodFromM[0], kVehicleLodFromM[1]);
    size_t fleetFull = 0, fleet[kVehicleLods] = {};
    for (const VehicleSpec& kind : Vehicles()) {
        SCOPED_TRACE(kind.name);
        VehicleMeshes m = BuildVehicleMeshes(kind);
        auto total = [](const std::shared_ptr<Mesh>& body, const std::shared_ptr<Mesh>& trim, const std::shared_ptr<Mesh>& wheel) {
            return Triangles(body) + Triangles(trim) + 4 * Triangles(wheel);
        };
        const size_t full = total(m.body, m.trim, m.wheel);
        fleetFull += full;
        size_t before = full;
        // At most this share of the full vehicle's triangles at each level.
        const float kShare[kVehicleLods] = {0.75f, 0.6f};
        for (size_t level = 0; level < m.lods.size(); ++level) {
            SCOPED_TRACE("level " + std::to_string(level + 1));
            const VehicleMeshes::VehicleLod& lod = m.lods[level];
            for (const auto& mesh : {lod.body, lod.trim, lod.wheel, lod.brakeLights, lod.nightLights}) {
                ASSERT_TRUE(mesh);
                EXPECT_FALSE(mesh->indices.empty());
            }
            size_t now = total(lod.body, lod.trim, lod.wheel);
            EXPECT_LT(now, before);
            fleet[level] += now;
            EXPECT_LE(static_cast<float>(now), static_cast<float>(full) * kShare[level]);
            before = now;
            for (const Vertex& v : lod.body->vertices) ASSERT_EQ(v.color, Color::White());
            // The outline moves less than a pixel at 720 lines where the level takes over.
            const float pixelM = 2.0f * kVehicleLodFromM[level] * std::tan(30.0f * kDegToRad) / 720.0f;
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR((&lod.body->boundsMin.x)[axis], (&m.body->boundsMin.x)[axis], pixelM) << "axis " << axis;
                EXPECT_NEAR((&lod.body->boundsMax.x)[axis], (&m.body->boundsMax.x)[axis], pixelM) << "axis " << axis;
            }
            EXPECT_NEAR(lod.wheel->boundsMax.y, m.wheelRadius, 0.01f);
            EXPECT_NEAR(lod.wheel->boundsMin.y, -m.wheelRadius, 0.01f) << "standing on the road";
            EXPECT_EQ(lod.brakeLights->emission, m.brakeLights->emission);
            EXPECT_EQ(lod.nightLights->emission, m.nightLights->emission);
            EXPECT_NEAR(lod.brakeLights->boundsMin.z, m.brakeLights->boundsMin.z, 0.02f) << "the tail lamps at the back";
        }
    }
    // Over the sixteen kinds, the far levels cost about half and a third of the full ones.
    EXPECT_LE(static_cast<float>(fleet[0]), static_cast<float>(fleetFull) * 0.6f);
    EXPECT_LE(static_cast<float>(fleet[1]), static_cast<float>(fleetFull) * 0.35f);
}

TEST(VehicleModel, CollidersLieWithinTheDrawingAndCoverTheFootprint) {
    for (const VehicleSpec& kind : Vehicles()) {
        SCOPED_TRACE(kind.name);
        VehicleMeshes m = BuildVehicleMeshes(kind);
        std::vector<Triangle> tris = Drawn(m);
        Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
        for (const Triangle& t : tris)
            for (const Vector3& p : {t.a, t.b, t.c})
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)},
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
        ASSERT_FALSE(m.bodyColliders.empty());
        for (const ColliderBox& b : m.bodyColliders) {
            EXPECT_GT(b.size.x, 0);
            EXPECT_GT(b.size.y, 0);
            EXPECT_GT(b.size.z, 0);
            EXPECT_GE(b.center.x - b.size.x * 0.5f, lo.x - 1e-3f);
            EXPECT_LE(b.center.x + b.size.x * 0.5f, hi.x + 1e-3f);
            EXPECT_GE(b.center.y - b.size.y * 0.5f, lo.y - 1e-3f);
            EXPECT_LE(b.center.y + b.size.y * 0.5f, hi.y + 1e-3f);
            EXPECT_GE(b.center.z - b.size.z * 0.5f, lo.z - 1e-3f);
            EXPECT_LE(b.center.z + b.size.z * 0.5f, hi.z + 1e-3f);
            // Nothing the player can hit floats off the road under the vehicle... or sinks into it.
            EXPECT_GE(b.center.y - b.size.y * 0.5f, 0.0f);
        }
        // Seen from above, the colliders cover the footprint: no opening of a bike's width
        // (0.4 m square here) is left, though a narrow one (a cab's gap to its load) may be.
        const float step = 0.05f;
        const int nx = static_cast<int>((kind.size.x - 0.1f) / step), nz = static_cast<int>((kind.size.z - 0.2f) / step);
        std::vector<char> open(static_cast<size_t>(nx * nz));
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < nz; ++j) {
                float x = -kind.size.x * 0.5f + 0.05f + step * (static_cast<float>(i) + 0.5f);
                float z = -kind.size.z * 0.5f + 0.10f + step * (static_cast<float>(j) + 0.5f);
                open[static_cast<size_t>(i * nz + j)] = std::none_of(m.bodyColliders.begin(), m.bodyColliders.end(), [&](const ColliderBox& b) {
                    return std::abs(x - b.center.x) <= b.size.x * 0.5f && std::abs(z - b.center.z) <= b.size.z * 0.5f;
                });
            }
        const int span = static_cast<int>(0.4f / step);
        int openings = 0;
        for (int i = 0; i + span <= nx; ++i)
            for (int j = 0; j + span <= nz; ++j) {
                bool all = true;
                for (int a = 0; a < span && all; ++a)
                    for (int b = 0; b < span && all; ++b) all = open[static_cast<size_t>((i + a) * nz + j + b)];
                openings += all;
            }
        EXPECT_EQ(openings, 0);
    }
}

TEST(VehicleModel, RaysMeetTheCollidersWhereTheyMeetTheDrawing) {
    struct Side { const char* name; int axis; float sign; };
    const Side sides[] = {{"from the left", 0, 1}, {"from the right", 0, -1}, {"from behind", 2, 1},
                          {"from ahead", 2, -1}, {"from above", 1, -1}};
    for (const VehicleSpec& kind : Vehicles()) {
        VehicleMeshes m = BuildVehicleMeshes(kind);
        std::vector<Triangle> tris = Drawn(m);
        for (const Side& s : sides) {
            SCOPED_TRACE(kind.name + " " + s.name);
            RayReport r = Compare(tris, m.bodyColliders, s.axis, s.sign, 0.1f);
            ASSERT_GT(r.rays, 50);
            // Lamps, grilles and seams stand a centimetre or two off the panels; what differs
            // more (a mirror's arm, the gap under a sill) is a sliver of the whole.
            EXPECT_LE(static_cast<float>(r.off), 0.04f * static_cast<float>(r.rays))
                << r.off << " of " << r.rays << " rays differ, by up to " << r.worst << " m (the ray from "
                << r.worstRay.x << ", " << r.worstRay.y << ", " << r.worstRay.z << ")";
        }
    }
}

TEST(VehicleModel, ARampRunsFromTheRoadUpToTheVehiclesTail) {
    int ramps = 0;
    for (const VehicleSpec& kind : Vehicles()) {
        if (!kind.ramp) continue;
        ++ramps;
        SCOPED_TRACE(kind.name);
        VehicleMeshes m = BuildVehicleMeshes(kind);
        ASSERT_TRUE(m.ramp);
        // The collider's top face, turned as its object is turned.
        const Quaternion turn = Quaternion::Euler(m.rampPitch, 0, 0);
        const ColliderBox& b = m.rampCollider;
        Vector3 back = b.center + turn * Vector3{0, b.size.y * 0.5f, -b.size.z * 0.5f};
        Vector3 front = b.center + turn * Vector3{0, b.size.y * 0.5f, b.size.z * 0.5f};
        EXPECT_LT(back.y, 0.2f) << "the bike rides on at road level";
        EXPECT_GT(front.y, 0.8f);
        EXPECT_NEAR(front.z, -kind.size.z * 0.5f, 0.1f) << "the ramp meets the tail";
        EXPECT_GT(std::abs(m.rampPitch), 10.0f);
        EXPECT_LT(std::abs(m.rampPitch), 35.0f);
        EXPECT_GE(b.size.x, 1.5f) << "wide enough to aim at";
        // Clear of the road, which the traffic never touches.
        for (float dy : {-0.5f, 0.5f})
            for (float dz : {-0.5f, 0.5f}) EXPECT_GE((b.center + turn * Vector3{0, b.size.y * dy, b.size.z * dz}).y, 0.0f);
        // The drawn plate is where the collider is.
        for (const Vector3& p : {back, front}) {
            EXPECT_GE(p.y, m.ramp->boundsMin.y - 0.01f);
            EXPECT_LE(p.y, m.ramp->boundsMax.y + 0.01f);
            EXPECT_GE(p.z, m.ramp->boundsMin.z - 0.01f);
            EXPECT_LE(p.z, m.ramp->boundsMax.z + 0.01f);
        }
        // Nothing of the vehicle stands in the way of a bike coming up the ramp.
        for (const ColliderBox& c : m.bodyColliders)
            EXPECT_GE(c.center.z - c.size.z * 0.5f, front.z - 0.01f);
    }
    EXPECT_GE(ramps, 2);
}

}  // namespace
}  // namespace lw::content
