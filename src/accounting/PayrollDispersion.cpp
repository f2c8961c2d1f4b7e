/*
 * Gathers selected payroll receipts into one dispersion document and opens it. The command parses
 * and checks the selection, asks for intermediary and reference, then passes the ids on to be
 * written and shown. Writing finds or creates the document, appends a line per receipt and
 * recomputes the totals from the stored lines, all in one transaction; opening happens after the
 * commit and cannot undo it. The writing step lets exceptions through, while the two steps above
 * it turn them into messages.
 */
#include "accounting/PayrollDispersion.h"

#include "host/IdList.h"
#include "host/ModuleState.h"
#include "model/DocumentVersionHold.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "registration/LoadXMLSAT.h"
#include "runtime/DateTime.h"

namespace accounting {

namespace {

// Set when the document is created and again with the totals, so a run that adds lines to an
// existing dispersion also puts its status back to this value.
constexpr std::int32_t kDispersionUnpaid = 3;

// The first selected receipt that a live line of a live document already has as its source; 0
// when none.
std::int32_t dispersionRelatedReceipt(const std::string& ids) {
    // The ids are joined into the SQL text because a list cannot be bound to one parameter. The
    // list must not be empty, as "In ()" is no valid condition for every database; the caller
    // returns earlier in that case. Of several related receipts the lowest id is reported.
    return engine::toId(model::dataLayer().ExecuteScalar(
        "SELECT docDocumentItem.SourceDocumentID FROM docDocumentItem INNER JOIN docDocument ON "
        "docDocumentItem.DocumentID = docDocument.DocumentID WHERE docDocument.DeletedOn Is Null AND "
        "docDocumentItem.DeletedOn Is Null AND docDocumentItem.SourceDocumentID In (" +
        ids + ") AND docDocumentItem.SourceDocumentID > 0 ORDER BY docDocumentItem.SourceDocumentID"));
}

// The company's live dispersion of the intermediary titled `reference`, or a new one.
std::int32_t dispersionDocument(std::int32_t moduleID, std::int32_t intermediary, const std::string& reference) {
    engine::DataLayer& db = model::dataLayer();
    engine::Engine& eng = model::currentEngine();
    const std::int32_t company = eng.OwnedBusinessEntityID();
    // Company, type, title and account must all match. The same reference used with another
    // intermediary therefore starts a separate document.
    const std::int32_t found = engine::toId(db.ExecuteScalar(
        "SELECT DocumentID FROM docDocument WHERE DeletedOn is null AND OwnedBusinessEntityID=? AND DocumentTypeID=? "
        "AND Title=? AND FinancialEntityID=? ORDER BY DocumentID",
        {rt::Variant(company), rt::Variant(PayrollDispersion::kDispersionType), rt::Variant(reference),
         rt::Variant(intermediary)}));
    if (found > 0) return found;
    const rt::Variant now(rt::isoDateTime(rt::Now()));
    const std::int32_t recipient = engine::toId(
        eng.Dlookupvalue("DocRecipient", "vwQTVModuleDocumentTypeName", "ModuleID=?", {rt::Variant(moduleID)}));
    // The company that owns the account is the document's party.
    const std::int32_t owner = engine::toId(
        eng.Dlookupvalue("BusinessEntityID", "orgFinancialEntity", "FinancialEntityID=?", {rt::Variant(intermediary)}));
    // The amounts are not known yet: only the rate 1 and the tax 0 are set here, and
    // writeDispersion fills in the totals once the lines exist.
    db.ExecuteNonQuery(
        "INSERT INTO docDocument (CreatedOn, CreatedBy, ModuleID, DocumentTypeID, DocRecipientID, "
        "OwnedBusinessEntityID, BusinessEntityID, FinancialEntityID, DateDocument, Title, LanguageID, CurrencyID, "
        "Rate, "
        "TotalTax, StatusPaidID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 3, ?, 1, 0, ?)",
        {now, rt::Variant(model::engineUserID()), rt::Variant(moduleID),
         rt::Variant(PayrollDispersion::kDispersionType), rt::Variant(recipient), rt::Variant(company),
         rt::Variant(owner), rt::Variant(intermediary), now, rt::Variant(reference), rt::Variant(eng.CurrencyID()),
         rt::Variant(kDispersionUnpaid)});
    return static_cast<std::int32_t>(db.lastInsertId());
}

}  // namespace

std::int32_t PayrollDispersion::writeDispersion(const std::vector<std::int32_t>& receipts,
                                                std::int32_t AcreedorFinancialEntityID, const std::string& Referencia,
                                                std::int32_t& ModuleID) {
    engine::DataLayer& db = model::dataLayer();
    // Handed back through the reference parameter because the caller needs it to open the
    // document. It is looked up before the transaction starts, so the early return leaves nothing
    // to undo.
    ModuleID = engine::toId(model::currentEngine().Dlookupvalue("ModuleID", "vwQTVModuleDocumentTypeName",
                                                                "DocumentTypeID=?", {rt::Variant(kDispersionType)}));
    if (ModuleID == 0) return 0;
    engine::Transaction transaction(db);
    // Runs inside the transaction, so a new document does not remain without its lines when a
    // later insert fails.
    const std::int32_t DocumentID = dispersionDocument(ModuleID, AcreedorFinancialEntityID, Referencia);
    // The lines and totals move the dispersion's version once.
    model::DocumentVersionHold version(db, DocumentID);
    // New lines follow the document's live ones.
    std::int32_t line = engine::toId(
        db.ExecuteScalar("SELECT MAX(LineNumber) FROM docDocumentItem WHERE DocumentID=? AND DeletedOn is Null",
                         {rt::Variant(DocumentID)}));
    // The guard keeps an empty id list out of the "in(...)" condition. With no receipts the
    // document is still found or created and its totals are still computed.
    if (!receipts.empty()) {
        // Receipts deleted since the selection was made drop out here and get no line. The
        // ordering gives the lines ascending receipt ids, whatever the order of the selection.
        engine::RecordsetRef rs = db.GetRecordset(
            "SELECT DocumentID, ContactID, Total FROM docDocument WHERE DeletedOn is Null AND DocumentID in(" +
            document::JoinIds(receipts) + ") ORDER BY DocumentID");
        for (; !rs->eof(); rs->MoveNext()) {
            const rt::Variant total(engine::toNumber(rs->value("Total")));
            const rt::Variant name =
                db.DLookup("ContactName", "vwQTVContactList", "ContactID=?", {rt::Variant(rs->value("ContactID"))});
            db.ExecuteNonQuery(
                "INSERT INTO docDocumentItem (DocumentID, Quantity, Description, TaxTypeID, TaxPerc, UnitPrice, Total, "
                "SourceDocumentID, LineNumber) VALUES (?, 1, ?, Null, 0, ?, ?, ?, ?)",
                {rt::Variant(DocumentID), name, total, total, rs->value("DocumentID"), rt::Variant(++line)});
        }
        db.Dispose(rs);
    }
    // The totals are those of every live line of the document, untaxed: its subtotal is its total,
    // stored at cents.
    db.ExecuteNonQuery(
        "UPDATE docDocument SET TotalPaid=0, SubTotal=Round(IFNULL((SELECT SUM(Total) FROM docDocumentItem WHERE "
        "DocumentID=? AND DeletedOn is Null), 0), 2), Total=Round(IFNULL((SELECT SUM(Total) FROM docDocumentItem "
        "WHERE DocumentID=? AND DeletedOn is Null), 0), 2), Balance=Round(IFNULL((SELECT SUM(Total) FROM "
        "docDocumentItem WHERE DocumentID=? AND DeletedOn is Null), 0), 2), StatusPaidID=? WHERE DocumentID=?",
        {rt::Variant(DocumentID), rt::Variant(DocumentID), rt::Variant(DocumentID), rt::Variant(kDispersionUnpaid),
         rt::Variant(DocumentID)});
    // Released after the last write to the document but before the commit, so that the version
    // change belongs to the same transaction as the lines.
    version.release();
    transaction.commit();
    return DocumentID;
}

std::int32_t PayrollDispersion::GenerarDispersionNomina(const std::vector<std::int32_t>& receipts,
                                                        std::int32_t AcreedorFinancialEntityID,
                                                        const std::string& Referencia) {
    std::int32_t DocumentID = 0;
    std::int32_t ModuleID = 0;
    // Writing and opening have separate handlers because their failures mean different things:
    // here no document was stored and the result is 0.
    try {
        DocumentID = writeDispersion(receipts, AcreedorFinancialEntityID, Referencia, ModuleID);
    } catch (const std::exception& e) {
        model::showFailure(kGenerateTitle, e);
        return 0;
    }
    // A 0 without an exception comes only from the missing module, hence a plain notice and not a
    // failure message.
    if (DocumentID == 0) {
        ui::showInfo("No hay un módulo para la dispersión de nómina: no se generó el documento.", kGenerateTitle);
        return 0;
    }
    // The document is already committed, so a failure to open it is shown but its id is still
    // returned and the list is still refreshed.
    try {
        registration::OpenDocument(DocumentID, ModuleID);
    } catch (const std::exception& e) {
        model::showFailure(kGenerateTitle, e);
    }
    document::moduleState().MustRefreshList = -1;
    return DocumentID;
}

void PayrollDispersion::DispersarNomina(const std::string& AllIDs, const DispersionDialog& dialog) {
    try {
        const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
        if (ids.empty()) {
            ui::showInfo("Tiene que seleccionar por lo menos un recibo de nómina", kTitle);
            return;
        }
        // Checked before the dialog, so the user is not asked for answers that would then be
        // discarded.
        if (const std::int32_t related = dispersionRelatedReceipt(document::JoinIds(ids)); related > 0) {
            ui::showInfo(
                "El comprobante con ID" + std::to_string(related) + " ya está relacionado con algún documento.",
                "Validación");
            return;
        }
        // Set before the dialog opens, so the list is marked for refresh even when the user
        // cancels.
        document::moduleState().MustRefreshList = -1;
        const DispersionChoice choice = dialog();
        // Cancelled starts as true in DispersionChoice, so a dialog that returns an untouched
        // choice writes nothing.
        if (!choice.Cancelled) GenerarDispersionNomina(ids, choice.AcreedorFinancialEntityID, choice.Referencia);
    } catch (const std::exception& e) {
        model::showFailure(kTitle, e);
    }
}

}  // namespace accounting
