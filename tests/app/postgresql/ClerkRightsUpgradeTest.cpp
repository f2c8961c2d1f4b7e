// A clerk added by an earlier version was given writes on every table but the users' own. The
// upgrade that brings the clerks' rights takes her writes on the settings away, leaves her the
// rows her own commands write and all the documents, and leaves the administrator's rights as
// they were. The database is made on the server DOCUMENTS_TEST_POSTGRESQL names, with the
// migrations before that upgrade; without a server the test skips.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "ServerRoles.h"
#include "platform/db/Migrations.h"
#include "platform/db/PgSchemaConnection.h"
#include "platform/engine/PgConnection.h"
#include "runtime/Error.h"

using serverroles::addressAs;
using serverroles::serverAddress;

namespace {

std::string first(engine::PgConnection& db, const std::string& sql) {
    const engine::PgRows rows = db.queryNative(sql);
    return rows.rows.empty() || rows.rows[0].empty() ? std::string("(ninguna)") : rows.rows[0][0].toString();
}

TEST(ClerkRightsUpgrade, AClerkAddedBeforeOnlyReadsTheSettingsAfterTheUpgrade) {
    if (!serverAddress()) GTEST_SKIP() << "DOCUMENTS_TEST_POSTGRESQL names no server";
    const std::string suffix = std::to_string(::getpid());
    const std::string database = "clerk_rights_" + suffix;
    const std::string ana = "ana_rights_" + suffix;
    auto server = engine::PgConnection::open(serverAddress());
    const std::string owner = first(*server, "SELECT current_user");
    server->execNative("CREATE DATABASE " + database);
    serverroles::Roles roles({ana});
    struct Drop {
        std::string name;
        ~Drop() {
            try {
                engine::PgConnection::open(serverAddress())
                    ->execNative("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
            } catch (const rt::Error&) {  // the server went away
            }
        }
    } drop{database};

    auto admin = engine::PgConnection::open(addressAs(owner, database));
    platform::db::PgSchemaConnection schema(*admin);
    std::vector<platform::db::Migration> before;
    for (const platform::db::Migration& m : platform::db::builtinMigrations())
        if (m.name.find("stamped_document_guard") == std::string::npos) before.push_back(m);
    // The migrations before the upgrade, then Ana as the earlier `user add` made her.
    ASSERT_LT(before.size(), platform::db::builtinMigrations().size());
    while (!before.empty() && before.back().version > 105) before.pop_back();
    platform::db::applyMigrations(schema, before);
    admin->execNative(
        "INSERT INTO enguser (userid, username, groupid, languageid, isadministrator) VALUES (3, '" + ana +
        "', 1, 1, 0); INSERT INTO enguserlogin (login, userid) VALUES ('" + ana +
        "', 3); DELETE FROM engparameter WHERE key IN ('CFDI_PAC_URL', 'CFDI_PAC_TIMEOUT', 'RecalcularCostos'); "
        "INSERT INTO engparameter (key, value) VALUES ('CFDI_PAC_URL', 'https://pac.example.mx/timbrar'); "
        "INSERT INTO engmoduleparameter (moduleid, parameterkey, value) VALUES (9021, 'ItemDepotID', '0'), (9021, "
        "'FolioMandatory', '1'); DELETE FROM orgbusinessentitycfd WHERE businessentityid = 1; "
        "INSERT INTO orgbusinessentitycfd (businessentityid, csdpasswordfile) VALUES (1, '/srv/csd.password'); "
        "GRANT USAGE ON SCHEMA public TO " +
        ana + "; GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO " + ana +
        "; GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO " + ana +
        "; REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON enguser, enguserlogin, engsecuritymodule, "
        "engsecurityfunctionality FROM " +
        ana);
    auto clerk = engine::PgConnection::open(addressAs(ana, database));
    // Before the upgrade she could point the company's stamps at another provider.
    clerk->execNative("UPDATE engparameter SET value = 'https://otro.example.mx' WHERE key = 'CFDI_PAC_URL'");
    admin->execNative("UPDATE engparameter SET value = 'https://pac.example.mx/timbrar' WHERE key = 'CFDI_PAC_URL'");

    platform::db::applyMigrations(schema);

    const std::string settings =
        "SELECT (SELECT string_agg(key || '=' || value, ',' ORDER BY key) FROM engparameter WHERE key IN "
        "('CFDI_PAC_URL', 'CFDI_PAC_TIMEOUT', 'RecalcularCostos')) || '|' || (SELECT string_agg(parameterkey || '=' "
        "|| value, ',' ORDER BY parameterkey) FROM engmoduleparameter WHERE moduleid = 9021) || '|' || (SELECT "
        "count(*) FROM engparameter) || '|' || (SELECT csdpasswordfile FROM orgbusinessentitycfd WHERE "
        "businessentityid = 1)";
    const std::string kept = first(*admin, settings);
    for (const std::string& sql : {
             std::string("UPDATE engparameter SET value = 'https://otro.example.mx' WHERE key = 'CFDI_PAC_URL'"),
             std::string("INSERT INTO engparameter (key, value) VALUES ('CFDI_PAC_TIMEOUT', '1')"),
             std::string("DELETE FROM engparameter"),
             std::string(
                 "UPDATE engmoduleparameter SET value = '0' WHERE moduleid = 9021 AND parameterkey = 'FolioMandatory'"),
             std::string(
                 "UPDATE engmoduleparameter SET value = '7' WHERE moduleid = 9021 AND parameterkey = 'ItemDepotID'"),
             std::string("UPDATE orgbusinessentitycfd SET csdpasswordfile = '/tmp/clave' WHERE businessentityid = 1"),
             std::string("UPDATE enguser SET isadministrator = -1 WHERE userid = 3"),
         }) {
        SCOPED_TRACE(sql);
        EXPECT_THROW(clerk->execNative(sql), rt::Error);
        EXPECT_EQ(clerk->lastSqlState(), "42501");
    }
    EXPECT_EQ(first(*admin, settings), kept);
    // The rows her own commands write, and the documents, stay hers to write.
    EXPECT_NO_THROW(clerk->execNative("INSERT INTO engparameter (key, value) VALUES ('RecalcularCostos', '1')"));
    EXPECT_NO_THROW(clerk->execNative(
        "UPDATE engmoduleparameter SET value = '1' WHERE moduleid = 9021 AND parameterkey = 'ItemDepotID'"));
    EXPECT_NO_THROW(clerk->execNative("INSERT INTO docdocument (documentid, moduleid) VALUES (50, 21)"));
    const std::string parameters = first(*admin, "SELECT count(*) FROM engparameter");
    EXPECT_EQ(first(*admin, settings),
              "CFDI_PAC_URL=https://pac.example.mx/timbrar,RecalcularCostos=1|FolioMandatory=1,ItemDepotID=1|" +
                  parameters + "|/srv/csd.password");
    // The administrator keeps every right.
    EXPECT_NO_THROW(
        admin->execNative("UPDATE engparameter SET value = 'https://nuevo.example.mx' WHERE key = "
                          "'CFDI_PAC_URL'; DELETE FROM engparameter WHERE key = 'RecalcularCostos'"));
}

}  // namespace
