// The customer assignment dialog ("Asignación de cliente"): asks for the customer to whom
// collections recorded for the placeholder customer belong. It writes nothing; the caller reads
// the chosen customer once it has hidden.
//
//   frmDepositToInvestigate dlg(owner);
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) assign(dlg.selectedCustomer());
#pragma once

#include <cstdint>

#include "platform/ui/DialogBase.h"

class QPushButton;

namespace ui {
class ItemDataCombo;
}

namespace finance {

class frmDepositToInvestigate : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmDepositToInvestigate(QWidget* owner = nullptr);

    // The customers offered: business entities of category 1 with a live customer row.
    static const char* customersQuery();

    // The BusinessEntityID of the selected customer; 0 when none is selected.
    std::int32_t selectedCustomer() const;

    ui::ItemDataCombo* cboBusinessEntity = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;
};

}  // namespace finance
