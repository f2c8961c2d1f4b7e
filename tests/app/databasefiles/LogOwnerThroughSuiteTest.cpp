// A confirmed save in the log of a database file, under what users do to the file around a
// window: real `suite` processes, the window killed. What a metadata change or a restore with its
// own log does keeps the save; another file in its place sets the log aside and says so; a file
// renamed or swapped under a live window is refused by the next open, and its log never reaches
// another file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/SuiteProcess.h"

using namespace suitetest;

namespace {

constexpr const char* kTitleOfOne = "SELECT Title FROM docDocument WHERE DocumentID = 1";

// A second database: the demo whose document 1 is titled "de otra", closed (no log beside it).
void otherDatabase(const fs::path& to, const fs::path& outputs) {
    fs::copy_file(demoDatabase(), to);
    const Finished f = runSuite(
        {"--database", to.string(), "sql", "UPDATE docDocument SET Title = 'de otra' WHERE DocumentID = 1"}, outputs);
    ASSERT_EQ(f.exitCode, 0) << f.err;
    ASSERT_FALSE(fs::exists(to.string() + "-wal"));
}

// The suite's window on a database file, off screen, until it is killed.
class Window {
public:
    Window(const fs::path& file, const fs::path& work)
        : process_({"--database", file.string()}, work / "window",
                   {"QT_QPA_PLATFORM=offscreen", "XDG_CONFIG_HOME=" + (work / "config").string(),
                    "XDG_DATA_HOME=" + (work / "data").string(), "XDG_STATE_HOME=" + (work / "state").string()}) {
        // Open once it reads the file through its log (bounded by count, not by a time).
        const std::string log = fs::absolute(file).string() + "-wal";
        for (int look = 0; look < 4800 && !holds(log); ++look) ::usleep(50000);
        open_ = holds(log);
    }
    ~Window() { kill(); }
    bool open() const { return open_; }
    pid_t pid() const { return process_.pid(); }
    void kill() {
        if (killed_) return;
        killed_ = true;
        process_.kill();
        const Finished f = process_.wait();
        EXPECT_TRUE(f.killed) << f.err;
    }

private:
    bool holds(const std::string& name) {
        std::error_code ec;
        for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(process_.pid()) + "/fd", ec))
            if (fs::read_symlink(fd.path(), ec) == name) return true;
        return false;
    }
    SuiteProcess process_;
    bool open_ = false;
    bool killed_ = false;
};

// A save confirmed by the program (exit 0) while the window holds the file, after an earlier one
// (the first of a log goes into the file at once): the last one is in the log only.
void confirmedSave(const fs::path& file, const fs::path& work) {
    for (const char* save : {"UPDATE docDocument SET Title = 'antes' WHERE DocumentID = 2",
                             "UPDATE docDocument SET Title = 'guardado' WHERE DocumentID = 1"}) {
        const Finished f = runSuite({"--database", file.string(), "sql", save}, work / "save");
        ASSERT_EQ(f.exitCode, 0) << f.err;
    }
    ASSERT_EQ(readAll(file).find("guardado"), std::string::npos);
    ASSERT_NE(readAll(file.string() + "-wal").find("guardado"), std::string::npos);
}

enum class Change { Chmod, Chown, Touch, RestoredWithItsLog, OtherCopiedOver, OtherMovedOnto };

struct ChangeCase {
    const char* name;
    Change change;
    bool keepsTheSave;
};

[[maybe_unused]] void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }

class KilledWritersFile : public ::testing::TestWithParam<ChangeCase> {};

void change(Change what, const fs::path& file, const fs::path& work) {
    const std::string name = file.string();
    switch (what) {
        case Change::Chmod:  // as the program's read-only message asks
            ASSERT_EQ(::chmod(name.c_str(), 0640), 0);
            break;
        case Change::Chown:
            ASSERT_EQ(::chown(name.c_str(), ::geteuid(), ::getegid()), 0);
            break;
        case Change::Touch: {
            const struct timespec later[2] = {{::time(nullptr) + 3600, 0}, {::time(nullptr) + 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), later, 0), 0);
            break;
        }
        case Change::RestoredWithItsLog: {
            // The file taken with its side files, then worked on (its log folded in, the file
            // changed), then put back as it was taken.
            const fs::path saved = work / "guardada";
            fs::create_directories(saved);
            const std::vector<std::string> files{"suite.db", "suite.db-wal", "suite.db-shm", "suite.db-wal-owner"};
            for (const std::string& f : files) fs::copy_file(file.parent_path() / f, saved / f);
            const Finished later =
                runSuite({"--database", name, "sql", "UPDATE docDocument SET Title = 'después' WHERE DocumentID = 1"},
                         work / "later");
            ASSERT_EQ(later.exitCode, 0) << later.err;
            ASSERT_FALSE(fs::exists(name + "-wal"));
            for (const std::string& f : files)
                fs::copy_file(saved / f, file.parent_path() / f, fs::copy_options::overwrite_existing);
            break;
        }
        case Change::OtherCopiedOver:  // cp otra.db suite.db
            otherDatabase(work / "otra.db", work / "other");
            fs::copy_file(work / "otra.db", file, fs::copy_options::overwrite_existing);
            break;
        case Change::OtherMovedOnto:  // mv otra.db suite.db
            otherDatabase(work / "otra.db", work / "other");
            fs::rename(work / "otra.db", file);
            break;
    }
}

}  // namespace

TEST_P(KilledWritersFile, KeepsTheConfirmedSaveOrSetsAnotherFilesLogAsideSayingSo) {
    ScratchFolder work(std::string("log-owner-") + GetParam().name);
    const fs::path folder = work.path / "datos";
    fs::create_directories(folder);
    const fs::path file = folder / "suite.db";
    fs::copy_file(demoDatabase(), file);
    {
        Window window(file, work.path);
        ASSERT_TRUE(window.open());
        confirmedSave(file, work.path);
        window.kill();
    }
    ASSERT_GT(fs::file_size(file.string() + "-wal"), 0u);  // the save is in the log only
    change(GetParam().change, file, work.path);
    if (HasFatalFailure()) return;

    const Finished opened = runSuite({"--database", file.string(), "sql", kTitleOfOne}, work.path / "opened");
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    if (GetParam().keepsTheSave) {
        EXPECT_EQ(opened.out, "Title\nguardado\n");
        EXPECT_EQ(opened.err, "");
        EXPECT_TRUE(setAsideIn(folder).empty());
    } else {
        EXPECT_EQ(opened.out, "Title\nde otra\n");  // nothing of the log reached the other file
        EXPECT_NE(opened.err.find("El registro de cambios " + file.string() + "-wal no es de la base de datos " +
                                  file.string()),
                  std::string::npos)
            << opened.err;
        EXPECT_NE(opened.err.find(file.string() + "-wal → " + file.string() + "-wal.apartado-"), std::string::npos)
            << opened.err;
        EXPECT_NE(opened.err.find("para recuperarlos"), std::string::npos) << opened.err;
        const std::vector<std::string> aside = setAsideIn(folder);
        ASSERT_EQ(aside.size(), 2u);
        EXPECT_GT(fs::file_size(folder / aside[1]), 0u);  // the log, kept whole
    }
    EXPECT_EQ(sqlValue(file, "PRAGMA integrity_check", work.path / "check"), "ok");
}

INSTANTIATE_TEST_SUITE_P(Cases, KilledWritersFile,
                         ::testing::Values(ChangeCase{"chmod", Change::Chmod, true},
                                           ChangeCase{"chown", Change::Chown, true},
                                           ChangeCase{"touch", Change::Touch, true},
                                           ChangeCase{"restored_with_its_log", Change::RestoredWithItsLog, true},
                                           ChangeCase{"other_copied_over", Change::OtherCopiedOver, false},
                                           ChangeCase{"other_moved_onto", Change::OtherMovedOnto, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FileUnderALiveWindow, RenamedIsRefusedWhileOpenAndKeepsTheSaveUnderItsNewName) {
    ScratchFolder work("log-owner-renamed");
    const fs::path file = work.path / "a.db";
    const fs::path renamed = work.path / "b.db";
    fs::copy_file(demoDatabase(), file);
    Window window(file, work.path);
    ASSERT_TRUE(window.open());
    confirmedSave(file, work.path);
    fs::rename(file, renamed);  // mv a.db b.db

    const std::string before = readAll(renamed);
    const Finished refused = runSuite({"--database", renamed.string(), "sql", kTitleOfOne}, work.path / "refused");
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("La base de datos " + renamed.string() + " la tiene abierta el proceso " +
                               std::to_string(window.pid()) + " (suite) con otro nombre"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(readAll(renamed), before);
    EXPECT_FALSE(fs::exists(renamed.string() + "-wal"));  // no second log over the one file

    window.kill();
    const Finished opened = runSuite({"--database", renamed.string(), "sql", kTitleOfOne}, work.path / "opened");
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_EQ(opened.out, "Title\nguardado\n");
    EXPECT_NE(opened.err.find(file.string() + "-wal → " + renamed.string() + "-wal"), std::string::npos) << opened.err;
    EXPECT_FALSE(fs::exists(file.string() + "-wal"));
    EXPECT_TRUE(setAsideIn(work.path).empty());
    EXPECT_EQ(sqlValue(renamed, "PRAGMA integrity_check", work.path / "check"), "ok");
}

namespace {

struct SwapCase {
    const char* name;
    bool currentNameFirst;  // after the window is gone, the user opens a.db first
};

[[maybe_unused]] void PrintTo(const SwapCase& c, std::ostream* os) { *os << c.name; }

class SwappedUnderALiveWindow : public ::testing::TestWithParam<SwapCase> {};

}  // namespace

TEST_P(SwappedUnderALiveWindow, IsRefusedAndTheLogNeverReachesTheOtherFile) {
    ScratchFolder work(std::string("log-owner-swapped-") + GetParam().name);
    const fs::path file = work.path / "a.db";
    const fs::path old = work.path / "old.db";
    const fs::path other = work.path / "b.db";
    fs::copy_file(demoDatabase(), file);
    otherDatabase(other, work.path / "other");
    Window window(file, work.path);
    ASSERT_TRUE(window.open());
    confirmedSave(file, work.path);
    fs::rename(file, old);    // mv a.db old.db
    fs::rename(other, file);  // mv b.db a.db

    const std::string otherBytes = readAll(file);
    const std::string pid = std::to_string(window.pid());
    const Finished swapped = runSuite({"--database", file.string(), "sql", kTitleOfOne}, work.path / "swapped");
    EXPECT_EQ(swapped.exitCode, 1);
    EXPECT_NE(swapped.err.find("Con el nombre " + file.string() + " tiene abierta otra base de datos el proceso " +
                               pid + " (suite)"),
              std::string::npos)
        << swapped.err;
    const Finished moved = runSuite({"--database", old.string(), "sql", kTitleOfOne}, work.path / "moved");
    EXPECT_EQ(moved.exitCode, 1);
    EXPECT_NE(moved.err.find("la tiene abierta el proceso " + pid + " (suite) con otro nombre"), std::string::npos)
        << moved.err;
    EXPECT_EQ(readAll(file), otherBytes);

    window.kill();
    if (GetParam().currentNameFirst) {
        // The log beside a.db is old.db's: set aside, and the message says how to get it back.
        const Finished opened = runSuite({"--database", file.string(), "sql", kTitleOfOne}, work.path / "current");
        ASSERT_EQ(opened.exitCode, 0) << opened.err;
        EXPECT_EQ(opened.out, "Title\nde otra\n");
        const std::vector<std::string> aside = setAsideIn(work.path);
        ASSERT_EQ(aside.size(), 2u);
        EXPECT_NE(opened.err.find("vuelva a poner ese archivo en " + file.string() + " y " +
                                  (work.path / aside[1]).string() + " de nuevo en " + file.string() + "-wal"),
                  std::string::npos)
            << opened.err;
        // As the message says: the file the log was written for back under its name, the log beside it.
        fs::rename(file, other);
        fs::rename(old, file);
        fs::rename(work.path / aside[1], file.string() + "-wal");
        EXPECT_EQ(sqlValue(file, kTitleOfOne, work.path / "recovered"), "guardado");
        EXPECT_EQ(sqlValue(other, kTitleOfOne, work.path / "still-other"), "de otra");
    } else {
        // old.db finds its log beside its former name.
        const Finished opened = runSuite({"--database", old.string(), "sql", kTitleOfOne}, work.path / "old");
        ASSERT_EQ(opened.exitCode, 0) << opened.err;
        EXPECT_EQ(opened.out, "Title\nguardado\n");
        EXPECT_NE(opened.err.find(file.string() + "-wal → " + old.string() + "-wal"), std::string::npos) << opened.err;
        const Finished current = runSuite({"--database", file.string(), "sql", kTitleOfOne}, work.path / "current");
        EXPECT_EQ(current.exitCode, 0) << current.err;
        EXPECT_EQ(current.out, "Title\nde otra\n");
        EXPECT_EQ(current.err, "");
        EXPECT_TRUE(setAsideIn(work.path).empty());
    }
    for (const fs::path& f : {file, fs::exists(other) ? other : old})
        EXPECT_EQ(sqlValue(f, "PRAGMA integrity_check", work.path / "check"), "ok") << f;
}

INSTANTIATE_TEST_SUITE_P(Cases, SwappedUnderALiveWindow,
                         ::testing::Values(SwapCase{"current_name_opened_first", true},
                                           SwapCase{"former_file_opened_first", false}),
                         [](const auto& info) { return std::string(info.param.name); });
