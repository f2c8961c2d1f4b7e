// The database file under what users do to it, through the program: a demo made again where a
// killed process's journals remain, a backup restored beside a dead window's log, the online
// backup, and files the program refuses without changing them.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/SuiteProcess.h"
#include "platform/db/WalOwnerMarker.h"
#include "support/CrashedDatabaseFile.h"

using namespace suitetest;
using testsupport::killedWriter;

namespace {

// Adds one mark to every title each time it runs, so a title saved twice ends in "(editado)
// (editado)". The tests tell from the marks which saves reached the contents they read.
constexpr const char* kEditTitles = "UPDATE docDocument SET Title = Title & ' (editado)'";
// Ordered by key, so that two databases with the same titles give the same text and can be
// compared as strings.
constexpr const char* kTitles = "SELECT DocumentID, Title FROM docDocument ORDER BY DocumentID";

// The titles of the untouched demo, read through the program on the first call and kept for the
// rest of the run. The text comes without the column heading and without the last line break,
// which is why comparisons with a command's raw output cut the first line and add "\n".
const std::string& demoTitles() {
    static const std::string titles = sqlValue(demoDatabase(), kTitles, demoDatabase().parent_path() / "titles");
    return titles;
}

// The two ways a user gets a demo database: asking for one with --new-database and --demo, or
// starting the window with no database named, which makes the per-user one.
enum class Maker { NewDatabaseCommand, FirstLaunch };

struct MakerCase {
    const char* name;
    Maker maker;
};

// gtest finds this overload through the argument's namespace and prints the case's name in
// failures instead of the struct's raw bytes. Only gtest's templates call it, hence maybe_unused.
[[maybe_unused]] void PrintTo(const MakerCase& c, std::ostream* os) { *os << c.name; }

class DemoMadeAgain : public ::testing::TestWithParam<MakerCase> {};

}  // namespace

// Makes a demo, leaves a killed writer's journals beside it, removes just the database file and
// makes the demo again under the same name. SQLite looks for a log by the database's name, so the
// old log would meet the new file unless it is moved first.
TEST_P(DemoMadeAgain, WhereAKilledProcessesJournalsRemainIsTheDemoAsMade) {
    ScratchFolder work(std::string("made-again-") + GetParam().name);
    const fs::path home = work.path / "home";
    // Every per-user folder is moved into the scratch folder, so a first launch neither finds nor
    // makes anything in the real home, and the offscreen platform lets the window run without a
    // display.
    const std::vector<std::string> env{"XDG_DATA_HOME=" + home.string(),
                                       "XDG_CONFIG_HOME=" + (work.path / "config").string(),
                                       "XDG_STATE_HOME=" + (work.path / "state").string(), "QT_QPA_PLATFORM=offscreen"};
    const bool firstLaunch = GetParam().maker == Maker::FirstLaunch;
    // The first launch is given no path, so the test has to know where it puts the file:
    // documents/suite.db under XDG_DATA_HOME.
    const fs::path file = firstLaunch ? home / "documents" / "suite.db" : work.path / "demo.db";
    const std::vector<std::string> make =
        firstLaunch ? std::vector<std::string>{"--screenshot", (work.path / "list.png").string()}
                    : std::vector<std::string>{"--new-database", file.string(), "--demo"};

    const Finished first = runSuite(make, work.path / "first", env);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    killedWriter(file.string(), kEditTitles);
    // Proves that the writer's edit really was saved; otherwise finding the plain demo titles at
    // the end would prove nothing.
    ASSERT_NE(sqlValue(file, kTitles, work.path / "edited").find("(editado)"), std::string::npos);
    // The read above opened and closed the database, and SQLite may fold the log into the file and
    // delete it when the last connection closes. A second killed writer makes sure there are
    // journals again before the file is removed.
    killedWriter(file.string(), kEditTitles);
    fs::remove(file);  // the user starts again

    const Finished again = runSuite(make, work.path / "again", env);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    // The user is told both the old name and the new one; only the fixed start of the new name is
    // checked, since what follows ".apartado-" varies.
    EXPECT_NE(again.err.find(file.string() + "-wal → " + file.string() + "-wal.apartado-"), std::string::npos)
        << again.err;
    // Had the old log been applied to the new file, the titles would carry "(editado)" or the
    // integrity check below would fail.
    EXPECT_EQ(sqlValue(file, kTitles, work.path / "titles"), demoTitles());
    EXPECT_EQ(sqlValue(file, "PRAGMA integrity_check", work.path / "check"), "ok");
    const std::vector<std::string> aside = setAsideIn(file.parent_path());
    EXPECT_EQ(aside.size(), 2u);  // the log and its shared memory, kept
}

// The case name becomes part of the gtest test name, which takes only letters, digits and
// underscores, and it also names the scratch folder.
INSTANTIATE_TEST_SUITE_P(Makers, DemoMadeAgain,
                         ::testing::Values(MakerCase{"new_database", Maker::NewDatabaseCommand},
                                           MakerCase{"first_launch", Maker::FirstLaunch}),
                         [](const auto& info) { return std::string(info.param.name); });

// Overwrites a database with its backup while the log of a killed writer is still beside it. The
// log belongs to the contents that were replaced, so the program must move it away, say so and
// show the backup alone.
TEST(DatabaseFiles, ABackupRestoredBesideADeadWindowsLogIsTheBackupByteForByte) {
    ScratchFolder work("restore");
    const fs::path file = work.path / "suite.db";
    const fs::path backup = work.path / "ayer.db";
    fs::copy_file(demoDatabase(), file);
    const Finished made = runSuite({"--database", file.string(), "backup", backup.string()}, work.path / "backup");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    // Taken before the writer runs, as the bytes the restored file must still have after each
    // opening.
    const std::string kept = readAll(backup);
    killedWriter(file.string(), kEditTitles);

    // Replaces the main file only; suite.db-wal stays, now beside contents it was not written for.
    fs::copy_file(backup, file, fs::copy_options::overwrite_existing);  // as `cp ayer.db suite.db`
    const Finished opened = runSuite({"--database", file.string(), "sql", kTitles}, work.path / "opened");
    ASSERT_EQ(opened.exitCode, 0) << opened.err;
    EXPECT_NE(opened.err.find(file.string() + "-wal no es de la base de datos " + file.string()), std::string::npos)
        << opened.err;
    EXPECT_NE(opened.err.find(file.string() + "-wal → " + file.string() + "-wal.apartado-"), std::string::npos)
        << opened.err;
    // Cuts the heading line, so "Title" rows are compared with the demo's: no row may hold the
    // lost edit.
    EXPECT_EQ(opened.out.substr(opened.out.find('\n') + 1), demoTitles() + "\n");
    EXPECT_EQ(readAll(file), kept);
    // The next run finds nothing more to move.
    const Finished next = runSuite({"--database", file.string(), "sql", "PRAGMA integrity_check"}, work.path / "next");
    EXPECT_EQ(next.exitCode, 0);
    EXPECT_EQ(next.err, "");
    EXPECT_EQ(readAll(file), kept);
}

// The same restore, but the file cannot be written by the one who opens it. Here the program
// refuses with exit code 1 and leaves both the file and the log where they are, instead of moving
// the log aside.
TEST(DatabaseFiles, AReadOnlyRestoreBesideADeadWindowsLogIsRefusedAsItIs) {
    ScratchFolder work("restore-read-only");
    const fs::path file = work.path / "suite.db";
    const fs::path backup = work.path / "ayer.db";
    fs::copy_file(demoDatabase(), backup);
    fs::copy_file(backup, file);
    killedWriter(file.string(), kEditTitles);
    // The copy has to come before the permissions change below, because a file with mode 0444
    // could not be overwritten by an ordinary user.
    fs::copy_file(backup, file, fs::copy_options::overwrite_existing);
    ::chmod(file.c_str(), 0444);  // the clerk may read it, not write it
    const std::string kept = readAll(file);
    const std::string log = readAll(file.string() + "-wal");
    const Finished f = runSuite({"--database", file.string(), "sql", kTitles}, work.path / "read", {}, true);
    EXPECT_EQ(f.exitCode, 1);
    EXPECT_NE(f.err.find("El registro de cambios " + file.string() + "-wal no es de la base de datos"),
              std::string::npos)
        << f.err;
    EXPECT_EQ(f.out, "");  // no mix of the backup and the log is shown
    EXPECT_EQ(readAll(file), kept);
    // Reading the log under its old name also shows that it was not moved.
    EXPECT_EQ(readAll(file.string() + "-wal"), log);
}

// Several processes open the same restored file at once. One of them must move the stale log and
// the others must go on with the backup's titles, without failing and without moving anything a
// second time.
TEST(DatabaseFiles, ClerksOpeningARestoreTogetherMoveTheDeadLogAsideOnce) {
    constexpr int kRounds = 3;
    constexpr int kClerks = 4;
    ScratchFolder work("restore-together");
    const fs::path file = work.path / "suite.db";
    const fs::path backup = work.path / "ayer.db";
    fs::copy_file(demoDatabase(), backup);
    const std::string kept = readAll(backup);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Puts the plain backup back, so each round's writer starts from the same contents. The
        // second copy, after the writer, is the restore that leaves the log stale.
        fs::copy_file(backup, file, fs::copy_options::overwrite_existing);
        killedWriter(file.string(), kEditTitles);
        fs::copy_file(backup, file, fs::copy_options::overwrite_existing);
        // All the processes are started before the first wait, so that their openings can overlap;
        // waiting inside the starting loop would run them one after another.
        std::vector<std::unique_ptr<SuiteProcess>> clerks;
        for (int i = 0; i < kClerks; ++i)
            clerks.push_back(
                std::make_unique<SuiteProcess>(std::vector<std::string>{"--database", file.string(), "sql", kTitles},
                                               work.path / ("clerk" + std::to_string(i))));
        // Counts the clerks whose output tells of the foreign log. Only the one that moves it may
        // say so: 0 would mean it went unreported, 2 or more that the move was repeated or told
        // twice.
        int told = 0;
        for (auto& clerk : clerks) {
            const Finished f = clerk->wait();
            EXPECT_EQ(f.exitCode, 0) << f.err;
            EXPECT_EQ(f.out.substr(f.out.find('\n') + 1), demoTitles() + "\n");
            if (f.err.find(file.string() + "-wal no es de la base de datos") != std::string::npos) ++told;
        }
        EXPECT_EQ(told, 1);
        EXPECT_EQ(readAll(file), kept);
    }
    // Two files a round, the log and its shared memory, so 2 × 3 = 6. Fewer would mean that a
    // later round overwrote what an earlier one had set aside.
    EXPECT_EQ(setAsideIn(work.path).size(), 2u * kRounds);
}

// Backs up a database whose latest save is still in its log, and checks the copy by itself:
// complete, with no side files, and made neither over an existing file nor into a folder that does
// not exist.
TEST(DatabaseFiles, TheOnlineBackupHoldsTheSavesStillInTheLog) {
    ScratchFolder work("online-backup");
    const fs::path file = work.path / "suite.db";
    fs::copy_file(demoDatabase(), file);
    killedWriter(file.string(), kEditTitles);  // the saves are in suite.db-wal only
    const std::string edited = sqlValue(file, kTitles, work.path / "edited");
    ASSERT_NE(edited.find("(editado)"), std::string::npos);
    // The check above may have folded the first save into the file on closing. This second save
    // leaves a log again, so the backup starts with something that the main file alone does not
    // hold.
    killedWriter(file.string(), kEditTitles);

    // A folder of its own, so that the listing further down shows just what the backup left there.
    const fs::path copy = work.path / "copias" / "hoy.db";
    fs::create_directories(copy.parent_path());
    // What a backup into the same name killed half-way left: its process is gone.
    const pid_t gone = ::fork();
    // _exit ends the child at once, without running the exit handlers or flushing the buffers it
    // shares with the test process. Once the parent has waited for it, its number belongs to no
    // living process.
    if (gone == 0) ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    // The leftover carries the process number in its name, after ".copia-". The number of an ended
    // process marks it as abandoned, and the listing below expects the backup to have cleared it
    // away.
    std::ofstream(copy.parent_path() / (".hoy.db.copia-" + std::to_string(gone))) << "a medias";
    const Finished made = runSuite({"--database", file.string(), "backup", copy.string()}, work.path / "backup");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    EXPECT_NE(made.out.find("Copia de seguridad hecha: " + copy.string()), std::string::npos) << made.out;
    // The copy alone is the whole database: nothing beside it, the last saves in it.
    std::vector<std::string> beside;
    for (const auto& e : fs::directory_iterator(copy.parent_path())) beside.push_back(e.path().filename().string());
    // Exactly one name: this rules out a -wal or -shm beside the copy as well as the half-made
    // file planted above.
    EXPECT_EQ(beside, std::vector<std::string>{"hoy.db"});
    const std::string twice = sqlValue(copy, kTitles, work.path / "copied");
    // Two marks in a row mean that both saves were copied; a copy that missed the log's save would
    // show one at most.
    EXPECT_NE(twice.find("(editado) (editado)"), std::string::npos);
    EXPECT_EQ(sqlValue(copy, "PRAGMA integrity_check", work.path / "check"), "ok");

    // It never replaces a file.
    const std::string before = readAll(copy);
    const Finished again = runSuite({"--database", file.string(), "backup", copy.string()}, work.path / "again");
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("Ya existe " + copy.string()), std::string::npos) << again.err;
    // Compares bytes, since a refused backup could still have emptied or touched the file before
    // failing.
    EXPECT_EQ(readAll(copy), before);
    // Nor goes anywhere but where it was asked to.
    const fs::path nowhere = work.path / "no-existe" / "hoy.db";
    const Finished lost = runSuite({"--database", file.string(), "backup", nowhere.string()}, work.path / "lost");
    EXPECT_EQ(lost.exitCode, 1);
    EXPECT_NE(lost.err.find("No se pudo hacer la copia " + nowhere.string() + ": la carpeta " +
                            nowhere.parent_path().string() + " no existe."),
              std::string::npos)
        << lost.err;
}

// A copy named like a journal or log of some database would be read by SQLite as that database's
// own side file the next time it is opened. The program must refuse such names however they are
// spelt, whichever database in the folder they belong to.
TEST(DatabaseFiles, ABackupIsNeverMadeUnderTheDatabasesOwnSideFileNames) {
    ScratchFolder work("backup-side-names");
    const fs::path file = work.path / "suite.db";
    fs::copy_file(demoDatabase(), file);
    // A link inside the folder that leads back to the same folder, giving each file in it a second
    // path.
    fs::create_directory_symlink(work.path, work.path / "enlace");
    // The database named through a link to its file, and another database beside it.
    fs::create_symlink(file, work.path / "atajo.db");
    const fs::path other = work.path / "sucursal.db";
    fs::copy_file(demoDatabase(), other);
    const std::string kept = readAll(file);
    const std::string otherKept = readAll(other);
    // One refused target. The owner differs from the database when that one is named through a
    // link, or when the name would belong to the database next to it.
    struct Name {
        const char* shown;
        fs::path target;
        fs::path database;  // as named on the command line
        fs::path owner;     // the database the refusal names
    };
    const fs::path link = work.path / "atajo.db";
    // The row with dots needs the link resolved first: "enlace" leads to the work folder, ".."
    // goes to its parent, and the folder's own name leads back in, ending at suite.db-wal.
    // Dropping "enlace/.." as text would give a folder inside the work folder that does not exist,
    // and the clash would go unseen.
    const std::vector<Name> names{
        {"journal", file.string() + "-journal", file, file},
        {"log", file.string() + "-wal", file, file},
        {"shared memory", file.string() + "-shm", file, file},
        {"log owner", file.string() + "-wal-owner", file, file},
        // Other spellings of the same name.
        {"through a linked folder", work.path / "enlace" / "suite.db-journal", file, file},
        {"with dots", work.path / "enlace" / ".." / work.path.filename() / "suite.db-wal", file, file},
        // The database named through a link: SQLite names its side files after the file itself.
        {"the linked file's journal", file.string() + "-journal", link, link},
        {"the linked file's log", file.string() + "-wal", link, link},
        // Another database beside the copy would take it as its own.
        {"another database's journal", other.string() + "-journal", file, other},
        {"another database's log", other.string() + "-wal", file, other},
    };
    for (const Name& name : names) {
        SCOPED_TRACE(name.shown);
        const Finished f =
            runSuite({"--database", name.database.string(), "backup", name.target.string()}, work.path / "run");
        EXPECT_EQ(f.exitCode, 1) << f.out;
        // The message repeats the target as it was typed but names the owner by its real file: for
        // atajo.db it says suite.db.
        EXPECT_NE(
            f.err.find("No se hizo la copia: " + name.target.string() +
                       " es el nombre de un archivo que la base de datos " + name.owner.string() + " usa a su lado"),
            std::string::npos)
            << f.err;
        EXPECT_EQ(f.out, "");
        // Checks every side name of both databases, not just the one asked for, so neither a
        // partial copy nor a leftover of the run itself can stay beside them.
        for (const fs::path& database : {file, other})
            for (const char* suffix : {"-journal", "-wal", "-shm", "-wal-owner"})
                EXPECT_FALSE(fs::exists(database.string() + suffix)) << database << suffix;
        EXPECT_EQ(readAll(file), kept);
        EXPECT_EQ(readAll(other), otherKept);
    }
    // A name that only looks like one is copied.
    const fs::path like = work.path / "suite.db-journal.db";
    // "suite.db-journal.db" contains a side file's name but does not end as one, so no database
    // would look for it.
    const Finished made = runSuite({"--database", file.string(), "backup", like.string()}, work.path / "like");
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_EQ(sqlValue(like, kTitles, work.path / "titles"), demoTitles());
}

namespace {

// Two states in which the program refuses to open the file at all: it has a second name in the
// file system, or its pages are damaged while a log lies beside it.
enum class Refused { TwoHardLinks, DamagedBesideItsLog };

struct RefusedCase {
    const char* name;
    Refused kind;
    // A part of the Spanish message that tells this refusal from the other.
    const char* said;
};

[[maybe_unused]] void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedThroughSuite : public ::testing::TestWithParam<RefusedCase> {};

}  // namespace

// Runs a read, a write and a backup against a file that must be refused, and compares the file and
// its log after each one. The log holds saves that may exist nowhere else, so a refusal must not
// fold it in, cut it or move it.
TEST_P(RefusedThroughSuite, EveryCommandLeavesTheFileAndItsLogByteForByte) {
    ScratchFolder work(std::string("refused-") + GetParam().name);
    const fs::path file = work.path / "suite.db";
    fs::copy_file(demoDatabase(), file);
    killedWriter(file.string(), kEditTitles);
    if (GetParam().kind == Refused::TwoHardLinks) {
        // SQLite names the log after the path it was given, so someone opening otra.db would not
        // find the saves waiting in suite.db-wal.
        fs::create_hard_link(file, work.path / "otra.db");
    } else {
        fs::remove(platform::db::WalOwnerMarker::nameOf(file.string()));  // a log as an older program left it
        testsupport::damageMiddlePage(file);
    }
    // Read after the links or the damage are in place, so the comparison covers only what the
    // commands do.
    const std::string before = readAll(file);
    const std::string logBefore = readAll(file.string() + "-wal");
    // The commands share one file without resetting it: a change made by any of them would also
    // show in the checks of those that follow.
    const std::vector<std::vector<std::string>> commands{
        {"sql", "SELECT Count(*) FROM docDocument"},
        {"sql", "UPDATE docDocument SET Title = 'x' WHERE DocumentID = 1"},
        {"backup", (work.path / "copia.db").string()},
    };
    for (const auto& command : commands) {
        std::vector<std::string> args{"--database", file.string()};
        args.insert(args.end(), command.begin(), command.end());
        const Finished f = runSuite(args, work.path / "run");
        // Set after the run so that a failure below shows the command together with what it
        // printed as an error.
        SCOPED_TRACE(command[0] + " " + command[1] + ": " + f.err);
        EXPECT_EQ(f.exitCode, 1);
        EXPECT_NE(f.err.find(GetParam().said), std::string::npos);
        EXPECT_NE(f.err.find(file.string()), std::string::npos);
        EXPECT_EQ(readAll(file), before);
        EXPECT_EQ(readAll(file.string() + "-wal"), logBefore);
        EXPECT_FALSE(fs::exists(work.path / "copia.db"));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedThroughSuite,
                         ::testing::Values(RefusedCase{"two_hard_links", Refused::TwoHardLinks, "enlaces duros"},
                                           RefusedCase{"damaged_beside_its_log", Refused::DamagedBesideItsLog,
                                                       "está dañada"}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// Where the first launch is stopped: in the documents folder, which exists but takes no new file,
// or one level up, where the documents folder itself cannot be made.
enum class PerUserFolder { DocumentsReadOnly, DataFolderReadOnly };

struct FolderCase {
    const char* name;
    PerUserFolder kind;
    const char* said;
};

[[maybe_unused]] void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }

class UnwritablePerUserFolder : public ::testing::TestWithParam<FolderCase> {};

}  // namespace

// Starts the window with no database named and a per-user folder it cannot write in. The run must
// end with exit code 1 and a message naming the file and the folder, and leave no database behind.
TEST_P(UnwritablePerUserFolder, IsToldInSpanishOnFirstLaunch) {
    ScratchFolder work(std::string("unwritable-") + GetParam().name);
    const fs::path home = work.path / "home";
    const fs::path documents = home / "documents";
    // Creating home alone in the second case leaves documents missing, so the program has to try
    // to create it and fail.
    fs::create_directories(GetParam().kind == PerUserFolder::DocumentsReadOnly ? documents : home);
    ::chmod((GetParam().kind == PerUserFolder::DocumentsReadOnly ? documents : home).c_str(), 0555);
    const Finished f = runSuite({"--screenshot", (work.path / "list.png").string()}, work.path / "run",
                                {"XDG_DATA_HOME=" + home.string(), "XDG_CONFIG_HOME=" + (work.path / "config").string(),
                                 "XDG_STATE_HOME=" + (work.path / "state").string(), "QT_QPA_PLATFORM=offscreen"},
                                true);
    EXPECT_EQ(f.exitCode, 1);
    // Built from three parts: the file, the case's words and the documents folder. With
    // DataFolderReadOnly the match ends after "la carpeta" and the path, so the rest of that
    // sentence is not checked.
    EXPECT_NE(f.err.find("No se pudo crear " + (documents / "suite.db").string() + ": " + GetParam().said +
                         documents.string()),
              std::string::npos)
        << f.err;
    // Pieces of the usual SQLite and system error texts, none of which may reach the user in place
    // of the Spanish message.
    for (const char* english : {"unable to open", "Permission denied", "No such file"})
        EXPECT_EQ(f.err.find(english), std::string::npos) << f.err;
    EXPECT_FALSE(fs::exists(documents / "suite.db"));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritablePerUserFolder,
                         ::testing::Values(FolderCase{"documents_read_only", PerUserFolder::DocumentsReadOnly,
                                                      "no tiene permiso para escribir en la carpeta "},
                                           FolderCase{"data_folder_read_only", PerUserFolder::DataFolderReadOnly,
                                                      "la carpeta "}),
                         [](const auto& info) { return std::string(info.param.name); });

// Simulates a full disk with a trigger that makes one particular write fail, and expects the run
// to end with exit code 1 and the failure's own text.
TEST(DatabaseFiles, AFullDiskWhileADocumentOpensFailsTheRunWithoutAUsageCode) {
    ScratchFolder work("full-disk");
    const fs::path file = work.path / "suite.db";
    fs::copy_file(demoDatabase(), file);
    // Any document of module 21 will do, since the command below opens it in that module; the
    // lowest number gives the same one each time.
    const std::string document =
        sqlValue(file, "SELECT Min(DocumentID) FROM docDocument WHERE ModuleID = 21", work.path / "id");
    // Marking the document as in use is the write its opening makes; the disk refuses it.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The trigger is stored in the database file, so it also acts in the program's process. It
    // fires only for updates that name UserID; ABORT undoes that statement and gives the text as
    // the error message.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER fullDisk BEFORE UPDATE OF UserID ON docDocument "
                           "BEGIN SELECT RAISE(ABORT, 'No queda espacio en el disco'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const Finished f = runSuite(
        {"--database", file.string(), "exec", "--module", "21", "--open", document, "--print", "Window.Caption"},
        work.path / "exec", {"QT_QPA_PLATFORM=offscreen"});
    EXPECT_EQ(f.exitCode, 1) << f.out << f.err;
    // Both streams are searched together, so the test holds whichever of them the message is
    // written to.
    EXPECT_NE((f.out + f.err).find("No queda espacio en el disco"), std::string::npos) << f.out << f.err;
}
