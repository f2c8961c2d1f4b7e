// A writer killed while it has a suite database open, as a crash or a power cut leaves it: a
// child process opens the file as the program does, runs a statement and is killed (SIGKILL)
// before it closes the file, so that its write-ahead log (F-wal, F-shm) stays beside the file,
// holding the statement's change.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/db/OpenDatabase.h"
#include "platform/engine/DataLayer.h"

namespace testsupport {

inline void killedWriter(const std::string& file, const std::string& jetStatement) {
    const pid_t child = ::fork();
    if (child == 0) {
        try {
            auto db = platform::db::openSuiteDatabase(file);
            db->ExecuteNonQuery(jetStatement);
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

inline std::string fileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testsupport
