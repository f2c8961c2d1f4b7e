/*
 * Brings a PDF listing of CFDi from the SAT portal into the register table. The chosen file is
 * converted to XML, read into entries and written in a single transaction, after which the user
 * sees the counts. An entry whose UUID is unknown becomes a new row; for a known one only the
 * status can change. The two tools registered at the end run the same import with a different
 * TipoEmisionID.
 */
#include "registration/ImportPDFSAT.h"

#include <exception>
#include <memory>

#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "platform/ui/FileDialogs.h"
#include "platform/xml/XmlDocument.h"
#include "registration/ConvertPDF2XML.h"
#include "registration/SatListingReader.h"
#include "registration/SatRegisterRows.h"

namespace registration {

namespace {

constexpr const char* kListingBreak = "\r\n";
constexpr const char* kListingTitle = "Importar PDF del SAT";

// Keeps a missing name as null in the register instead of as an empty string.
rt::Variant nameOrNull(const std::string& name) { return name.empty() ? rt::Variant::null() : rt::Variant(name); }

}  // namespace

// The counts are returned only after the commit, so they never describe rows that were not kept. A
// UUID listed twice is inserted once: its second entry finds the row just added and counts as
// previous.
SatListingCounts writeSatListing(engine::DataLayer& db, const std::vector<SatListingEntry>& entries,
                                 std::int16_t TipoEmisionID, std::int32_t OwnedBusinessEntityID) {
    SatListingCounts counts;
    // Any TipoEmisionID other than the issued one is stored as received.
    const rt::Variant kind(TipoEmisionID == engine::cfdiEmission::kIssued ? engine::cfdiEmission::kIssued
                                                                          : engine::cfdiEmission::kReceived);
    engine::Transaction unit(db);
    for (const SatListingEntry& e : entries) {
        // The UUID alone decides, whatever the row's kind, company or deletion.
        auto rs = db.GetRecordset("SELECT DocSATID, Status FROM docDocumentCFDiSAT WHERE UUID=? ORDER BY DocSATID",
                                  {rt::Variant(e.UUID)});
        engine::requireOpen(db, rs);
        // Both values are copied out before the recordset is disposed of, because the insert or
        // update below runs on the same connection. If several rows share the UUID, the one with
        // the lowest DocSATID is used.
        const bool registered = !rs->eof();
        const rt::Variant DocSATID = registered ? rs->value(0) : rt::Variant();
        const std::string status = registered ? engine::textOf(rs->value(1)) : std::string();
        db.Dispose(rs);
        if (!registered) {
            insertSatRow(db, kSatRegisterTable,
                         {{"OwnedBusinessEntityID", rt::Variant(OwnedBusinessEntityID)},
                          {"UUID", rt::Variant(e.UUID)},
                          {"FechaCertificacion", e.FechaTimbrado},
                          {"FechaEmision", e.FechaEmision},
                          {"Total", rt::Variant(e.Total)},
                          {"RazonSocial", nameOrNull(e.RazonSocialEmisor)},
                          {"RFCEmisor", rt::Variant(e.RFCEmisor)},
                          {"RFCPAC", rt::Variant(e.RFCPAC)},
                          {"RFCReceptor", rt::Variant(e.RFCReceptor)},
                          {"Status", rt::Variant(e.StatusSAT)},
                          {"TipoComprobante", rt::Variant(e.TipoComprobante)},
                          {"TipoEmisionID", kind}});
            ++counts.added;
            continue;
        }
        // A status only goes from "Vigente" to "Cancelado".
        if (e.StatusSAT == "Cancelado" && status == "Vigente")
            db.ExecuteNonQuery("UPDATE docDocumentCFDiSAT SET Status=? WHERE DocSATID=?",
                               {rt::Variant("Cancelado"), DocSATID});
        // Counts every entry already registered, whether or not its status has just changed.
        ++counts.previous;
    }
    unit.commit();
    return counts;
}

// Empty when nothing was counted. A zero count leaves its sentence out: 0 added and 3 previous
// gives the success line followed only by the one for the 3 earlier documents.
std::string satListingSummary(const SatListingCounts& counts) {
    if (counts.added <= 0 && counts.previous <= 0) return {};
    std::string text = std::string("PDF Importado con éxito.") + kListingBreak;
    if (counts.added > 0) text += std::to_string(counts.added) + " nuevos documentos." + kListingBreak;
    if (counts.previous > 0) text += std::to_string(counts.previous) + " documentos importados anteriormente.";
    return text;
}

// True only when new rows were added. A listing that merely cancels known documents returns false,
// as do an empty path, an unreadable file and an error, which is shown here and not passed on.
bool ImportPDFSAT(std::int16_t TipoEmisionID) {
    try {
        const std::string path = ui::CmdlgShowOpen("Abrir PDF", "", "Archivo PDF (*.pdf)|*.pdf");
        // No path means no file was chosen, so it ends without a message.
        if (path.empty()) return false;
        const std::unique_ptr<xml::XmlDocument> doc = ConvertPDF2XML(path);
        if (!doc) {
            model::showInformation(kListingTitle, "Hubo un problema al leer el archivo PDF");
            return false;
        }
        const std::vector<SatListingEntry> entries = readSatListing(*doc, TipoEmisionID);
        if (entries.empty()) {
            model::showInformation(kListingTitle,
                                   "El archivo PDF no trae ningún comprobante: no es un listado del portal del SAT.");
            return false;
        }
        engine::Engine& eng = model::currentEngine();
        const SatListingCounts counts = writeSatListing(eng.db(), entries, TipoEmisionID, eng.OwnedBusinessEntityID());
        model::showInformation("Importación PDF del SAT", satListingSummary(counts));
        // Set even when nothing was added, since statuses of existing rows may have changed.
        document::moduleState().MustRefreshList = -1;
        return counts.added > 0;
    } catch (const std::exception& e) {
        model::showFailure("ImportPDFSAT", e);
        return false;
    }
}

// The tools ignore the result, because ImportPDFSAT shows its own messages.
void installImportPDFSAT() {
    document::commands::registerTool("ImportPDFSAT", [](const document::commands::ToolRequest&) { ImportPDFSAT(0); });
    document::commands::registerTool("ImportPDFSATEmitidos",
                                     [](const document::commands::ToolRequest&) { ImportPDFSAT(1); });
}

}  // namespace registration
