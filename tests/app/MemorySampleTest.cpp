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
