// The engine's contract for objects, components, one frame, scenes and resources.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace lw {
namespace {

std::vector<std::string> gEvents;

// Records each engine callback as name.callback in the shared list, so that one comparison checks
// which callbacks ran, on which component and in what order. The name tells several recorders in a
// world apart.
class Recorder : public Behaviour {
public:
    explicit Recorder(std::string name = "R") : name_(std::move(name)) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnGUI() override { Note("OnGUI"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* what) { gEvents.push_back(name_ + "." + what); }
    std::string name_;
};

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        gEvents.clear();
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        // Registered scenes and resources are held outside the world, and some of their functions
        // capture locals of a test by reference, so they must not stay behind for the next one.
        Registry::Clear();
        Log::SetEcho(true);
    }
    std::vector<std::string> Take() { return std::exchange(gEvents, {}); }
    World world{1};
};

using Events = std::vector<std::string>;

TEST_F(WorldTest, FirstFrameRunsTheLifecycleInOrder) {
    world.CreateObject("a").AddComponent<Recorder>();
    // Outside a scene load a component wakes inside AddComponent, before any frame; Start waits
    // for the first frame.
    EXPECT_EQ(Take(), (Events{"R.Awake", "R.OnEnable"}));
    // 0.02 s: exactly one fixed step in this frame.
    world.Frame(0.02);
    EXPECT_EQ(Take(), (Events{"R.Start", "R.FixedUpdate", "R.Update", "R.LateUpdate", "R.OnGUI"}));
    world.Frame(0.01);  // no step is due
    EXPECT_EQ(Take(), (Events{"R.Update", "R.LateUpdate", "R.OnGUI"}));
}

TEST_F(WorldTest, ActivationFollowsTheHierarchy) {
    GameObject& parent = world.CreateObject("parent");
    GameObject& child = world.CreateObject("child", &parent.GetTransform());
    child.AddComponent<Recorder>("C");
    world.Frame(0.01);
    // Drops the events of waking and of the first frame, so that what follows shows only the
    // effects of switching.
    Take();

    parent.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    world.Frame(0.01);
    // OnDisable comes once, from SetActive, and the frame after it adds nothing because the child
    // is inactive through its parent.
    EXPECT_EQ(Take(), (Events{"C.OnDisable"}));

    child.SetActive(false);
    parent.SetActive(true);  // the child stays off by its own flag
    EXPECT_TRUE(Take().empty());
    child.SetActive(true);
    EXPECT_EQ(Take(), (Events{"C.OnEnable"}));  // no second Awake or Start
    world.Frame(0.01);
    EXPECT_EQ(Take(), (Events{"C.Update", "C.LateUpdate", "C.OnGUI"}));
}

// Notes, as it is enabled, which objects of its subtree are already active.
class LooksAtChildren : public Behaviour {
public:
    void OnEnable() override {
        std::string seen = "P.OnEnable sees";
        for (Transform* t : GetTransform().Children()) seen += t->GetGameObject().ActiveInHierarchy() ? " on" : " off";
        gEvents.push_back(seen);
        if (switchOff) switchOff->SetActive(false);
    }
    GameObject* switchOff = nullptr;  // a child it puts away as it is enabled
};

// As model engines order it: an object that becomes active has its whole subtree active before
// any component in it is enabled, parents' components first; what an OnEnable puts away again is
// never enabled.
TEST_F(WorldTest, AnActivatedSubtreeIsActiveBeforeAnyOfItsComponentsIsEnabled) {
    GameObject& parent = world.CreateObject("parent");
    GameObject& a = world.CreateObject("a", &parent.GetTransform());
    GameObject& b = world.CreateObject("b", &parent.GetTransform());
    GameObject& grandchild = world.CreateObject("g", &a.GetTransform());
    GameObject& off = world.CreateObject("off", &parent.GetTransform());
    off.SetActive(false);
    auto& looker = parent.AddComponent<LooksAtChildren>();
    a.AddComponent<Recorder>("A");
    b.AddComponent<Recorder>("B");
    grandchild.AddComponent<Recorder>("G");
    off.AddComponent<Recorder>("Off");
    world.Frame(0.01);
    Take();

    struct Case {
        const char* what;
        GameObject* activate;  // switched off, then on again
        bool putAwayB;
        Events events;
    };
    const Case cases[] = {
        {"the parent", &parent, false, {"P.OnEnable sees on on off", "A.OnEnable", "G.OnEnable", "B.OnEnable"}},
        {"an OnEnable puts a child away", &parent, true, {"P.OnEnable sees on on off", "A.OnEnable", "G.OnEnable"}},
        {"a child alone", &a, false, {"A.OnEnable", "G.OnEnable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        b.SetActive(true);
        looker.switchOff = c.putAwayB ? &b : nullptr;
        c.activate->SetActive(false);
        Take();
        c.activate->SetActive(true);
        EXPECT_EQ(Take(), c.events);
        EXPECT_EQ(b.ActiveInHierarchy(), !c.putAwayB);
        EXPECT_TRUE(grandchild.ActiveInHierarchy());
        EXPECT_FALSE(off.ActiveInHierarchy());
    }
}

// Copies its field when it wakes. The starting -1 keeps two failures apart: -1 means Awake did not
// run, 0 means it ran before the field was set.
class NeedsWiring : public Behaviour {
public:
    void Awake() override { seenInAwake = target; }
    int target = 0;
    int seenInAwake = -1;
};

TEST_F(WorldTest, ASetUpWiresFieldsBeforeAnyAwake) {
    NeedsWiring* wired = nullptr;
    Recorder* inactive = nullptr;
    // During a scene load Awake is held back until this function has returned, unlike an
    // AddComponent outside a load, so target can still be set after the component is added.
    Registry::RegisterScene("S", [&](World& w) {
        GameObject& o = w.CreateObject("o");
        wired = &o.AddComponent<NeedsWiring>();
        wired->target = 42;
        GameObject& off = w.CreateObject("off");
        inactive = &off.AddComponent<Recorder>("Off");
        off.SetActive(false);
    });
    ASSERT_TRUE(world.LoadSceneNow("S"));
    EXPECT_EQ(wired->seenInAwake, 42);
    // An object built inactive wakes only when first activated.
    EXPECT_TRUE(Take().empty());
    world.Find("o");
    for (auto& o : world.Objects())
        if (o->Name() == "off") o->SetActive(true);
    EXPECT_EQ(Take(), (Events{"Off.Awake", "Off.OnEnable"}));
}

TEST_F(WorldTest, AComponentRemovedBeforeTheFirstFrameNeverRuns) {
    // The function builds a fresh object on each Instantiate, and the position passed there is
    // applied to the object it returns.
    Registry::RegisterResource("Thing", [](World& w) -> GameObject& {
        GameObject& o = w.CreateObject("Thing");
        o.AddComponent<Recorder>("Kept");
        o.AddComponent<Recorder>("Removed");
        return o;
    });
    GameObject* copy = world.Instantiate("Thing", {1, 2, 3});
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTransform().Position(), Vector3(1, 2, 3));
    std::vector<Recorder*> recorders;
    copy->GetComponents(recorders);
    ASSERT_EQ(recorders.size(), 2u);
    // A Ref turns empty once its component is destroyed, which the plain pointer in recorders
    // cannot show; that pointer must not be used after the Destroy.
    Ref<Recorder> removed = recorders[1];
    Destroy(*recorders[1]);
    EXPECT_FALSE(removed);
    // Drops what was recorded while the copy was made and one component removed; only the frame
    // itself is compared.
    Take();
    world.Frame(0.02);
    Events events = Take();
    EXPECT_EQ(events, (Events{"Kept.Start", "Kept.FixedUpdate", "Kept.Update", "Kept.LateUpdate", "Kept.OnGUI"}));

    EXPECT_EQ(world.Instantiate("Nothing here"), nullptr);
    EXPECT_TRUE(Log::Contains("no resource at \"Nothing here\""));
}

class Survivor : public Behaviour {};

TEST_F(WorldTest, SceneLoadsKeepOnlyTheSurvivorsAndEndTheFrame) {
    Ref<Recorder> inScene;
    Registry::RegisterScene("A", [&](World& w) {
        inScene = &w.CreateObject("in A").AddComponent<Recorder>("A");
        GameObject& keep = w.CreateObject("keeper");
        keep.AddComponent<Survivor>();
        keep.DontDestroyOnLoad();
        // Not marked itself: it survives the load because its parent is.
        w.CreateObject("keeper child", &keep.GetTransform());
    });
    Registry::RegisterScene("B", [](World& w) { w.CreateObject("in B"); });
    ASSERT_TRUE(world.LoadSceneNow("A"));
    world.Frame(0.01);
    EXPECT_TRUE(inScene);

    struct Loader : Behaviour {
        void Update() override { LoadScene("B"); }
    };
    // Created outside a scene function, so it wakes at once and its Update runs in the very next
    // frame.
    world.CreateObject("loader").AddComponent<Loader>();
    Take();
    world.Frame(0.01);  // the load is asked for in Update and happens at the end of the frame
    Events events = Take();
    ASSERT_FALSE(events.empty());
    // A.LateUpdate among the events shows that the frame went on after the load was asked for, and
    // A.OnDestroy as the last one that the old scene was torn down after that.
    EXPECT_EQ(events.back(), "A.OnDestroy");
    EXPECT_NE(std::find(events.begin(), events.end(), "A.LateUpdate"), events.end());
    EXPECT_FALSE(inScene);
    EXPECT_EQ(world.SceneName(), "B");
    std::vector<std::string> names;
    for (auto& o : world.Objects()) names.push_back(o->Name());
    // Survivors come first in their old order, then the new scene's objects. The loader is gone
    // too, as it was not marked to be kept.
    EXPECT_EQ(names, (std::vector<std::string>{"keeper", "keeper child", "in B"}));
    EXPECT_NEAR(world.TimeSinceSceneLoad(), 0.0, 1e-12);

    // A load of an unknown scene returns false and leaves the current scene in place.
    EXPECT_FALSE(world.LoadSceneNow("No such scene"));
    EXPECT_EQ(world.SceneName(), "B");
}

// A component that removes its own object when it wakes, as a second copy of a one-of-a-kind
// manager does; its object's later components must not wake, nor be touched once released.
class SelfRemover : public Behaviour {
public:
    void Awake() override {
        gEvents.push_back("Remover.Awake");
        Destroy(GetGameObject());
    }
};

TEST_F(WorldTest, AnObjectDestroyedWhileItsSceneWakesTakesItsOtherComponentsWithIt) {
    Registry::RegisterScene("Copies", [](World& w) {
        GameObject& copy = w.CreateObject("copy");
        copy.AddComponent<SelfRemover>();
        copy.AddComponent<Recorder>("Beside");
        w.CreateObject("copy child", &copy.GetTransform()).AddComponent<Recorder>("Child");
        w.CreateObject("other").AddComponent<Recorder>("Other");
    });
    // The second load repeats the removal when a previous scene has to be torn down first.
    for (int load = 0; load < 2; ++load) {
        ASSERT_TRUE(world.LoadSceneNow("Copies"));
        // Neither Beside nor Child appears, not even with OnDisable or OnDestroy: a component that
        // never woke gets no closing callbacks.
        Events woken{"Remover.Awake", "Other.Awake", "Other.OnEnable"};
        if (load > 0) woken.insert(woken.begin(), {"Other.OnDisable", "Other.OnDestroy"});  // the last load's
        EXPECT_EQ(Take(), woken) << "load " << load;
        std::vector<std::string> names;
        for (auto& o : world.Objects()) names.push_back(o->Name());
        EXPECT_EQ(names, (std::vector<std::string>{"other"})) << "load " << load;
    }
    // 0.01 s is half a fixed step, so the list below has no FixedUpdate.
    world.Frame(0.01);
    EXPECT_EQ(Take(), (Events{"Other.Start", "Other.Update", "Other.LateUpdate", "Other.OnGUI"}));
}

TEST_F(WorldTest, TransformsComposeThroughTheHierarchy) {
    GameObject& parent = world.CreateObject("p");
    parent.GetTransform().SetPosition({0, 0, 10});
    parent.GetTransform().SetEulerAngles({0, 90, 0});
    GameObject& child = world.CreateObject("c", &parent.GetTransform());
    child.GetTransform().SetLocalPosition({0, 0, 2});  // 2 m ahead of a parent facing +x
    Vector3 p = child.GetTransform().Position();
    // The parent's yaw of 90 turns the local (0, 0, 2) into (2, 0, 0), and its position adds 10 on
    // z, which gives (2, 0, 10).
    EXPECT_NEAR(p.x, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 10.0f, 1e-5f);
    EXPECT_NEAR(child.GetTransform().EulerAngles().y, 90.0f, 1e-3f);

    child.GetTransform().SetParent(nullptr);  // keeps its world placement
    EXPECT_NEAR(child.GetTransform().Position().x, 2.0f, 1e-5f);
    EXPECT_EQ(parent.GetTransform().ChildCount(), 0u);
    child.GetTransform().SetParent(&parent.GetTransform());
    EXPECT_EQ(parent.GetTransform().Find("c"), &child.GetTransform());
}

TEST_F(WorldTest, FixedStepsFollowScaledGameTime) {
    struct Counter : Behaviour {
        void FixedUpdate() override { ++steps; }
        int steps = 0;
    };
    Counter& c = world.CreateObject("c").AddComponent<Counter>();
    world.RunFor(60.0);
    // 60 s in steps of 0.02 s is 3000. One step lost or doubled to rounding over the whole minute
    // would show here.
    EXPECT_EQ(c.steps, 3000);
    EXPECT_NEAR(world.Now(), 60.0, 1e-6);

    world.SetTimeScale(0.0f);
    world.RunFor(1.0);
    EXPECT_EQ(c.steps, 3000);
    EXPECT_NEAR(world.Now(), 60.0, 1e-6);
    EXPECT_NEAR(world.RealTime(), 61.0, 1e-6);  // real time keeps running

    world.SetTimeScale(0.5f);
    world.RunFor(1.0);
    // One real second at half scale is 0.5 s of game time, or 25 more steps.
    EXPECT_EQ(c.steps, 3025);
}

TEST(Random, SeededDrawsRepeatAndKeepTheirBounds) {
    // Both are drawn from in lockstep, whole numbers and floats in turn, so any difference in how
    // a draw advances the state shows up in the next comparison.
    Random a(99), b(99);
    bool seen[5] = {};
    bool floatLow = false, floatHigh = false;
    for (int i = 0; i < 2000; ++i) {
        int v = a.Range(1, 6);
        ASSERT_EQ(v, b.Range(1, 6));
        ASSERT_GE(v, 1);
        ASSERT_LT(v, 6);  // the upper bound is excluded
        // Draws of 1 to 5 fill places 0 to 4.
        seen[v - 1] = true;
        float f = a.Range(2.0f, 3.0f);
        ASSERT_EQ(f, b.Range(2.0f, 3.0f));
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
        // Each end is a hundredth of the range. The chance that 2000 even draws all miss one is
        // about 2 in a billion, and the fixed seed makes the outcome the same on each run.
        floatLow |= f < 2.01f;
        floatHigh |= f > 2.99f;
    }
    for (bool s : seen) EXPECT_TRUE(s);
    EXPECT_TRUE(floatLow && floatHigh);
    // An empty or reversed range gives back its first bound, the one case where the result is not
    // below the second.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 2), 5);
    // The full span of int does not overflow.
    int wide = a.Range(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    EXPECT_LT(wide, std::numeric_limits<int>::max());
    Random c(100);
    bool differs = false;
    for (int i = 0; i < 10; ++i) differs |= Random(99).Range(0, 1000000) != c.Range(0, 1000000);
    EXPECT_TRUE(differs);
}

// The current world is the newest one alive, whichever order worlds go in: one that goes before a
// newer one must never come back as the current world once the newer one has gone too.
TEST(WorldCurrent, IsTheNewestWorldAliveWhicheverOrderTheyGo) {
    const bool before = World::HasCurrent();
    World* outer = before ? &World::Current() : nullptr;
    {
        auto first = std::make_unique<World>(1);
        auto second = std::make_unique<World>(2);
        EXPECT_EQ(&World::Current(), second.get());
        first.reset();  // goes first, while not current
        EXPECT_EQ(&World::Current(), second.get());
        second.reset();
        EXPECT_EQ(World::HasCurrent(), before) << "a world that went first came back as the current one";
        if (before) EXPECT_EQ(&World::Current(), outer);
    }
    // Deeper than any fixed stack, made and let go out of order.
    std::vector<std::unique_ptr<World>> many;
    for (uint64_t i = 0; i < 20; ++i) many.push_back(std::make_unique<World>(i));
    for (size_t i = 0; i < many.size(); i += 2) many[i].reset();
    EXPECT_EQ(&World::Current(), many.back().get());
    many.back().reset();
    EXPECT_EQ(&World::Current(), many[many.size() - 3].get()) << "the newest one still alive";  // [18] went before
    many.clear();
    EXPECT_EQ(World::HasCurrent(), before);
}

}  // namespace
}  // namespace lw
