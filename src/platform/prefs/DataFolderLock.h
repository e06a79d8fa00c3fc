#pragma once
// One data folder belongs to one running game. The lock is an advisory lock (flock) on a file in
// the folder, held for as long as the object lives; the system drops it when the process ends,
// however it ends, so a crash never leaves the folder locked.
#include <filesystem>
#include <memory>
#include <string>

namespace lw {

class DataFolderLock {
public:
    enum class Outcome { Held, HeldElsewhere, Unavailable };

    // Creates the folder when absent and takes its lock without waiting. HeldElsewhere: another
    // process holds it. Unavailable: no lock file could be made or opened (a read-only folder,
    // say), which is said in `error`; the caller may go on unprotected.
    static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, Outcome& outcome,
                                                   std::string& error);
    ~DataFolderLock();

    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

inline constexpr const char* kLockFileName = "laneweaver.lock";

}  // namespace lw
