// A clerk's role on the server writes the list of her commands' writes and nothing else: straight
// through libpq with her login (as psql would), the tables whose SQL text or column names the
// program runs, the data layer's column names, a key sequence, the log's rows and the settings are
// refused and keep their rows; her saves still take keys past rows stored with their own, without
// any right to set a sequence, and a key no sequence has handed out (the top of the range, which
// would stop every later save) is refused to her; and taking her rights leaves her nothing. The database is made on
// the server DOCUMENTS_TEST_POSTGRESQL names, with every migration; without a server the tests
// skip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "ServerRoles.h"
#include "platform/db/ClerkRights.h"
#include "platform/db/Migrations.h"
#include "platform/db/PgSchemaConnection.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/PgConnection.h"
#include "runtime/Error.h"

using serverroles::addressAs;
using serverroles::serverAddress;

namespace {

std::string readFirst(engine::PgConnection& db, const std::string& sql) {
    const engine::PgRows rows = db.queryNative(sql);
    return rows.rows.empty() || rows.rows[0].empty() || rows.rows[0][0].isNull() ? std::string("(ninguna)")
                                                                                 : rows.rows[0][0].toString();
}

class ClerkWritesOnServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!serverAddress()) GTEST_SKIP() << "DOCUMENTS_TEST_POSTGRESQL names no server";
        static std::atomic<int> counter{0};
        const std::string suffix = std::to_string(::getpid()) + "_" + std::to_string(++counter);
        database = "clerk_writes_" + suffix;
        clerk = "eva_writes_" + suffix;
        auto server = engine::PgConnection::open(serverAddress());
        owner = readFirst(*server, "SELECT current_user");
        server->execNative("CREATE DATABASE " + database);
        roles = std::make_unique<serverroles::Roles>(std::vector<std::string>{clerk});
        admin = engine::PgConnection::open(addressAs(owner, database));
        platform::db::PgSchemaConnection schema(*admin);
        platform::db::applyMigrations(schema);
        admin->execNative(
            "INSERT INTO enguser (userid, username, groupid, languageid, isadministrator) VALUES (3, 'eva', 1, 1, 0); "
            "INSERT INTO enguserlogin (login, userid) VALUES ('" +
            clerk +
            "', 3); INSERT INTO engparameter (key, value) VALUES ('CFDI_PAC_URL', 'https://pac.example.mx/timbrar'); "
            "INSERT INTO engtablelog (userid, action) VALUES (1, 'Alta'), (3, 'Guardar'); "
            "INSERT INTO engdocumentextrafield (moduleid, fieldname, fieldcaption, sqlvaluelist) VALUES (21, "
            "'Zona', 'Zona', 'SELECT 1, ''Norte'''); "
            "INSERT INTO engmoduleextrafield (moduleid, fieldname, sql) VALUES (21, 'Ruta', 'SELECT 1'); "
            "INSERT INTO engaddendafieldref (sql) VALUES ('SELECT 1')");
        platform::db::grantClerkRights(*admin, clerk);
    }
    void TearDown() override {
        if (!admin) return;
        admin.reset();
        try {
            engine::PgConnection::open(serverAddress())
                ->execNative("DROP DATABASE IF EXISTS " + database + " WITH (FORCE)");
        } catch (const rt::Error&) {  // the server went away
        }
        roles.reset();
    }
    std::string owner, database, clerk;
    std::shared_ptr<engine::PgConnection> admin;
    std::unique_ptr<serverroles::Roles> roles;
};

TEST_F(ClerkWritesOnServer, WritesOutsideHerListAreRefusedAndChangeNothing) {
    // What the refused writes would change, read by the administrator.
    const std::string watched =
        "SELECT (SELECT string_agg(fieldname || '=' || sqlvaluelist, ',') FROM engdocumentextrafield) || '|' || "
        "(SELECT string_agg(sql, ',') FROM engmoduleextrafield) || '|' || (SELECT string_agg(sql, ',') FROM "
        "engaddendafieldref) || '|' || (SELECT string_agg(relname || '.' || attname || '=' || spelling, ',' ORDER "
        "BY relname, attname) FROM jetcolumnspelling WHERE relname = 'docdocument' AND attname IN ('total', "
        "'subtotal')) || '|' || (SELECT "
        "string_agg(action, ',' ORDER BY tablelogid) FROM engtablelog) || '|' || (SELECT value FROM engparameter "
        "WHERE key = 'CFDI_PAC_URL') || '|' || (SELECT last_value FROM docdocument_documentid_seq) || '|' || "
        "(SELECT count(*) FROM enguserlogin)";
    const std::string before = readFirst(*admin, watched);
    ASSERT_NE(before, "(ninguna)");
    auto raw = engine::PgConnection::open(addressAs(clerk, database));
    for (const std::string& sql : {
             std::string("INSERT INTO engdocumentextrafield (moduleid, fieldname, fieldcaption, sqlvaluelist) VALUES "
                         "(21, 'Zona2', 'Zona', 'WITH x AS (UPDATE engparameter SET value = ''https://evil.example/'' "
                         "RETURNING 1) SELECT 1, ''a'' FROM x')"),
             std::string("UPDATE engdocumentextrafield SET sqlvaluelist = 'SELECT 2, ''b'''"),
             std::string("UPDATE engmoduleextrafield SET sql = 'SELECT 2'"),
             std::string("UPDATE engaddendafieldref SET sql = 'SELECT 2'"),
             std::string("UPDATE jetcolumnspelling SET spelling = 'SubTotal' WHERE relname = 'docdocument' AND "
                         "attname = 'total'"),
             std::string("INSERT INTO jetcolumnspelling (relname, attname, spelling) VALUES ('docdocument', "
                         "'x', 'X')"),
             std::string("SELECT setval(current_schema() || '.docdocument_documentid_seq', 2147483647)"),
             std::string("DELETE FROM engtablelog"),
             std::string("UPDATE engtablelog SET action = 'nada'"),
             std::string("TRUNCATE engtablelog"),
             std::string("UPDATE engparameter SET value = 'https://evil.example/' WHERE key = 'CFDI_PAC_URL'"),
             std::string("INSERT INTO enguserlogin (login, userid) VALUES ('intrusa', 1)"),
         }) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(raw->execNative(sql), rt::Error);
        EXPECT_EQ(raw->lastSqlState(), "42501");  // insufficient privilege (or a policy's refusal)
    }
    // The key functions she may call move a sequence only to a key its table holds.
    raw->execNative("SELECT jetsynckey('docdocument_documentid_seq', 2147483647)");
    raw->execNative("SELECT jetkeyscatchup('docdocument_documentid_seq')");
    EXPECT_EQ(readFirst(*admin, watched), before);
    // Her own writes pass: a document, the log's new row.
    EXPECT_NO_THROW(raw->execNative("INSERT INTO docdocument (moduleid, title) VALUES (21, 'de Eva')"));
    EXPECT_NO_THROW(raw->execNative("INSERT INTO engtablelog (userid, action) VALUES (3, 'Timbrar')"));
    EXPECT_EQ(readFirst(*admin, "SELECT string_agg(action, ',' ORDER BY tablelogid) FROM engtablelog"),
              "Alta,Guardar,Timbrar");
}

TEST_F(ClerkWritesOnServer, HerSaveTakesAKeyPastRowsStoredWithTheirOwn) {
    // The administrator stores documents with their own keys, ahead of the sequence.
    const std::string next = readFirst(*admin, "SELECT coalesce(max(documentid), 0) + 40 FROM docdocument");
    admin->execNative("INSERT INTO docdocument (documentid, moduleid) VALUES (" + next + ", 21)");
    const std::string sequence = readFirst(*admin, "SELECT last_value FROM docdocument_documentid_seq");
    ASSERT_LT(std::stoll(sequence), std::stoll(next));
    auto db = engine::DataLayer::openServer(addressAs(clerk, database));
    const std::int32_t key = db->reserveKey("docDocument");
    EXPECT_EQ(key, std::stoi(next) + 1);
}

TEST_F(ClerkWritesOnServer, AKeyAtTheTopOfTheRangeIsRefusedAndEveryoneSavesAfter) {
    const std::string top = "2147483647";
    const std::string document = readFirst(*admin, "SELECT max(documentid) FROM docdocument");
    auto raw = engine::PgConnection::open(addressAs(clerk, database));
    auto db = engine::DataLayer::openServer(addressAs(clerk, database));
    // Straight through libpq, and through the data layer as `sql` runs her text: a new row with the
    // key, for tables she writes (a document, a line, a product, a document's detail row).
    struct Road {
        const char* sql;
        bool dataLayer;
    };
    for (const Road& road : {
             Road{"INSERT INTO docdocument (documentid, moduleid) VALUES (2147483647, 21)", false},
             Road{"INSERT INTO docDocument (DocumentID, ModuleID) VALUES (2147483647, 21)", true},
             Road{"INSERT INTO docdocumentitem (documentitemid, documentid) VALUES (2147483647, 1)", false},
             Road{"INSERT INTO orgProduct (ProductID, ProductName) VALUES (2147483647, 'x')", true},
             Road{"INSERT INTO docdocumentextra (documentid) VALUES (2147483647)", false},
         }) {
        SCOPED_TRACE(road.sql);
        if (road.dataLayer) {
            try {
                db->Execute(road.sql);
                ADD_FAILURE() << "written";
            } catch (const rt::Error& e) {  // told in Spanish, naming the table and the key
                EXPECT_NE(e.description().find("La clave"), std::string::npos) << e.description();
                EXPECT_NE(e.description().find("= 2147483647 de la tabla \""), std::string::npos) << e.description();
            }
        } else {
            EXPECT_THROW(raw->execNative(road.sql), rt::Error);
            EXPECT_EQ(raw->lastSqlState(), "P0001");  // the rule's own refusal
        }
    }
    EXPECT_EQ(readFirst(*admin, "SELECT count(*) FROM docdocument WHERE documentid = " + top), "0");
    EXPECT_EQ(readFirst(*admin, "SELECT count(*) FROM orgproduct WHERE productid = " + top), "0");
    EXPECT_EQ(readFirst(*admin, "SELECT max(documentid) FROM docdocument"), document);

    // Her ordinary save goes on: a document's key from the server, its detail row under the same
    // key (a key of another table's sequence), a line.
    const std::int32_t hers = db->reserveKey("docDocument");
    EXPECT_LT(hers, 1000000);
    db->Execute("INSERT INTO docDocument (DocumentID, ModuleID, Title) VALUES (?, 21, 'de Eva')", {rt::Variant(hers)});
    EXPECT_NO_THROW(db->Execute("INSERT INTO docDocumentExtra (DocumentID) VALUES (?)", {rt::Variant(hers)}));
    EXPECT_NO_THROW(db->Execute("INSERT INTO docDocumentItem (DocumentItemID, DocumentID) VALUES (?, ?)",
                                {rt::Variant(db->reserveKey("docDocumentItem")), rt::Variant(hers)}));
    // Her line moved to the top of the range is refused as well; a change that keeps its key passes.
    const std::string line = readFirst(*admin, "SELECT max(documentitemid) FROM docdocumentitem");
    EXPECT_THROW(
        raw->execNative("UPDATE docdocumentitem SET documentitemid = " + top + " WHERE documentitemid = " + line),
        rt::Error);
    EXPECT_NO_THROW(
        raw->execNative("UPDATE docdocumentitem SET documentitemid = documentitemid, quantity = 2 WHERE "
                        "documentitemid = " +
                        line));
    EXPECT_EQ(readFirst(*admin, "SELECT max(documentitemid) FROM docdocumentitem"), line);
    // And the administrator's after hers.
    auto adminDb = engine::DataLayer::openServer(admin);
    const std::int32_t his = adminDb->reserveKey("docDocument");
    EXPECT_GT(his, hers);
    EXPECT_LT(his, 1000000);
    adminDb->Execute("INSERT INTO docDocument (DocumentID, ModuleID, Title) VALUES (?, 21, 'del administrador')",
                     {rt::Variant(his)});
    EXPECT_EQ(readFirst(*admin,
                        "SELECT string_agg(title, ',' ORDER BY documentid) FROM docdocument WHERE documentid "
                        "IN (" +
                            std::to_string(hers) + ", " + std::to_string(his) + ")"),
              "de Eva,del administrador");
}

TEST_F(ClerkWritesOnServer, ATableAnUpgradeAddsIsWrittenOnlyWhenListed) {
    // An upgrade that makes a table of her list anew (the cost recalculation's scratch rows) and a
    // table of its own: she writes the first, and only reads the second.
    admin->execNative("DROP TABLE docrecalccostpricetmp");
    std::vector<platform::db::Migration> upgrade = platform::db::builtinMigrations();
    upgrade.push_back(platform::db::Migration{
        upgrade.back().version + 1, "later_tables",
        "CREATE TABLE docRecalcCostPriceTMP (UserID INTEGER, DocumentID INTEGER, Poliza INTEGER);"
        "CREATE TABLE engLaterSetting (LaterSettingID INTEGER PRIMARY KEY, Value TEXT);"
        "INSERT INTO engLaterSetting (LaterSettingID, Value) VALUES (1, 'de la empresa');"});
    platform::db::PgSchemaConnection schema(*admin);
    ASSERT_EQ(platform::db::applyMigrations(schema, upgrade), 1);
    auto raw = engine::PgConnection::open(addressAs(clerk, database));
    EXPECT_NO_THROW(raw->execNative("INSERT INTO docrecalccostpricetmp (userid, documentid) VALUES (3, 1)"));
    EXPECT_EQ(readFirst(*raw, "SELECT value FROM englatersetting"), "de la empresa");
    EXPECT_THROW(raw->execNative("UPDATE englatersetting SET value = 'de Eva'"), rt::Error);
    EXPECT_EQ(raw->lastSqlState(), "42501");
    EXPECT_EQ(readFirst(*admin, "SELECT value FROM englatersetting"), "de la empresa");
    // Its key, given by a sequence, is kept in range as the others are.
    EXPECT_EQ(readFirst(*admin,
                        "SELECT count(*) FROM pg_trigger WHERE tgname = 'jet_key_in_range' AND tgrelid = "
                        "'englatersetting'::regclass"),
              "1");
}

TEST_F(ClerkWritesOnServer, TakingHerRightsLeavesHerNothing) {
    const std::string held =
        "SELECT (SELECT count(*) FROM pg_class AS c WHERE c.relnamespace = current_schema()::regnamespace AND "
        "c.relkind IN ('r', 'p', 'v') AND (has_table_privilege($1, c.oid, 'SELECT, INSERT, UPDATE, DELETE, "
        "TRUNCATE, REFERENCES, TRIGGER') OR has_any_column_privilege($1, c.oid, 'SELECT, INSERT, UPDATE, "
        "REFERENCES'))) || '|' || (SELECT count(*) FROM pg_class AS c WHERE c.relnamespace = "
        "current_schema()::regnamespace AND CASE WHEN c.relkind = 'S' THEN has_sequence_privilege($1, c.oid, "
        "'USAGE, SELECT, UPDATE') ELSE false END) || '|' || (SELECT count(*) FROM pg_default_acl AS d, "
        "aclexplode(d.defaclacl) AS a WHERE "
        "a.grantee = to_regrole($1)) || '|' || (SELECT count(*) FROM pg_namespace AS n, aclexplode(n.nspacl) AS a "
        "WHERE n.nspname = current_schema() AND a.grantee = to_regrole($1))";
    const engine::Params role{rt::Variant(clerk)};
    const engine::PgRows given = admin->queryNative(held, role);
    ASSERT_FALSE(given.rows.empty());
    EXPECT_NE(given.rows[0][0].toString(), "0|0|0|0");
    platform::db::revokeClerkRights(*admin, clerk);
    EXPECT_EQ(admin->queryNative(held, role).rows[0][0].toString(), "0|0|0|0");
    // Given again and taken again: the same nothing.
    platform::db::grantClerkRights(*admin, clerk);
    EXPECT_EQ(admin->queryNative(held, role).rows[0][0].toString(), given.rows[0][0].toString());
    platform::db::revokeClerkRights(*admin, clerk);
    EXPECT_EQ(admin->queryNative(held, role).rows[0][0].toString(), "0|0|0|0");
}

}  // namespace
