// The new transaction dialog ("Nueva transacción"): one collection, payment or refund on one of
// the company's accounts for the document open in the document window, in cash, by cheque, by
// transfer or by card. It edits the opener's in-memory operation and stores nothing, except the
// base currency given to an account without one. The rules live in PaymentFormRules,
// TransactionAmounts and FinancialOperationFill.
//
// How the payments tab uses it:
//   frmPaymentNew dlg(owner);
//   dlg.FinancialOperation = op; dlg.PaymentTransactions = engine; dlg.AllCheckNumbers = removed;
//   dlg.CFDIAnexo20 = ...; dlg.DocRecipient = ...; dlg.DocCoef = ...; dlg.DocumentTypeID = ...;
//   dlg.DocumentCurrencyID = ...; dlg.DocumentAmount = balance; dlg.Rate = rate;
//   dlg.BusinessEntityName = ...; dlg.DocTitle = ...; dlg.CoefRefund = ...;
//   dlg.init();                       // the load step; controls may be overwritten afterwards
//   dlg.exec();
//   if (!dlg.Cancelled) take op, dlg.DocTransName, dlg.Rate;  if (dlg.ReopenForm) open another.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "finance/TransactionAmounts.h"
#include "platform/ui/DialogBase.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QGroupBox;

namespace ui {
class ItemDataCombo;
class NullableDateTimeEdit;
}  // namespace ui

namespace finance {

class clsFinancialOperation;
class clsPaymentTransactions;

class frmPaymentNew : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmPaymentNew(QWidget* owner = nullptr);
    ~frmPaymentNew() override;

    std::shared_ptr<clsFinancialOperation> FinancialOperation;
    std::shared_ptr<clsPaymentTransactions> PaymentTransactions;
    std::string AllCheckNumbers;
    std::string CFDIAnexo20;
    std::int16_t DocRecipient = 0;
    std::int16_t DocCoef = 0;
    std::int16_t DocumentTypeID = 0;
    std::int32_t DocumentCurrencyID = 0;
    double DocumentAmount = 0;
    double Rate = 0;
    std::string BusinessEntityName;
    std::string DocTitle;
    std::int16_t CoefRefund = 1;
    bool ReopenForm = false;
    std::string DocTransName;

    // The amounts and rate as the dialog holds them.
    const TransactionAmounts& amounts() const { return amounts_; }

    QGroupBox* fraTransaction = nullptr;
    ui::NullableDateTimeEdit* dtDateAfectation = nullptr;
    ui::NullableDateTimeEdit* dtpDateAutorizedTransaction = nullptr;
    ui::ItemDataCombo* cboDebitCreditCoef = nullptr;
    ui::ItemDataCombo* cboFinancialEntity = nullptr;
    QLineEdit* txtAmount = nullptr;
    QLabel* lblCurrencyFinancialEntitySymbol = nullptr;
    QLabel* lblTC = nullptr;
    QLineEdit* txtRate = nullptr;
    QPushButton* cmdCurrencyRate = nullptr;
    QLineEdit* txtAmountBaseCurrency = nullptr;
    QLabel* lblBaseCurrencySymbol = nullptr;
    QLabel* lblPaymentMethod = nullptr;
    ui::ItemDataCombo* cboPaymentMethod = nullptr;
    QWidget* picCheque = nullptr;
    QLineEdit* txtChequeNumero = nullptr;
    QWidget* picTransferencia = nullptr;
    QLabel* lblTransferenciaBanco = nullptr;
    ui::ItemDataCombo* cboTransferSupplierFinancialEntity = nullptr;
    QPushButton* cmdOpenFinancialEntity = nullptr;
    QWidget* picTracking = nullptr;
    QLineEdit* txtTransferenciaClaveRastreo = nullptr;
    QLineEdit* txtTransferenciaNoAutorizacion = nullptr;
    QWidget* picTipoPago = nullptr;
    ui::ItemDataCombo* cboTipoPago = nullptr;
    QPushButton* cmdXMLCEP = nullptr;
    QWidget* picXMLCEP = nullptr;
    QLineEdit* txtXMLCEPSello = nullptr;
    QLineEdit* txtXMLCEPNoCertificado = nullptr;
    QLineEdit* txtXMLCEPCadenaCDA = nullptr;
    QWidget* picBeneficiario = nullptr;
    QLineEdit* txtBeneficiario = nullptr;
    QLineEdit* txtRFC = nullptr;
    QLineEdit* txtReferencia = nullptr;
    QPlainTextEdit* txtComments = nullptr;
    QLineEdit* txtPartialityNumber = nullptr;
    QLineEdit* txtPartialityTotal = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdSaveAndNew = nullptr;

protected:
    void onLoad() override;
    bool validateOk() override;
    // The amount field holds positive money (its currency's symbol allowed in front); otherwise the
    // refusal is shown and the field takes the focus.
    bool validAmountField(QLineEdit* field, const std::string& symbol);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool cfdi33() const { return CFDIAnexo20 == "3.3"; }
    int sign() const;
    bool chequeSelected() const;
    std::int32_t selectedAccount() const;
    void InitPaymentForm();
    void fillComboFromTag(ui::ItemDataCombo* list, const std::string& sql, std::int32_t id);
    void FillPaymentMethods();
    void ArrangePaymentPanels();
    void paymentTypeChanged();
    void accountChanged();
    void ProposeNextCheckNumber();
    bool ValidatePaymentForm();
    void FillFinancialOperation();
    void FetchCurrencyRate();
    void RecalculateAmounts();
    void ShowAmounts();
    void ShowRateFields();
    void ReadSpeiReceiptXml();
    void openBankAccount();
    void fieldFocused(QLineEdit* field);
    void fieldChanged(QLineEdit* field);

    bool EventsEnabled = false;
    std::string accountsTag_;
    TransactionAmounts amounts_;
};

}  // namespace finance
