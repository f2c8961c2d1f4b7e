/*
 * Links one XML file to the selected documents in three stages: read, ask, write.
 * AssociateAndVerifyXML checks the selection and loads the file into a clsDocument, readSelection
 * fetches the documents, confirmLinks compares both and records the answers in the rows, and
 * writeLinks stores what those rows say. The order matters, since a No or a refused file must end
 * the command while the database is still untouched. Journal vouchers follow once the links are
 * committed.
 */
#include "registration/AssociateAndVerifyXML.h"

#include <cmath>
#include <string>
#include <vector>

#include "cfdi/LoadXML.h"
#include "cfdi/PartyRows.h"
#include "cfdi/SynchronizeBusinessEntityInfo.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentReference.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "platform/xml/XmlDocument.h"
#include "registration/DocumentCFDRow.h"
#include "registration/JournalVouchers.h"
#include "registration/SatRegisterRows.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"

namespace registration {

namespace {

constexpr const char* kAssociateTitle = "Asociar XML";
constexpr const char* kLoadTitle = "Error al cargar el XML";
// The DocRecipientID that marks a payroll receipt. It swaps the roles in the comparison: the
// company is then the issuer and the document's party the receiver.
constexpr std::int16_t kEmployee = 7;
// A CFDi is a few hundred kilobytes; a chosen file above this is no CFDi.
constexpr std::size_t kMostXmlBytes = 16u * 1024u * 1024u;

// A selected document as read, with what the user answered for it.
struct SelectedDocument {
    std::int32_t DocumentID = 0;
    std::int16_t DocRecipientID = 0;
    std::int32_t BusinessEntityID = 0;
    std::string UUID;
    std::string RFC;
    double Total = 0;
    rt::Variant DateDocument;
    // Set by confirmLinks and read by writeLinks; while false, the document keeps its own date.
    bool takeFileDate = false;
};

// Returns the documents in the order the database gives them, not in that of ids. confirmLinks
// takes the recipient type from the first row, while the party synchronisation and the voucher go
// by the last. An id whose document is gone yields no row, so the result can be shorter than ids
// or empty.
std::vector<SelectedDocument> readSelection(const std::vector<std::int32_t>& ids) {
    engine::DataLayer& db = model::dataLayer();
    // Left joins, because a document may have no CFDi row, contact or business entity and must
    // still be read.
    engine::RecordsetRef rs = db.GetRecordset(
        "SELECT docDocument.DocumentID, docDocument.DocRecipientID, docDocument.Total, docDocument.DateDocument, "
        "docDocument.ContactID, docDocument.BusinessEntityID, docDocumentCFD.CFDIFolioFiscal AS UUID, "
        "vwQTVContactList.OfficialNumber AS ContactRFC, vwQTVBusinessEntityList.OfficialNumber AS EntityRFC "
        "FROM ((docDocument LEFT JOIN docDocumentCFD ON docDocument.DocumentID = docDocumentCFD.DocumentID) "
        "LEFT JOIN vwQTVContactList ON docDocument.ContactID = vwQTVContactList.ContactID) "
        "LEFT JOIN vwQTVBusinessEntityList ON docDocument.BusinessEntityID = vwQTVBusinessEntityList.BusinessEntityID "
        "WHERE docDocument.DocumentID in(" +
        document::JoinIds(ids) + ")");
    engine::requireOpen(db, rs);
    std::vector<SelectedDocument> rows;
    for (; !rs->eof(); rs->MoveNext()) {
        SelectedDocument d;
        d.DocumentID = engine::toId(rs->value("DocumentID"));
        d.DocRecipientID = static_cast<std::int16_t>(engine::toId(model::engineGetValue(rs->value("DocRecipientID"))));
        d.BusinessEntityID = engine::toId(model::engineGetValue(rs->value("BusinessEntityID")));
        d.UUID = engine::textOf(rs->value("UUID"));
        // The party's RFC: its contact's when it has one, else its business entity's.
        const bool contact = engine::toId(model::engineGetValue(rs->value("ContactID"))) > 0;
        // The choice depends on ContactID alone: a contact without an RFC gives an empty text,
        // with no fallback to the business entity, and confirmLinks then skips the RFC comparison.
        d.RFC = engine::textOf(rs->value(contact ? "ContactRFC" : "EntityRFC"));
        d.Total = engine::toNumber(model::engineGetValue(rs->value("Total")));
        d.DateDocument = rs->value("DateDocument");
        rows.push_back(std::move(d));
    }
    db.Dispose(rs);
    return rows;
}

std::string plainNumber(double x) { return rt::CStr(rt::Variant(x)); }

// Reduces a date to its day, so times do not count as a difference: 5 March 2024 at 10:15 and at
// 00:00 both give "20240305". A missing date gives an empty text, which differs from every real
// day.
std::string dayOf(const rt::Variant& date) {
    return date.isNull() || engine::textOf(date).empty() ? std::string() : rt::Format(date, "yyyymmdd");
}

// Asks every question; false when the user stopped (nothing is to be written).
bool confirmLinks(model::clsDocument& file, std::vector<SelectedDocument>& rows) {
    const std::string company =
        engine::textOf(model::dataLayer().DLookup("OfficialNumber", "vwQTVBusinessEntityList", "BusinessEntityID=?",
                                                  {rt::Variant(model::currentEngine().OwnedBusinessEntityID())}));
    // Kept in file as well as in the local flag, so the type is still there when writeLinks passes
    // file to SynchronizeBusinessEntityInfo.
    file.DocRecipientID = rows.front().DocRecipientID;
    const bool payroll = file.DocRecipientID == kEmployee;
    // The question is asked only on a mismatch, because && stops at the first false operand; a No
    // ends the whole command.
    if (payroll && company != file.RFCEmisor &&
        !ui::askYesNo("El RFC del emisor (" + file.RFCEmisor + ": " + file.RazonSocialEmisor +
                          ") no corresponde a esta empresa. ¿Desea continuar?",
                      kAssociateTitle))
        return false;
    if (!payroll && company != file.RFCReceptor &&
        !ui::askYesNo("El RFC del receptor (" + file.RFCReceptor + ": " + file.RazonSocialReceptor +
                          ") no corresponde a esta empresa. ¿Desea continuar?",
                      kAssociateTitle))
        return false;

    std::string differences;
    // Two kinds of finding are treated differently. A wrong RFC or total is collected for one
    // closing question about all documents, while a different UUID or date is asked about at once,
    // document by document.
    for (SelectedDocument& d : rows) {
        // The document by its folio; by its key only without one.
        const std::string id = engine::documentReference(model::dataLayer(), d.DocumentID, "ID");
        const std::string& partyRFC = payroll ? file.RFCReceptor : file.RFCEmisor;
        if (!d.RFC.empty() && d.RFC != partyRFC)
            differences += std::string("\n") +
                           (payroll ? "  - El RFC del empleado no corresponde al RFC del documento "
                                    : "  - El RFC del Proveedor no corresponde al RFC del documento ") +
                           id;
        // A document already linked to this same UUID passes without a question, so a file can be
        // associated again.
        if (!d.UUID.empty() && d.UUID != file.UUID &&
            !ui::askYesNo("El documento " + id + " ya estaba ligado a otro Folio fiscal diferente. ¿Desea continuar?",
                          kAssociateTitle))
            return false;
        // Ten cents of difference are accepted. The added 1e-9 absorbs binary rounding: 1.10 -
        // 1.00 comes out slightly above 0.1 as a double and would otherwise be reported, while
        // 1.11 against 1.00 still is.
        if (std::fabs(file.Total - d.Total) > 0.1 + 1e-9)
            differences += "\n  - Los totales son diferentes para el documento " + id + " (Documento: $" +
                           plainNumber(d.Total) + ", XML: $" + plainNumber(file.Total) + ")";
        // Unlike the other questions, a No here does not stop the command; it only leaves the
        // document's date alone.
        if (dayOf(d.DateDocument) != dayOf(file.DateDocument))
            d.takeFileDate = ui::askYesNo("La fecha del XML (" + rt::Format(file.DateDocument, "Medium Date") +
                                              ") es diferente a la fecha del documento (" +
                                              rt::Format(d.DateDocument, "Medium Date") + ").\n¿Desea actualizarla?",
                                          "Documento " + id);
    }
    // Without collected differences the result is true and nothing more is asked.
    return differences.empty() ||
           ui::askYesNo(
               "Hubo diferencias en la comparación del documento con el XML:" + differences + "\n\n¿Desea continuar?",
               kAssociateTitle);
}

// Needs at least one row, since rows.back() is read; the caller has checked that. The links, the
// document updates and the party synchronisation all lie between the opening of the transaction
// and its commit, so they belong to one unit.
void writeLinks(model::clsDocument& file, const std::string& fileName, const std::vector<SelectedDocument>& rows) {
    engine::DataLayer& db = model::dataLayer();
    engine::Transaction unit(db);
    for (const SelectedDocument& d : rows) {
        storeDocumentCFDColumns(db, d.DocumentID,
                                {{"CFDIFolioFiscal", rt::Variant(file.UUID)},
                                 {"CFDIFechaCertificacion", satTimestamp(file.FechaTimbrado)},
                                 {"CFDFileXML", rt::Variant(fileName)}});
        const rt::Variant id(d.DocumentID);
        if (d.takeFileDate)
            db.ExecuteNonQuery("UPDATE docDocument SET DateDocument=? WHERE DocumentID=?",
                               {satTimestamp(file.DateDocument), id});
        // Runs for every row, whether or not its date is taken, and replaces the series and folio
        // the document had with those of the file.
        db.ExecuteNonQuery("UPDATE docDocument SET FolioPrefix=?, Folio=? WHERE DocumentID=?",
                           {cfdi::party::textOrNull(file.FolioPrefix), cfdi::party::textOrNull(file.Folio), id});
    }
    // Done once, after the loop, because the file has a single party however many documents it is
    // linked to. The last row decides whether there is a business entity to synchronise.
    if (rows.back().BusinessEntityID > 0) cfdi::SynchronizeBusinessEntityInfo(file);
    unit.commit();
}

}  // namespace

void AssociateAndVerifyXML() {
    try {
        document::ModuleState& state = document::moduleState();
        const std::vector<std::int32_t> ids = document::ParseIdList(state.AllIDs);
        if (ids.empty()) {
            ui::showInfo("Tiene que seleccionar un documento para asociarlo con un XML", kAssociateTitle);
            return;
        }
        engine::DataLayer& db = model::dataLayer();
        // One stamped document is enough to refuse the whole selection, and this is settled before
        // the user has to choose a file.
        if (engine::toId(model::engineGetValue(db.ExecuteScalar(
                "SELECT DocumentID FROM docDocumentCFD WHERE DocumentID In (" + document::JoinIds(ids) +
                ") AND CFDStatusID=" + engine::idText(engine::cfdStatus::kStamped)))) > 0) {
            ui::showInfo("No se pueden asociar XML a documentos timbrados", kAssociateTitle);
            return;
        }
        const std::string path = ui::CmdlgShowOpen("Abrir XML", "", "Archivo XML (*.xml)|*.xml");
        if (path.empty()) return;
        xml::XmlDocument parser;
        // Must come before load, which is where a document type declaration makes the file fail.
        parser.refuseDocumentType();
        // The limit passed is 16 MiB (16,777,216 bytes) in place of the parser's default of 64
        // MiB; a larger file ends in the same message as malformed XML.
        if (!parser.load(path, kMostXmlBytes)) {
            ui::showInfo("XML inválido", kLoadTitle);
            return;
        }
        model::clsDocument file;
        if (!cfdi::LoadXML(file, parser)) return;  // the reader has said why
        if (file.UUID.empty()) {
            ui::showInfo("El XML no es un CFDi timbrado: no tiene folio fiscal.", kLoadTitle);
            return;
        }
        std::vector<SelectedDocument> rows = readSelection(ids);
        // Guards confirmLinks and writeLinks, which read the first and last row without checking.
        if (rows.empty()) {
            ui::showInfo("Los documentos seleccionados ya no existen: no se asoció el XML.", kAssociateTitle);
            return;
        }
        if (!confirmLinks(file, rows)) return;
        writeLinks(file, ui::GetFileName(path), rows);
        // Comes after the commit made in writeLinks, so an error here is shown by the catch below
        // while the links stay written.
        createJournalVouchers(rows.back().DocumentID);
        state.MustRefreshList = -1;
        ui::showInfo("XML asignado con éxito", "Asignación de XML");
    } catch (const std::exception& e) {
        model::showFailure(kAssociateTitle, e);
    }
}

// Needs no try of its own: AssociateAndVerifyXML catches and shows its errors itself.
void installAssociateAndVerifyXML() {
    document::commands::registerTool("AssociateAndVerifyXML",
                                     [](const document::commands::ToolRequest&) { AssociateAndVerifyXML(); });
}

}  // namespace registration
