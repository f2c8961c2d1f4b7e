#include "platform/db/ClerkRights.h"

#include "platform/engine/PgConnection.h"
#include "runtime/Error.h"

namespace platform::db {

namespace {

// The tables a clerk's role reads and never writes (engParameter and engModuleParameter: but for
// the policies' rows), by their names on the server.
constexpr const char* kSettingTables =
    "'enguser', 'enguserlogin', 'engsecuritymodule', 'engsecurityfunctionality', 'engparameter', "
    "'engmoduleparameter', 'orgbusinessentitycfd'";
// The settings tables whose policies let a clerk add or change some rows.
constexpr const char* kPolicyTables = "'engparameter', 'engmoduleparameter'";
// The columns of a register row that are the stamp's: written when the row is made, never after.
constexpr const char* kRegisterStampColumns =
    "'uuid', 'rfcemisor', 'rfcreceptor', 'rfcpac', 'fechaemision', 'fechacertificacion', 'total', "
    "'tipocomprobante', 'version'";

// Runs every statement the query makes (one text per row).
void runMade(engine::PgConnection& server, const std::string& query, const engine::Params& params) {
    const engine::PgRows made = server.queryNative(query, params);
    for (const auto& row : made.rows)
        if (!row.empty() && !row[0].isNull()) server.execNative(row[0].toString());
}

}  // namespace

void grantClerkRights(engine::PgConnection& server, const std::string& login) {
    const engine::Params role{rt::Variant(login)};
    // Everything read and written, in the schema the database works in and in the tables an
    // administrator's later upgrade makes there...
    runMade(server,
            "SELECT format('GRANT USAGE ON SCHEMA %1$I TO %2$I; "
            "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %1$I TO %2$I; "
            "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %1$I TO %2$I; "
            "ALTER DEFAULT PRIVILEGES IN SCHEMA %1$I GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO %2$I; "
            "ALTER DEFAULT PRIVILEGES IN SCHEMA %1$I GRANT USAGE, SELECT, UPDATE ON SEQUENCES TO %2$I', "
            "current_schema(), $1::text)",
            role);
    // ...but the settings, only read (and a policy's rows, only once the table keeps to them)...
    runMade(server,
            std::string("SELECT format('REVOKE INSERT, UPDATE, DELETE, TRUNCATE ON %I.%I FROM %I', n.nspname, "
                        "c.relname, $1::text) || CASE WHEN c.relrowsecurity AND c.relname IN (") +
                kPolicyTables +
                ") THEN format('; GRANT INSERT, UPDATE (value) ON %I.%I TO %I', n.nspname, c.relname, $1::text) "
                "ELSE '' END FROM pg_class AS c INNER JOIN pg_namespace AS n ON n.oid = c.relnamespace "
                "WHERE n.nspname = current_schema() AND c.relkind = 'r' AND c.relname IN (" +
                kSettingTables + ")",
            role);
    // ...and of the register, the columns that are not the stamp's.
    runMade(server,
            std::string("SELECT format('REVOKE UPDATE ON %I.docdocumentcfdisat FROM %I; GRANT UPDATE (%s) ON "
                        "%I.docdocumentcfdisat TO %I', table_schema, $1::text, string_agg(quote_ident(column_name), "
                        "', ' ORDER BY ordinal_position), table_schema, $1::text) FROM information_schema.columns "
                        "WHERE table_schema = current_schema() AND table_name = 'docdocumentcfdisat' AND "
                        "column_name NOT IN (") +
                kRegisterStampColumns + ") GROUP BY table_schema",
            role);
}

void revokeClerkRights(engine::PgConnection& server, const std::string& login) {
    runMade(server,
            "SELECT format('REVOKE ALL ON ALL TABLES IN SCHEMA %1$I FROM %2$I; "
            "REVOKE ALL ON ALL SEQUENCES IN SCHEMA %1$I FROM %2$I; "
            "ALTER DEFAULT PRIVILEGES IN SCHEMA %1$I REVOKE ALL ON TABLES FROM %2$I; "
            "ALTER DEFAULT PRIVILEGES IN SCHEMA %1$I REVOKE ALL ON SEQUENCES FROM %2$I; "
            "REVOKE ALL ON SCHEMA %1$I FROM %2$I', current_schema(), $1::text)",
            {rt::Variant(login)});
}

void addClerkSettingRows(engine::PgConnection& server) {
    // The owner (the administrator who made the tables) is not bound by the policies; every other
    // role reads every row and, where its table rights let it, writes only these: a change of any
    // other row is refused (the row it would leave breaks the policy), not passed over in silence.
    server.execNative(
        "ALTER TABLE engparameter ENABLE ROW LEVEL SECURITY; "
        "CREATE POLICY suite_read ON engparameter FOR SELECT USING (true); "
        "CREATE POLICY suite_clerk_adds ON engparameter FOR INSERT WITH CHECK "
        "((key IN ('AskIfTypeOfExpenseNotAssigned', 'RecalcularCostos') AND value = '1') "
        "OR (key = 'DecimalsOtherAmount' AND value = '6')); "
        "CREATE POLICY suite_clerk_changes ON engparameter FOR UPDATE USING (true) "
        "WITH CHECK (key = 'DecimalsOtherAmount' AND value = '6'); "
        "ALTER TABLE engmoduleparameter ENABLE ROW LEVEL SECURITY; "
        "CREATE POLICY suite_read ON engmoduleparameter FOR SELECT USING (true); "
        "CREATE POLICY suite_clerk_adds ON engmoduleparameter FOR INSERT WITH CHECK "
        "(parameterkey = 'ItemDepotID' AND value = '1'); "
        "CREATE POLICY suite_clerk_changes ON engmoduleparameter FOR UPDATE USING (true) "
        "WITH CHECK (parameterkey = 'ItemDepotID' AND value = '1')");
}

void bringClerksToTheirRights(engine::PgConnection& server) {
    const engine::PgRows clerks = server.queryNative(
        "SELECT l.login FROM enguserlogin AS l INNER JOIN enguser AS u ON u.userid = l.userid "
        "INNER JOIN pg_roles AS r ON r.rolname::text COLLATE \"C\" = l.login::text COLLATE \"C\" "
        "WHERE coalesce(u.isadministrator, 0) = 0 AND r.rolname <> current_user AND NOT r.rolsuper "
        "ORDER BY l.login");
    for (const auto& row : clerks.rows)
        if (!row.empty() && !row[0].isNull()) grantClerkRights(server, row[0].toString());
}

}  // namespace platform::db
