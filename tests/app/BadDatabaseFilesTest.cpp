// Files that are not a usable suite database, under every command: the exit code, the message,
// and the file's bytes as they were, for every case that must not write.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <random>

#include "SuiteProcess.h"

using namespace suitetest;

namespace {

enum class Kind {
    Missing,
    Folder,
    Empty,
    NotSqlite,
    ForeignSqlite,
    Truncated,
    Overwritten,
    OtherJournal,
    ReadOnlyFile,
    ReadOnlyFolder
};

struct Case {
    const char* name;
    Kind kind;
    const char* refusal;  // in every command's message; nullptr where reading works
};

const Case kCases[] = {
    {"missing", Kind::Missing, "No existe la base de datos"},
    {"folder", Kind::Folder, "es una carpeta"},
    {"empty", Kind::Empty, "está vacío"},
    {"not_sqlite", Kind::NotSqlite, "no es un archivo SQLite"},
    {"foreign_sqlite", Kind::ForeignSqlite, "pero no de la suite"},
    {"truncated", Kind::Truncated, "está dañada"},
    {"overwritten", Kind::Overwritten, "está dañada"},
    {"other_journal_mode", Kind::OtherJournal, nullptr},
    {"read_only_file", Kind::ReadOnlyFile, nullptr},
    {"read_only_folder", Kind::ReadOnlyFolder, nullptr},
};

void runRaw(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Makes the case's file in `folder` (which stays writable unless the case says otherwise).
fs::path make(Kind kind, const fs::path& folder) {
    const fs::path file = folder / "suite.db";
    switch (kind) {
        case Kind::Missing:
            break;
        case Kind::Folder:
            fs::create_directories(file);
            break;
        case Kind::Empty:
            std::ofstream(file).close();
            break;
        case Kind::NotSqlite:
            std::ofstream(file) << "Folio\tTotal\nA-1\t100\n";
            break;
        case Kind::ForeignSqlite:
            runRaw(file, "CREATE TABLE t (a); INSERT INTO t VALUES (1)");
            break;
        case Kind::Truncated:
            fs::copy_file(demoDatabase(), file);
            fs::resize_file(file, fs::file_size(file) / 2);
            break;
        case Kind::Overwritten: {
            // A file the program has not written (made or brought in from elsewhere, its identity
            // still none), damaged in the middle: every page is checked as it opens. Damage made
            // after the program's own last write is told when the damaged page is read.
            fs::copy_file(demoDatabase(), file);
            runRaw(file, "PRAGMA user_version = 0");
            std::fstream io(file, std::ios::in | std::ios::out | std::ios::binary);
            io.seekp(static_cast<std::streamoff>(fs::file_size(file) / 2 / 4096 * 4096));
            std::mt19937 random(16);
            for (int i = 0; i < 4096; ++i) io.put(static_cast<char>(random() & 0xff));
            break;
        }
        case Kind::OtherJournal:
            fs::copy_file(demoDatabase(), file);
            runRaw(file, "PRAGMA journal_mode = DELETE");
            break;
        case Kind::ReadOnlyFile:
            fs::copy_file(demoDatabase(), file);
            fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            break;
        case Kind::ReadOnlyFolder:
            fs::copy_file(demoDatabase(), file);
            fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            break;
    }
    if (fs::is_regular_file(file))
        fs::permissions(file, fs::perms::others_read | fs::perms::group_read, fs::perm_options::add);
    return file;
}

std::string bytesOf(const fs::path& file) { return fs::is_regular_file(file) ? readAll(file) : std::string("<none>"); }

[[maybe_unused]] void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BadDatabaseFiles : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(BadDatabaseFiles, RefusedOrReadWithoutChangingTheFile) {
    const Case& c = GetParam();
    ScratchFolder work(std::string("bad-") + c.name);
    const fs::path folder = work.path / "data";
    fs::create_directories(folder);
    ::chmod(folder.c_str(), 0777);
    const fs::path file = make(c.kind, folder);
    // The program runs as an unprivileged user: the file is theirs unless the case is about permissions.
    if (fs::is_regular_file(file) && c.kind != Kind::ReadOnlyFile && c.kind != Kind::ReadOnlyFolder) {
        ASSERT_EQ(::chown(file.c_str(), unprivilegedUser(), unprivilegedUser()), 0);
    }
    if (c.kind == Kind::ReadOnlyFolder) ::chmod(folder.c_str(), 0555);
    std::string before = bytesOf(file);
    const std::string document = c.refusal ? std::string("1") : [&] {
        const Finished f = runSuite({"--database", file.string(), "sql",
                                     "SELECT Min(DocumentID) FROM docDocument WHERE ModuleID = 21 AND Authorized2 = 0"},
                                    work.path / "doc", {}, true);
        return f.out.substr(f.out.find('\n') + 1, f.out.size() - f.out.find('\n') - 2);
    }();
    const std::vector<std::string> env{"XDG_STATE_HOME=" + (work.path / "state").string(), "QT_QPA_PLATFORM=offscreen",
                                       "XDG_DATA_HOME=" + (work.path / "home").string()};

    struct Command {
        const char* name;
        std::vector<std::string> args;
        bool writes;
    };
    const std::vector<Command> commands{
        {"sql SELECT", {"sql", "SELECT Count(*) FROM docDocument"}, false},
        {"sql UPDATE", {"sql", "UPDATE docDocument SET Title = 'x' WHERE DocumentID = " + document}, true},
        {"exec", {"exec", "--module", "21", "--ids", document, "EditAuthorized1"}, true},
        {"--screenshot", {"--screenshot", (work.path / "shot.png").string(), "--module", "21"}, false},
    };
    const bool readOnly = c.kind == Kind::ReadOnlyFile || c.kind == Kind::ReadOnlyFolder;
    for (const Command& command : commands) {
        std::vector<std::string> args{"--database", file.string()};
        args.insert(args.end(), command.args.begin(), command.args.end());
        const Finished f = runSuite(args, work.path / "run", env, true);
        const std::string said = f.out + f.err;
        SCOPED_TRACE(std::string(c.name) + " / " + command.name + ": " + said);
        if (c.refusal) {
            EXPECT_EQ(f.exitCode, 1);
            EXPECT_NE(said.find(c.refusal), std::string::npos);
            EXPECT_NE(said.find(file.string()), std::string::npos);  // the message names the file
        } else if (readOnly && command.writes) {
            EXPECT_EQ(f.exitCode, 1);
            EXPECT_NE(said.find("es de solo lectura"), std::string::npos);
            EXPECT_NE(said.find(file.string()), std::string::npos);
        } else {
            EXPECT_EQ(f.exitCode, 0);
        }
        // Nothing in English from the database reaches the user.
        for (const char* raw : {"readonly database", "malformed", "file is not a database", "no such table"})
            EXPECT_EQ(said.find(raw), std::string::npos) << raw;
        if (c.refusal || readOnly || !command.writes) {
            EXPECT_EQ(bytesOf(file), before);
        }
        before = bytesOf(file);  // what a write made is the state the next command starts from
        if (c.kind == Kind::Missing) {
            EXPECT_FALSE(fs::exists(file));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadDatabaseFiles, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
