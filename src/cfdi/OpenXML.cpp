/*
 * Opens the XML files behind the rows selected in the host. The selection is parsed into ids; for
 * each id two queries give the file name and the kind of voucher, the kind gives the folder, and
 * the file found there goes to the desktop shell. The tool registration ignores its request, since
 * the selection comes from the shared module state.
 */
#include "cfdi/OpenXML.h"

#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "cfdi/CompanyFolders.h"
#include "cfdi/RepresentacionGraficaXML.h"
#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"

namespace cfdi {

namespace {

constexpr const char* kOpenXMLTitle = "Abrir XML";

}  // namespace

void OpenXML() {
    // The try block encloses the whole loop: a file that is not found only skips its row, but an
    // exception ends the run, leaving earlier files open and later rows untouched.
    try {
        const std::vector<std::int32_t> ids = document::ParseIdList(document::moduleState().AllIDs);
        engine::Engine& eng = model::currentEngine();
        for (const std::int32_t id : ids) {
            const rt::Variant key(id);
            // A row added from the SAT's listing has no file (Null): it is passed over.
            const std::string name =
                engine::textOf(eng.DLookup("XMLFileName", "docDocumentCFDiSAT", "DocSATID=?", {key}));
            if (name.empty()) continue;
            const rt::Variant kind = eng.Dlookupvalue("TipoEmisionID", "docDocumentCFDiSAT", "DocSATID=?", {key});
            const std::string folder = companyXMLFolder(static_cast<std::int32_t>(engine::toNumber(kind)));
            const std::string file = findCompanyXMLFile(folder, name);
            if (file.empty()) {
                ui::showInfo("Archivo '" + folder + "Procesado/" + name + "' no encontrado.", kOpenXMLTitle);
                continue;
            }
            ui::RunShellExecute("OPEN", file);
        }
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), kOpenXMLTitle);
    }
}

void installOpenXML() {
    document::commands::registerTool("OpenXML", [](const document::commands::ToolRequest&) { OpenXML(); });
}

}  // namespace cfdi
