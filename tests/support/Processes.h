#pragma once
// Child processes for tests of what several running games do to one data folder.
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <vector>

namespace lw::test {

// Runs `body` in `count` child processes released together, and returns their exit codes (-1
// for a child that did not exit normally). No gtest in the children: they report by exit code.
inline std::vector<int> RunTogether(int count, const std::function<int(int)>& body) {
    int gate[2];
    if (pipe(gate) != 0) return {};
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            close(gate[1]);
            char byte = 0;
            while (read(gate[0], &byte, 1) < 0 && errno == EINTR) {
            }
            _exit(body(i));
        }
        if (child > 0) children.push_back(child);
    }
    close(gate[0]);
    close(gate[1]);  // releases every child at once
    std::vector<int> codes;
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return codes;
}

}  // namespace lw::test
