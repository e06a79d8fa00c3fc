/*
 * Holds one scene object's state and answers searches for its components, while the World does the
 * work that reaches beyond the object. AddComponent builds a component and hands it to Attach,
 * which links it to its owner and reports it to the World. Searches scan components_ in attach
 * order, skip removed entries and follow Transform links to children or parents. Changes of tag,
 * layer and active flag go through setters so that the World or the components learn of them.
 */
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace lw {

class World;

// An object of the scene: a name, a tag, a layer (0 to 31), an active flag, a transform and
// components. Created and destroyed through its World.
class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& GetWorld() const { return *world_; }
    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // The constructor of T runs before Attach sets the owner, so it must not call GetWorld or
    // GetTransform. The returned reference stays valid when components_ grows, because the vector
    // holds pointers.
    template <typename T, typename... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    // Matches by dynamic_cast, so T may be a base class; the first match in attach order wins, and
    // nullptr means none.
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (!c->Removed())
                if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // Appends to `out` without clearing it, which lets GetComponentsInChildren gather a whole
    // subtree in one vector.
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (!c->Removed())
                if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    // This object first, then its descendants depth first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search for its whole branch, not just for itself.
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.Children())
            if (T* t = child->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* child : transform_.Children())
            child->GetGameObject().GetComponentsInChildren(out, includeInactive);
    }
    // Starts at this object itself and, unlike the child searches, ignores the active flags.
    template <typename T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->Parent())
            if (T* c = t->GetGameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    // Marks a root object to survive scene loads.
    void DontDestroyOnLoad() { survivesLoads_ = true; }
    bool SurvivesLoads() const { return survivesLoads_; }
    bool Destroyed() const { return !Alive(); }
    // Rises with each object its World creates: "the first camera" means the first made.
    uint64_t CreationOrder() const { return creationOrder_; }

private:
    friend class World;
    friend class Transform;
    void Attach(std::unique_ptr<Component> component);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    uint64_t creationOrder_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool survivesLoads_ = false;
    // Declared before components_, so it is destroyed after them and a component's transform
    // pointer still holds in its destructor.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace lw
