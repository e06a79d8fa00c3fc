// Hits are judged by eye: for every bike and every kind of traffic, a bike whose drawing overlaps
// a vehicle's drawing by 5 cm strikes it, and a bike whose drawing stands 5 cm clear of it strikes
// nothing: beside it on either side, behind it, ahead of it and meeting it head-on. The drawings
// are the meshes each resource shows, read back from its renderers; the strikes are the contacts
// the running physics reports to the bike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "VehicleTable.h"
#include "platform/scene/MeshRenderer.h"
#include "support/RideFixture.h"

namespace lw {
namespace {

constexpr float kGrid = 0.01f;    // m between the sample points of a drawn outline
constexpr float kMargin = 0.05f;  // m of overlap that must strike
constexpr float kEmpty = std::numeric_limits<float>::quiet_NaN();

struct Triangle { Vector3 a, b, c; };

// What shows of an object and its children, in the frame of `frame`.
std::vector<Triangle> Drawing(const GameObject& root, const Transform& frame) {
    std::vector<Triangle> out;
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers);
    for (MeshRenderer* r : renderers) {
        if (!r->GetGameObject().ActiveInHierarchy() || !r->GetMesh()) continue;
        const Transform& t = r->GetTransform();
        const Mesh& mesh = *r->GetMesh();
        auto at = [&](uint32_t i) { return frame.InverseTransformPoint(t.TransformPoint(mesh.vertices[i].position)); };
        for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3)
            out.push_back({at(mesh.indices[i]), at(mesh.indices[i + 1]), at(mesh.indices[i + 2])});
    }
    return out;
}

float Along(const Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// The drawing's outline seen along one axis: at every point of a kGrid grid across the other two
// axes, the furthest (or nearest) the surface reaches along it.
struct Outline {
    int axis = 0, u = 0, v = 0;  // the axis looked along, and the grid's two axes
    int u0 = 0, v0 = 0, nu = 0, nv = 0;  // grid indices: coordinate = index * kGrid
    std::vector<float> depth;
    float At(int i, int j) const {
        i -= u0, j -= v0;
        return i < 0 || j < 0 || i >= nu || j >= nv ? kEmpty : depth[static_cast<size_t>(i * nv + j)];
    }
};

Outline OutlineOf(const std::vector<Triangle>& tris, int axis, bool furthest) {
    Outline o;
    o.axis = axis;
    o.u = axis == 0 ? 1 : 0;
    o.v = axis == 2 ? 1 : 2;
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (const Triangle& t : tris)
        for (const Vector3& p : {t.a, t.b, t.c}) {
            lo[0] = std::min(lo[0], Along(p, o.u)), hi[0] = std::max(hi[0], Along(p, o.u));
            lo[1] = std::min(lo[1], Along(p, o.v)), hi[1] = std::max(hi[1], Along(p, o.v));
        }
    o.u0 = static_cast<int>(std::floor(lo[0] / kGrid)), o.v0 = static_cast<int>(std::floor(lo[1] / kGrid));
    o.nu = static_cast<int>(std::ceil(hi[0] / kGrid)) - o.u0 + 1, o.nv = static_cast<int>(std::ceil(hi[1] / kGrid)) - o.v0 + 1;
    o.depth.assign(static_cast<size_t>(o.nu * o.nv), kEmpty);
    for (const Triangle& t : tris) {
        const float au = Along(t.a, o.u), av = Along(t.a, o.v), bu = Along(t.b, o.u), bv = Along(t.b, o.v),
                    cu = Along(t.c, o.u), cv = Along(t.c, o.v);
        const float det = (bu - au) * (cv - av) - (cu - au) * (bv - av);
        if (std::fabs(det) < 1e-10f) continue;  // edge-on: its neighbours show
        const int i0 = static_cast<int>(std::ceil(std::min({au, bu, cu}) / kGrid)), i1 = static_cast<int>(std::floor(std::max({au, bu, cu}) / kGrid));
        const int j0 = static_cast<int>(std::ceil(std::min({av, bv, cv}) / kGrid)), j1 = static_cast<int>(std::floor(std::max({av, bv, cv}) / kGrid));
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j) {
                const float pu = static_cast<float>(i) * kGrid, pv = static_cast<float>(j) * kGrid;
                const float s = ((pu - au) * (cv - av) - (cu - au) * (pv - av)) / det;
                const float r = ((bu - au) * (pv - av) - (pu - au) * (bv - av)) / det;
                if (s < -1e-6f || r < -1e-6f || s + r > 1 + 1e-6f) continue;
                const float d = Along(t.a, axis) + s * (Along(t.b, axis) - Along(t.a, axis)) + r * (Along(t.c, axis) - Along(t.a, axis));
                float& cell = o.depth[static_cast<size_t>((i - o.u0) * o.nv + (j - o.v0))];
                if (std::isnan(cell) || (furthest ? d > cell : d < cell)) cell = d;
            }
    }
    return o;
}

// How far the bike's outline `bike` may come along the outline's axis before it touches the
// vehicle's outline `car`, the bike's grid shifted by (du, dv) grid steps: the least of
// car - bike over the points where both show. NaN where they never meet.
float Reach(const Outline& bike, const Outline& car, int du, int dv) {
    float least = kEmpty;
    for (int i = 0; i < bike.nu; ++i)
        for (int j = 0; j < bike.nv; ++j) {
            const float b = bike.depth[static_cast<size_t>(i * bike.nv + j)];
            if (std::isnan(b)) continue;
            const float c = car.At(bike.u0 + i + du, bike.v0 + j + dv);
            if (std::isnan(c)) continue;
            if (std::isnan(least) || c - b < least) least = c - b;
        }
    return least;
}

// The outline spread by `r` grid steps across: each point takes the furthest (or nearest) depth
// within r steps of it on both grid axes, so that an outline placed clear of another by the
// spread outline's depth is clear of it by as much up, down, ahead and behind as well.
Outline Spread(const Outline& o, bool furthest, int r) {
    auto pick = [furthest](float a, float b) { return std::isnan(a) ? b : std::isnan(b) ? a : furthest ? std::max(a, b) : std::min(a, b); };
    Outline across = o;
    across.u0 -= r, across.nu += 2 * r;
    across.depth.assign(static_cast<size_t>(across.nu * across.nv), kEmpty);
    for (int i = 0; i < across.nu; ++i)
        for (int j = 0; j < across.nv; ++j) {
            float d = kEmpty;
            for (int k = -r; k <= r; ++k) d = pick(d, o.At(across.u0 + i + k, o.v0 + j));
            across.depth[static_cast<size_t>(i * across.nv + j)] = d;
        }
    Outline out = across;
    out.v0 -= r, out.nv += 2 * r;
    out.depth.assign(static_cast<size_t>(out.nu * out.nv), kEmpty);
    for (int i = 0; i < out.nu; ++i)
        for (int j = 0; j < out.nv; ++j) {
            float d = kEmpty;
            for (int k = -r; k <= r; ++k) d = pick(d, across.At(out.u0 + i, out.v0 + j + k));
            out.depth[static_cast<size_t>(i * out.nv + j)] = d;
        }
    return out;
}

int Steps(float m) { return static_cast<int>(std::lround(m / kGrid)); }

// Counts the strikes the physics reports to the bike: traffic and ramps, as the bike's
// controller tells a crash or a knock by them.
class StrikeLog : public Behaviour {
public:
    void OnCollisionEnter(const Collision& c) override {
        if (c.GetGameObject().CompareTag(Tags::AI) || c.GetGameObject().CompareTag(Tags::Ramp)) {
            ++strikes;
        }
    }
    int strikes = 0;
};

class DrawnContact : public test::RideFixture {
protected:
    void SetUp() override {
        RideFixture::SetUp();
        StartQuietRide();
    }
    // A copy of a resource far off the road, its behaviours still: only physics acts on it.
    GameObject& Still(const std::string& path, const Vector3& at) {
        GameObject* o = Instantiate(path, at);
        EXPECT_NE(o, nullptr) << path;
        std::vector<Behaviour*> all;
        o->GetComponentsInChildren(all, true);
        for (Behaviour* b : all) b->SetEnabled(false);
        return *o;
    }
};

TEST_F(DrawnContact, FiveCentimetresOfOverlapStrikeAndFiveOfDaylightStrikeNothingAllRound) {
    struct Car {
        const content::VehicleSpec* kind;
        Rigidbody* body;
        Vector3 at;
        Outline left, right, rear, front;  // its sides (least x, most x), its tail (least z) and nose (most z)
    };
    std::vector<Car> cars;
    for (const content::VehicleSpec& kind : content::Vehicles()) {
        const Vector3 at{400.0f + 40.0f * static_cast<float>(cars.size()), 0, 3000};
        GameObject& root = Still(Resources::Vehicle(kind.number), at);
        Rigidbody* body = root.GetTransform().GetChild(0)->GetGameObject().GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr) << kind.name;
        const std::vector<Triangle> drawn = Drawing(root, body->GetTransform());
        cars.push_back({&kind, body, at, OutlineOf(drawn, 0, false), OutlineOf(drawn, 0, true), OutlineOf(drawn, 2, false),
                        OutlineOf(drawn, 2, true)});
    }

    std::vector<std::string> faults;
    int cases = 0;
    for (int n = 1; n <= Resources::BikeCount; ++n) {
        GameObject& bike = Still(Resources::SportCar(n), {0, 100, 3000});
        Rigidbody* body = bike.GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        body->SetUseGravity(false);
        body->SetConstraints(RigidbodyConstraints::FreezeRotation);  // as riding: upright, whatever pushes it
        StrikeLog& log = bike.AddComponent<StrikeLog>();
        const std::vector<Triangle> drawn = Drawing(bike, bike.GetTransform());
        const Outline left = OutlineOf(drawn, 0, false), right = OutlineOf(drawn, 0, true), front = OutlineOf(drawn, 2, true),
                      tail = OutlineOf(drawn, 2, false);
        // Daylight is daylight all round: the bike stands clear by the margin up and down and
        // along as well as across (a bag that slides under a mirror with 2 cm to spare is not 5 cm
        // clear of it).
        const int r = Steps(kMargin);
        const Outline leftClear = Spread(left, false, r), rightClear = Spread(right, true, r), frontClear = Spread(front, true, r),
                      tailClear = Spread(tail, false, r);
        // The bike turned round (180 degrees about y), as it meets oncoming traffic: its front
        // is then its least z.
        const Quaternion turned = Quaternion::Euler(0, 180, 0);
        std::vector<Triangle> turnedDrawn = drawn;
        for (Triangle& t : turnedDrawn)
            for (Vector3* p : {&t.a, &t.b, &t.c}) *p = turned * *p;
        const Outline turnedFront = OutlineOf(turnedDrawn, 2, false), turnedFrontClear = Spread(turnedFront, false, r);

        for (Car& car : cars) {
            // Where the bike stands against the vehicle (m, from the vehicle), and whether that
            // strikes it.
            auto strikes = [&](const Vector3& offset, const Quaternion& turn) {
                car.body->GetTransform().SetPosition(car.at);
                car.body->SetVelocity({});
                body->GetTransform().SetPosition(car.at + offset);
                body->GetTransform().SetRotation(turn);
                body->SetVelocity({});
                log.strikes = 0;
                Step();
                const bool struck = log.strikes > 0;
                body->GetTransform().SetPosition({0, 100, 3000});  // apart again before the next case
                Step();
                return struck;
            };
            auto check = [&](const std::string& where, const Vector3& touching, const Vector3& clear, const Vector3& inwards,
                             const Quaternion& turn = Quaternion::Identity()) {
                ++cases;
                const std::string what = "bike " + std::to_string(n) + ", " + car.kind->name + ", " + where;
                if (!strikes(touching + inwards * kMargin, turn)) faults.push_back(what + ": 5 cm into it, no strike");
                if (strikes(clear - inwards * kMargin, turn)) faults.push_back(what + ": 5 cm clear of it, a strike");
            };
            const float length = car.kind->size.z, width = car.kind->size.x;
            for (float along : {-length / 3, 0.0f, length / 3}) {
                const int dz = Steps(along);
                const float z = static_cast<float>(dz) * kGrid;
                // Beside it on its left: the bike's right side against the vehicle's left.
                const float toLeft = Reach(right, car.left, 0, dz), clearLeft = Reach(rightClear, car.left, 0, dz);
                // Beside it on its right: the vehicle's right side against the bike's left.
                const float toRight = -Reach(car.right, left, 0, -dz), clearRight = -Reach(car.right, leftClear, 0, -dz);
                ASSERT_FALSE(std::isnan(toLeft) || std::isnan(toRight));
                check("beside its left at " + std::to_string(z) + " m", {toLeft, 0, z}, {clearLeft, 0, z}, {1, 0, 0});
                check("beside its right at " + std::to_string(z) + " m", {toRight, 0, z}, {clearRight, 0, z}, {-1, 0, 0});
            }
            for (float across : {-(width * 0.5f - 0.3f), 0.0f, width * 0.5f - 0.3f}) {
                const int dx = Steps(across);
                const float x = static_cast<float>(dx) * kGrid;
                // Behind it: the bike's front against its tail.
                const float behind = Reach(front, car.rear, dx, 0), clearBehind = Reach(frontClear, car.rear, dx, 0);
                ASSERT_FALSE(std::isnan(behind));
                check("behind it at " + std::to_string(x) + " m", {x, 0, behind}, {x, 0, clearBehind}, {0, 0, 1});
                // Ahead of it: its nose against the bike's tail.
                const float ahead = -Reach(car.front, tail, -dx, 0), clearAhead = -Reach(car.front, tailClear, -dx, 0);
                ASSERT_FALSE(std::isnan(ahead));
                check("ahead of it at " + std::to_string(x) + " m", {x, 0, ahead}, {x, 0, clearAhead}, {0, 0, -1});
            }
            // Head-on, the bike turned round to meet it: two-way traffic comes at the bike nose first.
            for (float across : {-(width * 0.5f - 0.3f), 0.0f, width * 0.5f - 0.3f}) {
                const int dx = Steps(across);
                const float x = static_cast<float>(dx) * kGrid;
                const float meet = -Reach(car.front, turnedFront, -dx, 0), clearMeet = -Reach(car.front, turnedFrontClear, -dx, 0);
                ASSERT_FALSE(std::isnan(meet));
                check("head-on at " + std::to_string(x) + " m", {x, 0, meet}, {x, 0, clearMeet}, {0, 0, -1}, turned);
            }
        }
        bike.SetActive(false);
    }
    EXPECT_EQ(cases, 20 * 16 * 15);
    std::string shown;
    for (size_t i = 0; i < faults.size() && i < 40; ++i) shown += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << 2 * cases << " placements:\n" << shown;
}

}  // namespace
}  // namespace lw
