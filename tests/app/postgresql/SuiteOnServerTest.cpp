// The program on a server database with the suite's whole schema: `--new-database` makes it in an
// empty database and maps the role that made it to the administrator; clerks added with
// `user add` work through `suite exec` as themselves, and what they write carries their UserID.
#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>

#include "../SuiteProcess.h"
#include "ServerRoles.h"
#include "app/ExecCommand.h"
#include "app/ModuleHost.h"
#include "app/UserCommand.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/Session.h"
#include "support/ServerDatabase.h"

using namespace suitetest;
using serverroles::addressAs;

namespace {

// Runs the program's commands against PostgreSQL databases and judges each one by its exit code,
// its printed text and what a later query reads back. The role inside the address decides who
// acts, so a test switches user by building another address for the same database. SetUp finds the
// administering login, `suite` runs one command, and `value` reads results through the program's
// own `sql` command. Tests with clerks keep an order: roles, database, creator mapping, then `user
// add`, and only then commands as the clerks.
struct SuiteOnServer : ::testing::Test {
    void SetUp() override {
        SERVERDB_REQUIRE_SERVER();
        // The login is read from a live connection instead of being written down, so the tests
        // follow whichever role the server address uses.
        owner = engine::connectionLogin(*engine::DataLayer::openServer(serverdb::serverAddress()));
    }
    // `args` is taken by value because the address pair is put in front of it: {"sql", q} becomes
    // {"--database", address, "sql", q}. The state folder lies in the scratch folder, which keeps
    // the user's own state out of the run, and the offscreen platform lets Qt start without a
    // display.
    Finished suite(const std::string& address, std::vector<std::string> args) {
        args.insert(args.begin(), {"--database", address});
        return runSuite(args, work.path / "run",
                        {"XDG_STATE_HOME=" + (work.path / "state").string(), "QT_QPA_PLATFORM=offscreen"});
    }
    // Gives the rows of a query as text, without the header line or the final newlines:
    // "UserID\n3\n" becomes "3". Columns stay parted by tabs, rows by newlines, and a null reads
    // as \N. A failed command is recorded as a test failure but does not stop the caller, which
    // still gets whatever text was left.
    std::string value(const std::string& address, const std::string& sql) {
        const Finished f = suite(address, {"sql", sql});
        EXPECT_EQ(f.exitCode, 0) << f.err;
        // Output without any newline has no rows to give, so the result is then an empty string.
        const std::size_t header = f.out.find('\n');
        std::string v = header == std::string::npos ? std::string() : f.out.substr(header + 1);
        while (!v.empty() && v.back() == '\n') v.pop_back();
        return v;
    }

    ScratchFolder work{"suite-on-server"};
    std::string owner;
};

}  // namespace

TEST_F(SuiteOnServer, NewDatabaseInAnEmptyOneMakesItsCreatorTheAdministrator) {
    // Databases are shared by the whole server, so the process id keeps runs that go on at the
    // same time from taking each other's name.
    const std::string name = "suite_new_" + std::to_string(::getpid());
    serverdb::onServer("CREATE DATABASE " + name);
    const std::string address = addressAs(owner, name);
    const std::vector<std::string> env = {"XDG_STATE_HOME=" + (work.path / "state").string()};
    // Calls runSuite directly, because `suite` would put `--database` in front of the arguments.
    const Finished made = runSuite({"--new-database", address}, work.path / "run", env);
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_NE(made.out.find("Base de datos creada: " + address), std::string::npos) << made.out;
    // One row is expected in all: the creating role with UserID 1. Any further login would add a
    // line and break the comparison.
    EXPECT_EQ(value(address, "SELECT Login, UserID FROM engUserLogin"), owner + "\t1");
    // Both counts come from the new database, so the check holds however many modules the schema
    // brings: each live 'Document' module needs its version row.
    EXPECT_EQ(value(address, "SELECT Count(*) FROM engDLLVersion WHERE DLL = 'Document'"),
              value(address, "SELECT Count(*) FROM engModule WHERE DLL = 'Document' AND DeletedOn Is Null"));
    // Only an empty database takes the schema.
    const Finished again = runSuite({"--new-database", address}, work.path / "run", env);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_NE(again.err.find("ya tiene tablas"), std::string::npos) << again.err;
    // FORCE ends sessions still connected, which would otherwise make the server refuse the drop.
    // The checks above are EXPECT and not ASSERT, so a failed one still lets the test reach this
    // line and remove its database.
    serverdb::onServer("DROP DATABASE " + name + " WITH (FORCE)");
}

TEST_F(SuiteOnServer, TwoClerksSignWhatTheyDo) {
    const std::string suffix = std::to_string(::getpid());
    const std::string ana = "ana_" + suffix, luis = "luis_" + suffix, stranger = "extrano_" + suffix;
    // Declared before the database and therefore destroyed after it. PostgreSQL refuses to drop a
    // role while objects or grants in a database still depend on it.
    serverroles::Roles roles({ana, luis, stranger});
    serverdb::ServerDatabase db(serverdb::WithDemo);
    const std::string address = addressAs(owner, db.name);
    // As --new-database leaves it: the creator is the administrator, the modules are set up.
    suite::mapCreatorLogin(*db.open());
    std::ostringstream out, err;
    ASSERT_EQ(setUpDocumentModules(address, out, err), 0) << err.str();

    // The order matters: Ana is added first and Luis second, and the check further down expects
    // UserID 3 for her and 4 for him.
    for (const std::string& clerk : {ana, luis}) ASSERT_EQ(suite(address, {"user", "add", clerk}).exitCode, 0);
    // Nothing in the command names the user; only the role in the address tells Ana's run from
    // Luis's.
    const Finished byAna = suite(addressAs(ana, db.name), {"exec", "--module", "21", "--ids", "6", "EditAuthorized1"});
    EXPECT_EQ(byAna.exitCode, 0) << byAna.err;
    const Finished byLuis =
        suite(addressAs(luis, db.name), {"exec", "--module", "21", "--ids", "7", "EditAuthorized1"});
    EXPECT_EQ(byLuis.exitCode, 0) << byLuis.err;
    // True is stored as -1. Document 6 must carry Ana's 3 and document 7 Luis's 4, which shows
    // that the signature follows the connection and not the administrator who owns the database.
    EXPECT_EQ(value(address,
                    "SELECT DocumentID, Authorized, AuthorizedBy FROM docDocument WHERE DocumentID IN (6, 7) "
                    "ORDER BY DocumentID"),
              "6\t-1\t3\n7\t-1\t4");

    // A role nobody added is refused, and writes nothing.
    const Finished byStranger =
        suite(addressAs(stranger, db.name), {"exec", "--module", "21", "--ids", "9", "EditAuthorized1"});
    EXPECT_EQ(byStranger.exitCode, 1);
    EXPECT_NE(byStranger.err.find("El usuario «" + stranger + "» del servidor no es usuario de la suite"),
              std::string::npos)
        << byStranger.err;
    // Document 9 was not touched by either clerk, so 0 and a null signer mean the refused run left
    // it as it was.
    EXPECT_EQ(value(address, "SELECT Authorized, AuthorizedBy FROM docDocument WHERE DocumentID = 9"), "0\t\\N");
}

// A clerk's role writes the register's own columns (its conciliation) but not the stamp a row
// records: its folio fiscal, parties, dates, total, kind and version are written with the row.
TEST_F(SuiteOnServer, AClerkCannotRewriteTheStampOfARegisterRow) {
    const std::string ana = "ana_r_" + std::to_string(::getpid());
    serverroles::Roles roles({ana});
    serverdb::ServerDatabase db(serverdb::WithDemo);
    const std::string address = addressAs(owner, db.name);
    suite::mapCreatorLogin(*db.open());
    ASSERT_EQ(suite(address, {"user", "add", ana}).exitCode, 0);
    // The administrator inserts the row, so the clerk's updates below meet a row she did not
    // write.
    ASSERT_EQ(suite(address, {"sql",
                              "INSERT INTO docDocumentCFDiSAT (DocSATID, UUID, RFCEmisor, RFCReceptor, "
                              "FechaEmision, Total, TipoComprobante, Version) VALUES (900, "
                              "'AAAAAAAA-1111-4111-8111-111111111111', 'AAA010101AAA', 'EKU9003173C9', "
                              "'2026-12-01 10:00:00', 116, 'I', '3.3')"})
                  .exitCode,
              0);
    // Kept as printed text, so the later comparison covers all seven columns at once without
    // repeating how the server formats dates and numbers.
    const std::string kept = value(address,
                                   "SELECT UUID, RFCEmisor, RFCReceptor, FechaEmision, Total, TipoComprobante, "
                                   "Version FROM docDocumentCFDiSAT WHERE DocSATID = 900");
    // Each value differs from the one inserted, so an update that got through would show in the
    // final comparison.
    const std::vector<std::string> stamp = {"UUID = 'BBBBBBBB-2222-4222-8222-222222222222'",
                                            "RFCEmisor = 'XAXX010101000'",
                                            "RFCReceptor = 'XAXX010101000'",
                                            "FechaEmision = '2026-12-02 10:00:00'",
                                            "Total = 1",
                                            "TipoComprobante = 'E'",
                                            "Version = '4.0'"};
    // One column per UPDATE: in a joint statement a single forbidden column would refuse the
    // whole, and hide another that the clerk may write.
    for (const std::string& change : stamp) {
        SCOPED_TRACE(change);
        const Finished f = suite(addressAs(ana, db.name),
                                 {"sql", "UPDATE docDocumentCFDiSAT SET " + change + " WHERE DocSATID = 900"});
        EXPECT_EQ(f.exitCode, 1) << f.out;
    }
    EXPECT_EQ(value(address,
                    "SELECT UUID, RFCEmisor, RFCReceptor, FechaEmision, Total, TipoComprobante, Version FROM "
                    "docDocumentCFDiSAT WHERE DocSATID = 900"),
              kept);
    // The same role updates the same row and succeeds, so the refusals above come from the columns
    // and not from a lack of access to the table.
    const Finished conciliated =
        suite(addressAs(ana, db.name),
              {"sql", "UPDATE docDocumentCFDiSAT SET ConciliationStatusID = 1 WHERE DocSATID = 900"});
    EXPECT_EQ(conciliated.exitCode, 0) << conciliated.err;
}

// Ana has invoice 7 open (its "in use" mark taken by her program's connection): Luis opening it
// through `exec` is told she uses it. Her program dies (its connection ends with it): Luis's next
// opening takes the mark over, edits and saves, and nobody is told any more.
TEST_F(SuiteOnServer, AMarkLeftByAClerkWhoseProgramDiedIsTakenOver) {
    const std::string suffix = std::to_string(::getpid());
    const std::string ana = "ana_m" + suffix, luis = "luis_m" + suffix;
    serverroles::Roles roles({ana, luis});
    serverdb::ServerDatabase db(serverdb::WithDemo);
    const std::string address = addressAs(owner, db.name);
    suite::mapCreatorLogin(*db.open());
    std::ostringstream out, err;
    ASSERT_EQ(setUpDocumentModules(address, out, err), 0) << err.str();
    for (const std::string& clerk : {ana, luis}) ASSERT_EQ(suite(address, {"user", "add", clerk}).exitCode, 0);

    // Opened inside the test and not through `suite`, whose program ends with its command: the
    // mark has to belong to a connection that stays open until the test closes it.
    auto anasProgram = suite::openSuiteEngine(suite::SuiteDatabase(addressAs(ana, db.name)));
    // `inUse` false means nobody held the record, so the mark is now Ana's. The test stops here
    // otherwise, since the rest depends on it.
    ASSERT_FALSE(engine::markRecordUsage(*anasProgram, "docDocument", "DocumentID", 7).inUse);
    // The backend's process id identifies this one connection in pg_stat_activity, and must be
    // read while the connection is still open.
    const std::string anasProcess = anasProgram->db().server()->scalar("SELECT pg_backend_pid()").toString();
    const std::vector<std::string> edit = {
        "exec", "--module", "21", "--open", "7", "--set", "ucGeneral.txtTitle=Obra de Luis", "Save"};
    // Only the warning is checked here; whether this first save goes through is left open.
    const Finished whileAnaWorks = suite(addressAs(luis, db.name), edit);
    EXPECT_NE(whileAnaWorks.out.find("El registro está siendo utilizado por " + ana), std::string::npos)
        << whileAnaWorks.out << whileAnaWorks.err;

    anasProgram.reset();  // killed: its connection goes with it
    bool gone = false;
    // The server ends a closed connection's backend in its own time, so the test polls: up to 500
    // tries with 10 ms between them, about 5 seconds plus the time of the queries. Going on too
    // early could find Ana still connected.
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = value(address, "SELECT Count(*) FROM pg_stat_activity WHERE pid = " + anasProcess) == "0";
        if (!gone) ::usleep(10000);
    }
    ASSERT_TRUE(gone);
    const Finished afterwards = suite(addressAs(luis, db.name), edit);
    EXPECT_EQ(afterwards.exitCode, 0) << afterwards.err;
    EXPECT_EQ(afterwards.out.find("siendo utilizado"), std::string::npos) << afterwards.out;
    // The title shows that Luis's save arrived, while the document's UserID is expected to read as
    // null.
    EXPECT_EQ(value(address, "SELECT Title, UserID FROM docDocument WHERE DocumentID = 7"), "Obra de Luis\t\\N");
    // No row may remain, neither Ana's old mark nor one from Luis's own opening.
    EXPECT_EQ(value(address, "SELECT Count(*) FROM engRecordUse"), "0");
}

TEST_F(SuiteOnServer, SqlPrintsWhatItPrintsOnAFile) {
    serverdb::ServerDatabase db(serverdb::WithDemo);
    // As --new-database leaves it: the creator is the administrator.
    suite::mapCreatorLogin(*db.open());
    // Works on a copy, because the steps below write and the demo file has to stay unchanged.
    const fs::path file = work.path / "demo.db";
    fs::copy_file(demoDatabase(), file);
    struct Step {
        const char* sql;
        int exitCode;
        bool sameText;  // whether the messages match too (the databases word their errors apart)
    };
    // The steps run in order on both databases, and later ones read what earlier ones wrote. The
    // fourth stores a real tab, and the fifth shows how a value holding the column separator is
    // printed. The sixth sends two statements and must end with 2; the count after it shows
    // whether both databases were left in the same state.
    const std::vector<Step> steps = {
        {"SELECT DocumentID, FolioPrefix, Folio, Total FROM docDocument WHERE ModuleID = 21 ORDER BY DocumentID", 0,
         true},
        {"SELECT Count(*), Sum(Total), Max(Title) FROM docDocument WHERE ModuleID = 21", 0, true},
        {"SELECT d.DocumentID AS Id, d.Comments, 1 = 1 FROM docDocument AS d WHERE d.DocumentID = 6", 0, true},
        {"UPDATE docDocument SET Comments = 'dos\tpartes' WHERE DocumentID IN (6, 7)", 0, true},
        {"SELECT Comments FROM docDocument WHERE DocumentID = 6", 0, true},
        {"UPDATE docDocument SET Comments = Null WHERE DocumentID = 6; DELETE FROM docDocument", 2, true},
        {"SELECT Count(*) FROM docDocument WHERE Comments Is Null", 0, true},
        {"SELECT Nada FROM docDocument", 1, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.sql);
        const Finished onFile = runSuite({"--database", file.string(), "sql", step.sql}, work.path / "file");
        const Finished onServer = suite(addressAs(owner, db.name), {"sql", step.sql});
        EXPECT_EQ(onFile.exitCode, step.exitCode) << onFile.err;
        EXPECT_EQ(onServer.exitCode, step.exitCode) << onServer.err;
        EXPECT_EQ(onServer.out, onFile.out);
        if (step.sameText) {
            EXPECT_EQ(onServer.err, onFile.err);
        }
    }
    // The columns a "*" brings are named as their table or view declares them ("AltID",
    // "FolioPrefix"), not as the server folds them.
    const struct {
        const char* sql;
        // The tabs on both sides make the match a whole column name, not part of a longer one, so
        // the column chosen can be neither first nor last.
        const char* name;  // a name the header must hold
    } stars[] = {
        {"SELECT * FROM docDocument WHERE DocumentID = 6", "\tFolioPrefix\t"},
        {"SELECT d.*, 1 AS One FROM docDocument AS d WHERE d.DocumentID = 6", "\tAltID\t"},
        {"SELECT * FROM vwQTVDocumentMainParameters WHERE ModuleID = 21", "\tDocumentTypeID\t"},
    };
    for (const auto& star : stars) {
        SCOPED_TRACE(star.sql);
        const Finished onFile = runSuite({"--database", file.string(), "sql", star.sql}, work.path / "file");
        const Finished onServer = suite(addressAs(owner, db.name), {"sql", star.sql});
        // Stops at a failed command, since its output would have no header worth comparing.
        ASSERT_EQ(onFile.exitCode, 0) << onFile.err;
        ASSERT_EQ(onServer.exitCode, 0) << onServer.err;
        const std::string header = onFile.out.substr(0, onFile.out.find('\n'));
        // The file's header is first held to the declared name and then serves as the measure for
        // the server's; comparing the two alone would pass if both were wrong in the same way.
        EXPECT_NE(header.find(star.name), std::string::npos) << header;
        EXPECT_EQ(onServer.out.substr(0, onServer.out.find('\n')), header);
    }
}
