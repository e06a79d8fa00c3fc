#include "TableFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lw::content {

namespace {
[[noreturn]] void Unreadable(const std::filesystem::path& file, const std::string& why) {
    throw TableError(file.string() + ": the file: cannot be read: " + why);
}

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
}  // namespace

std::string ReadTableFile(const std::filesystem::path& file) {
    // O_NONBLOCK: opening a pipe would otherwise wait for a writer. The type is checked on the
    // open descriptor, so that nothing can be swapped in between the check and the read.
    Fd in{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (in.fd < 0) Unreadable(file, std::strerror(errno));
    struct stat info{};
    if (fstat(in.fd, &info) != 0) Unreadable(file, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) Unreadable(file, Kind(info.st_mode));
    const int flags = fcntl(in.fd, F_GETFL);
    if (flags >= 0) fcntl(in.fd, F_SETFL, flags & ~O_NONBLOCK);

    std::string text;
    if (info.st_size > 0) text.reserve(static_cast<size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t got = ::read(in.fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) Unreadable(file, std::strerror(errno));
        if (got == 0) break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

}  // namespace lw::content
