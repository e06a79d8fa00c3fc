#pragma once
// Runs the game binary (or another program) with arguments (no shell in between), extra
// environment variables and, if given, another working folder, and collects what it wrote to
// standard output and standard error.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace lw::test {

struct GameRun {
    int exitCode = -1;  // -1 when the game did not exit normally
    std::string output;
};

// `inChild`, when given, runs in the child just before the program starts (to set a resource limit).
inline GameRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& env = {},
                          const std::string& workingDir = {}, const std::function<void()>& inChild = {}) {
    GameRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(127);
        if (inChild) inChild();
        std::vector<char*> argv;
        std::string binary = program;
        argv.push_back(binary.data());
        std::vector<std::string> copies = args;
        for (std::string& arg : copies) argv.push_back(arg.data());
        argv.push_back(nullptr);
        execv(binary.c_str(), argv.data());
        _exit(127);
    }
    close(out[1]);
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        run.output.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    return run;
}

inline GameRun RunGameBinary(const std::vector<std::string>& args,
                             const std::vector<std::pair<std::string, std::string>>& env = {},
                             const std::function<void()>& inChild = {}) {
    return RunProgram(LANEWEAVER_BINARY, args, env, {}, inChild);
}

}  // namespace lw::test
