// The massive payment dialog ("Cobro/Pago"): one movement of money on one of the company's
// accounts, in the mode the caller chose (an unidentified collection, a collection or a payment),
// with its method and the cheque or transfer data that go with it. It writes nothing: the caller
// reads its fields once it has hidden. Its rules live in MassivePaymentRules.
//
// How a caller uses it (the shared instance is loaded once and reshown after Save and new):
//   frmMassivePayment& dlg = frmMassivePayment::shared();
//   dlg.PaymentTypeID = 0; dlg.Total = 0;            // read once, by the load
//   dlg.init();                                       // a failing query surfaces here
//   dlg.txtAmount->clear(); dlg.SetFocusAmount();
//   dlg.exec();
//   if (!dlg.Cancelled) record(dlg.operationDate(), dlg.selectedAccount(), ...);
//   if (dlg.UnloadForm) frmMassivePayment::unloadShared();
#pragma once

#include <cstdint>

#include "finance/MassivePaymentRules.h"
#include "platform/ui/DialogBase.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {
class ItemDataCombo;
class NullableDateTimeEdit;
}  // namespace ui

namespace finance {

class frmMassivePayment : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmMassivePayment(QWidget* owner = nullptr);

    // The one instance callers share, created on first use; unloadShared() ends it.
    static frmMassivePayment& shared();
    static void unloadShared();

    std::int16_t PaymentTypeID = 0;
    double Total = 0;
    std::int32_t CurrencyID = 0;
    std::int32_t BusinessEntityID = 0;
    std::int32_t ContactID = 0;
    bool UnloadForm = true;

    // Puts the focus on the amount; a failure (the window not shown yet) is ignored.
    void SetFocusAmount();

    // What the caller reads: the operation date (a date serial), the item data of the selected
    // account and payment method (0 when none).
    double operationDate() const;
    std::int32_t selectedAccount() const;
    std::int32_t selectedPaymentMethod() const;
    // The arrangement in use: the panel shown and where the rows below it went.
    MassivePaymentRules::Panel panel() const { return panel_; }

    ui::NullableDateTimeEdit* dtpDateOperation = nullptr;
    QLineEdit* txtPartiality = nullptr;
    ui::ItemDataCombo* cboFinancialEntity = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLabel* lblCurrencySymbol = nullptr;
    QLabel* lblTC = nullptr;
    QLineEdit* txtRate = nullptr;
    QPushButton* cmdCurrencyRate = nullptr;
    QLineEdit* txtAmountBaseCurrency = nullptr;
    QLabel* lblBaseCurrencySymbol = nullptr;
    ui::ItemDataCombo* cboPaymentMethod = nullptr;
    QWidget* picCheque = nullptr;
    QLineEdit* txtChequeNumero = nullptr;
    QWidget* picTransferencia = nullptr;
    ui::ItemDataCombo* cboTransferSupplierFinancialEntity = nullptr;
    QPushButton* cmdOpenFinancialEntity = nullptr;
    QLineEdit* txtTransferenciaClaveRastreo = nullptr;
    QLineEdit* txtTransferenciaNoAutorizacion = nullptr;
    QLabel* lblBeneficiario = nullptr;
    QLineEdit* txtBeneficiario = nullptr;
    QLabel* lblRFC = nullptr;
    QLineEdit* txtRFC = nullptr;
    QLabel* lblReferencia = nullptr;
    QLineEdit* txtReferencia = nullptr;
    QLabel* lblComments = nullptr;
    QPlainTextEdit* txtComments = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdSaveAndNew = nullptr;
    QPushButton* cmdCancel = nullptr;

public slots:
    void reject() override;

protected:
    void onLoad() override;
    bool validateOk() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool ValidateMassivePaymentForm();
    void RefreshRate();
    void accountPicked();
    void methodPicked();
    void openBankAccount();
    void amountTyped();
    void rateTyped();
    void baseTyped();
    void press(bool unload);
    std::int32_t accountCurrency() const;

    MassivePaymentRules::Panel panel_ = MassivePaymentRules::Panel::None;
    bool unloadOnAccept_ = true;
};

}  // namespace finance
