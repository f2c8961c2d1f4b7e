#include "generation/ui/InstallGenerationWindows.h"

#include <optional>
#include <string>

#include "generation/GenerateCFD.h"
#include "generation/GlobalizedBuysToInvoice.h"
#include "generation/InstallGeneration.h"
#include "generation/ProductionServices.h"
#include "generation/ui/frmGetDepot.h"
#include "generation/ui/frmGlobalizeInvoice.h"
#include "generation/ui/frmQuickCapture.h"
#include "generation/ui/frmQuickOpportunity.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"

namespace generation {

void installGenerationWindows() {
    document::commands::registerTool("GlobalizedBuysToInvoice", [](const document::commands::ToolRequest&) {
        GlobalizedBuysToInvoice(
            document::moduleState().AllIDs,
            [](std::int32_t moduleID, std::string_view ids) -> std::optional<GlobalizeInvoiceOptions> {
                frmGlobalizeInvoice dlg;
                dlg.ModuleID = moduleID;
                dlg.AllIDs = std::string(ids);
                dlg.init();
                dlg.exec();
                if (dlg.Cancelled) return std::nullopt;
                return dlg.options();
            },
            libraryGlobalizationServices());
    });
    using document::commands::registerTool;
    using document::commands::ToolRequest;
    registerTool("CapturaRapida",
                 [](const ToolRequest&) { CapturaRapida(document::moduleState().AllIDs, showQuickCapture); });
    // The dialog is shown whatever the window and module; the host's list is left as it is.
    registerTool("QuickOpportunity",
                 [](const ToolRequest&) { showQuickOpportunity(libraryInvoicingServices().openDocument); });
    // The production commands ask for a depot through this dialog.
    setProductionDepotDialog(chooseProductionDepot);
}

}  // namespace generation
