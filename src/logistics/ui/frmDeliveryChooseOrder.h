// The order chooser: the user picks one of the candidate orders the caller found (a sales order,
// or a purchase order for supplier documents), or the order the edited document already comes
// from when the party is unchanged and that order is no longer a candidate.
//
//   frmDeliveryChooseOrder dlg;
//   dlg.rst = candidates; dlg.BusinessEntityID = party; dlg.DocRecipient = recipient; ...
//   dlg.exec();
//   if (!dlg.Cancelled) use(dlg.DocumentID, dlg.DocumentNumber);
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "logistics/DeliveryOrderEntries.h"
#include "platform/ui/DialogBase.h"

class QLabel;
class QFrame;
class QPushButton;

namespace ui {
class ItemDataCombo;
}

namespace logistics {

class frmDeliveryChooseOrder : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmDeliveryChooseOrder(QWidget* owner = nullptr);

    std::int32_t BusinessEntityID = 0;
    std::int32_t DocumentID = 0;  // the chosen order
    std::int16_t DocRecipient = 0;
    std::string DocumentNumber;  // the chosen order's FolioPrefix and Folio
    std::int32_t BusinessEntityIDLoaded = 0;
    std::int32_t DocumentIDLoaded = 0;
    std::vector<OrderCandidate> rst;  // the candidate orders
    std::string FormCaption;

    QLabel* lbl = nullptr;
    ui::ItemDataCombo* cboOrders = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;
};

// Offers the dialog as the chooser of the received-CFDi import and of the editor.
void installDeliveryChooseOrder();

}  // namespace logistics
