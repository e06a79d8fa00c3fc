#pragma once
// A headless world with helpers to place boxes, bodies and triggers, and behaviours that record
// what physics tells them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

namespace lw::test {

// What an OnCollisionEnter was told, copied out of the call.
struct SeenCollision {
    std::string other;  // the other collider's object
    std::string tag;
    int layer = 0;
    bool otherHasBody = false;
    Collider* thisCollider = nullptr;
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity;
};

class ContactLog : public Behaviour {
public:
    void OnCollisionEnter(const Collision& c) override {
        SeenCollision seen{c.GetGameObject().Name(),
                           c.GetGameObject().Tag(),
                           c.GetGameObject().Layer(),
                           c.rigidbody != nullptr,
                           nullptr,
                           {},
                           c.relativeVelocity};
        for (size_t i = 0; i < c.ContactCount(); ++i) seen.contacts.push_back(c.GetContact(i));
        if (!seen.contacts.empty()) seen.thisCollider = seen.contacts[0].thisCollider;
        collisions.push_back(seen);
    }
    void OnTriggerEnter(Collider& other) override { triggers.push_back(other.GetGameObject().Name()); }

    std::vector<SeenCollision> collisions;
    std::vector<std::string> triggers;
};

// Writes a velocity every fixed step, as the game's riders do; keepFall leaves the vertical speed
// to gravity and contacts.
class Rider : public Behaviour {
public:
    void FixedUpdate() override {
        auto* body = GetGameObject().GetComponent<Rigidbody>();
        Vector3 v = velocity;
        if (keepFall) v.y = body->Velocity().y;
        body->SetVelocity(v);
    }
    Vector3 velocity;
    bool keepFall = true;
};

class PhysicsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        Registry::Clear();
        Log::SetEcho(true);
    }

    // At a world position, or at a local one under a parent.
    GameObject& Object(const std::string& name, const Vector3& position, Transform* parent = nullptr) {
        GameObject& o = world.CreateObject(name, parent);
        o.GetTransform().SetLocalPosition(position);
        return o;
    }
    BoxCollider& Box(GameObject& o, const Vector3& size, bool trigger = false) {
        auto& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        box.SetTrigger(trigger);
        return box;
    }
    // A static box: a floor, a wall, a marker.
    GameObject& StaticBox(const std::string& name, const Vector3& position, const Vector3& size, bool trigger = false) {
        GameObject& o = Object(name, position);
        Box(o, size, trigger);
        return o;
    }
    Rigidbody& BodyBox(const std::string& name, const Vector3& position, const Vector3& size, float mass = 1.0f) {
        GameObject& o = Object(name, position);
        Box(o, size);
        auto& body = o.AddComponent<Rigidbody>();
        body.SetMass(mass);
        return body;
    }
    // Runs whole fixed steps, one frame each.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) world.Frame(World::kFixedStep);
    }
    PhysicsWorld& Module() { return world.Module<PhysicsWorld>(); }

    World world{7};
};

}  // namespace lw::test
