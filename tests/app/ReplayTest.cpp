// Recordings: every input line back as it went out, a refusal for anything else, and whole games
// (a scripted ride, a walk through the menus with typing, random play) replayed to the same end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "Replay.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/RunGame.h"
#include "support/TempDir.h"
#include "support/HiddenWindow.h"

namespace lw {
namespace {

namespace fs = std::filesystem;
using Kind = TapeEvent::Kind;

// Recordings are checked here at two levels. The Recording tests build the text of a recording in
// memory, one JSON line per input under a header line made here, and hand it to ParseRecording,
// whose outcome, parsed fields and error text they check. The ReplayGame tests run the real binary
// through RunGameBinary and judge it by exit code, output and the files it leaves. Many go through
// RoundTrip, which records a game, replays it from another data folder and compares the two JSON
// reports that LastJson picks out. The header's seed, options and two store entries are read back
// in the first test, so change them together.
std::string Header(const std::string& version = app::GameVersion()) {
    app::ReplayHeader h;
    h.version = version;
    h.seed = 42;
    h.options.bike = 3;
    h.options.night = true;
    PreferenceStore::Entry cash;
    cash.key = "CarsTotalcash";
    cash.isInt = true;
    cash.intValue = 120;
    PreferenceStore::Entry name;
    name.key = "CarsUsername";
    name.text = "R\xff\x01";  // typed bytes that are no UTF-8
    h.store = {cash, name};
    return app::HeaderLine(h);
}

TEST(Recording, EveryInputComesBackAsItWentOut) {
    std::vector<TapeEvent> events;
    auto add = [&](Kind kind, auto&& fill) {
        TapeEvent e;
        // Frames go up by seven, 0, 7, 14 and so on, since a recording's lines may not go back in
        // time: the parser refuses a frame lower than the one before it.
        e.frame = events.size() * 7;
        e.kind = kind;
        fill(e);
        events.push_back(e);
    };
    add(Kind::FrameTime, [](TapeEvent& e) { e.a = 1.0 / 60.0; });
    add(Kind::Tick, [](TapeEvent&) {});
    add(Kind::Key, [](TapeEvent& e) {
        e.i = 17;
        e.on = true;
    });
    add(Kind::Axis, [](TapeEvent& e) {
        e.s = "Horizontal";
        e.a = static_cast<float>(0.1f * 3);  // a float that no short decimal writes
    });
    add(Kind::Tilt, [](TapeEvent& e) {
        // Values that a writer with a fixed number of decimals would lose: 1e-30 would come back
        // as 0, and the long fraction would come back rounded.
        e.a = -0.3452416658401489;
        e.b = 1e-30;
        e.c = -0.99;
    });
    add(Kind::Screen, [](TapeEvent& e) {
        e.i = 2560;
        e.j = 1440;
    });
    for (Kind k : {Kind::PointerDown, Kind::PointerMove, Kind::PointerUp})
        add(k, [](TapeEvent& e) {
            e.i = 3;
            e.a = 1046.218994140625;
            e.b = 88.14827728271484;
        });
    // From harmless to hostile for a line-based JSON file: empty, with quotes, well-formed
    // multi-byte UTF-8, bytes that are no UTF-8, and control characters. The newline in the last
    // one must be escaped, or one event would spread over two lines.
    for (const char* text : {"", "'; DROP TABLE prefs; --", "\xe3\x83\xa9\xe3\x82\xa4", "\xff\xfe\xc3", "\x01\x1b\n"})
        add(Kind::Text, [&](TapeEvent& e) { e.s = text; });
    // The length is passed because a string built from the bare literal would stop at the zero
    // byte and hold only "a".
    add(Kind::Text, [](TapeEvent& e) { e.s = std::string("a\0b", 3); });
    for (Kind k : {Kind::Backspace, Kind::EndEdit, Kind::FocusClick}) add(k, [](TapeEvent&) {});
    add(Kind::FocusMove, [](TapeEvent& e) { e.i = -1; });
    for (Kind k : {Kind::FocusField, Kind::Press, Kind::Release, Kind::Click})
        add(k, [](TapeEvent& e) {
            e.s = "Challengeclicked:3";
            e.i = 2;
        });

    add(Kind::Drive, [](TapeEvent& e) {
        e.on = true;
        e.a = 1;
        e.b = -0.25;
        e.c = static_cast<float>(0.1f * 7);
        e.i = 3;
    });
    add(Kind::Drive, [](TapeEvent& e) { e.on = false; });

    // The text is put together as a game would leave it: header first, then one line per event in
    // frame order, then the end line, whose frame 999 lies past the last event's.
    std::string text = Header() + "\n";
    for (const TapeEvent& e : events) text += app::EventLine(e) + "\n";
    text += R"({"end":999,"missed":["Accelnow@3",{"hex":"2d2d7479706520ff"}]})" "\n";
    app::Recording r;
    std::string error;
    ASSERT_EQ(app::ParseRecording("ride.jsonl", text, r, error), app::ReadOutcome::Ok) << error;
    EXPECT_EQ(r.header.seed, 42u);
    EXPECT_EQ(r.header.options.bike, 3);
    EXPECT_TRUE(r.header.options.night);
    ASSERT_EQ(r.header.store.size(), 2u);
    EXPECT_EQ(r.header.store[0].intValue, 120);
    EXPECT_EQ(r.header.store[1].text, "R\xff\x01");
    EXPECT_TRUE(r.ended);
    EXPECT_EQ(r.endFrame, 999u);
    EXPECT_EQ(r.missed, (std::vector<std::string>{"Accelnow@3", "--type \xff"}));
    // This has to stop the test on a mismatch, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(r.events.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        const TapeEvent &a = events[i], &b = r.events[i];
        // Names the event in every failure below, as the line it was written as.
        SCOPED_TRACE(app::EventLine(a));
        EXPECT_EQ(b.frame, a.frame);
        EXPECT_EQ(b.kind, a.kind);
        EXPECT_EQ(b.s, a.s);
        EXPECT_EQ(b.a, a.a);  // to the bit
        EXPECT_EQ(b.on, a.on);
        if (a.kind == Kind::Drive) EXPECT_EQ(b.i, a.i);
        // Only these two kinds set b and c to values that must all survive exactly; a tilt carries
        // three numbers, and a drive carries its steering and pedal values in the same fields.
        if (a.kind == Kind::Tilt || a.kind == Kind::Drive) {
            EXPECT_EQ(b.b, a.b);
            EXPECT_EQ(b.c, a.c);
        }
    }
    // Without an end line (a game that died) it plays a second past the last frame it names.
    text = text.substr(0, text.rfind("{\"end\""));
    // The same Recording is parsed into again on purpose: ended was true after the first parse and
    // must be false now, so nothing of an earlier result may linger. There are 25 events, so the
    // last one is at frame 24 * 7 = 168 and the end frame expected is 168 plus kTickFrames.
    ASSERT_EQ(app::ParseRecording("ride.jsonl", text, r, error), app::ReadOutcome::Ok) << error;
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.endFrame, events.back().frame + InputTape::kTickFrames);
}

TEST(Recording, AnotherVersionsRecordingIsRefusedInOneLine) {
    app::Recording r;
    std::string error;
    // The line after the header is a good one, so the version alone is the cause of the refusal.
    // It has an outcome of its own, apart from Malformed, and the message must name both versions
    // so that the player knows which one to run.
    const std::string text = Header("0.0.1-old") + "\n" + R"({"f":0,"e":"tick"})" "\n";
    ASSERT_EQ(app::ParseRecording("old.jsonl", text, r, error), app::ReadOutcome::OtherVersion);
    EXPECT_NE(error.find("old.jsonl was recorded by laneweaver 0.0.1-old"), std::string::npos) << error;
    EXPECT_NE(error.find(app::GameVersion()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
}

TEST(Recording, MalformedLinesAreRefusedByFileAndLine) {
    // The field line counts from 1 and is the line the refusal must name; 0 means that the message
    // names the file alone. The field says is a piece of the message, not all of it.
    struct Case {
        std::string body;  // the lines after a good header (or the whole file when it has none)
        bool headerToo;
        int line;
        const char* says;
    };
    // Despite its name this is a plain number too large for a double. The JSON parser turns the
    // whole line down, so the case using it expects "not a JSON object" and not the message about
    // seconds.
    const std::string nan = "1e999";
    const std::vector<Case> cases = {
        {"", false, 0, "empty"},
        {"\n\n", false, 0, "empty"},
        {"not json", false, 1, "not a JSON object"},
        {R"({"f":0,"e":"tick"})", false, 1, "not a laneweaver recording"},
        {R"([1,2,3])", true, 2, "not a JSON object"},
        {R"({"e":"tick"})", true, 2, "no frame number"},
        {R"({"f":-1,"e":"tick"})", true, 2, "no frame number"},
        {R"({"f":1.5,"e":"tick"})", true, 2, "no frame number"},
        {R"({"f":0,"e":"teleport"})", true, 2, "no known input"},
        {R"({"f":0,"e":"key","key":"Hyper","down":true})", true, 2, "a known \"key\""},
        {R"({"f":0,"e":"key","key":"Q","down":1})", true, 2, "\"down\""},
        {R"({"f":0,"e":"dt","s":0})", true, 2, "seconds above 0"},
        {R"({"f":0,"e":"dt","s":)" + nan + "}", true, 2, "not a JSON object"},
        {R"({"f":0,"e":"axis","axis":"Horizontal","value":1e300})", true, 2, "finite \"value\""},
        {R"({"f":0,"e":"tilt","g":[0,1]})", true, 2, "three numbers"},
        {R"({"f":0,"e":"tilt","g":[0,1,"x"]})", true, 2, "three numbers"},
        {R"({"f":0,"e":"screen","w":0,"h":720})", true, 2, "in pixels"},
        {R"({"f":0,"e":"pointer_down","id":-3,"x":1,"y":1})", true, 2, "pointer \"id\""},
        {R"({"f":0,"e":"text","text":{"hex":"zz"}})", true, 2, "a \"text\""},
        {R"({"f":0,"e":"text","text":{"hex":"abc"}})", true, 2, "a \"text\""},
        {R"({"f":0,"e":"press","name":"Go","n":-1})", true, 2, "which of that name"},
        {R"({"f":0,"e":"press","n":0})", true, 2, "a \"name\""},
        {R"({"f":0,"e":"focus_move","step":99999999999})", true, 2, "a \"step\""},
        {"{\"f\":5,\"e\":\"tick\"}\n{\"f\":4,\"e\":\"tick\"}", true, 3, "comes after frame 5"},
        {"{\"f\":5,\"e\":\"tick\"}\n{\"end\":4}", true, 3, "the end line"},
        {"{\"end\":4}\n{\"f\":4,\"e\":\"tick\"}", true, 3, "nothing may follow"},
        {"{\"end\":4,\"missed\":[3]}", true, 2, "other than text"},
        // No frame beyond the longest game's last, so that no count wraps round and a replay ends.
        {R"({"f":18446744073709551615,"e":"tick"})", true, 2, "no frame number"},
        {R"({"f":60000001,"e":"tick"})", true, 2, "no frame number"},
        {R"({"end":18446744073709551615,"missed":[]})", true, 2, "the end line"},
        {R"({"end":60000001})", true, 2, "the end line"},
    };
    for (const Case& c : cases) {
        // The newline is added to every case, so the empty body is a file of one blank line. Blank
        // lines alone count as empty.
        const std::string text = (c.headerToo ? Header() + "\n" : std::string()) + c.body + "\n";
        app::Recording r;
        std::string error;
        EXPECT_EQ(app::ParseRecording("bad.jsonl", text, r, error), app::ReadOutcome::Malformed) << c.body;
        const std::string where = c.line > 0 ? "bad.jsonl:" + std::to_string(c.line) + ": " : "bad.jsonl: ";
        // Searching backwards from position 0 can match only at the very start, so this asks that
        // the message begins with the file and line.
        EXPECT_EQ(error.rfind(where, 0), 0u) << c.body << " -> " << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.body << " -> " << error;
    }
    // A header that lies about its options.
    for (const char* header :
         {R"({"laneweaver_replay":"V","options":{},"store":[]})",
          R"({"laneweaver_replay":"V","seed":1,"options":{"menus":true,"night":false,"two_way":false,"arrows":false,"autopilot":false,"monkey":false,"ride":"rally","mission":-1,"bike":1,"runs":1,"resumes":1,"seconds":1},"store":[]})",
          R"({"laneweaver_replay":"V","seed":1,"options":{"menus":true,"night":false,"two_way":false,"arrows":false,"autopilot":false,"monkey":false,"ride":"free","mission":-1,"bike":21,"runs":1,"resumes":1,"seconds":1},"store":[]})",
          R"({"laneweaver_replay":"V","seed":1,"options":{"menus":true,"night":false,"two_way":false,"arrows":false,"autopilot":false,"monkey":false,"ride":"free","mission":-1,"bike":1,"runs":1,"resumes":1,"seconds":1},"store":[{"key":"A","int":3000000000}]})",
          R"({"laneweaver_replay":"V","seed":1,"options":{"menus":false,"night":false,"two_way":false,"arrows":false,"autopilot":false,"monkey":false,"ride":"mission","mission":-1,"bike":1,"runs":1,"resumes":1,"seconds":1},"store":[]})",
          R"({"laneweaver_replay":"V","seed":1,"options":{"menus":true,"night":false,"two_way":false,"arrows":false,"autopilot":false,"monkey":false,"ride":"free","mission":-1,"bike":1,"runs":1,"resumes":1,"seconds":1e7},"store":[]})"}) {
        // Each header breaks one thing the options or store must keep: no seed and no options at
        // all, an unknown ride, a bike number of 21, an integer too large for 32 bits, a mission
        // ride with mission -1, and 1e7 seconds, which at 60 frames a second is 600 million
        // frames, far over the limit tried above.
        std::string text = header;
        // The running version goes in here, since any other would end in OtherVersion before the
        // options were judged.
        text.replace(text.find("\"V\""), 3, std::string("\"") + app::GameVersion() + "\"");
        app::Recording r;
        std::string error;
        EXPECT_EQ(app::ParseRecording("bad.jsonl", text, r, error), app::ReadOutcome::Malformed) << header;
        EXPECT_EQ(error.rfind("bad.jsonl:1: ", 0), 0u) << error;
    }
}

// The longest game's last frame is a frame a recording may name; cut short there, it plays a
// second past it without a count wrapping round.
TEST(Recording, TheLongestGamesLastFrameIsTheLastOneTaken) {
    app::Recording r;
    std::string error;
    const std::string last = std::to_string(app::kLongestGameFrames);
    ASSERT_EQ(app::ParseRecording("long.jsonl", Header() + "\n{\"f\":" + last + ",\"e\":\"tick\"}\n", r, error),
              app::ReadOutcome::Ok)
        << error;
    EXPECT_EQ(r.endFrame, app::kLongestGameFrames + InputTape::kTickFrames);
    // With an end line the frame is taken as written; the extra second is added only when that
    // line is absent.
    ASSERT_EQ(app::ParseRecording("long.jsonl", Header() + "\n{\"end\":" + last + "}\n", r, error), app::ReadOutcome::Ok)
        << error;
    EXPECT_EQ(r.endFrame, app::kLongestGameFrames);
}

// ---- Whole games, through the command line ----

nlohmann::json LastJson(const std::string& output) {
    // The game may print other lines before its report, so the last line that starts with a brace
    // counts. No such line gives a null value, and one that does not parse gives a discarded value
    // instead of an exception. Neither is an object, which is what callers test for.
    std::istringstream in(output);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty() && line[0] == '{') last = line;
    return last.empty() ? nlohmann::json() : nlohmann::json::parse(last, nullptr, false);
}

// Records a game with these arguments into a fresh data folder, replays it from another, and
// expects the same report; returns the recording's lines.
std::vector<std::string> RoundTrip(const std::vector<std::string>& game) {
    test::TempDir dir;
    const std::string file = (dir.Path() / "game.jsonl").string();
    std::vector<std::string> args = game;
    // The order matters: --record comes last so that the file name pushed next becomes its value.
    for (const char* a : {"--headless", "--report", "--record"}) args.push_back(a);
    args.push_back(file);
    args.push_back("--data-dir");
    args.push_back((dir.Path() / "first").string());
    const test::GameRun recorded = test::RunGameBinary(args);
    // These are EXPECT checks because the ASSERT macros return without a value and cannot be used
    // in a function that returns one. A failed recording therefore still goes on to the replay,
    // and its output is in the first failure.
    EXPECT_EQ(recorded.exitCode, 0) << recorded.output;
    // The replay gets none of the game's own arguments: seed, ride, presses and typing have to
    // come out of the file.
    const test::GameRun replayed = test::RunGameBinary(
        {"--headless", "--report", "--replay", file, "--data-dir", (dir.Path() / "second").string()});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    const nlohmann::json a = LastJson(recorded.output), b = LastJson(replayed.output);
    // Needed beside the comparison: two runs that printed no report would both give null and
    // compare equal.
    EXPECT_TRUE(a.is_object()) << recorded.output;
    EXPECT_EQ(a, b);
    EXPECT_FALSE(fs::exists(dir.Path() / "second" / "prefs.db")) << "a replay keeps off the player's store";
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(ReplayGame, AScriptedRideReplaysToTheSameReport) {
    // The inputs overlap on purpose. The gas is held from 6 to 11 s while a lean at 7 to 7.5 s, a
    // boost at 9 to 10 s and two keys fall inside it, so the replay has to keep starts and ends in
    // their order.
    const std::vector<std::string> lines =
        RoundTrip({"--ride", "free", "--two-way", "--arrows", "--seed", "11", "--seconds", "16", "--press", "Accelnow@6-11",
                   "--press", "Leftmove@7-7.5", "--press", "BoosterClicked@9-10", "--key", "Left Ctrl@8", "--key",
                   "Q@8.5", "--press", "Showpauseset@12", "--press", "Hidepauseset@12.5", "--press", "Checkcamveiew@13"});
    ASSERT_GE(lines.size(), 3u);
    EXPECT_NE(lines.front().find("\"seed\":11"), std::string::npos) << lines.front();
    // 16 seconds at 60 frames a second end at frame 960.
    EXPECT_NE(lines.back().find("\"end\":960"), std::string::npos) << lines.back();
}

TEST(ReplayGame, AWalkThroughTheMenusWithTypingReplaysToTheSamePage) {
    // To the race's garage, where the name is asked for: too short, then long enough with a
    // character from another script and a control character dropped on the way.
    const std::vector<std::string> lines =
        RoundTrip({"--seed", "5", "--seconds", "9", "--press", "Multiplayerbuttonclick@4", "--type", "ab\x01" "c@5.5",
                   "--press", "Continuebuttonclicked@6", "--type", "\xe3\x83\xa9x@6.5", "--press",
                   "Continuebuttonclicked@7", "--press", "Nextbuttonclicked@8"});
    // Equal reports alone would not show that typing was recorded, so the file is searched for at
    // least one text event.
    bool typed = false;
    for (const std::string& line : lines) typed = typed || line.find("\"e\":\"text\"") != std::string::npos;
    EXPECT_TRUE(typed);
}

TEST(ReplayGame, TheBotsRideReplaysWithoutTheBot) {
    // The --autopilot flag is given to the recording run only; the replay's command line leaves it
    // out. One ride of each of three modes is tried.
    RoundTrip({"--ride", "free", "--autopilot", "--seed", "7", "--seconds", "30"});
    RoundTrip({"--ride", "mission", "--mission", "0", "--autopilot", "--seed", "7", "--seconds", "30"});
    RoundTrip({"--ride", "race", "--autopilot", "--seed", "7", "--seconds", "30"});
}

// The wheel bike takes its touch controls in fields of its own: they are on the recording too.
TEST(ReplayGame, TheWheelBikesTouchRideReplays) {
    RoundTrip({"--ride", "wheels", "--autopilot", "--seed", "7", "--seconds", "14"});
    const std::vector<std::string> lines = RoundTrip({"--ride", "wheels", "--seed", "3", "--seconds", "12", "--press",
                                                      "Accelnow@3-9", "--press", "Leftmove@5-6", "--press",
                                                      "BoosterClicked@7-8", "--key", "Space@9.5-10"});
    // The first ride only has to replay alike. For the second, steered by presses and a key, the
    // file must also hold drive events, or the comparison would say nothing about them.
    bool drove = false;
    for (const std::string& line : lines) drove = drove || line.find("\"e\":\"drive\"") != std::string::npos;
    EXPECT_TRUE(drove);
}

// Watched in a window (SDL's offscreen driver here): the window's own events stay out of it, and
// the frames run as long as they were recorded, whatever the display's rate.
TEST(ReplayGame, AReplayInTheWindowEndsWhereTheHeadlessGameDid) {
    test::TempDir dir;
    const std::string file = (dir.Path() / "ride.jsonl").string();
    // The presses start after 5 s, when the bike has been released, so that they change the ride.
    // 5.6 s come to 336 frames.
    const test::GameRun recorded =
        test::RunGameBinary({"--headless", "--ride", "free", "--seed", "4", "--seconds", "5.6", "--press", "Accelnow@5.1-5.5",
                             "--press", "Leftmove@5.2-5.6", "--report", "--record", file, "--data-dir",
                             (dir.Path() / "a").string()});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    const test::GameRun watched = test::RunGameBinary(
        {"--replay", file, "--report", "--data-dir", (dir.Path() / "b").string()}, {{"SDL_VIDEODRIVER", "offscreen"}});
    // Both the exit code and the message are asked for, so that another failure with code 1 still
    // fails the test instead of skipping it.
    if (watched.exitCode == 1 && watched.output.find("To play without a window") != std::string::npos)
        LW_SKIP_WITHOUT_RENDERER() << "no window on this machine: " << watched.output;
    ASSERT_EQ(watched.exitCode, 0) << watched.output;
    EXPECT_EQ(LastJson(watched.output), LastJson(recorded.output));
}

TEST(ReplayGame, ARecordingOfAnotherVersionOrOfNothingIsRefused) {
    test::TempDir dir;
    const fs::path old = dir.Path() / "old.jsonl";
    std::ofstream(old) << Header("0.0.1-old") << "\n" << R"({"end":10})" << "\n";
    test::GameRun run = test::RunGameBinary({"--headless", "--replay", old.string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("was recorded by laneweaver 0.0.1-old"), std::string::npos) << run.output;
    // The first newline being the last character means that exactly one line was printed.
    EXPECT_EQ(run.output.find('\n'), run.output.size() - 1) << "one line: " << run.output;

    const fs::path broken = dir.Path() / "broken.jsonl";
    // The key line lacks its "down", and it is the second line of the file, after a good header.
    std::ofstream(broken) << Header() << "\n" << R"({"f":0,"e":"key","key":"Q"})" << "\n";
    run = test::RunGameBinary({"--headless", "--replay", broken.string()});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find(broken.string() + ":2: "), std::string::npos) << run.output;

    // A sparse terabyte is refused from its size, never read.
    const fs::path huge = dir.Path() / "huge.jsonl";
    std::ofstream(huge) << Header() << "\n";
    // The size is written as a 64-bit value because shifting a plain int by 40 is undefined.
    // Resizing leaves a hole, so the test needs no such disk space.
    fs::resize_file(huge, uint64_t{1} << 40);
    // Three paths that cannot be read as a recording: one that does not exist, a folder, and the
    // oversized file. They share one message.
    for (const fs::path& path : {dir.Path() / "missing.jsonl", dir.Path(), huge}) {
        run = test::RunGameBinary({"--headless", "--replay", path.string()});
        EXPECT_EQ(run.exitCode, 2) << path << ": " << run.output;
        EXPECT_NE(run.output.find("is not a recording one can read"), std::string::npos) << run.output;
    }
    // A recording brings its own seed and input.
    run = test::RunGameBinary({"--headless", "--replay", old.string(), "--seed", "3"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("not --seed"), std::string::npos) << run.output;
}

// A recording that presses a button the game is not showing then (the results page's during the
// ride) went another way than the game: replayed, the press would leave the ride and its coins.
TEST(ReplayGame, APressOnAButtonThatIsNotShowingIsADivergence) {
    test::TempDir dir;
    const fs::path file = dir.Path() / "ride.jsonl";
    const test::GameRun recorded =
        test::RunGameBinary({"--headless", "--ride", "free", "--seed", "5", "--seconds", "10", "--record",
                             file.string(), "--data-dir", (dir.Path() / "a").string()});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
    std::vector<std::string> lines;
    {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) lines.push_back(line);
    }
    for (const char* kind : {"click", "press"}) {
        SCOPED_TRACE(kind);
        // Between the inputs of frame 400 and those after it.
        std::vector<std::string> edited = {lines.front()};
        bool placed = false;
        for (size_t i = 1; i < lines.size(); ++i) {
            const nlohmann::json j = nlohmann::json::parse(lines[i]);
            // The forged line goes in once, before the first line past frame 400, or before the
            // end line if no input comes later. That keeps the frames in order, so the file still
            // parses and only the game itself can object. The end line is tested first because it
            // has no "f" to read.
            if (!placed && (j.contains("end") || j["f"].get<uint64_t>() > 400)) {
                edited.push_back(nlohmann::json{{"f", 400}, {"e", kind}, {"name", "Nextbuttonclicked"}, {"n", 0}}.dump());
                placed = true;
            }
            edited.push_back(lines[i]);
        }
        const fs::path forged = dir.Path() / (std::string(kind) + ".jsonl");
        {
            // The stream lives in a block of its own so that it is flushed and closed before the
            // game opens the file.
            std::ofstream out(forged);
            for (const std::string& line : edited) out << line << "\n";
        }
        const test::GameRun replayed = test::RunGameBinary(
            {"--headless", "--report", "--replay", forged.string(), "--data-dir", (dir.Path() / "b").string()});
        // The code is 1, not the 2 of a refused recording: the file was well formed and the game
        // had begun to play it.
        EXPECT_EQ(replayed.exitCode, 1) << replayed.output;
        EXPECT_NE(replayed.output.find("went another way than it was recorded: before frame 400 the button "
                                       "\"Nextbuttonclicked\" (#0) is not showing"),
                  std::string::npos)
            << replayed.output;
        EXPECT_FALSE(LastJson(replayed.output).is_object()) << "no report of a game that was not the recorded one";
    }
}

// A recording that could not be written whole (here the file may grow no further, as on a full
// disk) is reported in one line with exit code 1, and ends at its last whole line with no end
// line: a replay reads it as a game cut short, never as a whole one.
TEST(ReplayGame, ARecordingThatCouldNotBeWrittenWholeSaysSoAndNeverLooksWhole) {
    test::TempDir dir;
    const fs::path file = dir.Path() / "ride.jsonl";
    // Above the store's own files (its journal index takes 32 KiB), below the recording's 46 KiB.
    constexpr rlim_t kLimit = 36 * 1024;
    const test::GameRun run = test::RunGameBinary(
        {"--headless", "--ride", "free", "--autopilot", "--seed", "7", "--seconds", "1200", "--record", file.string(),
         "--data-dir", (dir.Path() / "data").string()},
        {}, [] {
            ::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead of ending the game
            // Soft and hard limit are both 36864 bytes. The limit holds for each file separately,
            // which is why the store can still be written while the recording hits it.
            const rlimit limit{kLimit, kLimit};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    // "File too large" is the system's own text for EFBIG, so this also shows that the write
    // failed for the reason set up above.
    EXPECT_NE(run.output.find("the recording \"" + file.string() + "\" is not whole (cannot write to it: File too large)"),
              std::string::npos)
        << run.output;
    EXPECT_LE(fs::file_size(file), kLimit);
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n') << "no part of a line";
    app::Recording r;
    std::string error;
    ASSERT_EQ(app::ParseRecording(file.string(), text, r, error), app::ReadOutcome::Ok) << error;
    EXPECT_FALSE(r.ended);
    // The cut must fall well inside the ride: a file with only a header would also parse and have
    // no end line.
    EXPECT_GT(r.events.size(), 100u);
    const test::GameRun replayed = test::RunGameBinary(
        {"--headless", "--replay", file.string(), "--data-dir", (dir.Path() / "b").string()});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("has no end line"), std::string::npos) << replayed.output;
}

TEST(ReplayGame, ABrokenInvariantNamesItselfAndTheRecordingThatShowsItAgain) {
    // A store whose cash is below zero, as a broken purchase would leave it.
    test::TempDir dir;
    {
        // The store is opened in a block of its own so that it is released before the game opens
        // the same file.
        auto store = PreferenceStore::Open(dir.Path() / kPrefsFileName);
        ASSERT_TRUE(store);
        store->SetInt("CarsTotalcash", -5);
    }
    test::GameRun run =
        test::RunGameBinary({"--monkey", "--seed", "1", "--seconds", "3", "--data-dir", dir.Path().string()});
    EXPECT_EQ(run.exitCode, 3) << run.output;
    // No --record is given: random play writes its recording into the data folder by itself, and
    // the seed is part of the name.
    const std::string recording = (dir.Path() / "monkey-1.jsonl").string();
    // The check finds the bad cash on the very first frame, and 1/60 s rounds to 0.017.
    EXPECT_NE(run.output.find("invariant broken (cash) at 0.017 s, frame 1: the stored cash is -5"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("--replay " + recording), std::string::npos) << run.output;
    // Its replay breaks it at the same frame, from the store as it was, wherever it is played.
    test::GameRun again = test::RunGameBinary({"--headless", "--replay", recording, "--data-dir", (dir.Path() / "x").string()});
    EXPECT_EQ(again.exitCode, 3) << again.output;
    EXPECT_NE(again.output.find("invariant broken (cash) at 0.017 s, frame 1"), std::string::npos) << again.output;
}

TEST(ReplayGame, RandomPlayReplaysToTheSameReport) {
    const std::vector<std::string> lines = RoundTrip({"--monkey", "--seed", "3", "--seconds", "40"});
    // Each line holds one event, so a line adds 0 or 1 to a count. The minimums below make sure
    // that the random player really used all four kinds of input; without them a game with hardly
    // any input would pass.
    int presses = 0, pointers = 0, keys = 0, texts = 0;
    for (const std::string& line : lines) {
        presses += line.find("\"e\":\"press\"") != std::string::npos;
        pointers += line.find("\"e\":\"pointer_down\"") != std::string::npos;
        keys += line.find("\"e\":\"key\"") != std::string::npos;
        texts += line.find("\"e\":\"text\"") != std::string::npos;
    }
    EXPECT_GT(presses, 10);
    EXPECT_GT(pointers, 2);
    EXPECT_GT(keys, 2);
    EXPECT_GT(texts, 0);
}

TEST(ReplayGame, ARecordingGoesOnlyToANewOrRegularFile) {
    test::TempDir dir;
    const fs::path target = dir.Path() / "elsewhere.txt";
    std::ofstream(target) << "keep me";
    // The link points to an ordinary file, so following it would look harmless while overwriting
    // that file; the link itself has to be refused.
    fs::create_symlink(target, dir.Path() / "link.jsonl");
    fs::create_directory(dir.Path() / "folder.jsonl");
    for (const char* name : {"link.jsonl", "folder.jsonl"}) {
        const test::GameRun run = test::RunGameBinary({"--headless", "--seconds", "1", "--record",
                                                       (dir.Path() / name).string(), "--data-dir",
                                                       (dir.Path() / "data").string()});
        EXPECT_EQ(run.exitCode, 2) << name << ": " << run.output;
        EXPECT_NE(run.output.find("--record"), std::string::npos) << run.output;
    }
    // Opening the target for writing would have emptied it, so its text is read back.
    std::ifstream in(target);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "keep me");
    EXPECT_FALSE(fs::exists(dir.Path() / "data")) << "refused before the game started";
}

// The same seed, the same careless player: its recording is the same to the byte.
TEST(ReplayGame, RandomPlayFromOneSeedIsOneGame) {
    test::TempDir dir;
    std::string recordings[2];
    for (int i = 0; i < 2; ++i) {
        // Each run gets a data folder of its own. A recording's header carries the store, so a
        // second run starting from what the first one saved could differ from its first line.
        const fs::path data = dir.Path() / std::to_string(i);
        const test::GameRun run =
            test::RunGameBinary({"--monkey", "--seed", "4", "--seconds", "30", "--data-dir", data.string()});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        std::ifstream in(data / "monkey-4.jsonl", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        recordings[i] = text.str();
    }
    // Two files that could not be opened would both read as empty and be equal, so some length is
    // required first.
    EXPECT_GT(recordings[0].size(), 1000u);
    // Compared as a plain truth value, so that a failure does not print both recordings in full.
    EXPECT_TRUE(recordings[0] == recordings[1]);
}

TEST(ReplayGame, AReportKeepsATypedTextThatIsNoUtf8) {
    test::TempDir dir;
    const test::GameRun run = test::RunGameBinary(
        {"--headless", "--seconds", "1", "--type", "\xff@0.5", "--report", "--data-dir", dir.Path().string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const nlohmann::json report = LastJson(run.output);
    ASSERT_TRUE(report.is_object()) << run.output;
    // JSON has to be UTF-8, so the report shows the lone byte as the replacement character U+FFFD,
    // which is EF BF BD in UTF-8. The message checked next goes to the terminal as plain text and
    // keeps the byte as typed.
    EXPECT_EQ(report["missed_presses"][0], "--type \xef\xbf\xbd");
    EXPECT_NE(run.output.find("--type \xff: no text field was showing then"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace lw
