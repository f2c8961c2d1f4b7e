/*
 * Shows and edits one bank account, keeping the SQL of the account itself in
 * SupplierBankAccountStore. Loading fills the bank and currency lists and then, for a positive
 * FinancialEntityID, the stored values. The lists depend on each other in one direction: a chosen
 * bank decides which legal names are offered, and a chosen legal name can bring its RFC, so the
 * bank has to be set first. validateOk checks the input, saves it and puts the saved id back into
 * FinancialEntityID, which applyTo then looks up in the opener's list.
 */
#include "finance/ui/frmSupplierBankAccount.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <functional>

#include "finance/SupplierBankAccountStore.h"
#include "model/EngineAccess.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"

namespace finance {

namespace {

constexpr const char* kBankAccountTitle = "Cuenta bancaria";

QString accountQs(const std::string& s) { return QString::fromStdString(s); }

// Runs a handler of the dialog; a failure is shown under the dialog's name.
bool guardedAccount(const std::function<void()>& handler) {
    // The wrapped handlers are slots and dialog hooks, and Qt does not support exceptions that
    // leave a slot, so a failure ends here as a message. validateOk uses the false result to
    // refuse the confirmation; the other callers ignore it.
    try {
        handler();
        return true;
    } catch (const std::exception& e) {
        model::showFailure(kBankAccountTitle, e);
        return false;
    }
}

// Appends (text, id) rows of a statement to a combo.
void fillCombo(ui::ItemDataCombo* combo, const std::string& sql, int textColumn, int idColumn,
               const engine::Params& params = {}) {
    // Entries are appended without clearing, so a caller that fills the same combo again must
    // empty it first, as refillLegalNames does. Column numbers count from 0: with textColumn 1 and
    // idColumn 0 in "SELECT CurrencyID, Currency", the currency is shown and CurrencyID becomes
    // the item data.
    engine::DataLayer& db = model::dataLayer();
    auto rs = db.GetRecordset(sql, params);
    for (; !rs->eof(); rs->MoveNext())
        combo->AddItem(accountQs(rt::CStr(rs->value(textColumn))), rt::CLng(rs->value(idColumn)), -1);
    db.Dispose(rs);
}

}  // namespace

frmSupplierBankAccount::frmSupplierBankAccount(QWidget* owner) : ui::DialogBase(owner) {
    setObjectName(QStringLiteral("frmSupplierBankAccount"));
    setWindowTitle(QString::fromUtf8(kBankAccountTitle));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setToolWindow(true);

    // Returns the widget with its own type, so creating, naming and storing it in the typed member
    // fit in one statement.
    auto named = [](auto* w, const char* name) {
        w->setObjectName(QString::fromLatin1(name));
        return w;
    };
    txtNombreCuenta = named(new QLineEdit(this), "txtNombreCuenta");
    cboBank = named(new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList), "cboBank");
    cboBusinessEntityName = named(new ui::ItemDataCombo(this, ui::ItemDataCombo::Editable), "cboBusinessEntityName");
    txtRFC = named(new QLineEdit(this), "txtRFC");
    txtNumCuenta = named(new QLineEdit(this), "txtNumCuenta");
    txtCLABE = named(new QLineEdit(this), "txtCLABE");
    cboCurrency = named(new ui::ItemDataCombo(this, ui::ItemDataCombo::DropDownList), "cboCurrency");
    cmdOK = named(new QPushButton(QStringLiteral("&Aceptar"), this), "cmdOK");
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancelar"), this), "cmdCancel");
    cmdOK->setDefault(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Nombre"), txtNombreCuenta);
    form->addRow(QStringLiteral("Banco"), cboBank);
    form->addRow(QString::fromUtf8("Razón Social Banco"), cboBusinessEntityName);
    form->addRow(QStringLiteral("RFC Banco"), txtRFC);
    form->addRow(QStringLiteral("No. Cuenta"), txtNumCuenta);
    form->addRow(QStringLiteral("CLABE"), txtCLABE);
    form->addRow(QStringLiteral("Divisa"), cboCurrency);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    setFixedWidth(420);

    // Both list handlers go through guardedAccount because they query the database and may fail
    // while the dialog is open.
    connect(cboBank, &ui::ItemDataCombo::Click, this, [this] { guardedAccount([this] { refillLegalNames(); }); });
    connect(cboBusinessEntityName, &ui::ItemDataCombo::Click, this,
            [this] { guardedAccount([this] { legalNameChosen(); }); });
    connect(cmdOK, &QPushButton::clicked, this, &frmSupplierBankAccount::confirm);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSupplierBankAccount::cancel);
}

void frmSupplierBankAccount::onLoad() {
    guardedAccount([this] {
        fillCombo(cboBank, "SELECT * FROM vwcboBankName ORDER BY Name", 1, 0);
        // The currency is preselected from the account id, which is 0 for a new account, and
        // looked up by item data because the list is ordered by text and a position says nothing
        // about the id.
        const std::int32_t currency = SupplierBankAccountStore::defaultCurrency(FinancialEntityID);
        fillCombo(cboCurrency, "SELECT CurrencyID, Currency FROM engRefCurrency ORDER BY Currency", 1, 0);
        cboCurrency->setListIndex(cboCurrency->findItemData(currency));
        refillLegalNames();
        // An id of 0 means a new account, so the text fields keep their initial content. An id for
        // which the store returns no account is treated the same way, without a message.
        if (FinancialEntityID > 0) {
            if (const auto shown = SupplierBankAccountStore::loadWithRepairs(FinancialEntityID)) {
                txtNombreCuenta->setText(accountQs(shown->name));
                txtCLABE->setText(accountQs(shown->clabe));
                // The bank is selected before the legal name because refillLegalNames empties the
                // name list and fills it for the selected bank; in the reverse order the name
                // would be looked up in a list meant for another bank.
                cboBank->setListIndex(cboBank->findItemData(shown->bankCode));
                txtNumCuenta->setText(accountQs(shown->number));
                txtRFC->setText(accountQs(shown->rfc));
                bankEntityID_ = shown->bankEntityID;
                // An account without a linked bank entity has no id to look up, so no legal name
                // is selected for it here.
                if (bankEntityID_ > 0)
                    cboBusinessEntityName->setListIndex(cboBusinessEntityName->findItemData(bankEntityID_));
            }
        }
    });
    // Set outside the guarded part, so it holds even when loading failed; an opener acts on the
    // dialog's values when Cancelled is false.
    Cancelled = true;
}

void frmSupplierBankAccount::refillLegalNames() {
    // Clearing comes before the bank is tested, so names of a previous bank never stay in the list
    // when no bank is selected.
    cboBusinessEntityName->Clear();
    const int bank = cboBank->ListIndex();
    if (bank < 0) return;
    // The parameters are bound by position: the bank's code first, then the counterpart's id.
    fillCombo(cboBusinessEntityName, SupplierBankAccountStore::legalNamesQuery(), 1, 0,
              {rt::Variant(cboBank->ItemData(bank)), rt::Variant(BusinessEntityID)});
}

void frmSupplierBankAccount::legalNameChosen() {
    const int i = cboBusinessEntityName->ListIndex();
    // Entries without a positive id have no entity whose RFC could be read.
    if (i < 0 || cboBusinessEntityName->ItemData(i) <= 0) return;
    const std::string rfc = SupplierBankAccountStore::officialNumber(cboBusinessEntityName->ItemData(i));
    // An empty result leaves the RFC field as it is, so a value typed by hand survives choosing a
    // name without a registered RFC.
    if (!rfc.empty()) txtRFC->setText(accountQs(rfc));
}

bool frmSupplierBankAccount::validateOk() {
    // Shows the reason, moves the focus to the field concerned and returns false, so each check
    // below can return its result directly. The first failing check ends the validation.
    auto refuse = [](const char* text, QWidget* w) {
        ui::showInfo(text, "Validación");
        w->setFocus();
        return false;
    };
    // Trimming serves the test alone: a name of blanks is refused, while an accepted name is
    // passed on as typed. RFC, account number and CLABE are not checked in this method.
    if (txtNombreCuenta->text().trimmed().isEmpty())
        return refuse("Tiene que asignar un nombre a la cuenta", txtNombreCuenta);
    if (cboBank->ListIndex() < 0) return refuse("Tiene que escoger un banco en la lista", cboBank);
    if (cboCurrency->ListIndex() < 0) return refuse("Tiene que escoger una divisa", cboCurrency);
    if (cboBusinessEntityName->currentText().trimmed().isEmpty())
        return refuse("Tiene que asignar una razón social al banco", cboBusinessEntityName);

    SupplierBankAccountStore::Values v;
    v.financialEntityID = FinancialEntityID;
    v.businessEntityID = BusinessEntityID;
    v.contactID = ContactID;
    v.name = txtNombreCuenta->text().toStdString();
    v.bankCode = cboBank->ItemData(cboBank->ListIndex());
    v.bankName = cboBank->currentText().toStdString();
    v.legalName = cboBusinessEntityName->currentText().toStdString();
    // A chosen entry counts only while its text is shown; typed text is matched by name.
    const int chosen = cboBusinessEntityName->ListIndex();
    // If the index still points to "Banco X" while the text was edited to "Banco X Norte", the two
    // differ, legalNameEntityID keeps its default and save receives the typed name without an id.
    if (chosen >= 0 && cboBusinessEntityName->List(chosen) == cboBusinessEntityName->currentText())
        v.legalNameEntityID = cboBusinessEntityName->ItemData(chosen);
    v.rfc = txtRFC->text().toStdString();
    v.number = txtNumCuenta->text().toStdString();
    v.clabe = txtCLABE->text().toStdString();
    v.currencyID = cboCurrency->ItemData(cboCurrency->ListIndex());
    std::int32_t saved = 0;
    // After a failed save the message has been shown, FinancialEntityID is unchanged and the
    // entered values remain in the controls.
    if (!guardedAccount([&] { saved = SupplierBankAccountStore::save(v); })) return false;
    // For a new account this replaces the 0 by the stored id, which applyTo needs to find or
    // append the entry.
    FinancialEntityID = saved;
    return true;
}

void frmSupplierBankAccount::applyTo(ui::ItemDataCombo* list) const {
    const QString name = txtNombreCuenta->text();
    const int i = list->findItemData(FinancialEntityID);
    if (i >= 0) {
        // Renaming in place keeps the entry's position and item data and does not touch the list's
        // selection.
        list->setItemText(i, name);
        return;
    }
    list->AddItem(name, FinancialEntityID, -1);
    // The count already includes the new entry: with three entries before, it is now 4 and index 3
    // is selected.
    list->setListIndex(list->ListCount() - 1);
}

}  // namespace finance
