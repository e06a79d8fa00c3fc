// The soak runs' memory samples: one line per stretch of game time, headless only.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "support/RunGame.h"
#include "support/TempDir.h"

namespace lw {
namespace {

TEST(MemorySample, AHeadlessRunPrintsOneSampleAStretchUpToItsEnd) {
    test::TempDir dir;
    const test::GameRun run = test::RunGameBinary({"--headless", "--ride", "free", "--seed", "7", "--seconds", "2.5",
                                                   "--memory-every", "1", "--data-dir", dir.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::regex line(R"(memory game_s=([0-9.]+) wall_s=[0-9.]+ rss_kb=([0-9]+) heap_kb=([0-9]+))");
    std::vector<std::string> times;
    for (std::sregex_iterator it(run.output.begin(), run.output.end(), line), end; it != end; ++it) {
        times.push_back((*it)[1]);
        EXPECT_GT(std::stol((*it)[2]), 1000) << it->str();  // a game takes more than a megabyte
        EXPECT_GT(std::stol((*it)[3]), 0) << it->str();
    }
    // The last stretch is cut at the run's end rather than overshooting it.
    EXPECT_EQ(times, (std::vector<std::string>{"1.000", "2.000", "2.500"})) << run.output;
}

// Random play is a headless run like any other: sampled the same way.
TEST(MemorySample, RandomPlayIsSampledToo) {
    test::TempDir dir;
    const test::GameRun run = test::RunGameBinary(
        {"--monkey", "--seed", "3", "--seconds", "3", "--memory-every", "1", "--data-dir", dir.Path().string()});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::regex line(R"(memory game_s=([0-9.]+) wall_s=)");
    std::vector<std::string> times;
    for (std::sregex_iterator it(run.output.begin(), run.output.end(), line), end; it != end; ++it)
        times.push_back((*it)[1]);
    EXPECT_EQ(times, (std::vector<std::string>{"1.000", "2.000", "3.000"})) << run.output;
}

// The samples only look: the game between them is the one an unsampled run plays, held keys and
// their smoothed axes included (the wheel bike's throttle and steering read them every step).
TEST(MemorySample, SamplingLeavesTheGameAsItWouldBe) {
    const std::vector<std::string> line = {"--headless", "--ride", "wheels", "--seed", "7", "--seconds", "12",
                                           "--key", "Up@2-12", "--key", "Left@5-6", "--report"};
    std::string reports[2];
    for (int sampled = 0; sampled < 2; ++sampled) {
        test::TempDir dir;
        std::vector<std::string> args = line;
        args.insert(args.end(), {"--data-dir", dir.Path().string()});
        if (sampled) args.insert(args.end(), {"--memory-every", "0.05"});
        const test::GameRun run = test::RunGameBinary(args);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const size_t report = run.output.rfind("{\"bike\"");
        ASSERT_NE(report, std::string::npos) << run.output;
        reports[sampled] = run.output.substr(report);
    }
    EXPECT_EQ(reports[1], reports[0]);
}

TEST(MemorySample, OnlyHeadlessRunsTakeIt) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--memory-every", "60"},
          std::vector<std::string>{"--headless", "--screenshot", "x.png", "--memory-every", "60"},
          std::vector<std::string>{"--headless", "--memory-every", "0"},
          std::vector<std::string>{"--headless", "--memory-every", "nan"}}) {
        const test::GameRun run = test::RunGameBinary(args);
        EXPECT_EQ(run.exitCode, 2) << args.back() << ": " << run.output;
        EXPECT_EQ(run.output.find("memory game_s"), std::string::npos);
    }
}

}  // namespace
}  // namespace lw
