// Several processes that start one piece of work at the same instant: each child prepares (its own
// connection, say), waits at a shared gate, runs, and ends with the exit code its function gives
// (`failed` when it throws). The parent opens the gate once every child is forked.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace testsupport {

// `prepare(i)` runs in child i before the gate and returns the work run after it, which gives the
// child's exit code. Returns the children's exit codes in order (-1 for one that did not exit).
inline std::vector<int> exitCodesOfProcessesAtOnce(int count, const std::function<std::function<int()>(int)>& prepare,
                                                   int failed) {
    int gate[2];
    if (::pipe(gate) != 0) return std::vector<int>(static_cast<std::size_t>(count), -1);
    std::vector<pid_t> children;
    for (int i = 0; i < count; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(gate[1]);
            int code = failed;
            try {
                const std::function<int()> work = prepare(i);
                char c = 0;
                (void)::read(gate[0], &c, 1);  // every child waits for the same instant
                code = work();
            } catch (...) {
            }
            ::_exit(code);
        }
        children.push_back(pid);
    }
    ::close(gate[0]);
    ::close(gate[1]);  // opens the gate
    std::vector<int> codes;
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        codes.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return codes;
}

}  // namespace testsupport
