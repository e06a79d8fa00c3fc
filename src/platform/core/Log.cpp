#include "platform/core/Log.h"

#include <cstdio>
#include <set>

namespace lw {
namespace {
struct Sink {
    std::vector<std::string> lines;
    std::set<std::string, std::less<>> faults;  // set-up faults already written
    bool echo = true;
    LogLevel echoLevel = LogLevel::Notice;
    uint64_t faultCount = 0;
    std::string lastFault;
};
Sink& TheSink() {
    static Sink sink;
    return sink;
}
}  // namespace

void Log::Write(LogLevel level, std::string_view line) {
    Sink& sink = TheSink();
    // Bound the sink so that a long run cannot grow it without limit.
    if (sink.lines.size() >= 10000) sink.lines.erase(sink.lines.begin(), sink.lines.begin() + 5000);
    sink.lines.emplace_back(line);
    if (sink.echo && level >= sink.echoLevel)
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

void Log::WriteSetupFault(std::string_view message) {
    Sink& sink = TheSink();
    std::string line = "Set-up fault: ";
    line += message;
    if (sink.faults.count(line)) return;
    // Bounded like the lines: past the bound a fault may be written again, never lost.
    if (sink.faults.size() >= 1000) sink.faults.clear();
    sink.faults.insert(line);
    ++sink.faultCount;
    sink.lastFault = line;
    Write(LogLevel::Error, line);
}

uint64_t Log::SetupFaultCount() { return TheSink().faultCount; }
const std::string& Log::LastSetupFault() { return TheSink().lastFault; }

const std::vector<std::string>& Log::Lines() { return TheSink().lines; }
void Log::Clear() {
    TheSink().lines.clear();
    TheSink().faults.clear();
}
bool Log::Contains(std::string_view text) {
    for (const std::string& line : TheSink().lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}
void Log::SetEcho(bool echo) { TheSink().echo = echo; }
void Log::SetEchoLevel(LogLevel level) { TheSink().echoLevel = level; }
LogLevel Log::EchoLevel() { return TheSink().echoLevel; }

}  // namespace lw
