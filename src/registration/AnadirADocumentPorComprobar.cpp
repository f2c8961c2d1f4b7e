/*
 * Flags the given register rows in a single UPDATE, shows the verification window and then asks
 * the host for a grid refresh. The installed command passes the host's selection to the same
 * function that other callers use with their own ids.
 */
#include "registration/AnadirADocumentPorComprobar.h"

#include <vector>

#include "host/IdList.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "model/services/ExpenseVerificationService.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"

namespace registration {

void AnadirADocumentPorComprobar(const std::string& ids) {
    // The text is parsed to integers and joined again, so only numbers enter the IN list of the
    // statement.
    const std::vector<std::int32_t> rows = document::ParseIdList(ids);
    if (rows.empty()) return;
    model::dataLayer().ExecuteNonQuery("UPDATE docDocumentCFDISAT SET PorComprobar=-1 WHERE DocSATID in(" +
                                       document::JoinIds(rows) + ")");
    showGastosPorResponsable();
    // Set last: an error in the update or the window leaves the flag as it was.
    model::currentEngine().formServices().MustRefreshGrid = true;
}

void installAnadirADocumentPorComprobar() {
    document::commands::registerTool("AnadirADocumentPorComprobar", [](const document::commands::ToolRequest&) {
        try {
            AnadirADocumentPorComprobar(document::moduleState().AllIDs);
        } catch (const std::exception& e) {
            model::showFailure("AnadirADocumentPorComprobar", e);
        }
    });
}

}  // namespace registration
