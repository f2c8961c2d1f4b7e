/*
 * Makes one customer invoice out of each run of sales, with equal lines of different sales added
 * together. The selected ids pass the already-invoiced check, the remaining sales are split into
 * runs, and each run is handled in its own transaction. Within a run, accepted sales feed an
 * in-memory list of lines and are marked one by one; the list is stored only afterwards, because a
 * later sale can still change a line gathered earlier. Totals come last, from the stored lines.
 * The list and its counter are new for each run, so nothing merges across invoices.
 */
#include "generation/GlobalizedSalesToInvoice.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string>

#include "generation/CheckDocumentsAlreadyInvoiced.h"
#include "generation/SalesGlobalization.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "model/DocumentKinds.h"
#include "model/DocumentVersionHold.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/TotalsCalculator.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Text.h"

namespace generation {

namespace {

using rt::Variant;

// Null, Empty and blank text all count as no product, so callers can test this before turning the
// value into an id.
bool emptyText(const Variant& v) { return v.isNull() || v.isEmpty() || engine::textOf(v).empty(); }

// The sale's live lines of positive total, at their net unit price in national currency.
void readSaleLines(engine::DataLayer& db, const GlobalizedSale& sale, std::vector<GlobalizedLine>& lines,
                   std::int32_t& counter) {
    // The order fixes which line is met first, and so which line later ones merge into and where
    // each ends up on the invoice.
    model::RecordsetGuard rs{db, db.GetRecordset("SELECT * FROM docDocumentItem WHERE DeletedOn is Null AND Total > 0 "
                                                 "AND DocumentID=? ORDER BY LineNumber, DocumentItemID",
                                                 {Variant(sale.DocumentID)})};
    engine::requireOpen(db, rs.rs);
    for (; !rs->eof(); rs->MoveNext()) {
        GlobalizedLine l;
        l.ProductID = rs->value("ProductID");
        l.ProductKey = rs->value("ProductKey");
        l.Description = rs->value("Description");
        l.Unit = rs->value("Unit");
        l.MatrixKey1 = engine::textOf(rs->value("MatrixKey1"));
        l.MatrixKey2 = engine::textOf(rs->value("MatrixKey2"));
        l.Quantity = engine::toNumber(engine::getValue(rs->value("Quantity")));
        const double discount = engine::toNumber(engine::getValue(rs->value("DiscountPerc")));
        // The sale's global discount reaches only the lines flagged for it; the others keep just
        // their own.
        const double global =
            engine::toNumber(engine::getValue(rs->value("ApplyGlobalDiscount"))) != 0 ? sale.DiscountGlobalPerc : 0;
        // Both discounts are fractions applied one after the other: 100 with 0.10 and 0.05 at rate
        // 20 gives 0.90 * 0.95 * 100 * 20 = 1710. Rounding happens before the merge, so prices are
        // compared as they will be stored.
        l.UnitPrice = engine::roundValue(
            (1 - discount) * (1 - global) * engine::toNumber(engine::getValue(rs->value("UnitPrice"))) * sale.Rate, 4);
        l.TaxTypeID = rs->value("TaxTypeID");
        l.TaxPerc = rs->value("TaxPerc");
        l.CostPrice = rs->value("CostPrice");
        l.SourceDocumentID = sale.DocumentID;
        l.RecetaNo = sale.PaymentRefCustomer;
        mergeGlobalizedLine(lines, l, counter);
    }
}

void writeLines(engine::DataLayer& db, std::int32_t invoiceID, std::vector<GlobalizedLine> lines) {
    // A merged line keeps its place in the vector while its order moves on, so the vector must be
    // sorted before numbering. Source lines A, B, A leave A with order 3 and B with order 2, and
    // are written as B, A.
    std::stable_sort(lines.begin(), lines.end(),
                     [](const GlobalizedLine& a, const GlobalizedLine& b) { return a.order < b.order; });
    // No existing line is wanted here; the recordset serves only to append.
    model::RecordsetGuard rs{
        db, db.GetRecordset("SELECT * FROM docDocumentItem WHERE DocumentItemID is Null", engine::Access::Updatable)};
    engine::requireOpen(db, rs.rs);
    // The column may be absent from the table, so it is looked for once and written only where it
    // exists.
    const bool receta = rs->hasField("RecetaNo");
    std::int16_t number = 0;
    for (const GlobalizedLine& l : lines) {
        rs->AddNew();
        rs->setValue("DocumentID", Variant(invoiceID));
        rs->setValue("Quantity", Variant(l.Quantity));
        rs->setValue("ProductID", l.ProductID);
        rs->setValue("ProductKey", l.ProductKey);
        rs->setValue("Description", l.Description);
        rs->setValue("TaxTypeID", l.TaxTypeID);
        rs->setValue("TaxPerc", l.TaxPerc);
        rs->setValue("UnitPrice", Variant(l.UnitPrice));
        rs->setValue("CostPrice", l.CostPrice);
        // A missing key is stored as Null, not as empty text.
        rs->setValue("MatrixKey1", l.MatrixKey1.empty() ? Variant::null() : Variant(l.MatrixKey1));
        rs->setValue("MatrixKey2", l.MatrixKey2.empty() ? Variant::null() : Variant(l.MatrixKey2));
        rs->setValue("Unit", l.Unit);
        // Computed from the merged quantity; the discounts are already inside the unit price and
        // must not be applied again.
        rs->setValue("Total", Variant(model::TotalsCalculator::StoredLineTotal(l.Quantity, l.UnitPrice,
                                                                               model::Recipient::Customer)));
        rs->setValue("SourceDocumentID", Variant(l.SourceDocumentID));
        if (receta) rs->setValue("RecetaNo", l.RecetaNo);
        rs->setValue("LineNumber", Variant(++number));
        rs->Update();
    }
}

}  // namespace

// Searches in insertion order and stops at the first match. Both outcomes share the last steps: an
// appended line starts at quantity 0, so the same sum and copy serve a new line and a merged one.
void mergeGlobalizedLine(std::vector<GlobalizedLine>& lines, const GlobalizedLine& source, std::int32_t& counter) {
    GlobalizedLine* into = nullptr;
    if (!emptyText(source.ProductID)) {
        const std::int32_t product = engine::toId(source.ProductID);
        const std::string unit = engine::textOf(source.Unit);
        for (GlobalizedLine& l : lines) {
            if (emptyText(l.ProductID) || engine::toId(l.ProductID) != product) continue;
            // Prices carry 4 decimals, so half a unit of the fourth absorbs floating-point noise
            // and still keeps 10.0000 and 10.0001 apart.
            if (std::fabs(l.UnitPrice - source.UnitPrice) >= 0.00005) continue;
            // The test is one-sided: a source without unit joins a line of whatever unit, while a
            // source with a unit does not join a line that lacks one. The matrix keys below follow
            // the same rule.
            if (!unit.empty() && !rt::iequals(engine::textOf(l.Unit), unit)) continue;
            if (!source.MatrixKey1.empty() && !rt::iequals(l.MatrixKey1, source.MatrixKey1)) continue;
            if (!source.MatrixKey2.empty() && !rt::iequals(l.MatrixKey2, source.MatrixKey2)) continue;
            into = &l;
            break;
        }
    }
    if (!into) {
        lines.emplace_back();
        // Taken after the append, since growing the vector can move its elements and invalidate
        // earlier pointers.
        into = &lines.back();
    }
    // Quantity and unit are read before the copy below overwrites them. A line of 3 that receives
    // 2 ends with 5.
    const double quantity = into->Quantity + source.Quantity;
    const Variant keptUnit = into->Unit;
    *into = source;
    into->Quantity = quantity;
    if (source.Unit.isNull()) into->Unit = keptUnit;
    // The counter rises on each call, so no two lines of an invoice share an order value.
    into->order = ++counter;
}

void GlobalizedSalesToInvoice(std::string_view AllIDs, const GlobalizationServices& services) {
    const auto m = globalizationModules(AllIDs, "ID Módulo (Globalizar a Factura)", services);
    if (!m) return;
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    std::vector<std::int32_t> invoices;
    std::string leftOut;
    try {
        const std::vector<std::int32_t> ids = CheckDocumentsAlreadyInvoiced(m->ids);
        if (ids.empty()) return;
        // Left out: sales whose destination document exists and is not deleted.
        const auto runs = salesInRuns(
            "SELECT docDocument.* FROM docDocument LEFT JOIN docDocument AS docDocument_1 ON "
            "docDocument.DestinationDocumentID = docDocument_1.DocumentID WHERE (docDocument_1.DocumentID Is Null OR "
            "docDocument_1.DeletedOn Is Not Null) AND docDocument.DocumentID IN (" +
            document::JoinIds(ids) + ") AND docDocument.DeletedOn Is Null AND docDocument.CancelledOn Is Null");
        if (runs.empty()) {
            ui::showInfo("Los documentos seleccionados ya se globalizaron", "Globalización");
            return;
        }
        for (const auto& run : runs) {
            engine::Transaction unit(db);
            std::int32_t invoiceID = 0;
            // The invoice's lines and totals move its version once.
            std::optional<model::DocumentVersionHold> version;
            std::vector<GlobalizedLine> lines;
            std::int32_t counter = 0;
            for (const GlobalizedSale& sale : run) {
                // A sale invoiced since the pre-check, or by a sale of its own chain just put in
                // this invoice, is left out.
                if (leftOutInvoiced(db, sale, leftOut)) continue;
                // Opened at the first accepted sale, so a run whose sales are all left out creates
                // no invoice.
                if (invoiceID == 0) {
                    invoiceID = openGlobalInvoice(eng, *m, sale, services);
                    version.emplace(db, invoiceID);
                }
                readSaleLines(db, sale, lines, counter);
                // Marked inside the loop and not after it, so the check of the run's next sale can
                // find this one already taken.
                markGlobalized(eng, sale.DocumentID, invoiceID);
            }
            if (invoiceID == 0) continue;
            // The lines must be stored before the totals are computed, and the version hold is
            // released while the transaction is still open.
            writeLines(db, invoiceID, std::move(lines));
            totalGlobalInvoice(eng, invoiceID);
            version->release();
            unit.commit();
            invoices.push_back(invoiceID);
        }
    } catch (const std::exception& e) {
        // Invoices of earlier runs are already committed, so the list must refresh even though the
        // command failed.
        if (!invoices.empty()) document::moduleState().MustRefreshList = -1;
        model::showFailure(kGlobalizedSalesTitle, e);
        return;
    }
    tellLeftOut(leftOut);
    finishGlobalization(invoices, m->invoiceModule, services);
}

}  // namespace generation
