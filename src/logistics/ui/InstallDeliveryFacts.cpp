/*
 * Ties five list tools to the dialogs that collect their facts. Each tool passes on the module
 * state's AllIDs, read when the tool runs and not when it is registered, together with a function
 * that opens the dialog. Those functions keep the dialog types out of the tool calls: three answer
 * an empty optional on cancel, the rack one false.
 */
#include "logistics/ui/InstallDeliveryFacts.h"

#include <optional>
#include <string>

#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "logistics/ChangeDeliveryDate.h"
#include "logistics/DeliveryMassive.h"
#include "logistics/DeliveryStatus.h"
#include "logistics/RackInOut.h"
#include "logistics/ui/frmChangeDeliveryDate.h"
#include "logistics/ui/frmDeliveryStatus.h"
#include "logistics/ui/frmMassiveDelivery.h"
#include "logistics/ui/frmRack.h"

namespace logistics {

namespace {

// Each run opens a fresh dialog, so every opening starts from the load defaults.
std::optional<DeliveryOutcome> askDeliveryOutcome() {
    frmDeliveryStatus dlg;
    dlg.init();
    dlg.exec();
    if (dlg.Cancelled) return std::nullopt;
    return dlg.outcome();
}

std::optional<TransportFacts> askTransportFacts() {
    frmMassiveDelivery dlg;
    dlg.init();
    dlg.exec();
    if (dlg.Cancelled) return std::nullopt;
    return dlg.facts();
}

std::optional<std::string> askDeliveryDate() {
    frmChangeDeliveryDate dlg;
    dlg.init();
    dlg.exec();
    if (dlg.Cancelled) return std::nullopt;
    return dlg.dateDelivery();
}

// The run carries data both ways: document, products and racks go in before init(), and the edited
// racks and those to delete come back after OK. On cancel neither rack field of the run is
// reassigned.
bool showRackDialog(RackDialogRun& run) {
    frmRack dlg;
    dlg.DocumentID = run.DocumentID;
    dlg.Products = run.Products;
    dlg.DocumentRacks = run.DocumentRacks;
    dlg.init();
    dlg.exec();
    if (dlg.Cancelled) return false;
    run.DocumentRacks = dlg.DocumentRacks;
    run.DocumentRacksDelete = dlg.DocumentRacksDelete;
    return true;
}

}  // namespace

void installDeliveryFacts() {
    using document::commands::registerTool;
    using document::commands::ToolRequest;
    registerTool("DeliveryStatus",
                 [](const ToolRequest&) { DeliveryStatus(document::moduleState().AllIDs, askDeliveryOutcome); });
    registerTool("DeliveryMassive",
                 [](const ToolRequest&) { DeliveryMassive(document::moduleState().AllIDs, askTransportFacts); });
    // This tool also needs the request, for its ModuleID; the other four ignore it.
    registerTool("ChangeDeliveryDate", [](const ToolRequest& request) {
        ChangeDeliveryDate(request.ModuleID, document::moduleState().AllIDs, askDeliveryDate);
    });
    // Both rack directions share one dialog function; the direction lies in the tool called.
    registerTool("RackIN", [](const ToolRequest&) { RackIN(document::moduleState().AllIDs, showRackDialog); });
    registerTool("RackOUT", [](const ToolRequest&) { RackOUT(document::moduleState().AllIDs, showRackDialog); });
}

}  // namespace logistics
