/*
 * Turns a selection of document ids into the ids that may go on to cancellation. One grouped query
 * feeds readSelection, which builds one SelectedDocument per live document and adds up
 * SelectionTallies; decide then works mostly from the tallies, showing messages and questions
 * until one of them ends the matter. What passes is filtered once more, so documents already
 * cancelled drop out. The tallies must be complete before decide runs, because several rules
 * compare a tally with the number of documents read.
 */
#include "cfdi/GetDocumentsToCancel.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/IdList.h"
#include "host/ModuleState.h"
#include "model/DocumentKinds.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/SatCancellationState.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"

namespace cfdi {

namespace {

// Title of the questions and of the plain stops; kRegisterTitle is used only for the message of
// the SAT register rule.
constexpr const char* kCheckTitle = "Cancelación de documento";
constexpr const char* kRegisterTitle = "Cancelación de documentos";

// One selected document as the check reads it.
struct SelectedDocument {
    std::int32_t DocumentID = 0;
    std::int32_t DocumentTypeID = 0;
    std::string UUID;
    std::string StatusSAT;
    // True when CancelledOn is set, except for a document pending at the SAT, where readSelection
    // puts it back to false so that the document stays in the result.
    bool cancelled = false;
    bool pendingAtSat = false;  // cancelled only in the books: its customer CFDi is still valid at the SAT
};

// What the rows of the selection add up to.
struct SelectionTallies {
    // Counted per row and not per document, as deleted rows are skipped before the duplicate test;
    // decide only asks whether it is above zero.
    int deleted = 0;
    int cancelled = 0;
    int withDeliveries = 0;
    int withPayments = 0;
    int withStampedPayments = 0;
    // Number of live invoices made from the selected documents that are not invoices themselves.
    double invoicesFromSales = 0;
    std::int32_t lastRecipientID = 0;
    std::int32_t lastTypeID = 0;
};

// Each selected document with the live deliveries (type 3) and invoices (type 5) made from it and
// its SAT register rows; a document with several register rows comes once per row.
std::string selectionQuery(const std::vector<std::int32_t>& ids) {
    // The join keeps the docDocument side, so a document with nothing made from it still gives a
    // row. The comparisons are wrapped in abs so that a true one adds 1 to the sum whether the
    // database writes true as 1 or as -1. The ids are integers joined into the text, and the list
    // must not be empty, since "In ()" is not valid SQL.
    return "SELECT docDocument.DocumentID, docDocument.ModuleID, docDocument.Folio, docDocument.FolioPrefix, "
           "docDocument.DocRecipientID, docDocument.DocumentTypeID, docDocumentCFDiSAT.UUID, "
           "docDocumentCFDiSAT.Status AS StatusSAT, docDocument.TotalPaid, docDocument.DeletedOn, "
           "docDocument.CancelledOn, "
           "sum(abs(docDocument_1.DocumentTypeID=" +
           engine::idText(engine::documentType::kDelivery) +
           " And [docDocument_1].[deletedOn] Is Null And "
           "[docDocument_1].[CancelledOn] Is Null)) AS EntregasAsociadas, "
           "sum(abs([docDocument_1].[DocumentTypeID]=" +
           engine::idText(engine::documentType::kInvoice) +
           " And [docDocument_1].[deletedOn] Is Null And "
           "[docDocument_1].[CancelledOn] Is Null)) AS Facturado"
           " FROM docDocument AS docDocument_1 RIGHT JOIN (docDocument LEFT JOIN docDocumentCFDiSAT ON "
           "docDocument.DocumentID = docDocumentCFDiSAT.DocumentID) ON docDocument_1.SourceDocumentID = "
           "docDocument.DocumentID"
           " GROUP BY docDocument.DocumentID, docDocument.ModuleID, docDocument.Folio, docDocument.FolioPrefix, "
           "docDocument.DocRecipientID, docDocument.DocumentTypeID, docDocumentCFDiSAT.UUID, "
           "docDocumentCFDiSAT.Status, docDocument.TotalPaid, docDocument.DeletedOn, docDocument.CancelledOn"
           " HAVING docDocument.DocumentID In (" +
           document::JoinIds(ids) + ") ORDER BY docDocument.DocumentID";
}

// The query gives back the document's own id when it has both a payment that is not deleted and a
// stamped CFD row not marked as cancelled, so a positive number means yes.
bool hasStampedPayments(engine::DataLayer& db, std::int32_t id) {
    const rt::Variant v = db.ExecuteScalar(
        "SELECT docDocumentPayment.DocumentID FROM docDocumentCFD INNER JOIN docDocumentPayment ON "
        "docDocumentCFD.DocumentID = docDocumentPayment.DocumentID WHERE docDocumentPayment.DocumentID=? AND "
        "docDocumentPayment.DeletedOn Is Null AND docDocumentCFD.CFDStatusID=" +
            engine::idText(engine::cfdStatus::kStamped) + " AND docDocumentCFD.CFDCancelledStatusID<>" +
            engine::idText(engine::cfdCancelStatus::kCancelled),
        {rt::Variant(id)});
    return engine::toNumber(v) > 0;
}

// The company counts as an issuer when its own business entity has a row in orgBusinessEntityCFD
// with a non-zero id.
bool companyIssuesCFDi(engine::Engine& eng) {
    return engine::toNumber(eng.Dlookupvalue("CFDIBusinessEntityID", "orgBusinessEntityCFD", "BusinessEntityID=?",
                                             {rt::Variant(eng.OwnedBusinessEntityID())})) != 0;
}

// Reads the rows: the first row of a document wins, deleted documents are only counted.
std::vector<SelectedDocument> readSelection(const std::vector<std::int32_t>& ids, SelectionTallies& t) {
    engine::Engine& eng = model::currentEngine();
    engine::DataLayer& db = eng.db();
    std::vector<SelectedDocument> docs;
    // Ids whose row shows something paid, kept for the second pass below.
    std::vector<std::int32_t> paid;
    {
        model::RecordsetGuard rs{db, db.GetRecordset(selectionQuery(ids))};
        engine::requireOpen(db, rs.rs);
        for (; !rs->eof(); rs->MoveNext()) {
            const engine::Recordset& r = *rs;
            // Tested before anything else, so a deleted document enters neither the list nor the
            // other tallies, and the counts compared in decide leave it out.
            if (!r.value("DeletedOn").isNull()) {
                ++t.deleted;
                continue;
            }
            const auto id = static_cast<std::int32_t>(engine::toNumber(r.value("DocumentID")));
            bool seen = false;
            // Without this test a document with two register rows would be counted twice in the
            // tallies and returned twice.
            for (const SelectedDocument& d : docs) seen = seen || d.DocumentID == id;
            if (seen) continue;
            SelectedDocument d;
            d.DocumentID = id;
            d.DocumentTypeID = static_cast<std::int32_t>(engine::toNumber(r.value("DocumentTypeID")));
            d.UUID = engine::textOf(r.value("UUID"));
            d.StatusSAT = engine::textOf(r.value("StatusSAT"));
            d.cancelled = !r.value("CancelledOn").isNull();
            // A customer CFDi cancelled only in the books may still be cancelled at the SAT.
            d.pendingAtSat = d.cancelled && engine::toNumber(r.value("DocRecipientID")) == model::Recipient::Customer &&
                             document::IsCFDDocumentType(d.DocumentTypeID) && companyIssuesCFDi(eng) &&
                             model::CancelledOnlyInBooks(db, id);
            // From here on the document is treated as one still to cancel: it is not tallied as
            // cancelled and the final filter lets it through.
            if (d.pendingAtSat) d.cancelled = false;
            // A sale with two live invoices adds 2; an invoice adds nothing, whatever was made
            // from it.
            if (d.DocumentTypeID != model::DocKind::Invoice)
                t.invoicesFromSales += std::fabs(engine::toNumber(r.value("Facturado")));
            if (engine::toNumber(r.value("TotalPaid")) > 0) paid.push_back(id);
            if (d.cancelled) ++t.cancelled;
            if (engine::toNumber(r.value("EntregasAsociadas")) > 0) ++t.withDeliveries;
            // Overwritten by each document kept, and the rows come in DocumentID order, so these
            // end with the values of the highest id kept. registerRuleHolds reads them.
            t.lastRecipientID = static_cast<std::int32_t>(engine::toNumber(r.value("DocRecipientID")));
            t.lastTypeID = d.DocumentTypeID;
            docs.push_back(std::move(d));
        }
    }
    // Payments are looked at once the rows are read: the paid information is recomputed first.
    for (const std::int32_t id : paid) {
        // The stored total may change here, which is why it is read again. A document whose row
        // said 500 and now says 0 is not tallied as having payments, but it is still checked for
        // stamped ones.
        eng.UpdateDocumentPaidInfo(id);
        if (engine::toNumber(eng.Dlookupvalue("TotalPaid", "docDocument", "DocumentID=?", {rt::Variant(id)})) > 0)
            ++t.withPayments;
        if (hasStampedPayments(db, id)) ++t.withStampedPayments;
    }
    return docs;
}

// Supplier invoices of a company that issues CFDi are cancelled only once their XML is in the
// SAT register and no longer valid there.
bool registerRuleHolds(const std::vector<SelectedDocument>& docs, const SelectionTallies& t) {
    // True also means that the rule does not apply: the recipient is not a supplier, the type is
    // neither invoice nor credit note, or the company issues no CFDi.
    engine::Engine& eng = model::currentEngine();
    if (t.lastRecipientID != model::Recipient::Supplier ||
        (t.lastTypeID != model::DocKind::Invoice && t.lastTypeID != model::DocKind::CreditNote) ||
        !companyIssuesCFDi(eng))
        return true;
    // One document is enough to fail the rule. With an empty UUID it has no XML registered; with
    // "Vigente" it is still valid at the SAT. Types that are not CFD are passed over.
    for (const SelectedDocument& d : docs)
        if (document::IsCFDDocumentType(d.DocumentTypeID) && (d.UUID.empty() || d.StatusSAT == "Vigente")) return false;
    return true;
}

// Gives false so that a rule in decide can show its message and end with one return.
bool stop(const char* text) {
    ui::showInfo(text, kCheckTitle);
    return false;
}
bool ask(const char* text) { return ui::askYesNo(text, kCheckTitle); }

// The decisions, in order; false when the cancellation must not go on.
bool decide(const std::vector<SelectedDocument>& docs, const SelectionTallies& t, std::size_t selected) {
    // Live documents only. When all were deleted and the user went on, this is 0, the stops
    // guarded by count > 0 are passed over and the result comes out empty.
    const int count = static_cast<int>(docs.size());
    if (t.deleted > 0 && !ask("Algunos documentos están suprimidos. ¿Desea continuar?")) return false;
    // Three documents with three cancelled stop here; three with one cancelled lead to the
    // question below instead.
    if (count == t.cancelled && count > 0) return stop("Los documentos seleccionados ya están cancelados");
    if (count != t.cancelled && t.cancelled > 0 && !ask("Algunos documentos ya están cancelados. ¿Desea continuar?"))
        return false;
    // The stop needs deliveries on every document. When only some have them, the question comes
    // further down, after the stop for stamped payments, so the user is not asked about something
    // that is going to be blocked anyway.
    if (count == t.withDeliveries && count > 0)
        return stop("Los documentos seleccionados tienen entregas asociadas y no se pueden cancelar por esta razón");
    if (t.withStampedPayments > 0)
        return stop("Los documentos seleccionados tienen pagos timbrados y no se pueden cancelar por esta razón");
    if (t.withDeliveries > 0 && !ask("Algunos documentos tienen entregas asociadas. ¿Desea continuar?")) return false;
    if (t.withPayments > 0 &&
        !ask("Algunos documentos tienen pagos asociados. Si sigue con el proceso los pagos se desasociarán de los "
             "documentos ¿Desea continuar?"))
        return false;
    // Just the exact value "0" turns this stop on; with another value sales that have invoices go
    // through. The wording follows the number of ids asked for, not the number of documents read.
    if (model::currentEngine().GetDefaultValue("AllowCancelSaleIfInvoiceExists") == "0" && t.invoicesFromSales > 0)
        return stop(selected == 1
                        ? "La venta seleccionada tiene factura asociada y no se puede cancelar por esta razón"
                        : "Las ventas seleccionadas tienen facturas asociadas y no se pueden cancelar por esta razón");
    if (!registerRuleHolds(docs, t)) {
        ui::showInfo(
            "Algunos documentos seleccionados no tienen XML asociados o no han sido cancelados en el SAT. "
            "Para poder cancelar el documento se debe de asociar el XML y debe de estar cancelado en el SAT",
            kRegisterTitle);
        return false;
    }
    return true;
}

}  // namespace

std::string GetDocumentsToCancel(std::string_view AllIDs) {
    const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
    // Leaves before the query, whose id list needs at least one entry.
    if (ids.empty()) return {};
    SelectionTallies tallies;
    const std::vector<SelectedDocument> docs = readSelection(ids, tallies);
    if (!decide(docs, tallies, ids.size())) return {};
    // Documents already cancelled keep their first date, reason and legend; one cancelled only in
    // the books goes on, for the SAT alone.
    std::vector<std::int32_t> result;
    // The user may have agreed to go on with a mixed selection; of 12, 15 and 20 with 15
    // cancelled, "12,20" is left.
    for (const SelectedDocument& d : docs)
        if (!d.cancelled) result.push_back(d.DocumentID);
    return result.empty() ? std::string() : document::JoinIds(result);
}

}  // namespace cfdi
