// The twenty bikes, "SportCar1" to "SportCar20". Each carries both controllers; the spawners keep
// the one the bike's role needs.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "BikeResources.h"
#include "BikeTable.h"
#include "Scenes.h"
#include "bikes/AIcontrol.h"
#include "models/BikeModel.h"
#include "platform/anim/Animator.h"
#include "platform/anim/TwoBoneIk.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/AssetCache.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Light.h"
#include "platform/scene/MeshRenderer.h"
#include "ride/Bikecrash.h"
#include "ride/Enginesound.h"
#include "ride/Gamecontrol.h"
#include "ride/hands.h"
#include "sounds/Sounds.h"
#include "state/Vocabulary.h"
#include "traffic/Disableit.h"

namespace lw::content {

namespace {

GameObject& Child(World& world, GameObject& parent, const char* name, const Vector3& local) {
    GameObject& o = world.CreateObject(name, &parent.GetTransform());
    o.GetTransform().SetLocalPosition(local);
    return o;
}

GameObject& Drawn(World& world, GameObject& parent, const char* name, const Vector3& local,
                  std::shared_ptr<const Mesh> mesh, bool shadow = false) {
    GameObject& o = Child(world, parent, name, local);
    o.AddComponent<MeshRenderer>(std::move(mesh)).SetCastsShadow(shadow);
    return o;
}

// A drawn part of the bike with its coarser levels for far away: the rival ahead, the stands
// further down the garage's row.
GameObject& Drawn(World& world, GameObject& parent, const char* name, const Vector3& local, const BikeMeshes& m,
                  const char* model, std::shared_ptr<const Mesh> mesh, bool shadow = false) {
    GameObject& o = Drawn(world, parent, name, local, std::move(mesh), shadow);
    auto levels = m.lods.find(model);
    if (levels != m.lods.end())
        for (size_t i = 0; i < levels->second.size() && i < kBikeLodFromM.size(); ++i)
            o.GetComponent<MeshRenderer>()->AddLod(levels->second[i], kBikeLodFromM[i]);
    return o;
}

// The handlebar, the rider's arms posed on its grips, and the "Hands" object whose animator keeps
// them there while the first-person view shows them. The arms are seen from the chase views too,
// so they live beside "Hands", not under it.
GameObject& BuildRiderArms(World& world, GameObject& carbody, const BikeMeshes& m) {
    const RiderArms& a = m.arms;
    GameObject& bar = Drawn(world, carbody, "Handlebar", a.bar, m, "handlebar", m.handlebar);
    bar.GetTransform().SetLocalEulerAngles({-a.barTilt, 0, 0});

    GameObject& handsObj = Child(world, carbody, "Hands", {});
    Animator& anim = handsObj.AddComponent<Animator>();
    hands& rider = handsObj.AddComponent<hands>();
    rider.Steeringobj = &bar;
    rider.Riderbody.push_back(&Drawn(world, carbody, "Rider", {}, m, "rider", m.rider, true));

    for (float side : {-1.0f, 1.0f}) {
        bool right = side > 0;
        Transform& grip = Child(world, bar, right ? "Rightgrip" : "Leftgrip", {side * a.grip, 0, 0}).GetTransform();
        Vector3 mirror{side, 1, 1};
        Transform& hint = Child(world, handsObj, right ? "Rightelbowhint" : "Leftelbowhint",
                                Vector3::Scale(a.elbowHint, mirror)).GetTransform();
        GameObject& upper = Child(world, carbody, right ? "Rightupperarm" : "Leftupperarm", Vector3::Scale(a.shoulder, mirror));
        rider.Riderbody.push_back(&Drawn(world, upper, "Sleeve", {}, m, "upperArm", m.upperArm));
        GameObject& fore = Drawn(world, upper, right ? "Rightforearm" : "Leftforearm", {0, 0, a.upperArm}, m, "forearm", m.forearm);
        GameObject& hand = Drawn(world, fore, right ? "Righthand" : "Lefthand", {0, 0, a.forearm}, m,
                                right ? "glove" : "leftGlove", right ? m.glove : m.leftGlove);
        // Pose the arm on its grip now, so the chase views and the garage show it holding the bar
        // before the first-person view first bends it.
        Transform& shoulder = upper.GetTransform();
        shoulder.SetRotation(Quaternion::LookRotation(grip.Position() - shoulder.Position()));
        SolveTwoBoneIk(shoulder, fore.GetTransform(), hand.GetTransform(), grip.Position(), 1, hint.Position(), 1);
        hand.GetTransform().SetRotation(grip.Rotation());
        anim.SetLimb(right ? AvatarIKGoal::RightHand : AvatarIKGoal::LeftHand, &shoulder, &fore.GetTransform(),
                     &hand.GetTransform());
        (right ? rider.rightIkTarget : rider.leftIkTarget) = &grip;
        (right ? rider.hintRight : rider.hintLeft) = &hint;
    }
    return handsObj;
}

// A coin's sparkle: a few self-lit golden flecks round the rider, shown for a moment.
std::shared_ptr<const Mesh> BuildSparkle() {
    MeshBuilder b;
    const Vector3 flecks[] = {{0.5f, 1.6f, 0.6f}, {-0.45f, 1.9f, 0.3f}, {0.2f, 2.2f, -0.2f}, {-0.3f, 1.4f, 0.9f},
                              {0.6f, 1.2f, -0.1f}, {-0.6f, 1.7f, -0.4f}};
    for (const Vector3& at : flecks) b.Color({1.0f, 0.85f, 0.3f}).Box(at, {0.09f, 0.09f, 0.09f});
    return b.Build(1.0f);
}

// A spark: a thin self-lit streak a metre long, scaled to its length and tinted by its heat.
std::shared_ptr<const Mesh> BuildSpark() {
    MeshBuilder b;
    b.Color({1.0f, 0.92f, 0.65f}).Box({}, {0.06f, 0.06f, 1.0f});
    return b.Build(1.0f);
}

// What draws the crash and the knocks: the drawn bike, its wheels, the rider thrown off it, the
// sparks and the scrape. It only moves drawn pieces, never the root or its colliders.
Bikecrash& BuildCrashPose(World& world, GameObject& root, GameObject& chassis, GameObject& carbody,
                          std::initializer_list<GameObject*> wheels, GameObject& eye, const BikeMeshes& m) {
    Bikecrash& crash = root.AddComponent<Bikecrash>();
    crash.Drawnbike = &chassis.GetTransform();
    crash.Drawnbody = &carbody.GetTransform();
    for (GameObject* w : wheels) crash.Wheels.push_back(&w->GetTransform());
    for (const char* part : {"Rider", "Leftupperarm", "Rightupperarm"})
        if (Transform* t = carbody.GetTransform().Find(part)) crash.Riderparts.push_back(t);
    crash.Ridermiddle = (m.rider->boundsMin + m.rider->boundsMax) * 0.5f;
    crash.Eyemount = &eye.GetTransform();
    const std::shared_ptr<const Mesh> spark = world.Module<AssetCache>().Get<const Mesh>("CrashSpark", BuildSpark);
    for (int i = 0; i < Bikecrash::kSparkCount; ++i) {
        GameObject& o = Drawn(world, root, "Crashspark", {}, spark);
        o.SetActive(false);
        crash.Sparks.push_back(o.GetComponent<MeshRenderer>());
    }
    AudioSource& scrape = Child(world, root, "Scrapesound", {}).AddComponent<AudioSource>();
    // The rider's own knock, close whatever the camera does; the rest of the mix gives way to it
    // as to a coin, so that a knock is heard over the engine and the traffic.
    scrape.cue = true;
    scrape.volume = 0.5f;  // under the crash's own blow
    scrape.SetClip(Sound(world, SoundId::Scrape));
    crash.Scrapesound = &scrape;
    return crash;
}

}  // namespace

const BikeMeshes& SharedBikeMeshes(World& world, const BikeSpec& tuning) {
    // Meshes are built once per bike in a world and shared by every copy, the garage's among
    // them; the world's cache keeps them for as long as it lives.
    return *world.Module<AssetCache>().Get<const BikeMeshes>(Resources::SportCar(tuning.number), [&] {
        return std::make_shared<const BikeMeshes>(BuildBikeMeshes({tuning.style, tuning.paint, tuning.trim, tuning.number}));
    });
}

namespace {

// The rival's livery: matt black with acid-green trim, which no bike of the table wears, so the
// rival never looks like the player's bike even when it rides the same one.
const Color kRivalPaint{0.07f, 0.07f, 0.08f};
const Color kRivalTrim{0.70f, 1.0f, 0.12f};
constexpr float kRivalLeftProbe = 2.0f;  // m left of the rival's centre: one lane of two-way traffic
constexpr float kBikeRimLight = 1.0f;  // of the night's rim light on the bike and its rider

// The rival's body in its livery, with its coarser levels.
const BikeMeshes& RivalMeshes(World& world, const BikeSpec& tuning) {
    return *world.Module<AssetCache>().Get<const BikeMeshes>(Resources::SportCar(tuning.number) + "/Rival", [&] {
        return std::make_shared<const BikeMeshes>(BuildBikeMeshes({tuning.style, kRivalPaint, kRivalTrim, tuning.number}));
    });
}


// What the bike strikes with is what is drawn of it: a car it visibly touches is struck, one it
// clears by a hand's breadth is not. The boxes are square to the bike and follow its drawing as
// seen from beside, from ahead and from behind, where traffic meets it:
// - each drawn piece (a box, cylinder, sphere or wedge of the body, the wheels, the rider and his
//   arms) gets its own box, or is cut in halves across its longest side until each half's box
//   follows the drawing;
// - two boxes become their common box where that still follows the drawing;
// - of those, the fewest are kept that still show the whole outline: a box hidden behind others
//   is never what a car meets first.
// A box follows the drawing where, seen along an axis, every point of it has the drawing within
// kStrikeNear across, and its face reaches past the drawing there by kStrikeAcross at most: a box
// may stand above or below a part by a few cm, never out beside it. Every box costs in each
// physics step (a fast body is swept box by box), hence the joining and the choosing.
constexpr float kStrikeNear = 0.045f;      // m across the line of sight
constexpr float kStrikeAcross = 0.02f;     // m along it
constexpr float kStrikeSmallest = 0.02f;   // m: a piece is cut no smaller
constexpr int kStrikeCuts = 8;             // halvings of one piece at most
constexpr float kStrikeShort = 0.03f;      // m a kept box may fall short of the outline it shows
constexpr float kStrikeSide = 0.0f;        // m beside its own footprint it still shows it: none, or a
                                           // thin lever or peg the box beside it misses goes unstruck
constexpr float kRestHalfWidth = 0.12f;    // m: within the engine's width, whatever the bike
constexpr float kRestHeight = 0.2f;        // m: below the engine

struct StrikeBox { Vector3 center, size; };  // m, in the bike's frame

using Corners = std::array<Vector3, 9>;  // a triangle clipped by a few planes

float Along(const Vector3& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }
Vector3 Least(const Vector3& a, const Vector3& b) { return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)}; }
Vector3 Most(const Vector3& a, const Vector3& b) { return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)}; }

// Keeps the part of a polygon on one side of the plane `coordinate along axis = at`.
int ClipToPlane(const Corners& in, int n, int axis, float at, bool above, Corners& out) {
    int m = 0;
    auto side = [&](const Vector3& v) { return above ? Along(v, axis) - at : at - Along(v, axis); };
    for (int i = 0; i < n && m + 2 <= static_cast<int>(out.size()); ++i) {
        const Vector3& a = in[static_cast<size_t>(i)];
        const Vector3& b = in[static_cast<size_t>((i + 1) % n)];
        const float da = side(a), db = side(b);
        if (da >= 0) out[static_cast<size_t>(m++)] = a;
        if ((da >= 0) != (db >= 0)) out[static_cast<size_t>(m++)] = a + (b - a) * (da / (da - db));
    }
    return m;
}

struct Extent {
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    bool Empty() const { return lo.x > hi.x; }
    void Add(const Vector3& p) { lo = Least(lo, p), hi = Most(hi, p); }
};

struct DrawnTriangle { std::array<Vector3, 3> p; };  // m, in the bike's frame

bool Holds(const StrikeBox& box, const Vector3& lo, const Vector3& hi) {
    constexpr float kSlack = 0.002f;  // m
    const Vector3 blo = box.center - box.size * 0.5f, bhi = box.center + box.size * 0.5f;
    return lo.x >= blo.x - kSlack && lo.y >= blo.y - kSlack && lo.z >= blo.z - kSlack && hi.x <= bhi.x + kSlack &&
           hi.y <= bhi.y + kSlack && hi.z <= bhi.z + kSlack;
}

// The drawing's outline seen along one axis, on a grid of kOutlineGrid: at each point the
// furthest (or nearest) the drawing reaches along the axis within `near` grid steps of it across.
constexpr float kOutlineGrid = 0.01f;  // m
constexpr float kEmpty = std::numeric_limits<float>::quiet_NaN();

struct Outline {
    int axis = 0, u = 0, v = 0;          // the axis looked along, and the grid's two axes
    bool furthest = true;
    int u0 = 0, v0 = 0, nu = 0, nv = 0;  // grid indices: coordinate = index * kOutlineGrid
    std::vector<float> depth;
    float At(int i, int j) const {
        i -= u0, j -= v0;
        return i < 0 || j < 0 || i >= nu || j >= nv ? kEmpty : depth[static_cast<size_t>(i * nv + j)];
    }
    float Pick(float a, float b) const {
        return std::isnan(a) ? b : std::isnan(b) ? a : furthest ? std::max(a, b) : std::min(a, b);
    }
};

Outline OutlineOf(const std::vector<DrawnTriangle>& drawn, int axis, bool furthest, int near) {
    Outline o;
    o.axis = axis, o.furthest = furthest;
    o.u = axis == 0 ? 1 : 0;
    o.v = axis == 2 ? 1 : 2;
    const float g = kOutlineGrid;
    float lo[2] = {1e9f, 1e9f}, hi[2] = {-1e9f, -1e9f};
    for (const DrawnTriangle& t : drawn)
        for (const Vector3& p : t.p) {
            lo[0] = std::min(lo[0], Along(p, o.u)), hi[0] = std::max(hi[0], Along(p, o.u));
            lo[1] = std::min(lo[1], Along(p, o.v)), hi[1] = std::max(hi[1], Along(p, o.v));
        }
    o.u0 = static_cast<int>(std::floor(lo[0] / g)) - near, o.v0 = static_cast<int>(std::floor(lo[1] / g)) - near;
    o.nu = static_cast<int>(std::ceil(hi[0] / g)) + near - o.u0 + 1, o.nv = static_cast<int>(std::ceil(hi[1] / g)) + near - o.v0 + 1;
    std::vector<float> d(static_cast<size_t>(o.nu * o.nv), kEmpty);
    for (const DrawnTriangle& t : drawn) {
        const Vector3 &a = t.p[0], &b = t.p[1], &c = t.p[2];
        const float au = Along(a, o.u), av = Along(a, o.v), bu = Along(b, o.u), bv = Along(b, o.v), cu = Along(c, o.u), cv = Along(c, o.v);
        const float det = (bu - au) * (cv - av) - (cu - au) * (bv - av);
        if (std::fabs(det) < 1e-10f) continue;  // edge-on: its neighbours show
        const int i0 = static_cast<int>(std::ceil(std::min({au, bu, cu}) / g)), i1 = static_cast<int>(std::floor(std::max({au, bu, cu}) / g));
        const int j0 = static_cast<int>(std::ceil(std::min({av, bv, cv}) / g)), j1 = static_cast<int>(std::floor(std::max({av, bv, cv}) / g));
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j) {
                const float pu = static_cast<float>(i) * g, pv = static_cast<float>(j) * g;
                const float s = ((pu - au) * (cv - av) - (cu - au) * (pv - av)) / det;
                const float r = ((bu - au) * (pv - av) - (pu - au) * (bv - av)) / det;
                if (s < -1e-6f || r < -1e-6f || s + r > 1 + 1e-6f) continue;
                const float at = Along(a, axis) + s * (Along(b, axis) - Along(a, axis)) + r * (Along(c, axis) - Along(a, axis));
                float& cell = d[static_cast<size_t>((i - o.u0) * o.nv + (j - o.v0))];
                cell = o.Pick(cell, at);
            }
    }
    // Spread across both grid axes, one after the other.
    o.depth.assign(d.size(), kEmpty);
    for (int i = 0; i < o.nu; ++i)
        for (int j = 0; j < o.nv; ++j) {
            float best = kEmpty;
            for (int k = std::max(0, i - near); k <= std::min(o.nu - 1, i + near); ++k) best = o.Pick(best, d[static_cast<size_t>(k * o.nv + j)]);
            o.depth[static_cast<size_t>(i * o.nv + j)] = best;
        }
    d = o.depth;
    for (int i = 0; i < o.nu; ++i)
        for (int j = 0; j < o.nv; ++j) {
            float best = kEmpty;
            for (int k = std::max(0, j - near); k <= std::min(o.nv - 1, j + near); ++k) best = o.Pick(best, d[static_cast<size_t>(i * o.nv + k)]);
            o.depth[static_cast<size_t>(i * o.nv + j)] = best;
        }
    return o;
}

// Whether a box's face toward the outline's side stands off the drawing by no more than `within`
// anywhere over the box: seen along the outline's axis, every point of the box has the drawing
// near it, and the face reaches no further than the drawing there by more than `within`.
bool FollowsOutline(const Outline& o, const Vector3& lo, const Vector3& hi, float within) {
    const float g = kOutlineGrid;
    const float face = o.furthest ? Along(hi, o.axis) : Along(lo, o.axis);
    const int i0 = static_cast<int>(std::ceil(Along(lo, o.u) / g)), i1 = static_cast<int>(std::floor(Along(hi, o.u) / g));
    const int j0 = static_cast<int>(std::ceil(Along(lo, o.v) / g)), j1 = static_cast<int>(std::floor(Along(hi, o.v) / g));
    for (int i = i0; i <= i1; ++i)
        for (int j = j0; j <= j1; ++j) {
            const float d = o.At(i, j);
            if (std::isnan(d) || (o.furthest ? face > d + within : face < d - within)) return false;
        }
    return true;
}

// Triangles of a drawn mesh in the bike's frame, one list for each closed piece of it (the
// primitives it was built from: a box, a cylinder, a sphere, a wedge).
std::vector<std::vector<DrawnTriangle>> PiecesOf(const Mesh& mesh, const Transform& part, const Transform& bike) {
    const size_t n = mesh.vertices.size();
    std::vector<uint32_t> up(n);
    for (size_t i = 0; i < n; ++i) up[i] = static_cast<uint32_t>(i);
    auto root = [&](uint32_t i) {
        while (up[i] != i) i = up[i] = up[up[i]];
        return i;
    };
    auto unite = [&](uint32_t a, uint32_t b) { up[root(a)] = root(b); };
    // Faces of one primitive meet at the same positions, not always at the same vertices.
    std::map<std::array<int64_t, 3>, uint32_t> at;
    for (size_t i = 0; i < n; ++i) {
        const Vector3& p = mesh.vertices[i].position;
        const std::array<int64_t, 3> key{std::llround(p.x * 1e4), std::llround(p.y * 1e4), std::llround(p.z * 1e4)};
        auto [it, fresh] = at.emplace(key, static_cast<uint32_t>(i));
        if (!fresh) unite(static_cast<uint32_t>(i), it->second);
    }
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) unite(mesh.indices[i], mesh.indices[i + 1]), unite(mesh.indices[i], mesh.indices[i + 2]);
    std::map<uint32_t, size_t> index;
    std::vector<std::vector<DrawnTriangle>> pieces;
    for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
        auto [it, fresh] = index.emplace(root(mesh.indices[i]), pieces.size());
        if (fresh) pieces.emplace_back();
        DrawnTriangle t;
        for (size_t c = 0; c < 3; ++c) t.p[c] = bike.InverseTransformPoint(part.TransformPoint(mesh.vertices[mesh.indices[i + c]].position));
        pieces[it->second].push_back(t);
    }
    return pieces;
}

Extent ExtentOf(const std::vector<DrawnTriangle>& tris) {
    Extent e;
    for (const DrawnTriangle& t : tris)
        for (const Vector3& p : t.p) e.Add(p);
    return e;
}

StrikeBox BoxOf(const Extent& e) { return {(e.lo + e.hi) * 0.5f, Most(e.hi - e.lo, Vector3{0.01f, 0.01f, 0.01f})}; }

// Seen from beside, ahead and behind, a box stands off the drawing by no more than the tolerance.
struct Silhouette {
    std::array<Outline, 4> outlines;
    explicit Silhouette(const std::vector<DrawnTriangle>& whole) {
        const int near = static_cast<int>(std::lround(kStrikeNear / kOutlineGrid));
        outlines = {OutlineOf(whole, 0, false, near), OutlineOf(whole, 0, true, near), OutlineOf(whole, 2, false, near),
                    OutlineOf(whole, 2, true, near)};
    }
    bool Follows(const Extent& e) const {
        for (const Outline& o : outlines)
            if (!FollowsOutline(o, e.lo, e.hi, kStrikeAcross)) return false;
        return true;
    }
};

// Boxes round one piece: its own box where that follows the drawing, else the boxes of its two
// halves, cut across its longest side.
void Cover(const std::vector<DrawnTriangle>& tris, const Silhouette& drawing, int depth, std::vector<StrikeBox>& out) {
    const Extent e = ExtentOf(tris);
    if (e.Empty()) return;
    const Vector3 span = e.hi - e.lo;
    const int axis = span.x >= span.y && span.x >= span.z ? 0 : (span.y >= span.z ? 1 : 2);
    if (depth == 0 || Along(span, axis) < 2 * kStrikeSmallest || drawing.Follows(e)) {
        out.push_back(BoxOf(e));
        return;
    }
    const float mid = (Along(e.lo, axis) + Along(e.hi, axis)) * 0.5f;
    for (bool above : {false, true}) {
        std::vector<DrawnTriangle> half;
        for (const DrawnTriangle& t : tris) {
            Corners in{t.p[0], t.p[1], t.p[2]}, cut{};
            const int n = ClipToPlane(in, 3, axis, mid, above, cut);
            for (int i = 1; i + 1 < n; ++i) half.push_back({{cut[0], cut[static_cast<size_t>(i)], cut[static_cast<size_t>(i + 1)]}});
        }
        Cover(half, drawing, depth - 1, out);
    }
}

// Fewer boxes cost less in every physics step: two boxes become their common box where that
// still follows the drawing, and a box that another holds goes.
void Join(std::vector<StrikeBox>& boxes, const Silhouette& drawing) {
    auto extent = [](const StrikeBox& b) { return Extent{b.center - b.size * 0.5f, b.center + b.size * 0.5f}; };
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const Extent a = extent(boxes[i]), b = extent(boxes[j]);
                if (Holds(boxes[i], b.lo, b.hi)) {
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j--));
                    continue;
                }
                if (Holds(boxes[j], a.lo, a.hi)) {
                    boxes[i] = boxes[j];
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    joined = true;
                    break;
                }
                Extent both = a;
                both.Add(b.lo), both.Add(b.hi);
                if (!drawing.Follows(both)) continue;
                boxes[i] = BoxOf(both);
                boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
                break;
            }
    }
}

struct StrikeSet {
    std::vector<StrikeBox> body;   // body, wheels, the rider's legs, torso and helmet
    std::vector<StrikeBox> rider;  // the rider's shoulders, arms, hands and the bar
};

// Of the boxes, the fewest that still show the drawing's outline from beside, ahead and behind:
// each point of `seen` (the drawing's outlines, not spread) is reached by a chosen box to within
// kStrikeShort, or is already in `covered`. Boxes hidden behind others add nothing to what a car
// meets first.
std::vector<StrikeBox> Choose(const std::vector<StrikeBox>& boxes, const std::array<Outline, 4>& seen,
                              std::array<std::vector<char>, 4>& covered) {
    const float g = kOutlineGrid;
    auto reaches = [&](const StrikeBox& b, size_t view, auto&& visit) {
        const Outline& o = seen[view];
        const Vector3 lo = b.center - b.size * 0.5f, hi = b.center + b.size * 0.5f;
        const float face = o.furthest ? Along(hi, o.axis) : Along(lo, o.axis);
        const int i0 = std::max(o.u0, static_cast<int>(std::ceil((Along(lo, o.u) - kStrikeSide) / g)));
        const int i1 = std::min(o.u0 + o.nu - 1, static_cast<int>(std::floor((Along(hi, o.u) + kStrikeSide) / g)));
        const int j0 = std::max(o.v0, static_cast<int>(std::ceil((Along(lo, o.v) - kStrikeSide) / g)));
        const int j1 = std::min(o.v0 + o.nv - 1, static_cast<int>(std::floor((Along(hi, o.v) + kStrikeSide) / g)));
        for (int i = i0; i <= i1; ++i)
            for (int j = j0; j <= j1; ++j) {
                const float d = o.At(i, j);
                if (std::isnan(d) || (o.furthest ? face < d - kStrikeShort : face > d + kStrikeShort)) continue;
                visit(static_cast<size_t>((i - o.u0) * o.nv + (j - o.v0)));
            }
    };
    for (size_t view = 0; view < 4; ++view)
        if (covered[view].empty()) covered[view].assign(seen[view].depth.size(), 0);
    std::vector<StrikeBox> chosen;
    std::vector<char> used(boxes.size(), 0);
    for (;;) {
        size_t best = boxes.size(), bestGain = 0;
        for (size_t b = 0; b < boxes.size(); ++b) {
            if (used[b]) continue;
            size_t gain = 0;
            for (size_t view = 0; view < 4; ++view) reaches(boxes[b], view, [&](size_t at) { gain += !covered[view][at]; });
            if (gain > bestGain) best = b, bestGain = gain;
        }
        if (best == boxes.size()) break;
        used[best] = 1;
        chosen.push_back(boxes[best]);
        for (size_t view = 0; view < 4; ++view) reaches(boxes[best], view, [&](size_t at) { covered[view][at] = 1; });
    }
    return chosen;
}

// Measured from the bike as drawn and posed now.
StrikeSet MeasureStrikeBoxes(const GameObject& root) {
    StrikeSet set;
    const Transform& bike = root.GetTransform();
    const char* slanted[] = {"Handlebar", "Sleeve", "Leftforearm", "Rightforearm", "Lefthand", "Righthand"};
    auto isSlanted = [&](const std::string& name) {
        return std::any_of(std::begin(slanted), std::end(slanted), [&](const char* n) { return name == n; });
    };
    std::vector<MeshRenderer*> drawn;
    root.GetComponentsInChildren(drawn);
    // What shows only now and then (flame, aura, shield, smoke, sparkles) strikes nothing.
    std::erase_if(drawn, [](MeshRenderer* r) { return !r->GetMesh() || !r->GetGameObject().ActiveInHierarchy(); });
    std::vector<std::vector<DrawnTriangle>> square, arms;
    std::vector<DrawnTriangle> whole, body;
    for (MeshRenderer* r : drawn)
        for (auto& piece : PiecesOf(*r->GetMesh(), r->GetTransform(), bike)) {
            whole.insert(whole.end(), piece.begin(), piece.end());
            if (!isSlanted(r->GetGameObject().Name())) body.insert(body.end(), piece.begin(), piece.end());
            (isSlanted(r->GetGameObject().Name()) ? arms : square).push_back(std::move(piece));
        }
    const Silhouette drawing(whole);
    for (const auto& piece : square) Cover(piece, drawing, kStrikeCuts, set.body);
    Join(set.body, drawing);
    for (const auto& piece : arms) Cover(piece, drawing, kStrikeCuts, set.rider);
    std::erase_if(set.rider, [&](const StrikeBox& r) {
        const Vector3 lo = r.center - r.size * 0.5f, hi = r.center + r.size * 0.5f;
        return std::any_of(set.body.begin(), set.body.end(), [&](const StrikeBox& b) { return Holds(b, lo, hi); });
    });
    Join(set.rider, drawing);
    // The body's boxes show the body's outline by themselves, so that it never hides behind an
    // arm that the first-person view bends or the bar that turns; the rider's boxes add what
    // the arms and bar show beyond it.
    auto seen = [](const std::vector<DrawnTriangle>& tris) {
        return std::array<Outline, 4>{OutlineOf(tris, 0, false, 0), OutlineOf(tris, 0, true, 0), OutlineOf(tris, 2, false, 0),
                                      OutlineOf(tris, 2, true, 0)};
    };
    std::array<std::vector<char>, 4> covered;
    set.body = Choose(set.body, seen(body), covered);
    for (auto& c : covered) c.clear();
    const std::array<Outline, 4> all = seen(whole);
    (void)Choose(set.body, all, covered);
    set.rider = Choose(set.rider, all, covered);
    return set;
}

GameObject& BuildBike(World& world, const BikeSpec& tuning) {
    const BikeMeshes& m = SharedBikeMeshes(world, tuning);

    GameObject& root = world.CreateObject(Resources::SportCar(tuning.number));
    root.SetTag(std::string(Tags::Player));
    Rigidbody& body = root.AddComponent<Rigidbody>();
    body.SetMass(220);
    body.SetInterpolate(true);
    // What the bike rests on: a box low between the wheels, under the engine. The tyres alone
    // are too narrow a footing for the intro, while the bike's rotation is still free.
    BoxCollider& rest = root.AddComponent<BoxCollider>();
    rest.SetSize({2 * kRestHalfWidth, kRestHeight, std::max(0.1f, m.wheelBase - 2 * m.wheelRadius)});
    rest.SetCenter({0, kRestHeight * 0.5f, 0});
    Animator& anim = root.AddComponent<Animator>();

    GameObject& chassis = Child(world, root, "Chasis", {});
    GameObject& carbody = Drawn(world, chassis, "Carbody", {}, m, "body", m.body, true);
    GameObject& front = Drawn(world, carbody, "Frontwheel", {0, m.wheelRadius, m.wheelBase * 0.5f}, m, "wheel", m.wheel);
    GameObject& rear = Drawn(world, carbody, "Rearwheel", {0, m.wheelRadius, -m.wheelBase * 0.5f}, m, "wheel", m.wheel);
    GameObject& lamp = Child(world, carbody, "Headlight", {0, m.seatHeight, m.wheelBase * 0.5f + 0.1f});
    Light& light = lamp.AddComponent<Light>();
    light.SetKind(LightKind::Spot);
    light.SetColor({1.0f, 0.95f, 0.82f});
    light.SetIntensity(2.5f);
    light.SetRange(60);
    light.SetSpotAngle(50);
    lamp.GetTransform().SetLocalEulerAngles({6, 0, 0});
    GameObject& nitro = Drawn(world, carbody, "Nitro", {0.17f, m.wheelRadius + 0.12f, -0.85f}, m.flame);
    GameObject& fps = Child(world, carbody, "Fpsview", m.arms.eye);
    fps.GetTransform().SetLocalEulerAngles({m.arms.eyePitch, 0, 0});
    GameObject& riderHands = BuildRiderArms(world, carbody, m);
    GameObject& aura = Drawn(world, chassis, "Magnetaura", {}, m.aura);
    GameObject& shield = Drawn(world, chassis, "Shield", {}, m.shield);
    GameObject& puffFront = Drawn(world, chassis, "Wheelsmoke", {0, 0.2f, m.wheelBase * 0.5f}, m.puff);
    GameObject& puffRear = Drawn(world, chassis, "Wheelsmoke", {0, 0.2f, -m.wheelBase * 0.5f}, m.puff);
    for (GameObject* off : {&nitro, &riderHands, &aura, &shield, &puffFront, &puffRear}) off->SetActive(false);
    // By night a rim of light keeps the bike and its rider clear of the dark road.
    {
        std::vector<MeshRenderer*> drawn;
        carbody.GetComponentsInChildren(drawn, true);
        for (MeshRenderer* r : drawn) r->SetRimLight(kBikeRimLight);
    }

    // The strike boxes, on the bike's own object: they carry its tag and its layer, and are one
    // compound with the box it rests on. Measured once per bike.
    const auto& strike = *world.Module<AssetCache>().Get<const StrikeSet>(Resources::SportCar(tuning.number) + "/Strikeboxes", [&] {
        return std::make_shared<const StrikeSet>(MeasureStrikeBoxes(root));
    });
    std::vector<Collider*> strikeBoxes{&rest};
    for (const auto* part : {&strike.body, &strike.rider})
        for (const StrikeBox& b : *part) {
            BoxCollider& box = root.AddComponent<BoxCollider>();
            box.SetSize(b.size);
            box.SetCenter(b.center);
            strikeBoxes.push_back(&box);
        }
    // The rival's one box round body and wheels, which its spawner switches on in place of the
    // strike boxes.
    BoxCollider& rivalBox = root.AddComponent<BoxCollider>();
    rivalBox.SetSize({0.7f, 1.3f, m.wheelBase + 2 * m.wheelRadius});
    rivalBox.SetCenter({0, 0.65f, 0});
    rivalBox.SetEnabled(false);

    auto sound = [&](const char* name, bool loop, float volume) -> AudioSource& {
        AudioSource& s = Child(world, root, name, {}).AddComponent<AudioSource>();
        s.loop = loop;
        s.volume = volume;
        s.spatialBlend = 1.0f;
        s.minDistance = 5;
        s.maxDistance = 200;
        return s;
    };

    // Before the controller: each step it puts back the drawn body's roll a knock borrowed, so that
    // the controller's step finds the body as it left it.
    Bikecrash& crash = BuildCrashPose(world, root, chassis, carbody, {&front, &rear}, fps, m);
    Gamecontrol& control = root.AddComponent<Gamecontrol>();
    control.Crashpose = &crash;
    control.Maxspeed = tuning.maxspeed;
    control.Carbody = &carbody;
    control.Chasisobj = &chassis;
    control.Allwheels = {&front.GetTransform(), &rear.GetTransform()};
    control.Allwheelparticles = {&puffFront.GetTransform(), &puffRear.GetTransform()};
    control.Carjumpanim = &anim;
    control.Nitroeffect = &nitro;
    control.Magneteffect = &aura;
    control.Shieldobj = &shield;
    control.Handsobj = &riderHands;
    control.Fpsviewobj = &fps;
    control.Strikeboxes = strikeBoxes;
    control.Sportlightobj = &light;
    control.Bikesound = &sound("Bikesound", true, 0.6f);
    control.Nitrosound = &sound("Nitrosound", true, 0.65f);
    control.Playervoicesource = &sound("Playervoice", false, 1.0f);
    control.Crashsound = &sound("Crashsound", false, 1.0f);
    control.Coinsound = &sound("Coinsound", false, 1.0f);
    control.Coinsound->spatialBlend = 0;
    control.Coinsound->cue = true;  // coins, overtakes and pickups cut through the road's din
    control.Coinclip = Sound(world, SoundId::Coin);
    control.Pickupclip = Sound(world, SoundId::Pickup);
    control.Overtakeclip = Sound(world, SoundId::Overtake);
    control.Landsoundsource = &sound("Landsound", false, 0.9f);
    // Each style of bike has an engine note of its own, and a rougher one under load.
    ClipRef note = EngineNote(world, tuning.style, false);
    control.Bikesound->SetClip(note ? note : Sound(world, SoundId::EngineHum));
    AudioSource& loadSound = sound("Loadsound", true, 0.0f);
    loadSound.SetClip(note ? EngineNote(world, tuning.style, true) : nullptr);
    control.Nitrosound->SetClip(Sound(world, SoundId::Boost));
    for (int i = 0; i < kVoiceLineCount; ++i)
        control.Playervoiceclips.push_back(Sound(world, static_cast<SoundId>(static_cast<int>(SoundId::FirstVoiceLine) + i)));
    control.Crashsounds = {Sound(world, SoundId::Crash)};
    control.Groundlayer = Layers::Default;
    control.Airbornelayer = Layers::AirborneBike;
    const std::shared_ptr<const Mesh> sparkleMesh = world.Module<AssetCache>().Get<const Mesh>("CoinSparkle", BuildSparkle);
    for (int i = 0; i < 3; ++i) {
        GameObject& sparkle = Drawn(world, chassis, "Coineffect", {0, 0, static_cast<float>(i) * 0.3f}, sparkleMesh);
        sparkle.AddComponent<Disableit>().Timedelay = 0.35f;
        sparkle.SetActive(false);
        control.Coineffect.push_back(&sparkle);
    }
    control.Carlandclips = {Sound(world, SoundId::Landing)};
    // The rider's own voice and engine stay close and clear whatever the camera does.
    control.Playervoicesource->spatialBlend = 0.3f;
    Enginesound& engine = root.AddComponent<Enginesound>();
    engine.bike = &control;
    engine.Loadsound = &loadSound;

    // The rival's controller, with its probes: one ahead of the front wheel, and one a lane to
    // the left looking down that lane.
    AIcontrol& rival = root.AddComponent<AIcontrol>();
    const float nose = m.wheelBase * 0.5f + m.wheelRadius + 0.1f;
    rival.RaycastForward = &Child(world, root, "RaycastForward", {0, 0.6f, nose});
    rival.RaycastLeft = &Child(world, root, "RaycastLeft", {-kRivalLeftProbe, 0.6f, nose});
    rival.Carbody = &carbody;
    rival.Chasisobj = &chassis;
    rival.Nitroeffect = &nitro;
    rival.Bikesound = control.Bikesound;
    rival.Sportlightobj = &light;
    const BikeMeshes& livery = RivalMeshes(world, tuning);
    rival.Rivalpaint = livery.body;
    if (auto levels = livery.lods.find("body"); levels != livery.lods.end())
        for (size_t i = 0; i < levels->second.size() && i < kBikeLodFromM.size(); ++i)
            rival.Rivalpaintlods.push_back({levels->second[i], kBikeLodFromM[i]});
    rival.Bikebox = &rivalBox;
    return root;
}

}  // namespace

void RegisterBikes() {
    for (int n = 1; n <= Resources::BikeCount; ++n)
        Registry::RegisterResource(Resources::SportCar(n), [n](World& world) -> GameObject& {
            return BuildBike(world, Bikes()[static_cast<size_t>(n - 1)]);
        });
}

}  // namespace lw::content
