#pragma once
// The running game: its objects, the frame loop, time, scheduled calls, timed sequences, scenes,
// resources, the random source and the engine modules (physics, animation, audio, UI, drawing).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Sequence.h"

namespace lw {

// An engine service that takes part in the frame: physics steps, animation, tweens, drawing.
// Modules are created on first use and live as long as their World.
class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Before a frame, outside it: may change the length of real time the frame is given (a replay
    // runs each frame as long as it was recorded).
    virtual void BeforeFrame(double& realSeconds) {}
    // After every FixedUpdate of a step: advance the simulation by `stepSeconds` and report contacts.
    virtual void FixedStep(double stepSeconds) {}
    // After every Update (tweens).
    virtual void AfterUpdate(double deltaSeconds) {}
    // After every LateUpdate (animation and inverse kinematics).
    virtual void AfterLateUpdate(double deltaSeconds) {}
    // Drawing, before the behaviours' OnGUI.
    virtual void Draw() {}
    // Before the objects of a scene are destroyed by a scene load.
    virtual void BeforeSceneUnload() {}
    // Called with a component of the world being destroyed, before its memory is released.
    virtual void OnComponentDestroyed(Component& component) {}
};

using SceneSetup = std::function<void(World&)>;
using ResourceSetup = std::function<GameObject&(World&)>;

// Scenes by name and resources by path, registered once by the content at start-up.
class Registry {
public:
    static void RegisterScene(std::string name, SceneSetup setup);
    static void RegisterResource(std::string path, ResourceSetup setup);
    static const SceneSetup* FindScene(std::string_view name);
    static const ResourceSetup* FindResource(std::string_view path);
    static void Clear();
};

class World {
public:
    static constexpr double kFixedStep = 0.02;         // s of game time per physics step
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;  // s: a stalled frame runs at most this much game time

    explicit World(uint64_t seed = 0);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world in use. There is one at a time. Inline: the game asks for it hundreds of times a
    // step (the time, the modules).
    static World& Current() {
        if (!current_) NoCurrentFault();
        return *current_;
    }
    static bool HasCurrent() { return current_ != nullptr; }

    // ---- Objects ----
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Destroys an object with its children: it leaves every list at once and its memory is
    // released at the end of the frame.
    void Destroy(GameObject& object);
    // Removes a component; removed before the first frame, it never runs.
    void Destroy(Component& component);
    // The first active object with this name, in creation order.
    GameObject* Find(std::string_view name) const;
    GameObject* FindWithTag(std::string_view tag) const;
    void FindAllWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
    const std::vector<std::unique_ptr<GameObject>>& Objects() const { return objects_; }
    template <typename T>
    T* FindObjectOfType() const {
        for (Behaviour* b : behaviours_)
            if (b && !b->Removed())
                if (auto* t = dynamic_cast<T*>(b)) return t;
        return nullptr;
    }

    // Objects built inside a set-up scope wake (Awake, OnEnable) together when the outermost
    // scope ends, so that a set-up can wire fields before any component runs.
    class SetupScope {
    public:
        explicit SetupScope(World& world);
        ~SetupScope();
        SetupScope(const SetupScope&) = delete;
        SetupScope& operator=(const SetupScope&) = delete;

    private:
        World& world_;
    };

    // ---- Scenes and resources ----
    // Loads at the end of the current frame (at once when called outside a frame is not what
    // you want: use LoadSceneNow for the first scene).
    void LoadScene(std::string_view name);
    bool LoadSceneNow(std::string_view name);
    const std::string& SceneName() const { return sceneName_; }
    uint64_t SceneLoads() const { return sceneLoads_; }  // scenes built so far
    // Builds a copy of a registered resource, placed at the given pose; nullptr (logged) when the
    // path is unknown.
    GameObject* Instantiate(std::string_view path, const Vector3& position = {},
                            const Quaternion& rotation = {});

    // ---- Time ----
    void Frame(double realSeconds);
    // Runs frames of `frameSeconds` real time until `seconds` of real time have passed.
    void RunFor(double seconds, double frameSeconds = 1.0 / 60.0);
    void RunFrames(int frames, double frameSeconds = 1.0 / 60.0);
    double Now() const { return inFixedStep_ ? fixedTime_ : time_; }  // game time, s
    double FrameTime() const { return time_; }
    double FixedTime() const { return fixedTime_; }
    double DeltaTime() const { return inFixedStep_ ? kFixedStep * (timeScale_ > 0 ? 1.0 : 0.0) : deltaTime_; }
    double UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    double RealTime() const { return realTime_; }
    double TimeSinceSceneLoad() const { return time_ - sceneLoadTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
    uint64_t FrameCount() const { return frameCount_; }
    // Rises with every change of an object's tag: what was found by tag may be found anew.
    uint64_t TagWrites() const { return tagWrites_; }
    bool InFixedStep() const { return inFixedStep_; }
    bool InFrame() const { return inFrame_; }

    // ---- Random ----
    Random& Rng() { return random_; }

    // ---- Modules ----
    template <typename M>
    M& Module() {
        size_t id = ModuleId<M>();
        if (id < moduleById_.size())
            if (EngineModule* m = moduleById_[id]) return static_cast<M&>(*m);
        return CreateModule<M>(id);
    }
    template <typename M>
    M* FindModule() const {
        size_t id = ModuleId<M>();
        return id < moduleById_.size() ? static_cast<M*>(moduleById_[id]) : nullptr;
    }

    // ---- Scheduled calls and sequences (used through Behaviour) ----
    void Schedule(Behaviour& owner, int method, double delay, double period, bool repeating);
    void CancelScheduled(const Behaviour& owner, int method);  // method -1: all of the owner's
    bool IsScheduled(const Behaviour& owner, int method) const;
    size_t PendingCallCount() const;
    uint64_t StartSequence(Behaviour& owner, Sequence sequence);
    void StopSequence(uint64_t id);
    void StopSequences(const Behaviour& owner);
    size_t RunningSequenceCount() const;

    // Hands each watched transform whose move is pending to `take`, once, in the order they first
    // moved, and empties the list; `take` must not run game code. With nothing written since the
    // last call this costs nothing.
    template <typename Take>
    void TakeMovedTransforms(Take&& take) {
        while (!movedTransforms_.empty()) {
            takingMoved_.swap(movedTransforms_);
            for (Transform* t : takingMoved_) {
                t->listed_ = false;
                if (t->movePending_) take(*t);
            }
            takingMoved_.clear();
        }
    }
    // Whether some watched transform has moved since the last TakeMovedTransforms.
    bool HasMovedTransforms() const { return !movedTransforms_.empty(); }
    // Hooks for Transform.
    void QueueMoved(Transform& transform) { movedTransforms_.push_back(&transform); }
    void ForgetMoved(const Transform& transform);

    // Internal hooks for GameObject and Component.
    void OnComponentAttached(Component& component);
    void PropagateActivation(GameObject& object);
    void OnComponentEnabledChanged(Component& component);

private:
    struct ScheduledCall {
        double due;
        uint64_t order;
        Behaviour* owner;
        double period;
        int method;
        bool repeating;
        bool cancelled;
    };
    struct RunningSequence {
        uint64_t id;
        Behaviour* owner;
        Sequence::Handle handle;
    };
    // The heap's order, as an object so that the heap's steps take it inline.
    struct CallLater {
        bool operator()(const ScheduledCall& a, const ScheduledCall& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };

    [[noreturn, gnu::cold]] static void NoCurrentFault();
    static inline World* current_ = nullptr;
    template <typename M>
    [[gnu::noinline]] M& CreateModule(size_t id) {
        if (id >= moduleById_.size()) moduleById_.resize(id + 1, nullptr);
        modules_.push_back(std::make_unique<M>(*this));
        moduleById_[id] = modules_.back().get();
        return static_cast<M&>(*moduleById_[id]);
    }
    static size_t NextModuleId();
    template <typename M>
    static size_t ModuleId() {
        static const size_t id = NextModuleId();
        return id;
    }

    // The behaviours that may take part in one of the frame's calls, in attach order. Every started
    // behaviour that is enabled (OnEnable ran, OnDisable not yet) is listed for each call it has not
    // shown empty: it is listed as it starts and as it is enabled again. It leaves lazily, when a
    // walk finds it disabled, destroyed or empty, and when it is destroyed. Each visit still asks
    // whether it takes part, so the walk runs what a walk over every behaviour would.
    struct PhaseEntry {
        uint64_t order;
        Behaviour* behaviour;  // nullptr once it has left
    };
    struct PhaseList {
        std::vector<PhaseEntry> entries;
        uint64_t inserts = 0;  // rises with each entry listed: a walk finds its place again
        bool walking = false;
        bool gaps = false;     // some entries have left and wait to be erased
    };
    static constexpr int kPhaseCount = 4;  // FixedUpdate, Update, LateUpdate, OnGUI
    static constexpr uint8_t kPhaseBits[kPhaseCount] = {Behaviour::kNoFixedUpdate, Behaviour::kNoUpdate,
                                                        Behaviour::kNoLateUpdate, Behaviour::kNoOnGUI};
    void ListForPhases(Behaviour& behaviour);
    template <int Phase>
    void RunPhase();
    void CompactPhase(PhaseList& list);

    static Behaviour* AsBehaviour(Component& component);
    void RunPendingStarts();
    void RunSequences();
    void RunScheduledCalls();
    void Wake(Component& component);
    void SetActiveState(GameObject& object, bool active);
    void MarkActive(GameObject& object);
    void WakeActivated(GameObject& object);
    void DisableComponent(Component& component);
    void MarkDestroyed(GameObject& object);
    void ReleaseComponent(Component& component);
    void SweepDestroyed();
    void UnloadScene();
    void BuildScene(const SceneSetup& setup);
    void ResumeSequence(size_t index);

    std::vector<std::unique_ptr<GameObject>> objects_;
    uint64_t nextObjectOrder_ = 0;
    std::vector<Behaviour*> behaviours_;       // creation order; nullptr where removed
    std::vector<Behaviour*> pendingStarts_;
    uint64_t nextAttachOrder_ = 0;
    PhaseList phases_[kPhaseCount];
    std::vector<std::vector<Component*>> setupScopes_;
    int waking_ = 0;  // set-up scopes waking their components: destroyed memory waits
    bool needsSweep_ = false;

    std::vector<ScheduledCall> calls_;          // a heap by (due, order)
    std::vector<ScheduledCall> callsAddedWhileRunning_;
    bool runningCalls_ = false;
    uint64_t nextCallOrder_ = 0;

    std::vector<RunningSequence> sequences_;
    uint64_t nextSequenceId_ = 1;

    std::vector<Transform*> movedTransforms_;
    std::vector<Transform*> takingMoved_;

    std::vector<std::unique_ptr<EngineModule>> modules_;
    std::vector<EngineModule*> moduleById_;

    std::string sceneName_;
    uint64_t sceneLoads_ = 0;
    std::string pendingScene_;
    bool hasPendingScene_ = false;

    double time_ = 0, fixedTime_ = 0, deltaTime_ = 0, unscaledDeltaTime_ = 0, realTime_ = 0;
    double sceneLoadTime_ = 0;
    float timeScale_ = 1.0f;
    uint64_t frameCount_ = 0;
    friend class GameObject;  // counts its tag writes
    uint64_t tagWrites_ = 0;
    bool inFixedStep_ = false;
    bool inFrame_ = false;

    Random random_;
};

}  // namespace lw
