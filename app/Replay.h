#pragma once
// Recordings of a game, as JSON lines: a header with the game's version, the seed, the options
// that chose the ride and the store as it was at launch; then every input with the number of the
// frame it came before; last an end line with the frame count and the presses that found nothing.
// Playing one back with the same version gives the same game, headless or in the window.
#include <cstdint>
#include <cstdio>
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

// Writes a recording as the game goes, every line flushed as it is written, so that a game that
// dies leaves its input up to then behind.
class ReplayWriter {
public:
    ReplayWriter() = default;
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    bool Open(const std::string& path, std::string& error);
    void WriteHeader(const ReplayHeader& header);
    void Write(const TapeEvent& event);
    void End(uint64_t frames, const std::vector<std::string>& missed);
    const std::string& Path() const { return path_; }
    bool IsOpen() const { return file_ != nullptr; }

private:
    void Line(const std::string& text);
    std::FILE* file_ = nullptr;
    std::string path_;
};

// One line of a recording, and the line back (the file reader's parts, for tests).
std::string EventLine(const TapeEvent& event);
std::string HeaderLine(const ReplayHeader& header);

enum class ReadOutcome { Ok, Unreadable, Malformed, OtherVersion };
// Reads a whole recording. Anything wrong in it is refused with one line that names the file and
// the line (Malformed), or says which version made it (OtherVersion).
ReadOutcome ReadRecording(const std::string& path, Recording& out, std::string& error);
// The same from text, `name` standing for the file in messages.
ReadOutcome ParseRecording(const std::string& name, const std::string& text, Recording& out, std::string& error);

}  // namespace lw::app
