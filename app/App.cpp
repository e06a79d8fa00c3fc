#include "App.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>

#include "Content.h"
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
};

// Opens the preference store in the chosen folder, or the user's data folder.
std::unique_ptr<PreferenceStore> OpenStore(const Options& options) {
    std::filesystem::path dir = options.dataDir.empty() ? DefaultDataDir() : std::filesystem::path(options.dataDir);
    return PreferenceStore::Open(dir / kPrefsFileName);
}

int RunHeadless(const Options& options) {
    std::unique_ptr<PreferenceStore> store = OpenStore(options);
    if (!store) {
        std::fprintf(stderr, "laneweaver: the preference store cannot be opened or created\n");
        return 1;
    }
    Prefs::Use(store.get());
    uint64_t seed = options.seedGiven ? options.seed : std::random_device{}();
    {
        World world(seed);
        content::RegisterContent();
        world.LoadSceneNow(Scenes::Menu);
        world.RunFor(options.seconds);
    }
    Prefs::Use(nullptr);
    return 0;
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
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        cli.exit(e);
        return 2;
    }
    options.seedGiven = seedOption->count() > 0;

    if (!options.headless) {
        std::fprintf(stderr, "laneweaver: the game window is not built yet; running headless for %g s "
                             "(see --help)\n", options.seconds);
    }
    return RunHeadless(options);
}

}  // namespace lw::app
