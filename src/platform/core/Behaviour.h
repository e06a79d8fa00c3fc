#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Sequence.h"

namespace lw {

struct Collision;
class Collider;

// The base of the game's components. Override what you need; one frame calls them in this order:
// pending Start, then per fixed step FixedUpdate, the physics step and its contact callbacks,
// then Update, due timed sequences, due scheduled calls, LateUpdate, animation and IK, OnGUI.
class Behaviour : public Component {
public:
    ~Behaviour() override;

    // The frame's own calls, empty here: the first call of one that is not overridden marks it, and
    // the frame passes it over from then on (an override never calls these).
    virtual void Start() {}
    virtual void Update() { emptyCalls_ |= kNoUpdate; }
    virtual void LateUpdate() { emptyCalls_ |= kNoLateUpdate; }
    virtual void FixedUpdate() { emptyCalls_ |= kNoFixedUpdate; }
    virtual void OnCollisionEnter(const Collision& collision) {}
    virtual void OnTriggerEnter(Collider& other) {}
    virtual void OnGUI() { emptyCalls_ |= kNoOnGUI; }
    virtual void OnAnimatorIK(int layerIndex) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}

    // Scheduled calls by name, in game time. They run on inactive objects too and are dropped
    // with their component. A name that was never bound is logged as a set-up fault.
    void Invoke(std::string_view method, float delaySeconds);
    void InvokeRepeating(std::string_view method, float delaySeconds, float periodSeconds);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;

    // Timed sequences. The sequence runs now up to its first wait.
    uint64_t StartCoroutine(Sequence sequence);
    void StopCoroutine(uint64_t id);
    void StopAllCoroutines();

    bool Started() const { return started_; }
    // Calls a bound method by name at once; false when no such name is bound.
    bool CallByName(std::string_view method);
    // The index of a bound method, or -1.
    int FindMethod(std::string_view method) const;
    const std::string& MethodName(int index) const { return methods_[static_cast<size_t>(index)].name; }
    void CallMethod(int index) { methods_[static_cast<size_t>(index)].call(*this); }

protected:
    // Names a method that schedules may call; done in the component's constructor.
    template <typename T>
    void Bind(std::string_view name, void (T::*method)()) {
        methods_.push_back({std::string(name), [method](Behaviour& self) { (static_cast<T&>(self).*method)(); }});
    }

private:
    friend class World;
    struct BoundMethod {
        std::string name;
        std::function<void(Behaviour&)> call;
    };
    std::vector<BoundMethod> methods_;
    enum : uint8_t { kNoUpdate = 1, kNoLateUpdate = 2, kNoFixedUpdate = 4, kNoOnGUI = 8 };
    uint8_t emptyCalls_ = 0;
    uint8_t listed_ = 0;       // the frame's calls whose World list holds this one (kNo* bits)
    uint64_t attachOrder_ = 0; // its place among the World's behaviours: the order they run in
    bool started_ = false;
    bool startQueued_ = false;
};

}  // namespace lw
