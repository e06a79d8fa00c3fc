// The command line read without starting the game, as the fuzz target reads it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "App.h"

namespace lw {
namespace {

// Feeds argument lists to the game's own command-line check and compares the code it returns with
// the one expected: -1 lets the game start, 0 ends it after a request such as --help, and 2
// refuses the line. Check turns each list into a C-style argv by putting a program name in front
// and a null at the end. The pointers lead into strings that Check owns, so they hold for the
// length of the call.
int Check(std::vector<std::string> args) {
    args.insert(args.begin(), "laneweaver");
    std::vector<char*> argv;
    // Taken after the insert above, which moves the strings and would leave earlier pointers
    // dangling.
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    return app::CheckCommandLine(static_cast<int>(args.size()), argv.data());
}

TEST(CommandLine, SaysWhetherTheGameWouldStartOrWithWhichCodeItStops) {
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{}, -1},
        {{"--headless", "--ride", "free", "--seconds", "60", "--seed", "7", "--report"}, -1},
        {{"--headless", "--press", "Accelnow@6-12", "--key", "Left Shift@7-9", "--type", "Rider@3"}, -1},
        {{"--headless", "--memory-every", "60"}, -1},
        {{"--help"}, 0},
        {{"--version"}, 0},
        {{"--seconds", "nan"}, 2},
        {{"--ride", "race"}, -1},
        {{"--ride", "sideways"}, 2},
        {{"--press", "Accelnow@"}, 2},
        {{"--key", "Hyper@1"}, 2},
        {{"--screenshot", "x.png", "--size", "99999999999x2"}, 2},
        {{"--bike", "21"}, 2},
        // A seed is 0 to 2^64 - 1: nothing wraps round or saturates into another seed's game.
        {{"--seed", "0"}, -1},
        {{"--seed", "18446744073709551615"}, -1},
        {{"--seed", "-1"}, 2},
        {{"--seed", "18446744073709551616"}, 2},
        {{"--seed", "36893488147419103232"}, 2},
        {{"--seed", "1e3"}, 2},
        {{"--seed", ""}, 2},
        {{"--no-such-option"}, 2},
    };
    // The joined arguments label a failure, since the cases have no names.
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args) line += a + " ";
        EXPECT_EQ(Check(c.args), c.code) << line;
    }
}

}  // namespace
}  // namespace lw
