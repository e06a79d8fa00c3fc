/*
 * Checks that a data folder has one holder at a time and that a lock held elsewhere is told apart
 * from one that cannot be taken. The rival attempt runs through test::RunTogether, and its result
 * comes back as a code: 0 is the expected refusal, while 1 to 3 tell which check failed.
 */
#include "platform/prefs/DataFolderLock.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "support/Processes.h"
#include "support/TempDir.h"

namespace lw {
namespace {
namespace fs = std::filesystem;

TEST(DataFolderLockTest, OneHolderAtATimeUntilItLetsGo) {
    test::TempDir dir;
    // Neither level exists yet, so Acquire has to create both before it can lock.
    const fs::path folder = dir.Path() / "new" / "folder";
    DataFolderLock::Outcome outcome{};
    std::string error;
    auto first = DataFolderLock::Acquire(folder, outcome, error);
    ASSERT_TRUE(first) << error;
    EXPECT_EQ(outcome, DataFolderLock::Outcome::Held);

    // Another process, as a second game would be.
    EXPECT_EQ(test::RunTogether(1, [&](int) {
                  DataFolderLock::Outcome seen{};
                  std::string why;
                  auto second = DataFolderLock::Acquire(folder, seen, why);
                  if (second) return 1;
                  if (seen != DataFolderLock::Outcome::HeldElsewhere) return 2;
                  return why.find(folder.string()) != std::string::npos ? 0 : 3;
              }),
              std::vector<int>{0});

    // Dropping the holder is what frees the folder; the same path must then be free to take again.
    first.reset();
    auto again = DataFolderLock::Acquire(folder, outcome, error);
    EXPECT_TRUE(again) << error;
    EXPECT_EQ(outcome, DataFolderLock::Outcome::Held);
}

TEST(DataFolderLockTest, ALockFileThatIsNotAFileIsReportedNotWaitedOn) {
    test::TempDir dir;
    const fs::path lockFile = dir.Path() / kLockFileName;
    // Opening a FIFO for reading or writing alone normally blocks until the other end is opened,
    // so a plain open could hang here.
    ASSERT_EQ(mkfifo(lockFile.c_str(), 0644), 0);
    DataFolderLock::Outcome outcome{};
    std::string error;
    EXPECT_FALSE(DataFolderLock::Acquire(dir.Path(), outcome, error));
    EXPECT_EQ(outcome, DataFolderLock::Outcome::Unavailable);
    EXPECT_NE(error.find(lockFile.string()), std::string::npos) << error;
    EXPECT_TRUE(fs::is_fifo(lockFile));
}

}  // namespace
}  // namespace lw
