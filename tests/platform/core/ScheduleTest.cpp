// Scheduled calls by name and timed sequences, in game time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace lw {
namespace {

// Global, so it outlives each test's world; SetUp empties it to keep one test's calls out of the
// next.
std::vector<std::string> gCalls;

class Caller : public Behaviour {
public:
    // Invoke and InvokeRepeating find a method by its bound name, so a method left out here counts
    // as unknown and is only logged.
    Caller() {
        Bind("Ping", &Caller::Ping);
        Bind("Pong", &Caller::Pong);
        Bind("StopPinging", &Caller::StopPinging);
    }
    void Ping() { gCalls.push_back("Ping@" + Stamp()); }
    void Pong() { gCalls.push_back("Pong@" + Stamp()); }
    void StopPinging() { CancelInvoke("Ping"); }

    Sequence Steps() {
        gCalls.push_back("step0@" + Stamp());
        co_await WaitForSeconds(1.0f);
        gCalls.push_back("step1@" + Stamp());
        co_await WaitForSeconds(0.5f);
        gCalls.push_back("step2@" + Stamp());
    }
    Sequence SwitchOwnObjectOff() {
        co_await WaitForSeconds(0.1f);
        GetGameObject().SetActive(false);
        gCalls.push_back("after switch-off");  // runs to the next wait, then stops
        co_await WaitForSeconds(0.1f);
        gCalls.push_back("never");
    }

private:
    // The added half rounds to the nearest frame before the cast cuts the fraction: 0.4999999 s
    // gives 30.49 and so 30, not 29.
    static std::string Stamp() {
        // Whole frames at 60 a second: exact, unlike printing floats.
        return std::to_string(static_cast<long long>(Time::Now() * 60.0 + 0.5));
    }
};

class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        gCalls.clear();
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }
    // Hands over the calls and leaves the list empty, so each expectation sees only what ran since
    // the previous Take.
    std::vector<std::string> Take() { return std::exchange(gCalls, {}); }
    World world{3};
    // Must stay declared after world, since members are initialised in that order and this one is
    // created in it.
    Caller& caller = world.CreateObject("caller").AddComponent<Caller>();
};

using Calls = std::vector<std::string>;

TEST_F(ScheduleTest, DelayedAndRepeatingCallsRunInDueOrder) {
    caller.Invoke("Pong", 0.5f);
    caller.Invoke("Ping", 0.5f);  // same due time: first scheduled runs first
    caller.InvokeRepeating("Ping", 1.0f, 0.25f);
    EXPECT_TRUE(caller.IsInvoking("Ping"));
    world.RunFor(29.0 / 60.0);
    EXPECT_TRUE(Take().empty());  // nothing before its time
    world.RunFor(1.0 / 60.0);
    EXPECT_EQ(Take(), (Calls{"Pong@30", "Ping@30"}));
    // Runs frames 31 to 120. The first repeat is due at 1.0 s, frame 60, then one every 0.25 s or
    // 15 frames, with the call due on the last frame included.
    world.RunFor(1.5);
    EXPECT_EQ(Take(), (Calls{"Ping@60", "Ping@75", "Ping@90", "Ping@105", "Ping@120"}));
    EXPECT_FALSE(caller.IsInvoking("Pong"));
}

TEST_F(ScheduleTest, CancelByNameLeavesOtherNames) {
    caller.InvokeRepeating("Ping", 0.0f, 0.5f);
    caller.InvokeRepeating("Pong", 0.0f, 0.5f);
    // 0.6 s is frame 36, between the rounds at 30 and 60, so Ping runs twice while Pong goes on to
    // frame 90.
    caller.Invoke("StopPinging", 0.6f);  // cancels from inside a scheduled call
    world.RunFor(1.6);
    // A delay of zero waits for the next frame, 1. The repeat is counted from the due time and not
    // from that frame, so the second round falls on 30, not 31.
    EXPECT_EQ(Take(), (Calls{"Ping@1", "Pong@1", "Ping@30", "Pong@30", "Pong@60", "Pong@90"}));
    EXPECT_FALSE(caller.IsInvoking("Ping"));
    caller.CancelInvoke();
    EXPECT_FALSE(caller.IsInvoking());
}

TEST_F(ScheduleTest, CallsRunOnInactiveObjectsAndHoldAtTimeScaleZero) {
    caller.Invoke("Ping", 0.5f);
    caller.GetGameObject().SetActive(false);
    world.SetTimeScale(0.0f);
    world.RunFor(2.0);
    EXPECT_TRUE(Take().empty());
    world.SetTimeScale(1.0f);
    // The two seconds at scale zero did not count towards the delay, so the whole 0.5 s is still
    // to run and the stamp is 30.
    world.RunFor(0.5);
    EXPECT_EQ(Take(), (Calls{"Ping@30"}));
}

TEST_F(ScheduleTest, CallsAreDroppedWithTheirComponent) {
    caller.InvokeRepeating("Ping", 0.1f, 0.1f);
    Destroy(caller);
    world.RunFor(1.0);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(world.PendingCallCount(), 0u);
}

TEST_F(ScheduleTest, AnUnknownNameIsLoggedAndHarmless) {
    caller.Invoke("Pnig", 0.1f);
    caller.InvokeRepeating("Nope", 0.1f, 0.1f);
    // Logged by the call itself, before any frame has run.
    EXPECT_TRUE(Log::Contains("Invoke(\"Pnig\") on Caller"));
    EXPECT_TRUE(Log::Contains("InvokeRepeating(\"Nope\")"));
    EXPECT_FALSE(caller.IsInvoking("Pnig"));
    world.RunFor(1.0);
    EXPECT_TRUE(Take().empty());
}

TEST_F(ScheduleTest, SequencesWaitInGameTime) {
    world.RunFor(0.5);
    caller.StartCoroutine(caller.Steps());
    EXPECT_EQ(Take(), (Calls{"step0@30"}));  // runs at once up to its first wait
    world.SetTimeScale(0.0f);
    world.RunFor(3.0);  // held while time stands still
    EXPECT_TRUE(Take().empty());
    world.SetTimeScale(1.0f);
    // The wait began at frame 30 and ends at 90; 59 frames stop at 89, one short of it.
    world.RunFor(59.0 / 60.0);
    EXPECT_TRUE(Take().empty());
    world.RunFor(1.0 / 60.0 + 0.5);
    EXPECT_EQ(Take(), (Calls{"step1@90", "step2@120"}));
    EXPECT_EQ(world.RunningSequenceCount(), 0u);
}

TEST_F(ScheduleTest, SequencesStopWhenTheirObjectIsDeactivated) {
    caller.StartCoroutine(caller.Steps());
    world.RunFor(0.5);
    caller.GetGameObject().SetActive(false);
    caller.GetGameObject().SetActive(true);  // coming back does not resume it
    world.RunFor(3.0);
    EXPECT_EQ(Take(), (Calls{"step0@0"}));

    caller.StartCoroutine(caller.SwitchOwnObjectOff());
    world.RunFor(1.0);
    EXPECT_EQ(Take(), (Calls{"after switch-off"}));
    EXPECT_EQ(world.RunningSequenceCount(), 0u);

    caller.GetGameObject().SetActive(true);
    caller.StartCoroutine(caller.Steps());
    // The last use of caller: the object takes its component and the waiting sequence with it, so
    // step1 is not recorded.
    Destroy(caller.GetGameObject());
    world.RunFor(2.0);
    // Game time is not reset between the parts of this test: 0.5 + 3.0 + 1.0 s is 4.5 s, or frame
    // 270.
    EXPECT_EQ(Take(), (Calls{"step0@270"}));
}

}  // namespace
}  // namespace lw
