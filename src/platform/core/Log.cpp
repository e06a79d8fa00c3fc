#include "platform/core/Log.h"

#include <cstdio>

namespace lw {
namespace {
struct Sink {
    std::vector<std::string> lines;
    bool echo = true;
};
Sink& TheSink() {
    static Sink sink;
    return sink;
}
}  // namespace

void Log::Write(std::string_view line) {
    Sink& sink = TheSink();
    // Bound the sink so that a long run cannot grow it without limit.
    if (sink.lines.size() >= 10000) sink.lines.erase(sink.lines.begin(), sink.lines.begin() + 5000);
    sink.lines.emplace_back(line);
    if (sink.echo) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

const std::vector<std::string>& Log::Lines() { return TheSink().lines; }
void Log::Clear() { TheSink().lines.clear(); }
bool Log::Contains(std::string_view text) {
    for (const std::string& line : TheSink().lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}
void Log::SetEcho(bool echo) { TheSink().echo = echo; }

}  // namespace lw
