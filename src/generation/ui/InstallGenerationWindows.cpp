/*
 * Plugs the dialogs into the tool registry, the depot question and the service table, so that
 * other code can open them without naming a dialog class. Installing shows nothing: the tools that
 * need the selected IDs read the host's module state when they run, and the recipe window is built
 * anew for each capture.
 */
#include "generation/ui/InstallGenerationWindows.h"

#include <memory>
#include <optional>
#include <string>

#include "generation/GenerateCFD.h"
#include "generation/GlobalizedBuysToInvoice.h"
#include "generation/InstallGeneration.h"
#include "generation/ProductionServices.h"
#include "generation/RecipeModules.h"
#include "generation/ui/frmGetDepot.h"
#include "generation/ui/frmGlobalizeInvoice.h"
#include "generation/ui/frmQuickCapture.h"
#include "generation/ui/frmQuickOpportunity.h"
#include "generation/ui/frmRecetas.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/Services.h"
#include "model/services/RecipeWindowService.h"

namespace generation {

namespace {

// A new record of a recipe module is captured in the recipe window.
class RecipeCaptureWindow final : public RecipeWindowService {
public:
    // Returns the ID of the recipe module, not of the recipe just captured; 0 tells the caller
    // that the user cancelled.
    std::int32_t CaptureRecipe() override {
        auto dlg = std::make_unique<frmRecetas>();
        dlg->init();
        dlg->exec();
        return dlg->Cancelled ? 0 : RecipeModules::current().RecipeModuleID;
    }
};

}  // namespace

void installGenerationWindows() {
    document::commands::registerTool("GlobalizedBuysToInvoice", [](const document::commands::ToolRequest&) {
        GlobalizedBuysToInvoice(
            document::moduleState().AllIDs,
            [](std::int32_t moduleID, std::string_view ids) -> std::optional<GlobalizeInvoiceOptions> {
                frmGlobalizeInvoice dlg;
                dlg.ModuleID = moduleID;
                // The view is copied into the dialog's own string, which then no longer depends on
                // the caller's buffer.
                dlg.AllIDs = std::string(ids);
                dlg.init();
                dlg.exec();
                // An empty optional means cancelled, which is distinct from options left at their
                // initial values.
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
    // Registered under the interface type, so callers need not know the window class.
    document::services().set<RecipeWindowService>(std::make_shared<RecipeCaptureWindow>());
}

}  // namespace generation
