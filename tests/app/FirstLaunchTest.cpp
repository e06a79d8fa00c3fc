// The first launch's switch to full screen belongs to the player's window: runs without one, and
// screenshots, leave both the screen and the stored mark alone, so the first real launch still
// gets its switch; --windowed keeps the window a window.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/prefs/PreferenceStore.h"
#include "state/Vocabulary.h"
#include "support/RunGame.h"
#include "support/TempDir.h"
#include "support/HiddenWindow.h"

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

// The game in its window (SDL's offscreen driver), on its own data folder, until it is told to
// close; what it printed is its report.
class WindowedGame {
public:
    WindowedGame(const std::filesystem::path& data, bool windowed) {
        int out[2];
        if (pipe(out) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            int null = open("/dev/null", O_WRONLY);
            if (null >= 0) dup2(null, 2);
            close(out[0]);
            close(out[1]);
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            // A rating given at 1.5 s is the game's own mark that it has run past the switch's 1 s.
            std::vector<std::string> args = {LANEWEAVER_BINARY, "--report", "--data-dir", data.string(),
                                             "--press", "RateClicked@1.5", "--press", "StarClick:1@1.6",
                                             "--press", "ThankYouClick@1.7"};
            if (windowed) args.push_back("--windowed");
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        out_ = out[0];
    }
    // Closes the window as the player would and returns the report.
    nlohmann::json Close() {
        if (out_ < 0) return {};
        if (pid_ > 0) kill(pid_, SIGTERM);
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = read(out_, buffer, sizeof buffer)) != 0;) {
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) break;
            text.append(buffer, static_cast<size_t>(got));
        }
        close(out_);
        out_ = -1;
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
        pid_ = -1;
        return nlohmann::json::parse(text, nullptr, false);
    }
    // True once the game has gone (it found no window to open, say).
    bool Gone() {
        if (pid_ <= 0) return true;
        if (waitpid(pid_, &status_, WNOHANG) != pid_) return false;
        pid_ = -1;
        return true;
    }
    ~WindowedGame() { Close(); }

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int status_ = 0;
};

int StoredFullScreen(const std::filesystem::path& data) {
    auto store = PreferenceStore::Open(data / kPrefsFileName);
    return store ? store->GetInt(Storedkeys::EnableFullScreen) : -1;
}
bool RanPastTheSwitch(const std::filesystem::path& data) {
    auto store = PreferenceStore::Open(data / kPrefsFileName);
    return store && store->HasKey(Storedkeys::IsRated);
}

TEST(FirstLaunch, ThePlayersWindowSwitchesUnlessAskedToStayAWindow) {
    test::TempDir usual, windowed;
    WindowedGame first(usual.Path(), false), stays(windowed.Path(), true);
    for (int i = 0; i < 900 && !(RanPastTheSwitch(usual.Path()) && RanPastTheSwitch(windowed.Path())); ++i) {
        if (first.Gone() || stays.Gone()) LW_SKIP_WITHOUT_RENDERER() << "the game found no window to open on this machine";
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    nlohmann::json staysReport = stays.Close();
    nlohmann::json firstReport = first.Close();
    ASSERT_FALSE(firstReport.is_discarded());
    ASSERT_FALSE(staysReport.is_discarded());
    ASSERT_TRUE(RanPastTheSwitch(usual.Path()) && RanPastTheSwitch(windowed.Path()));
    EXPECT_EQ(StoredFullScreen(usual.Path()), 1);
    EXPECT_EQ(StoredFullScreen(windowed.Path()), 0) << "--windowed: no switch, and the next launch still may";
}

}  // namespace
}  // namespace lw
