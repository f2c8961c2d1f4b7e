// The currency dialog ("Divisa"): the user says which currency of the catalogue a currency text
// of a CFDi stands for. The list is filled on loading, by currency name, nothing chosen.
//
//   frmCurrency dlg;
//   dlg.setWindowTitle("Divisa no reconocida: EUROS");
//   dlg.exec();
//   if (!dlg.Cancelled) use(dlg.CurrencyID);
#pragma once

#include <cstdint>

#include "platform/ui/ChoiceDialog.h"

class QFrame;
class QLabel;
class QPushButton;

namespace ui {
class ItemDataCombo;
}

namespace cfdi {

class frmCurrency : public ui::ChoiceDialog {
    Q_OBJECT
public:
    explicit frmCurrency(QWidget* owner = nullptr);

    // The chosen currency; meaningful when Cancelled is False.
    std::int32_t CurrencyID = 0;

    QLabel* Label1 = nullptr;
    ui::ItemDataCombo* cboCurrency = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QFrame* Shape1 = nullptr;

protected:
    void onLoad() override;
    bool acceptChoice(std::int32_t id) override;
};

// Makes the CFDi reader ask through this dialog (done when the library loads).
void installCurrencyChooser();

}  // namespace cfdi
