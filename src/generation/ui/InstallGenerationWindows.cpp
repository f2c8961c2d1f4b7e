#include "generation/ui/InstallGenerationWindows.h"

#include "generation/GenerateCFD.h"
#include "generation/InstallGeneration.h"
#include "generation/ui/frmQuickCapture.h"
#include "generation/ui/frmQuickOpportunity.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"

namespace generation {

void installGenerationWindows() {
    using document::commands::registerTool;
    using document::commands::ToolRequest;
    registerTool("CapturaRapida",
                 [](const ToolRequest&) { CapturaRapida(document::moduleState().AllIDs, showQuickCapture); });
    // The dialog is shown whatever the window and module; the host's list is left as it is.
    registerTool("QuickOpportunity",
                 [](const ToolRequest&) { showQuickOpportunity(libraryInvoicingServices().openDocument); });
}

}  // namespace generation
