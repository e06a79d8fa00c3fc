#include "App.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BikeTable.h"
#include "VehicleTable.h"
#include "Content.h"
#include "Ride.h"
#include "platform/backend/AudioDevice.h"
#include "platform/backend/Backend.h"
#include "sounds/Sounds.h"
#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "state/Vocabulary.h"

namespace lw::app {

namespace {

struct Options {
    bool headless = false;
    double seconds = 10.0;
    std::string dataDir;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string ride;
    std::vector<std::string> presses;
    RideOptions rideOptions;
    std::string screenshot;
    double at = 8.0;
    std::string size = "1280x720";
    bool fullscreen = false;
};

// Opens the preference store in the chosen folder, or the user's data folder.
std::unique_ptr<PreferenceStore> OpenStore(const Options& options) {
    std::filesystem::path dir = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
    return PreferenceStore::Open(dir / kPrefsFileName);
}

bool ParseSize(const std::string& text, int& w, int& h) {
    int width = 0, height = 0;
    char x = 0, extra = 0;
    if (std::sscanf(text.c_str(), "%d%c%d%c", &width, &x, &height, &extra) != 3 || (x != 'x' && x != 'X')) return false;
    if (width < 16 || height < 16 || width > 8192 || height > 8192) return false;
    w = width;
    h = height;
    return true;
}

// Runs the game in the chosen way inside a booted World; returns the exit code.
int Play(const Options& options, World& world) {
    RideOptions ride = options.rideOptions;
    ride.seconds = options.seconds;
    std::string error;

    if (options.headless && options.ride.empty()) {
        world.LoadSceneNow(Scenes::Menu);
        world.RunFor(options.seconds);
        if (ride.report) {
            RideReport report;
            FillSceneReport(world, report);
            std::printf("%s\n", report.ToJson().c_str());
        }
        return 0;
    }
    if (options.headless && options.screenshot.empty()) {
        RideReport report;
        int code = RunRide(ride, report, error);
        if (code != 0) std::fprintf(stderr, "laneweaver: %s\n", error.c_str());
        else if (ride.report) std::printf("%s\n", report.ToJson().c_str());
        return code;
    }

    // Until the menus are built, a window or a screenshot opens straight onto a free ride.
    if (!StartRide(ride, error)) {
        std::fprintf(stderr, "laneweaver: %s\n", error.c_str());
        return 1;
    }
    // The same scripted presses and bot rider as a headless ride.
    RideDriver driver(ride);
    if (!driver.Bind(world, error)) {
        std::fprintf(stderr, "laneweaver: %s\n", error.c_str());
        return 2;
    }
    if (!options.screenshot.empty()) {
        int w = 0, h = 0;
        ParseSize(options.size, w, h);
        driver.RunUntil(world, options.at);
        if (!Screenshot(world, options.at, w, h, options.screenshot, error)) {
            std::fprintf(stderr, "laneweaver: no screenshot: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }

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
        if (audio) audio->Update(world);
        driver.BeforeFrame(world);
    }, error);
    if (code != 0)
        std::fprintf(stderr,
                     "laneweaver: %s. To ride without a window: laneweaver --headless --ride free --report\n",
                     error.c_str());
    return code;
}

int Run(const Options& options) {
    std::unique_ptr<PreferenceStore> store = OpenStore(options);
    if (!store) {
        std::fprintf(stderr, "laneweaver: the preference store cannot be opened or created\n");
        return 1;
    }
    Prefs::Use(store.get());
    uint64_t seed = options.seedGiven ? options.seed : std::random_device{}();
    int code = 0;
    try {
        World world(seed);
        content::RegisterContent();
        content::Bikes();  // a broken tuning table stops the game here, with its message
        content::Vehicles();
        code = Play(options, world);
    } catch (const content::TableError& e) {
        std::fprintf(stderr, "laneweaver: broken tuning table: %s\n", e.what());
        code = 1;
    }
    Prefs::Use(nullptr);
    return code;
}

}  // namespace

int Main(int argc, char** argv) {
    CLI::App cli{"laneweaver: an endless motorbike ride through traffic.", "laneweaver"};
    cli.set_version_flag("--version", std::string("laneweaver ") + LANEWEAVER_VERSION);
    Options options;
    cli.add_flag("--headless", options.headless, "Run with no window and no sound");
    cli.add_option("--seconds", options.seconds, "Seconds of game time to run headless, at 60 frames a second")
            ->check(CLI::Range(0.0, 1.0e6));
    cli.add_option("--data-dir", options.dataDir,
                   "Folder of the preference store (default: $LANEWEAVER_DATA_DIR, else the user's data folder)");
    auto* seedOption = cli.add_option("--seed", options.seed, "Seed of the random source, for a reproducible run");
    cli.add_option("--ride", options.ride, "Start a run at once instead of the menus: free")
        ->check(CLI::IsMember({"free"}));
    RideOptions& ride = options.rideOptions;
    cli.add_flag("--night", ride.night, "Ride by night");
    cli.add_flag("--two-way", ride.twoWay, "Traffic in both directions");
    cli.add_option("--bike", ride.bike, "Bike to ride, 1 to 20")->check(CLI::Range(1, 20));
    cli.add_flag("--arrows", ride.arrows, "Steer with the lean buttons instead of tilting the device");
    cli.add_option("--press", options.presses,
                   "Hold a button from T to T2 s, or tap it at T: NAME@T[-T2], e.g. Accelnow@6-12 or Showpauseset@20")
        ->take_all();
    cli.add_flag("--autopilot", ride.autopilot, "The bot rider rides, through the same buttons a player presses");
    cli.add_option("--runs", ride.runs, "With --autopilot: runs in a row, pressing on from each results page")
        ->check(CLI::Range(1, 100000));
    cli.add_option("--resumes", ride.resumes, "With --autopilot: resume offers taken in each run (default 1)")
        ->check(CLI::Range(0, 100000));
    cli.add_flag("--report", ride.report, "Print a JSON report on standard output at the end of a headless run");
    auto* shotOption = cli.add_option("--screenshot", options.screenshot, "Write a PNG of the ride at --at seconds");
    cli.add_option("--at", options.at, "Seconds into the ride for --screenshot (default 8)")
        ->check(CLI::Range(0.0, 1.0e5));
    cli.add_option("--size", options.size, "Size of the screenshot, WIDTHxHEIGHT (default 1280x720)");
    cli.add_flag("--fullscreen", options.fullscreen, "Start in full screen (F11 toggles it)");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    options.seedGiven = seedOption->count() > 0;
    for (const std::string& text : options.presses) {
        Press press;
        std::string error;
        if (!ParsePress(text, press, error)) {
            std::fprintf(stderr, "laneweaver: %s\n", error.c_str());
            return 2;
        }
        ride.presses.push_back(press);
    }
    auto refuse = [](const char* message) {
        std::fprintf(stderr, "laneweaver: %s\n", message);
        return 2;
    };
    const bool screenshot = shotOption->count() > 0;
    if (ride.report && (!options.headless || screenshot))
        return refuse("--report belongs to a headless run: --headless [--ride free]");
    if ((!ride.presses.empty() || ride.autopilot) && options.ride.empty() && (options.headless || screenshot))
        return refuse("--press and --autopilot play a ride: add --ride free");
    if (screenshot) {
        int w = 0, h = 0;
        if (!ParseSize(options.size, w, h)) return refuse("--size takes WIDTHxHEIGHT, e.g. 1280x720");
        if (options.ride.empty()) return refuse("--screenshot needs a ride: --ride free");
    }
    return Run(options);
}

}  // namespace lw::app
