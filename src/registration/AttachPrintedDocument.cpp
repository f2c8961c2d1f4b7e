/*
 * Stores the path of a file the user picks in the CFDFilePDF column of the one selected document.
 * The selection is checked first, then the file is asked for, and only then is the row written, so
 * a refusal or a cancel at either step leaves the data as it was. Both helpers tell the user what
 * is wrong themselves and return 0 or an empty string, which the command takes as a quiet stop.
 */
#include "registration/AttachPrintedDocument.h"

#include <vector>

#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/FileSystem.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "registration/DocumentCFDRow.h"

namespace registration {

namespace {

constexpr const char* kReceiptTitle = "Comprobante sin XML";

}  // namespace

std::int32_t singleSelectedDocument(const std::string& AllIDs) {
    const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
    if (ids.empty()) return 0;
    // The comma test goes by the text itself, so a list is refused even where parsing it yields a
    // single id.
    if (ids.size() > 1 || AllIDs.find(',') != std::string::npos) {
        ui::showInfo("Solo se puede seleccionar un comprobante a la vez.", kReceiptTitle);
        return 0;
    }
    return ids.front();
}

std::string chooseReceiptFile() {
    const std::string path = ui::CmdlgShowOpen("Abrir", "", "Archivo (*.*)|*.*");
    if (path.empty()) return {};
    if (!engine::ExistsOrdinary(path)) {
        ui::showInfo("Archivo no encontrado", kReceiptTitle);
        return {};
    }
    return path;
}

void AttachPrintedDocument() {
    try {
        document::ModuleState& state = document::moduleState();
        const std::int32_t id = singleSelectedDocument(state.AllIDs);
        if (id == 0) return;
        const std::string path = chooseReceiptFile();
        if (path.empty()) return;
        storeDocumentCFDColumns(model::dataLayer(), id, {{"CFDFilePDF", rt::Variant(path)}});
        state.MustRefreshList = -1;
        ui::showInfo("Recibo asignado con éxito", kReceiptTitle);
    } catch (const std::exception& e) {
        model::showFailure(kReceiptTitle, e);
    }
}

void installAttachPrintedDocument() {
    document::commands::registerTool("AttachPrintedDocument",
                                     [](const document::commands::ToolRequest&) { AttachPrintedDocument(); });
}

}  // namespace registration
