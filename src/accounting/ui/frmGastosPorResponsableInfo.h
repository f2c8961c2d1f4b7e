// "Gastos por responsable": the responsible person, the reference and the cost centre of an
// expense settlement. Leaving the person's combo selects the entry of the typed name (any letter
// case) or offers to create the person; OK refuses a missing person or reference, offers to create
// a typed cost centre, and hands back the person's creditor and debtor accounts of the company.
// People and cost centres created on request stay when the dialog is then cancelled.
//
//   frmGastosPorResponsableInfo dlg(owner);
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) generate(dlg.AcreedorFinancialEntityID, dlg.Referencia, ...);
#pragma once

#include <cstdint>
#include <string>

#include "platform/ui/DialogBase.h"

class QLabel;
class QPushButton;

namespace ui {
class ItemDataCombo;
}  // namespace ui

namespace accounting {

class frmGastosPorResponsableInfo : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmGastosPorResponsableInfo(QWidget* owner = nullptr);

    std::int32_t AcreedorFinancialEntityID = 0;
    std::int32_t DeudorFinancialEntityID = 0;
    std::string Referencia;
    std::string CostCenterID = "0";  // "0" when none was given

    QLabel* lblResponsable = nullptr;
    ui::ItemDataCombo* cboResponsable = nullptr;
    QLabel* lblReferencia = nullptr;
    ui::ItemDataCombo* cboReferencia = nullptr;
    QLabel* lblCostCenter = nullptr;
    ui::ItemDataCombo* cboCostCenter = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // What leaving the person's combo does (also run when its focus goes).
    void leaveResponsable();

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    void responsableChosen();
    // The list entry equal to the combo's text in any letter case, selected; false when none.
    static bool selectTypedEntry(ui::ItemDataCombo* combo);
};

}  // namespace accounting
