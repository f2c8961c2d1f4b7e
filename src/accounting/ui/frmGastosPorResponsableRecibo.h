// "Recibo sin XML": a receipt a responsible person paid that comes with no CFDi (date, supplier
// from the company's list or typed, amount, foreign supplier, method, card, reference). OK checks
// what was typed, offers to create a supplier that is not in the list, and stores the receipt in
// one transaction (GastosPorResponsableReciboForm); a refusal, a No or a failure keeps the dialog
// open with what was typed. The caller reads DocSATID and the controls when Cancelled is false.
//
//   frmGastosPorResponsableRecibo dlg(owner);
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) list(dlg.DocSATID, dlg.dtpFecha->Value(), dlg.cboAcreedor->Text(), ...);
#pragma once

#include <cstdint>

#include "platform/ui/DialogBase.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ui {
class ItemDataCombo;
class NullableDateTimeEdit;
}  // namespace ui

namespace accounting {

class frmGastosPorResponsableRecibo : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmGastosPorResponsableRecibo(QWidget* owner = nullptr);

    // The party found or created for a supplier that was not in the list; 0 otherwise.
    std::int32_t BusinessEntityID = 0;
    // The register row OK stored.
    std::int32_t DocSATID = 0;

    QLabel* lblFecha = nullptr;
    ui::NullableDateTimeEdit* dtpFecha = nullptr;
    QLabel* lblAcreedor = nullptr;
    ui::ItemDataCombo* cboAcreedor = nullptr;
    QLabel* lblMonto = nullptr;
    QLineEdit* txtMonto = nullptr;
    QCheckBox* chkExtranjero = nullptr;
    QLabel* lblMetodoDePago = nullptr;
    ui::ItemDataCombo* cboMetodoDePago = nullptr;
    QLabel* lblFinancialEntity = nullptr;
    ui::ItemDataCombo* cboFinancialEntity = nullptr;
    QLabel* lblReferencia = nullptr;
    QLineEdit* txtReferencia = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The chosen method's code (0 when none).
    std::int32_t method() const;

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    void methodChosen();
    // The supplier's text is one of the list's entries.
    bool supplierListed() const;
};

}  // namespace accounting
