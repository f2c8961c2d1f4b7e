// The schema, migrations, catalogues and the demo company on a PostgreSQL server, made by the
// same runner from the same files as on a file database, and read back the same.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "ServerComparison.h"
#include "platform/db/CatalogueApplier.h"
#include "platform/db/Migrations.h"
#include "platform/db/NewDatabase.h"
#include "platform/db/PgSchemaConnection.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/PgConnection.h"
#include "runtime/Error.h"
#include "support/ServerDatabase.h"

namespace fs = std::filesystem;

namespace {

// A scratch folder of the test, removed at the end.
struct ScratchFolder {
    ScratchFolder() {
        static int counter = 0;
        path = fs::temp_directory_path() /
               ("documents-pgschema-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    fs::path path;
};

std::int64_t serverCount(engine::DataLayer& db, const std::string& sql) { return db.ExecuteScalar(sql).toLong(); }

}  // namespace

// Every table holds as many rows and every view gives the same rows on a file demo and on a
// server demo, values read through the data layer on both.
TEST(SchemaOnServer, DemoMatchesTheFileDemo) {
    SERVERDB_REQUIRE_SERVER();
    ScratchFolder scratch;
    const std::string file = (scratch.path / "demo.db").string();
    ASSERT_TRUE(platform::db::createNewDatabase(file, true));
    auto local = engine::DataLayer::open(file);
    serverdb::ServerDatabase server(serverdb::WithDemo);
    auto remote = server.open();

    // The demo's CFDi folders are named after where each database was made.
    const servercmp::Replacements localPaths = {{(scratch.path / "demo").string(), "<demo>"}};
    const servercmp::Replacements remotePaths = {
        {(fs::temp_directory_path() / ("documents-serverdb-" + std::to_string(::getpid())) / "demo").string(),
         "<demo>"}};

    std::vector<std::pair<std::string, std::string>> objects;  // (type, name)
    {
        engine::RecordsetRef rs = local->GetRecordset(
            "SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite*' "
            "ORDER BY name");
        for (; !rs->eof(); rs->MoveNext()) objects.emplace_back(rs->value(0).str(), rs->value(1).str());
        local->Dispose(rs);
    }
    ASSERT_GT(objects.size(), 150u);
    int tables = 0, views = 0, rowsCompared = 0;
    for (const auto& [type, name] : objects) {
        SCOPED_TRACE(name);
        if (type == "table") {
            ++tables;
            EXPECT_EQ(serverCount(*remote, "SELECT COUNT(*) FROM [" + name + "]"),
                      serverCount(*local, "SELECT COUNT(*) FROM [" + name + "]"));
            continue;
        }
        ++views;
        const servercmp::Rows want = servercmp::read(*local, "SELECT * FROM [" + name + "]", localPaths);
        const servercmp::Rows got = servercmp::read(*remote, "SELECT * FROM [" + name + "]", remotePaths);
        ASSERT_EQ(want.failure, "");
        EXPECT_EQ(got.failure, "");
        EXPECT_EQ(got.columns, want.columns);
        EXPECT_EQ(got.rows, want.rows);
        rowsCompared += static_cast<int>(want.rows.size());
    }
    EXPECT_GT(tables, 100);
    EXPECT_GT(views, 50);
    EXPECT_GT(rowsCompared, 500);
}

// Running the upgrade again on a database that has every migration applies nothing and changes
// no row.
TEST(SchemaOnServer, ReRunningAppliesNothing) {
    SERVERDB_REQUIRE_SERVER();
    serverdb::ServerDatabase server(serverdb::WithDemo);
    auto layer = server.open();
    platform::db::PgSchemaConnection db(*layer->server());
    const auto& list = platform::db::builtinMigrations();
    EXPECT_EQ(platform::db::schemaVersion(db), list.back().version);
    EXPECT_EQ(platform::db::pendingMigrations(db), 0);
    const std::int64_t parameters = serverCount(*layer, "SELECT COUNT(*) FROM engModuleParameter");
    EXPECT_EQ(platform::db::applyMigrations(db), 0);
    EXPECT_EQ(serverCount(*layer, "SELECT COUNT(*) FROM engSchemaVersion"), static_cast<std::int64_t>(list.size()));
    EXPECT_EQ(serverCount(*layer, "SELECT COUNT(*) FROM engModuleParameter"), parameters);
}

// The schema's own statements (the version read as a database opens, the migrations) on a
// connection the server ended: told in Spanish, never in libpq's or the server's English.
TEST(SchemaOnServer, AConnectionLostIsToldInSpanish) {
    SERVERDB_REQUIRE_SERVER();
    serverdb::ServerDatabase server(serverdb::SchemaOnly);
    auto layer = server.open();
    auto admin = engine::PgConnection::open(server.address);
    const std::string process = layer->server()->scalar("SELECT pg_backend_pid()").toString();
    admin->execNative("SELECT pg_terminate_backend(" + process + ")");
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = admin->scalar("SELECT count(*) FROM pg_stat_activity WHERE pid = " + process).toDouble() == 0;
        if (!gone) ::usleep(10000);
    }
    ASSERT_TRUE(gone);
    platform::db::PgSchemaConnection db(*layer->server());
    for (int step = 0; step < 2; ++step) {
        SCOPED_TRACE(step == 0 ? "the version read" : "again");
        try {
            db.queryInt("SELECT MAX(Version) FROM engSchemaVersion");
            FAIL() << "read on an ended connection";
        } catch (const rt::Error& e) {
            EXPECT_EQ(e.description(),
                      "Se perdió la conexión con el servidor de la base de datos (se detuvo o la red se cortó): la "
                      "operación no terminó. Compruebe lo guardado cuando vuelva a abrir la base de datos.");
        }
    }
}

// A database recorded at a schema newer than the program's is refused, on a server as on a file,
// and nothing is written to it.
TEST(SchemaOnServer, NewerSchemaIsRefused) {
    SERVERDB_REQUIRE_SERVER();
    serverdb::ServerDatabase server(serverdb::SchemaOnly);
    auto layer = server.open();
    const int newer = platform::db::builtinMigrations().back().version + 1;
    layer->ExecuteNonQuery("INSERT INTO engSchemaVersion (Version, Name) VALUES (?, 'from a newer program')",
                           {rt::Variant(newer)});
    platform::db::PgSchemaConnection db(*layer->server());
    try {
        platform::db::applyMigrations(db);
        FAIL() << "a newer schema was taken";
    } catch (const rt::Error& e) {
        EXPECT_NE(std::string(e.what()).find("versión más nueva del programa"), std::string::npos) << e.what();
    }
    EXPECT_EQ(platform::db::schemaVersion(db), newer);
    EXPECT_THROW(platform::db::ArrangeDBNewDLLVersion(db, 1, "Document", "9.9", 21), rt::Error);
    EXPECT_FALSE(db.tableExists("engDLLVersion") &&
                 serverCount(*layer, "SELECT COUNT(*) FROM engDLLVersion WHERE Version = '9.9'") > 0);
}

// A migration that fails leaves the database at the version before it: its own statements are
// undone, the migrations before it stay.
TEST(SchemaOnServer, FailingMigrationLeavesThePreviousVersion) {
    SERVERDB_REQUIRE_SERVER();
    serverdb::ServerDatabase server(serverdb::SchemaOnly);
    auto layer = server.open();
    platform::db::PgSchemaConnection db(*layer->server());
    std::vector<platform::db::Migration> list = platform::db::builtinMigrations();
    const int last = list.back().version;
    list.push_back({last + 1, "good", "CREATE TABLE goodStep (A INTEGER PRIMARY KEY, B TEXT);"});
    list.push_back({last + 2, "bad",
                    "CREATE TABLE badStep (A INTEGER); INSERT INTO goodStep (B) VALUES ('x'); "
                    "INSERT INTO missingTable VALUES (1);"});
    EXPECT_THROW(platform::db::applyMigrations(db, list), rt::Error);
    EXPECT_EQ(platform::db::schemaVersion(db), last + 1);
    EXPECT_TRUE(db.tableExists("goodStep"));
    EXPECT_FALSE(db.tableExists("badStep"));
    EXPECT_EQ(serverCount(*layer, "SELECT COUNT(*) FROM goodStep"), 0);
    // The connection is usable afterwards and the failed migration applies once mended.
    list.back().sql = "CREATE TABLE badStep (A INTEGER);";
    EXPECT_EQ(platform::db::applyMigrations(db, list), 1);
    EXPECT_EQ(platform::db::schemaVersion(db), last + 2);
}

// The module's setup catalogue on the server, inside the upgrade's transaction: the rows are
// made once, with the keys the server gives, and a second upgrade changes nothing.
TEST(SchemaOnServer, UpgradeAppliesTheCatalogueOnce) {
    SERVERDB_REQUIRE_SERVER();
    serverdb::ServerDatabase server(serverdb::SchemaOnly);
    auto layer = server.open();
    // The upgrade on the data layer's own connection, as the program runs it.
    std::unique_ptr<platform::db::SchemaConnection> connection = platform::db::schemaConnectionOf(*layer);
    ASSERT_NE(connection->server(), nullptr);
    platform::db::SchemaConnection& db = *connection;
    const std::vector<std::string> catalogue = {
        "Table=engRibbonTab WHERE ProductID={ProductID} AND ModuleID={ModuleID} AND TabCaption='Prueba', "
        "{Tab}=RibbonTabID, ProductID={ProductID}, ModuleID={ModuleID}, TabCaption=Prueba, TabOrder=7",
        "Table=engRibbonGroup WHERE RibbonTabID={Tab} AND GroupCaption='Grupo', RibbonTabID={Tab}, "
        "GroupCaption=Grupo, GroupOrder=1, ShowOptionButton=0",
        "Table=engModuleParameter WHERE ModuleID={ModuleID} AND ParameterKey='PruebaServidor', "
        "ModuleID={ModuleID}, Section=Prueba, ParameterKey=PruebaServidor, Value=uno, ParameterCaption=Prueba"};
    std::vector<platform::db::CatalogueApplyResult> results;
    platform::db::UpgradeSteps steps;
    steps.applySetup = [&](sqlite3* file, std::int32_t moduleId) {
        EXPECT_EQ(file, nullptr);
        results.push_back(platform::db::ApplyCatalogue(*layer, catalogue, 1, moduleId));
    };
    EXPECT_TRUE(platform::db::ArrangeDBNewDLLVersion(db, 1, "Document", "1.0", 21, steps));
    EXPECT_FALSE(platform::db::ArrangeDBNewDLLVersion(db, 1, "Document", "1.0", 21, steps));
    EXPECT_TRUE(platform::db::ArrangeDBNewDLLVersion(db, 1, "Document", "1.1", 21, steps));
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].inserted, 3);
    EXPECT_EQ(results[1].inserted, 0);
    EXPECT_EQ(results[1].updated, 0);
    EXPECT_EQ(layer
                  ->ExecuteScalar("SELECT g.GroupCaption FROM engRibbonGroup AS g INNER JOIN engRibbonTab AS t ON "
                                  "t.RibbonTabID = g.RibbonTabID WHERE t.TabCaption = 'prueba' AND t.ModuleID = 21")
                  .str(),
              "Grupo");
    EXPECT_EQ(layer->ExecuteScalar("SELECT Version FROM engDLLVersion WHERE DLL = 'Document' AND ModuleID = 21").str(),
              "1.1");
    // The new rows took keys after the installation's own.
    EXPECT_GT(layer
                  ->ExecuteScalar("SELECT ModuleParameterID FROM engModuleParameter WHERE ParameterKey = "
                                  "'PruebaServidor'")
                  .toLong(),
              layer->ExecuteScalar("SELECT MIN(ModuleParameterID) FROM engModuleParameter").toLong());
}

// createNewDatabase with a server address makes the schema in an empty database, and refuses a
// database that already has tables without touching it.
TEST(SchemaOnServer, NewDatabaseOnAServer) {
    SERVERDB_REQUIRE_SERVER();
    const std::string name = "documents_new_" + std::to_string(::getpid());
    serverdb::onServer("DROP DATABASE IF EXISTS " + name);
    serverdb::onServer("CREATE DATABASE " + name);
    const std::string address = serverdb::addressOf(name);
    std::string completed;
    EXPECT_TRUE(platform::db::createNewDatabase(address, false, [&](const std::string& a) { completed = a; }));
    EXPECT_EQ(completed, address);
    {
        auto layer = engine::DataLayer::openServer(address);
        EXPECT_EQ(layer->ExecuteScalar("SELECT MAX(Version) FROM engSchemaVersion").toLong(),
                  platform::db::builtinMigrations().back().version);
        EXPECT_GT(layer->ExecuteScalar("SELECT COUNT(*) FROM engModule").toLong(), 10);
    }
    try {
        platform::db::createNewDatabase(address, true);
        ADD_FAILURE() << "a database with tables was taken";
    } catch (const rt::Error& e) {
        EXPECT_NE(std::string(e.what()).find("ya tiene tablas"), std::string::npos) << e.what();
    }
    {
        auto layer = engine::DataLayer::openServer(address);
        EXPECT_EQ(layer->ExecuteScalar("SELECT COUNT(*) FROM docDocument").toLong(), 0);
    }
    EXPECT_THROW(platform::db::createNewDatabase("postgresql://localhost", false), rt::Error);
    EXPECT_THROW(platform::db::createNewDatabase("postgresql://localhost/..%2Fetc", false), rt::Error);
    // A password written in the address is refused, and not repeated in the message.
    try {
        platform::db::createNewDatabase("postgresql://documents:s3creto@localhost/" + name, false);
        ADD_FAILURE() << "a password in the address was taken";
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()).find("s3creto"), std::string::npos) << e.what();
    }
    serverdb::onServer("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}

// With the demo, its CFDi files and CSD go to "<database>-CFDi" of the current folder, where the
// company's settings name them.
TEST(SchemaOnServer, NewDemoDatabaseOnAServerPlacesItsFiles) {
    SERVERDB_REQUIRE_SERVER();
    ScratchFolder scratch;
    const fs::path previous = fs::current_path();
    fs::current_path(scratch.path);
    const std::string name = "documents_newdemo_" + std::to_string(::getpid());
    serverdb::onServer("DROP DATABASE IF EXISTS " + name);
    serverdb::onServer("CREATE DATABASE " + name);
    const std::string address = serverdb::addressOf(name);
    bool made = false;
    EXPECT_NO_THROW(made = platform::db::createNewDatabase(address, true));
    fs::current_path(previous);
    EXPECT_TRUE(made);
    {
        auto layer = engine::DataLayer::openServer(address);
        EXPECT_GT(layer->ExecuteScalar("SELECT COUNT(*) FROM docDocument").toLong(), 10);
        const std::string received =
            layer->ExecuteScalar("SELECT RutaXMLRecibidos FROM orgBusinessEntityCFD WHERE BusinessEntityID = 1").str();
        const std::string cer =
            layer->ExecuteScalar("SELECT CSDCerFile FROM orgBusinessEntityCFD WHERE BusinessEntityID = 1").str();
        EXPECT_EQ(received, (scratch.path / (name + "-CFDi") / "XMLRecibidos").string() + "/");
        EXPECT_FALSE(fs::is_empty(received));
        EXPECT_TRUE(fs::is_regular_file(cer)) << cer;
    }
    EXPECT_FALSE(fs::exists(scratch.path / (name + "-CFDi.new")));
    serverdb::onServer("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
}
