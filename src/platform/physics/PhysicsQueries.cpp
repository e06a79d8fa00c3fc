// Ray casts against what the simulation holds, after pending changes and transform writes have
// been brought in. Bullet's broadphase finds the candidates (for a short ray, its boxes kept in
// order along the road); the shapes are then met exactly, as Bullet's own convex ray test wanders
// by centimetres on a 2 km road piece.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace lw {

using detail::FromBt;
using detail::Member;
using detail::Proxy;
using detail::ToBt;

namespace {

// m along z: rays no longer than this use the boxes by z, and boxes longer than this are met by
// every such ray without looking them up.
constexpr double kShortRay = 64;
constexpr double kLongBox = 64;

struct Vec {
    double x, y, z;
    Vec operator+(const Vec& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec operator-(const Vec& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec operator*(double s) const { return {x * s, y * s, z * s}; }
    double Dot(const Vec& o) const { return x * o.x + y * o.y + z * o.z; }
    double operator[](int i) const { return i == 0 ? x : i == 1 ? y : z; }
};
Vec ToVec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }

// A ray in a shape's own frame: it enters at distance t with the outward normal there.
struct Entry {
    double t;
    Vec normal;
};

// Where the ray o + t d (t in [0, reach]) enters a box of these half extents; none when it misses
// or starts inside.
bool EnterBox(const Vec& o, const Vec& d, const Vec& half, double reach, Entry& e) {
    double enter = -std::numeric_limits<double>::infinity(), exit = std::numeric_limits<double>::infinity();
    int axis = -1;
    double sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-15) {
            if (o[i] < -half[i] || o[i] > half[i]) return false;
            continue;
        }
        double t1 = (-half[i] - o[i]) / d[i], t2 = (half[i] - o[i]) / d[i];
        double s = -1;
        if (t1 > t2) std::swap(t1, t2), s = 1;
        if (t1 > enter) enter = t1, axis = i, sign = s;
        exit = std::min(exit, t2);
    }
    if (axis < 0 || enter > exit || enter < 0 || enter > reach) return false;
    e.t = enter;
    e.normal = {axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0};
    return true;
}

// Where the ray enters a ball about c; none when it misses or starts inside.
bool EnterBall(const Vec& o, const Vec& d, const Vec& c, double r, double reach, Entry& e) {
    Vec m = o - c;
    double b = m.Dot(d), cc = m.Dot(m) - r * r;
    if (cc <= 0) return false;  // inside
    double disc = b * b - cc;
    if (b > 0 || disc < 0) return false;
    double t = -b - std::sqrt(disc);
    if (t < 0 || t > reach) return false;
    e.t = t;
    e.normal = (o + d * t - c) * (1.0 / r);
    return true;
}

// A capsule about the segment ±halfHeight along `axis`.
bool EnterCapsule(const Vec& o, const Vec& d, int axis, double halfHeight, double r, double reach, Entry& e) {
    auto along = [axis](const Vec& v) { return v[axis]; };
    auto across = [axis](const Vec& v) { return Vec{axis == 0 ? 0 : v.x, axis == 1 ? 0 : v.y, axis == 2 ? 0 : v.z}; };
    // Inside: closer to the segment than the radius.
    Vec oa = across(o);
    double clampedAlong = std::clamp(along(o), -halfHeight, halfHeight);
    double outside = oa.Dot(oa) + (along(o) - clampedAlong) * (along(o) - clampedAlong) - r * r;
    if (outside <= 0) return false;
    bool found = false;
    // The side: the infinite cylinder, kept between the ends.
    Vec da = across(d);
    double a = da.Dot(da);
    if (a > 1e-18) {
        double b = oa.Dot(da), c = oa.Dot(oa) - r * r;
        double disc = b * b - a * c;
        if (disc >= 0) {
            double t = (-b - std::sqrt(disc)) / a;
            double h = along(o) + along(d) * t;
            if (t >= 0 && t <= reach && h >= -halfHeight && h <= halfHeight) {
                e.t = t;
                e.normal = across(o + d * t) * (1.0 / r);
                found = true;
            }
        }
    }
    // The ends.
    for (double end : {-halfHeight, halfHeight}) {
        Vec c{axis == 0 ? end : 0, axis == 1 ? end : 0, axis == 2 ? end : 0};
        Entry cap;
        if (EnterBall(o, d, c, r, reach, cap) && (!found || cap.t < e.t)) {
            e = cap;
            found = true;
        }
    }
    return found;
}

// Where a ray (world) enters one of our shapes placed at `pose`.
bool EnterShape(const btCollisionShape& shape, const btTransform& pose, const Vec& origin, const Vec& dir, double reach,
                Entry& hit) {
    // Into the shape's frame: p_local = Rᵀ (p - T).
    const btMatrix3x3& r = pose.getBasis();
    Vec t = ToVec(pose.getOrigin());
    auto toLocal = [&r](const Vec& v) {
        return Vec{r[0][0] * v.x + r[1][0] * v.y + r[2][0] * v.z, r[0][1] * v.x + r[1][1] * v.y + r[2][1] * v.z,
                   r[0][2] * v.x + r[1][2] * v.y + r[2][2] * v.z};
    };
    Vec o = toLocal(origin - t), d = toLocal(dir);
    Entry e;
    bool found = false;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
            found = EnterBox(o, d, ToVec(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin()), reach, e);
            break;
        case SPHERE_SHAPE_PROXYTYPE:
            found = EnterBall(o, d, {0, 0, 0}, static_cast<const btSphereShape&>(shape).getRadius(), reach, e);
            break;
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            found = EnterCapsule(o, d, capsule.getUpAxis(), capsule.getHalfHeight(), capsule.getRadius(), reach, e);
            break;
        }
        default:
            break;
    }
    if (!found) return false;
    // The normal back into the world: R n.
    hit.t = e.t;
    hit.normal = {r[0][0] * e.normal.x + r[0][1] * e.normal.y + r[0][2] * e.normal.z,
                  r[1][0] * e.normal.x + r[1][1] * e.normal.y + r[1][2] * e.normal.z,
                  r[2][0] * e.normal.x + r[2][1] * e.normal.y + r[2][2] * e.normal.z};
    return true;
}

// Keeps the nearest shape a ray enters among the collision objects it is shown: by Bullet's
// broadphase walk, or by the boxes kept along the road.
struct NearestRayHit : btBroadphaseRayCallback {
    NearestRayHit(const Vector3& origin, const Vector3& dir, float reach, uint32_t layerMask, bool skipTriggers)
        : origin_{origin.x, origin.y, origin.z},
          dir_{dir.x, dir.y, dir.z},
          nearest_(reach),
          layerMask_(layerMask),
          skipTriggers_(skipTriggers) {
        // What Bullet's box tests along the tree expect.
        const float d[3] = {dir.x, dir.y, dir.z};
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = d[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / d[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0.0f ? 1u : 0u;
        }
        m_lambda_max = reach;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (const Proxy* p = detail::ProxyOf(proxy)) Visit(*p);
        return true;
    }

    // Whether the ray may meet anything of p at all: its layers and kind.
    bool Wants(const Proxy& p) const {
        return (p.layerBits & layerMask_) != 0 && !(skipTriggers_ && p.trigger);
    }

    void Visit(const Proxy& p) {
        if (!Wants(p)) return;
        const btTransform& pose = p.object->getWorldTransform();
        // A vehicle's body is a score of boxes, and a ray passes near few of them: in the body's
        // frame its tree of their bounds is walked nearest side first, and a box or branch whose
        // bounds the ray does not come near within the nearest entry yet is passed over.
        const btDbvt* tree = p.compound && p.members.size() > 2 ? p.compound->getDynamicAabbTree() : nullptr;
        if (tree && tree->m_root) {
            const btMatrix3x3& r = pose.getBasis();
            const Vec o = origin_ - ToVec(pose.getOrigin());
            const Vec localOrigin{r[0][0] * o.x + r[1][0] * o.y + r[2][0] * o.z,
                                  r[0][1] * o.x + r[1][1] * o.y + r[2][1] * o.z,
                                  r[0][2] * o.x + r[1][2] * o.y + r[2][2] * o.z};
            const Vec localDir{r[0][0] * dir_.x + r[1][0] * dir_.y + r[2][0] * dir_.z,
                               r[0][1] * dir_.x + r[1][1] * dir_.y + r[2][1] * dir_.z,
                               r[0][2] * dir_.x + r[1][2] * dir_.y + r[2][2] * dir_.z};
            const Slabs slabs(localOrigin, localDir, tree->m_root->volume.Mins(), tree->m_root->volume.Maxs());
            std::array<const btDbvtNode*, 64> stack;
            size_t depth = 0;
            stack[depth++] = tree->m_root;
            while (depth > 0) {
                const btDbvtNode* node = stack[--depth];
                if (!slabs.Near(nearest_, node->volume.Mins(), node->volume.Maxs())) continue;
                if (node->isleaf()) {
                    const int i = node->dataAsInt;
                    if (i >= 0 && static_cast<size_t>(i) < p.members.size()) TryMember(p, pose, static_cast<size_t>(i));
                    continue;
                }
                if (depth + 2 > stack.size()) {
                    // Deeper than a body's boxes make it: each box in turn, as a small body is met.
                    for (size_t i = 0; i < p.members.size(); ++i) TryMember(p, pose, i);
                    return;
                }
                // The far child first on the stack, so that the near one is walked first.
                const btDbvtNode* a = node->childs[0];
                const btDbvtNode* b = node->childs[1];
                const Vec ca = ToVec(a->volume.Center()), cb = ToVec(b->volume.Center());
                if (ca.Dot(localDir) < cb.Dot(localDir)) std::swap(a, b);
                stack[depth++] = a;
                stack[depth++] = b;
            }
            return;
        }
        for (size_t i = 0; i < p.members.size(); ++i) TryMember(p, pose, i);
    }

    // The exact test of one member. Of two members of one object entered equally near, the first
    // is kept, whatever order they are met in.
    void TryMember(const Proxy& p, const btTransform& pose, size_t i) {
        const Member& member = p.members[i];
        // A body's children keep their own layers.
        if (!member.collider || ((layerMask_ >> member.layer) & 1u) == 0) return;
        btTransform at = p.compound ? pose * p.compound->getChildTransform(static_cast<int>(i)) : pose;
        Entry e;
        if (!EnterShape(*member.shape, at, origin_, dir_, nearest_, e)) return;
        const bool nearer = !collider || e.t < nearest_;
        if (nearer || (e.t == nearest_ && owner_ == &p && i < ownerMember_)) {
            if (nearer) tied_ = false;
            nearest_ = e.t;
            collider = member.collider;
            normal = e.normal;
            owner_ = &p;
            ownerMember_ = i;
        } else if (e.t == nearest_ && owner_ != &p) {
            tied_ = true;  // which of the two is kept is the order of the walk's
        }
    }

    double Distance() const { return nearest_; }
    // Whether another collision object than the one kept is entered just as near.
    bool Tied() const { return tied_; }

    // NearBox for the boxes inside one box (a body's tree of bounds), the ray's part worked out
    // once: the slack of the outer box, which is at least each inner box's own, and the inverse
    // of the direction. It passes every box NearBox passes, less the width of a rounding, which
    // the millimetre of slack leaves far from any entry.
    struct Slabs {
        Slabs(const Vec& o, const Vec& d, const btVector3& outerLo, const btVector3& outerHi) {
            for (int i = 0; i < 3; ++i) {
                origin[i] = o[i];
                parallel[i] = std::fabs(d[i]) < 1e-15;
                inverse[i] = parallel[i] ? 0.0 : 1.0 / d[i];
                slack[i] = 1e-3 + 1e-6 * std::max(std::fabs(static_cast<double>(outerLo[i])),
                                                  std::fabs(static_cast<double>(outerHi[i])));
            }
        }
        bool Near(double reach, const btVector3& lo, const btVector3& hi) const {
            double enter = 0, exit = reach;
            for (int i = 0; i < 3; ++i) {
                const double a = static_cast<double>(lo[i]) - slack[i], b = static_cast<double>(hi[i]) + slack[i];
                if (parallel[i]) {
                    if (origin[i] < a || origin[i] > b) return false;
                    continue;
                }
                double t1 = (a - origin[i]) * inverse[i], t2 = (b - origin[i]) * inverse[i];
                if (t1 > t2) std::swap(t1, t2);
                enter = std::max(enter, t1);
                exit = std::min(exit, t2);
                if (enter > exit) return false;
            }
            return true;
        }
        double origin[3], inverse[3], slack[3];
        bool parallel[3];
    };

    // Whether the ray o + t d, t in [0, reach], comes within a millimetre (and a little more far
    // from the origin) of the box [lo, hi]: never false where the exact test could find an entry.
    [[gnu::always_inline]] static bool NearBox(const Vec& o, const Vec& d, double reach, const btVector3& lo,
                                               const btVector3& hi) {
        double enter = 0, exit = reach;
        for (int i = 0; i < 3; ++i) {
            const double slack = 1e-3 + 1e-6 * std::max(std::fabs(static_cast<double>(lo[i])),
                                                        std::fabs(static_cast<double>(hi[i])));
            const double a = static_cast<double>(lo[i]) - slack, b = static_cast<double>(hi[i]) + slack;
            if (std::fabs(d[i]) < 1e-15) {
                if (o[i] < a || o[i] > b) return false;
                continue;
            }
            double t1 = (a - o[i]) / d[i], t2 = (b - o[i]) / d[i];
            if (t1 > t2) std::swap(t1, t2);
            enter = std::max(enter, t1);
            exit = std::min(exit, t2);
            if (enter > exit) return false;
        }
        return true;
    }

    // The boxes along the road that the ray may meet, nearest first or not: the nearest entry
    // does not depend on the order, and a tie between two objects is told by Tied().
    void WalkIndex(const PhysicsWorld::Impl& s) {
        // The ray's own box, roomier than NearBox's slack: a box away from it the ray never nears.
        const Vec end = origin_ + dir_ * nearest_;
        double lo[3], hi[3];
        for (int i = 0; i < 3; ++i) {
            const double a = std::min(origin_[i], end[i]), b = std::max(origin_[i], end[i]);
            const double slack = 1e-2 + 1e-5 * std::max(std::fabs(a), std::fabs(b));
            lo[i] = a - slack;
            hi[i] = b + slack;
        }
        auto visitIfNear = [&](const detail::QueryBox& box) {
            if (box.hi.x < lo[0] || box.lo.x > hi[0] || box.hi.y < lo[1] || box.lo.y > hi[1] || box.hi.z < lo[2] ||
                box.lo.z > hi[2])
                return;
            const Proxy& p = *box.proxy;
            if (!Wants(p) || !NearBox(origin_, dir_, nearest_, ToBt(box.lo), ToBt(box.hi))) return;
            // The broadphase's box is roomy (a moving one reaches metres ahead); the shapes' own,
            // where the probes' filter has taken it in this state, is not.
            if (p.ownAt == s.revision && !NearBox(origin_, dir_, nearest_, p.ownLo, p.ownHi)) return;
            Visit(p);
        };
        for (const detail::QueryBox& box : s.queryLongBoxes) visitIfNear(box);
        const double from = lo[2] - s.queryLongest;
        auto first = std::lower_bound(s.queryBoxes.begin(), s.queryBoxes.end(), from,
                                      [](const detail::QueryBox& b, double z) { return b.lo.z < z; });
        for (auto it = first; it != s.queryBoxes.end() && it->lo.z <= hi[2]; ++it) visitIfNear(*it);
    }

    Collider* collider = nullptr;
    Vec normal{0, 0, 0};

private:
    Vec origin_, dir_;
    double nearest_;  // m
    uint32_t layerMask_;
    bool skipTriggers_;
    const Proxy* owner_ = nullptr;  // of the collider kept
    size_t ownerMember_ = 0;
    bool tied_ = false;
};

// Where a ray from origin along unit dir is inside the box [lo, hi]: [enter, exit], enter >= 0.
bool RayInBox(const Vector3& origin, const Vector3& dir, const btVector3& lo, const btVector3& hi, float& enter,
              float& exit) {
    enter = 0;
    exit = std::numeric_limits<float>::infinity();
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    for (int axis = 0; axis < 3; ++axis) {
        if (std::fabs(d[axis]) < 1e-12f) {
            if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
            continue;
        }
        float t1 = (lo[axis] - o[axis]) / d[axis], t2 = (hi[axis] - o[axis]) / d[axis];
        enter = std::max(enter, std::min(t1, t2));
        exit = std::min(exit, std::max(t1, t2));
    }
    return enter <= exit;
}

bool SamePose(const btTransform& a, const btTransform& b) {
    const btMatrix3x3 &r = a.getBasis(), &q = b.getBasis();
    for (int i = 0; i < 3; ++i)
        if (!(r[i].x() == q[i].x() && r[i].y() == q[i].y() && r[i].z() == q[i].z())) return false;
    return a.getOrigin().x() == b.getOrigin().x() && a.getOrigin().y() == b.getOrigin().y() &&
           a.getOrigin().z() == b.getOrigin().z();
}

// Whether any collider of p (those a ray can meet: whose collider is in) is on an object tagged
// tagA or tagB.
bool HoldsTagged(const Proxy& p, std::string_view tagA, std::string_view tagB) {
    for (const Member& member : p.members) {
        if (!member.collider) continue;
        const GameObject& o = member.collider->GetGameObject();
        if (o.CompareTag(tagA) || o.CompareTag(tagB)) return true;
    }
    return false;
}

// How far along z the boxes reach, each with those before it in their order: a search for the
// first box that reaches a place finds it in this, which rises however long the boxes are.
void Reaches(const std::vector<detail::QueryBox>& boxes, std::vector<float>& reach) {
    reach.resize(boxes.size());
    float far = -std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < boxes.size(); ++i) {
        // A box that is not a number is never passed over.
        const float z = boxes[i].hi.z;
        if (!(z <= far)) far = std::isnan(z) ? std::numeric_limits<float>::infinity() : z;
        reach[i] = far;
    }
}

// Asked for every probe: the tags are told apart without a call into the library.
bool SameTag(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// A compound's own box about its children, which Bullet keeps to itself.
struct CompoundBoxOf : btCompoundShape {
    static constexpr btVector3 btCompoundShape::*kLocalMin = &CompoundBoxOf::m_localAabbMin;
    static constexpr btVector3 btCompoundShape::*kLocalMax = &CompoundBoxOf::m_localAabbMax;
};

// The box btCompoundShape::getAabb gives the compound of p at pose, in its arithmetic: the centre
// turned and the half extents depend on the turn, the compound's local box and its margin alone,
// and are worked out again whenever one of them is not, to the bit, what they were worked out
// for. A body cruising along its lane keeps its turn, so only the move along is added each step.
void CompoundBox(const Proxy& p, const btCompoundShape& shape, const btTransform& pose, btVector3& lo,
                 btVector3& hi) {
    const btMatrix3x3& basis = pose.getBasis();
    const btVector3& localMin = shape.*CompoundBoxOf::kLocalMin;
    const btVector3& localMax = shape.*CompoundBoxOf::kLocalMax;
    const btScalar margin = shape.getMargin();
    const bool empty = shape.getNumChildShapes() == 0;
    const bool same = p.turnedKnown && detail::SameBits(basis, p.turnedBasis) &&
                      detail::SameBits(localMin, p.turnedLocalMin) && detail::SameBits(localMax, p.turnedLocalMax) &&
                      detail::SameBits(margin, p.turnedMargin) && empty == p.turnedEmpty;
    if (!same) {
        p.turnedBasis = basis;
        p.turnedLocalMin = localMin;
        p.turnedLocalMax = localMax;
        p.turnedMargin = margin;
        p.turnedEmpty = empty;
        p.turnedKnown = true;
        btVector3 localHalfExtents = btScalar(0.5) * (localMax - localMin);
        btVector3 localCenter = btScalar(0.5) * (localMax + localMin);
        if (empty) {
            localHalfExtents.setValue(0, 0, 0);
            localCenter.setValue(0, 0, 0);
        }
        localHalfExtents += btVector3(margin, margin, margin);
        const btMatrix3x3 absolute = basis.absolute();
        p.turnedCenter = localCenter.dot3(basis[0], basis[1], basis[2]);
        p.turnedExtent = localHalfExtents.dot3(absolute[0], absolute[1], absolute[2]);
    }
    const btVector3 center = p.turnedCenter + pose.getOrigin();
    lo = center - p.turnedExtent;
    hi = center + p.turnedExtent;
}

}  // namespace

bool PhysicsWorld::Impl::QueryIndexReady() {
    if (!indexShortRays) return false;
    if (revision != queryRevision || layout != queryLayout) {
        queryRevision = revision;
        queryLayout = layout;
        queryIndexed = false;
        queriesSinceChange = 0;
    }
    if (queryIndexed) return true;
    // One ray alone after a change (the camera's marker probe after a step) is cheaper through the
    // tree than through boxes sorted for it.
    if (++queriesSinceChange < 2) return false;
    IndexQueries();
    queryIndexed = true;
    return true;
}

bool PhysicsWorld::Impl::QueryIndexFor() {
    if (!indexShortRays) return false;
    EnsureQueryIndex();
    return true;
}

void PhysicsWorld::Impl::EnsureQueryIndex() {
    if (revision != queryRevision || layout != queryLayout || !queryIndexed) {
        IndexQueries();
        queryRevision = revision;
        queryLayout = layout;
        queryIndexed = true;
    }
}

void PhysicsWorld::Impl::IndexQueries() {
    if (queryBuilt && layout == queryBuiltLayout && RefreshQueryBoxes()) return;
    queryBoxes.clear();
    queryLongBoxes.clear();
    queryLongest = 0;
    for (const auto& owner : proxies) {
        const Proxy& p = *owner;
        const btBroadphaseProxy* handle = p.object ? p.object->getBroadphaseHandle() : nullptr;
        if (!handle || p.parked || !p.inWorld || p.layerBits == 0) continue;
        const detail::QueryBox box{FromBt(handle->m_aabbMin), FromBt(handle->m_aabbMax), &p};
        const double length = static_cast<double>(box.hi.z) - static_cast<double>(box.lo.z);
        if (length > kLongBox) {
            queryLongBoxes.push_back(box);
        } else {
            queryBoxes.push_back(box);
            queryLongest = std::max(queryLongest, length);
        }
    }
    std::sort(queryBoxes.begin(), queryBoxes.end(),
              [](const detail::QueryBox& a, const detail::QueryBox& b) { return a.lo.z < b.lo.z; });
    queryBuilt = true;
    queryBuiltLayout = layout;
}

// The same objects as when the lists were made: their boxes are taken again where they stand
// now, in the order they had. Traffic keeps its order along the road from step to step, so an
// insertion sort has little to move. False when a box has grown long or short, or its object is
// no longer met, to make them anew.
bool PhysicsWorld::Impl::RefreshQueryBoxes() {
    // -1: no longer one a query meets (which the layout should have told).
    auto refresh = [](detail::QueryBox& box) {
        const Proxy& p = *box.proxy;
        const btBroadphaseProxy* handle = p.object ? p.object->getBroadphaseHandle() : nullptr;
        if (!handle || p.parked || !p.inWorld || p.layerBits == 0) return -1.0;
        box.lo = FromBt(handle->m_aabbMin);
        box.hi = FromBt(handle->m_aabbMax);
        return static_cast<double>(box.hi.z) - static_cast<double>(box.lo.z);
    };
    for (detail::QueryBox& box : queryLongBoxes)
        if (refresh(box) <= kLongBox) return false;
    queryLongest = 0;
    for (detail::QueryBox& box : queryBoxes) {
        const double length = refresh(box);
        if (length < 0 || length > kLongBox) return false;
        queryLongest = std::max(queryLongest, length);
    }
    for (size_t i = 1; i < queryBoxes.size(); ++i) {
        const detail::QueryBox box = queryBoxes[i];
        size_t j = i;
        for (; j > 0 && box.lo.z < queryBoxes[j - 1].lo.z; --j) queryBoxes[j] = queryBoxes[j - 1];
        queryBoxes[j] = box;
    }
    return true;
}

void PhysicsWorld::SetIndexShortRays(bool on) { impl_->indexShortRays = on; }

uint64_t PhysicsWorld::IndexedRays() const { return impl_->indexedRays; }

void PhysicsWorld::TaggedBoxes(std::string_view tagA, std::string_view tagB, std::vector<BoundingBox>& out) {
    out.clear();
    Impl& s = *impl_;
    s.PrepareQuery();
    for (const auto& owner : s.proxies) {
        const Proxy& p = *owner;
        const btBroadphaseProxy* box = p.object ? p.object->getBroadphaseHandle() : nullptr;
        if (!box || p.parked || !p.inWorld || !HoldsTagged(p, tagA, tagB)) continue;
        // The shapes' own box where they stand, not the roomier one the broadphase filed.
        btVector3 lo, hi;
        p.object->getCollisionShape()->getAabb(p.object->getWorldTransform(), lo, hi);
        out.push_back({FromBt((lo + hi) * 0.5f), FromBt(hi - lo)});
    }
}

// The boxes TaggedBoxNear looks through, made again whenever what a query can meet may have
// changed; which objects hold a tagged collider is kept while no object enters or leaves and no tag
// changes, and the boxes keep their order along the road from one making to the next.
void PhysicsWorld::Impl::IndexTagged(std::string_view tagA, std::string_view tagB) {
    const uint64_t tagWrites = world.TagWrites();
    const bool sameHolders = taggedKnown && layout == taggedLayout && tagWrites == taggedTagWrites &&
                             SameTag(taggedA, tagA) && SameTag(taggedB, tagB);
    if (sameHolders && revision == taggedRevision) return;
    if (!sameHolders) {
        taggedA = tagA;
        taggedB = tagB;
        taggedLayout = layout;
        taggedTagWrites = tagWrites;
        taggedKnown = true;
        taggedBoxes.clear();
        for (const auto& owner : proxies) {
            const Proxy& p = *owner;
            const btBroadphaseProxy* handle = p.object ? p.object->getBroadphaseHandle() : nullptr;
            if (!handle || p.parked || !p.inWorld || !HoldsTagged(p, tagA, tagB)) continue;
            taggedBoxes.push_back({{}, {}, &p});
        }
    }
    taggedRevision = revision;
    for (detail::QueryBox& box : taggedBoxes) {
        // The shapes' own box where they stand, as TaggedBoxes tells it; a body's was taken already
        // when the first query after the step looked whether it had left its broadphase box, and
        // holds while it stands as it stood then.
        const Proxy& p = *box.proxy;
        const btCollisionShape* shape = p.object->getCollisionShape();
        const btTransform& pose = p.object->getWorldTransform();
        btVector3 lo = p.shapeLo, hi = p.shapeHi;
        if (p.compound && shape == p.compound.get())
            CompoundBox(p, *p.compound, pose, lo, hi);
        else if (p.shapeOf != shape || !SamePose(p.shapePose, pose))
            shape->getAabb(pose, lo, hi);
        p.ownLo = lo;
        p.ownHi = hi;
        p.ownAt = revision;
        const BoundingBox b{FromBt((lo + hi) * 0.5f), FromBt(hi - lo)};
        box.lo = b.Min();
        box.hi = b.Max();
    }
    for (size_t i = 1; i < taggedBoxes.size(); ++i) {
        const detail::QueryBox box = taggedBoxes[i];
        size_t j = i;
        for (; j > 0 && box.lo.z < taggedBoxes[j - 1].lo.z; --j) taggedBoxes[j] = taggedBoxes[j - 1];
        taggedBoxes[j] = box;
    }
    Reaches(taggedBoxes, taggedReach);
}

// The boxes TaggedBoxNear looks through, current.
[[gnu::always_inline]] inline void TaggedCurrent(PhysicsWorld::Impl& s, std::string_view tagA, std::string_view tagB) {
    // Asked for every probe of a step, nearly always of boxes that are current: the look whether
    // they are costs a few comparisons, not calls.
    if (!s.InSync()) s.PrepareQuery();
    if (!(s.taggedKnown && s.revision == s.taggedRevision && s.layout == s.taggedLayout &&
          s.world.TagWrites() == s.taggedTagWrites && SameTag(s.taggedA, tagA) && SameTag(s.taggedB, tagB)))
        s.IndexTagged(tagA, tagB);
}

// Tells `near` of each of those boxes that reaches within margin of [lo, hi] on every axis, until
// it answers true; whether it did.
template <typename Near>
[[gnu::always_inline]] inline bool EachTaggedNear(const PhysicsWorld::Impl& s, const Vector3& lo, const Vector3& hi,
                                                  float margin, Near&& near) {
    const float loX = lo.x - margin, hiX = hi.x + margin, loY = lo.y - margin, hiY = hi.y + margin,
                loZ = lo.z - margin, hiZ = hi.z + margin;
    // From the first box that reaches as far as loZ: every one before it ends short.
    const size_t first = static_cast<size_t>(
        std::lower_bound(s.taggedReach.begin(), s.taggedReach.end(), loZ) - s.taggedReach.begin());
    for (size_t i = first; i < s.taggedBoxes.size() && s.taggedBoxes[i].lo.z <= hiZ; ++i) {
        const detail::QueryBox& b = s.taggedBoxes[i];
        if (b.lo.x <= hiX && b.hi.x >= loX && b.lo.y <= hiY && b.hi.y >= loY && b.hi.z >= loZ && near(b)) return true;
    }
    return false;
}

bool PhysicsWorld::TaggedBoxNear(const Vector3& lo, const Vector3& hi, float margin, std::string_view tagA,
                                 std::string_view tagB) {
    Impl& s = *impl_;
    TaggedCurrent(s, tagA, tagB);
    return EachTaggedNear(s, lo, hi, margin, [](const detail::QueryBox&) { return true; });
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction queryTriggers) {
    hit = RaycastHit{};
    Impl& s = *impl_;
    if (!s.InSync()) s.PrepareQuery();
    return s.Cast(origin, direction, hit, maxDistance, layerMask, queryTriggers, false, nullptr, 0);
}

bool PhysicsWorld::RaycastNearTagged(const Vector3& lo, const Vector3& hi, float margin, std::string_view tagA,
                                     std::string_view tagB, const Vector3& origin, const Vector3& direction,
                                     RaycastHit& hit, float maxDistance, uint32_t layerMask) {
    hit = RaycastHit{};
    Impl& s = *impl_;
    TaggedCurrent(s, tagA, tagB);
    // The objects whose boxes are near: only a collider of theirs can be one so tagged that the
    // ray meets. Past a few, the cast is made as it stands.
    std::array<const detail::Proxy*, 8> near;
    size_t count = 0;
    bool many = false;
    EachTaggedNear(s, lo, hi, margin, [&](const detail::QueryBox& b) {
        if (count == near.size()) return many = true;
        near[count++] = b.proxy;
        return false;
    });
    if (count == 0) return false;
    // In sync already, and one of the many probes of a step.
    return s.Cast(origin, direction, hit, maxDistance, layerMask, QueryTriggerInteraction::Collide, true,
                  many ? nullptr : near.data(), count);
}

bool PhysicsWorld::Impl::Cast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                              uint32_t layerMask, QueryTriggerInteraction queryTriggers, bool oneOfMany,
                              const detail::Proxy* const* onlyIfEntering, size_t entering) {
    float length = direction.Magnitude();
    bool finiteOrigin = std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z);
    if (!(length > 1e-12f) || !std::isfinite(length) || !finiteOrigin || !(maxDistance > 0) || layerMask == 0)
        return false;
    Vector3 dir = direction / length;
    Impl& s = *this;

    // The ray ends where it leaves everything there is: an endless ray needs an end.
    btVector3 lo, hi;
    s.broadphase.getBroadphaseAabb(lo, hi);
    float enter, exit;
    btVector3 margin(1, 1, 1);
    if (!RayInBox(origin, dir, lo - margin, hi + margin, enter, exit)) return false;
    float reach = std::min(maxDistance, exit);
    if (!(reach > 0) || enter > reach) return false;

    const bool skipTriggers = queryTriggers == QueryTriggerInteraction::Ignore;
    NearestRayHit callback(origin, dir, reach, layerMask, skipTriggers);
    if (onlyIfEntering) {
        // Those objects are met as the cast would meet them, with all of its reach: a ray that
        // enters none of them is not cast.
        NearestRayHit first(origin, dir, reach, layerMask, skipTriggers);
        for (size_t i = 0; i < entering && !first.collider; ++i) first.Visit(*onlyIfEntering[i]);
        if (!first.collider) return false;
    }
    // A ray short along the road meets the few boxes about it; a tie between two objects is left
    // to the tree, whose order settles it.
    const bool shortRay = std::fabs(dir.z) * reach <= kShortRay;
    bool answered = false;
    if (shortRay && (oneOfMany ? s.QueryIndexFor() : s.QueryIndexReady())) {
        callback.WalkIndex(s);
        answered = !callback.Tied();
        if (answered)
            ++s.indexedRays;
        else
            callback = NearestRayHit(origin, dir, reach, layerMask, skipTriggers);
    }
    if (!answered) s.broadphase.rayTest(ToBt(origin), ToBt(origin + dir * reach), callback);
    if (!callback.collider) return false;
    Collider& c = *callback.collider;
    hit.collider = &c;
    hit.rigidbody = c.AttachedRigidbody();
    hit.gameObject = &c.GetGameObject();
    hit.transform = &c.GetTransform();
    hit.distance = static_cast<float>(callback.Distance());
    hit.point = origin + dir * hit.distance;
    hit.normal = Vector3{static_cast<float>(callback.normal.x), static_cast<float>(callback.normal.y),
                         static_cast<float>(callback.normal.z)}
                     .Normalized();
    return true;
}

}  // namespace lw
