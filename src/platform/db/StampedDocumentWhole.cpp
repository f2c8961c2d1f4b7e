#include "platform/db/StampedDocumentWhole.h"

#include <sqlite3.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/db/Migrations.h"
#include "platform/db/PgSchemaConverter.h"
#include "platform/db/SqlExec.h"
#include "platform/db/StampedDocumentGuard.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/PgConnection.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace platform::db {

#define WHOLE_KEPT                                                                                                 \
    "El documento está timbrado o se está timbrando: sus importes, su cliente, sus fechas, su moneda, su serie " \
    "y folio y sus demás datos no se pueden cambiar."
#define LINES_KEPT \
    "El documento está timbrado o se está timbrando: sus líneas no se pueden agregar, cambiar ni suprimir."
#define STAMP_RECORD_KEPT                                                                                     \
    "El documento está timbrado: los datos de su timbre (folio fiscal, sellos, certificados, cadenas, XML, " \
    "fechas y datos del CFDi) no se pueden cambiar."
#define BARE_STAMP                                                                                                 \
    "Un CFDi se marca timbrado solo con su timbre (folio fiscal, XML timbrado y sello del SAT), en timbrado solo " \
    "con el comprobante enviado, y cancelado ante el SAT solo si está timbrado."
#define NOT_REPLACED "No se pueden suprimir documentos timbrados ni los que se están timbrando."
#define TAXES_KEPT \
    "El documento está timbrado o se está timbrando: sus impuestos no se pueden agregar, cambiar ni suprimir."

const char* const kStampedDocumentKeptMessage = WHOLE_KEPT;
const char* const kStampedLinesKeptMessage = LINES_KEPT;
const char* const kStampRecordKeptMessage = STAMP_RECORD_KEPT;
const char* const kStampWithoutVoucherMessage = BARE_STAMP;
const char* const kStampedTaxesKeptMessage = TAXES_KEPT;

namespace {

// What the program still writes on a document of the company's once its CFDi is stamped or under
// way (DocRecipientID 2, a supplier's, carries a CFDi received and is not held). Each group says
// which work writes it.
constexpr const char* kDocumentChanges[] = {
    // Cancellation, in the books and at the SAT: when, who, the reason, and the reason's name the
    // cancellation adds to the legend.
    "CancelledOn", "CancelledBy", "CancellationReasonID", "Legend",
    // Payments: the sum paid, the balance, the paid status, the last payment's day, the payment
    // calendar (its text, and its being sent to the customer).
    "TotalPaid", "Balance", "StatusPaidID", "DateLastPayment", "PaymentCalendarDetail", "PaymentTermSent",
    // The documents made from it afterwards and what they move back on it: the links, its
    // delivery and rack statuses, its globalization.
    "DestinationDocumentID", "SourceDocumentID", "StatusDeliveryID", "StatusDeliveredID", "StatusRackID", "Globalized",
    // Its follow-up: the extra status, the validation, the two authorizations, the printing.
    "StatusExtraID", "ValidatedOn", "ValidatedBy", "Authorized", "AuthorizedOn", "AuthorizedBy", "Authorized2",
    "Authorized2On", "Authorized2By", "PrintedOn", "PrintedBy", "PrinterName", "PrinterSerial",
    // What the document window leaves editable on a stamped document: the title, the customer's
    // reference, the classifying lists (campaign, cost center, warehouse, language, project, sales
    // representative, tender, vehicle), the delivery date, the free fields, the comments panel.
    "Title", "CustomerReference", "CampaignID", "CostCenterID", "DepotID", "LanguageID", "ProjectID",
    "SalesRepContactID", "TenderID", "VehicleID", "DateDocDelivery", "Custom1", "Custom2", "Custom3", "Custom4",
    "Comments",
    // The record's bookkeeping: the user who has it open, its version and the version's writer,
    // its synchronization with a branch.
    "UserID", "RowVersion", "RowVersionBy", "RowVersionFrom", "MustBeSynchronized", "SynchroMasterDocumentID",
    "SynchroBranchID", "SynchroVersionSyncID"};

// A line's cost, which the cost recalculation moves on every line that took the product out of
// stock: no part of the CFDi.
constexpr const char* kLineChanges[] = {"CostPrice", "TotalCost"};

// A stamped row: its cancellation at the SAT (the status, the provider's refusal, the substitute
// the clerk chose), the printed file, and the last stamping or sending error shown.
constexpr const char* kStampChanges[] = {"CFDCancelledStatusID", "CFDCancelStatusError", "CFDUUIDSustitucion",
                                         "CFDFilePDF", "CFDStatusError"};

bool wholeListed(std::span<const char* const> list, const std::string& column) {
    return std::any_of(list.begin(), list.end(), [&](const char* c) { return rt::iequals(c, column); });
}

std::string wholeQuoted(const std::string& column) { return "\"" + column + "\""; }

// "NEW.a IS NOT OLD.a OR ...", for every column of `columns` not in `changes`.
std::string wholeAnyChanged(std::span<const RuleColumn> columns, std::span<const char* const> changes) {
    std::string out;
    for (const RuleColumn& c : columns) {
        if (wholeListed(changes, c.name)) continue;
        const std::string n = "NEW." + wholeQuoted(c.name), o = "OLD." + wholeQuoted(c.name);
        std::string test;
        if (c.nullIsZero)
            test = "IFNULL(" + n + ", 0) IS NOT IFNULL(" + o + ", 0)";
        else if (!c.nullBecomes.empty())
            test = "IFNULL(" + n + ", " + c.nullBecomes + ") IS NOT " + o;
        else
            test = n + " IS NOT " + o;
        out += (out.empty() ? "" : "\n    OR ") + test;
    }
    return out.empty() ? "1 = 0" : out;
}

std::string wholeRefuse(const char* message, const std::string& where) {
    return "BEGIN\n    SELECT RAISE(ABORT, '" + std::string(message) + "') WHERE " + where + ";\nEND;\n";
}

const std::string kWholeHeld =
    "(" + engine::idText(engine::cfdStatus::kUnderWay) + ", " + engine::idText(engine::cfdStatus::kStamped) + ")";
const std::string kWholeStamped = engine::idText(engine::cfdStatus::kStamped);
const std::string kWholeUnderWay = engine::idText(engine::cfdStatus::kUnderWay);
// A supplier's document or payment carries the stamp of a CFDi it received, out of these rules.
const std::string kWholeSupplier = engine::idText(engine::docRecipient::kSupplier);

// The company's document `id` (an expression) is stamped or under way.
std::string wholeDocumentHeld(const std::string& id) {
    return "EXISTS (SELECT 1 FROM docDocument AS hd INNER JOIN docDocumentCFD AS hc ON hc.DocumentID = hd.DocumentID "
           "WHERE hd.DocumentID = " +
           id + " AND hd.DocRecipientID IS NOT " + kWholeSupplier + " AND hc.CFDStatusID IN " + kWholeHeld + ")";
}

// The line `id` is of such a document.
std::string wholeLineHeld(const std::string& id) {
    return "EXISTS (SELECT 1 FROM docDocumentItem AS hi WHERE hi.DocumentItemID = " + id + " AND " +
           wholeDocumentHeld("hi.DocumentID") + ")";
}

// The payment operation `id` is the company's, stamped or under way.
std::string wholeOperationHeld(const std::string& id) {
    return "EXISTS (SELECT 1 FROM docFinancialOperation AS hf INNER JOIN docDocumentCFD AS hc ON "
           "hc.FinancialOperationID = hf.FinancialOperationID AND hc.DocumentID = 0 WHERE hf.FinancialOperationID = " +
           id + " AND hf.DocRecipientID IS NOT " + kWholeSupplier + " AND hc.CFDStatusID IN " + kWholeHeld + ")";
}

// The docDocumentCFD row `row` is of the company's (not of a supplier's document or payment).
std::string wholeIssued(const std::string& row) {
    return "NOT EXISTS (SELECT 1 FROM docDocument AS id WHERE id.DocumentID = " + row + ".DocumentID AND " + row +
           ".DocumentID <> 0 AND id.DocRecipientID = " + kWholeSupplier +
           ") AND NOT EXISTS (SELECT 1 FROM docFinancialOperation AS if2 "
           "WHERE if2.FinancialOperationID = " +
           row + ".FinancialOperationID AND " + row + ".DocumentID = 0 AND if2.DocRecipientID = " + kWholeSupplier +
           ")";
}

std::string wholeEmpty(const std::string& value) { return "IFNULL(" + value + ", '') = ''"; }

// What a row moving to a status lacks: a stamp without the provider's answer (the folio fiscal,
// the stamped XML's file, the SAT's seal), a stamp under way without the voucher sent, a
// cancellation at the SAT of what is not stamped. `from` is the row's status before, `cancelledFrom`
// its SAT cancellation status before.
std::string wholeLacking(const std::string& from, const std::string& cancelledFrom) {
    return "(NEW.CFDStatusID = " + kWholeStamped + " AND NEW.CFDStatusID IS NOT " + from + " AND (" +
           wholeEmpty("NEW.CFDIFolioFiscal") + " OR " + wholeEmpty("NEW.CFDFileXML") + " OR " +
           wholeEmpty("NEW.CFDISelloDigitalSAT") + "))\n        OR (NEW.CFDStatusID = " + kWholeUnderWay +
           " AND NEW.CFDStatusID IS NOT " + from + " AND " + wholeEmpty("NEW.CFDSentXML") +
           ")\n        OR (NEW.CFDCancelledStatusID = " + kWholeStamped + " AND NEW.CFDCancelledStatusID IS NOT " +
           cancelledFrom + " AND (NEW.CFDStatusID IS NOT " + kWholeStamped + " OR " +
           wholeEmpty("NEW.CFDIFolioFiscal") + "))";
}

// The register row `row` is the record of a live stamp of the company's.
std::string wholeRegisterHeld(const std::string& row) {
    return "EXISTS (SELECT 1 FROM docDocumentCFDiSAT AS hr INNER JOIN docDocumentCFD AS hc ON hc.CFDIFolioFiscal = "
           "hr.UUID AND hc.CFDStatusID = " +
           kWholeStamped +
           " LEFT JOIN docDocument AS hd ON hd.DocumentID = hc.DocumentID AND hc.DocumentID <> 0 LEFT JOIN "
           "docFinancialOperation AS hf ON hf.FinancialOperationID = hc.FinancialOperationID AND hc.DocumentID = 0 "
           "WHERE hr.DocSATID = " +
           row + " AND hd.DocRecipientID IS NOT " + kWholeSupplier + " AND hf.DocRecipientID IS NOT " + kWholeSupplier +
           ")";
}

}  // namespace

const std::span<const char* const> kStampedDocumentColumnsThatChange{kDocumentChanges};
const std::span<const char* const> kStampedLineColumnsThatChange{kLineChanges};
const std::span<const char* const> kStampRowColumnsThatChange{kStampChanges};

// The rules' names begin with "whole_": a server runs a table's triggers in the order of their
// names, and these come after the table's older rules (which answer first with their own
// reasons) and after the one that turns a Null into a column's default.
std::string stampedDocumentWholeScript(std::span<const RuleColumn> document, std::span<const RuleColumn> line,
                                       std::span<const RuleColumn> stamp) {
    std::string s;
    // The document's row: only the wholeListed columns change; it is not replaced.
    s += "CREATE TRIGGER whole_docDocument BEFORE UPDATE ON docDocument\nWHEN " +
         wholeAnyChanged(document, kDocumentChanges) + "\n" +
         wholeRefuse(WHOLE_KEPT,
                     "OLD.DocRecipientID IS NOT " + kWholeSupplier + " AND " + wholeDocumentHeld("OLD.DocumentID"));
    s += "CREATE TRIGGER whole_docDocument_insert BEFORE INSERT ON docDocument\n" +
         wholeRefuse(NOT_REPLACED, wholeDocumentHeld("NEW.DocumentID"));
    // Its lines: none added, changed (but for the cost), removed, nor moved into or out of it; no
    // line taken by a REPLACE or a key moved onto it.
    s += "CREATE TRIGGER whole_docDocumentItem_insert BEFORE INSERT ON docDocumentItem\n" +
         wholeRefuse(LINES_KEPT, wholeDocumentHeld("NEW.DocumentID") + " OR " + wholeLineHeld("NEW.DocumentItemID"));
    s += "CREATE TRIGGER whole_docDocumentItem BEFORE UPDATE ON docDocumentItem\nWHEN " +
         wholeAnyChanged(line, kLineChanges) + "\n" +
         wholeRefuse(LINES_KEPT, wholeDocumentHeld("OLD.DocumentID") + " OR " + wholeDocumentHeld("NEW.DocumentID") +
                                     " OR (NEW.DocumentItemID IS NOT OLD.DocumentItemID AND " +
                                     wholeLineHeld("NEW.DocumentItemID") + ")");
    s += "CREATE TRIGGER whole_docDocumentItem_delete BEFORE DELETE ON docDocumentItem\n" +
         wholeRefuse(LINES_KEPT, wholeDocumentHeld("OLD.DocumentID"));
    // The stamp row: once stamped, every column the stamping wrote is kept.
    s +=
        "CREATE TRIGGER whole_docDocumentCFD BEFORE UPDATE ON docDocumentCFD\nWHEN OLD.CFDStatusID = " + kWholeStamped +
        " AND (" + wholeAnyChanged(stamp, kStampChanges) + ")\n" + wholeRefuse(STAMP_RECORD_KEPT, wholeIssued("OLD"));
    // A stamp, a stamp under way, a cancellation at the SAT: each with what the program writes beside it.
    s += "CREATE TRIGGER whole_docDocumentCFD_arrives BEFORE UPDATE OF CFDStatusID, CFDCancelledStatusID ON "
         "docDocumentCFD\nWHEN NEW.CFDStatusID IS NOT OLD.CFDStatusID OR NEW.CFDCancelledStatusID IS NOT "
         "OLD.CFDCancelledStatusID\n" +
         wholeRefuse(BARE_STAMP, wholeIssued("NEW") + "\n        AND (" +
                                     wholeLacking("OLD.CFDStatusID", "OLD.CFDCancelledStatusID") + ")");
    // No row's key moved onto a stamp's (UPDATE OR REPLACE would delete the stamp's row).
    s += "CREATE TRIGGER whole_docDocumentCFD_key BEFORE UPDATE OF DocumentCFDID, DocumentID, FinancialOperationID "
         "ON docDocumentCFD\nWHEN NEW.DocumentCFDID IS NOT OLD.DocumentCFDID OR NEW.DocumentID IS NOT OLD.DocumentID "
         "OR NEW.FinancialOperationID IS NOT OLD.FinancialOperationID\n" +
         wholeRefuse(NOT_REPLACED,
                     "EXISTS (SELECT 1 FROM docDocumentCFD AS hc WHERE hc.DocumentCFDID <> OLD.DocumentCFDID "
                     "AND hc.CFDStatusID IN " +
                         kWholeHeld +
                         " AND (hc.DocumentCFDID = NEW.DocumentCFDID OR (hc.DocumentID = NEW.DocumentID AND "
                         "hc.FinancialOperationID = NEW.FinancialOperationID)))");
    // A stamped payment's operation: not replaced, not deleted, its key not moved nor taken.
    s += "CREATE TRIGGER whole_docFinancialOperation_insert BEFORE INSERT ON docFinancialOperation\n" +
         wholeRefuse(NOT_REPLACED, wholeOperationHeld("NEW.FinancialOperationID"));
    s += "CREATE TRIGGER whole_docFinancialOperation_key BEFORE UPDATE OF FinancialOperationID ON "
         "docFinancialOperation\nWHEN NEW.FinancialOperationID IS NOT OLD.FinancialOperationID\n" +
         wholeRefuse(NOT_REPLACED, wholeOperationHeld("OLD.FinancialOperationID") + " OR " +
                                       wholeOperationHeld("NEW.FinancialOperationID"));
    s += "CREATE TRIGGER whole_docFinancialOperation_delete BEFORE DELETE ON docFinancialOperation\n" +
         wholeRefuse(NOT_REPLACED, wholeOperationHeld("OLD.FinancialOperationID"));
    // The register's row of a live stamp: not replaced, its key not moved nor taken.
    s += "CREATE TRIGGER whole_docDocumentCFDiSAT_insert BEFORE INSERT ON docDocumentCFDiSAT\n" +
         wholeRefuse(kRegisterStampKeptMessage, wholeRegisterHeld("NEW.DocSATID"));
    s += "CREATE TRIGGER whole_docDocumentCFDiSAT_key BEFORE UPDATE OF DocSATID ON docDocumentCFDiSAT\nWHEN "
         "NEW.DocSATID IS NOT OLD.DocSATID\n" +
         wholeRefuse(kRegisterStampKeptMessage,
                     wholeRegisterHeld("OLD.DocSATID") + " OR " + wholeRegisterHeld("NEW.DocSATID"));
    return s;
}

// The schema the rules' bodies name, the one the session works in.
std::string ruleSchema(engine::PgConnection& server) {
    const engine::PgRows current = server.queryNative("SELECT pg_catalog.current_schema()::text");
    if (current.rows.empty() || current.rows.front().empty() || current.rows.front().front().isNull())
        rt::raise(detail::kDatabaseError, "No hay un esquema en uso para las reglas de los documentos timbrados");
    return current.rows.front().front().toString();
}

// The tax rows a document's save writes beside its lines (its totals by tax, the names of its
// taxes, their detail): none added, changed or removed while the document is stamped or under
// way, nor a detail row taken by a REPLACE or a key moved onto it.
std::string stampedTaxesWholeScript() {
    std::string s;
    for (const char* table : {"docDocumentTax", "docDocumentTaxSum"}) {
        const std::string t = table;
        s += "CREATE TRIGGER whole_" + t + "_insert BEFORE INSERT ON " + t + "\n" +
             wholeRefuse(TAXES_KEPT, wholeDocumentHeld("NEW.DocumentID"));
        s +=
            "CREATE TRIGGER whole_" + t + " BEFORE UPDATE ON " + t + "\n" +
            wholeRefuse(TAXES_KEPT, wholeDocumentHeld("OLD.DocumentID") + " OR " + wholeDocumentHeld("NEW.DocumentID"));
        s += "CREATE TRIGGER whole_" + t + "_delete BEFORE DELETE ON " + t + "\n" +
             wholeRefuse(TAXES_KEPT, wholeDocumentHeld("OLD.DocumentID"));
    }
    const auto taxDetailHeld = [](const std::string& id) {
        return "EXISTS (SELECT 1 FROM docDocumentTaxDetail AS ht WHERE ht.DocumentTaxDetailID = " + id + " AND " +
               wholeDocumentHeld("ht.DocumentID") + ")";
    };
    s += "CREATE TRIGGER whole_docDocumentTaxDetail_insert BEFORE INSERT ON docDocumentTaxDetail\n" +
         wholeRefuse(TAXES_KEPT,
                     wholeDocumentHeld("NEW.DocumentID") + " OR " + taxDetailHeld("NEW.DocumentTaxDetailID"));
    s += "CREATE TRIGGER whole_docDocumentTaxDetail BEFORE UPDATE ON docDocumentTaxDetail\n" +
         wholeRefuse(TAXES_KEPT, wholeDocumentHeld("OLD.DocumentID") + " OR " + wholeDocumentHeld("NEW.DocumentID") +
                                     " OR (NEW.DocumentTaxDetailID IS NOT OLD.DocumentTaxDetailID AND " +
                                     taxDetailHeld("NEW.DocumentTaxDetailID") + ")");
    s += "CREATE TRIGGER whole_docDocumentTaxDetail_delete BEFORE DELETE ON docDocumentTaxDetail\n" +
         wholeRefuse(TAXES_KEPT, wholeDocumentHeld("OLD.DocumentID"));
    return s;
}

void keepStampedTaxesWhole(sqlite3* db) {
    detail::execScript(db, stampedTaxesWholeScript(),
                       "No se pudieron agregar las reglas que guardan los impuestos de un documento timbrado");
}

void keepStampedTaxesWholeOnServer(engine::PgConnection& server) {
    for (const std::string& statement : PgSchemaConverter::convertScript(stampedTaxesWholeScript(), ruleSchema(server)))
        server.execNative(statement);
}

// A stamp row written already stamped, under way or cancelled at the SAT carries the same as one
// that moves there: an INSERT forges a stamp as surely as an UPDATE. The one stamp written without
// the provider's answer is the record of a document generated from a row of the SAT's register
// (its AltID): that row, not yet another document's, is the proof, and a folio fiscal written
// with it is the register's (a receipt entered by hand has none).
std::string stampArrivesWholeScript() {
    const std::string fromRegister =
        "EXISTS (SELECT 1 FROM docDocument AS rd INNER JOIN docDocumentCFDiSAT AS rr ON rr.DocSATID = rd.AltID "
        "WHERE rd.DocumentID = NEW.DocumentID AND NEW.DocumentID <> 0 AND rd.AltID > 0 AND "
        "IFNULL(rr.DocumentID, 0) IN (0, rd.DocumentID) AND (" +
        wholeEmpty("NEW.CFDIFolioFiscal") + " OR NEW.CFDIFolioFiscal = rr.UUID))";
    return "CREATE TRIGGER whole_docDocumentCFD_arrives_insert BEFORE INSERT ON docDocumentCFD\n" +
           wholeRefuse(BARE_STAMP, wholeIssued("NEW") + "\n        AND (" + wholeLacking("NULL", "NULL") +
                                       ")\n        AND NOT " + fromRegister);
}

namespace {

std::vector<RuleColumn> wholeFileColumns(sqlite3* db, const char* table) {
    std::vector<RuleColumn> columns;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(
            db,
            "SELECT name, \"notnull\", dflt_value, upper(type) LIKE '%INT%' OR upper(type) LIKE '%BOOL%' "
            "FROM pragma_table_info(?) ORDER BY cid",
            -1, &st, nullptr) != SQLITE_OK)
        rt::raise(detail::kDatabaseError, std::string("No se pudieron leer las columnas de ") + table);
    sqlite3_bind_text(st, 1, table, -1, SQLITE_STATIC);
    while (sqlite3_step(st) == SQLITE_ROW) {
        RuleColumn c;
        c.name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (sqlite3_column_int(st, 1) != 0 && sqlite3_column_type(st, 2) != SQLITE_NULL)
            c.nullBecomes = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
        c.nullIsZero = sqlite3_column_int(st, 3) != 0;
        columns.push_back(std::move(c));
    }
    sqlite3_finalize(st);
    if (columns.empty()) rt::raise(detail::kDatabaseError, std::string("No se encontró la tabla ") + table);
    return columns;
}

// A server turns a Null into the default before these rules run (its trigger's name comes first).
std::vector<RuleColumn> wholeServerColumns(engine::PgConnection& server, const char* table) {
    const engine::PgRows rows = server.queryNative(
        "SELECT column_name::text, (data_type IN ('integer', 'smallint', 'bigint'))::int FROM "
        "information_schema.columns WHERE table_schema = pg_catalog.current_schema() AND table_name = "
        "pg_catalog.lower($1) ORDER BY ordinal_position",
        {rt::Variant(std::string(table))});
    std::vector<RuleColumn> columns;
    for (const auto& row : rows.rows)
        columns.push_back(RuleColumn{row.at(0).toString(), {}, engine::toNumber(row.at(1)) != 0});
    if (columns.empty()) rt::raise(detail::kDatabaseError, std::string("No se encontró la tabla ") + table);
    return columns;
}

// The older rules of the tables these guard: made again after them, they run first on a file.
constexpr std::string_view kWholeGuardedTables[] = {"docDocument", "docDocumentItem", "docDocumentCFD",
                                                    "docFinancialOperation", "docDocumentCFDiSAT"};

// Makes the rules of `script` on a file so that the older refusing rules of `tables` still answer
// first with their own reasons: those are made again after it.
void addAfterOlderRules(sqlite3* db, std::span<const std::string_view> tables, const std::string& script,
                        const std::string& failure) {
    std::vector<std::pair<std::string, std::string>> older;
    {
        std::string marks;
        for (std::size_t k = 0; k < tables.size(); ++k) marks += k == 0 ? "?" : ", ?";
        const std::string sql =
            "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND sql LIKE '%RAISE%' AND "
            "name NOT LIKE 'whole\\_%' ESCAPE '\\' AND tbl_name IN (" +
            marks + ") ORDER BY rowid";
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        for (std::size_t k = 0; k < tables.size(); ++k)
            sqlite3_bind_text(st, static_cast<int>(k + 1), tables[k].data(), static_cast<int>(tables[k].size()),
                              SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW)
            older.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)),
                               reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
    }
    detail::execScript(db, script, failure);
    for (const auto& [name, sql] : older)
        detail::execScript(db, "DROP TRIGGER \"" + name + "\";\n" + sql + ";",
                           "No se pudo volver a hacer la regla " + name);
}

}  // namespace

void keepStampedDocumentsWhole(sqlite3* db) {
    addAfterOlderRules(
        db, kWholeGuardedTables,
        stampedDocumentWholeScript(wholeFileColumns(db, "docDocument"), wholeFileColumns(db, "docDocumentItem"),
                                   wholeFileColumns(db, "docDocumentCFD")),
        "No se pudieron agregar las reglas que guardan entero un documento timbrado");
}

void keepStampedDocumentsWholeOnServer(engine::PgConnection& server) {
    const std::string schema = ruleSchema(server);
    // The rules made before, made again naming the schema's tables; then the new ones.
    std::string script = std::string(stampedDocumentGuardScript()) + satCancelledAndFolioGuardScript();
    for (const Migration& m : builtinMigrations())
        if (m.version == 128) script += m.sql;
    const auto document = wholeServerColumns(server, "docDocument");
    const auto line = wholeServerColumns(server, "docDocumentItem");
    const auto stamp = wholeServerColumns(server, "docDocumentCFD");
    script += stampedDocumentWholeScript(document, line, stamp);
    for (const std::string& statement : PgSchemaConverter::convertScript(script, schema)) server.execNative(statement);
}

void refuseBareStampInserts(sqlite3* db) {
    constexpr std::string_view stampTable[] = {"docDocumentCFD"};
    addAfterOlderRules(db, stampTable, stampArrivesWholeScript(),
                       "No se pudo agregar la regla del timbre que llega entero");
}

void refuseBareStampInsertsOnServer(engine::PgConnection& server) {
    for (const std::string& statement : PgSchemaConverter::convertScript(stampArrivesWholeScript(), ruleSchema(server)))
        server.execNative(statement);
}

}  // namespace platform::db
