/*
 * Wraps a Bullet world so that bodies are named by index and each touch on a trigger is counted
 * once, when it starts. Both body builders go through Add, which hands out the index that the
 * setters and getters take; statics go through AddStatic and get no index back. Step advances the
 * world and then compares the touching trigger pairs with those of the step before. MoveTo,
 * SetPosition and SetVelocity act between steps, and the counts read afterwards describe the last
 * step.
 */
#include "BulletBaseline.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

namespace lw {

namespace {

btVector3 Bt(const Vector3& v) { return btVector3(v.x, v.y, v.z); }

}  // namespace

// Member order matters: the world points at the four objects declared above it, so it is built
// after them and destroyed before them. The bodies come after the shapes they point to, so they
// are destroyed first.
struct BulletBaseline::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    // Trigger pairs touching after the last step, as (body index << 32 | static index), sorted.
    std::vector<uint64_t> touching, nextTouching;
    std::vector<uint64_t> entries;  // by body

    // The sign of the user index tells statics from bodies: the first static gets -1, the second
    // -2, while bodies count up from 0.
    void AddStatic(std::unique_ptr<btCollisionShape> shape, const Vector3& center, bool trigger, uint32_t group,
                   uint32_t mask) {
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape.get());
        info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(center));
        info.m_friction = 0;
        auto body = std::make_unique<btRigidBody>(info);
        if (trigger) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        // Asleep, and with setForceUpdateAllAabbs off, a static is passed over when boxes are
        // recomputed each step.
        body->setActivationState(ISLAND_SLEEPING);
        body->setUserIndex(-1 - static_cast<int>(statics.size()));
        world.addRigidBody(body.get(), static_cast<int>(group), static_cast<int>(mask));
        shapes.push_back(std::move(shape));
        statics.push_back(std::move(body));
    }

    // Bodies and entries grow together and nothing is taken out, so the returned index fits both
    // and stays valid.
    int Add(std::unique_ptr<btCollisionShape> shape, std::unique_ptr<btRigidBody> body, uint32_t group, uint32_t mask) {
        body->setUserIndex(static_cast<int>(bodies.size()));
        world.addRigidBody(body.get(), static_cast<int>(group), static_cast<int>(mask));
        shapes.push_back(std::move(shape));
        bodies.push_back(std::move(body));
        entries.push_back(0);
        return static_cast<int>(bodies.size() - 1);
    }

    // The pairs of a body and a trigger with a point in touch, after a step.
    void CountEntries() {
        nextTouching.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            // Bullet may list the pair either way round, so the body is brought to the front. What
            // is skipped next is two statics, two bodies, or a static that pushes back.
            if (a->getUserIndex() < 0) std::swap(a, b);
            if (a->getUserIndex() < 0 || b->getUserIndex() >= 0 || b->hasContactResponse()) continue;
            bool touches = false;
            // A manifold can exist without contact, or keep points that are slightly apart, so
            // only a distance of zero or less counts.
            for (int j = 0; j < m->getNumContacts() && !touches; ++j) touches = m->getContactPoint(j).getDistance() <= 0;
            // Body 2 with static 5, whose user index is -6, gives 2 << 32 | 5; shifting right by
            // 32 gives the body back.
            if (touches)
                nextTouching.push_back(static_cast<uint64_t>(a->getUserIndex()) << 32 |
                                       static_cast<uint32_t>(-1 - b->getUserIndex()));
        }
        // Manifolds come in no useful order; the search in this list after the next step needs it
        // sorted.
        std::sort(nextTouching.begin(), nextTouching.end());
        for (uint64_t key : nextTouching)
            if (!std::binary_search(touching.begin(), touching.end(), key)) ++entries[key >> 32];
        // Swapping keeps the capacity of both lists for later steps.
        touching.swap(nextTouching);
    }

    // Bodies are destroyed before the world, so they must leave it while they still exist.
    ~Impl() {
        for (auto& b : bodies) world.removeRigidBody(b.get());
        for (auto& s : statics) world.removeRigidBody(s.get());
    }
};

BulletBaseline::BulletBaseline() : impl_(std::make_unique<Impl>()) {
    impl_->world.setGravity(btVector3(0, -9.81f, 0));
    impl_->world.setForceUpdateAllAabbs(false);  // statics keep their boxes
    impl_->touching.reserve(256);
    impl_->nextTouching.reserve(256);
}

BulletBaseline::~BulletBaseline() = default;

void BulletBaseline::AddStaticBox(const Vector3& center, const Vector3& size, bool trigger, uint32_t group,
                                  uint32_t mask) {
    // Bullet takes half extents: a box 2 m wide is passed as 1.
    impl_->AddStatic(std::make_unique<btBoxShape>(Bt(size * 0.5f)), center, trigger, group, mask);
}

void BulletBaseline::AddStaticSphere(const Vector3& center, float radius, bool trigger, uint32_t group, uint32_t mask) {
    impl_->AddStatic(std::make_unique<btSphereShape>(radius), center, trigger, group, mask);
}

int BulletBaseline::AddDynamicBox(const Vector3& center, const Vector3& size, float mass, bool freezeY,
                                  bool freezeRotation, uint32_t group, uint32_t mask, bool continuous) {
    auto shape = std::make_unique<btBoxShape>(Bt(size * 0.5f));
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(center));
    info.m_friction = 0;
    info.m_linearDamping = 0;
    info.m_angularDamping = 0;
    auto body = std::make_unique<btRigidBody>(info);
    // A zero factor on y keeps gravity and contacts from moving the body up or down.
    body->setLinearFactor(btVector3(1, freezeY ? 0.0f : 1.0f, 1));
    if (freezeRotation) {
        body->setAngularFactor(btVector3(0, 0, 0));
        body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    }
    if (continuous) {
        // For a box of 2 x 1 x 4 m, half is 0.5: sweeping starts once a step moves it over 0.5 m,
        // with a sphere of radius 0.45 m that fits inside.
        float half = std::min({size.x, size.y, size.z}) * 0.5f;
        body->setCcdMotionThreshold(half);
        body->setCcdSweptSphereRadius(0.9f * half);
    }
    return impl_->Add(std::move(shape), std::move(body), group, mask);
}

int BulletBaseline::AddKinematicBox(const Vector3& center, const Vector3& size, uint32_t group, uint32_t mask) {
    auto shape = std::make_unique<btBoxShape>(Bt(size * 0.5f));
    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape.get());
    info.m_startWorldTransform = btTransform(btQuaternion::getIdentity(), Bt(center));
    info.m_friction = 0;
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    // It never falls asleep, so each step takes up its new place.
    body->setActivationState(DISABLE_DEACTIVATION);
    return impl_->Add(std::move(shape), std::move(body), group, mask);
}

Vector3 BulletBaseline::Position(int body) const {
    const btVector3& p = impl_->bodies[static_cast<size_t>(body)]->getWorldTransform().getOrigin();
    return {p.x(), p.y(), p.z()};
}

void BulletBaseline::SetPosition(int body, const Vector3& position) {
    btRigidBody& b = *impl_->bodies[static_cast<size_t>(body)];
    btTransform t = b.getWorldTransform();
    t.setOrigin(Bt(position));
    b.setWorldTransform(t);
    // Bullet derives a kinematic body's velocity from the gap between this transform and the world
    // one; setting both leaves no gap. A dynamic body keeps the velocity it had.
    b.setInterpolationWorldTransform(t);
    // Refits the box now, so a ray cast before the next step finds the body at its new place.
    impl_->world.updateSingleAabb(&b);
    b.activate(true);
}

void BulletBaseline::MoveTo(int body, const Vector3& position) {
    btRigidBody& b = *impl_->bodies[static_cast<size_t>(body)];
    btTransform t = b.getWorldTransform();
    t.setOrigin(Bt(position));
    // The interpolation transform stays behind on purpose: a move of 0.2 m before a step of 0.02 s
    // gives 10 m/s.
    b.setWorldTransform(t);
}

Vector3 BulletBaseline::Velocity(int body) const {
    const btVector3& v = impl_->bodies[static_cast<size_t>(body)]->getLinearVelocity();
    return {v.x(), v.y(), v.z()};
}

void BulletBaseline::SetVelocity(int body, const Vector3& velocity) {
    btRigidBody& b = *impl_->bodies[static_cast<size_t>(body)];
    b.setLinearVelocity(Bt(velocity));
    // A sleeping body is not moved by the step, so it is woken for the new velocity to take
    // effect.
    b.activate(true);
}

void BulletBaseline::Step(float seconds) {
    // Zero substeps makes Bullet take one step of exactly this length, with no time carried over.
    impl_->world.stepSimulation(seconds, 0, seconds);
    impl_->CountEntries();
}

bool BulletBaseline::Raycast(const Vector3& origin, const Vector3& direction, float length, uint32_t mask,
                             float& distance) const {
    btVector3 from = Bt(origin), to = Bt(origin + direction * length);
    btCollisionWorld::ClosestRayResultCallback callback(from, to);
    callback.m_collisionFilterGroup = -1;  // a probe meets whatever its mask holds
    callback.m_collisionFilterMask = static_cast<int>(mask);
    impl_->world.rayTest(from, to, callback);
    if (!callback.hasHit()) return false;
    // The fraction runs from 0 to 1 along the ray: 0.2 of 50 m is 10 m. On a miss, distance is
    // left untouched.
    distance = callback.m_closestHitFraction * length;
    return true;
}

size_t BulletBaseline::PairCount() const {
    // These are pairs whose broadphase boxes overlap, whether or not the shapes touch.
    return static_cast<size_t>(impl_->broadphase.getOverlappingPairCache()->getNumOverlappingPairs());
}

size_t BulletBaseline::ContactPointCount() const {
    size_t points = 0;
    for (int i = 0; i < impl_->dispatcher.getNumManifolds(); ++i)
        points += static_cast<size_t>(impl_->dispatcher.getManifoldByIndexInternal(i)->getNumContacts());
    return points;
}

uint64_t BulletBaseline::TriggerEntries(int body) const { return impl_->entries[static_cast<size_t>(body)]; }

}  // namespace lw
