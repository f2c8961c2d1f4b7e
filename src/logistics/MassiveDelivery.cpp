/*
 * Turns a selection of orders into deliveries, one order after another. After a single
 * confirmation, each order's module, depot and sales representative are read from its own
 * docDocument row, its lines are loaded, and all of it goes to GenerateDelivery. Only a true
 * result updates the delivery status, requests the list refresh and counts towards the closing
 * message.
 */
#include "logistics/MassiveDelivery.h"

#include <exception>
#include <vector>

#include "host/IdList.h"
#include "host/ModuleState.h"
#include "logistics/GenerateDelivery.h"
#include "logistics/clsDeliverItems.h"
#include "model/EngineAccess.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"

namespace logistics {

namespace {

constexpr const char* kTitle = "MassiveDelivery";

std::string deliveredText(int count) {
    if (count == 0) return "No se entregó ningún pedido";
    if (count == 1) return "1 documento generado";
    return std::to_string(count) + " documentos generados";
}

}  // namespace

void MassiveDelivery(const rt::ObjectRef& form, const std::string& AllIDs) {
    try {
        const std::vector<std::int32_t> ids = document::ParseIdList(AllIDs);
        if (ids.empty()) {
            ui::showInfo("Tiene que seleccionar al menos un documento", "Documento");
            return;
        }
        if (!ui::askYesNo("¿Está seguro de generar las entregas para los pedidos seleccionados?", "Documento")) return;
        engine::Engine& eng = model::currentEngine();
        int count = 0;
        for (const std::int32_t id : ids) {
            const rt::Variant order(id);
            const std::int32_t moduleID =
                rt::CLng(engine::getValue(eng.DLookup("ModuleID", "docDocument", "DocumentID=?", {order})));
            model::clsDocumentItems lines;
            lines.Load(id);
            std::int32_t depot =
                rt::CLng(engine::getValue(eng.DLookup("DepotID", "docDocument", "DocumentID=?", {order})));
            const std::int32_t salesRep =
                rt::CLng(engine::getValue(eng.DLookup("SalesRepContactID", "docDocument", "DocumentID=?", {order})));
            // Lines and items are new objects for each order, so nothing collected for one reaches
            // the next.
            clsDeliverItems items;
            // A false result passes this order over and the run goes on, while an exception ends
            // the loop. With three orders and a false on the second, the message reports 2.
            if (!GenerateDelivery(form, moduleID, id, lines, items, depot, salesRep, false, false)) continue;
            eng.UpdateStatusDelivery(id);
            // Set inside the loop, so the refresh is already requested if a later order throws.
            document::moduleState().MustRefreshList = -1;
            ++count;
        }
        ui::showInfo(deliveredText(count), "Documento");
    } catch (const std::exception& e) {
        ui::showInfo(e.what(), kTitle);
    }
}

}  // namespace logistics
