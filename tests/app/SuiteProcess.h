// Starting the real `suite` program as separate processes: with its own environment, its output
// caught in files, optionally as an unprivileged user (so that file permissions hold even when the
// tests run as root) or killed after a delay.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/SetAsideFiles.h"

extern char** environ;

namespace suitetest {

namespace fs = std::filesystem;

struct Finished {
    int exitCode = -1;  // -1 when a signal ended it
    bool killed = false;
    std::string out, err;
};

inline std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The user the program runs as where permissions must count: nobody when the tests run as root.
inline uid_t unprivilegedUser() { return ::geteuid() == 0 ? 65534 : ::geteuid(); }

// The program as the unprivileged user can run it. The build tree may lie in a folder only its
// owner enters (a clone in root's home, mode 700), so the program, its libraries and the
// application data are linked (or copied, across file systems) once per test program into a
// folder every user may read; the copy runs with its own libraries and data. Removed at exit.
struct ReachableSuite {
    fs::path folder, program, libraries, data;

    static const ReachableSuite& get() {
        static const ReachableSuite made;
        return made;
    }

private:
    ReachableSuite() {
        folder = fs::temp_directory_path() / ("suite-programs-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        const fs::path built = fs::path(SUITE_PATH).parent_path().parent_path();
        program = folder / "bin" / fs::path(SUITE_PATH).filename();
        libraries = folder / "lib";
        data = folder / "data";
        place(fs::path(SUITE_PATH), program);
        place(built / "lib", libraries);
        place(fs::path(DOCUMENTS_SOURCE_DATA), data);
        for (fs::path p = folder; p != fs::temp_directory_path(); p = p.parent_path()) ::chmod(p.c_str(), 0755);
        std::error_code ec;
        for (const auto& entry : fs::recursive_directory_iterator(folder, ec))
            if (entry.is_directory(ec) && !entry.is_symlink(ec)) ::chmod(entry.path().c_str(), 0755);
        std::atexit([] { fs::remove_all(get().folder); });
    }

    // A file is hard-linked where it can be (the same inode, readable as built), else copied; a
    // folder is made and filled; a symbolic link (a library's soname) is made again as it was.
    static void place(const fs::path& from, const fs::path& to) {
        fs::create_directories(to.parent_path());
        if (fs::is_symlink(from)) {
            fs::create_symlink(fs::read_symlink(from), to);
        } else if (fs::is_directory(from)) {
            fs::create_directories(to);
            for (const auto& entry : fs::directory_iterator(from)) place(entry.path(), to / entry.path().filename());
        } else {
            std::error_code ec;
            fs::create_hard_link(from, to, ec);
            if (ec) fs::copy_file(from, to);
            ::chmod(to.c_str(), fs::is_directory(to) ? 0755 : (::access(from.c_str(), X_OK) == 0 ? 0755 : 0644));
        }
    }
};

class SuiteProcess {
public:
    // `env` holds NAME=VALUE entries added to (or replacing) the test's own environment.
    SuiteProcess(const std::vector<std::string>& args, const fs::path& outputs,
                 const std::vector<std::string>& env = {}, bool unprivileged = false)
        : outFile_(outputs.string() + ".out"), errFile_(outputs.string() + ".err") {
        std::vector<std::string> environment;
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            bool replaced = false;
            for (const std::string& mine : env)
                if (entry.substr(0, entry.find('=') + 1) == mine.substr(0, mine.find('=') + 1)) replaced = true;
            if (!replaced) environment.push_back(entry);
        }
        environment.insert(environment.end(), env.begin(), env.end());
        const uid_t user = unprivileged ? unprivilegedUser() : ::geteuid();
        std::string program = SUITE_PATH;
        if (user != ::geteuid()) {
            // Another user runs the copy it can reach, with the copy's libraries and data.
            const ReachableSuite& reachable = ReachableSuite::get();
            program = reachable.program.string();
            std::erase_if(environment, [](const std::string& e) { return e.starts_with("LD_LIBRARY_PATH="); });
            environment.push_back("LD_LIBRARY_PATH=" + reachable.libraries.string());
            if (std::none_of(env.begin(), env.end(),
                             [](const std::string& e) { return e.starts_with("DOCUMENTS_APP_DATA="); })) {
                std::erase_if(environment, [](const std::string& e) { return e.starts_with("DOCUMENTS_APP_DATA="); });
                environment.push_back("DOCUMENTS_APP_DATA=" + reachable.data.string());
            }
        }
        std::vector<std::string> argv{program};
        argv.insert(argv.end(), args.begin(), args.end());
        std::vector<char*> cargs, cenv;
        for (std::string& a : argv) cargs.push_back(a.data());
        cargs.push_back(nullptr);
        for (std::string& e : environment) cenv.push_back(e.data());
        cenv.push_back(nullptr);
        pid_ = ::fork();
        if (pid_ == 0) {
            const int out = ::open(outFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            const int err = ::open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            ::dup2(out, 1);
            ::dup2(err, 2);
            if (user != ::geteuid() && (::setgid(user) != 0 || ::setuid(user) != 0)) ::_exit(126);
            ::execve(cargs[0], cargs.data(), cenv.data());
            ::_exit(127);
        }
    }

    void kill() { ::kill(pid_, SIGKILL); }
    pid_t pid() const { return pid_; }

    // Waits for the program to end; one that runs past `limit` (ample on a busy, slow machine:
    // no command of the tests takes a tenth of it there) is killed and fails the test, so that a
    // hung process ends its test instead of the whole run's time.
    Finished wait(std::chrono::seconds limit = std::chrono::seconds(240)) {
        Finished f;
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + limit;
        while (::waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > until) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
                ADD_FAILURE() << "suite ran past " << limit.count() << " s and was killed";
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (WIFEXITED(status)) f.exitCode = WEXITSTATUS(status);
        f.killed = WIFSIGNALED(status);
        f.out = readAll(outFile_);
        f.err = readAll(errFile_);
        std::error_code ec;
        fs::remove(outFile_, ec);
        fs::remove(errFile_, ec);
        return f;
    }

private:
    std::string outFile_, errFile_;
    pid_t pid_ = -1;
};

inline Finished runSuite(const std::vector<std::string>& args, const fs::path& outputs,
                         const std::vector<std::string>& env = {}, bool unprivileged = false) {
    return SuiteProcess(args, outputs, env, unprivileged).wait();
}

// What `suite sql` printed below its header line, without the last line break; the run must succeed.
inline std::string sqlValue(const fs::path& db, const std::string& sql, const fs::path& outputs) {
    const Finished f = runSuite({"--database", db.string(), "sql", sql}, outputs);
    if (f.exitCode != 0) ADD_FAILURE() << f.err;
    const std::size_t header = f.out.find('\n');
    std::string value = header == std::string::npos ? std::string() : f.out.substr(header + 1);
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
}

// A scratch folder of its own for one test, removed afterwards.
struct ScratchFolder {
    fs::path path;
    explicit ScratchFolder(const std::string& name) {
        path = fs::temp_directory_path() / ("suite-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(path);
        fs::create_directories(path);
        ::chmod(path.c_str(), 0777);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::permissions(path, fs::perms::all, ec);
        for (const auto& e : fs::recursive_directory_iterator(path, ec)) fs::permissions(e.path(), fs::perms::all, ec);
        fs::remove_all(path, ec);
    }
};

// A demo database made once by the program and copied for each test that needs one.
inline const fs::path& demoDatabase() {
    static const fs::path file = [] {
        const fs::path folder = fs::temp_directory_path() / ("suite-demo-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        const fs::path db = folder / "demo.db";
        const Finished made = runSuite({"--new-database", db.string(), "--demo"}, folder / "made");
        if (made.exitCode != 0) throw std::runtime_error("no demo database: " + made.err);
        std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("suite-demo-" + std::to_string(::getpid()))); });
        return db;
    }();
    return file;
}

// The files of a folder that a start set aside.
using testsupport::setAsideIn;

}  // namespace suitetest
