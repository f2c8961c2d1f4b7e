// The delivery address dialog ("Dirección de Entrega"): the user picks one of the party's
// delivery addresses or names a new one, edits its details in the address control, picks the
// country, who delivers and the transport origin and destination. It changes the caller's list
// in memory; the caller saves it after OK.
//
//   frmDeliveryAddress dlg;
//   dlg.BusinessEntityID = party; dlg.DeliveryAddresses = list; dlg.DeliverToAddressID = chosen;
//   dlg.exec();
//   if (!dlg.Cancelled) { chosen = dlg.DeliverToAddressID; list->Save(); }
//
// The country shown is the address's own (the installation's when it has none), so that OK
// does not move an address into another country.
#pragma once

#include <cstdint>
#include <memory>

#include "logistics/clsAddresses.h"
#include "platform/ui/DialogBase.h"

class QFrame;
class QLabel;
class QPushButton;

namespace ui {
class AddressWidget;
class ItemDataCombo;
}  // namespace ui

namespace logistics {

class frmDeliveryAddress : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmDeliveryAddress(QWidget* owner = nullptr);

    std::int32_t BusinessEntityID = 0;
    std::shared_ptr<clsAddresses> DeliveryAddresses;
    // The chosen address: a stored AddressID, the negative key number of a new one, or 0.
    std::int32_t DeliverToAddressID = 0;

    ui::ItemDataCombo* cboBusinessEntityFrom = nullptr;
    ui::ItemDataCombo* cboDestinationFrom = nullptr;
    ui::ItemDataCombo* cboDestinationTo = nullptr;
    QFrame* picPanel = nullptr;
    ui::ItemDataCombo* cboCountry = nullptr;
    ui::ItemDataCombo* cboDeliverTo = nullptr;
    ui::AddressWidget* BaltrumAddressControl1 = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    std::shared_ptr<clsAddress> currentAddress() const { return CurrentAddress; }
    std::int32_t currentCountryID() const { return CurrentCountryID; }

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    void LoadCombos();
    void FillDeliverToList();
    void chooseFirstAddress();
    void cboDeliverTo_Click();
    void cboCountry_Click();
    void ShowCurrentAddress();
    void StoreCurrentAddress();
    void guarded(const std::function<void()>& step);

    std::shared_ptr<clsAddress> CurrentAddress;
    std::int32_t CurrentCountryID = 0;
    bool loading_ = false;
};

}  // namespace logistics
