#pragma once
// Reading a tuning table from the assets folder. Every table loader reads its file through
// ReadTableFile, so that a file that is not there, not readable or not a regular file (a folder,
// a pipe that would block the game, a device) stops the game with the same clear message as a
// broken table.
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace lw::content {

// A broken or unreadable tuning table; the message names the file (and the entry and field).
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Bytes of the largest tuning table read: the real ones are a few kilobytes, and a file far
// larger (a sparse terabyte, say) is refused from its size alone, before anything is read.
inline constexpr uint64_t kLargestTableBytes = 4u << 20;

// The whole content of `file`; throws TableError naming the file when it cannot be read as one.
std::string ReadTableFile(const std::filesystem::path& file);

// The whole content of a regular file of at most `limit` bytes, into `text`: false with the reason
// in `why` for anything else (absent, unreadable, not a regular file, larger than the limit, or
// growing past it while read). A pipe is refused without waiting for a writer.
bool ReadFileUpTo(const std::filesystem::path& file, uint64_t limit, std::string& text, std::string& why);

}  // namespace lw::content
