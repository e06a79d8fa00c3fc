#include "TableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lw::content {

namespace {
const char* Kind(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a folder, not a file";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
    if (S_ISSOCK(mode)) return "it is a socket, not a file";
    return "it is not a regular file";
}

// Closes the descriptor however the read ends.
struct Fd {
    int fd;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

std::string TooLarge(uint64_t size, uint64_t limit) {
    return "it is " + std::to_string(size) + " bytes, far more than such a file ever holds (at most " +
           std::to_string(limit) + ")";
}
}  // namespace

bool ReadFileUpTo(const std::filesystem::path& file, uint64_t limit, std::string& text, std::string& why) {
    text.clear();
    // O_NONBLOCK: opening a pipe would otherwise wait for a writer. The type and size are checked
    // on the open descriptor, so that nothing can be swapped in between the check and the read.
    Fd in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (in.fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    struct stat info{};
    if (fstat(in.fd, &info) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        why = Kind(info.st_mode);
        return false;
    }
    const uint64_t size = info.st_size > 0 ? static_cast<uint64_t>(info.st_size) : 0;
    if (size > limit) {
        why = TooLarge(size, limit);
        return false;
    }
    const int flags = fcntl(in.fd, F_GETFL);
    if (flags >= 0) fcntl(in.fd, F_SETFL, flags & ~O_NONBLOCK);

    text.reserve(static_cast<size_t>(size));
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            why = std::strerror(errno);
            return false;
        }
        if (got == 0) break;
        // A file that grows while it is read is held to the same limit.
        if (static_cast<uint64_t>(got) > limit - text.size()) {
            why = TooLarge(text.size() + static_cast<uint64_t>(got), limit);
            text.clear();
            return false;
        }
        text.append(buffer, static_cast<size_t>(got));
    }
    return true;
}

std::string ReadTableFile(const std::filesystem::path& file) {
    std::string text, why;
    if (!ReadFileUpTo(file, kLargestTableBytes, text, why))
        throw TableError(file.string() + ": the file: cannot be read: " + why);
    return text;
}

}  // namespace lw::content
