/*
 * Records receipt data typed by the user for a document that has no XML. storedReceipt supplies
 * the dialog's starting values, storeReceipt writes the answer to the CFDi row and the document
 * and frees linked register rows in one transaction, and the journal voucher follows. Attaching a
 * scanned file is a separate, optional last step, so declining it leaves the receipt stored.
 * Statements on the CFDi row ask for FinancialOperationID 0, which keeps them to the document's
 * own row.
 */
#include "registration/AssociateToNonCFDIReceipt.h"

#include <string>
#include <vector>

#include "cfdi/PartyRows.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "registration/AttachPrintedDocument.h"
#include "registration/ComprobanteDialogService.h"
#include "registration/DocumentCFDRow.h"
#include "registration/JournalVouchers.h"
#include "registration/SatRegisterLink.h"

namespace registration {

namespace {

using cfdi::party::textOrNull;

constexpr const char* kNonCfdiTitle = "Comprobante sin XML";
constexpr const char* kFailureTitle = "Asociar a documento";
// The TipoComprobanteID whose tax id the user types. For other types storedReceipt leaves the tax
// id out and issuerTaxId looks it up.
constexpr std::int16_t kTypedTaxId = 3;

// The document's receipt data as stored: its CFDi row's UUID and type, its folio and series, and
// the tax id of a type 3 receipt. Empty when the document has no CFDi row.
ComprobanteData storedReceipt(std::int32_t id, std::string& uuid) {
    engine::DataLayer& db = model::dataLayer();
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT docDocumentCFD.CFDIFolioFiscal, docDocumentCFD.TipoComprobanteID, docDocument.Folio, "
        "docDocument.FolioPrefix AS Serie, docDocumentCFD.RFC FROM docDocumentCFD INNER JOIN docDocument ON "
        "docDocumentCFD.DocumentID = docDocument.DocumentID WHERE docDocumentCFD.DocumentID=? AND "
        "docDocumentCFD.FinancialOperationID=0",
        {rt::Variant(id)});
    engine::requireOpen(db, rs);
    ComprobanteData data;
    // Without a row, uuid keeps the caller's value and data its defaults, so the dialog starts
    // with nothing stored.
    if (!rs->eof()) {
        uuid = engine::textOf(rs->value("CFDIFolioFiscal"));
        data.TipoComprobanteID =
            static_cast<std::int16_t>(engine::toId(model::engineGetValue(rs->value("TipoComprobanteID"))));
        data.Folio = engine::textOf(rs->value("Folio"));
        data.Serie = engine::textOf(rs->value("Serie"));
        if (data.TipoComprobanteID == kTypedTaxId) data.ComprobanteTaxID = engine::textOf(rs->value("RFC"));
    }
    db.Dispose(rs);
    return data;
}

// The receipt issuer's tax id: typed for type 3, else the document's supplier or account's.
std::string issuerTaxId(std::int32_t id, const ComprobanteData& receipt) {
    if (receipt.TipoComprobanteID == kTypedTaxId) return receipt.ComprobanteTaxID;
    engine::Engine& eng = model::currentEngine();
    const engine::Params byId{rt::Variant(id)};
    // DocRecipientID tells which key of the document names the issuer: 2 leads through
    // BusinessEntityID to OfficialNumber, 5 through FinancialEntityID to RFC. Other values end in
    // an empty text.
    const std::int32_t recipient =
        engine::toId(eng.Dlookupvalue("DocRecipientID", "docDocument", "DocumentID=?", byId));
    if (recipient == 2)
        return engine::textOf(eng.db().DLookup(
            "OfficialNumber", "orgBusinessEntityMainInfo", "BusinessEntityID=?",
            {rt::Variant(engine::toId(eng.Dlookupvalue("BusinessEntityID", "docDocument", "DocumentID=?", byId)))}));
    if (recipient == 5)
        return engine::textOf(eng.db().DLookup(
            "RFC", "orgFinancialEntity", "FinancialEntityID=?",
            {rt::Variant(engine::toId(eng.Dlookupvalue("FinancialEntityID", "docDocument", "DocumentID=?", byId)))}));
    return {};
}

// The register rows that link a CFDi file to the document let go of it; rows of payment CFDi
// name a financial operation with the same number and stay.
void releaseRegisterRows(engine::DataLayer& db, std::int32_t id) {
    // DocumentID alone is not enough to pick the rows: 120 may mean document 120 or financial
    // operation 120, and TipoComprobante tells which.
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT DocSATID, TipoComprobante FROM docDocumentCFDiSAT WHERE DocumentID=?", {rt::Variant(id)});
    engine::requireOpen(db, rs);
    std::vector<std::int32_t> rows;
    for (; !rs->eof(); rs->MoveNext())
        if (!linksFinancialOperation(engine::textOf(rs->value("TipoComprobante"))))
            rows.push_back(engine::toId(rs->value("DocSATID")));
    // The ids are gathered first and the recordset is closed before the updates, so the table is
    // not changed while it is being read.
    db.Dispose(rs);
    for (const std::int32_t row : rows)
        db.ExecuteNonQuery("UPDATE docDocumentCFDiSAT SET DocumentID=0 WHERE DocSATID=?", {rt::Variant(row)});
}

void storeReceipt(std::int32_t id, const ComprobanteData& receipt) {
    engine::DataLayer& db = model::dataLayer();
    engine::Transaction unit(db);
    const rt::Variant byId(id);
    // The tax id is worked out from the type just chosen, not from the stored one, so changing the
    // type also changes where the RFC comes from.
    CFDColumns columns{{"TipoComprobanteID", rt::Variant(receipt.TipoComprobanteID)},
                       {"Folio", textOrNull(receipt.Folio)},
                       {"Serie", textOrNull(receipt.Serie)},
                       {"RFC", textOrNull(issuerTaxId(id, receipt))}};
    // A certification date already stored is kept; the document's own date is used only when there
    // is none. Both Null and Empty count as none.
    const rt::Variant certified = db.ExecuteScalar(
        "SELECT CFDIFechaCertificacion FROM docDocumentCFD WHERE DocumentID=? AND FinancialOperationID=0", {byId});
    if (certified.isNull() || certified.isEmpty())
        columns.emplace_back("CFDIFechaCertificacion",
                             db.DLookup("DateDocument", "docDocument", "DocumentID=?", {byId}));
    storeDocumentCFDColumns(db, id, columns);
    // Series and folio are held in the CFDi row and in the document, so both are written in the
    // same transaction to stay equal.
    db.ExecuteNonQuery("UPDATE docDocument SET FolioPrefix=?, Folio=? WHERE DocumentID=?",
                       {textOrNull(receipt.Serie), textOrNull(receipt.Folio), byId});
    releaseRegisterRows(db, id);
    unit.commit();
}

}  // namespace

void AssociateToNonCFDIReceipt() {
    try {
        document::ModuleState& state = document::moduleState();
        const std::int32_t id = singleSelectedDocument(state.AllIDs);
        // Zero stands for no single document to work on, and the command ends before reading
        // anything.
        if (id == 0) return;
        engine::DataLayer& db = model::dataLayer();
        if (engine::toId(model::engineGetValue(
                db.ExecuteScalar("SELECT COUNT(*) FROM docDocumentCFD WHERE DocumentID=? AND CFDStatusID=" +
                                     engine::idText(engine::cfdStatus::kStamped),
                                 {rt::Variant(id)}))) > 0) {
            ui::showInfo("No se puede asociar un comprobante sin XML a un documento timbrado.", kNonCfdiTitle);
            return;
        }
        std::string uuid;
        const ComprobanteData stored = storedReceipt(id, uuid);
        // The text "SIN FOLIO FISCAL" in the UUID column counts as having no XML, so only another
        // non-empty value brings up the question.
        if (!uuid.empty() && uuid != "SIN FOLIO FISCAL" &&
            !ui::askYesNo("Este comprobante está asociado a un XML.\n¿Está seguro de querer desasociarlo?",
                          kNonCfdiTitle))
            return;
        const ComprobanteData receipt = askComprobante(stored);
        // Nothing has been written up to here, so cancelling the dialog leaves the document as it
        // was.
        if (receipt.Cancelled) return;
        storeReceipt(id, receipt);
        createJournalVouchers(id);
        // Set before the question about the scan, because the receipt is already stored and the
        // early returns below must still leave the list marked for refresh.
        state.MustRefreshList = -1;

        if (!ui::askYesNo("¿Desea relacionar un comprobante escaneado con este documento?", kNonCfdiTitle)) return;
        const std::string path = chooseReceiptFile();
        if (path.empty()) return;
        // Being a plain UPDATE, this needs the document's CFDi row to exist, hence its place after
        // storeReceipt. It stores the path just as chooseReceiptFile returned it.
        db.ExecuteNonQuery("UPDATE docDocumentCFD SET CFDFilePDF=? WHERE DocumentID=? AND FinancialOperationID=0",
                           {rt::Variant(path), rt::Variant(id)});
        ui::showInfo("Recibo asignado con éxito", kNonCfdiTitle);
    } catch (const std::exception& e) {
        model::showFailure(kFailureTitle, e);
    }
}

// The handler has no try because AssociateToNonCFDIReceipt shows its own errors.
void installAssociateToNonCFDIReceipt() {
    document::commands::registerTool("AssociateToNonCFDIReceipt",
                                     [](const document::commands::ToolRequest&) { AssociateToNonCFDIReceipt(); });
}

}  // namespace registration
