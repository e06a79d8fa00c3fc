#pragma once
// Private to src/platform/physics: the Bullet side of PhysicsWorld. Only the physics sources
// include this header, so that no Bullet type reaches game code.
//
// The words of this layer:
//   proxy     one collision object in the Bullet world, and what we keep beside it: a body (a
//             Rigidbody and its solid colliders as one shape), a static collider, or a follower.
//   member    one collider inside a proxy, at its Bullet child index.
//   follower  a trigger collider riding on a body: a collision object of its own, placed with
//             its body after every step.
//   parked    out of the simulation (its object inactive, its collider switched off, a pooled
//             vehicle), with its Bullet objects kept for its return, so that coming back
//             allocates nothing.
//   filed     the box Bullet's broadphase holds for a collision object; pairs and ray
//             candidates come from those boxes, every exact answer from the shapes.
//   room      a moved object is filed with room ahead along the way it moves, so that Bullet's
//             tree moves its leaf every dozen steps or so rather than every step.
//   touch     a contact point or a swept pass through a trigger of one collider pair in a step;
//             a pair "begins" in the step its first touch comes within touching distance.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <compare>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

// The layer stands on Bullet's public world, broadphase and shapes as they are in this release;
// another release is to be read against this code before it is built with it.
static_assert(BT_BULLET_VERSION == 324, "the physics layer is written against Bullet 3.24");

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
    float sweepDisc = 0;                  // m, how far its sweep shape reaches from its centre, as Bullet bounds a turn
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
    btVector3 sweptLo, sweptHi; float sweptReach = 0;    // m: round a compound's sweep shapes, in its frame, and their reach
    btTransform stepStart = btTransform::getIdentity();  // Bullet pose as the step began
    Vector3 stepVelocity;                                // m/s as the step began
    Vector3 readVelocity;                                // m/s the last step left, to tell a write by game code
    Vector3 readAngularVelocity;                         // rad/s
    Vector3 targetPosition;                              // m, a kinematic body's MovePosition for this step
    Quaternion targetRotation;
    bool wasActive = false;
    bool kinematicMoved = false;
    bool engaged = false;  // in a broadphase pair with something solid or dynamic as this step begins
    bool restless = false;  // it or a trigger of it in a pair with something asleep or another body's
    bool sleptThrough = false;  // kept asleep through Bullet's step, its boxes left to FileMoving
    int cruiseState = 0;        // the Bullet activation state it cruised from
    bool refile = false;        // to be filed after this step, even where its room holds
    uint64_t filedAt = ~0ull;   // the Bullet steps taken when FileMoving last filed it
    // The basis a cruise last integrated from, and so the one Bullet's inertia was turned with.
    bool cruiseBasisKnown = false;
    btMatrix3x3 cruiseBasis;
    // What Bullet was last given, so that a step writes only what changed.
    uint32_t appliedConstraints = 0xffffffffu;
    Vector3 linearFree{1, 1, 1}, angularFree{1, 1, 1};  // 1 along the axes those leave free, 0 along frozen ones
    Vector3 appliedGravity;  // m/s²
    // The box it was last filed with after a move: where it stands and where the next step's
    // move takes it, with room ahead along the way it moves (FileMoving).
    bool roomKnown = false;
    bool roomFiled = false;  // the room was given to its broadphase handle, which has held it since
    btVector3 roomLo{0, 0, 0}, roomHi{0, 0, 0};
    // While roomKnown: the box Bullet's own update would have filed it with where it now stands,
    // which a ray must come near to meet its shapes (the filed box, otherwise).
    btVector3 ownLo{0, 0, 0}, ownHi{0, 0, 0};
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

inline Proxy* ProxyOf(const btCollisionObject* object) { return static_cast<Proxy*>(object->getUserPointer()); }
inline Proxy* ProxyOf(const btBroadphaseProxy* proxy) {
    return ProxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}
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
    struct SweepCandidate {
        btCollisionObject* object;
        btVector3 lo, hi;  // the box its shapes lie within
    };
    // One solid member's way through a step, and the box it sweeps.
    struct SweepPath {
        int member;
        btTransform from, to;
        btVector3 lo, hi;
    };

    World& world;
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics;
    PairFilter filter;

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
    uint64_t movesTaken = 0;    // transform moves brought into the simulation, for diagnostics
    uint64_t objectsBuilt = 0;  // collision objects made, for diagnostics
    uint64_t cruisingSteps = 0;  // for diagnostics
    uint64_t collides = 0;       // Bullet steps taken, each with its look at pairs
    bool cruising = true;

    // Step buffers, kept at their size.
    std::vector<detail::Touch> touches;
    uint32_t touchOrder = 0;
    std::vector<uint64_t> touchingKeys;  // sorted: the pairs touching after the last step
    std::vector<uint64_t> nextTouchingKeys;
    std::vector<detail::Began> began;
    std::vector<detail::Party> touchingParties;  // sorted: the parties touching after the last step
    std::vector<detail::Party> nextTouchingParties;
    std::vector<SweepHit> sweepHits;
    std::vector<SweepPath> sweepPaths;                // the swept body's members
    std::vector<SweepCandidate> sweepCandidates;      // what the broadphase files across its whole way
    std::vector<detail::Proxy*> sweepers;  // the bodies that moved far enough in the step to be swept, in order
    std::vector<detail::Proxy*> cruisers;  // the bodies that cruise through this step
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
        return !refileAll && pendingColliders.empty() && dirtyBodies.empty() &&
               !world.HasMovedTransforms();
    }
    void SyncPoses();
    void TakeMove(Transform& transform);
    void MoveStatic(detail::Proxy& proxy, const Transform& transform);
    void PrepareStep();
    void PrepareQuery();
    void Teleport(detail::Proxy& body, const Vector3& position, const Quaternion& rotation);
    // After a move (m) of the body, or of a step that moved it.
    void PlaceFollowers(detail::Proxy& body, const btVector3& move);
    void FileMoving(detail::Proxy& proxy, const btVector3& move);
    void WritePose(detail::Proxy& body, const Vector3& position, const Quaternion& rotation, bool writeRotation);
    void Settle(detail::Proxy& body);

    // Stepping.
    void Step(float seconds);
    void BeforeStep(detail::Proxy& body, float seconds);
    void ChooseCruisers();
    void Cruise(detail::Proxy& body, float seconds);
    void AfterStep(detail::Proxy& body);
    void MaySweep(detail::Proxy& body);
    bool MayMeetOnItsWay(const detail::Proxy& p, const btVector3& motion, btScalar turn, bool solids);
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
