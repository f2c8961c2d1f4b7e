/*
 * Rebuilds instalment-level payment figures in bulk by laying each document's paid total over its
 * instalments, earliest first. Two tools share runSnapshot and fillSnapshot and write to separate
 * temporary tables, while GenerateCxCyCxP works on the agenda table itself. Both paths walk rows
 * sorted by document and carry a remainder from row to row, starting afresh when the document
 * changes, so the sort order is essential. Each run commits only at its end, and exceptions stop
 * at the tool, where they are shown.
 */
#include "finance/ReceivableSnapshots.h"

#include <cstdint>
#include <exception>
#include <string>
#include <unordered_map>

#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace finance {

namespace {

// Half a cent: a remainder this small is treated as nothing left, and an instalment short by no
// more than this as fully paid.
constexpr double kSnapshotCent = 0.005;

// A value as a number, Null and empty as 0.
double snapshotNumber(const rt::Variant& v) { return v.isNull() || v.isEmpty() ? 0.0 : rt::CDbl(v); }

// Must run inside a transaction, since it empties the table before refilling it. The table name
// and recipient list are joined into the SQL as text, so the callers pass fixed literals.
void fillSnapshot(engine::DataLayer& db, const std::string& table, const std::string& recipients) {
    // Rows of the previous run have to go first, or they would be read back with the new ones and
    // take a share of the paid total.
    db.ExecuteNonQuery("DELETE FROM " + table + " WHERE DocumentID is not Null");
    // Only live instalments join, so a document whose instalments are all deleted counts as one
    // without instalments.
    db.ExecuteNonQuery(
        "INSERT INTO " + table +
        " (DocumentID, DatePayment, AmountBaseCurrency, TotalPaidBaseCurrency) "
        "SELECT docDocument.DocumentID, "
        "IIf(IsNull(docDocumentPaymentAgenda.DocumentPaymentAgendaID), docDocument.DateDocument, "
        "docDocumentPaymentAgenda.DatePayment), "
        "IIf(IsNull(docDocumentPaymentAgenda.DocumentPaymentAgendaID), IIf(IsNull(docDocument.Total), 0, "
        "docDocument.Total), IIf(IsNull(docDocumentPaymentAgenda.Amount), 0, docDocumentPaymentAgenda.Amount)) * "
        "engRefCurrency.Rate, "
        "IIf(IsNull(docDocument.TotalPaid), 0, docDocument.TotalPaid) * engRefCurrency.Rate "
        "FROM ((docDocument INNER JOIN engRefCurrency ON docDocument.CurrencyID = engRefCurrency.CurrencyID) "
        "LEFT JOIN docDocumentPaymentAgenda ON docDocument.DocumentID = docDocumentPaymentAgenda.DocumentID "
        "AND docDocumentPaymentAgenda.DeletedOn Is Null) "
        "INNER JOIN vwQTVDocumentMainParameters ON docDocument.ModuleID = vwQTVDocumentMainParameters.ModuleID "
        "WHERE docDocument.DeletedOn Is Null AND docDocument.CancelledOn Is Null "
        "AND Round(IIf(IsNull(docDocument.Total), 0, docDocument.Total) - IIf(IsNull(docDocument.TotalPaid), 0, "
        "docDocument.TotalPaid), 2) > 0 "
        "AND docDocument.DocRecipientID In (" +
        recipients + ") AND vwQTVDocumentMainParameters.FinancialAffectation <> 0");

    // Each document's paid total over its rows in due-date order (ties in the order inserted).
    model::RecordsetGuard rows{db, db.GetRecordset("SELECT rowid, DocumentID, AmountBaseCurrency, "
                                                   "TotalPaidBaseCurrency FROM " +
                                                   table + " ORDER BY DocumentID, DatePayment, rowid")};
    // Addressed by rowid because a DocumentID repeats for each instalment.
    const std::string write = "UPDATE " + table + " SET PaymentApplied = ? WHERE rowid = ?";
    bool first = true;
    std::int32_t document = 0;
    double remainder = 0;
    for (; !rows->eof(); rows->MoveNext()) {
        const std::int32_t id = rt::CLng(rows->value(1));
        // The flag makes the first row start a document whatever its ID, even one equal to the
        // initial 0.
        if (first || id != document) {
            first = false;
            document = id;
            // Each row of a document carries the document's whole paid total, not a share, so it
            // is taken once, from the first row, and never added up.
            remainder = snapshotNumber(rows->value(3));
        }
        if (remainder <= kSnapshotCent) continue;  // rows after the paid total keep the default
        const double amount = snapshotNumber(rows->value(2));
        double applied = remainder;
        // A paid total of 150 over two instalments of 100 applies 100, then 50. With 99.996 left
        // against 100, the instalment takes the full 100 and the remainder becomes -0.004, which
        // the test above treats as used up.
        if (remainder >= amount - kSnapshotCent) {
            applied = amount;
            remainder -= amount;
        } else {
            // A partly covered instalment takes all that was left, so the document's later rows
            // are skipped.
            remainder = 0;
        }
        db.ExecuteNonQuery(write, {rt::Variant(applied), rows->value(0)});
    }
}

void runSnapshot(const char* title, const std::string& table, const std::string& recipients) {
    try {
        engine::DataLayer& db = model::dataLayer();
        // Declared inside the try, so on an exception the uncommitted transaction is ended before
        // the message is shown.
        engine::Transaction unit(db);
        fillSnapshot(db, table, recipients);
        unit.commit();
    } catch (const std::exception& e) {
        model::showFailure(title, e);
    }
}

}  // namespace

void GenerateAccountReceivable() { runSnapshot("GenerateAccountReceivable", "docDocumentAccountReceivableTmp", "1"); }

// The list goes into the query's In (...) as it stands, so several recipients are separated by
// commas.
void GenerateAccountPayable() { runSnapshot("GenerateAccountPayable", "docDocumentAccountPayableTmp", "2,7"); }

// The order matters: missing instalments are created first so the spread can reach them, then paid
// totals are loaded, old TotalPaid values are reset, and the new ones are written.
void GenerateCxCyCxP() {
    try {
        engine::DataLayer& db = model::dataLayer();
        engine::Transaction unit(db);
        // The test looks at live instalments only, so a document whose instalments are all deleted
        // gets a new one, due on DateDocument at 100 %. Documents with a live instalment are left
        // alone.
        db.ExecuteNonQuery(
            "INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Amount, TotalPerc, Total, CreatedOn) "
            "SELECT docDocument.DocumentID, docDocument.DateDocument, docDocument.Total, 100, docDocument.Total, ? "
            "FROM docDocument WHERE NOT EXISTS (SELECT 1 FROM docDocumentPaymentAgenda AS a "
            "WHERE a.DocumentID = docDocument.DocumentID AND a.DeletedOn Is Null)",
            {rt::Variant(rt::isoDateTime(rt::Now()))});

        std::unordered_map<std::int32_t, double> paid;
        {
            // The inner block releases this recordset before the updates begin; the totals are
            // kept in the map from then on.
            model::RecordsetGuard totals{db,
                                         db.GetRecordset("SELECT DocumentID, TotalPaid FROM vwQTVDocTotalPaidInvoice")};
            for (; !totals->eof(); totals->MoveNext())
                paid[rt::CLng(totals->value(0))] += snapshotNumber(totals->value(1));
        }

        // The loop below writes only non-zero amounts, so without this reset an instalment that is
        // no longer covered would keep its old figure.
        db.ExecuteNonQuery("UPDATE docDocumentPaymentAgenda SET TotalPaid=0 WHERE DocumentID>0");

        model::RecordsetGuard rows{db, db.GetRecordset("SELECT DocumentPaymentAgendaID, DocumentID, Total FROM "
                                                       "vwQTVDocPaymentAgenda ORDER BY DocumentID, DatePayment, "
                                                       "DocumentPaymentAgendaID")};
        bool first = true;
        std::int32_t document = 0;
        double remainder = 0;
        for (; !rows->eof(); rows->MoveNext()) {
            const std::int32_t id = rt::CLng(rows->value(1));
            if (first || id != document) {
                first = false;
                document = id;
                const auto found = paid.find(id);
                // A document without an entry in the paid view starts with nothing to spread.
                remainder = found == paid.end() ? 0.0 : found->second;
            }
            const double total = snapshotNumber(rows->value(2));
            double amountPaid = remainder;
            // A paid total of 250 over three instalments of 100 gives 100, 100 and 50. A remainder
            // equal to the instalment takes the other branch, which also pays it in full and
            // leaves 0. Anything left after the last instalment is dropped when the next document
            // starts.
            if (remainder > total) {
                amountPaid = total;
                remainder -= total;
            } else {
                remainder = 0;
            }
            if (amountPaid == 0) continue;  // already reset above
            db.ExecuteNonQuery("UPDATE docDocumentPaymentAgenda SET TotalPaid = ? WHERE DocumentPaymentAgendaID = ?",
                               {rt::Variant(amountPaid), rows->value(0)});
        }
        unit.commit();
    } catch (const std::exception& e) {
        model::showFailure("Generación de CxC y CxP", e);
    }
}

// The handlers ignore the request they receive, so a tool takes no parameters from its caller.
void installReceivableSnapshots() {
    using document::commands::registerTool;
    using document::commands::ToolRequest;
    registerTool("GenerateAccountReceivable", [](const ToolRequest&) { GenerateAccountReceivable(); });
    registerTool("GenerateAccountPayable", [](const ToolRequest&) { GenerateAccountPayable(); });
    registerTool("GenerateCxCyCxP", [](const ToolRequest&) { GenerateCxCyCxP(); });
}

}  // namespace finance
