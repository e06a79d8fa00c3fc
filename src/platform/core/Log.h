#pragma once
// Plain log lines, to an in-memory sink that tests read and, from a level up, to standard error.
#include <fmt/format.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lw {

// How much a line matters to whoever watches the terminal. The sink keeps every line whatever its
// level; standard error hears a line at the echo level or above.
enum class LogLevel : uint8_t {
    Info,     // the game's own diagnostics: what happened, for whoever reads the log
    Notice,   // what an option asked to be told (the bot rider's crash log)
    Warning,  // something went wrong and the game plays on: a change not saved, a link not opened
    Error,    // a fault of the set-up or of the engine
};

class Log {
public:
    static void Write(LogLevel level, std::string_view line);

    template <typename... Args>
    static void Info(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Info, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Notice(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Notice, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(format, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> format, Args&&... args) {
        Write(LogLevel::Error, fmt::format(format, std::forward<Args>(args)...));
    }

    // A fault of the scene or resource set-up: "Set-up fault: " and the message, which names the
    // object where there is one, at the error level. Each distinct fault is written once (until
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

    // The in-memory sink keeps every line written since the last Clear, at every level.
    static const std::vector<std::string>& Lines();
    static void Clear();
    // True when some line written since the last Clear contains `text`.
    static bool Contains(std::string_view text);
    // Whether lines are echoed to standard error at all (on by default).
    static void SetEcho(bool echo);
    // The lowest level echoed: Notice by default, so that a player's terminal shows what went
    // wrong and what was asked for, not the game's chatter; Info shows every line (--verbose).
    static void SetEchoLevel(LogLevel level);
    static LogLevel EchoLevel();
};

}  // namespace lw
