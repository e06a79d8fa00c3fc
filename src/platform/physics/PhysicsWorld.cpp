// The module's life, the components' registration and the building of Bullet objects from them.
// Changes from components are only noted here; they reach Bullet in Flush, before every step and
// every query, so that colliders and bodies may arrive in any order.
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/BulletHeap.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/WheelCollider.h"

namespace lw {

using detail::FromBt;
using detail::kNoSlot;
using detail::Member;
using detail::Placement;
using detail::Pose;
using detail::Proxy;
using detail::ToBt;

namespace {

// Before main, and so before any Bullet object: every block Bullet frees must be one it got here.
[[maybe_unused]] const bool gBulletHeapInstalled = (detail::InstallBulletHeap(), true);

// Bullet asks these globals whether two children of compound shapes may touch; the world that
// is stepping or querying points them at its layer matrix.
const uint32_t* gLayerRows = nullptr;

bool ChildShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
    int la = a->getUserIndex(), lb = b->getUserIndex();
    if (la == detail::kCompoundShape || lb == detail::kCompoundShape) return true;
    if (la < 0 || lb < 0) return false;  // a collider that has left its body
    return !gLayerRows || ((gLayerRows[la] >> lb) & 1u) != 0;
}

constexpr float kSmallestSize = 1e-4f;  // m: thinner shapes are clamped to this
constexpr float kSweepInset = 0.05f;    // m, at most half the thinnest side

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// The dimensions of a collider's Bullet shape, scaled and shrunk by inset (m) all round, and its
// volume (m³).
struct ShapeSize {
    Vector3 half;        // m, Box
    float radius = 0;    // m, Sphere and Capsule
    float cylinder = 0;  // m, Capsule: the straight part
    int axis = 1;        // Capsule
    float volume = 0;    // m³
};
ShapeSize SizeOf(const ColliderShape& shape, const Vector3& scale, float inset) {
    auto size = [inset](float half) { return std::max(half - inset, kSmallestSize); };
    ShapeSize s;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            Vector3 h = Vector3::Scale(Abs(shape.size), scale) * 0.5f;
            s.half = {size(h.x), size(h.y), size(h.z)};
            s.volume = 8.0f * s.half.x * s.half.y * s.half.z;
            break;
        }
        case ColliderShape::Kind::Sphere: {
            float r = size(std::fabs(shape.radius) * std::max({scale.x, scale.y, scale.z}));
            s.radius = r;
            s.volume = 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
        case ColliderShape::Kind::Capsule: {
            int axis = Clamp(shape.direction, 0, 2);
            float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
            float across = axis == 0   ? std::max(scale.y, scale.z)
                           : axis == 1 ? std::max(scale.x, scale.z)
                                       : std::max(scale.x, scale.y);
            float r = size(std::fabs(shape.radius) * across);
            float cylinder = std::max(0.0f, 2.0f * size(std::fabs(shape.height) * along * 0.5f) - 2.0f * r);
            s.radius = r;
            s.cylinder = cylinder;
            s.axis = axis;
            s.volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
            break;
        }
    }
    return s;
}

// A Bullet shape for a collider's description, scaled and shrunk by inset (m) all round; also
// its volume (m³).
std::unique_ptr<btConvexShape> MakeShape(const ColliderShape& shape, const Vector3& scale, float& volume,
                                         float inset = 0) {
    const ShapeSize s = SizeOf(shape, scale, inset);
    volume = s.volume;
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            return std::make_unique<btBoxShape>(ToBt(s.half));
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(s.radius);
        case ColliderShape::Kind::Capsule:
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, s.cylinder);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, s.cylinder);
            return std::make_unique<btCapsuleShape>(s.radius, s.cylinder);
    }
    volume = 0;
    return std::make_unique<btSphereShape>(kSmallestSize);
}

// Makes `shape` anew for another scale in the memory it has, as MakeShape would make it; false
// when the new one would be of another class. A coin shrunk out of sight when taken and shown
// again on its next lay changes scale twice a lay, and must not build a shape each time.
bool RemakeShape(btCollisionShape& shape, const ColliderShape& desc, const Vector3& scale) {
    const ShapeSize s = SizeOf(desc, scale, 0);
    switch (desc.kind) {
        case ColliderShape::Kind::Box: {
            if (shape.getShapeType() != BOX_SHAPE_PROXYTYPE) return false;
            auto& box = static_cast<btBoxShape&>(shape);
            box.~btBoxShape();
            new (&box) btBoxShape(ToBt(s.half));
            return true;
        }
        case ColliderShape::Kind::Sphere: {
            if (shape.getShapeType() != SPHERE_SHAPE_PROXYTYPE) return false;
            auto& ball = static_cast<btSphereShape&>(shape);
            ball.~btSphereShape();
            new (&ball) btSphereShape(s.radius);
            return true;
        }
        case ColliderShape::Kind::Capsule: {
            if (shape.getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return false;
            auto& capsule = static_cast<btCapsuleShape&>(shape);
            if (capsule.getUpAxis() != s.axis) return false;
            capsule.~btCapsuleShape();
            if (s.axis == 0)
                new (&capsule) btCapsuleShapeX(s.radius, s.cylinder);
            else if (s.axis == 2)
                new (&capsule) btCapsuleShapeZ(s.radius, s.cylinder);
            else
                new (&capsule) btCapsuleShape(s.radius, s.cylinder);
            return true;
        }
    }
    return false;
}

template <typename T>
void EraseValue(std::vector<T>& v, const T& value) {
    auto it = std::find(v.begin(), v.end(), value);
    if (it != v.end()) v.erase(it);
}

}  // namespace

namespace detail {

Placement RelativePlacement(const Transform& object, const Transform& ancestor) {
    Placement p;
    for (const Transform* t = &object; t && t != &ancestor; t = t->Parent()) {
        p.position = t->LocalPosition() + t->LocalRotation() * Vector3::Scale(t->LocalScale(), p.position);
        p.rotation = t->LocalRotation() * p.rotation;
        p.scale = Vector3::Scale(t->LocalScale(), p.scale);
    }
    return p;
}

bool MayPair(const Proxy& a, const Proxy& b) {
    if (a.body && a.body == b.body) return false;          // one body's own members
    if ((a.layerBits & b.collideMask) == 0) return false;  // the matrix is symmetric
    if (!a.body && !b.body) return false;                  // static never meets static
    if (a.trigger || b.trigger) return true;
    return a.dynamic || b.dynamic;  // kinematic and static solids never touch
}

}  // namespace detail

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    const Proxy* pa = detail::ProxyOf(a);
    const Proxy* pb = detail::ProxyOf(b);
    return pa && pb && detail::MayPair(*pa, *pb);
}

// ---- The module ----

PhysicsWorld::Impl::Impl(World& w)
    : world(w),
      dispatcher(&configuration),
      dynamics(&dispatcher, &broadphase, &solver, &configuration) {
    std::fill(std::begin(layerRows), std::end(layerRows), 0xffffffffu);
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Every body gets its own gravity; static objects never need their boxes recomputed.
    dynamics.setGravity(btVector3(0, 0, 0));
    dynamics.setForceUpdateAllAabbs(false);
    // No body has Bullet's own continuous detection (fast bodies are swept by us): without it,
    // Bullet's box update need not also box each shape where its last step began.
    dynamics.getDispatchInfo().m_useContinuous = false;
    touches.reserve(256);
    touchingKeys.reserve(128);
    nextTouchingKeys.reserve(128);
    began.reserve(32);
    touchingParties.reserve(256);
    nextTouchingParties.reserve(256);
    sweepHits.reserve(32);
    sweepPaths.reserve(64);
    sweepCandidates.reserve(256);
    cruisers.reserve(128);
    contactScratch.reserve(16);
    UseGlobals();
}

PhysicsWorld::Impl::~Impl() {
    while (!proxies.empty()) DestroyProxy(proxies.back().get());  // parked ones let go of their colliders
    // Components outliving the module must not point into it.
    for (ColliderSlot& s : colliderSlots)
        if (s.collider) {
            s.collider->physicsSlot_ = kNoSlot;
            s.collider->physicsId_ = 0;
        }
    for (BodySlot& s : bodySlots)
        if (s.body) {
            s.body->physicsSlot_ = kNoSlot;
            s.body->physicsId_ = 0;
            s.body->structureDirty_ = false;
        }
    if (gLayerRows == layerRows) gLayerRows = nullptr;
}

void PhysicsWorld::Impl::UseGlobals() {
    gLayerRows = layerRows;
    gCompoundChildShapePairCallback = ChildShapesMayTouch;
    gCompoundCompoundChildShapePairCallback = ChildShapesMayTouch;
}

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(double stepSeconds) {
    // Wheels push their bodies in the step they are told of, before the bodies move.
    if (auto* wheels = impl_->world.FindModule<WheelSystem>()) wheels->Step(static_cast<float>(stepSeconds));
    impl_->Step(static_cast<float>(stepSeconds));
}

void PhysicsWorld::OnComponentDestroyed(Component& component) {
    // OnDisable has normally unregistered it already; this catches any other way out.
    if (auto* collider = dynamic_cast<Collider*>(&component)) {
        RemoveCollider(*collider);
        if (collider->parked_) impl_->DestroyProxy(collider->parked_);
    } else if (auto* body = dynamic_cast<Rigidbody*>(&component)) {
        RemoveBody(*body);
        if (body->parked_) impl_->DestroyProxy(body->parked_);
    }
}

void PhysicsWorld::SyncTransforms() {
    // Every vehicle asks before its probe, and mostly nothing has been written since the last.
    if (impl_->InSync()) return;
    impl_->PrepareQuery();
}

size_t PhysicsWorld::CollisionObjectCount() const {
    return static_cast<size_t>(impl_->dynamics.getNumCollisionObjects());
}

size_t PhysicsWorld::BodyCount() const { return impl_->bodies.size(); }

size_t PhysicsWorld::PairCount() const {
    return static_cast<size_t>(impl_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
}

size_t PhysicsWorld::ContactPointCount() const {
    size_t points = 0;
    for (int i = 0; i < impl_->dispatcher.getNumManifolds(); ++i)
        points += static_cast<size_t>(impl_->dispatcher.getManifoldByIndexInternal(i)->getNumContacts());
    return points;
}

uint64_t PhysicsWorld::MovesTaken() const { return impl_->movesTaken; }

uint64_t PhysicsWorld::ObjectsBuilt() const { return impl_->objectsBuilt; }
uint64_t PhysicsWorld::CruisingSteps() const { return impl_->cruisingSteps; }
void PhysicsWorld::SetCruising(bool on) { impl_->cruising = on; }

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) {
        Log::SetupFault("layer collision {} with {}: layers are 0 to 31", layerA, layerB);
        return;
    }
    Impl& s = *impl_;
    uint32_t rowA = s.layerRows[layerA], rowB = s.layerRows[layerB];
    if (ignore) {
        s.layerRows[layerA] &= ~(1u << layerB);
        s.layerRows[layerB] &= ~(1u << layerA);
    } else {
        s.layerRows[layerA] |= 1u << layerB;
        s.layerRows[layerB] |= 1u << layerA;
    }
    if (rowA != s.layerRows[layerA] || rowB != s.layerRows[layerB]) s.refileAll = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA > 31 || layerB < 0 || layerB > 31) return false;
    return ((impl_->layerRows[layerA] >> layerB) & 1u) == 0;
}

Vector3 PhysicsWorld::Gravity() const { return impl_->gravity; }

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y) || !std::isfinite(gravity.z)) {
        Log::SetupFault("gravity is not finite");
        return;
    }
    impl_->gravity = gravity;
}

// ---- Registration ----

void PhysicsWorld::AddCollider(Collider& collider) {
    Impl& s = *impl_;
    if (collider.physicsSlot_ != kNoSlot) return;
    uint32_t slot;
    if (!s.freeColliderSlots.empty()) {
        slot = s.freeColliderSlots.back();
        s.freeColliderSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(s.colliderSlots.size());
        s.colliderSlots.emplace_back();
    }
    collider.physicsSlot_ = slot;
    collider.physicsId_ = s.nextId++;
    s.colliderSlots[slot] = {&collider, collider.physicsId_};
    s.pendingColliders.push_back({slot, collider.physicsId_});
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    Impl& s = *impl_;
    if (collider.physicsSlot_ == kNoSlot) return;
    s.DetachCollider(collider);
    s.colliderSlots[collider.physicsSlot_] = {};
    s.freeColliderSlots.push_back(collider.physicsSlot_);
    collider.physicsSlot_ = kNoSlot;
    collider.physicsId_ = 0;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    Impl& s = *impl_;
    if (collider.physicsSlot_ == kNoSlot || !collider.proxy_) return;  // pending: built as it is now
    Proxy* p = collider.proxy_;
    if (p->kind == Proxy::Kind::Static)
        s.DestroyProxy(p);  // the collider goes back to pending and is built anew
    else
        s.MarkBodyDirty(*p->body->rigidbody);
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    Impl& s = *impl_;
    if (body.physicsSlot_ != kNoSlot) return;
    uint32_t slot;
    if (!s.freeBodySlots.empty()) {
        slot = s.freeBodySlots.back();
        s.freeBodySlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(s.bodySlots.size());
        s.bodySlots.emplace_back();
    }
    body.physicsSlot_ = slot;
    body.physicsId_ = s.nextId++;
    s.bodySlots[slot] = {&body, body.physicsId_};
    s.MarkBodyDirty(body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    Impl& s = *impl_;
    if (body.physicsSlot_ == kNoSlot) return;
    if (body.proxy_) s.ParkBody(*body.proxy_);  // its colliders go back to pending
    s.bodySlots[body.physicsSlot_] = {};
    s.freeBodySlots.push_back(body.physicsSlot_);
    body.physicsSlot_ = kNoSlot;
    body.physicsId_ = 0;
    body.structureDirty_ = false;
    // It comes back from rest, with nothing gathered from before.
    body.velocity_ = body.angularVelocity_ = {};
    body.force_ = body.acceleration_ = body.impulse_ = body.velocityChange_ = {};
    body.torque_ = body.angularAcceleration_ = body.angularImpulse_ = body.angularVelocityChange_ = {};
    body.hasForces_ = body.sleeping_ = body.sleepRequested_ = body.wakeRequested_ = false;
    body.hasMovePosition_ = body.hasMoveRotation_ = false;
}

void PhysicsWorld::BodyChanged(Rigidbody& body) {
    if (body.physicsSlot_ != kNoSlot) impl_->MarkBodyDirty(body);
}

void PhysicsWorld::Impl::MarkBodyDirty(Rigidbody& body) {
    if (body.structureDirty_ || body.physicsSlot_ == kNoSlot) return;
    body.structureDirty_ = true;
    dirtyBodies.push_back({body.physicsSlot_, body.physicsId_});
}

void PhysicsWorld::Impl::DetachCollider(Collider& collider) {
    Proxy* p = collider.proxy_;
    if (!p) return;
    Member& member = p->members[static_cast<size_t>(collider.member_)];
    member.collider = nullptr;
    // Let go of the transform now: it may be freed before the body is rebuilt.
    if (member.watched) {
        member.watched->Unwatch();
        auto listed = std::find(p->watchedMembers.begin(), p->watchedMembers.end(), member.watched);
        if (listed != p->watchedMembers.end()) p->watchedMembers.erase(listed);  // one entry of the member's
    }
    member.watched = nullptr;
    collider.proxy_ = nullptr;
    collider.member_ = -1;
    if (p->kind == Proxy::Kind::Static) {
        // A marker switched off and on again comes back to the same Bullet objects.
        Park(*p, collider);
        return;
    }
    if (member.shape) member.shape->setUserIndex(detail::kLeftShape);  // no contact reaches it meanwhile
    if (p->kind == Proxy::Kind::Body)
        MarkBodyDirty(*p->rigidbody);
    else
        ParkFollower(*p);  // its only collider has gone: kept on its body for its return
}

void PhysicsWorld::Impl::Park(Proxy& p, Collider& collider) {
    // Out of every pair and every query, but still in the broadphase: leaving it and coming
    // back would allocate in Bullet.
    if (collider.parked_) DestroyProxy(collider.parked_);
    p.parked = true;
    p.parkedFor = &collider;
    collider.parked_ = &p;
    p.layerBits = 0;
    p.collideMask = 0;
    p.members[0].collider = nullptr;
    btBroadphaseProxy* handle = p.object->getBroadphaseHandle();
    handle->m_collisionFilterGroup = 0;
    handle->m_collisionFilterMask = 0;
    broadphase.getOverlappingPairCache()->removeOverlappingPairsContainingProxy(handle, &dispatcher);
    p.object->forceActivationState(DISABLE_SIMULATION);
}

// ---- Building ----

void PhysicsWorld::Impl::Flush() {
    if (refileAll) RefileAll();
    while (!pendingColliders.empty() || !dirtyBodies.empty()) {
        work.clear();
        work.swap(pendingColliders);
        for (SlotRef r : work) {
            Collider* c = LiveCollider(r.slot, r.id);
            if (!c || c->proxy_) continue;
            if (Rigidbody* body = c->AttachedRigidbody())
                MarkBodyDirty(*body);
            else
                BuildStatic(*c);
        }
        work.clear();
        work.swap(dirtyBodies);
        for (SlotRef r : work) {
            Rigidbody* body = LiveBody(r.slot, r.id);
            if (body && body->structureDirty_) RebuildBody(*body);
        }
    }
    work.clear();
}

uint32_t PhysicsWorld::Impl::CollideMaskOf(const Proxy& p) const {
    uint32_t mask = 0;
    for (const Member& member : p.members)
        if (member.collider) mask |= layerRows[member.layer];
    return mask;
}

void PhysicsWorld::Impl::RefileAll() {
    refileAll = false;
    // Bullet keeps pairs it has found: only leaving and entering the world again re-files them.
    for (auto& owner : proxies) {
        Proxy& p = *owner;
        if (p.parked) continue;  // filed again when it comes back
        RemoveFromWorld(p);
        p.collideMask = CollideMaskOf(p);
        AddToWorld(p);
    }
}

void PhysicsWorld::Impl::AddToWorld(Proxy& p) {
    p.inWorld = true;
    p.roomFiled = false;  // a new leaf in Bullet's tree
    int group = static_cast<int>(p.layerBits), mask = static_cast<int>(p.collideMask);
    if (p.rb)
        dynamics.addRigidBody(p.rb, group, mask);
    else
        dynamics.addCollisionObject(p.object.get(), group, mask);
}

void PhysicsWorld::Impl::RemoveFromWorld(Proxy& p) {
    if (!p.inWorld) return;
    p.inWorld = false;
    if (p.rb)
        dynamics.removeRigidBody(p.rb);
    else
        dynamics.removeCollisionObject(p.object.get());
}

namespace {
bool SameShape(const ColliderShape& a, const ColliderShape& b) {
    return a.kind == b.kind && a.size == b.size && a.radius == b.radius && a.height == b.height &&
           a.direction == b.direction;
}
}  // namespace

void PhysicsWorld::Impl::BuildStatic(Collider& c) {
    if (ReuseParked(c)) return;
    auto owner = std::make_unique<Proxy>();
    ++objectsBuilt;
    Proxy& p = *owner;
    p.kind = Proxy::Kind::Static;
    p.trigger = c.IsTrigger();
    int layer = c.GetGameObject().Layer();
    p.layerBits = 1u << layer;
    p.collideMask = layerRows[layer];
    Transform& t = c.GetTransform();
    t.Watch();
    Vector3 scale = t.LossyScale();
    p.builtShape = c.Shape();
    p.builtScale = scale;
    p.builtCenter = c.Center();
    p.builtLayer = layer;
    float volume = 0;
    p.shapes.push_back(MakeShape(p.builtShape, Abs(scale), volume));
    btCollisionShape* shape = p.shapes.back().get();
    shape->setUserIndex(layer);
    Member member;
    member.collider = &c;
    member.slot = c.physicsSlot_;
    member.id = c.physicsId_;
    member.layer = layer;
    member.shape = shape;
    member.watched = &t;
    p.members.push_back(member);
    p.watchedMembers.push_back(&t);
    p.offset = btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(scale, c.Center())));

    p.object = std::make_unique<btCollisionObject>();
    p.object->setCollisionShape(shape);
    p.object->setUserPointer(&p);
    p.object->setFriction(0);
    p.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                (p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    // Asleep like Bullet's own static bodies: pairs of two sleepers are skipped.
    p.object->setActivationState(ISLAND_SLEEPING);
    p.knownPosition = t.Position();
    p.knownRotation = t.Rotation();
    p.object->setWorldTransform(Pose(p.knownPosition, p.knownRotation) * p.offset);
    c.proxy_ = &p;
    c.member_ = 0;
    AddToWorld(p);
    proxies.push_back(std::move(owner));
}

bool PhysicsWorld::Impl::ReuseParked(Collider& c) {
    Proxy* parked = c.parked_;
    if (!parked) return false;
    Transform& t = c.GetTransform();
    int layer = c.GetGameObject().Layer();
    if (parked->trigger != c.IsTrigger() || parked->builtLayer != layer || !SameShape(parked->builtShape, c.Shape()) ||
        !(parked->builtCenter == c.Center()) || !(parked->builtScale == t.LossyScale())) {
        DestroyProxy(parked);  // changed while away: built anew
        return false;
    }
    Proxy& p = *parked;
    c.parked_ = nullptr;
    p.parked = false;
    p.parkedFor = nullptr;
    p.layerBits = 1u << layer;
    p.collideMask = layerRows[layer];
    Member& member = p.members[0];
    member.collider = &c;
    member.slot = c.physicsSlot_;
    member.id = c.physicsId_;
    member.layer = layer;
    member.watched = &t;
    t.Watch();
    p.watchedMembers.push_back(&t);
    p.knownPosition = t.Position();
    p.knownRotation = t.Rotation();
    p.object->setWorldTransform(Pose(p.knownPosition, p.knownRotation) * p.offset);
    p.object->forceActivationState(ISLAND_SLEEPING);
    btBroadphaseProxy* handle = p.object->getBroadphaseHandle();
    handle->m_collisionFilterGroup = static_cast<int>(p.layerBits);
    handle->m_collisionFilterMask = static_cast<int>(p.collideMask);
    // Placed (and its pairs found) as if it had moved there.
    dynamics.updateSingleAabb(p.object.get());
    c.proxy_ = &p;
    c.member_ = 0;
    return true;
}

void PhysicsWorld::Impl::RebuildBody(Rigidbody& rb) {
    rb.structureDirty_ = false;
    // Left as a destroyed body would leave, and taken back below if its solids are unchanged.
    if (rb.proxy_) ParkBody(*rb.proxy_);

    Transform& bodyTransform = rb.GetTransform();
    Vector3 bodyScale = bodyTransform.LossyScale();
    gathered.clear();
    rb.GetGameObject().GetComponentsInChildren<Collider>(gathered);
    pieces.clear();
    for (Collider* c : gathered) {
        if (c->physicsSlot_ == kNoSlot || c->AttachedRigidbody() != &rb) continue;
        if (c->proxy_) DetachCollider(*c);  // from a static proxy or a body it no longer belongs to
        Piece piece;
        piece.collider = c;
        piece.trigger = c->IsTrigger();
        piece.onChildObject = &c->GetTransform() != &bodyTransform;
        piece.placement = detail::RelativePlacement(c->GetTransform(), bodyTransform);
        const Placement& pl = piece.placement;
        piece.center = Vector3::Scale(bodyScale, pl.position + pl.rotation * Vector3::Scale(pl.scale, c->Center()));
        piece.rotation = pl.rotation;
        piece.layer = c->GetGameObject().Layer();
        piece.desc = c->Shape();
        piece.colliderCenter = c->Center();
        piece.scale = Abs(Vector3::Scale(bodyScale, pl.scale));
        pieces.push_back(std::move(piece));
    }
    // A pooled vehicle coming back, or a coin set with coins back on, takes its Bullet objects back.
    if (rb.parked_) {
        if (ReviveBody(rb)) {
            pieces.clear();
            return;
        }
        DestroyProxy(rb.parked_);
    }

    size_t solids = 0;
    for (Piece& piece : pieces) {
        piece.shape = MakeShape(piece.desc, piece.scale, piece.volume);
        piece.shape->setUserIndex(piece.layer);
        if (!piece.trigger) {
            // Swept a little inside itself, so that what it rests on or grazes as the step begins
            // does not count as run into.
            btVector3 lo, hi;
            piece.shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 half = (hi - lo) * 0.5f;
            float unused = 0;
            piece.sweepShape =
                MakeShape(piece.desc, piece.scale, unused, std::min(kSweepInset, 0.5f * half[half.minAxis()]));
            ++solids;
        }
    }

    float solidVolume = 0;
    Vector3 weighted;
    const Piece* lone = nullptr;
    for (const Piece& piece : pieces) {
        if (piece.trigger) continue;
        lone = &piece;
        solidVolume += piece.volume;
        weighted += piece.center * piece.volume;
    }
    if (solids != 1) lone = nullptr;
    // The centre of mass: as set, or the volume-weighted centre of the solid colliders.
    Vector3 com;
    if (rb.explicitCenterOfMass_) {
        com = rb.centerOfMass_;
    } else {
        if (lone)
            com = lone->center;  // exactly, so that a lone collider needs no compound
        else if (solids > 1 && solidVolume > 0)
            com = weighted / solidVolume;
        rb.centerOfMass_ = com;
    }

    auto owner = std::make_unique<Proxy>();
    ++objectsBuilt;
    Proxy& p = *owner;
    p.kind = Proxy::Kind::Body;
    p.body = &p;
    p.rigidbody = &rb;
    p.kinematic = rb.kinematic_;
    p.dynamic = !rb.kinematic_;
    p.hasSolids = solids > 0;
    p.centerOfMass = com;
    p.builtBodyScale = bodyScale;
    p.builtMass = rb.mass_;
    p.builtExplicitCenter = rb.explicitCenterOfMass_;

    // Shapes: a lone centred collider is used as it is; anything else goes in a compound.
    bool direct = lone && lone->center - com == Vector3::Zero() && lone->rotation == Quaternion::Identity();
    btCollisionShape* top = nullptr;
    if (!direct) {
        // Few children: a plain list beats a tree, and a tree query allocates.
        p.compound = std::make_unique<btCompoundShape>(solids > 8);
        p.compound->setUserIndex(detail::kCompoundShape);
        top = p.compound.get();
    }
    Vector3 inertia;
    float mass = rb.mass_;
    for (Piece& piece : pieces) {
        if (piece.trigger) continue;
        btCollisionShape* shape = piece.shape.get();
        Vector3 local = piece.center - com;
        if (direct) {
            top = shape;
        } else {
            p.compound->addChildShape(btTransform(ToBt(piece.rotation), ToBt(local)), shape);
        }
        // Inertia about the centre of mass along the object's axes: each child's own, turned
        // into the object's axes, plus its offset; products of inertia are left out.
        float childMass = solidVolume > 0 ? mass * piece.volume / solidVolume : mass / static_cast<float>(solids);
        btVector3 own(0, 0, 0);
        shape->calculateLocalInertia(childMass, own);
        btMatrix3x3 r(ToBt(piece.rotation));
        for (int k = 0; k < 3; ++k) {
            float turned = 0;
            for (int j = 0; j < 3; ++j) turned += r[k][j] * r[k][j] * own[j];
            float along = k == 0 ? local.x : k == 1 ? local.y : local.z;
            (k == 0   ? inertia.x
             : k == 1 ? inertia.y
                      : inertia.z) += turned + childMass * (local.SqrMagnitude() - along * along);
        }
        Member member;
        member.onChildObject = piece.onChildObject;
        member.placement = piece.placement;
        member.shape = shape;
        member.sweepShape = piece.sweepShape.get();
        member.sweepDisc = piece.sweepShape->getAngularMotionDisc();
        member.builtShape = piece.desc;
        member.builtCenter = piece.colliderCenter;
        member.builtScale = piece.scale;
        p.members.push_back(member);
        TakeMember(p, p.members.back(), *piece.collider, static_cast<int>(p.members.size() - 1));
        p.layerBits |= 1u << piece.layer;
        p.shapes.push_back(std::move(piece.shape));
        p.shapes.push_back(std::move(piece.sweepShape));
    }
    if (!p.hasSolids) inertia = Vector3::One() * (mass / 6.0f);  // a 1 m cube's, for torques
    float floor = 1e-6f * mass;
    inertia = {std::max(inertia.x, floor), std::max(inertia.y, floor), std::max(inertia.z, floor)};
    rb.inertia_ = inertia;
    p.inverseMass = p.kinematic ? 0.0f : 1.0f / mass;
    p.inverseInertia = p.kinematic ? Vector3::Zero() : Vector3{1.0f / inertia.x, 1.0f / inertia.y, 1.0f / inertia.z};
    p.collideMask = CollideMaskOf(p);

    if (p.hasSolids) {
        btVector3 lo, hi;
        top->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        // Beyond this a step is swept (SweepFastBodies) with the body's own shapes, which stops it
        // where it first touches a solid; Bullet's CCD would sweep again, with a sphere inside.
        p.sweepThreshold = std::max(half[half.minAxis()], kSmallestSize);
    }
    // The box round its members' sweep shapes in its own frame, and how far any reaches from its
    // centre, for SweepFastBodies' first look across a compound's whole way.
    for (size_t i = 0; p.compound && i < p.members.size(); ++i) {
        const btTransform& local = p.compound->getChildTransform(static_cast<int>(i));
        btVector3 lo, hi;
        p.members[i].sweepShape->getAabb(local, lo, hi);
        if (i == 0) p.sweptLo = lo, p.sweptHi = hi;
        p.sweptLo.setMin(lo), p.sweptHi.setMax(hi);
        p.sweptReach = std::max(p.sweptReach, local.getOrigin().length() + p.members[i].sweepDisc);
    }
    SetUpRigidBody(p, top, bodyTransform.Position(), bodyTransform.Rotation());
    bodies.push_back(&p);
    proxies.push_back(std::move(owner));

    for (Piece& piece : pieces)
        if (piece.trigger) AddFollower(p, piece);
    pieces.clear();
}

void PhysicsWorld::Impl::TakeMember(Proxy& p, Member& member, Collider& collider, int index) {
    member.collider = &collider;
    member.builtFor = &collider;
    member.slot = collider.physicsSlot_;
    member.id = collider.physicsId_;
    member.layer = collider.GetGameObject().Layer();
    if (member.shape) member.shape->setUserIndex(member.layer);  // back from kLeftShape
    if (member.onChildObject) {
        member.watched = &collider.GetTransform();
        member.watched->Watch();
        p.watchedMembers.push_back(member.watched);
    }
    collider.proxy_ = &p;
    collider.member_ = index;
}

void PhysicsWorld::Impl::SetUpRigidBody(Proxy& p, btCollisionShape* top, const Vector3& position,
                                        const Quaternion& rotation) {
    Rigidbody& rb = *p.rigidbody;
    Vector3 inertia = rb.inertia_;
    btRigidBody::btRigidBodyConstructionInfo info(p.kinematic ? 0.0f : rb.mass_, nullptr, top,
                                                  p.kinematic ? btVector3(0, 0, 0) : ToBt(inertia));
    info.m_startWorldTransform = Pose(position + rotation * p.centerOfMass, rotation);
    info.m_linearDamping = 0;  // drag is ours
    info.m_angularDamping = 0;
    // No friction: a velocity written for a step is the one it moves with, on the road too.
    info.m_friction = 0;
    if (p.rb) {
        // A returning body starts as a new one would, in the memory it had.
        p.rb->~btRigidBody();
        new (p.rb) btRigidBody(info);
    } else {
        auto body = std::make_unique<btRigidBody>(info);
        p.rb = body.get();
        p.object = std::move(body);
    }
    btRigidBody* body = p.rb;
    body->setUserPointer(&p);
    p.roomKnown = false;
    p.cruiseBasisKnown = false;  // its inertia as a new body has it
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    p.appliedGravity = rb.useGravity_ ? gravity : Vector3::Zero();
    p.appliedConstraints = 0xffffffffu;
    body->setGravity(ToBt(p.appliedGravity));
    if (p.kinematic) {
        // Not static: Bullet then gives it the velocity of its moves, which pushes what it meets.
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
    } else {
        body->setLinearVelocity(ToBt(rb.velocity_));
        body->setAngularVelocity(ToBt(rb.angularVelocity_));
    }
    Transform& bodyTransform = rb.GetTransform();
    p.knownPosition = position;
    p.knownRotation = rotation;
    p.watched = &bodyTransform;
    bodyTransform.Watch();
    p.readVelocity = rb.velocity_;
    p.readAngularVelocity = rb.angularVelocity_;
    rb.previousStepPosition_ = rb.lastStepPosition_ = position;
    rb.previousStepRotation_ = rb.lastStepRotation_ = rotation;
    rb.sleeping_ = false;
    rb.proxy_ = &p;
    AddToWorld(p);
}

void PhysicsWorld::Impl::ParkBody(Proxy& p) {
    // Left as DestroyProxy leaves it, followers first, but the Bullet objects are kept: the pool
    // brings traffic back every few tenths of a second, and a rebuild allocates.
    Rigidbody& rb = *p.rigidbody;
    while (!p.followers.empty()) {
        Proxy& f = *p.followers.back();
        Member& member = f.members[0];
        if (member.collider && member.collider->proxy_ == &f) {
            member.collider->proxy_ = nullptr;
            member.collider->member_ = -1;
            pendingColliders.push_back({member.slot, member.id});
        }
        member.collider = nullptr;
        ParkFollower(f);
    }
    EraseValue(bodies, &p);
    Unwatch(p);
    RemoveFromWorld(p);
    for (Member& member : p.members) {
        if (member.collider && member.collider->proxy_ == &p) {
            member.collider->proxy_ = nullptr;
            member.collider->member_ = -1;
            pendingColliders.push_back({member.slot, member.id});
        }
        member.collider = nullptr;
    }
    p.parked = true;
    rb.proxy_ = nullptr;
    rb.parked_ = &p;
}

void PhysicsWorld::Impl::ParkFollower(Proxy& f) {
    Unwatch(f);
    RemoveFromWorld(f);
    f.parked = true;
    EraseValue(f.body->followers, &f);
    f.body->spareFollowers.push_back(&f);
}

bool PhysicsWorld::Impl::ReviveBody(Rigidbody& rb) {
    Proxy& p = *rb.parked_;
    Transform& bodyTransform = rb.GetTransform();
    if (p.builtMass != rb.mass_ || p.builtExplicitCenter != rb.explicitCenterOfMass_ ||
        (rb.explicitCenterOfMass_ && !(rb.centerOfMass_ == p.centerOfMass)) ||
        !(p.builtBodyScale == bodyTransform.LossyScale()))
        return false;
    // The same solid colliders, in the same order, each as it was built; triggers ride apart, so
    // any of them may have come or gone.
    size_t solid = 0;
    // A trigger's shape does not depend on where it sits on the body, only its offset does: a
    // coin set laid out in a new pattern takes its coins' triggers back where they now are.
    auto sameTrigger = [](const Member& m, const Piece& piece) {
        return m.builtFor == piece.collider && m.layer == piece.layer && SameShape(m.builtShape, piece.desc) &&
               m.builtCenter == piece.colliderCenter && m.builtScale == piece.scale;
    };
    auto same = [&](const Member& m, const Piece& piece) {
        return sameTrigger(m, piece) && m.onChildObject == piece.onChildObject && m.placement == piece.placement;
    };
    for (const Piece& piece : pieces) {
        if (piece.trigger) continue;
        if (solid >= p.members.size() || !same(p.members[solid], piece)) return false;
        ++solid;
    }
    if (solid != p.members.size()) return false;

    rb.parked_ = nullptr;
    p.parked = false;
    p.kinematic = rb.kinematic_;
    p.dynamic = !rb.kinematic_;
    p.inverseMass = p.kinematic ? 0.0f : 1.0f / rb.mass_;
    p.inverseInertia = p.kinematic ? Vector3::Zero()
                                   : Vector3{1.0f / rb.inertia_.x, 1.0f / rb.inertia_.y, 1.0f / rb.inertia_.z};
    if (!rb.explicitCenterOfMass_) rb.centerOfMass_ = p.centerOfMass;
    p.stepStart = btTransform::getIdentity();
    p.stepVelocity = p.targetPosition = {};
    p.targetRotation = {};
    p.wasActive = p.kinematicMoved = false;
    solid = 0;
    for (const Piece& piece : pieces)
        if (!piece.trigger) {
            TakeMember(p, p.members[solid], *piece.collider, static_cast<int>(solid));
            ++solid;
        }
    p.collideMask = CollideMaskOf(p);
    btCollisionShape* top = p.compound ? static_cast<btCollisionShape*>(p.compound.get()) : p.members[0].shape;
    SetUpRigidBody(p, top, bodyTransform.Position(), bodyTransform.Rotation());
    bodies.push_back(&p);
    // Last in creation order, as a body built now would be, and its followers after it.
    auto moveLast = [this](Proxy* q) {
        auto it = std::find_if(proxies.begin(), proxies.end(), [q](const auto& owner) { return owner.get() == q; });
        if (it != proxies.end()) std::rotate(it, it + 1, proxies.end());
    };
    moveLast(&p);
    for (Piece& piece : pieces) {
        if (!piece.trigger) continue;
        auto spare = std::find_if(p.spareFollowers.begin(), p.spareFollowers.end(),
                                  [&](Proxy* f) { return sameTrigger(f->members[0], piece); });
        if (spare == p.spareFollowers.end()) {
            // Its own trigger at another size or place (a coin taken shrinks to nothing and stays
            // on): the same objects, the shape made again where it is.
            spare = std::find_if(p.spareFollowers.begin(), p.spareFollowers.end(), [&](Proxy* f) {
                const Member& m = f->members[0];
                return m.builtFor == piece.collider && m.builtShape.kind == piece.desc.kind && m.shape &&
                       RemakeShape(*m.shape, piece.desc, piece.scale);
            });
            if (spare != p.spareFollowers.end()) {
                Member& m = (**spare).members[0];
                m.builtShape = piece.desc;
                m.builtCenter = piece.colliderCenter;
                m.builtScale = piece.scale;
            }
        }
        if (spare == p.spareFollowers.end()) {
            piece.shape = MakeShape(piece.desc, piece.scale, piece.volume);  // new to this body
            AddFollower(p, piece);
            continue;
        }
        Proxy& f = **spare;
        p.spareFollowers.erase(spare);
        f.offset = btTransform(ToBt(piece.rotation), ToBt(piece.center));
        f.members[0].onChildObject = piece.onChildObject;
        f.members[0].placement = piece.placement;
        TakeMember(f, f.members[0], *piece.collider, 0);
        SetUpFollower(f, p);
        p.followers.push_back(&f);
        moveLast(&f);
    }
    return true;
}

void PhysicsWorld::Impl::AddFollower(Proxy& body, Piece& piece) {
    auto owner = std::make_unique<Proxy>();
    ++objectsBuilt;
    Proxy& f = *owner;
    f.kind = Proxy::Kind::Follower;
    f.body = &body;
    f.rigidbody = body.rigidbody;
    f.trigger = true;
    f.offset = btTransform(ToBt(piece.rotation), ToBt(piece.center));
    Member member;
    member.onChildObject = piece.onChildObject;
    member.placement = piece.placement;
    member.shape = piece.shape.get();
    member.builtShape = piece.desc;
    member.builtCenter = piece.colliderCenter;
    member.builtScale = piece.scale;
    f.members.push_back(member);
    TakeMember(f, f.members[0], *piece.collider, 0);
    f.shapes.push_back(std::move(piece.shape));
    SetUpFollower(f, body);
    body.followers.push_back(&f);
    // Room for every follower to be parked at once, made while building: parking and reviving
    // a warm body allocate nothing.
    body.spareFollowers.reserve(body.followers.size() + body.spareFollowers.size());
    proxies.push_back(std::move(owner));
}

void PhysicsWorld::Impl::SetUpFollower(Proxy& f, const Proxy& body) {
    const Member& member = f.members[0];
    f.layerBits = 1u << member.layer;
    f.collideMask = layerRows[member.layer];
    if (f.object) {
        f.object->~btCollisionObject();  // a returning follower starts as a new one would
        new (f.object.get()) btCollisionObject();
    } else {
        f.object = std::make_unique<btCollisionObject>();
    }
    f.object->setCollisionShape(member.shape);
    f.object->setUserPointer(&f);
    f.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    f.object->setActivationState(DISABLE_DEACTIVATION);
    f.object->setWorldTransform(Pose(body.knownPosition, body.knownRotation) * f.offset);
    f.roomKnown = false;
    f.parked = false;
    AddToWorld(f);
}

void PhysicsWorld::Impl::DestroyProxy(Proxy* p) {
    if (p->kind == Proxy::Kind::Body) {
        while (!p->followers.empty()) DestroyProxy(p->followers.back());
        while (!p->spareFollowers.empty()) DestroyProxy(p->spareFollowers.back());
        EraseValue(bodies, p);
        if (p->rigidbody && p->rigidbody->proxy_ == p) p->rigidbody->proxy_ = nullptr;
        if (p->rigidbody && p->rigidbody->parked_ == p) p->rigidbody->parked_ = nullptr;
    } else if (p->kind == Proxy::Kind::Follower) {
        EraseValue(p->body->followers, p);
        EraseValue(p->body->spareFollowers, p);
    }
    if (p->parkedFor && p->parkedFor->parked_ == p) p->parkedFor->parked_ = nullptr;
    Unwatch(*p);
    RemoveFromWorld(*p);
    // Colliders still in it look for a new home at the next flush.
    for (Member& member : p->members) {
        if (!member.collider || member.collider->proxy_ != p) continue;
        member.collider->proxy_ = nullptr;
        member.collider->member_ = -1;
        pendingColliders.push_back({member.slot, member.id});
    }
    auto it = std::find_if(proxies.begin(), proxies.end(), [p](const auto& owner) { return owner.get() == p; });
    if (it != proxies.end()) proxies.erase(it);
}

void PhysicsWorld::Impl::Unwatch(Proxy& p) {
    if (p.watched) p.watched->Unwatch();
    p.watched = nullptr;
    for (Member& member : p.members) {
        if (member.watched) member.watched->Unwatch();
        member.watched = nullptr;
    }
    p.watchedMembers.clear();
}

// ---- Poses ----

void PhysicsWorld::Impl::PrepareStep() {
    UseGlobals();
    Flush();
    SyncPoses();
    Flush();  // child colliders that moved within their body
}

void PhysicsWorld::Impl::PrepareQuery() {
    // Nothing written, built or stepped since the last look: so it is for every query of a busy
    // step but the first, and the look would cost them more than some of their casts.
    if (!InSync()) PrepareStep();
}

void PhysicsWorld::Impl::SyncPoses() {
    // Only what was written since the last look: the World lists every watched transform that
    // moved, itself or through a parent.
    world.TakeMovedTransforms([this](Transform& t) { TakeMove(t); });
}

void PhysicsWorld::Impl::TakeMove(Transform& t) {
    ++movesTaken;
    t.TakeMove();
    for (const auto& component : t.GetGameObject().Components()) {
        if (component->Removed()) continue;
        if (auto* c = dynamic_cast<Collider*>(component.get())) {
            Proxy* p = c->proxy_;
            if (!p) continue;
            if (p->kind == Proxy::Kind::Static) {
                MoveStatic(*p, t);
                continue;
            }
            // A collider on a child object: moved within its body, the body is built anew.
            const Member& member = p->members[static_cast<size_t>(c->member_)];
            if (member.onChildObject &&
                !(detail::RelativePlacement(t, p->body->rigidbody->GetTransform()) == member.placement))
                MarkBodyDirty(*p->body->rigidbody);
        } else if (auto* rb = dynamic_cast<Rigidbody*>(component.get())) {
            Proxy* p = rb->proxy_;
            if (p && (!(t.Position() == p->knownPosition) || !(t.Rotation() == p->knownRotation)))
                Teleport(*p, t.Position(), t.Rotation());
        }
    }
}

void PhysicsWorld::Impl::MoveStatic(Proxy& p, const Transform& t) {
    if (!(t.LossyScale() == p.builtScale)) {
        // A new size needs a new shape.
        DestroyProxy(&p);  // its collider is built again at the next flush
        return;
    }
    Vector3 position = t.Position();
    Quaternion rotation = t.Rotation();
    if (position == p.knownPosition && rotation == p.knownRotation) return;
    // Moved in place: the same Bullet objects, a new pose and broadphase box.
    p.knownPosition = position;
    p.knownRotation = rotation;
    p.object->setWorldTransform(Pose(position, rotation) * p.offset);
    dynamics.updateSingleAabb(p.object.get());
}

void PhysicsWorld::Impl::Teleport(Proxy& p, const Vector3& position, const Quaternion& rotation) {
    btTransform pose = Pose(position + rotation * p.centerOfMass, rotation);
    p.rb->setWorldTransform(pose);
    p.rb->setInterpolationWorldTransform(pose);  // a kinematic body jumps rather than sweeps
    if (p.dynamic) p.rb->activate(true);
    dynamics.updateSingleAabb(p.rb);
    p.roomKnown = false;  // filed where it now stands
    p.knownPosition = position;
    p.knownRotation = rotation;
    Rigidbody& rb = *p.rigidbody;
    rb.previousStepPosition_ = rb.lastStepPosition_ = position;
    rb.previousStepRotation_ = rb.lastStepRotation_ = rotation;
    PlaceFollowers(p, btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::PlaceFollowers(Proxy& p, const btVector3& move) {
    if (p.followers.empty()) return;
    const btTransform pose = Pose(p.knownPosition, p.knownRotation);
    for (Proxy* f : p.followers) {
        f->object->setWorldTransform(pose * f->offset);
        // Filed where it now stands, for the queries before the next step.
        FileMoving(*f, move);
    }
}

namespace {
// m of room ahead when a moving box is filed anew: fifteen steps of traffic at 20 m/s.
constexpr btScalar kRoomAhead = 6;
}  // namespace

// Files a moved object as Bullet's own update would (its shapes' box and the contact threshold
// all round), within a box that also holds where the next such move takes it, with room ahead:
// while that box holds it, Bullet's update and this one find its leaf in the tree big enough and
// leave the tree alone. Only when a pair is first looked at depends on the room, never what
// touches or what a ray meets.
void PhysicsWorld::Impl::FileMoving(Proxy& p, const btVector3& move) {
    btCollisionObject& object = *p.object;
    btBroadphaseProxy* handle = object.getBroadphaseHandle();
    if (!handle) return;
    btVector3 lo, hi;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), lo, hi);
    const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    lo -= threshold;
    hi += threshold;
    if (!((hi - lo).length2() < btScalar(1e12))) {
        p.roomFiled = false;
        dynamics.updateSingleAabb(&object);  // a runaway: Bullet's update tells of it and takes it out
        return;
    }
    p.ownLo = lo;
    p.ownHi = hi;
    btVector3 nextLo = lo, nextHi = hi;
    nextLo.setMin(lo + move);
    nextHi.setMax(hi + move);
    const bool held = p.roomKnown && p.roomLo.x() <= nextLo.x() && p.roomLo.y() <= nextLo.y() &&
                      p.roomLo.z() <= nextLo.z() && nextHi.x() <= p.roomHi.x() && nextHi.y() <= p.roomHi.y() &&
                      nextHi.z() <= p.roomHi.z();
    if (!held) {
        p.roomLo = nextLo;
        p.roomHi = nextHi;
        for (int axis = 0; axis < 3; ++axis) {
            if (move[axis] > 0) p.roomHi[axis] += kRoomAhead;
            if (move[axis] < 0) p.roomLo[axis] -= kRoomAhead;
        }
        p.roomKnown = true;
    }
    // The tree's leaf already holds the room, and Bullet's own update files the object again
    // before the next look at pairs: filing the same room anew would change nothing. One that
    // falls asleep is filed, as it then stays in the tree as last filed, and so is a cruiser's
    // (ChooseCruisers).
    const bool refile = p.refile;
    p.refile = false;
    if (held && p.roomFiled && object.isActive() && !refile) return;
    broadphase.setAabb(handle, p.roomLo, p.roomHi, &dispatcher);
    p.roomFiled = true;
    p.filedAt = collides;
}

void PhysicsWorld::Impl::WritePose(Proxy& p, const Vector3& position, const Quaternion& rotation, bool writeRotation) {
    Transform& t = p.rigidbody->GetTransform();
    // What the transform reads back is what later writes are told apart from.
    const bool turns = writeRotation && !(rotation == p.knownRotation);
    if (!(position == p.knownPosition)) {
        if (turns) {
            t.SetPosition(position);
            p.knownPosition = t.Position();
        } else {
            p.knownPosition = t.SetPositionTaken(position);  // taken below with the rest
        }
    }
    if (turns) {
        t.SetRotation(rotation);
        p.knownRotation = t.Rotation();
    }
    // Our own write: nothing for the next look to take in. This runs inside the step, after it
    // has taken every earlier move, so nothing of the game's is lost; colliders on child objects
    // keep their place within the body.
    t.TakeMove();
    for (Transform* watched : p.watchedMembers) watched->TakeMove();
    for (Proxy* f : p.followers)
        if (f->members[0].watched) f->members[0].watched->TakeMove();
}

}  // namespace lw
