#include "platform/core/World.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace lw {

std::string TypeName(const std::type_info& type);

namespace {
constexpr double kTimeEpsilon = 1e-9;  // s: frame sums of 1/60 must not miss a due step

// The transparent std::less<> lets the find functions look up a string_view without building a
// std::string.
struct RegistryData {
    std::map<std::string, SceneSetup, std::less<>> scenes;
    std::map<std::string, ResourceSetup, std::less<>> resources;
};
// Built at its first use, so a registration made during static initialisation elsewhere finds the
// maps ready.
RegistryData& TheRegistry() {
    static RegistryData data;
    return data;
}
}  // namespace

// ---- Registry ----

void Registry::RegisterScene(std::string name, SceneSetup setup) {
    // Registering a name again replaces its earlier set-up.
    TheRegistry().scenes[std::move(name)] = std::move(setup);
}
void Registry::RegisterResource(std::string path, ResourceSetup setup) {
    TheRegistry().resources[std::move(path)] = std::move(setup);
}
// The pointer leads into the map: Clear ends it, and registering the same name again changes what
// it points to. Callers that run the set-up copy it first.
const SceneSetup* Registry::FindScene(std::string_view name) {
    auto& scenes = TheRegistry().scenes;
    auto it = scenes.find(name);
    return it == scenes.end() ? nullptr : &it->second;
}
const ResourceSetup* Registry::FindResource(std::string_view path) {
    auto& resources = TheRegistry().resources;
    auto it = resources.find(path);
    return it == resources.end() ? nullptr : &it->second;
}
void Registry::Clear() {
    TheRegistry().scenes.clear();
    TheRegistry().resources.clear();
}

// ---- World ----

// The worlds alive, in the order they were made: the newest is the current one. A world may go
// before a newer one does (a test's fixture, say), so it leaves the list wherever it stands.
static std::vector<World*>& LiveWorlds() {
    static std::vector<World*> live;
    return live;
}

World::World(uint64_t seed) : random_(seed) {
    LiveWorlds().push_back(this);
    current_ = this;
    calls_.reserve(256);
    callsAddedWhileRunning_.reserve(64);
    behaviours_.reserve(256);
    movedTransforms_.reserve(256);
    takingMoved_.reserve(256);
    pendingStarts_.reserve(64);
    sequences_.reserve(64);
}

World::~World() {
    // Objects go first: their components unregister from the modules, which outlive them.
    for (auto& object : objects_)
        if (!object->Destroyed() && !object->GetTransform().Parent()) MarkDestroyed(*object);
    SweepDestroyed();
    objects_.clear();
    for (auto& s : sequences_)
        if (s.handle) s.handle.destroy();
    sequences_.clear();
    modules_.clear();
    auto& live = LiveWorlds();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (current_ == this) current_ = live.empty() ? nullptr : live.back();
}

void World::NoCurrentFault() {
    Log::Error("Engine fault: no World is running");
    std::abort();
}

// One counter for the whole process, not one per world: successive calls give 0, 1, 2 and so on.
size_t World::NextModuleId() {
    static size_t next = 0;
    return next++;
}

// ---- Objects ----

// Told by a flag set as it was attached: a cast looks through type names, and objects switch on
// and off every step of a busy ride.
Behaviour* World::AsBehaviour(Component& c) { return c.behaviour_ ? static_cast<Behaviour*>(&c) : nullptr; }

// The parent is set without keeping the world placement, so the new object's local values count
// from the parent. Objects live on the heap, so the returned reference holds when objects_ grows.
GameObject& World::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    object.creationOrder_ = nextObjectOrder_++;
    if (parent) object.GetTransform().SetParent(parent, false);
    return object;
}

// Called from the Transform's destructor, so that the list keeps no pointer to freed memory.
void World::ForgetMoved(const Transform& transform) {
    std::erase(movedTransforms_, &transform);
}

// The one place that pays for the dynamic_cast; AsBehaviour reads the flag set here. The attach
// order given here is also the order in which the phases call behaviours.
void World::OnComponentAttached(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        c.behaviour_ = true;
        b->attachOrder_ = nextAttachOrder_++;
        behaviours_.push_back(b);
    }
    // During a set-up the component only queues, so that its Awake finds the whole scene or copy
    // built. Otherwise it wakes at once, or, on an inactive object, when SetActiveState switches
    // that object on.
    if (!setupScopes_.empty()) {
        c.pendingAwake_ = true;
        setupScopes_.back().push_back(&c);
    } else if (c.owner_->ActiveInHierarchy()) {
        Wake(c);
    }
}

// Can be called repeatedly: awoken_ lets Awake run once in a lifetime, and enabledCalled_ pairs
// each OnEnable with one OnDisable. A disabled component on an active object still gets its Awake
// here, but no OnEnable.
void World::Wake(Component& c) {
    if (c.removed_) return;
    GameObject& owner = *c.owner_;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Awake may have deactivated its own object or disabled the component.
    if (c.removed_ || !owner.ActiveInHierarchy() || !c.enabled_ || c.enabledCalled_) return;
    // Set before OnEnable runs, so that a component which disables itself in there is seen as
    // enabled and gets its OnDisable.
    c.enabledCalled_ = true;
    Behaviour* b = AsBehaviour(c);
    // A behaviour that has already started rejoins the phases here, as RunPhase drops disabled
    // ones. One that has not is listed by RunPendingStarts, so it gets no Update before its Start.
    if (b && b->started_) ListForPhases(*b);
    c.OnEnable();
    if (b && !b->started_ && !b->startQueued_) {
        b->startQueued_ = true;
        pendingStarts_.push_back(b);
    }
}

// Sequences stop even when OnEnable was never called, since they depend on the object being active
// and not on the component being enabled.
void World::DisableComponent(Component& c) {
    if (Behaviour* b = AsBehaviour(c)) StopSequences(*b);
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.OnDisable();
}

// Disabling just the component leaves its sequences running; switching off its object goes through
// DisableComponent, which stops them.
void World::OnComponentEnabledChanged(Component& c) {
    if (c.removed_ || c.pendingAwake_ || !c.awoken_ || !c.owner_->ActiveInHierarchy()) return;
    if (c.enabled_) {
        Wake(c);
    } else if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        c.OnDisable();
    }
}

// An object is active when its own switch is on and its parent is active in turn. Where the result
// equals the stored flag the walk ends, so a child switched off by itself shields its subtree from
// changes above.
void World::PropagateActivation(GameObject& object) {
    Transform* parent = object.GetTransform().Parent();
    bool active = !object.Destroyed() && object.activeSelf_ && (!parent || parent->GetGameObject().activeInHierarchy_);
    if (active != object.activeInHierarchy_) SetActiveState(object, active);
}

void World::SetActiveState(GameObject& object, bool active) {
    if (active) {
        // The whole subtree is active before any of its components is enabled, so that an
        // OnEnable may use its children (play a sound on one, show another).
        MarkActive(object);
        WakeActivated(object);
        return;
    }
    object.activeInHierarchy_ = false;
    auto& components = object.components_;
    for (size_t i = 0; i < components.size(); ++i) {
        Component& c = *components[i];
        if (c.removed_ || c.pendingAwake_) continue;
        if (object.activeInHierarchy_) break;  // an OnDisable switched it on again
        DisableComponent(c);
    }
    // Children follow the state the object ended with.
    const auto& children = object.GetTransform().Children();
    for (size_t i = 0; i < children.size(); ++i) PropagateActivation(children[i]->GetGameObject());
}

void World::MarkActive(GameObject& object) {
    object.activeInHierarchy_ = true;
    for (Transform* child : object.GetTransform().Children()) {
        GameObject& o = child->GetGameObject();
        if (!o.Destroyed() && o.activeSelf_ && !o.activeInHierarchy_) MarkActive(o);
    }
}

void World::WakeActivated(GameObject& object) {
    // Parents before children, each object's components in order. An Awake or OnEnable may switch
    // objects off again (its own, a child's): what is no longer active is passed over, and what it
    // switches on is woken there and then, which the walk finds done.
    auto& components = object.components_;
    for (size_t i = 0; i < components.size(); ++i) {
        if (!object.activeInHierarchy_) return;
        Component& c = *components[i];
        if (c.removed_ || c.pendingAwake_) continue;
        Wake(c);
    }
    const auto& children = object.GetTransform().Children();
    for (size_t i = 0; i < children.size(); ++i) {
        if (!object.activeInHierarchy_) return;
        GameObject& child = children[i]->GetGameObject();
        if (child.activeInHierarchy_) WakeActivated(child);
    }
}

World::SetupScope::SetupScope(World& world) : world_(world) {
    world_.setupScopes_.emplace_back();  // a nested scope is merged into the outer one at its end
}

World::SetupScope::~SetupScope() {
    // Taken off the stack before any Awake runs, so that a component attached by an Awake does not
    // join a list that nobody will wake.
    std::vector<Component*> built = std::move(world_.setupScopes_.back());
    world_.setupScopes_.pop_back();
    if (!world_.setupScopes_.empty()) {
        // A copy built inside another set-up wakes with it.
        auto& outer = world_.setupScopes_.back();
        outer.insert(outer.end(), built.begin(), built.end());
        return;
    }
    // All are released before the first Awake, because that Awake may switch on another object of
    // this set-up, and SetActiveState passes over components still pending. Wake then does nothing
    // more for those already woken.
    for (Component* c : built) c->pendingAwake_ = false;
    // An Awake may destroy objects of this set-up (a second copy of a one-of-a-kind manager
    // removes itself): their memory is kept until every component here has been looked at.
    ++world_.waking_;
    for (Component* c : built)
        if (!c->removed_ && !c->owner_->Destroyed() && c->owner_->ActiveInHierarchy()) world_.Wake(*c);
    --world_.waking_;
    // Within a frame the sweep is left to the frame's end, and within a nested wake to the
    // outermost one.
    if (!world_.inFrame_ && world_.waking_ == 0) world_.SweepDestroyed();
}

void World::MarkDestroyed(GameObject& object) {
    if (object.Destroyed()) return;
    // Children first, so that each component sees a live parent in its OnDisable.
    const auto& children = object.GetTransform().Children();
    for (size_t i = 0; i < children.size(); ++i) MarkDestroyed(children[i]->GetGameObject());
    for (auto& c : object.components_) ReleaseComponent(*c);
    // Written directly instead of through SetActiveState, as ReleaseComponent has already made the
    // OnDisable calls.
    object.activeInHierarchy_ = false;
    // The life token is cleared last, so a Ref to the object still tests true in its components'
    // OnDisable and OnDestroy.
    object.Object::MarkDestroyed();
    needsSweep_ = true;
}

void World::ReleaseComponent(Component& c) {
    if (c.removed_) return;
    DisableComponent(c);
    // OnDestroy answers Awake: a component that never awoke, say on an object that was never
    // active, gets none.
    if (c.awoken_) c.OnDestroy();
    c.removed_ = true;
    c.MarkDestroyed();
    if (Behaviour* b = AsBehaviour(c)) {
        // A negative method stands for all of the owner's calls.
        CancelScheduled(*b, -1);
        StopSequences(*b);
        auto it = std::find(behaviours_.begin(), behaviours_.end(), b);
        // Emptied, not erased, to keep the other positions; SweepDestroyed closes the gaps here,
        // and RunPendingStarts skips those in its queue.
        if (it != behaviours_.end()) *it = nullptr;
        auto pending = std::find(pendingStarts_.begin(), pendingStarts_.end(), b);
        if (pending != pendingStarts_.end()) *pending = nullptr;
    }
    for (auto& m : modules_) m->OnComponentDestroyed(c);
    needsSweep_ = true;
}

void World::Destroy(GameObject& object) {
    if (object.Destroyed()) return;
    MarkDestroyed(object);
    // Called from an Update, this leaves the memory in place until the frame ends; called with
    // nothing under way, it frees it before returning, and the reference passed in is then dead.
    if (!inFrame_ && setupScopes_.empty() && waking_ == 0) SweepDestroyed();
}

void World::Destroy(Component& component) {
    ReleaseComponent(component);
    if (!inFrame_ && setupScopes_.empty() && waking_ == 0) SweepDestroyed();
}

void World::SweepDestroyed() {
    if (!needsSweep_) return;
    needsSweep_ = false;
    // The phase lists let go of destroyed behaviours before their memory goes.
    for (PhaseList& list : phases_) {
        for (PhaseEntry& e : list.entries)
            if (e.behaviour && e.behaviour->removed_) {
                e.behaviour = nullptr;
                list.gaps = true;
            }
        CompactPhase(list);
    }
    for (auto& object : objects_) {
        GameObject& o = *object;
        if (o.Destroyed()) {
            // A surviving parent must drop its pointer before the child is freed. When the parent
            // is destroyed too, both go together and need no detaching.
            Transform* parent = o.GetTransform().Parent();
            if (parent && !parent->GetGameObject().Destroyed()) parent->DetachChild(&o.GetTransform());
            continue;
        }
        auto& cs = o.components_;
        cs.erase(std::remove_if(cs.begin(), cs.end(), [](const auto& c) { return c->removed_; }), cs.end());
    }
    objects_.erase(std::remove_if(objects_.begin(), objects_.end(), [](const auto& o) { return o->Destroyed(); }),
                   objects_.end());
    behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
}

// Inactive objects are passed over. Among several matches the earliest created wins, as objects_
// keeps creation order through sweeps.
GameObject* World::Find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->ActiveInHierarchy() && o->Name() == name) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects_)
        if (o->ActiveInHierarchy() && o->CompareTag(tag)) return o.get();
    return nullptr;
}

// Matches are appended; what out already holds is kept.
void World::FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
    for (const auto& o : objects_)
        if (o->ActiveInHierarchy() && o->CompareTag(tag)) out.push_back(o.get());
}

// ---- Scenes and resources ----

void World::LoadScene(std::string_view name) {
    if (!Registry::FindScene(name)) {
        Log::SetupFault("there is no scene named \"{}\"", name);
        return;
    }
    // Copied, as the caller's text may be gone by the end of the frame. A second load in the same
    // frame replaces the first.
    pendingScene_ = std::string(name);
    hasPendingScene_ = true;
    if (!inFrame_) {
        hasPendingScene_ = false;
        LoadSceneNow(pendingScene_);
    }
}

bool World::LoadSceneNow(std::string_view name) {
    const SceneSetup* setup = Registry::FindScene(name);
    if (!setup) {
        Log::SetupFault("there is no scene named \"{}\"", name);
        return false;
    }
    SceneSetup build = *setup;  // the registry may change while the scene builds
    // Modules hear of the unload while the old scene's objects still exist.
    for (auto& m : modules_) m->BeforeSceneUnload();
    UnloadScene();
    // Name, count and load time are set before the build, so that the new scene's Awake calls read
    // its own values.
    sceneName_ = std::string(name);
    ++sceneLoads_;
    sceneLoadTime_ = time_;
    BuildScene(build);
    return true;
}

void World::UnloadScene() {
    for (size_t i = 0; i < objects_.size(); ++i) {
        // Just the roots are asked: a child goes or stays with its root, whatever its own setting.
        GameObject& o = *objects_[i];
        if (!o.Destroyed() && !o.GetTransform().Parent() && !o.SurvivesLoads()) MarkDestroyed(o);
    }
    SweepDestroyed();
}

void World::BuildScene(const SceneSetup& setup) {
    // The scope closes after the set-up function has returned, and that is when the new components
    // wake.
    SetupScope scope(*this);
    setup(*this);
}

GameObject* World::Instantiate(std::string_view path, const Vector3& position, const Quaternion& rotation) {
    const ResourceSetup* setup = Registry::FindResource(path);
    if (!setup) {
        Log::SetupFault("there is no resource at \"{}\"", path);
        return nullptr;
    }
    ResourceSetup build = *setup;
    SetupScope scope(*this);
    GameObject& root = build(*this);
    // Placed before the scope closes, so that an Awake already sees the copy where it belongs.
    root.GetTransform().SetPositionAndRotation(position, rotation);
    return &root;
}

// ---- Frame ----

void World::RunPendingStarts() {
    // Repeats until the queue stays empty, since a Start may enable further behaviours, whose
    // Start then runs in this same pass. Each batch is swapped out first so that new entries do
    // not disturb the walk.
    while (!pendingStarts_.empty()) {
        std::vector<Behaviour*> batch;
        batch.swap(pendingStarts_);
        for (Behaviour* b : batch) {
            if (!b) continue;
            b->startQueued_ = false;
            if (b->started_ || !b->IsActiveAndEnabled()) continue;  // queued again when enabled
            // Marked and listed before Start, so that a Start which switches its behaviour off and
            // on again does not queue it for a second one.
            b->started_ = true;
            ListForPhases(*b);
            b->Start();
        }
        // Keep the larger buffer to avoid allocating next frame.
        if (pendingStarts_.empty()) {
            batch.clear();
            pendingStarts_.swap(batch);
        }
    }
}

// Joins each phase whose bit is neither marked empty nor already listed, at the place its attach
// order gives: order 7 goes between 5 and 9.
void World::ListForPhases(Behaviour& b) {
    for (int phase = 0; phase < kPhaseCount; ++phase) {
        const uint8_t bit = kPhaseBits[phase];
        if ((b.emptyCalls_ | b.listed_) & bit) continue;
        b.listed_ |= bit;
        PhaseList& list = phases_[phase];
        auto at = std::upper_bound(list.entries.begin(), list.entries.end(), b.attachOrder_,
                                   [](uint64_t order, const PhaseEntry& e) { return order < e.order; });
        list.entries.insert(at, PhaseEntry{b.attachOrder_, &b});
        // Tells a walk under way in RunPhase that positions have shifted.
        ++list.inserts;
    }
}

void World::CompactPhase(PhaseList& list) {
    // A walk relies on its positions, so gaps made during it are closed when it ends.
    if (!list.gaps || list.walking) return;
    list.gaps = false;
    std::erase_if(list.entries, [](const PhaseEntry& e) { return !e.behaviour; });
}

// One of the frame's calls over its list, as a walk of every behaviour in attach order would make
// it: one listed while the walk is under way runs in it when it comes after the one running.
template <int Phase>
void World::RunPhase() {
    constexpr uint8_t bit = kPhaseBits[Phase];
    PhaseList& list = phases_[Phase];
    auto& entries = list.entries;
    list.walking = true;
    size_t count = entries.size();  // changes only as entries are listed
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = entries[i].behaviour;
        if (!b) continue;
        if (!(b->emptyCalls_ & bit) && b->IsActiveAndEnabled()) {
            const uint64_t order = entries[i].order, inserts = list.inserts;
            if constexpr (Phase == 0) b->FixedUpdate();
            else if constexpr (Phase == 1) b->Update();
            else if constexpr (Phase == 2) b->LateUpdate();
            else b->OnGUI();
            // With orders 2, 5, 9 and 5 running at index 1, listing 3 gives 2, 3, 5, 9. The search
            // finds index 3, less one is 2, where 5 now stands, and 9 comes next. The new 3 waits
            // for the next walk, while a new 7 would still run in this one.
            if (list.inserts != inserts) {
                // Entries were listed while it ran: it stands where its order says (it is still there,
                // for a walk only empties the entries of those that leave).
                i = static_cast<size_t>(
                        std::upper_bound(entries.begin(), entries.end(), order,
                                         [](uint64_t o, const PhaseEntry& e) { return o < e.order; }) -
                        entries.begin()) -
                    1;
                count = entries.size();
            }
        } else if (!b->enabledCalled_ || b->removed_ || (b->emptyCalls_ & bit)) {
            // Listed again as it is next enabled (its OnEnable); never once destroyed or empty here.
            // One still enabled on an object that is off stays: it takes part once the object is on.
            b->listed_ &= static_cast<uint8_t>(~bit);
            entries[i].behaviour = nullptr;
            list.gaps = true;
        }
    }
    list.walking = false;
    CompactPhase(list);
}

void World::Frame(double realSeconds) {
    // By index: a module may bring another into being.
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->BeforeFrame(realSeconds);
    // Until here a Destroy or LoadScene takes effect at once; from here on both wait for the end
    // of the frame.
    inFrame_ = true;
    unscaledDeltaTime_ = realSeconds;
    realTime_ += realSeconds;
    // A long stall is cut before scaling, which bounds the fixed steps it can bring due. The
    // real-time values keep the full length.
    double scaled = std::min(realSeconds, kMaximumDeltaTime) * timeScale_;
    deltaTime_ = scaled;

    RunPendingStarts();
    time_ += scaled;
    // Time left over carries to later frames: a frame of two and a half steps, starting level,
    // runs two and leaves half a step.
    while (fixedTime_ + kFixedStep <= time_ + kTimeEpsilon) {
        fixedTime_ += kFixedStep;
        inFixedStep_ = true;
        // Repeated for each step, so that a behaviour made in one step has started before its
        // first FixedUpdate in the next.
        RunPendingStarts();
        RunPhase<0>();  // FixedUpdate
        for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->FixedStep(kFixedStep);
        inFixedStep_ = false;
    }

    RunPendingStarts();
    RunPhase<1>();  // Update
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->AfterUpdate(deltaTime_);
    // Sequences and scheduled calls come between Update and LateUpdate, so LateUpdate sees what
    // they moved.
    RunSequences();
    RunScheduledCalls();
    RunPhase<2>();  // LateUpdate
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->AfterLateUpdate(deltaTime_);
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i]->Draw();
    RunPhase<3>();  // OnGUI

    SweepDestroyed();
    ++frameCount_;
    inFrame_ = false;
    // Loaded with inFrame_ already off, so that the new scene's SetupScope can sweep once its
    // wakes are done.
    if (hasPendingScene_) {
        hasPendingScene_ = false;
        LoadSceneNow(pendingScene_);
    }
}

void World::RunFor(double seconds, double frameSeconds) {
    if (frameSeconds <= 0) return;
    // Rounds to the nearest whole number of frames: 0.5 s in frames of 0.3 s gives 1.67, so two
    // frames run.
    auto frames = static_cast<long long>(seconds / frameSeconds + 0.5);
    for (long long i = 0; i < frames; ++i) Frame(frameSeconds);
}

void World::RunFrames(int frames, double frameSeconds) {
    for (int i = 0; i < frames; ++i) Frame(frameSeconds);
}

// ---- Scheduled calls ----

void World::Schedule(Behaviour& owner, int method, double delay, double period, bool repeating) {
    ScheduledCall call{time_ + std::max(0.0, delay), nextCallOrder_++, &owner, std::max(0.0, period), method,
                       repeating, false};
    // Held aside until the run is over. A call that schedules itself with no delay would otherwise
    // come due again in the same loop and never let it end.
    if (runningCalls_) {
        callsAddedWhileRunning_.push_back(call);
    } else {
        calls_.push_back(call);
        std::push_heap(calls_.begin(), calls_.end(), CallLater{});
    }
}

// Entries are only marked, since taking one out of the middle would break the heap;
// RunScheduledCalls discards them as they come due.
void World::CancelScheduled(const Behaviour& owner, int method) {
    size_t cancelled = 0;
    for (auto* list : {&calls_, &callsAddedWhileRunning_})
        for (ScheduledCall& c : *list)
            if (c.owner == &owner && (method < 0 || c.method == method)) c.cancelled = true;
    // With 65 cancelled out of 100 the heap is rebuilt; with 65 out of 200 they stay until due.
    for (const ScheduledCall& c : calls_) cancelled += c.cancelled ? 1 : 0;
    // Drop cancelled entries once they are most of the heap, so that it cannot grow without end.
    if (cancelled > 64 && cancelled * 2 > calls_.size()) {
        calls_.erase(std::remove_if(calls_.begin(), calls_.end(), [](const ScheduledCall& c) { return c.cancelled; }),
                     calls_.end());
        std::make_heap(calls_.begin(), calls_.end(), CallLater{});
    }
}

// Asked from inside its own call, a repeating method tests true, as its next entry is already
// queued, and a single one false.
bool World::IsScheduled(const Behaviour& owner, int method) const {
    for (const auto* list : {&calls_, &callsAddedWhileRunning_})
        for (const ScheduledCall& c : *list)
            if (!c.cancelled && c.owner == &owner && (method < 0 || c.method == method)) return true;
    return false;
}

size_t World::PendingCallCount() const {
    size_t n = 0;
    for (const auto* list : {&calls_, &callsAddedWhileRunning_})
        for (const ScheduledCall& c : *list) n += c.cancelled ? 0 : 1;
    return n;
}

void World::RunScheduledCalls() {
    runningCalls_ = true;
    while (!calls_.empty() && calls_.front().due <= time_ + kTimeEpsilon) {
        std::pop_heap(calls_.begin(), calls_.end(), CallLater{});
        ScheduledCall call = calls_.back();
        calls_.pop_back();
        if (call.cancelled) continue;
        // The next run is queued before the method is called, so that the method can cancel its
        // own repetition.
        if (call.repeating) {
            ScheduledCall next = call;
            // Counted from the due time and not from now, so late frames do not shift the rhythm.
            // Due at 1.00 s with a period of 0.02 s and the time at 1.05 s, it runs for 1.00, 1.02
            // and 1.04 and is next due at 1.06.
            next.due = call.due + call.period;
            next.order = nextCallOrder_++;
            if (call.period > 0) {
                // Catch up within this frame, in due order, when periods are shorter than frames.
                calls_.push_back(next);
                std::push_heap(calls_.begin(), calls_.end(), CallLater{});
            } else {
                callsAddedWhileRunning_.push_back(next);  // a period of 0 runs once a frame
            }
        }
        call.owner->CallMethod(call.method);
    }
    runningCalls_ = false;
    for (const ScheduledCall& c : callsAddedWhileRunning_) {
        calls_.push_back(c);
        std::push_heap(calls_.begin(), calls_.end(), CallLater{});
    }
    callsAddedWhileRunning_.clear();
}

// ---- Sequences ----

namespace {
// The sequence being resumed, and whether a stop was asked for it meanwhile. A coroutine may be
// destroyed only while suspended, so such a stop has to wait.
Sequence::Handle gResuming = nullptr;
bool gStopResuming = false;
}  // namespace

// Takes over the coroutine and runs it up to its first wait before returning. The result is 0 when
// nothing was started; otherwise the id may already belong to a finished sequence, and stopping
// that does nothing.
uint64_t World::StartSequence(Behaviour& owner, Sequence sequence) {
    Sequence::Handle h = sequence.Release();
    if (!h || owner.Removed() || !owner.GetGameObject().ActiveInHierarchy()) {
        if (h) h.destroy();
        return 0;
    }
    uint64_t id = nextSequenceId_++;
    sequences_.push_back({id, &owner, h});
    ResumeSequence(sequences_.size() - 1);
    return id;
}

void World::ResumeSequence(size_t index) {
    Sequence::Handle h = sequences_[index].handle;
    // A sequence may start another while it runs, so the outer one's state is put aside and
    // restored.
    Sequence::Handle outer = gResuming;
    bool outerStop = gStopResuming;
    gResuming = h;
    gStopResuming = false;
    h.resume();
    bool stop = gStopResuming;
    gResuming = outer;
    gStopResuming = outerStop;
    // The vector may have grown while the sequence ran; find the entry again by handle.
    if (h.done() || stop) {
        // The entry is emptied before the coroutine is destroyed, so that a destructor of its
        // locals which stops sequences cannot destroy it twice. RunSequences removes the entry
        // later.
        for (auto& s : sequences_)
            if (s.handle == h) s.handle = nullptr;
        h.destroy();
    }
}

void World::StopSequence(uint64_t id) {
    for (auto& s : sequences_) {
        if (s.id != id || !s.handle) continue;
        if (s.handle == gResuming) {
            gStopResuming = true;  // destroyed once it has suspended
        } else {
            s.handle.destroy();
            s.handle = nullptr;
        }
    }
}

void World::StopSequences(const Behaviour& owner) {
    for (auto& s : sequences_) {
        if (s.owner != &owner || !s.handle) continue;
        if (s.handle == gResuming) {
            // The sequence still runs on to its next wait or its end, and ResumeSequence then
            // destroys it.
            gStopResuming = true;
        } else {
            s.handle.destroy();
            s.handle = nullptr;
        }
    }
}

size_t World::RunningSequenceCount() const {
    size_t n = 0;
    for (const auto& s : sequences_) n += s.handle ? 1 : 0;
    return n;
}

void World::RunSequences() {
    // Sequences started during this walk have already run to their first wait, so they are left
    // for a later frame. Entries are erased only after the loop, which keeps the indices steady.
    size_t count = sequences_.size();
    for (size_t i = 0; i < count; ++i) {
        Sequence::Handle h = sequences_[i].handle;
        if (!h) continue;
        const auto& p = h.promise();
        if (p.resumeFrame > frameCount_) continue;
        // Each wait is held against its own clock: at a time scale of 0 game time stands still,
        // while real-time waits still end.
        if ((p.realtime ? realTime_ : time_) + kTimeEpsilon < p.resumeAt) continue;
        ResumeSequence(i);
    }
    sequences_.erase(
        std::remove_if(sequences_.begin(), sequences_.end(), [](const RunningSequence& s) { return !s.handle; }),
        sequences_.end());
}

}  // namespace lw
