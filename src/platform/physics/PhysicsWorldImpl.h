#pragma once
// Private to src/platform/physics: the Bullet side of PhysicsWorld. Only the physics sources
// include this header, so that no Bullet type reaches game code.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace lw {
namespace detail {

constexpr uint32_t kNoSlot = 0xffffffffu;
// Shape user indices: a collider's layer (0 to 31), or one of these.
constexpr int kCompoundShape = -2;  // a body's compound: its children carry the layers
constexpr int kLeftShape = -1;      // its collider has left; the shape goes with the next rebuild

inline btVector3 ToBt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform Pose(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBt(rotation), ToBt(position));
}

// Where an object's frame sits inside an ancestor's frame, composed from local values only, so
// that it does not change when the ancestor moves: a point p of the object is at
// position + rotation * (scale ⊙ p) in the ancestor's frame, before the ancestor's own scale.
struct Placement {
    Vector3 position;  // m
    Quaternion rotation;
    Vector3 scale{1, 1, 1};
    bool operator==(const Placement& o) const {
        return position == o.position && rotation == o.rotation && scale == o.scale;
    }
};
Placement RelativePlacement(const Transform& object, const Transform& ancestor);

// One collider inside a proxy, at its Bullet child index.
struct Member {
    Collider* collider = nullptr;  // null once the collider has left, until its owner is rebuilt
    uint32_t slot = kNoSlot;
    uint32_t id = 0;
    int layer = 0;
    bool onChildObject = false;  // below the body's object: a move of it is checked against placement
    Placement placement;
    Transform* watched = nullptr;  // its collider's transform, watched while the member holds it
    btCollisionShape* shape = nullptr;
    btConvexShape* sweepShape = nullptr;  // Body: the shape a little shrunk, for sweeps
    // What it was built from, to tell whether a parked body's returning colliders can have it back.
    Collider* builtFor = nullptr;
    ColliderShape builtShape;
    Vector3 builtCenter;  // m, the collider's centre in its object's frame
    Vector3 builtScale;   // the scale the shape was made at
};

// One collision object in the Bullet world.
struct Proxy {
    enum class Kind : uint8_t {
        Body,     // a Rigidbody with its solid colliders as one shape
        Static,   // one collider without a body
        Follower  // one trigger collider riding on a body
    };
    Kind kind = Kind::Static;
    bool trigger = false;    // detects, never pushes
    bool dynamic = false;    // a Body that is not kinematic
    bool kinematic = false;  // a Body that is
    bool hasSolids = false;
    // Static: its collider has left; kept in the Bullet world, inert, for its return. Body: its
    // object has left; out of the Bullet world with its followers, kept for its return.
    bool parked = false;
    bool inWorld = false;
    uint32_t layerBits = 0;    // the layers of its colliders
    uint32_t collideMask = 0;  // the layers that any of them collides with
    Proxy* body = nullptr;     // Body: itself; Follower: the body it rides on; Static: none
    Rigidbody* rigidbody = nullptr;

    std::vector<Member> members;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::unique_ptr<btCompoundShape> compound;  // when the members need offsets, or there are several
    std::unique_ptr<btCollisionObject> object;  // a btRigidBody for a Body
    btRigidBody* rb = nullptr;
    std::vector<Proxy*> followers;  // Body: its trigger colliders
    std::vector<Proxy*> spareFollowers;  // Body: followers whose collider has left, kept for its return

    // Static: the shape in its object's frame; Follower: in the body object's frame.
    btTransform offset = btTransform::getIdentity();
    // The pose of the driving object as last seen in (or written to) its transform.
    Vector3 knownPosition;  // m
    Quaternion knownRotation;
    Transform* watched = nullptr;  // Body: the body's transform, watched while the proxy lives
    // The members' watched transforms (those on child objects), once for each such member: a
    // body's own write takes them along without looking through traffic's dozen body boxes.
    std::vector<Transform*> watchedMembers;

    // Static: what it was built from, to tell whether a returning collider can have it back.
    Collider* parkedFor = nullptr;  // while parked
    ColliderShape builtShape;
    Vector3 builtScale;   // lossy scale of the object
    Vector3 builtCenter;  // m
    int builtLayer = 0;

    // Body only.
    Vector3 builtBodyScale;  // lossy scale of the body's object
    float builtMass = 0;     // kg
    bool builtExplicitCenter = false;
    Vector3 centerOfMass;                                // m, object frame
    Vector3 inverseInertia;                              // 1/(kg·m²), object axes
    float inverseMass = 0;                               // 1/kg
    float sweepThreshold = 0;                            // m per step beyond which a step is swept for triggers
    btTransform stepStart = btTransform::getIdentity();  // Bullet pose as the step began
    Vector3 stepVelocity;                                // m/s as the step began
    Vector3 readVelocity;                                // m/s the last step left, to tell a write by game code
    Vector3 readAngularVelocity;                         // rad/s
    Vector3 targetPosition;                              // m, a kinematic body's MovePosition for this step
    Quaternion targetRotation;
    bool wasActive = false;
    bool kinematicMoved = false;
    // What Bullet was last given, so that a step writes only what changed.
    uint32_t appliedConstraints = 0xffffffffu;
    Vector3 linearFree{1, 1, 1}, angularFree{1, 1, 1};  // 1 along the axes those leave free, 0 along frozen ones
    Vector3 appliedGravity;  // m/s²
    bool aabbStale = false;  // moved since Bullet last computed its broadphase box
    // Within a step: Bullet passes over the body, which the step moves itself (see BeforeStep).
    bool cruising = false;
    bool cruised = false;  // from the end of Bullet's step to the pose written back
    uint64_t pairMark = ~uint64_t{0};  // the step in which a broadphase pair of it was last seen
    btVector3 cruiseLinear{0, 0, 0}, cruiseAngular{0, 0, 0};  // the velocities it cruises with
    // Its shape's box at a pose, from which a cruising body's box is carried along its moves
    // until it leaves the box it is filed with.
    bool boxKnown = false;
    btVector3 boxMin{0, 0, 0}, boxMax{0, 0, 0}, boxOrigin{0, 0, 0};
    btMatrix3x3 boxBasis;
    // The origins at which the box carried from there is known to pass FileCruising's check (the
    // ends of the range checked as it does, with the most room it can ask for between them), for
    // as long as that box, the filed box, the velocity and the step's length are what they were.
    bool windowKnown = false;
    btVector3 windowLo{0, 0, 0}, windowHi{0, 0, 0};
    btVector3 windowFiledMin{0, 0, 0}, windowFiledMax{0, 0, 0}, windowLinear{0, 0, 0};
    btScalar windowSeconds = 0;
    btVector3 checkedLinear{0, 0, 0};  // the velocity it last had when its box was checked or taken
    // Follower: the count of Bullet steps when its box was last filed, so that a step filing it
    // again where it already stands is skipped.
    uint64_t filedAt = ~uint64_t{0};
    // The shapes' own box as the first query after a step took it, and the shape and pose it was
    // taken at: the same shape at the same pose has the same box.
    btVector3 shapeLo{0, 0, 0}, shapeHi{0, 0, 0};
    btTransform shapePose = btTransform::getIdentity();
    const btCollisionShape* shapeOf = nullptr;
    // Body: the basis Bullet builds from knownRotation, kept while that rotation holds to the bit
    // (for good, for a body that cannot turn), with the centre of mass turned by it. basisStamp
    // names what is kept, unique across bodies; 0 while nothing is.
    Quaternion basisRotation;
    btMatrix3x3 basis;
    Vector3 turnedCenterOfMass;  // m: knownRotation * centerOfMass
    uint64_t basisStamp = 0;
    // Follower: what of its pose and box depends on its body's basis alone, kept while the body
    // keeps the basis stamped here: the basis and origin of body pose * offset come out of
    // placedPose's basis and body origin + placedShift (placedPose then holds the whole pose), its
    // box out of the origin and placedExtent (box and sphere shapes; otherwise the shape is asked).
    uint64_t placedStamp = 0;
    bool extentKnown = false;
    btTransform placedPose = btTransform::getIdentity();
    btVector3 placedShift{0, 0, 0};   // m
    btVector3 placedExtent{0, 0, 0};  // m
    // TaggedBoxNear: what its compound's box takes from all but where it stands (the box's centre
    // turned, its half extents), and the turn, local box and margin it was worked out for, so that
    // a body moving along at one turn has its box as Bullet gives it without the turn.
    mutable btMatrix3x3 turnedBasis{0, 0, 0, 0, 0, 0, 0, 0, 0};
    mutable btVector3 turnedLocalMin{0, 0, 0}, turnedLocalMax{0, 0, 0};
    mutable btScalar turnedMargin = -1;
    mutable bool turnedEmpty = true, turnedKnown = false;
    mutable btVector3 turnedCenter{0, 0, 0}, turnedExtent{0, 0, 0};
    // The shapes' own box as TaggedBoxNear last took it, at the revision it was taken at: a short
    // ray that does not come near it enters none of the shapes.
    mutable btVector3 ownLo{0, 0, 0}, ownHi{0, 0, 0};
    mutable uint64_t ownAt = ~uint64_t{0};
};

// One contact point, or one swept pass through a trigger, of a collider pair in this step.
struct Touch {
    uint64_t key;    // lower collider id << 32 | higher
    uint32_t order;  // where it was found, so that sorting is total
    uint32_t slotLo, slotHi;
    bool trigger;
    bool touching;  // overlapping (or swept through) rather than only near
    bool hasPoint;
    Vector3 point;             // m
    Vector3 normal;            // from the higher-id collider towards the lower
    float separation;          // m
    Vector3 relativeVelocity;  // m/s, the lower side's minus the higher side's
};

// Who is told of a touch and what it touched, as the game sees them: the object told (a body's
// object, or a trigger's own) and the object of the collider on the other side. Several colliders
// of one compound touching one object are one such pair, told once.
struct Party {
    uint64_t told, other;  // the objects' creation order
    bool trigger;
    auto operator<=>(const Party&) const = default;
};

// A pair that began to touch in this step: touches[first, first + count) are its points.
struct Began {
    Collider* lo;
    Collider* hi;
    uint32_t slotLo, slotHi, idLo, idHi;
    bool trigger;
    size_t first, count;
    Vector3 relativeVelocity;  // m/s
    bool tellLo = true, tellHi = true;  // whether each side's party begins with this pair
};

bool MayPair(const Proxy& a, const Proxy& b);

// Bullet's tree broadphase, which looks for new pairs whenever an object's box moves in it. An
// object that collides with no layer anything in the world stands on (traffic, whose layer the
// scene keeps from the road, the bike and other traffic) can gain no pair by moving, so its box is
// moved without the look: the pairs found are the same, in the same order. Layers are counted
// present from the moment something on them enters the world and never forgotten, and whatever
// enters looks for its own pairs, so no pair that may be made is missed.
class Broadphase : public btDbvtBroadphase {
public:
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    // Files the box that btCollisionWorld::updateSingleAabb would now give a moved object, as
    // that update would. One still inside the box it is filed with, in the tree of moving things,
    // is Kept: the broadphase is told of it as setAabb is then (the call counted, the object in
    // the current stage's list, so not taken for resting) without the look through the tree for
    // nothing. Left: nothing done, for the update itself (a box too big to file, an object
    // without a proxy or a static one).
    enum class Filing { Kept, Refiled, Left };
    Filing FileMoved(btCollisionObject& object, btDispatcher* dispatcher);
    // The same, given the box its shape has where it stands, as getAabb gives it.
    Filing FileShapeBox(btCollisionObject& object, btVector3 lo, btVector3 hi, btDispatcher* dispatcher);
    // Keeps a proxy filed as FileMoved does when the box worked out for it (which must hold the
    // box updateSingleAabb would give) lies inside its filed box; false, doing nothing, otherwise.
    bool KeepFiled(btBroadphaseProxy* proxy, const btVector3& lo, const btVector3& hi);
    // The same for a proxy whose box is already known to lie inside its filed box.
    bool KeepFiledInside(btBroadphaseProxy* handle) {
        auto* proxy = static_cast<btDbvtProxy*>(handle);
        if (proxy->stage == STAGECOUNT) return false;
        // setAabb would be told the filed box again (see setAabb): its leaf holds that box
        // already, so the tree is left alone and no pair is looked for; the call is counted and
        // the proxy goes to the head of the current stage's list (doubly linked, as
        // btDbvtBroadphase keeps it).
        ++m_updates_call;
        btDbvtProxy*& from = m_stageRoots[proxy->stage];
        if (proxy->links[0])
            proxy->links[0]->links[1] = proxy->links[1];
        else
            from = proxy->links[1];
        if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
        proxy->stage = m_stageCurrent;
        btDbvtProxy*& to = m_stageRoots[m_stageCurrent];
        proxy->links[0] = nullptr;
        proxy->links[1] = to;
        if (to) to->links[0] = proxy;
        to = proxy;
        return true;
    }
    // How everything is filed (both trees, every box, the stage lists in order, the counters).
    uint64_t Fingerprint() const;
    void AddPresentLayers(uint32_t layerBits) { presentLayers_ |= layerBits; }
    uint32_t PresentLayers() const { return presentLayers_; }

    // m of room ahead when a moving box is filed anew: fifteen steps of traffic at 20 m/s. It
    // decides only when a pair is first looked at, never what touches.
    static constexpr float kMovingLead = 6.0f;

private:
    uint32_t presentLayers_ = 0;
};
// Bullet's world, less the work it would do twice. Followers are placed and filed with their body
// after each step, so a step does not compute their boxes again; a body the step moves itself
// (cruising) is filed where Bullet would file it, in Bullet's own order.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void updateAabbs() override;
    void predictUnconstraintMotion(btScalar seconds) override;
    // No body asks Bullet for swept contacts (fast bodies are swept by the step itself), so the
    // pass that looks for them finds nothing.
    void createPredictiveContacts(btScalar) override {}
    // Bullet's passes over every body and object, which leave a cruising body as it is (asleep,
    // without a pair, force or contact), go over the bodies Bullet steps only; its islands are
    // numbered over those alone, in the world's order, so that they come out the same, in the
    // same order. The list is made as the step begins (saveKinematicState, the first of them).
    void saveKinematicState(btScalar seconds) override;
    void applyGravity() override;
    void calculateSimulationIslands() override;
    void integrateTransforms(btScalar seconds) override;
    void updateActivationState(btScalar seconds) override;
    void synchronizeMotionStates() override;
    void clearForces() override;
    // A cruising body handed back to Bullet within the step.
    void Stepping(btRigidBody& body) {
        if (steppedKnown_) stepped_.push_back(&body);
    }
    uint64_t steps = 0;  // Bullet steps taken
    btScalar stepSeconds = 0;  // s, of the step under way
    bool skipCruisers = true;  // see PhysicsWorld::SetSkipCruisers
    // See PhysicsWorld::SetCheckCarriedBoxes.
    bool carriedWindows = true;
    bool checkCarried = false;
    uint64_t carriedKept = 0, carriedMisses = 0;

private:
    bool KeptInWindow(Proxy& p);
    void FileCruising(Proxy& p);
    bool CarriedFits(const Proxy& p, const btVector3& origin, const btVector3& ahead) const;
    void OpenWindow(Proxy& p, const btVector3& origin, const btVector3& ahead);
    std::vector<btRigidBody*> stepped_;  // the bodies Bullet steps in this step
    bool steppedKnown_ = false;
};

// Told of every broadphase pair as it is made: a cruising body that gains one goes back to Bullet
// before the pair is looked at, so that the step treats it as it treats every other body.
struct PairWatch : btOverlappingPairCallback {
    explicit PairWatch(DynamicsWorld& world) : world_(world) {}
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
    void* removeOverlappingPair(btBroadphaseProxy*, btBroadphaseProxy*, btDispatcher*) override { return nullptr; }
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy*, btDispatcher*) override {}

private:
    DynamicsWorld& world_;
};

// Whether two values hold the same bits: a cache keyed on a value must not take -0 for +0.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}
// Along x, y and z: the fourth float of Bullet's vectors is padding.
inline bool SameBits(const btVector3& a, const btVector3& b) {
    return std::memcmp(a.m_floats, b.m_floats, 3 * sizeof(btScalar)) == 0;
}
inline bool SameBits(const btMatrix3x3& a, const btMatrix3x3& b) {
    return SameBits(a[0], b[0]) && SameBits(a[1], b[1]) && SameBits(a[2], b[2]);
}

inline Proxy* ProxyOf(const btCollisionObject* object) { return static_cast<Proxy*>(object->getUserPointer()); }
inline Proxy* ProxyOf(const btBroadphaseProxy* proxy) {
    return ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}
// A collision object as a short ray's candidate, or as one TaggedBoxNear looks at: where it lies
// along the road.
struct QueryBox {
    Vector3 lo, hi;  // m, its broadphase box; for TaggedBoxNear its shapes' own box
    const Proxy* proxy;
};

// The member a Bullet child index names, or -1.
inline int MemberIndex(const Proxy& p, int childIndex) {
    if (!p.compound) return p.members.empty() ? -1 : 0;
    return childIndex >= 0 && childIndex < static_cast<int>(p.members.size()) ? childIndex : -1;
}

}  // namespace detail

struct PhysicsWorld::Impl {
    explicit Impl(World& world);
    ~Impl();

    struct PairFilter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };
    struct ColliderSlot {
        Collider* collider = nullptr;
        uint32_t id = 0;
    };
    struct BodySlot {
        Rigidbody* body = nullptr;
        uint32_t id = 0;
    };
    struct SlotRef {
        uint32_t slot, id;
    };
    // A collider gathered for a body under construction.
    struct Piece {
        Collider* collider;
        bool trigger;
        bool onChildObject;
        detail::Placement placement;
        Vector3 center;  // m, body object frame
        Quaternion rotation;
        float volume = 0;  // m³
        int layer;
        ColliderShape desc;
        Vector3 colliderCenter;  // m, the collider's own centre
        Vector3 scale;           // the shape's scale
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btConvexShape> sweepShape;  // solid pieces
    };
    struct SweepHit {
        detail::Proxy* other;
        int otherMember;
        int ownMember;
        float fraction;
    };

    World& world;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    detail::Broadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    detail::DynamicsWorld dynamics;
    PairFilter filter;
    detail::PairWatch pairWatch;

    uint32_t layerRows[32];         // bit b of row a: layers a and b collide
    Vector3 gravity{0, -9.81f, 0};  // m/s²

    std::vector<ColliderSlot> colliderSlots;
    std::vector<uint32_t> freeColliderSlots;
    std::vector<BodySlot> bodySlots;
    std::vector<uint32_t> freeBodySlots;
    uint32_t nextId = 1;

    std::vector<std::unique_ptr<detail::Proxy>> proxies;  // in creation order
    std::vector<detail::Proxy*> bodies;                   // the Body proxies, in creation order
    std::vector<SlotRef> pendingColliders;                // registered, waiting for a proxy
    std::vector<SlotRef> dirtyBodies;                     // to be rebuilt
    std::vector<SlotRef> work;
    std::vector<Piece> pieces;
    std::vector<Collider*> gathered;
    bool refileAll = false;  // the layer matrix changed
    bool aabbsStale = false;
    uint64_t movesTaken = 0;    // transform moves brought into the simulation, for diagnostics
    uint64_t objectsBuilt = 0;  // collision objects made, for diagnostics
    uint64_t revision = 0;      // see PhysicsWorld::Revision
    uint64_t layout = 0;        // rises whenever a collision object enters or leaves the Bullet world, or is parked or back

    // Short rays (the traffic's probes) find their candidates in the broadphase's boxes kept by z
    // rather than by a walk of Bullet's tree; kept while revision and layout hold (PhysicsQueries.cpp).
    std::vector<detail::QueryBox> queryBoxes;      // by lo.z: those no longer along z than queryLongest
    std::vector<detail::QueryBox> queryLongBoxes;  // the road's pieces and the like
    double queryLongest = 0;                       // m
    uint64_t queryRevision = 0, queryLayout = 0;
    uint64_t queryBuiltLayout = 0;  // the layout the lists were last made for
    bool queryBuilt = false;
    int queriesSinceChange = 0;
    bool queryIndexed = false;
    bool indexShortRays = true;
    uint64_t indexedRays = 0;  // diagnostics: rays answered through the boxes by z
    // TaggedBoxNear's boxes: those TaggedBoxes tells of, by lo.z (PhysicsQueries.cpp).
    std::string taggedA, taggedB;
    std::vector<detail::QueryBox> taggedBoxes;
    std::vector<float> taggedReach;  // m: the furthest hi.z of each and those before it
    uint64_t taggedLayout = 0, taggedTagWrites = 0, taggedRevision = 0;
    bool taggedKnown = false;
    bool keepFiledBoxes = true;  // see PhysicsWorld::SetKeepFiledBoxes
    uint64_t boxesKept = 0;
    bool carryPoses = true;  // see PhysicsWorld::SetCarryPoses
    uint64_t basisStamps = 0;

    // Step buffers, kept at their size.
    std::vector<detail::Touch> touches;
    uint32_t touchOrder = 0;
    std::vector<uint64_t> touchingKeys;  // sorted: the pairs touching after the last step
    std::vector<uint64_t> nextTouchingKeys;
    std::vector<detail::Began> began;
    std::vector<detail::Party> touchingParties;  // sorted: the parties touching after the last step
    std::vector<detail::Party> nextTouchingParties;
    std::vector<SweepHit> sweepHits;
    std::vector<detail::Proxy*> sweepers;  // the bodies that moved far enough in the step to be swept, in order
    std::vector<ContactPoint> contactScratch;

    // Registration.
    Collider* LiveCollider(uint32_t slot, uint32_t id) const {
        return slot < colliderSlots.size() && colliderSlots[slot].id == id ? colliderSlots[slot].collider : nullptr;
    }
    Rigidbody* LiveBody(uint32_t slot, uint32_t id) const {
        return slot < bodySlots.size() && bodySlots[slot].id == id ? bodySlots[slot].body : nullptr;
    }
    void MarkBodyDirty(Rigidbody& body);
    // Whether two colliders touched after the last step.
    bool WasTouching(uint32_t idA, uint32_t idB) const {
        uint64_t key = idA < idB ? (static_cast<uint64_t>(idA) << 32) | idB : (static_cast<uint64_t>(idB) << 32) | idA;
        return std::binary_search(touchingKeys.begin(), touchingKeys.end(), key);
    }
    void DetachCollider(Collider& collider);

    // Building.
    void UseGlobals();
    void Flush();
    void RefileAll();
    void BuildStatic(Collider& collider);
    bool ReuseParked(Collider& collider);
    void Park(detail::Proxy& proxy, Collider& collider);
    void Unwatch(detail::Proxy& proxy);
    void RebuildBody(Rigidbody& body);
    void ParkBody(detail::Proxy& proxy);
    void ParkFollower(detail::Proxy& follower);
    bool ReviveBody(Rigidbody& body);
    void SetUpRigidBody(detail::Proxy& proxy, btCollisionShape* top, const Vector3& position,
                        const Quaternion& rotation);
    void SetUpFollower(detail::Proxy& follower, const detail::Proxy& body);
    void TakeMember(detail::Proxy& proxy, detail::Member& member, Collider& collider, int index);
    void AddFollower(detail::Proxy& body, Piece& piece);
    void DestroyProxy(detail::Proxy* proxy);
    void AddToWorld(detail::Proxy& proxy);
    void RemoveFromWorld(detail::Proxy& proxy);
    uint32_t CollideMaskOf(const detail::Proxy& proxy) const;

    // Poses.
    // Nothing written, built or stepped waits to be brought in for a query.
    bool InSync() const {
        return !refileAll && !aabbsStale && pendingColliders.empty() && dirtyBodies.empty() &&
               !world.HasMovedTransforms();
    }
    void SyncPoses();
    void TakeMove(Transform& transform);
    void MoveStatic(detail::Proxy& proxy, const Transform& transform);
    void PrepareStep();
    void PrepareQuery();
    bool QueryIndexReady();
    bool QueryIndexFor();  // a ray among many in one state: through the boxes along the road from the first
    // Raycast, once in sync; oneOfMany: a ray of a run of probes in one state. Given objects
    // (onlyIfEntering, `entering` of them), false without the cast where the ray enters none.
    bool Cast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
              QueryTriggerInteraction queryTriggers, bool oneOfMany, const detail::Proxy* const* onlyIfEntering,
              size_t entering);
    void EnsureQueryIndex();
    void IndexQueries();
    bool RefreshQueryBoxes();
    void IndexTagged(std::string_view tagA, std::string_view tagB);
    void Teleport(detail::Proxy& body, const Vector3& position, const Quaternion& rotation);
    void PlaceFollowers(detail::Proxy& body);
    // A body's basis of knownRotation, as btMatrix3x3 would build it (see Proxy::basis).
    const btMatrix3x3& BasisOf(detail::Proxy& body);
    void CarryFollower(detail::Proxy& follower, const detail::Proxy& body);
    void WritePose(detail::Proxy& body, const Vector3& position, const Quaternion& rotation, bool writeRotation);
    void Settle(detail::Proxy& body);

    // Stepping.
    void Step(float seconds);
    void BeforeStep(detail::Proxy& body, float seconds);
    void AfterStep(detail::Proxy& body);
    void MarkPairs();
    void MayCruise(detail::Proxy& body);
    void EndCruise(detail::Proxy& body);
    void MaySweep(detail::Proxy& body);
    void SweepFastBodies();
    void AddTouch(const detail::Proxy& a, const detail::Member& memberA, const detail::Proxy& b,
                  const detail::Member& memberB, bool touching, bool hasPoint, const Vector3& point,
                  const Vector3& normalTowardsA, float separation);
    void CollectManifolds();
    void FindBeginnings();
    void Dispatch();
    // Each side is told while it is in the simulation; the collider it is told of may have been
    // switched off or destroyed by an earlier handler of this step (its memory lasts the frame).
    bool MayTell(Collider& self, uint32_t selfSlot, uint32_t selfId, uint32_t otherSlot, uint32_t otherId) const;
    static detail::Party PartyOf(const Collider& self, const Collider& other, bool trigger);
    void DeliverCollision(const detail::Began& began, bool loSide);
    void DeliverTrigger(const detail::Began& began, bool loSide);
    template <typename Call>
    void Deliver(GameObject& target, const detail::Began& began, bool loSide, Call&& call);
};

}  // namespace lw
