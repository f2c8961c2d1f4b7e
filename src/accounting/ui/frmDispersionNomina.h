// "Dispersión de nómina": the payroll intermediary and the reference of a payroll dispersion.
// Choosing an intermediary lists its dispersion documents as references; leaving its combo
// selects the entry of the typed name (any letter case) or offers to create the intermediary. OK
// refuses a missing intermediary or reference and hands back the intermediary's account and the
// reference: a chosen document's stored title, or the text as typed. An intermediary created on
// request stays when the dialog is then cancelled.
//
//   frmDispersionNomina dlg(owner);
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) generate(dlg.AcreedorFinancialEntityID, dlg.Referencia);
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

class frmDispersionNomina : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmDispersionNomina(QWidget* owner = nullptr);

    std::int32_t AcreedorFinancialEntityID = 0;
    std::string Referencia;

    QLabel* lblAcreedor = nullptr;
    ui::ItemDataCombo* cboAcreedor = nullptr;
    QLabel* lblReferencia = nullptr;
    ui::ItemDataCombo* cboReferencia = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // What leaving the intermediary's combo does (also run when its focus goes).
    void leaveAcreedor();

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    void acreedorChosen();
};

}  // namespace accounting
