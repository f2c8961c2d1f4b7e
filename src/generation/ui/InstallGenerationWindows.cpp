#include "generation/ui/InstallGenerationWindows.h"

#include <optional>
#include <string>

#include "generation/GlobalizedBuysToInvoice.h"
#include "generation/ui/frmGlobalizeInvoice.h"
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
}

}  // namespace generation
