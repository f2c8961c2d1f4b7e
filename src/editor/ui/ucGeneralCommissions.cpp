// The party routine's road of commission documents: the lines become the chosen person's pending
// commissions (CommissionRoad), then the grid and the totals follow.
#include <QSignalBlocker>

#include "editor/CommissionRoad.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Engine.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"
#include "ucGeneral.h"
#include "PartyHeaderController.h"

namespace editor {

bool ucGeneral::commissionRoadStep() {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng) return true;
    auto* party = &ctl<ui::ItemDataCombo>("cboBusinessEntity");
    const PartyComboState combo{party->currentText().toStdString(), party->ListIndex() >= 0,
                                party->ListIndex() >= 0 ? party->ItemData(party->ListIndex()) : 0};
    CommissionRoadServices services;
    services.askChange = [] {
        return ui::askYesNo("Si cambia de empleado se limparan los elementos de la factura, desea continuar?", "Documento");
    };
    services.restoreCombo = [party](std::int32_t person) {
        // Quietly: the pick must not start the party routine again.
        const QSignalBlocker quiet(party);
        party->setListIndex(party->findItemData(person));
    };
    model::clsDocumentItems& lines = binding_.DocumentItems();
    const CommissionRoadResult result =
        commissionRoad(eng->db(), lines, party_->selection().AppliedPartyID, combo, eng->BTVersion() == 1, services);
    if (result == CommissionRoadResult::Declined) return false;
    if (result == CommissionRoadResult::LinesRebuilt) {
        grid().setItemCount(lines.Count());
        ui::RefreshGrid(&grid());
        UpdateTotal(true);
    }
    return true;
}

}  // namespace editor
