// The log's set-up faults: one prefix, each distinct fault written once until the log is cleared.
// Its levels: the sink keeps every line, the terminal hears warnings, errors and notices only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace lw {
namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::SetEcho(false);
        Log::Clear();
    }
    void TearDown() override {
        Log::SetEcho(true);
        Log::SetEchoLevel(LogLevel::Notice);
    }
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

// The game's chatter stays in the sink; what went wrong, and what an option asked for, reaches
// standard error too, and a lower echo level lets every line through.
TEST_F(LogTest, StandardErrorHearsWarningsAndErrorsUnlessEveryLineIsAskedFor) {
    auto written = [](LogLevel echoLevel) {
        Log::Clear();
        Log::SetEcho(true);
        Log::SetEchoLevel(echoLevel);
        testing::internal::CaptureStderr();
        Log::Info("chatter {}", 1);
        Log::Notice("asked for");
        Log::Warning("a change was not saved");
        Log::Error("Engine fault: a broken contact");
        Log::SetupFault("\"Car\" lacks a wheel");
        std::string err = testing::internal::GetCapturedStderr();
        Log::SetEcho(false);
        return err;
    };
    const std::string quiet = written(LogLevel::Notice);
    EXPECT_EQ(quiet, "asked for\na change was not saved\nEngine fault: a broken contact\n"
                     "Set-up fault: \"Car\" lacks a wheel\n");
    EXPECT_EQ(Log::Lines(), (std::vector<std::string>{"chatter 1", "asked for", "a change was not saved",
                                                      "Engine fault: a broken contact",
                                                      "Set-up fault: \"Car\" lacks a wheel"}));
    EXPECT_EQ(written(LogLevel::Info), "chatter 1\n" + quiet);
    EXPECT_EQ(written(LogLevel::Error), "Engine fault: a broken contact\nSet-up fault: \"Car\" lacks a wheel\n");
}

}  // namespace
}  // namespace lw
