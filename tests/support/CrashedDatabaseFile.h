// What a crash or a power cut leaves of a suite database file: the log of a writer killed while
// it had the file open, and a page of the file overwritten.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "platform/db/OpenDatabase.h"
#include "platform/engine/DataLayer.h"

namespace testsupport {

// A child process opens the file as the program does, runs `work` on it and is killed (SIGKILL)
// before it closes the file, so that its write-ahead log (F-wal, F-shm) stays beside the file,
// holding the work's last changes.
inline void killedWriter(const std::string& file, const std::function<void(engine::DataLayer&)>& work) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            auto db = platform::db::openSuiteDatabase(file);
            work(*db);
            ::kill(::getpid(), SIGKILL);  // with the file open
        } catch (...) {
            ::_exit(3);
        }
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer failed before it was killed";
    std::error_code ec;
    const auto logSize = std::filesystem::file_size(file + "-wal", ec);
    ASSERT_TRUE(!ec && logSize > 0) << "no write-ahead log left";
}

inline void killedWriter(const std::string& file, const std::string& jetStatement) {
    killedWriter(file, [&jetStatement](engine::DataLayer& db) { db.ExecuteNonQuery(jetStatement); });
}

inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites the page in the middle of the file with noise: SQLite's check finds it damaged.
inline void damageMiddlePage(const std::filesystem::path& file) {
    std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
    io.seekp(static_cast<std::streamoff>(std::filesystem::file_size(file) / 2 / 4096 * 4096));
    std::mt19937 random(16);
    for (int i = 0; i < 4096; ++i) io.put(static_cast<char>(random() & 0xff));
}

}  // namespace testsupport
