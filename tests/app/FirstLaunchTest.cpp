// The first launch's switch to full screen belongs to the player's window: runs without one, and
// screenshots, leave both the screen and the stored mark alone, so the first real launch still
// gets its switch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "state/Vocabulary.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace lw {
namespace {

TEST(FirstLaunch, HeadlessRunsAndScreenshotsDoNotUseUpTheFullScreenSwitch) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
    };
    test::TempDir shots;
    const std::vector<Case> cases = {
        {"the menus headless", {"--headless", "--seconds", "3"}},
        {"a ride headless", {"--headless", "--ride", "free", "--seconds", "3"}},
        {"a screenshot", {"--screenshot", (shots.Path() / "menu.png").string(), "--at", "2", "--size", "320x180"}},
    };
    for (const Case& c : cases) {
        test::TempDir data;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--data-dir", data.Path().string()});
        test::GameRun run = test::RunGameBinary(args, {{"SDL_VIDEODRIVER", "offscreen"}});
        ASSERT_EQ(run.exitCode, 0) << c.what << ": " << run.output;
        auto store = PreferenceStore::Open(data.Path() / kPrefsFileName);
        ASSERT_TRUE(store) << c.what;
        EXPECT_FALSE(store->HasKey(Storedkeys::EnableFullScreen)) << c.what;
    }
}

}  // namespace
}  // namespace lw
