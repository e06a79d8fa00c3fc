#pragma once
// Reading a tuning table from the assets folder. Every table loader reads its file through
// ReadTableFile, so that a file that is not there, not readable or not a regular file (a folder,
// a pipe that would block the game, a device) stops the game with the same clear message as a
// broken table.
#include <filesystem>
#include <stdexcept>
#include <string>

namespace lw::content {

// A broken or unreadable tuning table; the message names the file (and the entry and field).
class TableError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The whole content of `file`; throws TableError naming the file when it cannot be read as one.
std::string ReadTableFile(const std::filesystem::path& file);

}  // namespace lw::content
