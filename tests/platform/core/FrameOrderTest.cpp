// The frame's calls (FixedUpdate, Update, LateUpdate, OnGUI) run the behaviours that take part, in
// the order they were attached, as a walk over every behaviour would: one enabled, activated,
// disabled, destroyed or added while a call is under way runs in it or not by where it stands.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace lw {
namespace {

using Events = std::vector<std::string>;

class Noter : public Behaviour {
public:
    Noter(Events& events, std::string name) : events_(events), name_(std::move(name)) {}
    std::function<void()> onUpdate;  // runs once, in the next Update
    void FixedUpdate() override { Note("F"); }
    void Update() override {
        Note("U");
        if (auto act = std::exchange(onUpdate, nullptr)) act();
    }
    void LateUpdate() override { Note("L"); }
    void OnGUI() override { Note("G"); }
    void Start() override { Note("Start"); }

private:
    void Note(const char* what) { events_.push_back(name_ + "." + what); }
    Events& events_;
    std::string name_;
};

// Three started behaviours, A, B and C, attached in that order, each on an object of its own.
class Trio {
public:
    Trio() {
        Log::SetEcho(false);
        for (const char* name : {"A", "B", "C"}) noters.push_back(&Add(name));
        world.Frame(0.02);  // every one starts
        events.clear();
    }
    ~Trio() { Log::SetEcho(true); }
    Noter& Add(const std::string& name) { return world.CreateObject(name).AddComponent<Noter>(events, name); }
    Noter& A() { return *noters[0]; }
    Noter& B() { return *noters[1]; }
    Noter& C() { return *noters[2]; }
    // One frame of one fixed step, as "Call: names" lines.
    Events FrameLines() {
        events.clear();
        world.Frame(0.02);
        Events lines;
        std::string current;
        for (const std::string& e : events) {
            std::string call = e.substr(e.find('.') + 1), name = e.substr(0, e.find('.'));
            if (lines.empty() || call != current) {
                lines.push_back(call + ":");
                current = call;
            }
            lines.back() += " " + name;
        }
        return lines;
    }

    World world{1};
    Events events;
    std::vector<Noter*> noters;
};

TEST(FrameOrder, ChangesDuringAWalkTakeEffectByWhereTheyStand) {
    struct Case {
        const char* what;
        std::function<void(Trio&)> arrange;  // before the frame
        Events expected;
    };
    const Case cases[] = {
        {"a later one enabled in the walk runs in it",
         [](Trio& t) {
             t.C().SetEnabled(false);
             t.A().onUpdate = [&t] { t.C().SetEnabled(true); };
         },
         {"F: A B", "U: A B C", "L: A B C", "G: A B C"}},
        {"an earlier one enabled in the walk waits for the next call, and the one enabling it runs once",
         [](Trio& t) {
             t.A().SetEnabled(false);
             t.C().onUpdate = [&t] { t.A().SetEnabled(true); };
         },
         {"F: B C", "U: B C", "L: A B C", "G: A B C"}},
        {"a later one whose object is switched on in the walk runs in it",
         [](Trio& t) {
             t.C().GetGameObject().SetActive(false);
             t.B().onUpdate = [&t] { t.C().GetGameObject().SetActive(true); };
         },
         {"F: A B", "U: A B C", "L: A B C", "G: A B C"}},
        {"a later one destroyed in the walk runs no more",
         [](Trio& t) { t.A().onUpdate = [&t] { t.world.Destroy(t.C().GetGameObject()); }; },
         {"F: A B C", "U: A B", "L: A B", "G: A B"}},
        {"a later one switched off and on again in the walk runs in it",
         [](Trio& t) {
             t.A().onUpdate = [&t] {
                 t.C().SetEnabled(false);
                 t.C().SetEnabled(true);
             };
         },
         {"F: A B C", "U: A B C", "L: A B C", "G: A B C"}},
        {"the running one switching itself off runs its later calls no more",
         [](Trio& t) { t.B().onUpdate = [&t] { t.B().SetEnabled(false); }; },
         {"F: A B C", "U: A B C", "L: A C", "G: A C"}},
        {"enabled in any order, they run in the order they were attached",
         [](Trio& t) {
             for (Noter* n : t.noters) n->SetEnabled(false);
             t.C().SetEnabled(true);
             t.A().GetGameObject().SetActive(false);
             t.A().SetEnabled(true);
             t.B().SetEnabled(true);
             t.A().GetGameObject().SetActive(true);
         },
         {"F: A B C", "U: A B C", "L: A B C", "G: A B C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trio t;
        c.arrange(t);
        EXPECT_EQ(t.FrameLines(), c.expected);
    }
}

TEST(FrameOrder, OneAddedInAWalkStartsNextFrameInItsPlace) {
    Trio t;
    t.A().onUpdate = [&t] { t.noters.push_back(&t.Add("D")); };
    EXPECT_EQ(t.FrameLines(), (Events{"F: A B C", "U: A B C", "L: A B C", "G: A B C"}));
    // Started at the next frame's beginning; D was attached last, so it runs last.
    EXPECT_EQ(t.FrameLines(), (Events{"Start: D", "F: A B C D", "U: A B C D", "L: A B C D", "G: A B C D"}));
}

// Random play on a crowd of behaviours: within each call they run in attach order, none twice, and
// none that takes part is passed over (each that stands between two that ran, or after the last,
// did not take part when the walk passed it). That is exactly what a walk over every behaviour makes.
class Crowd;
class Member : public Behaviour {
public:
    Member(Crowd& crowd, size_t index) : crowd_(crowd), index_(index) {}
    ~Member() override;
    void FixedUpdate() override;
    void Update() override;
    void LateUpdate() override;
    void OnGUI() override;
    void OnDisable() override {
        // Switching its own object back on in the middle of a switch-off.
        if (std::exchange(reviveOnDisable, false)) GetGameObject().SetActive(true);
    }
    bool reviveOnDisable = false;
    size_t Index() const { return index_; }

private:
    Crowd& crowd_;
    size_t index_;
};

class Crowd {
public:
    explicit Crowd(World& world, uint32_t seed) : world_(world), rng_(seed) {}

    Member& AddMember(GameObject& object) {
        Member& m = object.AddComponent<Member>(*this, members_.size());
        members_.push_back(&m);
        return m;
    }
    void Forget(size_t index) { members_[index] = nullptr; }

    void Called(const Member& m) {
        ++calls;
        const long index = static_cast<long>(m.Index());
        if (index <= last_) {
            ADD_FAILURE() << "member " << index << " ran after member " << last_;
            ++faults;
        }
        for (long j = last_ + 1; j < index; ++j) PassedOver(j);
        last_ = index;
        if (Draw(100) < 30) Act();
    }
    void EndCall() {
        for (long j = last_ + 1; j < static_cast<long>(members_.size()); ++j) PassedOver(j);
        last_ = -1;
    }
    // One random change of the crowd.
    void Act() {
        Member* target = Pick();
        size_t live = LiveCount();
        int kind = static_cast<int>(Draw(100));
        if (!target || (live < 25 && kind < 60)) {
            GameObject* parent = target && Draw(2) ? &target->GetGameObject() : nullptr;
            GameObject& o = world_.CreateObject("m", parent ? &parent->GetTransform() : nullptr);
            if (Draw(4) == 0) o.SetActive(false);
            AddMember(o);
            return;
        }
        GameObject& object = target->GetGameObject();
        if (kind < 30) {
            target->SetEnabled(!target->Enabled());
        } else if (kind < 55) {
            object.SetActive(!object.ActiveSelf());
        } else if (kind < 65) {
            if (Transform* p = object.GetTransform().Parent()) p->GetGameObject().SetActive(!p->GetGameObject().ActiveSelf());
        } else if (kind < 72) {
            target->reviveOnDisable = true;
        } else if (kind < 80) {
            AddMember(object);  // a second one on the same object, attached later
        } else if (kind < 88) {
            GameObject& o = world_.CreateObject("m", Draw(2) ? &object.GetTransform() : nullptr);
            AddMember(o);
        } else if (live > 15) {
            if (Draw(2)) world_.Destroy(*target);
            else world_.Destroy(object);
        }
    }
    uint32_t Draw(uint32_t n) { return static_cast<uint32_t>(rng_() % n); }
    size_t LiveCount() const {
        size_t n = 0;
        for (Member* m : members_) n += m && !m->Removed() ? 1 : 0;
        return n;
    }

    long calls = 0;
    int faults = 0;

private:
    Member* Pick() {
        std::vector<Member*> live;
        for (Member* m : members_)
            if (m && !m->Removed()) live.push_back(m);
        return live.empty() ? nullptr : live[Draw(static_cast<uint32_t>(live.size()))];
    }
    void PassedOver(long j) {
        const Member* m = members_[static_cast<size_t>(j)];
        if (m && m->Started() && m->IsActiveAndEnabled()) {
            ADD_FAILURE() << "member " << j << " takes part but was passed over";
            ++faults;
        }
    }

    World& world_;
    std::mt19937 rng_;
    std::vector<Member*> members_;  // attach order; nullptr once its memory is gone
    long last_ = -1;                // the member that ran last in the call under way
};

Member::~Member() { crowd_.Forget(index_); }
void Member::FixedUpdate() { crowd_.Called(*this); }
void Member::Update() { crowd_.Called(*this); }
void Member::LateUpdate() { crowd_.Called(*this); }
void Member::OnGUI() { crowd_.Called(*this); }

// Closes each call: after FixedUpdate the physics step comes, after Update and LateUpdate their
// modules' turn.
struct CallEnds : EngineModule {
    explicit CallEnds(World&) {}
    Crowd* crowd = nullptr;
    void FixedStep(double) override { crowd->EndCall(); }
    void AfterUpdate(double) override { crowd->EndCall(); }
    void AfterLateUpdate(double) override { crowd->EndCall(); }
};

TEST(FrameOrder, RandomChangesInTheMiddleOfWalksKeepTheWalkWhole) {
    Log::SetEcho(false);
    for (uint32_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        auto owned = std::make_unique<World>(seed);
        World& world = *owned;
        Crowd crowd(world, seed);
        world.Module<CallEnds>().crowd = &crowd;
        for (int i = 0; i < 40; ++i) crowd.AddMember(world.CreateObject("m"));
        for (int frame = 0; frame < 600 && crowd.faults == 0; ++frame) {
            // Frames of one step, of none and of two.
            world.Frame(frame % 3 == 0 ? 0.01 : (frame % 3 == 1 ? 0.02 : 0.04));
            crowd.EndCall();  // OnGUI
            if (crowd.Draw(4) == 0) crowd.Act();  // and changes between frames
        }
        EXPECT_EQ(crowd.faults, 0);
        EXPECT_GT(crowd.calls, 10000);  // the crowd kept running
        owned.reset();  // its members leave the crowd as they go
    }
    Log::SetEcho(true);
}

}  // namespace
}  // namespace lw
