// Suite users on a PostgreSQL server: the role a connection logs in as is the login; it works as
// the suite user engUserLogin maps it to, an unknown role is refused, and `user add` by an
// administrator maps a role and lets it reach the suite's tables. Each test works in a database of
// its own with the tables these steps use, and in roles of its own; the server is the one
// DOCUMENTS_TEST_POSTGRESQL names (scripts/test-postgresql), and without it the tests skip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "../SuiteProcess.h"
#include "ServerRoles.h"
#include "app/ModuleHost.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/PgJetDialect.h"
#include "platform/engine/Session.h"
#include "runtime/Error.h"

using namespace suitetest;
using serverroles::addressAs;
using serverroles::serverAddress;

namespace {

// The tables the users' steps read and write, as the suite's schema has them.
constexpr const char* kUserTables =
    "CREATE TABLE engSchemaVersion (Version integer PRIMARY KEY, Name text, AppliedOn text);"
    "CREATE TABLE orgBusinessEntity (BusinessEntityID integer PRIMARY KEY, IsOwned integer);"
    "CREATE TABLE engUser (UserID integer PRIMARY KEY, UserName text, ContactID integer, GroupID integer,"
    " LanguageID integer, DeletedOn text, IsAdministrator integer NOT NULL DEFAULT 0);"
    "CREATE TABLE engUserLogin (Login text COLLATE jettext PRIMARY KEY, UserID integer NOT NULL, CreatedOn text,"
    " CreatedBy integer);"
    "CREATE TABLE docNote (Note text, CreatedBy integer);"
    "INSERT INTO orgBusinessEntity VALUES (1, -1);"
    "INSERT INTO engUser VALUES (1, 'Administrador', 1, 1, 1, NULL, -1), (2, 'Vendedor', 3, 2, 1, NULL, 0);";

class ServerUsers : public ::testing::Test {
protected:
    void SetUp() override {
        if (!serverAddress()) GTEST_SKIP() << "DOCUMENTS_TEST_POSTGRESQL names no server";
        static std::atomic<int> counter{0};
        const std::string suffix = std::to_string(::getpid()) + "_" + std::to_string(++counter);
        admin_ = engine::DataLayer::openServer(serverAddress());
        server_ = admin_->server();
        owner = engine::connectionLogin(*admin_);
        database = "suite_users_" + suffix;
        ana = "ana_" + suffix;
        luis = "luis_" + suffix;
        stranger = "extrano_" + suffix;
        anaUpper = "ANA_" + suffix;
        server_->execNative("CREATE DATABASE " + database);
        for (const std::string& role : {ana, luis, stranger}) server_->execNative("CREATE ROLE " + role + " LOGIN");
        server_->execNative("CREATE ROLE \"" + anaUpper + "\" LOGIN");
        auto db = engine::PgConnection::open(addressAs(owner, database));
        engine::installPgJetDialect(*db);
        db->execNative(kUserTables);
        db->execNative("INSERT INTO engUserLogin VALUES ('" + owner + "', 1, NULL, 1)");
    }
    void TearDown() override {
        if (!server_) return;
        try {
            server_->execNative("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
            for (const std::string& role : {ana, luis, stranger}) server_->execNative("DROP ROLE IF EXISTS " + role);
            server_->execNative("DROP ROLE IF EXISTS \"" + anaUpper + "\"");
        } catch (const rt::Error&) {  // the server went away: nothing left to drop
        }
    }
    std::string as(const std::string& role) const { return addressAs(role, database); }
    Finished suite(const std::string& role, std::vector<std::string> args) {
        args.insert(args.begin(), {"--database", as(role)});
        return runSuite(args, work.path / "run", {"XDG_STATE_HOME=" + (work.path / "state").string()});
    }
    // What `suite sql` printed below its header, as the owner.
    std::string value(const std::string& sql) {
        const Finished f = suite(owner, {"sql", sql});
        EXPECT_EQ(f.exitCode, 0) << f.err;
        const std::size_t header = f.out.find('\n');
        std::string v = header == std::string::npos ? std::string() : f.out.substr(header + 1);
        while (!v.empty() && v.back() == '\n') v.pop_back();
        return v;
    }

    ScratchFolder work{"server-users"};
    std::shared_ptr<engine::DataLayer> admin_;
    engine::PgConnection* server_ = nullptr;
    std::string owner, database, ana, luis, stranger;
    std::string anaUpper;  // another role, whose name differs from ana's only in case
};

}  // namespace

TEST_F(ServerUsers, EachRoleWorksAsTheUserItIsMappedTo) {
    ASSERT_EQ(suite(owner, {"user", "add", ana}).exitCode, 0);
    const Finished second = suite(owner, {"user", "add", luis, "--group", "2"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("Usuario agregado: " + luis + " (UserID 4)"), std::string::npos) << second.out;
    EXPECT_EQ(value("SELECT l.Login, u.UserID, u.GroupID, u.IsAdministrator, l.CreatedBy FROM engUserLogin AS l "
                    "INNER JOIN engUser AS u ON u.UserID = l.UserID WHERE u.UserID > 2 ORDER BY u.UserID"),
              ana + "\t3\t1\t0\t1\n" + luis + "\t4\t2\t0\t1");

    // Two people connected at once, each with the session of their own user.
    const auto engAna = suite::openSuiteEngine(suite::SuiteDatabase(as(ana)));
    const auto engLuis = suite::openSuiteEngine(suite::SuiteDatabase(as(luis)));
    EXPECT_EQ(engAna->UserID(), 3);
    EXPECT_EQ(engAna->UserName(), ana);
    EXPECT_EQ(engLuis->UserID(), 4);
    EXPECT_EQ(engLuis->GroupID(), 2);
    // The rights `user add` gave: each writes what carries their UserID.
    engAna->db().ExecuteNonQuery("INSERT INTO docNote (Note, CreatedBy) VALUES ('nota-a', ?)",
                                 {rt::Variant(engAna->UserID())});
    engLuis->db().ExecuteNonQuery("INSERT INTO docNote (Note, CreatedBy) VALUES ('nota-l', ?)",
                                  {rt::Variant(engLuis->UserID())});
    EXPECT_EQ(value("SELECT Note, CreatedBy FROM docNote ORDER BY Note"), "nota-a\t3\nnota-l\t4");

    // A table the administrator makes later (an upgrade's) is theirs to use too.
    ASSERT_EQ(suite(owner, {"sql", "CREATE TABLE engLater (LaterID INTEGER PRIMARY KEY, Note TEXT)"}).exitCode, 0);
    engAna->db().ExecuteNonQuery("INSERT INTO engLater (LaterID, Note) VALUES (1, 'ana')");
    EXPECT_EQ(value("SELECT Note FROM engLater"), "ana");

    // A role mapped to someone who was removed is refused too.
    ASSERT_EQ(suite(owner, {"sql", "UPDATE engUser SET DeletedOn = '2025-01-01 00:00:00' WHERE UserID = 4"}).exitCode,
              0);
    try {
        suite::openSuiteEngine(suite::SuiteDatabase(as(luis)));
        ADD_FAILURE() << "a removed user opened the database";
    } catch (const rt::Error& e) {
        EXPECT_NE(e.description().find("fue dado de baja"), std::string::npos) << e.description();
    }
}

// `user remove` takes every right `user add` gave: the role reads and writes nothing of the suite.
TEST_F(ServerUsers, ARemovedLoginLosesItsRights) {
    ASSERT_EQ(suite(owner, {"user", "add", ana}).exitCode, 0);
    ASSERT_EQ(suite(owner, {"user", "add", luis}).exitCode, 0);
    const Finished byClerk = suite(luis, {"user", "remove", ana});
    EXPECT_EQ(byClerk.exitCode, 1);
    EXPECT_NE(byClerk.err.find("Solo un administrador de la suite puede quitar usuarios"), std::string::npos)
        << byClerk.err;
    const Finished removed = suite(owner, {"user", "remove", ana});
    ASSERT_EQ(removed.exitCode, 0) << removed.err;
    EXPECT_EQ(value("SELECT Count(*) FROM engUserLogin WHERE Login = '" + ana + "'"), "0");
    // Straight to the server with her role: nothing of the suite's is hers any more.
    auto raw = engine::PgConnection::open(as(ana));
    for (const std::string& sql :
         {std::string("SELECT Count(*) FROM docNote"), std::string("INSERT INTO docNote (Note) VALUES ('x')"),
          std::string("SELECT Count(*) FROM engUser")}) {
        SCOPED_TRACE(sql);
        try {
            raw->execNative(sql);
            ADD_FAILURE() << "the removed role still reaches the table";
        } catch (const rt::Error& e) {
            EXPECT_EQ(raw->lastSqlState(), "42501") << e.description();  // insufficient privilege
        }
    }
    // A table the administrator makes afterwards is not hers either; Luis keeps his rights.
    ASSERT_EQ(suite(owner, {"sql", "CREATE TABLE engLater (LaterID INTEGER PRIMARY KEY, Note TEXT)"}).exitCode, 0);
    EXPECT_THROW(raw->execNative("SELECT Count(*) FROM engLater"), rt::Error);
    const auto engLuis = suite::openSuiteEngine(suite::SuiteDatabase(as(luis)));
    engLuis->db().ExecuteNonQuery("INSERT INTO docNote (Note, CreatedBy) VALUES ('nota-l', 4)");
    EXPECT_EQ(value("SELECT Note FROM docNote"), "nota-l");
    const Finished self = suite(owner, {"user", "remove", owner});
    EXPECT_EQ(self.exitCode, 1);
    EXPECT_NE(self.err.find("No puede quitarse a sí mismo"), std::string::npos) << self.err;
}

TEST_F(ServerUsers, AnUnknownRoleIsRefusedNeverTakenForTheFirstUser) {
    // Whether or not the role may read the tables, it is not a suite user.
    for (const bool mayRead : {false, true}) {
        SCOPED_TRACE(mayRead ? "may read the tables" : "may not read the tables");
        if (mayRead) {
            auto db = engine::PgConnection::open(as(owner));
            db->execNative("GRANT SELECT, INSERT, UPDATE ON ALL TABLES IN SCHEMA public TO " + stranger);
        }
        try {
            suite::openSuiteEngine(suite::SuiteDatabase(as(stranger)));
            ADD_FAILURE() << "an unknown role opened the database";
        } catch (const rt::Error& e) {
            EXPECT_NE(e.description().find("El usuario «" + stranger +
                                           "» del servidor no es usuario de la suite en esta base de datos"),
                      std::string::npos)
                << e.description();
        }
    }
    // Nor may it work through `sql`, whatever its rights on the tables: not even to map itself.
    for (const std::string& sql : {std::string("SELECT UserName FROM engUser"),
                                   "INSERT INTO engUserLogin (Login, UserID) VALUES ('" + stranger + "', 1)"}) {
        SCOPED_TRACE(sql);
        const Finished f = suite(stranger, {"sql", sql});
        EXPECT_EQ(f.exitCode, 1);
        EXPECT_EQ(f.out, "");
        EXPECT_NE(f.err.find("El usuario «" + stranger + "» del servidor no es usuario de la suite"), std::string::npos)
            << f.err;
    }
    // Nor may it add itself.
    const Finished self = suite(stranger, {"user", "add", stranger});
    EXPECT_EQ(self.exitCode, 1);
    EXPECT_NE(self.err.find("no es usuario de la suite"), std::string::npos) << self.err;
    EXPECT_EQ(value("SELECT Count(*) FROM engUserLogin"), "1");
}

TEST_F(ServerUsers, OnlyAnAdministratorAddsAndOnlyRolesThatExist) {
    ASSERT_EQ(suite(owner, {"user", "add", ana}).exitCode, 0);
    // Ana is a user, not an administrator.
    const Finished byAna = suite(ana, {"user", "add", luis});
    EXPECT_EQ(byAna.exitCode, 1);
    EXPECT_NE(byAna.err.find("Solo un administrador de la suite puede agregar usuarios, y «" + ana + "» no lo es."),
              std::string::npos)
        << byAna.err;
    // A role the server does not have, or has only under another case, is not a login.
    for (const std::string& missing : {std::string("nadie_") + std::to_string(::getpid()), "Ana_" + ana.substr(4)}) {
        SCOPED_TRACE(missing);
        const Finished f = suite(owner, {"user", "add", missing});
        EXPECT_EQ(f.exitCode, 1);
        EXPECT_NE(f.err.find("No existe el usuario «" + missing + "» en el servidor"), std::string::npos) << f.err;
    }
    EXPECT_EQ(value("SELECT Count(*) FROM engUser"), "3");
}

// A clerk's role reads the users, logins and groups' rights but cannot change them: the server
// refuses, in Spanish through `sql`, and `user add` stays the administrators'.
TEST_F(ServerUsers, AClerkCannotMakeHerselfAdministratorNorRemapAnother) {
    ASSERT_EQ(suite(owner, {"user", "add", ana}).exitCode, 0);
    ASSERT_EQ(suite(owner, {"user", "add", luis}).exitCode, 0);
    const std::string before = value(
        "SELECT u.UserID, u.IsAdministrator, l.Login FROM engUser AS u LEFT JOIN "
        "engUserLogin AS l ON l.UserID = u.UserID ORDER BY u.UserID, l.Login");
    const std::string writes[] = {
        "UPDATE engUser SET IsAdministrator = -1 WHERE UserID = 3",
        "UPDATE engUserLogin SET UserID = 1 WHERE Login = '" + luis + "'",
        "INSERT INTO engUserLogin (Login, UserID) VALUES ('intruso', 1)",
        "INSERT INTO engUser (UserID, UserName, IsAdministrator) VALUES (9, 'intruso', -1)",
        "DELETE FROM engUserLogin WHERE Login = '" + owner + "'",
    };
    for (const std::string& sql : writes) {
        SCOPED_TRACE(sql);
        const Finished f = suite(ana, {"sql", sql});
        EXPECT_EQ(f.exitCode, 1);
        EXPECT_EQ(f.err,
                  "El servidor de la base de datos no le permite hacer este cambio: su usuario no tiene permiso sobre "
                  "esos datos (los usuarios, sus permisos y la configuración de la empresa solo los cambia un "
                  "administrador).\n");
    }
    // The window's own connection is refused the same way.
    const auto engAna = suite::openSuiteEngine(suite::SuiteDatabase(as(ana)));
    EXPECT_THROW(engAna->db().ExecuteNonQuery("UPDATE engUser SET IsAdministrator = -1 WHERE UserID = 3"), rt::Error);
    EXPECT_EQ(engAna->db().server()->lastSqlState(), "42501");
    // She still reads them.
    const Finished reads = suite(ana, {"sql", "SELECT Count(*) FROM engUserLogin"});
    EXPECT_EQ(reads.exitCode, 0) << reads.err;
    // And adding a user is refused her.
    const Finished add = suite(ana, {"user", "add", stranger});
    EXPECT_EQ(add.exitCode, 1);
    EXPECT_NE(add.err.find("Solo un administrador de la suite puede agregar usuarios"), std::string::npos) << add.err;
    EXPECT_EQ(value("SELECT u.UserID, u.IsAdministrator, l.Login FROM engUser AS u LEFT JOIN engUserLogin AS l ON "
                    "l.UserID = u.UserID ORDER BY u.UserID, l.Login"),
              before);
}

// The company's stamping and mail settings name its certificate and the provider every clerk's
// stamp goes to: on a server only an administrator reads or changes them.
TEST_F(ServerUsers, OnlyAnAdministratorSeesOrChangesTheCompanySettings) {
    {
        auto db = engine::PgConnection::open(addressAs(owner, database));
        engine::installPgJetDialect(*db);
        db->execNative(
            "CREATE TABLE engParameter (key text COLLATE jettext PRIMARY KEY, value text);"
            "CREATE TABLE orgBusinessEntityCFD (BusinessEntityID integer PRIMARY KEY, OnTest integer, "
            "RutaXMLEmitidos text, RutaXMLRecibidos text, RutaXMLCobros text, CSDCerFile text, CSDKeyFile text, "
            "CSDPasswordFile text);"
            "INSERT INTO orgBusinessEntityCFD (BusinessEntityID, CSDCerFile) VALUES (1, '/srv/csd.cer');");
    }
    ASSERT_EQ(suite(owner, {"user", "add", ana}).exitCode, 0);
    const std::string refused = "Solo un administrador de la suite puede ver o cambiar la configuración de la empresa";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"setting"}, std::vector<std::string>{"setting", "CSDCerFile"},
          std::vector<std::string>{"setting", "CFDI_PAC_URL", "https://x.mx"}}) {
        SCOPED_TRACE(args.size());
        const Finished byAna = suite(ana, args);
        EXPECT_EQ(byAna.exitCode, 1);
        EXPECT_NE(byAna.err.find(refused), std::string::npos) << byAna.err;
        EXPECT_EQ(byAna.out.find("/srv/csd.cer"), std::string::npos);
    }
    const Finished byOwner = suite(owner, {"setting", "CFDI_PAC_URL", "https://pac.example.mx/timbrar"});
    EXPECT_EQ(byOwner.exitCode, 0) << byOwner.err;
    EXPECT_EQ(value("SELECT [Value] FROM engParameter WHERE [Key]='CFDI_PAC_URL'"), "https://pac.example.mx/timbrar");
}

TEST_F(ServerUsers, ARoleIsItsExactName) {
    // The logins' column compares text without regard to case, as the suite's text does; roles
    // are told apart by case, and so are their logins.
    ASSERT_EQ(suite(owner, {"user", "add", ana}).exitCode, 0);
    {
        auto db = engine::PgConnection::open(as(owner));
        db->execNative("GRANT SELECT ON ALL TABLES IN SCHEMA public TO \"" + anaUpper + "\"");
    }
    try {
        const auto eng = suite::openSuiteEngine(suite::SuiteDatabase(as(anaUpper)));
        ADD_FAILURE() << anaUpper << " worked as user " << eng->UserID();
    } catch (const rt::Error& e) {
        EXPECT_NE(e.description().find("El usuario «" + anaUpper + "» del servidor no es usuario de la suite"),
                  std::string::npos)
            << e.description();
    }
    EXPECT_EQ(suite::openSuiteEngine(suite::SuiteDatabase(as(ana)))->UserID(), 3);
}

TEST_F(ServerUsers, APasswordFileIsReadAndNeverShown) {
    const std::string secret = "Vx9-clave-del-servidor";
    const fs::path passwordFile = work.path / "clave";
    std::ofstream(passwordFile) << secret << "\n";
    fs::permissions(passwordFile, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    const Finished ok = suite(
        owner, {"--password-file", passwordFile.string(), "sql", "SELECT UserName FROM engUser WHERE UserID = 1"});
    EXPECT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(ok.out, "UserName\nAdministrador\n");
    const Finished wrong = runSuite(
        {"--database", addressAs(owner, database + "_no"), "--password-file", passwordFile.string(), "sql", "SELECT 1"},
        work.path / "run", {"XDG_STATE_HOME=" + (work.path / "state").string()});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("El servidor no tiene la base de datos «" + database + "_no»."), std::string::npos)
        << wrong.err;
    for (const Finished& f : {ok, wrong}) EXPECT_EQ((f.out + f.err).find(secret), std::string::npos);
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(work.path, ec)) {
        if (e.is_regular_file() && e.path() != passwordFile) {
            EXPECT_EQ(readAll(e.path()).find(secret), std::string::npos) << e.path();
        }
    }
}

TEST_F(ServerUsers, ADatabaseWithoutTheSuiteIsToldSo) {
    server_->execNative("CREATE DATABASE " + database + "_empty");
    const Finished f = runSuite({"--database", addressAs(owner, database + "_empty"), "sql", "SELECT 1"},
                                work.path / "run", {"XDG_STATE_HOME=" + (work.path / "state").string()});
    server_->execNative("DROP DATABASE " + database + "_empty WITH (FORCE)");
    EXPECT_EQ(f.exitCode, 1);
    EXPECT_NE(f.err.find("no tiene las tablas de la suite. Créelas con: suite --new-database"), std::string::npos)
        << f.err;
}
