#pragma once
#include "platform/core/Ref.h"

namespace lw {

class GameObject;
class Transform;
class World;

// Anything attached to a game object. The engine's own components (rigid bodies, colliders,
// cameras, widgets) derive from this; the game's components derive from Behaviour.
class Component : public Object {
public:
    ~Component() override = default;

    GameObject& GetGameObject() const { return *owner_; }
    Transform& GetTransform() const { return *transform_; }  // inline: asked for everywhere, every step
    World& GetWorld() const;

    // Lifecycle. Awake runs once, when the object is first active after it was built;
    // OnEnable on each activation (of the component or its object), OnDisable on each
    // deactivation and before destruction; OnDestroy last.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // The owner's layer changed (physics re-files its colliders).
    virtual void OnLayerChanged() {}

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, awake, not removed, and its object active in the hierarchy.
    bool IsActiveAndEnabled() const;
    bool Removed() const { return removed_; }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    Transform* transform_ = nullptr;  // the owner's
    bool enabled_ = true;
    bool awoken_ = false;
    bool pendingAwake_ = false;   // built inside a set-up scope; woken when the scope ends
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool removed_ = false;
    bool behaviour_ = false;      // a Behaviour, as found when it was attached
};

}  // namespace lw
