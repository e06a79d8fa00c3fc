#pragma once
// Plain log lines, to standard error and to an in-memory sink that tests read.
#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

class Log {
public:
    static void Write(std::string_view line);

    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Write(fmt::format(format, std::forward<Args>(args)...));
    }

    // A fault of the scene or resource set-up: "Set-up fault: " and the message, which names the
    // object where there is one. Each distinct fault is written once (until
    // the next Clear), so a fault met every frame does not flood the log.
    template <typename... Args>
    static void SetupFault(fmt::format_string<Args...> format, Args&&... args) {
        WriteSetupFault(fmt::format(format, std::forward<Args>(args)...));
    }
    static void WriteSetupFault(std::string_view message);
    // Set-up fault lines written since the process started (Clear does not reset it), and the
    // last of them: a watcher sees a new fault without reading the sink.
    static uint64_t SetupFaultCount();
    static const std::string& LastSetupFault();

    // The in-memory sink keeps every line written since the last Clear.
    static const std::vector<std::string>& Lines();
    static void Clear();
    // True when some line written since the last Clear contains `text`.
    static bool Contains(std::string_view text);
    // Whether lines are also echoed to standard error (on by default).
    static void SetEcho(bool echo);
};

}  // namespace lw
