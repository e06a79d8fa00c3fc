#include "TableFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "BikeTable.h"
#include "MissionTable.h"
#include "VehicleTable.h"
#include "support/TempDir.h"

namespace lw::content {
namespace {
namespace fs = std::filesystem;

TEST(TableFileTest, ReadsARegularFileWhole) {
    test::TempDir dir;
    const fs::path file = dir.Path() / "table.json";
    const std::string text = std::string(40000, 'a') + "\n{\"end\": true}";
    { std::ofstream(file, std::ios::binary) << text; }
    EXPECT_EQ(ReadTableFile(file), text);
    { std::ofstream(file, std::ios::binary | std::ios::trunc); }
    EXPECT_EQ(ReadTableFile(file), "");
    // The largest table it takes, to the byte.
    fs::resize_file(file, kLargestTableBytes);
    EXPECT_EQ(ReadTableFile(file).size(), kLargestTableBytes);
}

TEST(TableFileTest, WhatIsNotAReadableRegularFileIsATableError) {
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"missing", [](const fs::path&) {}, "No such file"},
        {"folder", [](const fs::path& p) { fs::create_directory(p); }, "folder"},
        {"named pipe", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }, "pipe"},
        {"link to a folder", [](const fs::path& p) { fs::create_directory_symlink(p.parent_path(), p); }, "folder"},
        // Refused from its size, before a byte of it is read or a byte of memory asked for.
        {"sparse terabyte", [](const fs::path& p) { std::ofstream{p}; fs::resize_file(p, uint64_t{1} << 40); },
         "1099511627776 bytes"},
        {"a byte too large", [](const fs::path& p) { std::ofstream{p}; fs::resize_file(p, kLargestTableBytes + 1); },
         "far more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = dir.Path() / "bikes.json";
        c.make(file);
        if (HasFatalFailure()) return;
        // The helper and every table loader built on it.
        for (const auto& load : std::vector<std::function<void()>>{[&] { ReadTableFile(file); },
                                                                    [&] { LoadBikeTable(file); },
                                                                    [&] { LoadVehicleTable(file); },
                                                                    [&] { LoadMissionTable(file); }}) {
            try {
                load();
                ADD_FAILURE() << "no error";
            } catch (const TableError& e) {
                const std::string message = e.what();
                EXPECT_NE(message.find(file.string()), std::string::npos) << message;
                EXPECT_NE(message.find(c.says), std::string::npos) << message;
            }
        }
    }
}

// A bike's number says which slot of the garage it fills: a number in parts is a typing slip to
// report, not a slot to round down to.
TEST(BikeTableTest, ANumberInPartsIsRefusedNamingTheBikeAndTheField) {
    std::ifstream in(AssetsDir() / "bikes.json");
    nlohmann::json table = nlohmann::json::parse(in);
    // Only this value is spoiled, so the error can be pinned to it; index 0 is reported as "bike
    // 1".
    table["bikes"][0]["number"] = 1.5;
    try {
        ParseBikeTable(table.dump(), "bikes.json");
        ADD_FAILURE() << "the table was accepted";
    } catch (const TableError& e) {
        EXPECT_NE(std::string(e.what()).find("bike 1, field \"number\""), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace lw::content
