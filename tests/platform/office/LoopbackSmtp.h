// A loopback SMTP server for the mail tests (smtp_server.py under the system's Python, on
// 127.0.0.1 only) and the system's Python reading a message back with its `email` package.
// Every wait is bounded: the server ends by itself, and the test ends it when done.
#pragma once

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackScript.h"

namespace mailtest {

namespace fs = std::filesystem;

inline std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs a program with an argument vector; returns its exit status (-1 when it did not end in
// `seconds`, and it is killed then).
inline int run(std::vector<std::string> args, int seconds = 60) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class LoopbackSmtp {
public:
    // `mode`: accept, starttls, starttls-othername, refuse, close or silent (see smtp_server.py);
    // `folder` (made before the server starts) receives the messages taken.
    LoopbackSmtp(const std::string& mode, const fs::path& folder)
        : folder_((fs::create_directories(folder), folder)),
          server_(PYTHON3, MAIL_SCRIPTS "/smtp_server.py", {mode, folder.string()}) {}
    LoopbackSmtp(const LoopbackSmtp&) = delete;
    LoopbackSmtp& operator=(const LoopbackSmtp&) = delete;

    int port() const noexcept { return server_.port(); }
    // The messages taken, in order: the bytes as they arrived and "sender\nrecipient\n...".
    std::vector<std::pair<std::string, std::string>> received() const {
        std::vector<std::pair<std::string, std::string>> out;
        for (int n = 1; fs::exists(folder_ / (std::to_string(n) + ".eml")); ++n)
            out.emplace_back(readAll(folder_ / (std::to_string(n) + ".eml")),
                             readAll(folder_ / (std::to_string(n) + ".env")));
        return out;
    }

private:
    fs::path folder_;
    testsupport::LoopbackScript server_;
};

}  // namespace mailtest
