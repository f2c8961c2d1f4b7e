// Suite users on a database file: the operating-system user is the login; `user add` by an
// administrator maps a login to a new suite user, whose UserID the session and the audit columns
// then carry; a login without a row works as the installation's first user, as before.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include "SuiteProcess.h"
#include "app/ModuleHost.h"
#include "platform/engine/Engine.h"

using namespace suitetest;

namespace {

// Reads the account from the effective user id and gives an empty string when the system has no
// entry or no name for it, so a test that maps this login has to rule out the empty case first.
std::string systemLogin() {
    const passwd* p = ::getpwuid(::geteuid());
    return p && p->pw_name ? p->pw_name : "";
}

// Gives each test its own copy of the demo database, so users and documents written by one test
// never reach another. `work` has to stay the first member: `db` and `env` are built from its
// path, and members are initialised in the order they are declared.
struct UsersOnFile : ::testing::Test {
    ScratchFolder work{"users-file"};
    fs::path db = work.path / "demo.db";
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "XDG_STATE_HOME=" + (work.path / "state").string()};

    void SetUp() override { fs::copy_file(demoDatabase(), db); }
    // Puts the database option before the given words, so {"user", "add", "ana"} runs as
    // `--database <db> user add ana`. `args` is taken by value because the insertion changes it.
    Finished suite(std::vector<std::string> args) {
        args.insert(args.begin(), {"--database", db.string()});
        return runSuite(args, work.path / "run", env);
    }
    std::string value(const std::string& sql) { return sqlValue(db, sql, work.path / "sql"); }
};

}  // namespace

TEST_F(UsersOnFile, AnAdministratorAddsALoginAndItWorksAsItsOwnUser) {
    // Without a name, the statements below that build SQL from this login would map and look up an
    // empty one.
    ASSERT_FALSE(systemLogin().empty());
    // Unmapped, the program's user is the first user, an administrator.
    EXPECT_EQ(suite::openSuiteEngine(db.string())->UserID(), 1);
    // The demo holds users 1 and 2, so the first one added becomes UserID 3.
    const Finished added = suite({"user", "add", "ana.lopez", "--group", "2"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_NE(added.out.find("Usuario agregado: ana.lopez (UserID 3)"), std::string::npos) << added.out;
    // The join goes from the login's row to its user, so one string checks both tables: name
    // ana.lopez, group 2 from `--group`, not an administrator (0), and the login's row created by
    // user 1.
    EXPECT_EQ(value("SELECT u.UserName & '|' & u.GroupID & '|' & u.IsAdministrator & '|' & l.CreatedBy FROM engUser "
                    "AS u INNER JOIN engUserLogin AS l ON l.UserID = u.UserID WHERE l.Login = 'ana.lopez'"),
              "ana.lopez|2|0|1");

    // The same login twice is refused and nothing more is written.
    const Finished again = suite({"user", "add", "ana.lopez"});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("«ana.lopez» ya es usuario de la suite"), std::string::npos) << again.err;
    // Two demo users plus ana.lopez: the refused second call left no user row behind.
    EXPECT_EQ(value("SELECT Count(*) FROM engUser"), "3");

    // The program's own login mapped: its session, and what it writes, are that user's.
    ASSERT_EQ(suite({"user", "add", systemLogin()}).exitCode, 0);
    const std::string me = value("SELECT UserID FROM engUserLogin WHERE Login = '" + systemLogin() + "'");
    // Users 1 to 3 are taken, so this login gets 4. The text is kept in `me` to compare with the
    // audit column at the end.
    EXPECT_EQ(me, "4");
    EXPECT_EQ(suite::openSuiteEngine(db.string())->UserID(), 4);
    // Quote 3 is invoiced already (through its order): a copy of it as a new quote is converted.
    ASSERT_EQ(suite({"exec", "--module", "20", "--open", "3", "CopyToNewItem", "Save"}).exitCode, 0);
    // The copy saved just above is taken to be the quote with the highest DocumentID.
    const std::string quote = value("SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID = 20");
    const Finished copied = suite({"exec", "--module", "20", "--open", quote, "--answer", "yes", "CopyToInvoice"});
    ASSERT_EQ(copied.exitCode, 0) << copied.err;
    // The invoice is found through the quote it came from. Its creator has to be 4; a session that
    // ignored the mapping would have written 1, the first user.
    EXPECT_EQ(value("SELECT CreatedBy FROM docDocument WHERE SourceDocumentID = " + quote + " AND ModuleID = 21"), me);
}

TEST_F(UsersOnFile, OnlyAnAdministratorAddsUsers) {
    // The program's login works as the demo's salesman, who is not an administrator.
    ASSERT_EQ(suite({"sql", "INSERT INTO engUserLogin (Login, UserID) VALUES ('" + systemLogin() + "', 2)"}).exitCode,
              0);
    // Makes sure the mapping is in force before the refusal is tested: without its row, this login
    // would work as user 1, an administrator, and the addition would be allowed.
    EXPECT_EQ(suite::openSuiteEngine(db.string())->UserID(), 2);
    const Finished refused = suite({"user", "add", "intruso"});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("Solo un administrador de la suite puede agregar usuarios, y «Vendedor» no lo es."),
              std::string::npos)
        << refused.err;
    // Adding a user writes to both engUserLogin and engUser, so both are counted: no row for the
    // login, and still the demo's two users.
    EXPECT_EQ(value("SELECT Count(*) FROM engUserLogin WHERE Login = 'intruso'"), "0");
    EXPECT_EQ(value("SELECT Count(*) FROM engUser"), "2");

    // A login mapped to a user who was removed does not work at all.
    ASSERT_EQ(suite({"sql", "UPDATE engUser SET DeletedOn = '2025-01-01 00:00:00' WHERE UserID = 2"}).exitCode, 0);
    // An ordinary command on a document is used here, to show that the refusal is not limited to
    // `user`. The login must not fall back to the first user either, as one without a row does.
    const Finished gone = suite({"exec", "--module", "21", "--ids", "6", "EditAuthorized1"});
    EXPECT_EQ(gone.exitCode, 1);
    EXPECT_NE(gone.err.find("fue dado de baja"), std::string::npos) << gone.err;
}

// `user remove` unmaps a login and gives its user notice; the user's documents keep naming it.
TEST_F(UsersOnFile, AnAdministratorRemovesALoginAndItNoLongerWorks) {
    ASSERT_EQ(suite({"user", "add", "ana.lopez"}).exitCode, 0);
    const Finished removed = suite({"user", "remove", "ana.lopez"});
    ASSERT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_NE(removed.out.find("Usuario quitado: ana.lopez (UserID 3)"), std::string::npos) << removed.out;
    // Removal treats the two tables differently: the login's row is deleted, while the user's row
    // stays with DeletedOn filled in, so UserID 3 can still be looked up.
    EXPECT_EQ(value("SELECT Count(*) FROM engUserLogin WHERE Login = 'ana.lopez'"), "0");
    EXPECT_EQ(value("SELECT Count(*) FROM engUser WHERE UserID = 3 AND DeletedOn Is Not Null"), "1");
    // A login just removed and one that never existed get the same answer, since neither has a row
    // in engUserLogin.
    const std::vector<std::pair<std::string, std::string>> refused = {
        {"ana.lopez", "«ana.lopez» no es usuario de la suite."},
        {"nadie", "«nadie» no es usuario de la suite."},
    };
    for (const auto& [login, said] : refused) {
        SCOPED_TRACE(login);
        const Finished f = suite({"user", "remove", login});
        EXPECT_EQ(f.exitCode, 1);
        EXPECT_NE(f.err.find(said), std::string::npos) << f.err;
    }
    // An administrator does not remove their own login; a clerk removes nobody.
    ASSERT_EQ(suite({"sql", "INSERT INTO engUserLogin (Login, UserID) VALUES ('" + systemLogin() + "', 1)"}).exitCode,
              0);
    // The row inserted above matters: a login without one is answered with "no es usuario de la
    // suite", as «nadie» was, and that would not show the rule about oneself.
    const Finished self = suite({"user", "remove", systemLogin()});
    EXPECT_EQ(self.exitCode, 1);
    EXPECT_NE(self.err.find("No puede quitarse a sí mismo"), std::string::npos) << self.err;
    // luis has to be added while this login is still user 1; after the next statement it is user
    // 2, who may not add anyone.
    ASSERT_EQ(suite({"user", "add", "luis"}).exitCode, 0);
    ASSERT_EQ(suite({"sql", "UPDATE engUserLogin SET UserID = 2 WHERE Login = '" + systemLogin() + "'"}).exitCode, 0);
    const Finished byClerk = suite({"user", "remove", "luis"});
    EXPECT_EQ(byClerk.exitCode, 1);
    EXPECT_NE(byClerk.err.find("Solo un administrador de la suite puede quitar usuarios"), std::string::npos)
        << byClerk.err;
    EXPECT_EQ(value("SELECT Count(*) FROM engUserLogin WHERE Login = 'luis'"), "1");
}

TEST_F(UsersOnFile, WrongWordsAreTold) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        const char* said;
    };
    // Exit code 2 stands for a command line that is wrong in itself, and 1 for a well-formed one
    // that does not suit this database. In the last case the password file does not exist, yet the
    // message expected is about the kind of database, not about the file.
    const std::vector<Case> cases = {
        {"no action", {"user"}, 2, "uso: suite"},
        {"unknown action", {"user", "delete", "ana"}, 2, "uso: suite"},
        {"remove with a group", {"user", "remove", "ana", "--group", "2"}, 2, "uso: suite"},
        {"no login", {"user", "add"}, 2, "uso: suite"},
        {"group not whole", {"user", "add", "ana", "--group", "uno"}, 2, "--group: \"uno\" no es un número entero."},
        {"group zero", {"user", "add", "ana", "--group", "0"}, 2, "--group: el grupo tiene que ser mayor que 0."},
        {"unknown option", {"user", "add", "ana", "--admin"}, 2, "Argumento desconocido: --admin"},
        {"control character", {"user", "add", "ana\tlopez"}, 2, "caracteres de control"},
        {"too long", {"user", "add", std::string(64, 'a')}, 2, "demasiado largo"},
        {"password file for a file",
         {"--password-file", "/nonexistent", "user", "add", "ana"},
         1,
         "--password-file es para una base de datos del servidor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Finished f = suite(c.args);
        EXPECT_EQ(f.exitCode, c.exitCode) << f.out << f.err;
        EXPECT_NE(f.err.find(c.said), std::string::npos) << f.err;
    }
    // The demo starts with no mapped logins, so one count after the loop covers all the cases: a
    // row here would mean that one of them wrote before it was refused.
    EXPECT_EQ(value("SELECT Count(*) FROM engUserLogin"), "0");
}

TEST(SuiteServerAddress, APasswordNeverShows) {
    // Refused before any connection is tried, without the password in any output or log.
    ScratchFolder work("users-password");
    const std::string secret = "Zq7-no-la-digas";
    const fs::path passwordFile = work.path / "clave";
    // The temporary stream closes at the end of this statement, so the password is on disk before
    // the permissions are set and the program reads it.
    std::ofstream(passwordFile) << secret << "\n";
    // Sets exactly 0600, whatever the umask left; read permission for others would bring on the
    // refusal tested further down.
    fs::permissions(passwordFile, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    // State, configuration and data folders all lie under `work`, so what the runs write there is
    // covered by the search at the end.
    const std::vector<std::string> env = {
        "QT_QPA_PLATFORM=offscreen", "XDG_STATE_HOME=" + (work.path / "state").string(),
        "XDG_CONFIG_HOME=" + (work.path / "config").string(), "XDG_DATA_HOME=" + (work.path / "home").string()};
    // libpq takes a host that begins with a slash as the folder of a Unix socket. This folder is
    // never created, so no server can answer there.
    const std::string nowhere = "postgresql://ana@/empresa?host=" + (work.path / "no-server").string();
    // The password comes in by three ways: in the user part of the address, as a parameter of the
    // address, and from a file, the last with several commands because each has its own path to
    // the database.
    const std::vector<std::vector<std::string>> runs = {
        {"--database", "postgresql://ana:" + secret + "@/empresa?host=/nonexistent", "sql", "SELECT 1"},
        {"--database", "postgresql://ana@/empresa?host=/nonexistent&password=" + secret, "exec", "--module", "21",
         "--ids", "6", "EditAuthorized1"},
        {"--database", nowhere, "--password-file", passwordFile.string(), "mail", "--send-outbox"},
        {"--database", nowhere, "--password-file", passwordFile.string(), "user", "add", "pepe"},
        {"--password-file", passwordFile.string(), "--new-database", nowhere},
    };
    for (const auto& args : runs) {
        SCOPED_TRACE(args[1]);
        const Finished f = runSuite(args, work.path / "run", env);
        EXPECT_EQ(f.exitCode, 1) << f.out << f.err;
        // With no message at all, the search for the password below would pass without proving
        // anything.
        EXPECT_FALSE(f.err.empty());
        EXPECT_EQ((f.out + f.err).find(secret), std::string::npos) << f.out << f.err;
    }
    // A password file that others may read is refused for that reason.
    fs::permissions(passwordFile, fs::perms::others_read, fs::perm_options::add);
    // The mode goes from 0600 to 0604 and nothing else changes from the file used above, so the
    // refusal can only come from that bit.
    const Finished loose = runSuite(
        {"--database", nowhere, "--password-file", passwordFile.string(), "sql", "SELECT 1"}, work.path / "run", env);
    EXPECT_NE(loose.err.find("lo pueden leer o cambiar otros usuarios"), std::string::npos) << loose.err;
    std::error_code ec;
    // Runs last, to take in the files left by all the runs above, the refused one included. The
    // password file is skipped because it is the one place where the password belongs.
    for (const auto& e : fs::recursive_directory_iterator(work.path, ec)) {
        if (!e.is_regular_file() || e.path() == passwordFile) continue;
        EXPECT_EQ(readAll(e.path()).find(secret), std::string::npos) << e.path();
    }
}

// Takes a current file back to the older layout by dropping the login table, the administrator
// column and the record of version 81. `user add` then has to restore them by itself before it can
// write the new user.
TEST_F(UsersOnFile, AFileMadeBeforeLoginsGetsItsTablesWhenAUserIsAdded) {
    for (const char* sql : {"DROP TABLE engUserLogin", "ALTER TABLE engUser DROP COLUMN IsAdministrator",
                            "DELETE FROM engSchemaVersion WHERE Version = 81"})
        ASSERT_EQ(suite({"sql", sql}).exitCode, 0) << sql;
    // Without the table every login is the first user, as before.
    EXPECT_EQ(suite::openSuiteEngine(db.string())->UserID(), 1);
    const Finished added = suite({"user", "add", "ana.lopez"});
    ASSERT_EQ(added.exitCode, 0) << added.err;
    EXPECT_EQ(value("SELECT l.UserID & '|' & u.IsAdministrator FROM engUserLogin AS l INNER JOIN engUser AS u ON "
                    "u.UserID = l.UserID WHERE l.Login = 'ana.lopez'"),
              "3|0");
    // The restored column holds -1, meaning yes, for the first user and 0 for the one just added.
    // If user 1 were not marked, unmapped logins, which work as that user, could no longer add
    // anyone.
    EXPECT_EQ(value("SELECT IsAdministrator FROM engUser WHERE UserID = 1"), "-1");
}
