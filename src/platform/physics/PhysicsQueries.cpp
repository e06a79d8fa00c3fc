// Ray casts against what the simulation holds, after pending changes and transform writes have
// been brought in. Bullet's broadphase finds the candidates; the shapes are then met exactly, as
// Bullet's own convex ray test wanders by centimetres on a 2 km road piece.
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

// Keeps the nearest shape a ray enters among the collision objects Bullet's broadphase shows it.
struct NearestRayHit : btBroadphaseAabbCallback {
    NearestRayHit(const Vector3& origin, const Vector3& dir, float reach, uint32_t layerMask, bool skipTriggers)
        : origin_{origin.x, origin.y, origin.z},
          dir_{dir.x, dir.y, dir.z},
          nearest_(reach),
          layerMask_(layerMask),
          skipTriggers_(skipTriggers),
          ray_(origin_, dir_) {}

    bool process(const btBroadphaseProxy* proxy) override {
        const Proxy* p = detail::ProxyOf(proxy);
        // Bullet's walk meets the tree's roomy volumes; the object's own box holds its shapes, and
        // a ray that does not come near it enters none of them.
        if (!p || !Wants(*p)) return true;
        const bool near = p->roomKnown ? ray_.Near(nearest_, p->ownLo, p->ownHi)
                                       : ray_.Near(nearest_, proxy->m_aabbMin, proxy->m_aabbMax);
        if (near) Visit(*p);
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

    // The exact test of one member. Of members entered equally near, the first of one object is
    // kept, and of two objects the one whose first collider came first, whatever order the walk
    // meets them in: the answer does not hang on how the broadphase has filed things.
    void TryMember(const Proxy& p, const btTransform& pose, size_t i) {
        const Member& member = p.members[i];
        // A body's children keep their own layers.
        if (!member.collider || ((layerMask_ >> member.layer) & 1u) == 0) return;
        btTransform at = p.compound ? pose * p.compound->getChildTransform(static_cast<int>(i)) : pose;
        Entry e;
        if (!EnterShape(*member.shape, at, origin_, dir_, nearest_, e)) return;
        const bool nearer = !collider || e.t < nearest_;
        if (nearer || (e.t == nearest_ && (owner_ == &p ? i < ownerMember_
                                                        : p.members.front().id < owner_->members.front().id))) {
            nearest_ = e.t;
            collider = member.collider;
            normal = e.normal;
            owner_ = &p;
            ownerMember_ = i;
        }
    }

    double Distance() const { return nearest_; }

    // Whether the ray o + t d, t in [0, reach], comes within a millimetre (and a little more far
    // from the origin) of a box: never false where the exact test could find an entry in it,
    // whatever the rounding of float poses. With an outer box given (a body's tree of bounds, in
    // its frame), the slack is the outer box's, which is at least each inner box's own.
    struct Slabs {
        Slabs(const Vec& o, const Vec& d) {
            for (int i = 0; i < 3; ++i) {
                origin[i] = o[i];
                parallel[i] = std::fabs(d[i]) < 1e-15;
                inverse[i] = parallel[i] ? 0.0 : 1.0 / d[i];
            }
        }
        Slabs(const Vec& o, const Vec& d, const btVector3& outerLo, const btVector3& outerHi) : Slabs(o, d) {
            for (int i = 0; i < 3; ++i) fixedSlack[i] = Slack(outerLo[i], outerHi[i]);
            fixed = true;
        }
        static double Slack(btScalar lo, btScalar hi) {
            return 1e-3 + 1e-6 * std::max(std::fabs(static_cast<double>(lo)), std::fabs(static_cast<double>(hi)));
        }
        bool Near(double reach, const btVector3& lo, const btVector3& hi) const {
            double enter = 0, exit = reach;
            for (int i = 0; i < 3; ++i) {
                const double slack = fixed ? fixedSlack[i] : Slack(lo[i], hi[i]);
                const double a = static_cast<double>(lo[i]) - slack, b = static_cast<double>(hi[i]) + slack;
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
        double origin[3], inverse[3], fixedSlack[3] = {0, 0, 0};
        bool parallel[3];
        bool fixed = false;
    };

    Collider* collider = nullptr;
    Vec normal{0, 0, 0};

private:
    Vec origin_, dir_;
    double nearest_;  // m
    uint32_t layerMask_;
    bool skipTriggers_;
    Slabs ray_;  // in the world
    const Proxy* owner_ = nullptr;  // of the collider kept
    size_t ownerMember_ = 0;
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

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, QueryTriggerInteraction queryTriggers) {
    hit = RaycastHit{};
    Impl& s = *impl_;
    if (!s.InSync()) s.PrepareQuery();
    float length = direction.Magnitude();
    bool finiteOrigin = std::isfinite(origin.x) && std::isfinite(origin.y) && std::isfinite(origin.z);
    if (!(length > 1e-12f) || !std::isfinite(length) || !finiteOrigin || !(maxDistance > 0) || layerMask == 0)
        return false;
    Vector3 dir = direction / length;

    // The ray ends where it leaves everything there is: an endless ray needs an end.
    btVector3 lo, hi;
    s.broadphase.getBroadphaseAabb(lo, hi);
    float enter, exit;
    btVector3 margin(1, 1, 1);
    if (!RayInBox(origin, dir, lo - margin, hi + margin, enter, exit)) return false;
    float reach = std::min(maxDistance, exit);
    if (!(reach > 0) || enter > reach) return false;

    NearestRayHit callback(origin, dir, reach, layerMask, queryTriggers == QueryTriggerInteraction::Ignore);
    // The probes are short: the boxes filed across the ray's own box are found by Bullet's box
    // walk at a fraction of the cost of its ray walk down the same trees, and the callback passes
    // over those the ray does not come near. The ray's box gets the callback's slack, so that
    // every object it may enter is among them.
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
    btVector3 rayLo = from, rayHi = from;
    rayLo.setMin(to);
    rayHi.setMax(to);
    for (int axis = 0; axis < 3; ++axis) {
        const btScalar slack = static_cast<btScalar>(NearestRayHit::Slabs::Slack(rayLo[axis], rayHi[axis]));
        rayLo[axis] -= slack;
        rayHi[axis] += slack;
    }
    s.broadphase.aabbTest(rayLo, rayHi, callback);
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
