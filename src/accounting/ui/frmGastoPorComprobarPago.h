// "Gasto de tercero - Pago": how and when a responsible person paid the selected received CFDi
// (date, amount, rate of a foreign currency, method, card, reference). OK stores one pending
// entry per register row for the current user, in one transaction; a refusal or a failure keeps
// the dialog open with what was typed. The rules live in GastoPorComprobarPagoForm.
//
//   frmGastoPorComprobarPago dlg;
//   dlg.AllIDs = "12,15";
//   dlg.init(); dlg.exec();
//   if (!dlg.Cancelled) open the verification list;
#pragma once

#include <memory>
#include <string>

#include "platform/ui/DialogBase.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;

namespace ui {
class ItemDataCombo;
class NullableDateTimeEdit;
}  // namespace ui

namespace accounting {

class GastoPorComprobarPagoForm;

class frmGastoPorComprobarPago : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmGastoPorComprobarPago(QWidget* owner = nullptr);
    ~frmGastoPorComprobarPago() override;

    std::string AllIDs;

    QLabel* lblDescription = nullptr;
    QLabel* lblDate = nullptr;
    ui::NullableDateTimeEdit* dtpDatePayment = nullptr;
    QLabel* lblAmount = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLabel* lblRate = nullptr;
    QLineEdit* txtRate = nullptr;
    QLabel* lblMetodoDePago = nullptr;
    ui::ItemDataCombo* cboMetodoDePago = nullptr;
    QLabel* lblFinancialEntity = nullptr;
    ui::ItemDataCombo* cboFinancialEntity = nullptr;
    QLabel* lblReferencia = nullptr;
    QLineEdit* txtReferencia = nullptr;
    QFrame* Shape1 = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The card and reference boxes follow the chosen method.
    void methodChosen();

    std::unique_ptr<GastoPorComprobarPagoForm> form_;
};

}  // namespace accounting
