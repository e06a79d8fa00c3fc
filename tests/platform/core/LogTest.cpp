// The log's set-up faults: one prefix, each distinct fault written once until the log is cleared.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"

namespace lw {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override { Log::SetEcho(true); }
    static long Count(const std::string& line) {
        const auto& lines = Log::Lines();
        return std::count(lines.begin(), lines.end(), line);
    }
};

TEST_F(LogTest, EachSetupFaultIsWrittenOnceUntilTheLogIsCleared) {
    Log::SetupFault("mass {} for \"{}\" is not a positive number of kg", -2, "Crate");
    Log::SetupFault("mass {} for \"{}\" is not a positive number of kg", -2, "Crate");
    Log::SetupFault("mass {} for \"{}\" is not a positive number of kg", -2, "Barrel");  // another object
    Log::Info("a plain line");
    Log::Info("a plain line");  // plain lines are not folded
    const std::string crate = "Set-up fault: mass -2 for \"Crate\" is not a positive number of kg";
    EXPECT_EQ(Count(crate), 1);
    EXPECT_EQ(Count("Set-up fault: mass -2 for \"Barrel\" is not a positive number of kg"), 1);
    EXPECT_EQ(Count("a plain line"), 2);
    Log::Clear();
    Log::SetupFault("mass {} for \"{}\" is not a positive number of kg", -2, "Crate");
    EXPECT_EQ(Count(crate), 1);  // a cleared log hears of it again
}

// A component that asks every frame for a call nobody bound.
class Nagger : public Behaviour {
public:
    void Update() override { Invoke("Nosuchmethod", 0.1f); }
};

TEST_F(LogTest, AFaultMetEveryFrameMakesOneLine) {
    World world{3};
    world.CreateObject("nagger").AddComponent<Nagger>();
    world.RunFor(1.0);
    for (int i = 0; i < 3; ++i) world.LoadScene("Nosuchscene");
    EXPECT_EQ(Count("Set-up fault: Invoke(\"Nosuchmethod\") on Nagger: no method of that name can be called by name"), 1);
    EXPECT_EQ(Count("Set-up fault: there is no scene named \"Nosuchscene\""), 1);
    EXPECT_EQ(Log::Lines().size(), 2u);
}

}  // namespace
}  // namespace lw
