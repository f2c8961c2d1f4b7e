#include "platform/db/ClerkRights.h"

#include "platform/engine/PgConnection.h"
#include "runtime/Error.h"

namespace platform::db {

namespace {

// What a clerk's role may do to a table beside reading it.
enum Write : unsigned { kInsert = 1, kUpdate = 2, kDelete = 4 };

struct ClerkWrite {
    const char* table;     // as the program writes it; the server's name is its lower case
    unsigned what;         // Write bits
    const char* columns;   // UPDATE only of these (comma-separated), or null for the whole row
    const char* notThese;  // UPDATE of every column but these (comma-separated), or null
};

constexpr unsigned kRow = kInsert | kUpdate;
constexpr unsigned kAll = kInsert | kUpdate | kDelete;

// Every write a clerk's own commands make, table by table (found from the statements, recordsets
// and records the program writes through, leaving out the administrator's commands: `setting`,
// `user`, the upgrade and a new database). A table not here is only read: the settings, the
// users and their rights, the catalogues the administrator keeps, every table holding SQL text or
// column names the program runs (engDocumentExtraField, engModuleExtraField, engAddendaFieldRef,
// jetcolumnspelling), the schema's records and the log's rows once written.
constexpr ClerkWrite kClerkWrites[] = {
    // The documents, their lines and what their save writes beside them.
    {"docDocument", kRow, nullptr, nullptr},
    {"docDocumentItem", kRow, nullptr, nullptr},
    {"docDocumentExtra", kRow, nullptr, nullptr},
    {"docDocumentStatus", kInsert, nullptr, nullptr},
    {"docDocumentTaxDetail", kAll, nullptr, nullptr},
    {"docDocumentTaxSum", kRow, nullptr, nullptr},
    {"docDocumentTax", kRow, nullptr, nullptr},
    {"docDocumentVersionHold", kAll, nullptr, nullptr},  // its mark also by the documents' triggers
    {"docDocumentCommission", kAll, nullptr, nullptr},
    {"docDocumentCommissionPartner", kAll, nullptr, nullptr},
    {"docDocumentPeriodical", kRow, nullptr, nullptr},
    {"docDocumentHeaderFooterTemplate", kAll, nullptr, nullptr},
    {"orgAddendaValor", kAll, nullptr, nullptr},
    {"ImportDocumentItem", kInsert | kDelete, nullptr, nullptr},
    {"TempDocumentPeriodical", kInsert | kDelete, nullptr, nullptr},
    {"BuyOrderProduct", kAll, nullptr, nullptr},
    {"docProductImport", kRow, nullptr, nullptr},
    {"docProductImportDocumentDetail", kInsert | kDelete, nullptr, nullptr},
    {"docProductImportInvoiceItem", kAll, nullptr, nullptr},
    // Stock: the kardex, lots, series, racks, packages, deliveries and costs.
    {"orgProductKardex", kAll, nullptr, nullptr},
    {"docDocumentLot", kAll, nullptr, nullptr},
    {"docDocumentSerialNumber", kAll, nullptr, nullptr},
    {"docDocumentItemSerialNumber", kAll, nullptr, nullptr},
    {"docDocumentRack", kAll, nullptr, nullptr},
    {"docPackage", kAll, nullptr, nullptr},
    {"docPackageItem", kAll, nullptr, nullptr},
    {"docDocumentDeliveryAgenda", kRow, nullptr, nullptr},
    {"docDocumentDeliveryHistory", kInsert, nullptr, nullptr},
    {"docRecalcCostPriceTMP", kInsert | kDelete, nullptr, nullptr},
    // Recipes and payroll lines.
    {"pxqReceta", kAll, nullptr, nullptr},
    {"pxqRecetaProducto", kAll, nullptr, nullptr},
    {"pxqRecetaProductoInsumo", kAll, nullptr, nullptr},
    {"pxqRecetaProductoReceta", kAll, nullptr, nullptr},
    {"orgPayrollItemHorasExtras", kAll, nullptr, nullptr},
    {"orgPayrollItemIncapacidades", kAll, nullptr, nullptr},
    // Payments, their operations and agendas.
    {"docDocumentPayment", kRow, nullptr, nullptr},
    {"docDocumentPaymentEspejo", kRow, nullptr, nullptr},
    {"docDocumentPaymentAgenda", kRow, nullptr, nullptr},
    {"docDocumentLoanPaymentAgenda", kAll, nullptr, nullptr},
    {"docFinancialOperation", kAll, nullptr, nullptr},
    {"docBankTransfer", kAll, nullptr, nullptr},
    {"docCheck", kAll, nullptr, nullptr},
    {"docCashFlowTemp", kInsert | kDelete, nullptr, nullptr},
    {"docDocumentAccountReceivableTmp", kAll, nullptr, nullptr},
    {"docDocumentAccountPayableTmp", kAll, nullptr, nullptr},
    {"accPoliza", kUpdate, nullptr, nullptr},
    {"accPolizasPorDocumentID", kAll, nullptr, nullptr},
    // CFDi: a document's CFDi row (its stamp's forward moves; the stamped rows' own rules hold
    // for every role), its relations, the SAT register but for the columns of a stamp, and the
    // printed representation's rows.
    {"docDocumentCFD", kAll, nullptr, nullptr},
    {"docDocumentCFDIRelacionados", kInsert | kDelete, nullptr, nullptr},
    {"docDocumentCFDiSAT", kAll, nullptr,
     "uuid,rfcemisor,rfcreceptor,rfcpac,fechaemision,fechacertificacion,total,tipocomprobante,version"},
    {"docDocumentItemCFDiSAT", kRow, nullptr, nullptr},
    {"docDocumentItemTaxCFDiSAT", kInsert, nullptr, nullptr},
    {"docDocumentCFDiSATPorComprobar", kInsert | kDelete, nullptr, nullptr},
    {"docDocumentCFDIPrintTMP", kInsert | kDelete, nullptr, nullptr},
    {"docDocumentCFDIPagoPrintTMP", kInsert | kDelete, nullptr, nullptr},
    // Parties and products as the documents' commands add them (a new customer, a supplier from a
    // received CFDi, a product bought for the first time, a customer's price).
    {"orgBusinessEntity", kRow, nullptr, nullptr},
    {"orgBusinessEntityMainInfo", kRow, nullptr, nullptr},
    {"orgAddress", kRow, nullptr, nullptr},
    {"orgAddressDetail", kRow, nullptr, nullptr},
    {"orgContact", kRow, nullptr, nullptr},
    {"orgCommunicationChannel", kInsert, nullptr, nullptr},
    {"orgCustomer", kRow, nullptr, nullptr},
    {"orgSupplier", kRow, nullptr, nullptr},
    {"orgEmployee", kInsert, nullptr, nullptr},
    {"orgFinancialEntity", kRow, nullptr, nullptr},
    {"orgIdentificationKey", kRow, nullptr, nullptr},
    {"orgTender", kInsert, nullptr, nullptr},
    {"orgProject", kInsert, nullptr, nullptr},
    {"orgCostCenter", kInsert, nullptr, nullptr},
    {"orgDepot", kInsert, nullptr, nullptr},
    {"orgProduct", kRow, nullptr, nullptr},
    {"orgProductSupplier", kRow, nullptr, nullptr},
    {"orgProductCustomerSalePrice", kRow, nullptr, nullptr},
    // The opening balances' sheets, read into these before they become documents.
    {"ImportSaldosInicialesBancos", kInsert | kDelete, nullptr, nullptr},
    {"ImportSaldosInicialesCliente", kInsert | kDelete, nullptr, nullptr},
    {"ImportSaldosInicialesInventario", kInsert | kDelete, nullptr, nullptr},
    {"ImportSaldosInicialesProveedor", kInsert | kDelete, nullptr, nullptr},
    // The window's own records: attached files, who holds a record open, the exchange rate a
    // document takes, and the lock every user action takes (a LOCK TABLE needs UPDATE).
    {"engModuleFile", kAll, nullptr, nullptr},
    {"engRecordUse", kInsert | kDelete, nullptr, nullptr},
    {"engRefCurrency", kUpdate, "rate", nullptr},
    {"engUserActionLock", kUpdate, nullptr, nullptr},
    // The log: written, never changed or emptied.
    {"engTableLog", kInsert, nullptr, nullptr},
    // The rows of the settings a clerk's commands write, once the table keeps to the policies
    // addClerkSettingRows makes.
    {"engParameter", kInsert | kUpdate, "value", nullptr},
    {"engModuleParameter", kInsert | kUpdate, "value", nullptr},
};

// The tables whose rows only the policies' rows may be written by a clerk.
bool policyTable(std::string_view table) { return table == "engParameter" || table == "engModuleParameter"; }

std::string verbs(unsigned what) {
    std::string v;
    if (what & kInsert) v += "INSERT";
    if (what & kDelete) v += v.empty() ? "DELETE" : ", DELETE";
    return v;
}

// Runs every statement the query makes (one text per row).
void runMade(engine::PgConnection& server, const std::string& query, const engine::Params& params) {
    const engine::PgRows made = server.queryNative(query, params);
    for (const auto& row : made.rows)
        if (!row.empty() && !row[0].isNull() && !row[0].toString().empty()) server.execNative(row[0].toString());
}

// Gives `login` the writes of one entry on the table, when the schema has it. Names are quoted by
// the server; the texts passed are the list's own.
void grantWrite(engine::PgConnection& server, const std::string& login, const std::string& table, unsigned what,
                const char* columns, const char* notThese) {
    const engine::Params params{rt::Variant(login),
                                rt::Variant(table),
                                rt::Variant(verbs(what)),
                                rt::Variant(std::string(columns ? columns : "")),
                                rt::Variant(std::string(notThese ? notThese : "")),
                                rt::Variant(std::string((what & kUpdate) ? "1" : "0")),
                                rt::Variant(std::string(policyTable(table) ? "1" : "0"))};
    // The row's table; an UPDATE of named columns, of all but the named ones, or of the row.
    runMade(
        server,
        "SELECT CASE WHEN $3::text <> '' THEN format('GRANT %s ON %I.%I TO %I; ', $3::text, n.nspname, c.relname, "
        "$1::text) "
        "ELSE '' END || CASE WHEN $6::text <> '1' THEN '' WHEN $4::text <> '' THEN format('GRANT UPDATE (%s) ON %I.%I "
        "TO %I', "
        "(SELECT string_agg(quote_ident(btrim(w)), ', ') FROM unnest(string_to_array($4::text, ',')) AS w), "
        "n.nspname, c.relname, $1::text) WHEN $5::text <> '' THEN format('GRANT UPDATE (%s) ON %I.%I TO %I', "
        "(SELECT string_agg(quote_ident(a.attname), ', ' ORDER BY a.attnum) FROM pg_attribute AS a WHERE "
        "a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped AND a.attname <> ALL "
        "(string_to_array($5::text, ','))), n.nspname, c.relname, $1::text) ELSE format('GRANT UPDATE ON %I.%I TO %I', "
        "n.nspname, c.relname, $1::text) END FROM pg_class AS c INNER JOIN pg_namespace AS n ON n.oid = "
        "c.relnamespace WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') AND c.relname = "
        "lower($2::text) AND ($7::text <> '1' OR c.relrowsecurity)",
        params);
}

}  // namespace

void grantClerkRights(engine::PgConnection& server, const std::string& login) {
    const engine::Params role{rt::Variant(login)};
    // From nothing: whatever she held before (an earlier version's rights) goes first.
    revokeClerkRights(server, login);
    // Every table read, and the key sequences taken (never set); the same for what an
    // administrator's later upgrade makes there: a new table is only read unless it is listed
    // (each upgrade brings the clerks to the list again, see Migrations.cpp).
    runMade(server,
            "SELECT format('GRANT USAGE ON SCHEMA %1$I TO %2$I; "
            "GRANT SELECT ON ALL TABLES IN SCHEMA %1$I TO %2$I; "
            "GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA %1$I TO %2$I; "
            "ALTER DEFAULT PRIVILEGES IN SCHEMA %1$I GRANT SELECT ON TABLES TO %2$I; "
            "ALTER DEFAULT PRIVILEGES IN SCHEMA %1$I GRANT USAGE, SELECT ON SEQUENCES TO %2$I', "
            "current_schema(), $1::text)",
            role);
    for (const ClerkWrite& w : kClerkWrites) grantWrite(server, login, w.table, w.what, w.columns, w.notThese);
    // The modules' extra fields, kept in the table each module's "TableExtraFields" names (made by
    // the administrator): its rows are the documents'. Never a table of the settings' kind.
    if (server.queryNative("SELECT to_regclass('engmoduleparameter') IS NULL").rows.at(0).at(0).toDouble() != 0) return;
    const engine::PgRows extra = server.queryNative(
        "SELECT DISTINCT lower(btrim(value)) COLLATE \"C\" FROM engmoduleparameter WHERE parameterkey = "
        "'TableExtraFields' AND "
        "btrim(coalesce(value, '')) NOT IN ('', '0') AND left(lower(btrim(value)) COLLATE \"C\", 3) NOT IN ('eng', "
        "'jet')");
    for (const auto& row : extra.rows)
        if (!row.empty() && !row[0].isNull()) grantWrite(server, login, row[0].toString(), kRow, nullptr, nullptr);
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

void keepClerkKeysInRange(engine::PgConnection& server) {
    // One row stored with a key at the top of the range would take its table's sequence there
    // (keys are reserved above the highest stored) and stop every later save of the table. A key
    // the table's sequence has handed out passes at once (the trigger's condition); above it, only
    // a key some key sequence of the schema has handed out (a line's or a detail's key that is its
    // document's or party's) or the tables' owner, the administrator's imports and upgrades.
    server.execNative(R"SQL(
CREATE OR REPLACE FUNCTION jetkeyinrange() RETURNS trigger
LANGUAGE plpgsql SET search_path = pg_catalog, pg_temp AS $$
DECLARE
    k bigint;
    handed bigint;
BEGIN
    IF pg_has_role(current_user, (SELECT c.relowner FROM pg_class AS c WHERE c.oid = TG_RELID), 'MEMBER') THEN
        RETURN NEW;
    END IF;
    k := (to_jsonb(NEW) ->> TG_ARGV[0])::bigint;
    IF TG_OP = 'UPDATE' AND k IS NOT DISTINCT FROM (to_jsonb(OLD) ->> TG_ARGV[0])::bigint THEN
        RETURN NEW;
    END IF;
    SELECT max(s.last_value) INTO handed FROM pg_sequences AS s WHERE s.schemaname = TG_TABLE_SCHEMA;
    IF k > coalesce(handed, 0) THEN
        RAISE EXCEPTION 'La clave "%" = % de la tabla "%" no la ha dado el servidor: las claves nuevas las da el programa al guardar. No se guardó nada.',
            TG_ARGV[0], k, TG_TABLE_NAME;
    END IF;
    RETURN NEW;
END $$;
DO $$
DECLARE
    r record;
BEGIN
    FOR r IN SELECT c.oid::regclass AS target, a.attname AS key_column,
                    pg_get_serial_sequence(c.oid::regclass::text, a.attname) AS seq
             FROM pg_class AS c INNER JOIN pg_attribute AS a ON a.attrelid = c.oid
             WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind IN ('r', 'p')
               AND a.attnum > 0 AND NOT a.attisdropped AND a.attidentity <> '' LOOP
        EXECUTE format('CREATE OR REPLACE TRIGGER jet_key_in_range BEFORE INSERT OR UPDATE OF %1$I ON %2$s '
                       'FOR EACH ROW WHEN (NEW.%1$I > coalesce(pg_catalog.pg_sequence_last_value(%3$L::regclass), 0)) '
                       'EXECUTE FUNCTION %4$I.jetkeyinrange(%5$L)',
                       r.key_column, r.target, r.seq, current_schema(), r.key_column);
    END LOOP;
END $$;
)SQL");
}

void bringClerksToTheirRights(engine::PgConnection& server) {
    keepClerkKeysInRange(server);
    const engine::PgRows clerks = server.queryNative(
        "SELECT l.login FROM enguserlogin AS l INNER JOIN enguser AS u ON u.userid = l.userid "
        "INNER JOIN pg_roles AS r ON r.rolname::text COLLATE \"C\" = l.login::text COLLATE \"C\" "
        "WHERE coalesce(u.isadministrator, 0) = 0 AND r.rolname <> current_user AND NOT r.rolsuper "
        "ORDER BY l.login");
    for (const auto& row : clerks.rows)
        if (!row.empty() && !row[0].isNull()) grantClerkRights(server, row[0].toString());
}

}  // namespace platform::db
