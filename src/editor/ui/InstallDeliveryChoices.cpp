/*
 * Registers two services through which the editor reaches the logistics dialogs by interface
 * alone: the delivery address tools and the order chooser. Each wrapper copies the editor's values
 * into a new dialog, runs it and copies the answer out. An address list must come from NewList of
 * the same tools, because the address dialog casts it back to its concrete type.
 * installDeliveryChoices has to run before the editor asks for either service.
 */
#include "editor/ui/InstallDeliveryChoices.h"

#include <memory>

#include "editor/DeliveryAddressChoice.h"
#include "editor/DeliveryRoad.h"
#include "logistics/clsAddresses.h"
#include "logistics/ui/frmDeliveryAddress.h"
#include "logistics/ui/frmDeliveryChooseOrder.h"
#include "model/Services.h"
#include "platform/ui/TagBinding.h"

namespace editor {

namespace {

// The party's delivery addresses as the editor holds them.
class DeliveryAddressRecords final : public DeliveryAddressList {
public:
    // Held by shared pointer because the dialog is given this same object: addresses changed there
    // are already here when it closes.
    std::shared_ptr<logistics::clsAddresses> list = std::make_shared<logistics::clsAddresses>();

    void Load(std::int32_t businessEntityID) override { list->Load(businessEntityID); }
    void Save() override { list->Save(); }
    void Clear() override { list->Clear(); }
    std::vector<DeliveryAddressEntry> entries() const override {
        // A new copy of keys and ids on each call, so changing the result leaves the list itself
        // as it was.
        std::vector<DeliveryAddressEntry> out;
        for (const auto& r : *list) out.push_back(DeliveryAddressEntry{r->Key, r->AddressID});
        return out;
    }
};

class DeliveryAddressWindow final : public DeliveryAddressDialog {
public:
    DeliveryAddressAnswer show(std::int32_t businessEntityID, DeliveryAddressList& addresses,
                               std::int32_t deliverToAddressID, bool locked) override {
        // The cast to a reference throws std::bad_cast for a list of another class, so lists from
        // elsewhere cannot be shown here.
        auto& records = dynamic_cast<DeliveryAddressRecords&>(addresses);
        // These three fields exist both on the interface and on the logistics list. They are
        // copied in here and back after the dialog, as the two sets are not linked.
        records.list->DeliveredBy = addresses.DeliveredBy;
        records.list->DeliveredFrom = addresses.DeliveredFrom;
        records.list->DeliveredTo = addresses.DeliveredTo;
        logistics::frmDeliveryAddress dlg;
        dlg.BusinessEntityID = businessEntityID;
        dlg.DeliveryAddresses = records.list;
        dlg.DeliverToAddressID = deliverToAddressID;
        if (locked) {
            // Locking needs the fields in place, so init comes before LockAllFields.
            dlg.init();
            ui::LockAllFields(&dlg);
        }
        dlg.exec();
        DeliveryAddressAnswer answer;
        answer.Cancelled = dlg.Cancelled;
        answer.DeliverToAddressID = dlg.DeliverToAddressID;
        // Copied back after a cancel too, so the caller has to look at Cancelled before using the
        // values.
        addresses.DeliveredBy = records.list->DeliveredBy;
        addresses.DeliveredFrom = records.list->DeliveredFrom;
        addresses.DeliveredTo = records.list->DeliveredTo;
        return answer;
    }
};

class DeliveryAddressChoices final : public DeliveryAddressTools {
public:
    std::shared_ptr<DeliveryAddressList> NewList() override { return std::make_shared<DeliveryAddressRecords>(); }
    DeliveryAddressDialog& Dialog() override { return dialog_; }

private:
    // Can serve many calls, since it keeps nothing between them: show builds a new window each
    // time.
    DeliveryAddressWindow dialog_;
};

// The party road's chooser: the party's open orders handed over as rows.
class DeliveryOrderWindow final : public DeliveryOrderChooser {
public:
    DeliveryOrderChoice choose(const DeliveryChooserInput& input) override {
        logistics::frmDeliveryChooseOrder dlg;
        for (const DeliveryOrder& o : input.orders) dlg.rst.push_back({o.DocumentID, o.DocumentNumber});
        dlg.BusinessEntityID = input.BusinessEntityID;
        dlg.DocRecipient = static_cast<std::int16_t>(input.DocRecipient);
        dlg.DocumentIDLoaded = input.DocumentIDLoaded;
        dlg.BusinessEntityIDLoaded = input.BusinessEntityIDLoaded;
        dlg.exec();
        DeliveryOrderChoice choice;
        choice.Cancelled = dlg.Cancelled;
        // After a cancel, the choice keeps the default id and number of DeliveryOrderChoice,
        // whatever the window had marked.
        if (!dlg.Cancelled) {
            choice.DocumentID = dlg.DocumentID;
            choice.DocumentNumber = dlg.DocumentNumber;
        }
        return choice;
    }
};

}  // namespace

void installDeliveryChoices() {
    // Stored under the interface type, because that is what the editor asks the service store for.
    document::services().set<DeliveryAddressTools>(std::make_shared<DeliveryAddressChoices>());
    document::services().set<DeliveryOrderChooser>(std::make_shared<DeliveryOrderWindow>());
}

}  // namespace editor
