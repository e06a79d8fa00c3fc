// GameObject, Component and Behaviour: thin members that hand the real work to their World.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace lw {

std::string TypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so it must be released with free, not delete.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                std::free);
    std::string result = status == 0 && name ? name.get() : type.name();
    // The class name alone reads best in a log line.
    if (result.find('<') == std::string::npos) {
        // Names containing '<' skip this step, because the last "::" could lie inside the template
        // arguments.
        size_t colon = result.rfind("::");
        if (colon != std::string::npos) result.erase(0, colon + 2);
    }
    return result;
}

// Does not return: the fault is logged before the abort so that the type's name is on record.
void AbsentReferenceFault(const std::type_info& type) {
    Log::SetupFault("a reference to {} was used while absent", TypeName(type));
    std::abort();
}

// ---- GameObject ----

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetTag(std::string tag) {
    if (tag == tag_) return;
    tag_ = std::move(tag);
    // Counts real changes only; setting the same tag again returns earlier.
    ++world_->tagWrites_;
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        // A layer out of range is logged and the old one stays in force.
        Log::SetupFault("layer {} for \"{}\" is outside 0 to 31", layer, name_);
        return;
    }
    if (layer == layer_) return;
    layer_ = layer;
    // Runs after layer_ is stored, so callbacks read the new layer. Indexing with a fresh size
    // each pass stays valid if a callback attaches a component.
    for (size_t i = 0; i < components_.size(); ++i)
        if (!components_[i]->Removed()) components_[i]->OnLayerChanged();
}

void GameObject::SetActive(bool active) {
    // Repeating the current state or touching a destroyed object does nothing, so no propagation
    // runs.
    if (activeSelf_ == active || Destroyed()) return;
    activeSelf_ = active;
    world_->PropagateActivation(*this);
}

// The owner, the transform and the list entry are in place before the World hears of the
// component, so code called from there can use GetWorld and find it by GetComponent.
void GameObject::Attach(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.owner_ = this;
    c.transform_ = &transform_;
    components_.push_back(std::move(component));
    world_->OnComponentAttached(c);
}

// ---- Component ----

World& Component::GetWorld() const { return owner_->GetWorld(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    owner_->GetWorld().OnComponentEnabledChanged(*this);
}

bool Component::IsActiveAndEnabled() const {
    // Tests enabledCalled_, not enabled_: a component still waiting to be woken is enabled but has
    // not had OnEnable.
    return enabledCalled_ && !removed_ && owner_->ActiveInHierarchy();
}

// ---- Behaviour ----

Behaviour::~Behaviour() = default;

// The first match wins if a name was bound twice. Bind only appends, so an index given to the
// World keeps its meaning.
int Behaviour::FindMethod(std::string_view method) const {
    for (size_t i = 0; i < methods_.size(); ++i)
        if (methods_[i].name == method) return static_cast<int>(i);
    return -1;
}

namespace {
// typeid on the reference yields the derived class, so the log names the actual component type.
int BoundOrLogged(const Behaviour& b, std::string_view method, const char* what) {
    int index = b.FindMethod(method);
    if (index < 0)
        Log::SetupFault("{}(\"{}\") on {}: no method of that name can be called by name", what, method,
                        TypeName(typeid(b)));
    return index;
}
}  // namespace

void Behaviour::Invoke(std::string_view method, float delaySeconds) {
    int index = BoundOrLogged(*this, method, "Invoke");
    // A removed component schedules nothing, without a log line.
    if (index >= 0 && !Removed()) GetWorld().Schedule(*this, index, delaySeconds, 0.0, false);
}

void Behaviour::InvokeRepeating(std::string_view method, float delaySeconds, float periodSeconds) {
    int index = BoundOrLogged(*this, method, "InvokeRepeating");
    if (index >= 0 && !Removed()) GetWorld().Schedule(*this, index, delaySeconds, periodSeconds, true);
}

void Behaviour::CancelInvoke(std::string_view method) {
    int index = FindMethod(method);
    // -1 stands for every method in CancelScheduled, so a name that was not found must stop here
    // or it would cancel them all.
    if (index >= 0) GetWorld().CancelScheduled(*this, index);
}

void Behaviour::CancelInvoke() { GetWorld().CancelScheduled(*this, -1); }

bool Behaviour::IsInvoking(std::string_view method) const {
    int index = FindMethod(method);
    return index >= 0 && GetWorld().IsScheduled(*this, index);
}

bool Behaviour::IsInvoking() const { return GetWorld().IsScheduled(*this, -1); }

bool Behaviour::CallByName(std::string_view method) {
    int index = BoundOrLogged(*this, method, "Call");
    // The result tells whether the name was bound, not how the method fared.
    if (index < 0) return false;
    CallMethod(index);
    return true;
}

uint64_t Behaviour::StartCoroutine(Sequence sequence) { return GetWorld().StartSequence(*this, std::move(sequence)); }
void Behaviour::StopCoroutine(uint64_t id) { GetWorld().StopSequence(id); }
void Behaviour::StopAllCoroutines() { GetWorld().StopSequences(*this); }

// ---- Sequence awaiters ----

void WaitForSeconds::await_suspend(Sequence::Handle h) const {
    World& w = World::Current();
    h.promise().resumeAt = w.Now() + seconds;
    h.promise().realtime = false;
    // Inside a frame the earliest resumption is the next one, so even a wait of 0 s yields: in
    // frame 120 this stores 121, between frames 120.
    h.promise().resumeFrame = w.FrameCount() + (w.InFrame() ? 1 : 0);
}

void WaitForSecondsRealtime::await_suspend(Sequence::Handle h) const {
    World& w = World::Current();
    // Measured on the unscaled clock, so the wait is unaffected by the time scale.
    h.promise().resumeAt = w.RealTime() + seconds;
    h.promise().realtime = true;
    h.promise().resumeFrame = w.FrameCount() + (w.InFrame() ? 1 : 0);
}

void NextFrame::await_suspend(Sequence::Handle h) const {
    World& w = World::Current();
    // A deadline of 0 on the real clock has already passed, leaving resumeFrame as the only thing
    // to wait for.
    h.promise().resumeAt = 0;
    h.promise().realtime = true;
    h.promise().resumeFrame = w.FrameCount() + (w.InFrame() ? 1 : 0);
}

}  // namespace lw
