#include "App.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "BikeTable.h"
#include "MissionTable.h"
#include "VehicleTable.h"
#include "Content.h"
#include "models/Models.h"
#include "OutputPath.h"
#include "Replay.h"
#include "Ride.h"
#include "platform/backend/AudioDevice.h"
#include "platform/backend/Backend.h"
#include "sounds/SoundTable.h"
#include "sounds/Sounds.h"
#include "platform/backend/Screenshot.h"
#include "platform/core/Calendar.h"
#include "platform/core/Engine.h"
#include "platform/input/InputTape.h"
#include "platform/device/Device.h"
#include "platform/prefs/DataFolderLock.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/prefs/PrefsSaver.h"
#include "platform/ui/UISystem.h"
#include "state/Vocabulary.h"

namespace lw::app {

namespace {

// Reads each scripted input of one option (a press, a key held, a text typed), or says on
// standard error what is wrong with the first one that fails.
template <class Input>
bool ParseEach(const std::vector<std::string>& texts, std::vector<Input>& out,
               bool (*parse)(const std::string&, Input&, std::string&)) {
    for (const std::string& text : texts) {
        Input input;
        std::string error;
        if (!parse(text, input, error)) {
            std::fprintf(stderr, "laneweaver: %s\n", error.c_str());
            return false;
        }
        out.push_back(input);
    }
    return true;
}

struct Options {
    bool headless = false;
    double seconds = 10.0;
    std::string dataDir;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string ride;
    std::vector<std::string> presses;
    std::vector<std::string> typings;
    std::vector<std::string> keys;
    RideOptions rideOptions;
    std::string screenshot;
    std::vector<double> at;  // s since launch; none given: 8
    std::string size = "1280x720";
    bool fullscreen = false;
    bool windowed = false;
    std::string record;  // write every input here
    std::string replay;  // play this recording back
    bool verbose = false;  // every log line on standard error, not only warnings and errors
};

constexpr double kDefaultShotSeconds = 8.0;
constexpr size_t kMostShots = 1000;  // pictures of one run

// The pictures to take, in time order, and the file of each: one time writes --screenshot's own
// file; several write FILE-01.png, FILE-02.png, ... beside it, numbered in time order.
std::vector<std::pair<double, std::string>> Shots(const Options& options) {
    std::vector<double> times = options.at.empty() ? std::vector<double>{kDefaultShotSeconds} : options.at;
    std::sort(times.begin(), times.end());
    std::vector<std::pair<double, std::string>> shots;
    if (times.size() == 1) {
        shots.emplace_back(times[0], options.screenshot);
        return shots;
    }
    const std::filesystem::path file(options.screenshot);
    const std::string stem = (file.parent_path() / file.stem()).string(), extension = file.extension().string();
    const int digits = std::max(2, static_cast<int>(std::to_string(times.size()).size()));
    for (size_t i = 0; i < times.size(); ++i) {
        std::string number = std::to_string(i + 1);
        number.insert(0, static_cast<size_t>(digits) - number.size(), '0');
        shots.emplace_back(times[i], stem + "-" + number + extension);
    }
    return shots;
}

std::filesystem::path DataDir(const Options& options) {
    return options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
}

// WIDTHxHEIGHT, each 16 to 8192. from_chars, because sscanf's %d is undefined on a number too big
// for an int.
bool ParseSize(const std::string& text, int& w, int& h) {
    const char* const end = text.data() + text.size();
    int width = 0, height = 0;
    auto [afterWidth, widthError] = std::from_chars(text.data(), end, width);
    if (widthError != std::errc() || afterWidth == end || (*afterWidth != 'x' && *afterWidth != 'X')) return false;
    auto [afterHeight, heightError] = std::from_chars(afterWidth + 1, end, height);
    if (heightError != std::errc() || afterHeight != end) return false;
    if (width < 16 || height < 16 || width > 8192 || height > 8192) return false;
    w = width;
    h = height;
    return true;
}

// CLI11's range check lets NaN through (every comparison with it is false), and NaN seconds would
// become a frame count.
const CLI::Validator kFinite(
    [](std::string& text) {
        double value = 0;
        if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value)) return "not a finite number: " + text;
        return std::string();
    },
    "FINITE");

// A seed is a whole number from 0 to 2^64 - 1, written in decimal. CLI11 would wrap -1 round and
// let 2^64 and beyond saturate, so that three different seeds would play one game.
const CLI::Validator kSeed(
    [](std::string& text) {
        uint64_t value = 0;
        const char* const end = text.data() + text.size();
        const auto [after, error] = std::from_chars(text.data(), end, value);
        if (text.empty() || error != std::errc() || after != end)
            return "a seed is a whole number from 0 to 18446744073709551615, not " + text;
        return std::string();
    },
    "SEED");

void PrintMissed(const std::vector<std::string>& missed) {
    for (const std::string& m : missed)
        std::fprintf(stderr, "laneweaver: %s: %s\n", m.c_str(),
                     m.rfind("--type ", 0) == 0 ? "no text field was showing then" : "no such button was showing then");
}

// The line that tells where an invariant broke and how to see it again.
void PrintBroken(const RideDriver& driver, const std::string& recording) {
    const Broken& b = *driver.BrokenInvariant();
    std::fprintf(stderr, "laneweaver: invariant broken (%s) at %.3f s, frame %llu: %s\n", b.invariant.c_str(),
                 driver.BrokenAt(), static_cast<unsigned long long>(driver.BrokenFrame()), b.detail.c_str());
    if (!recording.empty())
        std::fprintf(stderr, "laneweaver: to see it again: laneweaver --headless --replay %s\n", recording.c_str());
}

// Where random play keeps its recording when it was given none: beside its store.
std::string MonkeyRecordingPath(const Options& options, uint64_t seed) {
    return (DataDir(options) / ("monkey-" + std::to_string(seed) + ".jsonl")).string();
}

// Runs the game in the chosen way inside a booted World; returns the exit code. With a recording,
// plays it back instead of any other input.
int Play(const Options& options, World& world, uint64_t seed, const Recording* replay) {
    RideOptions ride = options.rideOptions;
    if (replay) {
        // The recording says what was played; the command line only how to show it.
        const bool report = ride.report;
        ride = replay->header.options;
        ride.report = report;
        ride.checks = ride.monkey;
        ride.monkey = false;
        ride.autopilot = false;
    } else {
        ride.seconds = options.seconds;
        ride.menus = options.ride.empty();
        if (!options.ride.empty()) ride.mode = options.ride;
    }
    ride.seed = seed;
    std::string error;
    if (!CheckPresses(ride, error) || !CheckMission(ride, error)) {
        std::fprintf(stderr, "laneweaver: %s\n", error.c_str());
        return 2;
    }

    // Every input is taken down from the start, whoever gives it.
    InputTape& tape = world.Module<InputTape>();
    ReplayWriter writer;
    std::string recordPath = options.record;
    if (recordPath.empty() && ride.monkey) recordPath = MonkeyRecordingPath(options, seed);
    if (!recordPath.empty()) {
        // Checked again on the file opened: the store has been made since the command line was read.
        const std::filesystem::path dataDir = DataDir(options);
        const auto refuse = [&](uint64_t device, uint64_t inode) {
            return OwnFileClash(device, inode, recordPath, dataDir);
        };
        if (!writer.Open(recordPath, error, refuse)) {
            std::fprintf(stderr, "laneweaver: %s\n", error.c_str());
            return 2;
        }
        ReplayHeader header;
        header.version = GameVersion();
        header.seed = seed;
        header.options = ride;
        header.store = Prefs::Current().Entries();
        writer.WriteHeader(header);
        if (!writer.Failure().empty()) {
            std::fprintf(stderr, "laneweaver: the recording \"%s\" could not be begun (%s)\n", recordPath.c_str(),
                         writer.Failure().c_str());
            return 1;
        }
        tape.Record([&writer](const TapeEvent& e) { writer.Write(e); });
    }
    if (replay) {
        tape.Replay(replay->events, replay->endFrame);
        PlayWheelTouches(world);
    }

    RideDriver driver(ride);
    if (replay) driver.SetMissed(replay->missed);
    // Ends a game: the recording's end line, a replay that went astray, a broken invariant.
    auto finish = [&](int code) {
        tape.Stop();
        if (writer.IsOpen() && !writer.End(world.FrameCount(), driver.Missed())) {
            // A recording is how a game is seen again: one that is not whole must not pass for one.
            std::fprintf(stderr,
                         "laneweaver: the recording \"%s\" is not whole (%s): it keeps the input up to frame %llu "
                         "and has no end line\n",
                         writer.Path().c_str(), writer.Failure().c_str(),
                         static_cast<unsigned long long>(writer.LastFrameKept()));
            if (code == 0) code = 1;
        }
        if (replay && !world.Module<InputTape>().Divergence().empty()) {
            std::fprintf(stderr, "laneweaver: %s went another way than it was recorded: %s\n", options.replay.c_str(),
                         world.Module<InputTape>().Divergence().c_str());
            return 1;
        }
        if (driver.BrokenInvariant()) {
            PrintBroken(driver, replay ? options.replay : writer.Path());
            return 3;
        }
        return code;
    };

    if (options.headless && options.screenshot.empty()) {
        if (!StartGame(ride, error)) {
            std::fprintf(stderr, "laneweaver: %s\n", error.c_str());
            return finish(1);
        }
        if (!driver.Bind(world, error)) {
            std::fprintf(stderr, "laneweaver: %s\n", error.c_str());
            return finish(2);
        }
        if (replay) driver.RunReplay(world);
        else RunFor(driver, world, ride);
        std::string divergence = tape.Divergence();
        RideReport report;
        driver.Fill(world, report);
        int code = finish(0);
        PrintMissed(report.missed);
        if (divergence.empty() && ride.report) std::printf("%s\n", report.ToJson().c_str());
        if (code == 0 && ride.monkey && driver.Checker())
            std::fprintf(stderr, "laneweaver: random play held every invariant for %.0f s: %d runs, %d returns to the menus, at most %d vehicles driving\n",
                         world.RealTime(), driver.Checker()->Runs(), driver.Checker()->Returns(),
                         driver.Checker()->MostTraffic());
        return code;
    }

    // The window opens on the title page, or straight into a ride with --ride; a screenshot
    // likewise. The same scripted presses and bot rider as a headless game. Only the player's own
    // window, never a screenshot, may switch the first launch to full screen.
    // A replay uses up no first launch either.
    if (options.screenshot.empty())
        world.Module<DeviceSystem>().AllowFirstLaunchFullScreen(!options.windowed && !replay);
    if (!StartGame(ride, error)) {
        std::fprintf(stderr, "laneweaver: %s\n", error.c_str());
        return finish(1);
    }
    if (!driver.Bind(world, error)) {
        std::fprintf(stderr, "laneweaver: %s\n", error.c_str());
        return finish(2);
    }
    if (!options.screenshot.empty()) {
        int w = 0, h = 0;
        ParseSize(options.size, w, h);
        world.Module<UISystem>().SetScreenSize(w, h);  // presses land where the picture has them
        Screenshots camera;
        for (const auto& [at, file] : Shots(options)) {
            driver.RunUntil(world, at);
            if (!camera.Take(world, at, w, h, file, error)) {
                PrintMissed(driver.Missed());
                std::fprintf(stderr, "laneweaver: no screenshot: %s\n", error.c_str());
                return finish(1);
            }
        }
        PrintMissed(driver.Missed());
        if (ride.report) {
            RideReport report;
            driver.Fill(world, report);
            std::printf("%s\n", report.ToJson().c_str());
        }
        return finish(0);
    }

    // A player at the window dates a kept run by the wall clock; every other way of playing
    // (headless, screenshots, replays) keeps the calendar's fixed day, so that it comes out the
    // same each time.
    if (!replay) world.Module<Calendar>().UseWallClock();
    WindowOptions window;
    window.fullscreen = options.fullscreen;
    content::WarmUp();
    // Sound opens with the first frame, once there is a window to play for.
    std::unique_ptr<backend::AudioDevice> audio;
    bool audioTried = false;
    int code = RunWindowed(world, window, [&] {
        if (!audioTried) {
            audioTried = true;
            std::string audioError;
            audio = backend::AudioDevice::Open(audioError);
            if (!audio) std::fprintf(stderr, "laneweaver: no sound (%s); playing silent\n", audioError.c_str());
        }
        if (!driver.AfterFrame(world)) StopWindowed();
        if (replay && tape.ReplayDone()) {
            // The recording is over: what came after its last frame, and the window closes.
            tape.ApplyDue();
            StopWindowed();
        }
        driver.BeforeFrame(world);
        if (audio) audio->Update(world);
    }, error);
    if (code != 0)
        std::fprintf(stderr,
                     "laneweaver: %s. To play without a window: laneweaver --headless --seconds 10 --report\n",
                     error.c_str());
    std::string divergence = tape.Divergence();
    PrintMissed(driver.Missed());
    if (code == 0 && ride.report && divergence.empty()) {
        RideReport report;
        driver.Fill(world, report);
        std::printf("%s\n", report.ToJson().c_str());
    }
    return finish(code);
}

// One line and exit code 1 where memory ran out (a limit set on the game, a machine short of it),
// rather than an abort.
int OutOfMemory() {
    std::fputs("laneweaver: out of memory: the game could not get the memory it needs\n", stderr);
    return 1;
}

// Plays a recording back: its seed, its options and its store as it was at launch, in memory, so
// that a replay never touches the player's own progress.
int RunReplay(const Options& options) {
    Recording recording;
    std::string error;
    const ReadOutcome outcome = ReadRecording(options.replay, recording, error);
    if (outcome != ReadOutcome::Ok) {
        std::fprintf(stderr, "laneweaver: %s\n", error.c_str());
        return 2;
    }
    std::unique_ptr<PreferenceStore> store = PreferenceStore::Open(":memory:", &error);
    if (!store) {
        std::fprintf(stderr, "laneweaver: no store to replay in: %s\n", error.c_str());
        return 1;
    }
    for (const PreferenceStore::Entry& e : recording.header.store) {
        if (e.isInt) store->SetInt(e.key, e.intValue);
        else store->SetString(e.key, e.text);
    }
    if (!recording.ended)
        std::fprintf(stderr, "laneweaver: %s has no end line (the game that made it stopped early); playing it to frame %llu, a second past its last\n",
                     options.replay.c_str(), static_cast<unsigned long long>(recording.endFrame));
    Prefs::Use(store.get());
    int code = 0;
    try {
        World world(recording.header.seed);
        content::RegisterContent();
        content::Bikes();
        content::Vehicles();
        content::Missions();
        content::SoundRecipes();
        content::CheckModels();
        code = Play(options, world, recording.header.seed, &recording);
    } catch (const content::TableError& e) {
        std::fprintf(stderr, "laneweaver: broken tuning table: %s\n", e.what());
        code = 1;
    } catch (const std::bad_alloc&) {
        code = OutOfMemory();
    }
    Prefs::Use(nullptr);
    return code;
}

int Run(const Options& options) {
    if (!options.replay.empty()) return RunReplay(options);
    const std::filesystem::path dir = DataDir(options);
    // Taken before the store is touched and held until the game exits: a second game on the same
    // folder stops here, before it can take the first one's fresh store for a broken one.
    DataFolderLock::Outcome outcome = DataFolderLock::Outcome::Unavailable;
    std::string lockError;
    std::unique_ptr<DataFolderLock> lock = DataFolderLock::Acquire(dir, outcome, lockError);
    if (outcome == DataFolderLock::Outcome::HeldElsewhere) {
        std::fprintf(stderr, "laneweaver: %s; only one game at a time can use it\n", lockError.c_str());
        return 1;
    }
    if (!lock) std::fprintf(stderr, "laneweaver: %s; going on without the data folder's lock\n", lockError.c_str());

    std::string storeError;
    std::unique_ptr<PreferenceStore> store = PreferenceStore::Open(dir / kPrefsFileName, &storeError);
    if (!store) {
        std::fprintf(stderr, "laneweaver: no preference store, so progress could not be kept: %s\n",
                     storeError.c_str());
        return 1;
    }
    Prefs::Use(store.get());
    uint64_t seed = options.seedGiven ? options.seed : std::random_device{}();
    int code = 0;
    try {
        World world(seed);
        world.Module<PrefsSaver>();  // saves soon what another program held off
        content::RegisterContent();
        content::Bikes();  // a broken tuning table or model stops the game here, with its message
        content::Vehicles();
        content::Missions();
        content::SoundRecipes();
        content::CheckModels();
        code = Play(options, world, seed, nullptr);
    } catch (const content::TableError& e) {
        std::fprintf(stderr, "laneweaver: broken tuning table: %s\n", e.what());
        code = 1;
    } catch (const std::bad_alloc&) {
        code = OutOfMemory();
    }
    Prefs::Use(nullptr);
    return code;
}

// Reads the command line into `options`; -1 when the game is to start, else the exit code.
int ParseCommandLine(int argc, char** argv, Options& options) {
    CLI::App cli{"laneweaver: an endless motorbike ride through traffic.", "laneweaver"};
    cli.set_version_flag("--version", std::string("laneweaver ") + GameVersion());
    cli.add_flag("--headless", options.headless, "Run with no window and no sound");
    cli.add_option("--seconds", options.seconds, "Seconds of game time to run headless, at 60 frames a second")
            ->check(kFinite)
            ->check(CLI::Range(0.0, kLongestGameSeconds));
    cli.add_option("--data-dir", options.dataDir,
                   "Folder of the preference store (default: $LANEWEAVER_DATA_DIR, else the user's data folder)");
    auto* seedOption = cli.add_option("--seed", options.seed, "Seed of the random source, for a reproducible run")
                           ->check(kSeed);
    cli.add_option("--ride", options.ride,
                   "Start a run at once instead of the menus: free, mission (with --mission), race (against the rival "
                   "rider), or wheels (the wheel-physics bike alone on the road)")
        ->check(CLI::IsMember({"free", "mission", "race", "wheels"}));
    auto* missionOption = cli.add_option("--mission", options.rideOptions.mission,
                                         "With --ride mission: the mission to play, counted from 0, as the mission "
                                         "page starts it; a locked one is refused");
    RideOptions& ride = options.rideOptions;
    cli.add_flag("--night", ride.night, "Ride by night");
    cli.add_flag("--two-way", ride.twoWay, "Traffic in both directions");
    cli.add_option("--bike", ride.bike, "Bike to ride, 1 to 20")->check(CLI::Range(1, 20));
    cli.add_flag("--arrows", ride.arrows, "Steer with the lean buttons instead of tilting the device");
    cli.add_option("--press", options.presses,
                   "Press the showing button of this handler at T s since launch, or hold it from T to T2: "
                   "NAME[:ARG]@T[-T2], e.g. ShowDayNightmodeselection@4, Twowayclicked:true@5.5, Accelnow@6-12, "
                   "Showpauseset@20")
        ->take_all();
    cli.add_option("--key", options.keys,
                   "Hold a keyboard key from T s since launch (to T2, or for one frame): NAME@T[-T2], e.g. Up@6-40, "
                   "\"Left Shift@8-9\"; names: " + KeyNameList())
        ->take_all();
    cli.add_option("--type", options.typings, "Type TEXT into the focused text field at T s since launch: TEXT@T")
        ->take_all();
    cli.add_flag("--autopilot", ride.autopilot, "The bot rider rides, through the same buttons a player presses");
    cli.add_option("--runs", ride.runs,
                   "With --autopilot: runs in a row, pressing on from each results page and through the menus")
        ->check(CLI::Range(1, 100000));
    cli.add_option("--resumes", ride.resumes, "With --autopilot: resume offers taken in each run (default 1)")
        ->check(CLI::Range(0, 100000));
    // For soak measurements; not a player's option.
    cli.add_option("--memory-every", ride.memoryEvery, "Headless: print the memory used every S s of game time")
        ->check(kFinite)
        ->check(CLI::Range(0.001, 1.0e6))
        ->group("");
    cli.add_flag("--monkey", ride.monkey,
                 "Random play from the title page, headless, for --seconds (with --seed), checking the game's "
                 "invariants after every frame; a broken one exits with code 3 and names the recording that "
                 "shows it again");
    cli.add_option("--record", options.record, "Write the seed, the options and every input to FILE, as JSON lines");
    auto* replayOption = cli.add_option("--replay", options.replay,
                                        "Play a recording back, headless or in the window, to the same end");
    cli.add_flag("--bot-log", ride.botLog,
                 "With --autopilot: on each crash, write what the bot saw and chose in the second before it");
    cli.add_flag("--report", ride.report, "Print a JSON report of where the game ended on standard output");
    auto* shotOption = cli.add_option("--screenshot", options.screenshot, "Write a PNG of the game at --at seconds");
    cli.add_option("--at", options.at,
                   "Seconds since launch for --screenshot (default 8); several times (--at 43 43.1 43.2) write a "
                   "picture at each, FILE-01.png, FILE-02.png, ... in time order")
        ->check(kFinite)
        ->check(CLI::Range(0.0, 1.0e5));
    cli.add_option("--size", options.size, "Size of the screenshot, WIDTHxHEIGHT (default 1280x720)");
    cli.add_flag("--fullscreen", options.fullscreen, "Start in full screen (F11 toggles it)");
    cli.add_flag("--windowed", options.windowed,
                 "Stay in a window: no switch to full screen a second after the first launch opens");
    cli.add_flag("--verbose", options.verbose,
                 "Write every line of the game's log to standard error, not only its warnings and errors");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    options.seedGiven = seedOption->count() > 0;
    if (replayOption->count() > 0) {
        // A recording carries its own seed, ride and input; another source would steer it astray.
        const char* clash = seedOption->count() > 0                ? "--seed"
                            : !options.ride.empty()                 ? "--ride"
                            : missionOption->count() > 0            ? "--mission"
                            : !options.presses.empty()              ? "--press"
                            : !options.keys.empty()                 ? "--key"
                            : !options.typings.empty()              ? "--type"
                            : ride.autopilot                        ? "--autopilot"
                            : ride.monkey                           ? "--monkey"
                            : !options.record.empty()               ? "--record"
                            : shotOption->count() > 0               ? "--screenshot"
                                                                    : nullptr;
        if (clash) {
            std::fprintf(stderr, "laneweaver: --replay takes its seed, ride and input from the recording, not %s\n", clash);
            return 2;
        }
    }
    if (ride.monkey) {
        if (!options.ride.empty() || ride.autopilot || shotOption->count() > 0) {
            std::fprintf(stderr, "laneweaver: --monkey plays from the title page on its own, headless: "
                                 "no --ride, --autopilot or --screenshot\n");
            return 2;
        }
        options.headless = true;
    }
    // Before the game starts, as for a screenshot: a pipe, a device or a folder there would block
    // the game or take the recording somewhere else.
    if (!options.record.empty()) {
        std::string problem = ScreenshotPathProblem(options.record);
        if (problem.empty()) problem = OwnFileClash(options.record, DataDir(options));
        if (!problem.empty()) {
            std::fprintf(stderr, "laneweaver: --record: %s\n", problem.c_str());
            return 2;
        }
    }
    if ((options.ride == "mission") != (missionOption->count() > 0)) {
        std::fprintf(stderr, "laneweaver: --ride mission and --mission N go together\n");
        return 2;
    }
    if (!ParseEach(options.presses, ride.presses, ParsePress) || !ParseEach(options.keys, ride.keys, ParseKeyHold) ||
        !ParseEach(options.typings, ride.typings, ParseTyping))
        return 2;
    if (ride.memoryEvery > 0 && (!options.headless || shotOption->count() > 0)) {
        std::fprintf(stderr, "laneweaver: --memory-every works in headless runs without --screenshot\n");
        return 2;
    }
    if (shotOption->count() > 0) {
        int w = 0, h = 0;
        if (!ParseSize(options.size, w, h)) {
            std::fprintf(stderr, "laneweaver: --size takes WIDTHxHEIGHT, e.g. 1280x720\n");
            return 2;
        }
        if (options.at.size() > kMostShots) {
            std::fprintf(stderr, "laneweaver: --at takes at most %zu times\n", kMostShots);
            return 2;
        }
        // Before the game starts: a pipe or a device there would be replaced, or block the game.
        for (const auto& shot : Shots(options)) {
            std::string problem = ScreenshotPathProblem(shot.second);
            if (problem.empty()) problem = OwnFileClash(shot.second, DataDir(options));
            if (!problem.empty()) {
                std::fprintf(stderr, "laneweaver: --screenshot: %s\n", problem.c_str());
                return 2;
            }
        }
    }
    return -1;
}

}  // namespace

int CheckCommandLine(int argc, char** argv) {
    Options options;
    return ParseCommandLine(argc, argv, options);
}

int Main(int argc, char** argv) {
    try {
        Options options;
        const int code = ParseCommandLine(argc, argv, options);
        if (code >= 0) return code;
        if (options.verbose) Log::SetEchoLevel(LogLevel::Info);
        return Run(options);
    } catch (const std::bad_alloc&) {
        return OutOfMemory();
    }
}

}  // namespace lw::app
