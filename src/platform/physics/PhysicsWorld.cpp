// The module's life, the components' registration and the building of Bullet objects from them.
// Changes from components are only noted here; they reach Bullet in Flush, before every step and
// every query, so that colliders and bodies may arrive in any order.
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace lw {

using detail::FromBt;
using detail::kNoSlot;
using detail::Member;
using detail::Placement;
using detail::Pose;
using detail::Proxy;
using detail::ToBt;

namespace {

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

// A Bullet shape for a collider's description, scaled and shrunk by inset (m) all round; also
// its volume (m³).
std::unique_ptr<btConvexShape> MakeShape(const ColliderShape& shape, const Vector3& scale, float& volume,
                                         float inset = 0) {
    auto size = [inset](float half) { return std::max(half - inset, kSmallestSize); };
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            Vector3 h = Vector3::Scale(Abs(shape.size), scale) * 0.5f;
            h = {size(h.x), size(h.y), size(h.z)};
            volume = 8.0f * h.x * h.y * h.z;
            return std::make_unique<btBoxShape>(ToBt(h));
        }
        case ColliderShape::Kind::Sphere: {
            float r = size(std::fabs(shape.radius) * std::max({scale.x, scale.y, scale.z}));
            volume = 4.0f / 3.0f * kPi * r * r * r;
            return std::make_unique<btSphereShape>(r);
        }
        case ColliderShape::Kind::Capsule: {
            int axis = Clamp(shape.direction, 0, 2);
            float along = axis == 0 ? scale.x : axis == 1 ? scale.y : scale.z;
            float across = axis == 0   ? std::max(scale.y, scale.z)
                           : axis == 1 ? std::max(scale.x, scale.z)
                                       : std::max(scale.x, scale.y);
            float r = size(std::fabs(shape.radius) * across);
            float cylinder = std::max(0.0f, 2.0f * size(std::fabs(shape.height) * along * 0.5f) - 2.0f * r);
            volume = kPi * r * r * cylinder + 4.0f / 3.0f * kPi * r * r * r;
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    volume = 0;
    return std::make_unique<btSphereShape>(kSmallestSize);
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
    : world(w), dispatcher(&configuration), dynamics(&dispatcher, &broadphase, &solver, &configuration) {
    std::fill(std::begin(layerRows), std::end(layerRows), 0xffffffffu);
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Every body gets its own gravity; static objects never need their boxes recomputed.
    dynamics.setGravity(btVector3(0, 0, 0));
    dynamics.setForceUpdateAllAabbs(false);
    touches.reserve(256);
    touchingKeys.reserve(128);
    nextTouchingKeys.reserve(128);
    began.reserve(32);
    sweepHits.reserve(32);
    contactScratch.reserve(16);
    UseGlobals();
}

PhysicsWorld::Impl::~Impl() {
    while (!proxies.empty()) DestroyProxy(proxies.back().get());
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

void PhysicsWorld::FixedStep(double stepSeconds) { impl_->Step(static_cast<float>(stepSeconds)); }

void PhysicsWorld::OnComponentDestroyed(Component& component) {
    // OnDisable has normally unregistered it already; this catches any other way out.
    if (auto* collider = dynamic_cast<Collider*>(&component))
        RemoveCollider(*collider);
    else if (auto* body = dynamic_cast<Rigidbody*>(&component))
        RemoveBody(*body);
}

void PhysicsWorld::SyncTransforms() { impl_->PrepareQuery(); }

size_t PhysicsWorld::CollisionObjectCount() const {
    return static_cast<size_t>(impl_->dynamics.getNumCollisionObjects());
}

size_t PhysicsWorld::BodyCount() const { return impl_->bodies.size(); }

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
    if (body.proxy_) s.DestroyProxy(body.proxy_);  // its colliders go back to pending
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
    if (member.shape) member.shape->setUserIndex(detail::kLeftShape);  // no contact reaches it meanwhile
    collider.proxy_ = nullptr;
    collider.member_ = -1;
    if (p->kind == Proxy::Kind::Body)
        MarkBodyDirty(*p->rigidbody);
    else
        DestroyProxy(p);  // its only collider has gone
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
        RemoveFromWorld(p);
        p.collideMask = CollideMaskOf(p);
        AddToWorld(p);
    }
}

void PhysicsWorld::Impl::AddToWorld(Proxy& p) {
    int group = static_cast<int>(p.layerBits), mask = static_cast<int>(p.collideMask);
    if (p.rb)
        dynamics.addRigidBody(p.rb, group, mask);
    else
        dynamics.addCollisionObject(p.object.get(), group, mask);
}

void PhysicsWorld::Impl::RemoveFromWorld(Proxy& p) {
    if (p.rb)
        dynamics.removeRigidBody(p.rb);
    else
        dynamics.removeCollisionObject(p.object.get());
}

void PhysicsWorld::Impl::BuildStatic(Collider& c) {
    auto owner = std::make_unique<Proxy>();
    Proxy& p = *owner;
    p.kind = Proxy::Kind::Static;
    p.trigger = c.IsTrigger();
    int layer = c.GetGameObject().Layer();
    p.layerBits = 1u << layer;
    p.collideMask = layerRows[layer];
    const Transform& t = c.GetTransform();
    Vector3 scale = t.LossyScale();
    float volume = 0;
    p.shapes.push_back(MakeShape(c.Shape(), Abs(scale), volume));
    btCollisionShape* shape = p.shapes.back().get();
    shape->setUserIndex(layer);
    Member member;
    member.collider = &c;
    member.slot = c.physicsSlot_;
    member.id = c.physicsId_;
    member.layer = layer;
    member.shape = shape;
    p.members.push_back(member);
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
    p.chain.Take(t);
    p.object->setWorldTransform(Pose(p.knownPosition, p.knownRotation) * p.offset);
    c.proxy_ = &p;
    c.member_ = 0;
    AddToWorld(p);
    proxies.push_back(std::move(owner));
}

void PhysicsWorld::Impl::RebuildBody(Rigidbody& rb) {
    rb.structureDirty_ = false;
    if (rb.proxy_) DestroyProxy(rb.proxy_);

    Transform& bodyTransform = rb.GetTransform();
    Vector3 bodyScale = bodyTransform.LossyScale();
    gathered.clear();
    rb.GetGameObject().GetComponentsInChildren<Collider>(gathered);
    pieces.clear();
    size_t solids = 0;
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
        Vector3 scale = Abs(Vector3::Scale(bodyScale, pl.scale));
        piece.shape = MakeShape(c->Shape(), scale, piece.volume);
        piece.shape->setUserIndex(piece.layer);
        if (!piece.trigger) {
            // Swept a little inside itself, so that what it rests on or grazes as the step begins
            // does not count as run into.
            btVector3 lo, hi;
            piece.shape->getAabb(btTransform::getIdentity(), lo, hi);
            btVector3 half = (hi - lo) * 0.5f;
            float unused = 0;
            piece.sweepShape = MakeShape(c->Shape(), scale, unused, std::min(kSweepInset, 0.5f * half[half.minAxis()]));
        }
        if (!piece.trigger) ++solids;
        pieces.push_back(std::move(piece));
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
    Proxy& p = *owner;
    p.kind = Proxy::Kind::Body;
    p.body = &p;
    p.rigidbody = &rb;
    p.kinematic = rb.kinematic_;
    p.dynamic = !rb.kinematic_;
    p.hasSolids = solids > 0;
    p.centerOfMass = com;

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
        member.collider = piece.collider;
        member.slot = piece.collider->physicsSlot_;
        member.id = piece.collider->physicsId_;
        member.layer = piece.layer;
        member.onChildObject = piece.onChildObject;
        member.placement = piece.placement;
        member.shape = shape;
        member.sweepShape = piece.sweepShape.get();
        piece.collider->proxy_ = &p;
        piece.collider->member_ = static_cast<int32_t>(p.members.size());
        p.members.push_back(member);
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
    p.convex = direct && top->isConvex();

    Vector3 position = bodyTransform.Position();
    Quaternion rotation = bodyTransform.Rotation();
    btRigidBody::btRigidBodyConstructionInfo info(p.kinematic ? 0.0f : mass, nullptr, top,
                                                  p.kinematic ? btVector3(0, 0, 0) : ToBt(inertia));
    info.m_startWorldTransform = Pose(position + rotation * com, rotation);
    info.m_linearDamping = 0;  // drag is ours
    info.m_angularDamping = 0;
    // No friction: a velocity written for a step is the one it moves with, on the road too.
    info.m_friction = 0;
    auto body = std::make_unique<btRigidBody>(info);
    body->setUserPointer(&p);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(rb.useGravity_ ? ToBt(gravity) : btVector3(0, 0, 0));
    if (p.kinematic) {
        // Not static: Bullet then gives it the velocity of its moves, which pushes what it meets.
        body->setCollisionFlags((body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        body->setActivationState(DISABLE_DEACTIVATION);
    } else {
        body->setLinearVelocity(ToBt(rb.velocity_));
        body->setAngularVelocity(ToBt(rb.angularVelocity_));
    }
    if (p.hasSolids) {
        btVector3 lo, hi;
        top->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 half = (hi - lo) * 0.5f;
        p.sweepThreshold = std::max(half[half.minAxis()], kSmallestSize);
        if (p.dynamic && p.convex) {
            body->setCcdMotionThreshold(p.sweepThreshold);
            body->setCcdSweptSphereRadius(0.9f * p.sweepThreshold);  // inside the shape
        }
    }
    p.rb = body.get();
    p.object = std::move(body);
    p.knownPosition = position;
    p.knownRotation = rotation;
    p.chain.Take(bodyTransform);
    p.readVelocity = rb.velocity_;
    p.readAngularVelocity = rb.angularVelocity_;
    rb.previousStepPosition_ = rb.lastStepPosition_ = position;
    rb.previousStepRotation_ = rb.lastStepRotation_ = rotation;
    rb.sleeping_ = false;
    rb.proxy_ = &p;
    AddToWorld(p);
    bodies.push_back(&p);
    proxies.push_back(std::move(owner));

    for (Piece& piece : pieces)
        if (piece.trigger) AddFollower(p, piece);
    pieces.clear();
}

void PhysicsWorld::Impl::AddFollower(Proxy& body, Piece& piece) {
    auto owner = std::make_unique<Proxy>();
    Proxy& f = *owner;
    f.kind = Proxy::Kind::Follower;
    f.body = &body;
    f.rigidbody = body.rigidbody;
    f.trigger = true;
    f.layerBits = 1u << piece.layer;
    f.collideMask = layerRows[piece.layer];
    f.offset = btTransform(ToBt(piece.rotation), ToBt(piece.center));
    Member member;
    member.collider = piece.collider;
    member.slot = piece.collider->physicsSlot_;
    member.id = piece.collider->physicsId_;
    member.layer = piece.layer;
    member.onChildObject = piece.onChildObject;
    member.placement = piece.placement;
    member.shape = piece.shape.get();
    f.members.push_back(member);
    f.shapes.push_back(std::move(piece.shape));
    f.object = std::make_unique<btCollisionObject>();
    f.object->setCollisionShape(member.shape);
    f.object->setUserPointer(&f);
    f.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    f.object->setActivationState(DISABLE_DEACTIVATION);
    f.object->setWorldTransform(Pose(body.knownPosition, body.knownRotation) * f.offset);
    piece.collider->proxy_ = &f;
    piece.collider->member_ = 0;
    AddToWorld(f);
    body.followers.push_back(&f);
    proxies.push_back(std::move(owner));
}

void PhysicsWorld::Impl::DestroyProxy(Proxy* p) {
    if (p->kind == Proxy::Kind::Body) {
        while (!p->followers.empty()) DestroyProxy(p->followers.back());
        EraseValue(bodies, p);
        if (p->rigidbody && p->rigidbody->proxy_ == p) p->rigidbody->proxy_ = nullptr;
    } else if (p->kind == Proxy::Kind::Follower) {
        EraseValue(p->body->followers, p);
    }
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

// ---- Poses ----

void PhysicsWorld::Impl::PrepareStep() {
    UseGlobals();
    Flush();
    SyncPoses();
    Flush();  // child colliders that moved within their body
}

void PhysicsWorld::Impl::PrepareQuery() {
    PrepareStep();
    if (!aabbsStale) return;
    // Bullet computes broadphase boxes as a step begins, around each body's predicted motion; one
    // that the step sent elsewhere (struck, stopped by a sweep) must be found there by a query.
    aabbsStale = false;
    for (Proxy* p : bodies) {
        if (!p->aabbStale) continue;
        p->aabbStale = false;
        btVector3 lo, hi;
        p->rb->getCollisionShape()->getAabb(p->rb->getWorldTransform(), lo, hi);
        const btBroadphaseProxy* box = p->rb->getBroadphaseHandle();
        bool inside = box && box->m_aabbMin.x() <= lo.x() && box->m_aabbMin.y() <= lo.y() &&
                      box->m_aabbMin.z() <= lo.z() && hi.x() <= box->m_aabbMax.x() && hi.y() <= box->m_aabbMax.y() &&
                      hi.z() <= box->m_aabbMax.z();
        if (!inside) dynamics.updateSingleAabb(p->rb);
    }
}

void PhysicsWorld::Impl::SyncPoses() {
    for (auto& owner : proxies) {
        Proxy& p = *owner;
        if (p.kind == Proxy::Kind::Static) {
            const Transform& t = p.members[0].collider->GetTransform();
            if (p.chain.Unchanged(t)) continue;
            Vector3 position = t.Position();
            Quaternion rotation = t.Rotation();
            p.chain.Take(t);
            if (position == p.knownPosition && rotation == p.knownRotation) continue;
            p.knownPosition = position;
            p.knownRotation = rotation;
            p.object->setWorldTransform(Pose(position, rotation) * p.offset);
            dynamics.updateSingleAabb(p.object.get());
        } else if (p.kind == Proxy::Kind::Body) {
            Rigidbody& rb = *p.rigidbody;
            const Transform& t = rb.GetTransform();
            if (!p.chain.Unchanged(t)) {
                Vector3 position = t.Position();
                Quaternion rotation = t.Rotation();
                p.chain.Take(t);
                if (!(position == p.knownPosition) || !(rotation == p.knownRotation)) Teleport(p, position, rotation);
            }
            auto moved = [&t](const Member& member) {
                return member.onChildObject && member.collider &&
                       !(detail::RelativePlacement(member.collider->GetTransform(), t) == member.placement);
            };
            bool changed = false;
            for (const Member& member : p.members) changed = changed || moved(member);
            for (const Proxy* f : p.followers) changed = changed || moved(f->members[0]);
            if (changed) MarkBodyDirty(rb);
        }
    }
}

void PhysicsWorld::Impl::Teleport(Proxy& p, const Vector3& position, const Quaternion& rotation) {
    btTransform pose = Pose(position + rotation * p.centerOfMass, rotation);
    p.rb->setWorldTransform(pose);
    p.rb->setInterpolationWorldTransform(pose);  // a kinematic body jumps rather than sweeps
    if (p.dynamic) p.rb->activate(true);
    dynamics.updateSingleAabb(p.rb);
    p.knownPosition = position;
    p.knownRotation = rotation;
    Rigidbody& rb = *p.rigidbody;
    p.chain.Take(rb.GetTransform());
    rb.previousStepPosition_ = rb.lastStepPosition_ = position;
    rb.previousStepRotation_ = rb.lastStepRotation_ = rotation;
    PlaceFollowers(p);
}

void PhysicsWorld::Impl::PlaceFollowers(Proxy& p) {
    if (p.followers.empty()) return;
    btTransform pose = Pose(p.knownPosition, p.knownRotation);
    for (Proxy* f : p.followers) {
        f->object->setWorldTransform(pose * f->offset);
        dynamics.updateSingleAabb(f->object.get());
    }
}

void PhysicsWorld::Impl::WritePose(Proxy& p, const Vector3& position, const Quaternion& rotation, bool writeRotation) {
    Transform& t = p.rigidbody->GetTransform();
    // What the transform reads back is what later writes are told apart from.
    if (!(position == p.knownPosition)) {
        t.SetPosition(position);
        p.knownPosition = t.Position();
    }
    if (writeRotation && !(rotation == p.knownRotation)) {
        t.SetRotation(rotation);
        p.knownRotation = t.Rotation();
    }
    p.chain.Take(t);
}

}  // namespace lw
