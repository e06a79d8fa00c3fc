// What a player's terminal shows: the game's warnings and errors, not its chatter, unless the
// command line asks for every line.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace lw {
namespace {

TEST(Terminal, ShowsWarningsAlwaysAndTheGamesOwnLinesOnlyWhenVerbose) {
    // A race logs the rival's distance as it opens.
    const auto race = [](bool verbose) {
        test::TempDir data;
        std::vector<std::string> args = {"--headless", "--ride", "race", "--seed", "7", "--seconds", "3",
                                         "--data-dir", data.Path().string()};
        if (verbose) args.push_back("--verbose");
        return test::RunGameBinary(args);
    };
    const test::GameRun quiet = race(false);
    EXPECT_EQ(quiet.exitCode, 0) << quiet.output;
    EXPECT_EQ(quiet.output, "");
    const test::GameRun verbose = race(true);
    EXPECT_EQ(verbose.exitCode, 0) << verbose.output;
    EXPECT_NE(verbose.output.find("Multiplayeridistance :: "), std::string::npos) << verbose.output;

    // A store that is no store is set aside, and the player hears of it without asking.
    test::TempDir data;
    std::ofstream(data.Path() / kPrefsFileName) << std::string(4096, '\x5a');
    const test::GameRun setAside =
        test::RunGameBinary({"--headless", "--seconds", "1", "--data-dir", data.Path().string()});
    EXPECT_EQ(setAside.exitCode, 0) << setAside.output;
    EXPECT_NE(setAside.output.find("is not a usable store"), std::string::npos) << setAside.output;
}

}  // namespace
}  // namespace lw
