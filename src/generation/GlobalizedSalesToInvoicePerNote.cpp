/*
 * Invoices sales with summary rows read from a view instead of merged products, and holds the
 * command that picks between the two forms. The sales pass the already-invoiced check and are
 * split into runs; the user is asked once if some were globalized before; then each run becomes
 * one invoice in its own transaction. Unlike the grouped form, lines are stored sale by sale as
 * the loop advances, so only the line number is carried from one sale to the next. Totals are
 * computed after the last sale of the run.
 */
#include "generation/GlobalizedSalesToInvoicePerNote.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include "generation/CheckDocumentsAlreadyInvoiced.h"
#include "generation/GlobalizedSalesToInvoice.h"
#include "generation/SalesGlobalization.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "model/DocumentVersionHold.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"

namespace generation {

namespace {

using rt::Variant;

// The number belongs to the caller and runs through the whole invoice: a sale with two rows takes
// 1 and 2, and the next sale starts at 3.
void writeNoteLines(engine::DataLayer& db, const GlobalizedSale& sale, std::int32_t invoiceID, std::int16_t& number) {
    model::RecordsetGuard rows{
        db, db.GetRecordset("SELECT * FROM vwQTVGlobalizeSalesPerNoteItems WHERE DocumentID=? ORDER BY TaxTypeID",
                            {Variant(sale.DocumentID)})};
    engine::requireOpen(db, rows.rs);
    // A sale without rows in the view adds no line and leaves the numbering as it was.
    if (rows->eof()) return;
    model::RecordsetGuard out{
        db, db.GetRecordset("SELECT * FROM docDocumentItem WHERE DocumentItemID is Null", engine::Access::Updatable)};
    engine::requireOpen(db, out.rs);
    const bool receta = out->hasField("RecetaNo");
    for (; !rows->eof(); rows->MoveNext()) {
        out->AddNew();
        out->setValue("DocumentID", Variant(invoiceID));
        // With a quantity of 1, the view's amount serves as both unit price and total.
        out->setValue("Quantity", Variant(1.0));
        out->setValue("ProductID", Variant::null());
        out->setValue("ProductKey", Variant::null());
        out->setValue("Description", rows->value("Description"));
        out->setValue("TaxTypeID", rows->value("TaxTypeID"));
        out->setValue("TaxPerc", rows->value("TaxPerc"));
        out->setValue("UnitPrice", rows->value("UnitPrice"));
        out->setValue("Total", rows->value("UnitPrice"));
        const double quantity = engine::toNumber(engine::getValue(rows->value("Quantity")));
        // Guards the division: at quantity 0 the cost price is left unset. A cost of 300 over a
        // quantity of 4 stores 75.
        if (quantity != 0)
            out->setValue("CostPrice",
                          Variant(engine::toNumber(engine::getValue(rows->value("CostPrice"))) / quantity));
        out->setValue("SourceDocumentID", Variant(sale.DocumentID));
        // The customer's payment reference of the sale goes on each of its lines, where the table
        // has the column.
        if (receta) out->setValue("RecetaNo", sale.PaymentRefCustomer);
        out->setValue("LineNumber", Variant(++number));
        out->Update();
    }
}

}  // namespace

void GlobalizedSalesToInvoicePerNote(std::string_view AllIDs, const GlobalizationServices& services) {
    const auto m = globalizationModules(AllIDs, "ID Módulo (Copiar a Factura)", services);
    if (!m) return;
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    std::vector<std::int32_t> invoices;
    std::string leftOut;
    try {
        const std::vector<std::int32_t> ids = CheckDocumentsAlreadyInvoiced(m->ids);
        if (ids.empty()) return;
        // Left out: sales whose destination document exists and is deleted.
        const auto runs = salesInRuns(
            "SELECT docDocument.* FROM docDocument LEFT JOIN docDocument AS docDocument_1 ON "
            "docDocument.DestinationDocumentID = docDocument_1.DocumentID WHERE (docDocument_1.DocumentID Is Null OR "
            "docDocument_1.DeletedOn Is Null) AND docDocument.DocumentID IN (" +
            document::JoinIds(ids) + ") AND docDocument.DeletedOn Is Null AND docDocument.CancelledOn Is Null");
        // Looks through all runs before the first transaction opens, so no transaction waits on
        // the user's answer, and a refusal leaves nothing written.
        const bool again = std::any_of(runs.begin(), runs.end(), [](const auto& run) {
            return std::any_of(run.begin(), run.end(), [](const GlobalizedSale& s) { return s.Globalized; });
        });
        if (again && !ui::askYesNo("Algunos de los documentos seleccionados ya han sido globalizados.\r\n¿Desea seguir "
                                   "con la globalización?",
                                   "Globalización"))
            return;
        for (const auto& run : runs) {
            engine::Transaction unit(db);
            std::int32_t invoiceID = 0;
            // The invoice's lines and totals move its version once.
            std::optional<model::DocumentVersionHold> version;
            // Starts again for each run, because line numbers count within one invoice.
            std::int16_t number = 0;
            for (const GlobalizedSale& sale : run) {
                // A sale invoiced since the pre-check, or by a sale of its own chain just put in
                // this invoice, is left out.
                if (leftOutInvoiced(db, sale, leftOut)) continue;
                // The first accepted sale opens the invoice and starts the version hold; if none
                // is accepted, the run is skipped below with nothing to commit.
                if (invoiceID == 0) {
                    invoiceID = openGlobalInvoice(eng, *m, sale, services);
                    version.emplace(db, invoiceID);
                }
                writeNoteLines(db, sale, invoiceID, number);
                // Follows the sale's lines at once, so the check of the next sale in the run
                // already sees this mark.
                markGlobalized(eng, sale.DocumentID, invoiceID);
            }
            if (invoiceID == 0) continue;
            totalGlobalInvoice(eng, invoiceID);
            // The hold exists whenever an invoice was opened, which the test above ensures. It is
            // released before the commit so that both belong to one transaction.
            version->release();
            unit.commit();
            // Recorded only after the commit, so the list holds just invoices that really exist,
            // both for the failure path and for the finishing step.
            invoices.push_back(invoiceID);
        }
    } catch (const std::exception& e) {
        if (!invoices.empty()) document::moduleState().MustRefreshList = -1;
        model::showFailure(kGlobalizedSalesTitle, e);
        return;
    }
    tellLeftOut(leftOut);
    finishGlobalization(invoices, m->invoiceModule, services);
}

void GlobalizedInvoice(std::string_view AllIDs, const GlobalizationServices& services) {
    const double type = engine::toNumber(
        engine::getValue(rt::Variant(model::currentEngine().GetDefaultValue("DocumentGlobalizationTypeID"))));
    // Only the value 1 selects the per-note form; whatever else the setting holds falls to the
    // grouped one.
    if (type == 1)
        GlobalizedSalesToInvoicePerNote(AllIDs, services);
    else
        GlobalizedSalesToInvoice(AllIDs, services);
}

}  // namespace generation
