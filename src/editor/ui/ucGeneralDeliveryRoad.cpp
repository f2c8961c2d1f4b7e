// The party routine's road of delivery documents (types 3 and 21): DeliveryRoad over the editor's
// party combo, title, currency and lines; then the grid and the totals follow the new lines.
#include <QLineEdit>

#include "WindowMembers.h"
#include "editor/DeliveryRoad.h"
#include "model/clsDocumentItems.h"
#include "model/clsProducts.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "ucGeneral.h"
#include "PartyHeaderController.h"

namespace editor {

// Copies the editor's ids into one state, hands it with callbacks and the bound lines to
// deliveryRoad, and writes the ids that come back into the editor, its party roles and the window.
// The road may change the state and the lines in place, so the copying back happens before grid
// and totals are refreshed. Every path returns true, including the early one without an engine or
// window.
bool ucGeneral::deliveryRoadStep() {
    const std::shared_ptr<engine::Engine> eng = engineInUse();
    if (!eng || !Frm) return true;
    auto* party = &ctl<ui::ItemDataCombo>("cboBusinessEntity");
    // Without a chosen entry the party id is 0, and the typed text is still passed on.
    const PartyComboState combo{party->currentText().toStdString(), party->ListIndex() >= 0,
                                party->ListIndex() >= 0 ? party->ItemData(party->ListIndex()) : 0};
    DeliveryRoadState s;
    s.DocRecipient = windowId(Frm, "DocRecipient");
    s.DocumentID = windowId(Frm, "ID");
    s.OwnedBusinessEntityID = eng->OwnedBusinessEntityID();
    s.DepotID = comboItemData("cboDepot");
    s.UserID = eng->UserID();
    s.AppliedPartyID = party_->selection().AppliedPartyID;
    s.CustomerID = CustomerID;
    s.SupplierID = SupplierID;
    s.CurrencyID = CurrencyID();
    s.SourceDocumentID = SourceDocumentID;

    DeliveryRoadServices services;
    services.inform = [](const std::string& text, const std::string& title) { ui::showInfo(text, title); };
    services.clearPartyText = [party] {
        // The index goes first and the text after it, so text left in the field is removed too.
        // Focus is given only to a visible combo.
        party->setListIndex(-1);
        party->setText({});
        if (party->isVisible()) party->setFocus();
    };
    services.chooser = deliveryOrderChooser();
    // Quietly: the lines are about to be replaced, so no price conversion is asked about.
    services.selectCurrency = [this](std::int32_t currency) { party_->selectCurrencyQuietly(currency); };
    services.setTitle = [this](const std::string& title) { setWidgetText("txtTitle", QString::fromStdString(title)); };
    services.reloadSupplierProducts = [this](std::int32_t supplier) {
        // A product list that was never loaded is left alone; only one already held is emptied and
        // loaded for the new supplier.
        if (!lists_.holds(EditorOwnedLists::SupplierProducts)) return;
        auto list = lists_.get<model::clsProducts>(EditorOwnedLists::SupplierProducts);
        list->Clear();
        list->Load(2, supplier, "", "ProductName", 0);
    };

    model::clsDocumentItems& lines = binding_.DocumentItems();
    const DeliveryRoadResult result =
        deliveryRoad(eng->db(), lines, binding_.DocumentItemsDelete(), combo, s, services);
    // Written back whatever the result, since the road can change the ids without touching the
    // lines.
    party_->selection().AppliedPartyID = s.AppliedPartyID;
    PartyRoles.PartyBusinessEntityID = s.PartyBusinessEntityID;
    // The editor's id and its copy in PartyRoles are set in one statement, so they cannot differ;
    // the supplier is treated the same way.
    CustomerID = PartyRoles.CustomerID = s.CustomerID;
    SupplierID = PartyRoles.SupplierID = s.SupplierID;
    // The window is written only when the source document really changed.
    if (s.SourceDocumentID != SourceDocumentID) {
        SourceDocumentID = s.SourceDocumentID;
        setWindowMember(Frm, "SourceDocumentID", rt::Variant(SourceDocumentID));  // the save stores the window's
    }
    if (result == DeliveryRoadResult::LinesReplaced || result == DeliveryRoadResult::LinesKept) {
        // Kept lines are bound to the grid again before the row count is set; replaced lines need
        // only the count and the refresh.
        if (result == DeliveryRoadResult::LinesKept) BindItemsToGrid();
        grid().setItemCount(lines.Count());
        ui::RefreshGrid(&grid());
        // The total comes last, because it must be worked out from the lines as the road left
        // them.
        UpdateTotal(true);
    }
    return true;
}

}  // namespace editor
