/*
 * Connects the delivery functions to the host: one service object that unpacks a delivery request
 * into a GenerateDelivery call, and two named tools that run on the module state's AllIDs.
 * installDeliveries has to run before the service or the tools can be found.
 */
#include "logistics/InstallDeliveries.h"

#include <memory>

#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "logistics/CleanPartialOrders.h"
#include "logistics/GenerateDelivery.h"
#include "logistics/MassiveDelivery.h"
#include "logistics/clsDeliverItems.h"
#include "model/Services.h"
#include "model/clsDocumentItems.h"
#include "model/services/DeliveryGenerationService.h"

namespace logistics {

namespace {

class DeliveryGenerator final : public DeliveryGenerationService {
public:
    void GenerateDelivery(const DeliveryRequest& request) override {
        model::clsDocumentItems none;
        // A request without lines is passed on as an empty list, since the function takes a
        // reference.
        const model::clsDocumentItems& lines = request.lines ? *request.lines : none;
        clsDeliverItems items;
        std::int32_t depot = request.DepotID;
        // The logistics:: qualifier is needed because the method of the same name hides the free
        // function. The rebuilt items and the chosen depot are locals, dropped on return.
        logistics::GenerateDelivery(request.window, request.ModuleID, request.ID, lines, items, depot,
                                    request.SalesRepContactID, request.ShowMessages, request.OpenWindow);
    }
};

}  // namespace

void installDeliveries() {
    document::services().set<DeliveryGenerationService>(std::make_shared<DeliveryGenerator>());
    // AllIDs is read when the tool runs, not at registration.
    document::commands::registerTool("MassiveDelivery", [](const document::commands::ToolRequest& request) {
        MassiveDelivery(request.window, document::moduleState().AllIDs);
    });
    document::commands::registerTool("CleanPartialOrders", [](const document::commands::ToolRequest&) {
        CleanPartialOrders(document::moduleState().AllIDs);
    });
}

}  // namespace logistics
