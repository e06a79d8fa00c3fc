#include "platform/prefs/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

namespace lw {
namespace fs = std::filesystem;

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const fs::path& folder, Outcome& outcome,
                                                        std::string& error) {
    outcome = Outcome::Unavailable;
    std::error_code ec;
    fs::create_directories(folder, ec);
    const fs::path file = folder / kLockFileName;
    // Never follow a link or wait on a pipe put in its place. A read-only folder still lets an
    // existing lock file be locked through a read-only descriptor.
    constexpr int kFlags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | kFlags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) fd = ::open(file.c_str(), O_RDONLY | kFlags);
    if (fd < 0) {
        error = "cannot open the lock file \"" + file.string() + "\": " + std::strerror(errno);
        return nullptr;
    }
    struct stat info{};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = "\"" + file.string() + "\" is not a regular file";
        return nullptr;
    }
    int rc = 0;
    do {
        rc = flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        const int cause = errno;
        ::close(fd);
        if (cause == EWOULDBLOCK) {
            outcome = Outcome::HeldElsewhere;
            error = "another laneweaver is already running with the data folder \"" + folder.string() + "\"";
        } else {
            error = "cannot lock \"" + file.string() + "\": " + std::strerror(cause);
        }
        return nullptr;
    }
    outcome = Outcome::Held;
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(fd));
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases the lock
}

}  // namespace lw
