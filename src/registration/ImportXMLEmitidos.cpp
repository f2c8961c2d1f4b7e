/*
 * Turns selected rows of the SAT register into business documents, one GenerateXMLDocSAT call for
 * each record whose kind is recognised. The rows are first read into a list, and a row that
 * already has a document ends the run before anything is generated. Each record is then
 * classified, given the type, recipient and module of its kind, and generated. Records without a
 * usable kind are collected by name and reported at the end, after which the list is marked for
 * refreshing.
 */
#include "registration/ImportXMLEmitidos.h"

#include <array>
#include <string>
#include <vector>

#include "editor/GetCopyToModuleID.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "model/clsDocument.h"
#include "model/clsDocuments.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "registration/GenerateXMLDocSAT.h"
#include "registration/IssuedCfdiKind.h"
#include "registration/LoadXMLSAT.h"
#include "registration/StatusActivity.h"

namespace registration {

namespace {

constexpr const char* kIssuedTitle = "Importar XML";
constexpr const char* kGenerationTitle = "Generación de documento";

// The selected rows read into records, in selection order. False when the run ends here (a row
// already linked: offered for opening).
bool readIssuedRows(model::clsDocuments& list, const std::vector<std::int32_t>& ids) {
    engine::Engine& eng = model::currentEngine();
    for (const std::int32_t id : ids) {
        const engine::Params row{rt::Variant(id)};
        const std::int32_t linked =
            engine::toId(eng.Dlookupvalue("DocumentID", "docDocumentCFDiSAT", "DocSATID=?", row));
        if (linked > 0) {
            if (ui::askYesNo("Uno de los XML seleccionado ya está relacionado con un documento. ¿Desea abrirlo?",
                             "Generar Documento")) {
                std::int32_t module = 0;
                OpenDocument(linked, module);
            }
            // Leaves whatever the answer was; the caller generates only after every row has been
            // read, so rows read earlier in this loop produce nothing.
            return false;
        }
        // The cancellation date is taken from the register row in a separate lookup, and only when
        // the load returned a record to put it on.
        if (auto doc = LoadXMLSAT(list, id))
            doc->CancelledOn = model::dataLayer().DLookup("FechaCancelacion", "docDocumentCFDiSAT", "DocSATID=?", row);
    }
    return true;
}

// How a skipped record is named: its UUID, else its register row.
std::string nameOf(const model::clsDocument& doc) {
    if (!doc.UUID.empty()) return doc.UUID;
    return "registro " + std::to_string(doc.AltID);
}

}  // namespace

void ImportXMLEmitidos() {
    // Declared outside the try block so that the catch handler can still close it.
    StatusActivity progress("Importación de XML Emitidos");
    try {
        document::ModuleState& state = document::moduleState();
        if (state.AllIDs.empty()) {
            ui::showInfo("Tiene que seleccionar por lo menos un documento", kGenerationTitle);
            return;
        }
        const std::vector<std::int32_t> ids = document::ParseIdList(state.AllIDs);
        model::clsDocuments list;
        // Rows are read only when the module's table is the SAT register; for another module the
        // list stays empty and the run ends at the count check below.
        if (model::currentEngine().GetModuleParameter(state.ModuleID, "TableName") == "docDocumentCFDiSAT" &&
            !readIssuedRows(list, ids))
            return;
        const std::int32_t total = list.Count();
        if (total == 0) return;

        progress.show("Preparando información...", total);
        const bool useKey = ui::askYesNo("¿Desea usar el 'número de identificación' del XML como clave del producto?",
                                         kGenerationTitle);
        // Indexed by the numeric value of IssuedKind, so a kind numbered 4 or above would need a
        // larger array.
        std::array<std::int32_t, 4> modules{};  // per kind, 0 until chosen
        GenerateRun run;
        std::vector<std::string> skipped;
        std::int32_t step = 0;
        std::int32_t generated = 0;
        for (const auto& doc : list) {
            const IssuedKind kind =
                classifyIssued(doc->TipoComprobante, doc->Nomina, doc->ISRRetenido, doc->IVARetenido);
            // Skipping here keeps such a record away from targetOf and the module array, and step
            // does not advance for it.
            if (kind == IssuedKind::None) {
                skipped.push_back(nameOf(*doc) + " (tipo '" + doc->TipoComprobante + "')");
                continue;
            }
            const IssuedKindTarget target = targetOf(kind);
            doc->DocumentTypeID = target.DocumentTypeID;
            doc->DocRecipientID = target.DocRecipientID;
            // A reference, so the module found below is stored for the whole run: five records of
            // one kind call GetCopyToModuleID once, and the other four reuse its result.
            std::int32_t& module = modules[static_cast<std::size_t>(kind)];
            if (module == 0)
                module = editor::GetCopyToModuleID(0, "", target.caption, target.DocumentTypeID, target.DocRecipientID);
            // No module serves the kind, or the choice was cancelled: what was generated stays.
            if (module == 0) return;
            doc->ModuleID = module;
            // Only a positive result counts as generated, while step advances either way. With
            // three records, one skipped and one returning 0, generated ends at 1 and step at 2.
            if (GenerateXMLDocSAT(*doc, 0, useKey, false, run) > 0) ++generated;
            ++step;
            progress.update(progressText(step, total, doc->UUID), step);
        }
        progress.close();
        if (!skipped.empty()) {
            std::string text = "No se generó documento de los XML que no son ingreso, egreso ni nómina:";
            for (const auto& name : skipped) text += "\n  - " + name;
            ui::showInfo(text, kIssuedTitle);
        }
        ui::showInfo(std::to_string(generated) + " XML procesados con éxito.", kIssuedTitle);
        state.MustRefreshList = -1;
        document::commands::runTool("RefreshAllPolizasPorDocumentID");
    } catch (const std::exception& e) {
        // An exception can jump past the close above, or come from a later message or the refresh
        // tool, in which case this is the second close of the same object.
        progress.close();
        model::showFailure(kIssuedTitle, e);
    }
}

void installImportXMLEmitidos() {
    document::commands::registerTool("ImportXMLEmitidos",
                                     [](const document::commands::ToolRequest&) { ImportXMLEmitidos(); });
}

}  // namespace registration
