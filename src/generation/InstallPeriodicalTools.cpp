/*
 * Binds three tool names to the payment calendar and periodical document generators. The selection
 * and the services are read inside the callbacks, so a tool works with the state at the moment it
 * runs and not at registration.
 */
#include "generation/InstallPeriodicalTools.h"

#include "generation/AutoGeneratePeriodicalDocument.h"
#include "generation/GeneratePeriodicalDocument.h"
#include "generation/InvoicePaymentCalendar.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FormServices.h"
#include "runtime/Object.h"

namespace generation {

void installPeriodicalTools() {
    using document::commands::registerTool;
    using document::commands::ToolRequest;
    registerTool("InvoicePaymentCalendar", [](const ToolRequest&) {
        InvoicePaymentCalendar(document::moduleState().AllIDs, libraryFolioServices());
    });
    registerTool("AutoGeneratePeriodicalDocument", [](const ToolRequest&) { AutoGeneratePeriodicalDocument(); });
    registerTool("GeneratePeriodicalDocument", [](const ToolRequest&) {
        PeriodicalGenerationServices services;
        // Fills only the folio part of the services, through the base class; the refresh callback
        // belongs to the derived type and is set separately.
        static_cast<FolioServices&>(services) = libraryFolioServices();
        services.refreshList = [] {
            // The host's main list form, when the host set one (a scripted run sets none).
            const rt::Variant form = model::currentEngine().formServices().frmMainBT;
            // Without a form object the refresh does nothing, so the generator can call it
            // unconditionally.
            if (form.isObject() && !form.isNothing())
                rt::callMethod(form, "RefreshGrid", {rt::Variant(std::int32_t{0}), rt::Variant(std::string())});
        };
        const auto& state = document::moduleState();
        GeneratePeriodicalDocument(state.AllIDs, state.PrimaryKey, services);
    });
}

}  // namespace generation
