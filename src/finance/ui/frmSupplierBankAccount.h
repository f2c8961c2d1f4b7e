// The bank account dialog ("Cuenta bancaria"): creates or edits one bank account of a payment's
// counterpart, with its bank, the bank's legal name and RFC, account number, CLABE and currency.
// The reads and writes live in SupplierBankAccountStore.
//
// How an opener uses it:
//   frmSupplierBankAccount dlg(owner);
//   dlg.BusinessEntityID = party; dlg.ContactID = contact;
//   dlg.FinancialEntityID = selected account's id, or 0;
//   dlg.exec();
//   if (!dlg.Cancelled) openBankAccountResult(dlg, ownList);   // rename or append and select
#pragma once

#include <cstdint>

#include "platform/ui/DialogBase.h"

class QLineEdit;
class QPushButton;

namespace ui {
class ItemDataCombo;
}

namespace finance {

class frmSupplierBankAccount : public ui::DialogBase {
    Q_OBJECT
public:
    explicit frmSupplierBankAccount(QWidget* owner = nullptr);

    std::int32_t BusinessEntityID = 0;
    std::int32_t ContactID = 0;
    std::int32_t FinancialEntityID = 0;

    QLineEdit* txtNombreCuenta = nullptr;
    ui::ItemDataCombo* cboBank = nullptr;
    ui::ItemDataCombo* cboBusinessEntityName = nullptr;
    QLineEdit* txtRFC = nullptr;
    QLineEdit* txtNumCuenta = nullptr;
    QLineEdit* txtCLABE = nullptr;
    ui::ItemDataCombo* cboCurrency = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The opener's step after a confirmed dialog: the entry of `list` whose item data is the
    // saved account is renamed to the account's name; without one, an entry is appended and
    // selected.
    void applyTo(ui::ItemDataCombo* list) const;

protected:
    void onLoad() override;
    bool validateOk() override;

private:
    void refillLegalNames();
    void legalNameChosen();

    std::int32_t bankEntityID_ = 0;
};

}  // namespace finance
