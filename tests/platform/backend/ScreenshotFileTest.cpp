// Writing a screenshot's file, with no window: whatever takes the name while the picture is being
// written is never replaced.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/Screenshot.h"
#include "support/TempDir.h"

namespace lw {
namespace {

namespace fs = std::filesystem;

// A picture that takes the encoder a while: long enough for a name to be taken meanwhile.
std::vector<uint8_t> Noise(int w, int h) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    uint32_t x = 2463534242u;
    for (uint8_t& byte : rgba) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        byte = static_cast<uint8_t>(x);
    }
    return rgba;
}

// Waits for the picture's own temporary file to appear beside `file` (the check is past, the
// encoding under way), then does `take` to the name.
std::thread TakeTheNameWhileWriting(const fs::path& file, std::function<void()> take) {
    return std::thread([file, take = std::move(take)] {
        for (;;) {
            for (const auto& entry : fs::directory_iterator(file.parent_path()))
                if (entry.path().filename().string().rfind(file.filename().string() + ".tmp-", 0) == 0) {
                    take();
                    return;
                }
            std::this_thread::yield();
        }
    });
}

TEST(ScreenshotFile, WhatTakesTheNameWhileThePictureIsWrittenIsLeftAlone) {
    const std::vector<uint8_t> picture = Noise(1024, 1024);
    struct Case {
        const char* name;
        bool fileBefore;  // a regular file stood there at the check
    };
    for (const Case& c : {Case{"a free name", false}, Case{"an older picture's name", true}}) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path file = dir.Path() / "shot.png";
        if (c.fileBefore) std::ofstream(file) << "an older picture";
        std::thread taker = TakeTheNameWhileWriting(file, [&] {
            fs::remove(file);
            ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
        });
        std::string error;
        const bool wrote = WritePng(picture, 1024, 1024, file.string(), error);
        taker.join();
        EXPECT_FALSE(wrote);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(file)));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1)
            << "the picture's temporary file is gone";
    }
}

TEST(ScreenshotFile, ANewNameOrAnOlderPictureTakesThePictureWhole) {
    const std::vector<uint8_t> picture = Noise(32, 16);
    for (const bool fileBefore : {false, true}) {
        test::TempDir dir;
        const fs::path file = dir.Path() / "shot.png";
        if (fileBefore) std::ofstream(file) << "an older picture";
        std::string error;
        ASSERT_TRUE(WritePng(picture, 32, 16, file.string(), error)) << error;
        std::ifstream in(file, std::ios::binary);
        std::string head(8, '\0');
        in.read(head.data(), 8);
        EXPECT_EQ(head, "\x89PNG\r\n\x1a\n");
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);
    }
}

}  // namespace
}  // namespace lw
