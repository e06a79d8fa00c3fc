#pragma once
// Plain log lines, to standard error and to an in-memory sink that tests read.
#include <fmt/format.h>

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

    // The in-memory sink keeps every line written since the last Clear.
    static const std::vector<std::string>& Lines();
    static void Clear();
    // True when some line written since the last Clear contains `text`.
    static bool Contains(std::string_view text);
    // Whether lines are also echoed to standard error (on by default).
    static void SetEcho(bool echo);
};

}  // namespace lw
