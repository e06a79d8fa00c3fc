// libFuzzer target: the game's command line, read as the game reads it but never started. The
// input is the arguments, one a line. A line may stop the game with 0 (help, version) or 2 (a
// line it refuses); nothing may crash, throw or report another code.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "App.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr size_t kMaxArguments = 64;
    std::vector<std::string> arguments{"laneweaver"};
    std::string current;
    for (size_t i = 0; i < size && arguments.size() < kMaxArguments; ++i) {
        if (data[i] == '\n') {
            arguments.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty() && arguments.size() < kMaxArguments) arguments.push_back(current);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int code = lw::app::CheckCommandLine(static_cast<int>(arguments.size()), argv.data());
    if (code != -1 && code != 0 && code != 2) std::abort();
    return 0;
}
