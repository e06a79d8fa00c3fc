// Scripted input from the command line: presses by handler name with an argument, typing, across
// scene loads, and the report of the menus.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <sys/wait.h>

#include "Script.h"
#include "support/TempDir.h"

namespace lw {
namespace {

TEST(Script, ParsesPressesAndTyping) {
    std::string error;
    app::Press p;
    ASSERT_TRUE(app::ParsePress("Challengeclicked:3@5.5", p, error)) << error;
    EXPECT_EQ(p.control, "Challengeclicked:3");
    EXPECT_TRUE(p.tap);
    EXPECT_DOUBLE_EQ(p.from, 5.5);
    app::Typing t;
    ASSERT_TRUE(app::ParseTyping("me@home@4", t, error)) << error;
    EXPECT_EQ(t.text, "me@home");
    EXPECT_DOUBLE_EQ(t.at, 4.0);
    ASSERT_TRUE(app::ParseTyping("@2", t, error));
    EXPECT_EQ(t.text, "");
    for (const char* bad : {"Anna", "Anna@", "Anna@x", "Anna@-1"}) EXPECT_FALSE(app::ParseTyping(bad, t, error)) << bad;
}

std::string RunGame(const std::string& args, int& exitCode) {
    std::string command = std::string(LANEWEAVER_BINARY) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[512];
    while (pipe && fgets(buffer, sizeof buffer, pipe)) out += buffer;
    int status = pipe ? pclose(pipe) : -1;
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}

nlohmann::json Report(const std::string& out) {
    size_t at = out.rfind("\n{");
    return nlohmann::json::parse(out.substr(at == std::string::npos ? out.find('{') : at + 1), nullptr, false);
}

TEST(Script, TheMenusAnswerPressesTypingAndReportsFromTheCommandLine) {
    test::TempDir dir;
    const std::string data = " --data-dir " + dir.Path().string();
    int code = -1;
    nlohmann::json j = Report(RunGame("--headless --seconds 4 --report" + data, code));
    EXPECT_EQ(code, 0);
    ASSERT_FALSE(j.is_discarded());
    EXPECT_EQ(j["scene"], "Menu");
    EXPECT_EQ(j["page"], "Modeselectionpage");
    EXPECT_EQ(j["bike"], 1);
    EXPECT_EQ(j["owned"], "10000000000000000000000");

    // The race, a name typed into the profile page, then play: the run loads.
    const std::string race = " --press Multiplayerbuttonclick@3 --type Rosa@4 --press Continuebuttonclicked@4.5"
                             " --press Nextbuttonclicked@5 --press Prevbuttonclicked@5.2 --press Playbuttonclicked@5.5";
    test::TempDir other;
    j = Report(RunGame("--headless --seed 3 --seconds 5.2 --report --data-dir " + other.Path().string() + race, code));
    EXPECT_EQ(j["page"], "Upgradepage") << j.dump();
    j = Report(RunGame("--headless --seed 3 --seconds 12 --report" + data + race, code));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(j["scene"], "Ingame") << j.dump();
    EXPECT_FALSE(j.contains("missed_presses")) << j.dump();

    // The name was stored: the next race asks nothing and the profile page never shows.
    j = Report(RunGame("--headless --seconds 4 --report --press Multiplayerbuttonclick@3" + data, code));
    EXPECT_EQ(j["page"], "Upgradepage");

    // A press of a button that is not showing is said, not silently lost.
    std::string out = RunGame("--headless --seconds 3 --report --press Purchasebikenow@2.8" + data, code);
    EXPECT_EQ(code, 0);
    EXPECT_NE(out.find("Purchasebikenow@2.8: no such button was showing"), std::string::npos) << out;
    RunGame("--headless --seconds 1 --press Challengeclicked:99@0.5" + data, code);
    EXPECT_EQ(code, 2);
    RunGame("--headless --seconds 1 --type Rosa" + data, code);
    EXPECT_EQ(code, 2);
}

}  // namespace
}  // namespace lw
