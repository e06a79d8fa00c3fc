// One fixed step: our forces, drag and constraints in, Bullet's step, poses out, fast bodies swept
// through triggers, then the touches that began are told to the behaviours.
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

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

Vector3 Unfrozen(uint32_t constraints, uint32_t x, uint32_t y, uint32_t z) {
    return {constraints & x ? 0.0f : 1.0f, constraints & y ? 0.0f : 1.0f, constraints & z ? 0.0f : 1.0f};
}

bool RotationFrozen(uint32_t constraints) {
    return (constraints & RigidbodyConstraints::FreezeRotation) == RigidbodyConstraints::FreezeRotation;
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

}  // namespace

void PhysicsWorld::Impl::Step(float seconds) {
    PrepareStep();
    ++revision;
    for (Proxy* p : bodies) BeforeStep(*p, seconds);
    // Chosen once every body's moves are in: a move files a box, and may make a pair.
    MarkPairs();
    for (Proxy* p : bodies) MayCruise(*p);
    dynamics.stepSeconds = seconds;
    dynamics.stepSimulation(seconds, 0, seconds);
    ++dynamics.steps;
    // Before any pose is written back: placing a follower may make a pair, which must not hand a
    // body that has not yet moved back to Bullet.
    for (Proxy* p : bodies)
        if (p->cruising) EndCruise(*p);
    sweepers.clear();
    for (Proxy* p : bodies) AfterStep(*p);
    aabbsStale = true;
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

namespace {

// The box carried with a cruising body to an origin, before the margin: its shape's box where it
// was last taken, moved along, and stretched over the step's move ahead.
struct Carried {
    Carried(const Proxy& p, const btVector3& origin, const btVector3& ahead)
        : shift(origin - p.boxOrigin), lo(p.boxMin + shift), hi(p.boxMax + shift) {
        lo.setMin(lo + ahead);
        hi.setMax(hi + ahead);
    }
    float Reach() const {
        return std::max({std::fabs(lo.x()), std::fabs(lo.y()), std::fabs(lo.z()), std::fabs(hi.x()),
                         std::fabs(hi.y()), std::fabs(hi.z()), 1.0f});
    }
    btVector3 shift, lo, hi;
};

// Room for rounding at a distance from the origin (a millimetre and eight float steps there).
btScalar RoundingRoom(float reach) { return 1e-3f + reach * 0x1p-20f; }

}  // namespace

// Most steps a cruising body stands in the range of origins its box's check is known to pass at
// (OpenWindow), and is kept filed at once; whatever that range was worked out from must hold, bit
// for bit.
inline bool detail::DynamicsWorld::KeptInWindow(Proxy& p) {
    btRigidBody& body = *p.rb;
    const btTransform& now = body.getWorldTransform();
    btBroadphaseProxy* filed = body.getBroadphaseHandle();
    if (!p.windowKnown || !p.boxKnown || !SameBits(now.getBasis(), p.boxBasis) ||
        !SameBits(p.cruiseLinear, p.windowLinear) || stepSeconds != p.windowSeconds ||
        !SameBits(filed->m_aabbMin, p.windowFiledMin) || !SameBits(filed->m_aabbMax, p.windowFiledMax))
        return false;
    const btVector3& o = now.getOrigin();
    if (!(p.windowLo.x() <= o.x() && o.x() <= p.windowHi.x() && p.windowLo.y() <= o.y() && o.y() <= p.windowHi.y() &&
          p.windowLo.z() <= o.z() && o.z() <= p.windowHi.z()))
        return false;
    if (checkCarried && !CarriedFits(p, o, p.cruiseLinear * stepSeconds)) ++carriedMisses;
    if (!static_cast<Broadphase*>(m_broadphasePairCache)->KeepFiledInside(filed)) return false;
    ++carriedKept;
    return true;
}

void detail::DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        const Proxy* p = ProxyOf(object);
        if (p && p->kind == Proxy::Kind::Follower && p->filedAt == steps) continue;
        if (p && p->cruising) {
            if (!KeptInWindow(*const_cast<Proxy*>(p))) FileCruising(*const_cast<Proxy*>(p));
        } else if (getForceUpdateAllAabbs() || object->isActive()) {
            updateSingleAabb(object);
        }
    }
}

void detail::DynamicsWorld::predictUnconstraintMotion(btScalar seconds) {
    auto predict = [seconds](btRigidBody* body) {
        if (body->isStaticOrKinematicObject()) return;
        body->applyDamping(seconds);
        body->predictIntegratedTransform(seconds, body->getInterpolationWorldTransform());
    };
    if (steppedKnown_) {
        for (btRigidBody* body : stepped_) predict(body);
        return;
    }
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        const Proxy* p = ProxyOf(body);
        if (p && p->cruising) continue;  // predicted where its box needs it (FileCruising, PairWatch)
        predict(body);
    }
}

// Every rigid body of the world is on Bullet's list of bodies that are not static (ours are made
// kinematic before they enter it, and never after), and every other object is static or
// kinematic (a trigger riding on a body): so the bodies off that list are all Bullet's passes
// below would look at.
void detail::DynamicsWorld::saveKinematicState(btScalar seconds) {
    if (!skipCruisers) {
        btDiscreteDynamicsWorld::saveKinematicState(seconds);
        return;
    }
    stepped_.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        const Proxy* p = ProxyOf(body);
        if (p && p->cruising) continue;
        stepped_.push_back(body);
        if (body->isKinematicObject() && body->getActivationState() != ISLAND_SLEEPING)
            body->saveKinematicState(seconds);
    }
    steppedKnown_ = true;
}

void detail::DynamicsWorld::applyGravity() {
    if (!steppedKnown_) {
        btDiscreteDynamicsWorld::applyGravity();
        return;
    }
    for (btRigidBody* body : stepped_)
        if (body->isActive()) body->applyGravity();
}

// As Bullet numbers its islands, over the bodies it steps alone: a cruising body would be an
// island of its own, asleep, without a pair or contact, which solves nothing. Every other island
// is numbered as Bullet numbers it, less a count that keeps the order, so the islands, their
// bodies and manifolds come out in the order Bullet's own numbering gives.
void detail::DynamicsWorld::calculateSimulationIslands() {
    if (!steppedKnown_ || m_predictiveManifolds.size() != 0 || m_constraints.size() != 0) {
        btDiscreteDynamicsWorld::calculateSimulationIslands();
        return;
    }
    // In the world's order, as Bullet counts them. Few are stepped in a busy step, and the list
    // is nearly in order already.
    for (size_t i = 1; i < stepped_.size(); ++i) {
        btRigidBody* body = stepped_[i];
        size_t j = i;
        for (; j > 0 && stepped_[j - 1]->getWorldArrayIndex() > body->getWorldArrayIndex(); --j)
            stepped_[j] = stepped_[j - 1];
        stepped_[j] = body;
    }
    int count = 0;
    for (btRigidBody* body : stepped_) {
        body->setHitFraction(1);
        if (body->isStaticOrKinematicObject()) {
            body->setIslandTag(-1);
            body->setCompanionId(-2);
        } else {
            body->setIslandTag(count++);
            body->setCompanionId(-1);
        }
    }
    btSimulationIslandManager& islands = *getSimulationIslandManager();
    islands.initUnionFind(count);
    islands.findUnions(getDispatcher(), this);
    btUnionFind& unionFind = islands.getUnionFind();
    int index = 0;
    for (btRigidBody* body : stepped_) {
        if (body->isStaticOrKinematicObject()) continue;
        body->setIslandTag(unionFind.find(index));
        unionFind.getElement(index).m_sz = body->getWorldArrayIndex();
        ++index;
    }
}

void detail::DynamicsWorld::integrateTransforms(btScalar seconds) {
    if (!steppedKnown_ || m_applySpeculativeContactRestitution) {
        btDiscreteDynamicsWorld::integrateTransforms(seconds);
        return;
    }
    if (!stepped_.empty()) integrateTransformsInternal(stepped_.data(), static_cast<int>(stepped_.size()), seconds);
}

// Bullet's own pass, body by body.
void detail::DynamicsWorld::updateActivationState(btScalar seconds) {
    if (!steppedKnown_) {
        btDiscreteDynamicsWorld::updateActivationState(seconds);
        return;
    }
    for (btRigidBody* body : stepped_) {
        body->updateDeactivation(seconds);
        if (!body->wantsSleeping()) {
            if (body->getActivationState() != DISABLE_DEACTIVATION) body->setActivationState(ACTIVE_TAG);
            continue;
        }
        if (body->isStaticOrKinematicObject()) {
            body->setActivationState(ISLAND_SLEEPING);
            continue;
        }
        if (body->getActivationState() == ACTIVE_TAG) body->setActivationState(WANTS_DEACTIVATION);
        if (body->getActivationState() == ISLAND_SLEEPING) {
            body->setAngularVelocity(btVector3(0, 0, 0));
            body->setLinearVelocity(btVector3(0, 0, 0));
        }
    }
}

void detail::DynamicsWorld::synchronizeMotionStates() {
    if (!steppedKnown_ || m_synchronizeAllMotionStates) {
        btDiscreteDynamicsWorld::synchronizeMotionStates();
        return;
    }
    for (btRigidBody* body : stepped_)
        if (body->isActive()) synchronizeSingleMotionState(body);
}

// The last of Bullet's passes in a step. Only a body Bullet stepped has had a force put on it.
void detail::DynamicsWorld::clearForces() {
    if (!steppedKnown_) {
        btDiscreteDynamicsWorld::clearForces();
        return;
    }
    for (btRigidBody* body : stepped_) body->clearForces();
    steppedKnown_ = false;
}


// Only moved along since its shape's box was last taken, at the same turn: the box is carried with
// it. Rounding aside, and with room for Bullet's contact margin, a box still inside the one it is
// filed with is filed again as it stands, as Bullet's own box would be (detail::Broadphase); one
// that may reach out is computed as Bullet computes it.
bool detail::DynamicsWorld::CarriedFits(const Proxy& p, const btVector3& origin, const btVector3& ahead) const {
    const Carried box(p, origin, ahead);
    // Bullet's contact margin, and room for rounding along the axes it moves on: along the others
    // the carried box is what Bullet computes, to the bit.
    const btScalar room = RoundingRoom(box.Reach());
    btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    for (int axis = 0; axis < 3; ++axis)
        if (box.shift[axis] != 0 || ahead[axis] != 0) margin[axis] += room;
    const btBroadphaseProxy& filed = *p.rb->getBroadphaseHandle();
    const btVector3 lo = box.lo - margin, hi = box.hi + margin;
    return filed.m_aabbMin.x() <= lo.x() && filed.m_aabbMin.y() <= lo.y() && filed.m_aabbMin.z() <= lo.z() &&
           hi.x() <= filed.m_aabbMax.x() && hi.y() <= filed.m_aabbMax.y() && hi.z() <= filed.m_aabbMax.z();
}

void detail::DynamicsWorld::FileCruising(Proxy& p) {
    btRigidBody& body = *p.rb;
    const btTransform& now = body.getWorldTransform();
    btBroadphaseProxy* filed = body.getBroadphaseHandle();
    auto* broadphase = static_cast<Broadphase*>(m_broadphasePairCache);
    if (p.boxKnown && now.getBasis() == p.boxBasis) {
        const btVector3 ahead = p.cruiseLinear * stepSeconds;
        if (CarriedFits(p, now.getOrigin(), ahead) && broadphase->KeepFiledInside(filed)) {
            // A range is worked out for a body that holds its speed: one that changes it every
            // step would only pay for ranges it leaves at once.
            if (carriedWindows && SameBits(p.cruiseLinear, p.checkedLinear)) OpenWindow(p, now.getOrigin(), ahead);
            p.checkedLinear = p.cruiseLinear;
            return;
        }
    }
    // Filed as btCollisionWorld::updateSingleAabb files a moving body, round where it stands and
    // where it is predicted to be, its shape's box here kept to be carried along.
    body.predictIntegratedTransform(stepSeconds, body.getInterpolationWorldTransform());
    const btCollisionShape& shape = *body.getCollisionShape();
    shape.getAabb(now, p.boxMin, p.boxMax);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    btVector3 lo = p.boxMin - threshold, hi = p.boxMax + threshold;
    if (getDispatchInfo().m_useContinuous) {
        btVector3 predictedLo, predictedHi;
        shape.getAabb(body.getInterpolationWorldTransform(), predictedLo, predictedHi);
        lo.setMin(predictedLo - threshold);
        hi.setMax(predictedHi + threshold);
    }
    // A runaway is told of and taken out of the simulation by Bullet's own update; checking, every
    // box is filed by it.
    if ((hi - lo).length2() < btScalar(1e12) && !checkCarried)
        broadphase->setAabb(filed, lo, hi, m_dispatcher1);
    else
        updateSingleAabb(&body);
    p.boxOrigin = now.getOrigin();
    p.boxBasis = now.getBasis();
    p.boxKnown = true;
    p.windowKnown = false;
    p.checkedLinear = p.cruiseLinear;
}

// Works out a range of origins from here along the way the body moves, over which the check in
// FileCruising passes wherever it stands: the carried box's sides rise with the origin along each
// axis, and the room the check asks for rises with the distance from the world's origin, so the
// check passes between two ends where it passes with the most room either end asks for. Along an
// axis it does not move on, the range is where it stands.
void detail::DynamicsWorld::OpenWindow(Proxy& p, const btVector3& origin, const btVector3& ahead) {
    p.windowKnown = false;
    const btBroadphaseProxy& filed = *p.rb->getBroadphaseHandle();
    for (int row = 0; row < 3; ++row)
        for (int axis = 0; axis < 3; ++axis)
            if (std::isnan(p.boxBasis[row][axis])) return;  // compared bit for bit below
    // How many more steps the box has inside along the way it goes, less only Bullet's margin;
    // the checks at the ends decide, with the room for rounding, and a range one step shorter is
    // tried if they fail.
    const Carried here(p, origin, ahead);
    const btScalar need = gContactBreakingThreshold;
    float steps = 64;
    for (int axis = 0; axis < 3; ++axis) {
        if (ahead[axis] > 0) steps = std::min(steps, (filed.m_aabbMax[axis] - here.hi[axis] - need) / ahead[axis]);
        if (ahead[axis] < 0) steps = std::min(steps, (filed.m_aabbMin[axis] - here.lo[axis] + need) / ahead[axis]);
    }
    if (!(steps >= 2)) return;
    btVector3 far = origin;
    bool fits = false;
    for (float k = std::floor(steps); !fits && k >= std::floor(steps) - 1; k -= 1) {
        for (int axis = 0; axis < 3; ++axis)
            if (ahead[axis] != 0) far[axis] = origin[axis] + ahead[axis] * k;
        const Carried there(p, far, ahead);
        const btScalar room = RoundingRoom(std::max(here.Reach(), there.Reach()));
        fits = true;
        for (int axis = 0; axis < 3; ++axis) {
            btScalar margin = gContactBreakingThreshold;
            if (here.shift[axis] != 0 || ahead[axis] != 0) margin += room;
            for (const Carried* end : {&here, &there}) {
                const btScalar lo = end->lo[axis] - margin, hi = end->hi[axis] + margin;
                if (!(filed.m_aabbMin[axis] <= lo && hi <= filed.m_aabbMax[axis])) fits = false;
            }
        }
    }
    if (!fits) return;
    p.windowLo = origin;
    p.windowHi = origin;
    p.windowLo.setMin(far);
    p.windowHi.setMax(far);
    p.windowFiledMin = filed.m_aabbMin;
    p.windowFiledMax = filed.m_aabbMax;
    p.windowLinear = p.cruiseLinear;
    p.windowSeconds = stepSeconds;
    p.windowKnown = true;
}

btBroadphasePair* detail::PairWatch::addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) {
    for (btBroadphaseProxy* side : {a, b}) {
        Proxy* p = ProxyOf(side);
        if (!p || !p->cruising) continue;
        p->cruising = false;
        btRigidBody& body = *p->rb;
        world_.Stepping(body);
        body.forceActivationState(ACTIVE_TAG);
        // What the step gave every awake body before this point.
        body.applyGravity();
        body.applyDamping(world_.stepSeconds);
        body.predictIntegratedTransform(world_.stepSeconds, body.getInterpolationWorldTransform());
    }
    return nullptr;
}

void PhysicsWorld::Impl::MarkPairs() {
    const btBroadphasePairArray& pairs = dynamics.getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        if (Proxy* a = detail::ProxyOf(pairs[i].m_pProxy0)) a->pairMark = dynamics.steps;
        if (Proxy* b = detail::ProxyOf(pairs[i].m_pProxy1)) b->pairMark = dynamics.steps;
    }
}

// A body that meets nothing in a step and cannot turn only moves on by its velocity: traffic, on
// its lane. Bullet would integrate it, solve it alone and file its box; the step moves it itself
// (AfterStep) and has Bullet file its box where and when it would have, so that a pair it gains on
// the way is found just as it would be, and hands it back to Bullet at once (PairWatch). Bullet is
// kept from it by sleep, which Bullet's step skips. What the step leaves is what Bullet's would:
// the same pose, velocities and wakefulness.
void PhysicsWorld::Impl::MayCruise(Proxy& p) {
    p.cruising = false;
    if (!p.dynamic || !p.inWorld || p.pairMark == dynamics.steps) return;
    btRigidBody& body = *p.rb;
    const Rigidbody& rb = *p.rigidbody;
    const uint32_t k = rb.constraints_;
    if (!RotationFrozen(k) || body.getActivationState() != ACTIVE_TAG) return;
    // Gravity would move it along a free axis.
    using namespace RigidbodyConstraints;
    if ((p.appliedGravity.x != 0 && !(k & FreezePositionX)) || (p.appliedGravity.y != 0 && !(k & FreezePositionY)) ||
        (p.appliedGravity.z != 0 && !(k & FreezePositionZ)))
        return;
    // Slower, Bullet would start counting towards sleep.
    const btScalar threshold = body.getLinearSleepingThreshold();
    if (body.getLinearVelocity().length2() < threshold * threshold) return;
    p.cruiseLinear = body.getLinearVelocity();
    p.cruiseAngular = body.getAngularVelocity();
    p.cruising = true;
    body.forceActivationState(ISLAND_SLEEPING);
}

// Moved on as Bullet's integration would have moved it; Settle then keeps the frozen axes.
void PhysicsWorld::Impl::EndCruise(Proxy& p) {
    p.cruising = false;
    p.cruised = true;
    btRigidBody& body = *p.rb;
    btTransform pose = body.getWorldTransform();
    pose.setOrigin(pose.getOrigin() + p.cruiseLinear * dynamics.stepSeconds);
    body.setWorldTransform(pose);
    body.forceActivationState(ACTIVE_TAG);
    body.setDeactivationTime(0);
    body.setLinearVelocity(p.cruiseLinear);
    body.setAngularVelocity(p.cruiseAngular);
}

void PhysicsWorld::Impl::AfterStep(Proxy& p) {
    Rigidbody& rb = *p.rigidbody;
    rb.previousStepPosition_ = rb.lastStepPosition_;
    rb.previousStepRotation_ = rb.lastStepRotation_;
    if (p.kinematic) {
        if (p.kinematicMoved) {
            WritePose(p, p.targetPosition, p.targetRotation, true);
            PlaceFollowers(p);
            p.aabbStale = true;
            rb.lastStepPosition_ = p.knownPosition;
            rb.lastStepRotation_ = p.knownRotation;
            MaySweep(p);
        }
        return;
    }
    btRigidBody& body = *p.rb;
    if (p.wasActive || body.isActive()) Settle(p);
    if (p.wasActive) MaySweep(p);
    // Its box was filed round the whole step's move, the end included: a query finds it there.
    if (p.cruised) p.aabbStale = p.cruised = false;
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
    // A body that cannot turn keeps its basis and its turned centre of mass from step to step.
    const btMatrix3x3* basis = rotationFrozen && carryPoses ? &BasisOf(p) : nullptr;
    const Vector3 turnedCenter = basis ? p.turnedCenterOfMass : rotation * p.centerOfMass;
    Vector3 position = FromBt(now.getOrigin()) - turnedCenter;
    // Frozen axes keep their values exactly: Bullet's integration would wear them by rounding.
    bool fix = rotationFrozen;
    if (k & RigidbodyConstraints::FreezePositionX) position.x = p.knownPosition.x, fix = true;
    if (k & RigidbodyConstraints::FreezePositionY) position.y = p.knownPosition.y, fix = true;
    if (k & RigidbodyConstraints::FreezePositionZ) position.z = p.knownPosition.z, fix = true;
    if (fix) {
        btTransform pose = basis ? btTransform(*basis, ToBt(position + turnedCenter)) : now;
        if (!basis) {
            pose.setOrigin(ToBt(position + turnedCenter));
            if (rotationFrozen) pose.setBasis(btMatrix3x3(ToBt(rotation)));
        }
        body.setWorldTransform(pose);
        body.setInterpolationWorldTransform(pose);
    }
    WritePose(p, position, rotation, !rotationFrozen);
    PlaceFollowers(p);
    p.aabbStale = true;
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
        for (size_t i = 0; i < p.members.size(); ++i) {
            const Member& member = p.members[i];
            if (!member.collider || !member.sweepShape) continue;
            btTransform local =
                p.compound ? p.compound->getChildTransform(static_cast<int>(i)) : btTransform::getIdentity();
            SweepCallback callback(*this, p, static_cast<int>(i), solids, motion);
            dynamics.convexSweepTest(member.sweepShape, p.stepStart * local, end * local, callback);
            if (callback.solid && callback.solidFraction < stop) {
                stop = callback.solidFraction;
                stopMember = static_cast<int>(i);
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

detail::Party PhysicsWorld::Impl::PartyOf(const Collider& self, const Collider& other, bool trigger) {
    // The object told, as DeliverCollision and DeliverTrigger choose it.
    Rigidbody* own = trigger && self.IsTrigger() ? nullptr : self.AttachedRigidbody();
    const GameObject& told = own ? own->GetGameObject() : self.GetGameObject();
    return {told.CreationOrder(), other.GetGameObject().CreationOrder(), trigger};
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
    Rigidbody* own = self.AttachedRigidbody();
    GameObject& target = own ? own->GetGameObject() : self.GetGameObject();
    Deliver(target, b, loSide, [&collision](Behaviour& behaviour) { behaviour.OnCollisionEnter(collision); });
}

void PhysicsWorld::Impl::DeliverTrigger(const detail::Began& b, bool loSide) {
    Collider& self = loSide ? *b.lo : *b.hi;
    Collider& other = loSide ? *b.hi : *b.lo;
    if (!MayTell(self, loSide ? b.slotLo : b.slotHi, loSide ? b.idLo : b.idHi, loSide ? b.slotHi : b.slotLo,
                 loSide ? b.idHi : b.idLo))
        return;
    // A trigger tells its own object; the side that entered tells its body's object.
    Rigidbody* own = self.IsTrigger() ? nullptr : self.AttachedRigidbody();
    GameObject& target = own ? own->GetGameObject() : self.GetGameObject();
    Deliver(target, b, loSide, [&other](Behaviour& behaviour) { behaviour.OnTriggerEnter(other); });
}

}  // namespace lw
