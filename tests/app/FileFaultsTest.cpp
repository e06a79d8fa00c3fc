// The command line against bad numbers, bad paths and a data folder already in use.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/PreferenceStore.h"
#include "support/RunGame.h"
#include "support/TempDir.h"
#include "support/HiddenWindow.h"

namespace lw {
namespace {
namespace fs = std::filesystem;

// Runs the game binary as a separate process against files, folders and limits set up in a
// temporary folder, then checks how it ended. A refused option or output path must give exit code
// 2, and a broken table or exhausted memory 1. The printed text must name the cause, and the disk
// must show that nothing was written too early. ReadBytes and Names supply that view of the disk:
// one gives a file's exact content, the other a folder's entries. Every run gets its own
// --data-dir, which keeps it off the player's store.
std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted because a directory iterator promises no order, while the tests compare whole lists.
// Subfolders count as one name and are not entered.
std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Environment for the runs that may open a window: SDL's offscreen driver needs no display.
const std::vector<std::pair<std::string, std::string>> kOffscreen = {{"SDL_VIDEODRIVER", "offscreen"}};

TEST(CommandLineNumbers, NonFiniteNumbersAreRefusedEverywhere) {
    test::TempDir dir;
    const std::string data = dir.Path().string();
    const std::string shot = (dir.Path() / "x.png").string();
    // Besides the plain spellings of NaN and infinity, 1e999 looks finite but lies beyond the
    // largest double, about 1.8e308. The size 99999999999 is likewise beyond a 32-bit integer,
    // which ends at 4294967295 even when unsigned.
    const std::vector<std::vector<std::string>> cases = {
        {"--headless", "--seconds", "nan"},
        {"--headless", "--seconds", "-nan"},
        {"--headless", "--seconds", "NAN"},
        {"--headless", "--seconds", "inf"},
        {"--headless", "--ride", "free", "--seconds", "nan", "--report"},
        {"--ride", "free", "--screenshot", shot, "--at", "nan"},
        {"--ride", "free", "--screenshot", shot, "--at", "-inf"},
        {"--headless", "--ride", "free", "--seconds", "1", "--press", "Accelnow@nan"},
        {"--headless", "--ride", "free", "--seconds", "1", "--press", "Accelnow@1-inf"},
        {"--headless", "--ride", "free", "--seconds", "1", "--press", "Accelnow@1e999"},
        {"--headless", "--bike", "nan"},
        {"--headless", "--seed", "nan"},
        {"--ride", "free", "--screenshot", shot, "--size", "99999999999x64"},
        {"--ride", "free", "--screenshot", shot, "--size", "64x99999999999"},
        {"--ride", "free", "--screenshot", shot, "--size", "nanxnan"},
    };
    // Copied, not referenced, because the data folder is appended to each list below.
    for (std::vector<std::string> args : cases) {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        SCOPED_TRACE(shown);
        args.insert(args.end(), {"--data-dir", data});
        const test::GameRun run = test::RunGameBinary(args, kOffscreen);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        // Checked after every case, including those without a screenshot: all share this one path,
        // so a picture written by one case would also fail those after it.
        EXPECT_FALSE(fs::exists(shot));
    }
}

TEST(ScreenshotPath, WhatIsNotARegularFileIsRefusedBeforeTheRide) {
    test::TempDir dir;
    // What the symbolic link below points to. Its known text shows whether anything was written
    // through the link, which could happen with the link itself still in place.
    const fs::path target = dir.Path() / "kept.png";
    { std::ofstream(target) << "keep me"; }
    struct Case {
        const char* name;
        fs::path path;
        std::function<void(const fs::path&)> make;
        std::function<bool(const fs::path&)> unchanged;
    };
    // The checks use symlink_status, which looks at the entry itself; plain status would follow
    // the link and report the regular file behind it. The pipe also tests the order of steps:
    // opening a pipe for writing normally waits for a reader, and there is none here, so a game
    // that opened it before looking would hang.
    const std::vector<Case> cases = {
        {"named pipe", dir.Path() / "pipe.png", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         [](const fs::path& p) { return fs::is_fifo(fs::symlink_status(p)); }},
        {"symbolic link", dir.Path() / "link.png",
         [&](const fs::path& p) { fs::create_symlink(target, p); },
         [&](const fs::path& p) { return fs::is_symlink(fs::symlink_status(p)) && ReadBytes(target) == "keep me"; }},
        {"folder", dir.Path() / "folder.png", [](const fs::path& p) { fs::create_directory(p); },
         [](const fs::path& p) { return fs::is_directory(fs::symlink_status(p)) && fs::is_empty(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(c.path);
        // An ASSERT inside the lambda leaves only the lambda, so a failed set-up has to be noticed
        // here before the game is run on it.
        if (testing::Test::HasFatalFailure()) return;
        const test::GameRun run = test::RunGameBinary(
            {"--ride", "free", "--screenshot", c.path.string(), "--at", "1", "--size", "64x64", "--data-dir",
             (dir.Path() / "data").string()},
            kOffscreen);
        EXPECT_EQ(run.exitCode, 2) << run.output;
        EXPECT_NE(run.output.find(c.path.string()), std::string::npos) << run.output;
        EXPECT_TRUE(c.unchanged(c.path));
        EXPECT_FALSE(fs::exists(dir.Path() / "data")) << "refused before the store was opened";
    }
}

// In the sanitizer build this also shows that the game itself carries the leak suppressions for
// Mesa, so that its screenshots can be checked (and fuzzed) there too.
TEST(ScreenshotPath, ARegularFileIsReplacedWholeWithNothingLeftBeside) {
    test::TempDir dir;
    const fs::path shot = dir.Path() / "shot.png";
    { std::ofstream(shot) << "an older picture"; }
    // ASAN_OPTIONS matters only to a sanitizer build, where a leak found at exit turns the exit
    // code non-zero and so fails the assertion below.
    const test::GameRun run = test::RunGameBinary(
        {"--ride", "free", "--screenshot", shot.string(), "--at", "0.5", "--size", "64x64", "--data-dir",
         (dir.Path() / "data").string()},
        {{"SDL_VIDEODRIVER", "offscreen"}, {"ASAN_OPTIONS", "detect_leaks=1:halt_on_error=1"}});
    // Only a failure that mentions OpenGL skips the test; one for another reason goes on to the
    // assertion and fails.
    if (run.exitCode != 0 && run.output.find("OpenGL") != std::string::npos)
        LW_SKIP_WITHOUT_RENDERER() << "no OpenGL context on this machine: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // These eight bytes are the PNG signature, so the older text is gone from the start of the
    // file.
    EXPECT_EQ(ReadBytes(shot).substr(0, 8), "\x89PNG\r\n\x1a\n");
    // The whole list is compared, so a temporary file left beside the picture would show up as a
    // third name.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"data", "shot.png"}));
}

TEST(ScreenshotPath, SeveralTimesWriteAPictureEachNumberedInTimeOrder) {
    test::TempDir dir;
    const fs::path shot = dir.Path() / "shot.png";
    // The times are given backwards on purpose: shot-01 must be the picture at 0.5 s and shot-02
    // the one at 2.5 s, whatever their order on the command line.
    const test::GameRun run = test::RunGameBinary(
        {"--ride", "free", "--screenshot", shot.string(), "--at", "2.5", "0.5", "--size", "64x64", "--data-dir",
         (dir.Path() / "data").string()},
        kOffscreen);
    if (run.exitCode != 0 && run.output.find("OpenGL") != std::string::npos)
        LW_SKIP_WITHOUT_RENDERER() << "no OpenGL context on this machine: " << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // With several times the number goes before the extension, and the plain shot.png is not
    // written at all.
    EXPECT_EQ(Names(dir.Path()), (std::vector<std::string>{"data", "shot-01.png", "shot-02.png"}));
    const std::string early = ReadBytes(dir.Path() / "shot-01.png"), late = ReadBytes(dir.Path() / "shot-02.png");
    EXPECT_EQ(early.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_EQ(late.substr(0, 8), "\x89PNG\r\n\x1a\n");
    EXPECT_NE(early, late) << "the intro's camera moves between the two";

    // Each numbered file is checked before the ride, as a single one is.
    const fs::path clash = dir.Path() / "clash.png";
    // Only the second name is blocked. A game that checked each name just before writing it would
    // already have left clash-01.png behind, which the checks below rule out.
    fs::create_directory(dir.Path() / "clash-02.png");
    const test::GameRun refused = test::RunGameBinary(
        {"--ride", "free", "--screenshot", clash.string(), "--at", "0.5", "1", "--size", "64x64", "--data-dir",
         (dir.Path() / "data2").string()},
        kOffscreen);
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_NE(refused.output.find("clash-02.png"), std::string::npos) << refused.output;
    EXPECT_FALSE(fs::exists(dir.Path() / "clash-01.png"));
    EXPECT_FALSE(fs::exists(dir.Path() / "data2"));
}

TEST(TuningFiles, ATableThatIsNotARegularFileStopsTheGameClearly) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
    };
    const std::vector<Case> cases = {
        {"folder", [](const fs::path& p) { fs::create_directory(p); }},
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
        {"missing", [](const fs::path&) {}},
        // Refused from its size at once, never read into memory (nor an abort when memory runs out).
        {"sparse terabyte", [](const fs::path& p) { std::ofstream{p}; fs::resize_file(p, uint64_t{1} << 40); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path assets = dir.Path() / "assets";
        // The folder holds bikes.json at most, made by the case in its own way; the environment
        // variable below sends the game here for its tables.
        fs::create_directory(assets);
        c.make(assets / "bikes.json");
        if (testing::Test::HasFatalFailure()) return;
        const fs::path data = dir.Path() / "data";
        const test::GameRun run =
            test::RunGameBinary({"--headless", "--ride", "free", "--seconds", "1", "--data-dir", data.string()},
                                {{"LANEWEAVER_ASSETS_DIR", assets.string()}});
        EXPECT_EQ(run.exitCode, 1) << run.output;  // as for a broken table
        EXPECT_NE(run.output.find("broken tuning table"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find((assets / "bikes.json").string()), std::string::npos) << run.output;
        // The store was closed properly on the way out.
        EXPECT_FALSE(fs::exists(data / "prefs.db-wal"));
        // SQLite removes its -wal and -shm files when the last connection closes, so a process
        // that quit without closing the store could leave them behind.
        EXPECT_FALSE(fs::exists(data / "prefs.db-shm"));
    }
}

// A recording or a screenshot aimed at the game's own files is refused before anything is
// written, under whatever name it reaches them, and the store keeps the player's progress.
TEST(OutputPaths, NeitherARecordingNorAScreenshotGoesOverTheGamesOwnFiles) {
    test::TempDir dir;
    const fs::path data = dir.Path() / "data";
    {
        // The inner block closes the store before its bytes are copied below. With the store still
        // open, the file could change after the copy, and journal files could lie beside it.
        auto store = PreferenceStore::Open(data / kPrefsFileName);
        ASSERT_TRUE(store);
        store->SetInt("CarsTotalcash", 4242);
    }
    { std::ofstream(data / kLockFileName); }
    fs::create_directory_symlink(data, dir.Path() / "alias");
    // A hard link is a second name for the same file, with nothing in its path to lead back to the
    // data folder. Comparing paths, even resolved ones, cannot catch it; the identity of the file
    // has to be compared.
    ASSERT_EQ(::link((data / kPrefsFileName).c_str(), (dir.Path() / "second-name.db").c_str()), 0);
    // Compared byte for byte after each run, which is stricter than reading the cash back: a store
    // merely opened and rewritten with the same values could differ.
    const std::string storeBytes = ReadBytes(data / kPrefsFileName);
    const std::vector<fs::path> outputs = {
        data / kPrefsFileName,
        data / "prefs.db-wal",  // none of the journal files is there now: caught by name
        data / "prefs.db-shm",
        data / "prefs.db-journal",
        data / kLockFileName,
        data / "." / kPrefsFileName,
        dir.Path() / "alias" / kPrefsFileName,
        dir.Path() / "alias" / "prefs.db-wal",
        dir.Path() / "second-name.db",
    };
    for (const fs::path& output : outputs) {
        // Both options get the same --at and --size, though a recording has no use for a picture's
        // size, so that the two runs differ in the option alone.
        for (const char* option : {"--record", "--screenshot"}) {
            SCOPED_TRACE(std::string(option) + " " + output.string());
            const test::GameRun run = test::RunGameBinary(
                {"--headless", "--ride", "free", "--seconds", "1", option, output.string(), "--at", "0.5", "--size",
                 "64x64", "--data-dir", data.string()},
                kOffscreen);
            EXPECT_EQ(run.exitCode, 2) << run.output;
            EXPECT_NE(run.output.find("the game's own"), std::string::npos) << run.output;
            EXPECT_EQ(ReadBytes(data / kPrefsFileName), storeBytes);
            EXPECT_FALSE(fs::exists(data / "prefs.db-wal"));
        }
    }
    EXPECT_EQ(PreferenceStore::Open(data / kPrefsFileName)->GetInt("CarsTotalcash"), 4242);

    // A data folder the game has yet to make: its store's name is caught all the same.
    const fs::path fresh = dir.Path() / "fresh";
    // The path takes a detour: alias leads to data, the two dots go back up to the temporary
    // folder, and fresh follows, so it ends at the store's place in the new data folder. No file
    // exists there yet, so this one can be recognised only by its resolved path.
    const test::GameRun run = test::RunGameBinary({"--headless", "--ride", "free", "--seconds", "1", "--record",
                                                   (dir.Path() / "alias" / ".." / "fresh" / kPrefsFileName).string(),
                                                   "--data-dir", fresh.string()});
    EXPECT_EQ(run.exitCode, 2) << run.output;
    // Refused before even the data folder was made.
    EXPECT_FALSE(fs::exists(fresh));
}

// Memory that runs out while the game starts (here under a limit on its address space, reading a
// recording of a size a real one may have) ends it with one line and exit code 1, not an abort.
TEST(OutOfMemory, AnAllocationThatFailsAtStartUpEndsTheGameInOneLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit would leave";
#endif
    test::TempDir dir;
    const fs::path recording = dir.Path() / "long.jsonl";
    { std::ofstream{recording}; }
    // Resizing makes a sparse file of 900 MiB, 943718400 bytes, that takes up next to no disk
    // space.
    fs::resize_file(recording, uint64_t{900} << 20);
    const test::GameRun run = test::RunGameBinary(
        {"--headless", "--replay", recording.string(), "--data-dir", (dir.Path() / "data").string()}, {}, [] {
            // Limits the address space to 512 MiB, less than the recording's 900, so the file
            // cannot be held in memory whole. The second value is the hard limit, which keeps an
            // ordinary process from raising the first again.
            const rlimit limit{rlim_t{512} << 20, rlim_t{512} << 20};
            ::setrlimit(RLIMIT_AS, &limit);
        });
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The entire output is compared, so an extra line, such as the message of an uncaught
    // exception, fails the test too.
    EXPECT_EQ(run.output, "laneweaver: out of memory: the game could not get the memory it needs\n");
}

// Under a tighter limit the physics world's own set-up is what runs out: Bullet does not check its
// allocations, so its allocator must throw for the game to end the same way.
TEST(OutOfMemory, AnAllocationInsidePhysicsEndsTheGameInOneLine) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves more address space than any limit would leave";
#endif
    test::TempDir dir;
    const test::GameRun run = test::RunGameBinary(
        {"--headless", "--ride", "free", "--seconds", "1", "--data-dir", (dir.Path() / "data").string()}, {}, [] {
            // 35 MiB has to leave room for the program to load and yet run out during set-up. The
            // checks below see only how the game ends, not which allocation failed, so this figure
            // alone aims the test at physics; weigh it again when the game's start-up memory
            // changes.
            const rlimit limit{rlim_t{35} << 20, rlim_t{35} << 20};
            ::setrlimit(RLIMIT_AS, &limit);
        });
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(run.output, "laneweaver: out of memory: the game could not get the memory it needs\n");
}

TEST(DataFolder, ASecondGameOnTheSameFolderSaysSoAndLeavesItAlone) {
    test::TempDir dir;
    DataFolderLock::Outcome outcome{};
    std::string error;
    // The test itself holds the lock in place of a first game, so this object must live until the
    // refused run is over.
    auto first = DataFolderLock::Acquire(dir.Path(), outcome, error);  // the game already running
    ASSERT_TRUE(first) << error;

    const std::vector<std::string> args = {"--headless", "--seconds", "0.1", "--data-dir", dir.Path().string()};
    test::GameRun run = test::RunGameBinary(args);
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE(run.output.find("already running"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(dir.Path().string()), std::string::npos) << run.output;
    // One newline means one line of output: the refusal and nothing else.
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    EXPECT_EQ(Names(dir.Path()), std::vector<std::string>{kLockFileName});  // no store made or moved

    // Gives up the lock. The same arguments must now succeed, which shows that the lock alone
    // caused the refusal.
    first.reset();
    run = test::RunGameBinary(args);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    // The store, absent after the refused run, is made by the one that was let in.
    EXPECT_TRUE(fs::is_regular_file(dir.Path() / kPrefsFileName));
}

}  // namespace
}  // namespace lw
