// The game installed under a prefix, as a player's machine has it: the game, its tables, a desktop
// entry and an icon; the installed game reads its own tables, keeps its store in the user's data
// folder and plays from any working folder.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "BikeTable.h"
#include "support/RunGame.h"
#include "support/TempDir.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The distinct colours of a PNG, or 0 when it is none of the given size.
size_t ColoursOfPicture(const fs::path& file, int size) {
    int w = 0, h = 0, channels = 0;
    unsigned char* pixels = stbi_load(file.c_str(), &w, &h, &channels, 3);
    if (!pixels) return 0;
    std::set<uint32_t> colours;
    if (w == size && h == size)
        for (int i = 0; i < w * h; ++i)
            colours.insert(pixels[3 * i] << 16 | pixels[3 * i + 1] << 8 | pixels[3 * i + 2]);
    stbi_image_free(pixels);
    return colours.size();
}

TEST(Install, TheInstalledGamePlaysFromAnyFolderOnItsOwnTablesAndTheUsersDataFolder) {
    test::TempDir prefix;
    const test::GameRun install =
        test::RunProgram(LANEWEAVER_CMAKE, {"--install", LANEWEAVER_BUILD_DIR, "--prefix", prefix.Path().string()});
    ASSERT_EQ(install.exitCode, 0) << install.output;

    const fs::path game = prefix.Path() / "bin" / "laneweaver";
    const fs::path tables = prefix.Path() / "share" / "laneweaver";
    EXPECT_TRUE(fs::exists(game));
    for (const char* table : {"bikes.json", "vehicles.json", "missions.json", "models/vehicle-taxi.json", "models/bike-sport.json"})
        EXPECT_EQ(ReadText(tables / table), ReadText(content::AssetsDir() / table)) << table;
    const std::string entry = ReadText(prefix.Path() / "share" / "applications" / "laneweaver.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
    EXPECT_NE(entry.find("\nExec=\"" + game.string() + "\"\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=laneweaver\n"), std::string::npos) << entry;
    EXPECT_GT(ColoursOfPicture(prefix.Path() / "share/icons/hicolor/256x256/apps/laneweaver.png", 256), 500u)
        << "the icon is a picture";

    // A player's home: no override of the tables or the store, another working folder.
    test::TempDir home;
    const fs::path xdg = home.Path() / "data";
    const std::vector<std::pair<std::string, std::string>> env = {
        {"HOME", home.Path().string()},
        {"XDG_DATA_HOME", xdg.string()},
        {"LANEWEAVER_DATA_DIR", ""},
        {"LANEWEAVER_ASSETS_DIR", ""},
    };
    const std::vector<std::string> ride = {"--headless", "--ride", "free", "--seconds", "2", "--report"};
    test::GameRun run = test::RunProgram(game.string(), ride, env, home.Path().string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("\"scene\":\"Ingame\""), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(xdg / "laneweaver" / "prefs.db"));
    std::set<std::string> written;
    for (const auto& e : fs::directory_iterator(home.Path())) written.insert(e.path().filename().string());
    EXPECT_EQ(written, std::set<std::string>{"data"}) << "nothing in the working folder";

    // The tables it reads are the installed ones, and the override still goes before them.
    std::ofstream(tables / "bikes.json") << "[";
    run = test::RunProgram(game.string(), ride, env, home.Path().string());
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find((tables / "bikes.json").string()), std::string::npos) << run.output;
    std::vector<std::pair<std::string, std::string>> overridden = env;
    overridden.back().second = content::AssetsDir().string();
    run = test::RunProgram(game.string(), ride, overridden, home.Path().string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
}

}  // namespace
}  // namespace lw
