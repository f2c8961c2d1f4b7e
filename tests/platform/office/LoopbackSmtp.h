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
    // `mode`: accept, starttls, refuse, close or silent (see smtp_server.py); `folder` receives
    // the messages taken.
    LoopbackSmtp(const std::string& mode, const fs::path& folder) : folder_(folder) {
        fs::create_directories(folder);
        int fds[2];
        if (::pipe(fds) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(fds[1], 1);
            ::close(fds[0]);
            ::execl(PYTHON3, PYTHON3, MAIL_SCRIPTS "/smtp_server.py", mode.c_str(), folder.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(fds[1]);
        std::string line;
        pollfd p{fds[0], POLLIN, 0};
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
            if (::poll(&p, 1, 200) <= 0) continue;
            char buffer[64];
            const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            if (n <= 0) break;
            line.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fds[0]);
        port_ = std::atoi(line.c_str());
    }
    ~LoopbackSmtp() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    LoopbackSmtp(const LoopbackSmtp&) = delete;
    LoopbackSmtp& operator=(const LoopbackSmtp&) = delete;

    int port() const noexcept { return port_; }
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
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace mailtest
