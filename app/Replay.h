#pragma once
// Recordings of a game, as JSON lines: a header with the game's version, the seed, the options
// that chose the ride and the store as it was at launch; then every input with the number of the
// frame it came before; last an end line with the frame count and the presses that found nothing.
// Playing one back with the same version gives the same game, headless or in the window.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Ride.h"
#include "platform/input/InputTape.h"
#include "platform/prefs/PreferenceStore.h"

namespace lw::app {

// The game's version, as --version prints it and recordings carry it.
const char* GameVersion();

struct ReplayHeader {
    std::string version;
    uint64_t seed = 0;
    RideOptions options;  // menus, mode, night, twoWay, bike, arrows, seconds, and who played
    std::vector<PreferenceStore::Entry> store;
};

struct Recording {
    ReplayHeader header;
    std::vector<TapeEvent> events;
    bool ended = false;          // the end line was there
    uint64_t endFrame = 0;       // frames the game ran (without an end line, a second past the last one named)
    std::vector<std::string> missed;
};

// Writes a recording as the game goes, every line handed to the system as it is written, so that
// a game that dies leaves its input up to then behind. Every write is checked: a line that could
// not be written whole is cut off again, nothing more is written, and the file ends at its last
// whole line with no end line, so that it reads as a game cut short, never as a whole one.
class ReplayWriter {
public:
    // Turns down the file opened for a recording, by its device and inode, with the reason; empty
    // to accept it.
    using Refuse = std::function<std::string(uint64_t device, uint64_t inode)>;

    ReplayWriter() = default;
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    // Opens a new or a regular file at `path`, never through a link left under the name nor into
    // a pipe; `refuse` looks at it before anything in it is touched.
    bool Open(const std::string& path, std::string& error, const Refuse& refuse = {});
    void WriteHeader(const ReplayHeader& header);
    void Write(const TapeEvent& event);
    // Writes the end line, puts the file on the disk and closes it; false when the recording is
    // not whole (see Failure).
    bool End(uint64_t frames, const std::vector<std::string>& missed);
    const std::string& Path() const { return path_; }
    bool IsOpen() const { return fd_ >= 0; }
    // The first write, sync or close that failed, with the system's reason, or empty.
    const std::string& Failure() const { return failure_; }
    // The frame of the last input written whole (0 before any).
    uint64_t LastFrameKept() const { return lastFrameKept_; }

private:
    bool Line(const std::string& text);
    void Fail(const char* what, int error);
    int fd_ = -1;
    std::string path_;
    uint64_t bytesKept_ = 0;  // bytes of whole lines in the file
    uint64_t lastFrameKept_ = 0;
    std::string failure_;
};

// One line of a recording, and the line back (the file reader's parts, for tests).
std::string EventLine(const TapeEvent& event);
std::string HeaderLine(const ReplayHeader& header);

// Bytes of the largest recording read. Random play writes under half a kilobyte a second, so the
// longest game (kLongestGameSeconds) stays below half of this; a larger file is refused from its
// size, before anything is read.
inline constexpr uint64_t kLargestRecordingBytes = 1ull << 30;

enum class ReadOutcome { Ok, Unreadable, Malformed, OtherVersion };
// Reads a whole recording. Anything wrong in it is refused with one line that names the file and
// the line (Malformed), or says which version made it (OtherVersion).
ReadOutcome ReadRecording(const std::string& path, Recording& out, std::string& error);
// The same from text, `name` standing for the file in messages.
ReadOutcome ParseRecording(const std::string& name, const std::string& text, Recording& out, std::string& error);

}  // namespace lw::app
