// One fixed step: our forces, drag and constraints in, Bullet's step, poses out, fast bodies swept
// through triggers, then the touches that began are told to the behaviours.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace lw {

using detail::FromBt;
using detail::Member;
using detail::Pose;
using detail::Proxy;
using detail::ToBt;

namespace {

constexpr float kAllowedPenetration = 0.04f;  // m: a sweep that grazes deeper is not a hit
// m: closer than this a pair touches. A swept body is stopped just short of what it hits, and a
// resting one hovers about zero; the pair lasts until Bullet drops its last point (2 cm apart).
constexpr float kTouchingDistance = 0.01f;
// A body of more boxes than this first looks across its whole way before sweeping each of them.
constexpr size_t kFewMembers = 8;

Vector3 Unfrozen(uint32_t constraints, uint32_t x, uint32_t y, uint32_t z) {
    return {constraints & x ? 0.0f : 1.0f, constraints & y ? 0.0f : 1.0f, constraints & z ? 0.0f : 1.0f};
}

bool RotationFrozen(uint32_t constraints) {
    return (constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
}

// Puts a position (m) past a limit back on it, and drops the body's velocity along that axis
// where it points further out; true when anything was moved.
bool KeepWithin(btRigidBody& body, Vector3& position, const Vector3& min, const Vector3& max) {
    btVector3 v = body.getLinearVelocity();
    bool moved = false, slowed = false;
    float* axes[3] = {&position.x, &position.y, &position.z};
    const float lows[3] = {min.x, min.y, min.z}, highs[3] = {max.x, max.y, max.z};
    for (int a = 0; a < 3; ++a) {
        float& at = *axes[a];
        if (at < lows[a]) {
            at = lows[a];
            moved = true;
            if (v[a] < 0) v[a] = 0, slowed = true;
        } else if (at > highs[a]) {
            at = highs[a];
            moved = true;
            if (v[a] > 0) v[a] = 0, slowed = true;
        }
    }
    if (slowed) body.setLinearVelocity(v);
    return moved;
}

Vector3 VelocityOf(const Proxy& p) { return p.body ? p.body->stepVelocity : Vector3{}; }

// Sweeps one convex member of a fast body along its step: every trigger it passes and, for a
// dynamic body, the first solid it would run into.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
    SweepCallback(PhysicsWorld::Impl& world, const Proxy& self, int ownMember, bool solids, const btVector3& motion)
        : world_(world),
          self_(self),
          ownMember_(ownMember),
          layer_(self.members[static_cast<size_t>(ownMember)].layer),
          solids_(solids),
          motion_(motion) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Proxy* other = detail::ProxyOf(proxy);
        if (!other || !detail::MayPair(self_, *other)) return false;
        if ((world_.layerRows[layer_] & other->layerBits) == 0) return false;
        if (!other->trigger) return solids_;
        // A trigger it was already in as the step began has been entered: sweeping from inside it
        // tells nothing new and costs a penetration solve.
        return !(other->members.size() == 1 && other->members[0].collider &&
                 world_.WasTouching(self_.members[static_cast<size_t>(ownMember_)].id, other->members[0].id));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        Proxy* other = detail::ProxyOf(result.m_hitCollisionObject);
        int index =
            detail::MemberIndex(*other, result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1);
        if (index < 0) return 1;
        const Member& member = other->members[static_cast<size_t>(index)];
        if (!member.collider || ((world_.layerRows[layer_] >> member.layer) & 1u) == 0) return 1;
        if (other->trigger) {
            world_.sweepHits.push_back({other, index, ownMember_, result.m_hitFraction});
        } else {
            btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                                  : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                        result.m_hitNormalLocal;
            // Moving along or away from a surface is not running into it, nor is moving on in
            // what it already overlaps as the step begins: the step's contacts see to that.
            if (normal.dot(motion_) < -kAllowedPenetration && result.m_hitFraction > 0 &&
                result.m_hitFraction < solidFraction) {
                solidFraction = result.m_hitFraction;
                solid = other;
                solidMember = index;
                solidPoint = result.m_hitPointLocal;  // world, for sweeps
                solidNormal = normal;
            }
        }
        return 1;  // keep going: every trigger on the way counts
    }

    // The first solid on the way.
    float solidFraction = 1;
    const Proxy* solid = nullptr;
    int solidMember = -1;
    btVector3 solidPoint{0, 0, 0};
    btVector3 solidNormal{0, 0, 0};  // towards the swept body

private:
    PhysicsWorld::Impl& world_;
    const Proxy& self_;
    int ownMember_;
    int layer_;
    bool solids_;
    btVector3 motion_;
};

// The box a convex shape sweeps from one pose to another, turning on the way by `turn` (rad, the
// whole body's over the step), as Bullet's own convex sweep bounds it: the shape's box as it
// starts, along the way, grown by the turn times its distance (`disc`, m) from the centre of the
// turn.
void SweptBox(const btConvexShape& shape, float disc, const btTransform& from, const btTransform& to, btScalar turn,
              btVector3& lo, btVector3& hi) {
    btVector3 shapeLo, shapeHi;
    shape.getAabb(from, shapeLo, shapeHi);
    lo = shapeLo;
    hi = shapeHi;
    const btVector3 move = to.getOrigin() - from.getOrigin();
    lo.setMin(shapeLo + move);
    hi.setMax(shapeHi + move);
    // A millimetre more, so that rounding never keeps out what Bullet's walk would have let in.
    const btScalar grow = turn * disc + btScalar(1e-3);
    const btVector3 slack(grow, grow, grow);
    lo -= slack;
    hi += slack;
}

// Equal to the bit, the signs of zeros included.
bool SameBits(const btMatrix3x3& a, const btMatrix3x3& b) {
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (std::bit_cast<uint32_t>(a[row][column]) != std::bit_cast<uint32_t>(b[row][column])) return false;
    return true;
}

// The collision objects the broadphase files across a box, in the order its walk meets them,
// each with its own box: its shapes lie within it, and a path that does not reach it meets none
// of them.
struct CandidateList : btBroadphaseAabbCallback {
    explicit CandidateList(std::vector<PhysicsWorld::Impl::SweepCandidate>& out) : out_(out) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const Proxy* other = detail::ProxyOf(object);
        const bool own = other && other->roomKnown;
        out_.push_back({object, own ? other->ownLo : proxy->m_aabbMin, own ? other->ownHi : proxy->m_aabbMax});
        return true;
    }

private:
    std::vector<PhysicsWorld::Impl::SweepCandidate>& out_;
};

}  // namespace

void PhysicsWorld::Impl::Step(float seconds) {
    PrepareStep();
    for (Proxy* p : bodies) BeforeStep(*p, seconds);
    ChooseCruisers();
    dynamics.stepSimulation(seconds, 0, seconds);
    ++collides;
    for (Proxy* p : cruisers) Cruise(*p, seconds);
    sweepers.clear();
    for (Proxy* p : bodies) AfterStep(*p);
    touches.clear();
    touchOrder = 0;
    SweepFastBodies();
    CollectManifolds();
    FindBeginnings();
    Dispatch();
}

void PhysicsWorld::Impl::BeforeStep(Proxy& p, float seconds) {
    Rigidbody& rb = *p.rigidbody;
    btRigidBody& body = *p.rb;
    bool moving = rb.hasMovePosition_ || rb.hasMoveRotation_;
    p.kinematicMoved = false;
    if (p.kinematic) {
        p.stepStart = body.getWorldTransform();
        p.stepVelocity = {};
        if (moving) {
            // Placed at the target; Bullet derives the velocity of the move from where it was.
            p.targetPosition = rb.hasMovePosition_ ? rb.movePosition_ : p.knownPosition;
            p.targetRotation = rb.hasMoveRotation_ ? rb.moveRotation_ : p.knownRotation;
            body.setWorldTransform(Pose(p.targetPosition + p.targetRotation * p.centerOfMass, p.targetRotation));
            p.stepVelocity = (p.targetPosition - p.knownPosition) / seconds;
            p.kinematicMoved = true;
        }
    } else if (moving) {
        Transform& t = rb.GetTransform();
        if (rb.hasMovePosition_) t.SetPosition(rb.movePosition_);
        if (rb.hasMoveRotation_) t.SetRotation(rb.moveRotation_);
        Teleport(p, t.Position(), t.Rotation());
    }
    rb.hasMovePosition_ = rb.hasMoveRotation_ = false;
    if (p.kinematic) {
        rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = {};
        rb.torque_ = rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ = {};
        rb.hasForces_ = rb.sleepRequested_ = rb.wakeRequested_ = false;
        return;
    }

    p.stepStart = body.getWorldTransform();
    const uint32_t k = rb.constraints_;
    // Bullet keeps what it is given: only a change is written.
    if (k != p.appliedConstraints) {
        using namespace RigidbodyConstraints;
        p.appliedConstraints = k;
        p.linearFree = Unfrozen(k, FreezePositionX, FreezePositionY, FreezePositionZ);
        p.angularFree = Unfrozen(k, FreezeRotationX, FreezeRotationY, FreezeRotationZ);
        body.setLinearFactor(ToBt(p.linearFree));
        body.setAngularFactor(ToBt(p.angularFree));
        // Bullet's gyroscopic term ignores the angular factor, so it would turn a frozen axis; a
        // body that cannot turn freely goes without it (and saves its cost).
        int flags = body.getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        if ((k & RigidbodyConstraints::FreezeRotation) == 0) flags |= BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY;
        body.setFlags(flags);
    }
    const Vector3& linear = p.linearFree;
    const Vector3& angular = p.angularFree;
    bool written = !(rb.velocity_ == p.readVelocity) || !(rb.angularVelocity_ == p.readAngularVelocity);
    bool pushed = rb.hasForces_;
    Vector3 v = rb.velocity_;
    Vector3 w = rb.angularVelocity_;
    if (rb.hasForces_) {
        v += rb.force_ * (p.inverseMass * seconds) + rb.acceleration_ * seconds + rb.impulse_ * p.inverseMass +
             rb.velocityChange_;
        // Angular impulse through the inverse inertia, turned into and out of the body's axes.
        Vector3 angularImpulse = rb.torque_ * seconds + rb.angularImpulse_;
        Quaternion q = p.knownRotation;
        Vector3 turn = q * Vector3::Scale(p.inverseInertia, q.Inverse() * angularImpulse);
        w += turn + rb.angularAcceleration_ * seconds + rb.angularVelocityChange_;
        rb.force_ = rb.acceleration_ = rb.impulse_ = rb.velocityChange_ = {};
        rb.torque_ = rb.angularAcceleration_ = rb.angularImpulse_ = rb.angularVelocityChange_ = {};
        rb.hasForces_ = false;
    }
    v = Vector3::Scale(v, linear) * std::max(0.0f, 1.0f - rb.drag_ * seconds);
    w = Vector3::Scale(w, angular) * std::max(0.0f, 1.0f - rb.angularDrag_ * seconds);
    Vector3 g = rb.useGravity_ ? gravity : Vector3::Zero();
    if (!(g == p.appliedGravity)) {
        p.appliedGravity = g;
        body.setGravity(ToBt(g));
    }
    if (rb.sleepRequested_) {
        v = w = {};
        body.setActivationState(ISLAND_SLEEPING);
    } else if (rb.wakeRequested_ || written || pushed) {
        body.activate(true);
    }
    rb.sleepRequested_ = rb.wakeRequested_ = false;
    body.setLinearVelocity(ToBt(v));
    body.setAngularVelocity(ToBt(w));
    rb.velocity_ = v;
    rb.angularVelocity_ = w;
    p.stepVelocity = v;
    p.wasActive = body.isActive();
}

// A body cruises through a step when Bullet's step could only move it on at its velocity: it
// cannot turn, no force or gravity acts along its free axes, it is awake and fast enough to stay
// so, and no broadphase pair holds it with anything solid or dynamic (the pairs are as the step
// will find them: every box was filed where the step begins). Bullet then sees it as static
// through the step, sparing it Bullet's integration, islands and solver, and Cruise moves it on
// by Bullet's own integration. Traffic out of the bike's reach cruises.
void PhysicsWorld::Impl::ChooseCruisers() {
    cruisers.clear();
    if (!cruising) return;
    if (cruisers.capacity() < bodies.size()) cruisers.reserve(bodies.size());  // as bodies come, not each step
    for (Proxy* p : bodies) p->engaged = p->restless = false;
    btOverlappingPairCache& cache = *broadphase.getOverlappingPairCache();
    const btBroadphasePair* pairs = cache.getOverlappingPairArrayPtr();
    const auto engages = [](const btBroadphaseProxy* proxy) {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return object->hasContactResponse() || !object->isStaticOrKinematicObject();
    };
    // A pair is looked at when either side is awake: one with something asleep, or with what
    // another body may cruise with, keeps a cruiser and its triggers awake through the step.
    const auto keepsAwake = [](const btBroadphaseProxy* proxy, const Proxy& other) {
        return !static_cast<const btCollisionObject*>(proxy->m_clientObject)->isActive() ||
               (other.body && other.body->dynamic);
    };
    for (int i = 0, n = cache.getNumOverlappingPairs(); i < n; ++i) {
        Proxy* a = detail::ProxyOf(pairs[i].m_pProxy0);
        Proxy* b = detail::ProxyOf(pairs[i].m_pProxy1);
        if (!a || !b) continue;
        if (engages(pairs[i].m_pProxy1)) a->engaged = true;
        if (engages(pairs[i].m_pProxy0)) b->engaged = true;
        if (a->body && keepsAwake(pairs[i].m_pProxy1, *b)) a->body->restless = true;
        if (b->body && keepsAwake(pairs[i].m_pProxy0, *a)) b->body->restless = true;
    }
    for (Proxy* pp : bodies) {
        Proxy& p = *pp;
        if (!p.dynamic || p.engaged || !p.inWorld || !RotationFrozen(p.appliedConstraints)) continue;
        btRigidBody& body = *p.rb;
        const int state = body.getActivationState();
        if (state != ACTIVE_TAG && state != DISABLE_DEACTIVATION) continue;
        const btVector3& v = body.getLinearVelocity();
        const float sleepy = body.getLinearSleepingThreshold();
        if (state != DISABLE_DEACTIVATION && v.length2() < sleepy * sleepy) continue;
        if (p.appliedGravity.x * p.linearFree.x != 0 || p.appliedGravity.y * p.linearFree.y != 0 ||
            p.appliedGravity.z * p.linearFree.z != 0)
            continue;
        if (body.getCollisionFlags() & btCollisionObject::CF_STATIC_OBJECT) continue;
        body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
        cruisers.push_back(&p);
        // A cruiser's boxes are filed after every step, so that the next may pass Bullet's update
        // over: the broadphase then holds each as freshly filed as that update would have.
        bool fresh = p.filedAt == collides;
        p.refile = true;
        for (Proxy* f : p.followers) {
            fresh = fresh && f->filedAt == collides;
            f->refile = true;
        }
        if (p.restless || !fresh) continue;
        // Asleep through the step, Bullet leaves its boxes alone, with nothing asleep near it to
        // miss a pair with; FileMoving files them after it where that update would have found them.
        p.cruiseState = state;
        p.sleptThrough = true;
        body.forceActivationState(ISLAND_SLEEPING);
        for (Proxy* f : p.followers) f->object->forceActivationState(ISLAND_SLEEPING);
    }
    cruisingSteps += cruisers.size();
}

// What Bullet's step does to a free body, in its own words: damping (none, as drag is ours), the
// solver's write-back of the velocities, then the integration to the step's end.
void PhysicsWorld::Impl::Cruise(Proxy& p, float seconds) {
    btRigidBody& body = *p.rb;
    body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
    if (p.sleptThrough) {
        p.sleptThrough = false;
        // Awake as Bullet's step leaves a body fast enough to stay so.
        body.forceActivationState(p.cruiseState);
        if (p.cruiseState == ACTIVE_TAG) body.setDeactivationTime(0);
        for (Proxy* f : p.followers) f->object->forceActivationState(DISABLE_DEACTIVATION);
    }
    const btVector3 none(0, 0, 0);
    const btVector3 v = body.getLinearVelocity() + none, w = body.getAngularVelocity() + none;
    body.setLinearVelocity(v);
    body.setAngularVelocity(w);
    btTransform& pose = body.getWorldTransform();
    if (p.cruiseBasisKnown && SameBits(pose.getBasis(), p.cruiseBasis)) {
        // From the basis it was last integrated from, Bullet's integration turns it into the same
        // one again, with the same inertia: only the position moves on, as Bullet moves it (Settle
        // puts a body that cannot turn back on its own basis either way).
        pose.setOrigin(pose.getOrigin() + v * seconds);
        body.setInterpolationWorldTransform(pose);
        body.setInterpolationLinearVelocity(v);
        body.setInterpolationAngularVelocity(w);
        return;
    }
    p.cruiseBasis = pose.getBasis();
    p.cruiseBasisKnown = true;
    btTransform end;
    body.predictIntegratedTransform(seconds, end);
    body.proceedToTransform(end);
}

void PhysicsWorld::Impl::AfterStep(Proxy& p) {
    Rigidbody& rb = *p.rigidbody;
    rb.previousStepPosition_ = rb.lastStepPosition_;
    rb.previousStepRotation_ = rb.lastStepRotation_;
    if (p.kinematic) {
        if (p.kinematicMoved) {
            WritePose(p, p.targetPosition, p.targetRotation, true);
            const btVector3 move = p.rb->getWorldTransform().getOrigin() - p.stepStart.getOrigin();
            PlaceFollowers(p, move);
            FileMoving(p, move);
            rb.lastStepPosition_ = p.knownPosition;
            rb.lastStepRotation_ = p.knownRotation;
            MaySweep(p);
        }
        return;
    }
    btRigidBody& body = *p.rb;
    if (p.wasActive || body.isActive()) Settle(p);
    if (p.wasActive) MaySweep(p);
    // The free axes of the constraints the step began with (BeforeStep), which nothing changes within it.
    rb.velocity_ = p.readVelocity = Vector3::Scale(FromBt(body.getLinearVelocity()), p.linearFree);
    rb.angularVelocity_ = p.readAngularVelocity = Vector3::Scale(FromBt(body.getAngularVelocity()), p.angularFree);
    rb.sleeping_ = body.getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::Impl::Settle(Proxy& p) {
    Rigidbody& rb = *p.rigidbody;
    btRigidBody& body = *p.rb;
    const btTransform& now = body.getWorldTransform();
    uint32_t k = rb.constraints_;
    bool rotationFrozen = RotationFrozen(k);
    Quaternion rotation = rotationFrozen ? p.knownRotation : FromBt(now.getRotation());
    const Vector3 turnedCenter = rotation * p.centerOfMass;
    Vector3 position = FromBt(now.getOrigin()) - turnedCenter;
    // Frozen axes keep their values exactly: Bullet's integration would wear them by rounding.
    bool fix = rotationFrozen;
    if (k & RigidbodyConstraints::FreezePositionX) position.x = p.knownPosition.x, fix = true;
    if (k & RigidbodyConstraints::FreezePositionY) position.y = p.knownPosition.y, fix = true;
    if (k & RigidbodyConstraints::FreezePositionZ) position.z = p.knownPosition.z, fix = true;
    if (rb.hasPositionLimits_ && KeepWithin(body, position, rb.positionMin_, rb.positionMax_)) {
        fix = true;
        // A sweep settles the body again after AfterStep has read it: the velocity read must
        // hold what was dropped, or the next step would give it back.
        rb.velocity_ = p.readVelocity = Vector3::Scale(FromBt(body.getLinearVelocity()), p.linearFree);
    }
    if (fix) {
        btTransform pose = now;
        pose.setOrigin(ToBt(position + turnedCenter));
        if (rotationFrozen) pose.setBasis(btMatrix3x3(ToBt(rotation)));
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
    }
    WritePose(p, position, rotation, !rotationFrozen);
    // The step's move, which the next is likely to repeat.
    const btVector3 move = body.getWorldTransform().getOrigin() - p.stepStart.getOrigin();
    PlaceFollowers(p, move);
    FileMoving(p, move);
    rb.lastStepPosition_ = p.knownPosition;
    rb.lastStepRotation_ = p.knownRotation;
}

// Once it stands where the step leaves it: nothing that moves or sweeps another body moves it.
void PhysicsWorld::Impl::MaySweep(Proxy& p) {
    if (!p.hasSolids) return;
    const btVector3 motion = p.rb->getWorldTransform().getOrigin() - p.stepStart.getOrigin();
    // Slower than this, the poses of consecutive steps overlap and Bullet's own detection misses
    // nothing.
    if (motion.length2() > p.sweepThreshold * p.sweepThreshold) sweepers.push_back(&p);
}

// Whether anything a fast body may meet lies across the box round its whole way: the box round
// its members' sweep shapes where the step began and moved on, grown by how far a turn may carry
// any of them (each member's own way, as SweepFastBodies boxes it, lies within).
bool PhysicsWorld::Impl::MayMeetOnItsWay(const Proxy& p, const btVector3& motion, btScalar turn, bool solids) {
    btVector3 lo, hi;
    btTransformAabb(p.sweptLo, p.sweptHi, 0, p.stepStart, lo, hi);
    const btScalar grow = turn * p.sweptReach * 2 + btScalar(1e-3);
    const btVector3 slack(grow, grow, grow);
    btVector3 wayLo = lo - slack, wayHi = hi + slack;
    wayLo.setMin(lo + motion - slack), wayHi.setMax(hi + motion + slack);
    sweepCandidates.clear();
    CandidateList candidates(sweepCandidates);
    broadphase.aabbTest(wayLo, wayHi, candidates);
    uint32_t rows = 0;
    for (const Member& member : p.members) rows |= member.collider && member.sweepShape ? layerRows[member.layer] : 0;
    return std::any_of(sweepCandidates.begin(), sweepCandidates.end(), [&](const SweepCandidate& candidate) {
        const Proxy* other = detail::ProxyOf(candidate.object->getBroadphaseHandle());
        return other && detail::MayPair(p, *other) && (rows & other->layerBits) != 0 && (other->trigger || solids);
    });
}

void PhysicsWorld::Impl::SweepFastBodies() {
    for (Proxy* pp : sweepers) {
        Proxy& p = *pp;
        const btTransform end = p.rb->getWorldTransform();
        btVector3 motion = end.getOrigin() - p.stepStart.getOrigin();
        // Bullet's CCD sweeps a sphere inside the shape, which stops a box deep in what it hits
        // (from where it may be pushed out sideways); the shape's own sweep stops it touching.
        bool solids = p.dynamic;
        float stop = 1;
        int stopMember = -1;
        const Proxy* stopper = nullptr;
        int stopperMember = -1;
        btVector3 stopPoint(0, 0, 0), stopNormal(0, 0, 0);
        size_t firstHit = sweepHits.size();
        // Each member's path is boxed as Bullet's own convex sweep boxes it, and the broadphase is
        // asked once for what the body's whole path passes: a body of a score of boxes would
        // otherwise walk Bullet's tree once for each of them.
        sweepPaths.clear();
        if (sweepPaths.capacity() < p.members.size()) sweepPaths.reserve(p.members.size());
        btVector3 pathLo(0, 0, 0), pathHi(0, 0, 0);
        // Every member turns as the body does: its turn is taken once (the box has a millimetre
        // to spare for the rounding of each member's own).
        btVector3 linear, angular;
        btTransformUtil::calculateVelocity(p.stepStart, end, 1.0f, linear, angular);
        const btScalar turn = angular.length();
        // A body of many boxes (the bike and its rider) first asks whether its whole way, boxed
        // round all of them, passes anything it may meet: most steps it passes nothing, and its
        // boxes' own ways need not be worked out.
        if (p.compound && p.members.size() > kFewMembers && !MayMeetOnItsWay(p, motion, turn, solids)) continue;
        for (size_t i = 0; i < p.members.size(); ++i) {
            const Member& member = p.members[i];
            if (!member.collider || !member.sweepShape) continue;
            const btTransform local =
                p.compound ? p.compound->getChildTransform(static_cast<int>(i)) : btTransform::getIdentity();
            SweepPath path{static_cast<int>(i), p.stepStart * local, end * local, {}, {}};
            SweptBox(*member.sweepShape, member.sweepDisc, path.from, path.to, turn, path.lo, path.hi);
            if (sweepPaths.empty()) pathLo = path.lo, pathHi = path.hi;
            pathLo.setMin(path.lo);
            pathHi.setMax(path.hi);
            sweepPaths.push_back(path);
        }
        sweepCandidates.clear();
        if (!sweepPaths.empty()) {
            CandidateList candidates(sweepCandidates);
            broadphase.aabbTest(pathLo, pathHi, candidates);
        }
        for (const SweepPath& path : sweepPaths) {
            const Member& member = p.members[static_cast<size_t>(path.member)];
            SweepCallback callback(*this, p, path.member, solids, motion);
            for (const SweepCandidate& candidate : sweepCandidates) {
                if (!TestAabbAgainstAabb2(path.lo, path.hi, candidate.lo, candidate.hi)) continue;
                btCollisionObject* object = candidate.object;
                if (!callback.needsCollision(object->getBroadphaseHandle())) continue;
                btCollisionWorld::objectQuerySingle(member.sweepShape, path.from, path.to, object,
                                                    object->getCollisionShape(), object->getWorldTransform(), callback,
                                                    0);  // as Bullet's own convex sweep asks
            }
            if (callback.solid && callback.solidFraction < stop) {
                stop = callback.solidFraction;
                stopMember = path.member;
                stopper = callback.solid;
                stopperMember = callback.solidMember;
                stopPoint = callback.solidPoint;
                stopNormal = callback.solidNormal;
            }
        }
        if (stopper) {
            // Stop where it first touches, keeping the velocity, as Bullet's CCD does; the contact
            // is solved in the next step, and it counts as a touch now: what it ran into may move
            // on before the next step looks (a kinematic body placed at its target first).
            btQuaternion from = p.stepStart.getRotation(), to = end.getRotation();
            btTransform clamped(from.slerp(to, stop), p.stepStart.getOrigin() + motion * stop);
            p.rb->setWorldTransform(clamped);
            p.rb->setInterpolationWorldTransform(clamped);
            Settle(p);
            AddTouch(p, p.members[static_cast<size_t>(stopMember)], *stopper,
                     stopper->members[static_cast<size_t>(stopperMember)], true, true, FromBt(stopPoint),
                     FromBt(stopNormal), 0);
        }
        for (size_t h = firstHit; h < sweepHits.size(); ++h) {
            const SweepHit& hit = sweepHits[h];
            if (hit.fraction > stop) continue;
            AddTouch(p, p.members[static_cast<size_t>(hit.ownMember)], *hit.other,
                     hit.other->members[static_cast<size_t>(hit.otherMember)], true, false, {}, {}, 0);
        }
        sweepHits.resize(firstHit);
    }
    sweepers.clear();
}

void PhysicsWorld::Impl::AddTouch(const Proxy& a, const Member& memberA, const Proxy& b, const Member& memberB,
                                  bool touching, bool hasPoint, const Vector3& point, const Vector3& normalTowardsA,
                                  float separation) {
    if (!memberA.collider || !memberB.collider) return;
    bool aLow = memberA.id < memberB.id;
    const Member& lo = aLow ? memberA : memberB;
    const Member& hi = aLow ? memberB : memberA;
    detail::Touch t;
    t.key = (static_cast<uint64_t>(lo.id) << 32) | hi.id;
    t.order = touchOrder++;
    t.slotLo = lo.slot;
    t.slotHi = hi.slot;
    t.trigger = a.trigger || b.trigger;
    t.touching = touching;
    t.hasPoint = hasPoint && !t.trigger;
    t.point = point;
    t.normal = aLow ? normalTowardsA : -normalTowardsA;
    t.separation = separation;
    Vector3 relative = VelocityOf(a) - VelocityOf(b);
    t.relativeVelocity = aLow ? relative : -relative;
    touches.push_back(t);
}

void PhysicsWorld::Impl::CollectManifolds() {
    int count = dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        int points = manifold->getNumContacts();
        if (points == 0) continue;
        const Proxy* a = detail::ProxyOf(manifold->getBody0());
        const Proxy* b = detail::ProxyOf(manifold->getBody1());
        if (!a || !b) continue;
        for (int j = 0; j < points; ++j) {
            const btManifoldPoint& pt = manifold->getContactPoint(j);
            int ia = detail::MemberIndex(*a, pt.m_index0), ib = detail::MemberIndex(*b, pt.m_index1);
            if (ia < 0 || ib < 0) continue;
            Vector3 point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
            // Bullet's normal on B points from B towards A.
            AddTouch(*a, a->members[static_cast<size_t>(ia)], *b, b->members[static_cast<size_t>(ib)],
                     pt.getDistance() <= kTouchingDistance, true, point, FromBt(pt.m_normalWorldOnB), pt.getDistance());
        }
    }
}

void PhysicsWorld::Impl::FindBeginnings() {
    std::sort(touches.begin(), touches.end(), [](const detail::Touch& x, const detail::Touch& y) {
        return x.key != y.key ? x.key < y.key : x.order < y.order;
    });
    nextTouchingKeys.clear();
    began.clear();
    for (size_t i = 0; i < touches.size();) {
        size_t j = i;
        bool touching = false;
        for (; j < touches.size() && touches[j].key == touches[i].key; ++j) touching = touching || touches[j].touching;
        uint64_t key = touches[i].key;
        // A pair begins when it first comes within touching distance; it lasts while Bullet keeps
        // any point for it, so that a resting contact hovering about zero is one touch.
        bool was = std::binary_search(touchingKeys.begin(), touchingKeys.end(), key);
        if (touching || was) {
            nextTouchingKeys.push_back(key);
            const detail::Touch& t = touches[i];
            uint32_t idLo = static_cast<uint32_t>(key >> 32), idHi = static_cast<uint32_t>(key);
            Collider* lo = LiveCollider(t.slotLo, idLo);
            Collider* hi = LiveCollider(t.slotHi, idHi);
            if (lo && hi) {
                nextTouchingParties.push_back(PartyOf(*lo, *hi, t.trigger));
                nextTouchingParties.push_back(PartyOf(*hi, *lo, t.trigger));
            }
            if (!was)
                began.push_back({lo, hi, t.slotLo, t.slotHi, idLo, idHi, t.trigger, i, j - i, t.relativeVelocity});
        }
        i = j;
    }
    touchingKeys.swap(nextTouchingKeys);
    // A side is told when its party begins: not when a second collider of its compound comes to
    // touch what another already touches, and once however many of them begin together.
    std::sort(nextTouchingParties.begin(), nextTouchingParties.end());
    for (detail::Began& b : began) {
        if (!b.lo || !b.hi) continue;
        for (bool loSide : {true, false}) {
            detail::Party party = loSide ? PartyOf(*b.lo, *b.hi, b.trigger) : PartyOf(*b.hi, *b.lo, b.trigger);
            bool tell = !std::binary_search(touchingParties.begin(), touchingParties.end(), party);
            if (tell) touchingParties.insert(std::upper_bound(touchingParties.begin(), touchingParties.end(), party), party);
            (loSide ? b.tellLo : b.tellHi) = tell;
        }
    }
    nextTouchingParties.erase(std::unique(nextTouchingParties.begin(), nextTouchingParties.end()), nextTouchingParties.end());
    touchingParties.swap(nextTouchingParties);
    nextTouchingParties.clear();
}

namespace {
// The object a beginning is told to: a trigger tells its own object; a solid collider, or the
// side that entered a trigger, tells its body's object.
GameObject& Told(const Collider& self, bool trigger) {
    Rigidbody* own = trigger && self.IsTrigger() ? nullptr : self.AttachedRigidbody();
    return own ? own->GetGameObject() : self.GetGameObject();
}
}  // namespace

detail::Party PhysicsWorld::Impl::PartyOf(const Collider& self, const Collider& other, bool trigger) {
    return {Told(self, trigger).CreationOrder(), other.GetGameObject().CreationOrder(), trigger};
}

void PhysicsWorld::Impl::Dispatch() {
    for (size_t e = 0; e < began.size(); ++e) {
        const detail::Began& b = began[e];
        if (!b.lo || !b.hi) continue;
        for (bool loSide : {true, false}) {
            if (!(loSide ? b.tellLo : b.tellHi)) continue;
            if (b.trigger)
                DeliverTrigger(b, loSide);
            else
                DeliverCollision(b, loSide);
        }
    }
}

bool PhysicsWorld::Impl::MayTell(Collider& self, uint32_t selfSlot, uint32_t selfId, uint32_t otherSlot,
                                 uint32_t otherId) const {
    if (LiveCollider(selfSlot, selfId) != &self) return false;
    // Outside a frame a destroyed component is freed at once: then both must still be there.
    return world.InFrame() || LiveCollider(otherSlot, otherId) != nullptr;
}

template <typename Call>
void PhysicsWorld::Impl::Deliver(GameObject& target, const detail::Began& b, bool loSide, Call&& call) {
    Collider& self = loSide ? *b.lo : *b.hi;
    uint32_t selfSlot = loSide ? b.slotLo : b.slotHi, selfId = loSide ? b.idLo : b.idHi;
    uint32_t otherSlot = loSide ? b.slotHi : b.slotLo, otherId = loSide ? b.idHi : b.idLo;
    const auto& components = target.Components();
    for (size_t i = 0; i < components.size(); ++i) {
        // A handler may switch off or destroy either side, and with its own side the target.
        if (!MayTell(self, selfSlot, selfId, otherSlot, otherId)) return;
        auto* behaviour = dynamic_cast<Behaviour*>(components[i].get());
        if (behaviour && behaviour->IsActiveAndEnabled()) call(*behaviour);
    }
}

void PhysicsWorld::Impl::DeliverCollision(const detail::Began& b, bool loSide) {
    Collider& self = loSide ? *b.lo : *b.hi;
    Collider& other = loSide ? *b.hi : *b.lo;
    if (!MayTell(self, loSide ? b.slotLo : b.slotHi, loSide ? b.idLo : b.idHi, loSide ? b.slotHi : b.slotLo,
                 loSide ? b.idHi : b.idLo))
        return;
    float sign = loSide ? 1.0f : -1.0f;
    contactScratch.clear();
    for (size_t i = b.first; i < b.first + b.count; ++i) {
        const detail::Touch& t = touches[i];
        if (t.hasPoint) contactScratch.push_back({t.point, t.normal * sign, t.separation, &self, &other});
    }
    Collision collision;
    collision.collider = &other;
    collision.rigidbody = other.AttachedRigidbody();
    collision.relativeVelocity = b.relativeVelocity * sign;
    collision.contacts_ = contactScratch.data();
    collision.contactCount_ = contactScratch.size();
    Deliver(Told(self, false), b, loSide, [&collision](Behaviour& behaviour) { behaviour.OnCollisionEnter(collision); });
}

void PhysicsWorld::Impl::DeliverTrigger(const detail::Began& b, bool loSide) {
    Collider& self = loSide ? *b.lo : *b.hi;
    Collider& other = loSide ? *b.hi : *b.lo;
    if (!MayTell(self, loSide ? b.slotLo : b.slotHi, loSide ? b.idLo : b.idHi, loSide ? b.slotHi : b.slotLo,
                 loSide ? b.idHi : b.idLo))
        return;
    Deliver(Told(self, true), b, loSide, [&other](Behaviour& behaviour) { behaviour.OnTriggerEnter(other); });
}

}  // namespace lw
