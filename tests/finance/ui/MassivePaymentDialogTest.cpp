// The massive payment dialog under the offscreen platform, loaded as its callers load it: mode,
// currency and party set, then the lists, panels, rate row and buttons as a user meets them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "../FinanceFixture.h"
#include "MassiveScript.h"
#include "finance/MassivePaymentRules.h"
#include "finance/ui/frmMassivePayment.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/Units.h"
#include "runtime/DateTime.h"

using finance::frmMassivePayment;
using Rules = finance::MassivePaymentRules;

namespace {

// Fixture for the dialog: it plants accounts and parties with known names, currencies and owners,
// lets each test choose its payment methods, and loads the dialog without showing it, so most
// checks read widgets that were never on screen.
class MassivePaymentDialog : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        // Starts with no payment methods. A test adds its own through methods(), and one that adds
        // none gets a dialog with an empty list.
        exec("DELETE FROM EngRefCombo WHERE cboGroupName = 'FormOfPayment'");
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (50, 'Ferretería O''Hara'), "
            "(51, 'Otro')");
        exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (50, 'FOH010101AAA')");
        // 10, 11 and 12 belong to nobody or to the company and make up the account list. 30
        // belongs to party 50, and 13 to a third party, so it should be in neither list. The names
        // start with A, B and C to fix the list positions 0, 1 and 2 that the tests select by.
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, FinancialEntityTypeID, "
            "BusinessEntityID, CurrencyID) VALUES (10, 'A pesos', 1, 0, 3), (11, 'B dólares', 1, 1, 1), "
            "(12, 'C sin moneda', 1, Null, Null), (13, 'De otro', 1, 51, 3), (30, 'Cuenta del proveedor', 1, 50, 3)");
    }
    // Item data and order both count from 1, so the first name sits at list position 0 with item
    // data 1.
    void methods(const std::vector<std::string>& names) {
        int order = 0;
        for (const std::string& n : names) {
            ++order;
            exec(
                "INSERT INTO EngRefCombo (cboGroupName, ItemData, ItemValue, cboOrder) VALUES ('FormOfPayment', ?, ?, "
                "?)",
                {rt::Variant(order), rt::Variant(n), rt::Variant(order)});
        }
    }
    // Type -1 is a payment, 1 a collection and 0 a collection still to be identified. The fields
    // must be set before init(), which fills the lists and chooses the mode from them.
    std::unique_ptr<frmMassivePayment> load(std::int16_t type, std::int32_t currency = 0, double total = 0,
                                            std::int32_t party = 0) {
        auto d = std::make_unique<frmMassivePayment>();
        d->PaymentTypeID = type;
        d->CurrencyID = currency;
        d->Total = total;
        d->BusinessEntityID = party;
        d->init();
        return d;
    }
    // isVisible() would be false for every widget of a dialog that is not shown. This asks instead
    // whether the widget would appear once its window does.
    static bool shown(QWidget* w) { return w->isVisibleTo(w->window()); }
    // Expected positions are given in twips and converted at the dialog's own resolution, so the
    // checks do not depend on the screen.
    static int px(const QWidget& d, int twips) { return ui::twipsToPixels(twips, d.logicalDpiX()); }
    // insert() over a selection counts as an edit and runs the dialog's handlers; setText() does
    // not.
    static void typeIn(QLineEdit* e, const char* text) {
        e->selectAll();
        e->insert(QString::fromUtf8(text));
    }
};

TEST_F(MassivePaymentDialog, ModesPanelsAndLayoutByMethod) {
    struct Case {
        const char* what;
        std::int16_t type;
        const char* method;
        const char* caption;
        bool saveAndNew, beneficiary, cheque, transfer;
        Rules::Layout layout;
    };
    // The transfer panel needs type -1 and a method whose whole name is "transferencia" in any
    // letter case; words around it do not count. The cheque panel appears for types -1 and 1, the
    // beneficiary only for -1. Type 5 is titled as a payment but gets none of these parts.
    const Case cases[] = {
        {"unidentified, transfer",
         0,
         "Transferencia",
         "Cobro por identificar",
         true,
         false,
         false,
         false,
         {1610, 1670, 1670, 1730, 2060, 2270, 1975}},
        {"payment, transfer",
         -1,
         "TRANSFERENCIA",
         "Pago",
         false,
         true,
         false,
         true,
         {2450, 2510, 2830, 2890, 3240, 3450, 795}},
        {"payment, transfer lower case",
         -1,
         "transferencia",
         "Pago",
         false,
         true,
         false,
         true,
         {2450, 2510, 2830, 2890, 3240, 3450, 795}},
        {"collection, transfer",
         1,
         "Transferencia",
         "Cobro",
         false,
         false,
         false,
         false,
         {1610, 1670, 1670, 1730, 2060, 2270, 1975}},
        {"payment, words around",
         -1,
         "Pago por transferencia",
         "Pago",
         false,
         true,
         false,
         false,
         {1670, 1730, 2060, 2120, 2480, 2690, 1455}},
        {"payment, cheque", -1, "Cheque", "Pago", false, true, true, false, {2060, 2120, 2440, 2500, 2850, 3060, 1185}},
        {"collection, cheque",
         1,
         "cheque",
         "Cobro",
         false,
         false,
         true,
         false,
         {1670, 1730, 2050, 2110, 2460, 2670, 1575}},
        {"other type",
         5,
         "Transferencia",
         "Pago",
         false,
         false,
         false,
         false,
         {1610, 1670, 1670, 1730, 2060, 2270, 1975}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the methods of the previous case, so that this case's method is again the first
        // and selected one.
        exec("DELETE FROM EngRefCombo WHERE cboGroupName = 'FormOfPayment'");
        // The second method has no panel of its own and serves the last check of the loop.
        methods({c.method, "Efectivo"});
        auto d = load(c.type, 3, 0, 50);
        EXPECT_EQ(d->windowTitle().toStdString(), c.caption);
        EXPECT_EQ(shown(d->cmdSaveAndNew), c.saveAndNew);
        EXPECT_EQ(shown(d->txtBeneficiario), c.beneficiary);
        EXPECT_EQ(shown(d->txtRFC), c.beneficiary);
        EXPECT_EQ(shown(d->picCheque), c.cheque);
        EXPECT_EQ(shown(d->picTransferencia), c.transfer);
        EXPECT_EQ(d->txtReferencia->y(), px(*d, c.layout.referenceTop));
        EXPECT_EQ(d->lblComments->y(), px(*d, c.layout.commentsLabelTop));
        EXPECT_EQ(d->txtComments->y(), px(*d, c.layout.commentsTop));
        // The comments box gives up height as the fields above push it down: 2270 + 1975 and 3450
        // + 795 both end at 4245. The payment without a panel ends at 4145.
        EXPECT_EQ(d->txtComments->height(), px(*d, c.layout.commentsHeight));
        // The position is compared only where the beneficiary is shown.
        if (c.beneficiary) {
            EXPECT_EQ(d->txtBeneficiario->y(), px(*d, c.layout.beneficiaryTop));
        }
        // Picking the other method hides both panels.
        d->cboPaymentMethod->setListIndex(1);
        EXPECT_FALSE(shown(d->picCheque) || shown(d->picTransferencia));
    }
}

TEST_F(MassivePaymentDialog, LoadFillsListsPartyAndAmount) {
    methods({"Efectivo", "Cheque"});
    auto d = load(-1, 3, 1234.5, 50);
    // The company's accounts (nobody's or its own), by name; the party's bank accounts.
    ASSERT_EQ(d->cboFinancialEntity->ListCount(), 3);
    EXPECT_EQ(d->cboFinancialEntity->List(0).toStdString(), "A pesos");
    EXPECT_EQ(d->cboFinancialEntity->List(2).toStdString(), "C sin moneda");
    // The first account by name is preselected, and the answer is its key, not its list position.
    EXPECT_EQ(d->selectedAccount(), 10);
    EXPECT_EQ(d->selectedPaymentMethod(), 1);
    // Only account 30 belongs to party 50; 13 belongs to another party and stays out.
    EXPECT_EQ(d->cboTransferSupplierFinancialEntity->ListCount(), 1);
    EXPECT_EQ(d->txtRFC->text().toStdString(), "FOH010101AAA");
    EXPECT_EQ(d->txtBeneficiario->text().toStdString(), "Ferretería O'Hara");
    EXPECT_EQ(d->txtAmount->text().toStdString(), "1,234.50");
    EXPECT_EQ(d->lblCurrencySymbol->text().toStdString(), "$");
    EXPECT_EQ(d->operationDate(), rt::Today());
    // Both flags start as true, so a dialog that is left without a confirming button already reads
    // as cancelled.
    EXPECT_TRUE(d->Cancelled);
    EXPECT_TRUE(d->UnloadForm);
}

TEST_F(MassivePaymentDialog, RateRowByAccountCurrency) {
    methods({"Efectivo"});
    // Currency 1 is the dollar account's, worth 17 of currency 3, the peso account's.
    exec("UPDATE engRefCurrency SET Rate = 17 WHERE CurrencyID = 1");
    struct Case {
        const char* what;
        std::int16_t type;
        std::int32_t currency;
        int account;  // list position: 0 pesos, 1 dollars, 2 without currency
        bool rateRow;
    };
    // The rate row needs two known currencies that differ. It stays hidden when the caller gave no
    // currency, when the account has none and when both are the same.
    const Case cases[] = {
        {"unidentified: no currency given", 0, 0, 1, false},
        {"account in the amount's currency", 1, 3, 0, false},
        {"account without currency", 1, 3, 2, false},
        {"account in another currency", 1, 3, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto d = load(c.type, c.currency, 100);
        d->cboFinancialEntity->setListIndex(c.account);
        EXPECT_EQ(shown(d->txtRate), c.rateRow);
        EXPECT_EQ(shown(d->txtAmountBaseCurrency), c.rateRow);
        EXPECT_EQ(shown(d->cmdCurrencyRate), c.rateRow);
        EXPECT_EQ(shown(d->lblTC), c.rateRow);
    }
    // Pesos to dollars at 17: the rate shown to 4 decimals, the base amount from the unrounded one.
    auto d = load(1, 3, 100);
    d->cboFinancialEntity->setListIndex(1);
    // 1 / 17 = 0.0588235, and 100 times that is 5.88235, shown as 5.88.
    EXPECT_EQ(d->txtRate->text().toStdString(), "0.0588");
    EXPECT_EQ(d->txtAmountBaseCurrency->text().toStdString(), "5.88");
    EXPECT_EQ(d->lblBaseCurrencySymbol->text().toStdString(), "US$");
}

TEST_F(MassivePaymentDialog, ARateOfOneLeavesTheBaseAmount) {
    methods({"Efectivo"});
    exec("UPDATE engRefCurrency SET Rate = 1 WHERE CurrencyID = 1");
    // Guards the premise: the rest of the test means something only if the rate is exactly 1.
    ASSERT_EQ(eng->getcurrencyRate(3, rt::Today(), 1), 1.0);
    auto d = load(1, 3, 100);
    // A marker value that no calculation here would produce.
    d->txtAmountBaseCurrency->setText(QStringLiteral("77.00"));
    d->cboFinancialEntity->setListIndex(1);
    ASSERT_TRUE(shown(d->txtRate));
    EXPECT_EQ(d->txtRate->text().toStdString(), "1");
    // Choosing the account shows the rate but does not recompute at a rate of 1; otherwise 100 * 1
    // would have replaced the marker with 100.00.
    EXPECT_EQ(d->txtAmountBaseCurrency->text().toStdString(), "77.00");
}

TEST_F(MassivePaymentDialog, TypingInTheAmountFields) {
    methods({"Efectivo"});
    exec("UPDATE engRefCurrency SET Rate = 17 WHERE CurrencyID = 1");
    auto d = load(1, 3, 100);
    d->cboFinancialEntity->setListIndex(1);
    typeIn(d->txtRate, "20");
    // The typed rate multiplies the amount: 100 * 20.
    EXPECT_EQ(d->txtAmountBaseCurrency->text().toStdString(), "2,000.00");
    typeIn(d->txtAmount, "1,000");
    // The thousands separator is accepted in typing: 1,000 is read as 1000, and 1000 * 20 =
    // 20,000.
    EXPECT_EQ(d->txtAmountBaseCurrency->text().toStdString(), "20,000.00");
    typeIn(d->txtAmountBaseCurrency, "15000");
    // Typing the base amount works backwards to the rate: 15000 / 1000 = 15. The amount itself
    // stays.
    EXPECT_EQ(d->txtRate->text().toStdString(), "15");
    typeIn(d->txtAmount, "abc");
    // Text that is no number counts as 0.
    EXPECT_EQ(d->txtAmountBaseCurrency->text().toStdString(), "0.00");
    // 0 in the amount, then in the base amount: the rate falls back to 1.00.
    typeIn(d->txtAmount, "0");
    EXPECT_EQ(d->txtAmountBaseCurrency->text().toStdString(), "0.00");
    typeIn(d->txtAmountBaseCurrency, "0");
    // With an amount of 0 there is nothing to divide by, so the rate takes a fixed value.
    EXPECT_EQ(d->txtRate->text().toStdString(), "1.00");
    // The dialog's own writes run no handler.
    d->txtAmount->setText(QStringLiteral("5"));
    // Still the "0" typed before: a handler would have rewritten the field from the amount of 5.
    EXPECT_EQ(d->txtAmountBaseCurrency->text().toStdString(), "0");
}

TEST_F(MassivePaymentDialog, ValidationAndTheButtons) {
    methods({"Efectivo"});
    // Type 0 is the mode that shows cmdSaveAndNew, which the scripts below press.
    auto d = load(0);
    MassiveScript empty;
    // Both confirming buttons meet an unusable amount, first empty and then text. Each must refuse
    // and leave the dialog open, so that the script can reach Cancel.
    empty.steps("frmMassivePayment", {"txtAmount=", "!cmdOk", "txtAmount=abc", "!cmdSaveAndNew", "!cmdCancel"});
    {
        ui::ScopedScriptedUser scoped(empty.user);
        d->exec();
    }
    EXPECT_NE(empty.seen().find("Validación: Tiene que asignar un monto"), std::string::npos) << empty.seen();
    EXPECT_EQ(d->focusWidget(), d->cboPaymentMethod);
    EXPECT_TRUE(d->Cancelled);

    MassiveScript passes;
    passes.steps("frmMassivePayment", {"txtAmount=5", "!cmdSaveAndNew"});
    ui::ScopedScriptedUser scoped(passes.user);
    d->exec();
    EXPECT_FALSE(d->Cancelled);
    // Save and New confirms the entry but leaves UnloadForm false, which tells the caller that the
    // user wants to go on with another one.
    EXPECT_FALSE(d->UnloadForm);
    passes.steps("frmMassivePayment", {"txtAmount=7", "!cmdCancel"});
    d->exec();
    // The same dialog runs again, so Cancel has to set back both flags that the previous run left
    // as false.
    EXPECT_TRUE(d->Cancelled);
    EXPECT_TRUE(d->UnloadForm);
    passes.steps("frmMassivePayment", {"txtAmount=7", "!cmdOk"});
    d->exec();
    EXPECT_FALSE(d->Cancelled);
    EXPECT_TRUE(d->UnloadForm);
}

TEST_F(MassivePaymentDialog, NoPaymentMethodIsRefusedFirst) {
    // The amount of 10 is valid and methods() was not called, so the missing payment method is
    // what stops the OK button.
    auto d = load(1, 0, 10);
    MassiveScript s;
    s.steps("frmMassivePayment", {"!cmdOk"});
    ui::ScopedScriptedUser scoped(s.user);
    d->exec();
    EXPECT_NE(s.seen().find("Validación: Tiene que seleccionar una forma de pago"), std::string::npos) << s.seen();
    EXPECT_TRUE(d->Cancelled);
}

TEST_F(MassivePaymentDialog, TheBankAccountButtonRenamesOrAppends) {
    // A payment by transfer is the combination that shows the panel with the supplier's accounts.
    methods({"Transferencia"});
    exec("INSERT INTO orgBusinessEntity (BusinessEntityID, BusinessEntityTypeID, OfficialName) VALUES (60, 1, 'BBVA')");
    // Gives account 30 its bank beforehand, because the renaming script changes only the name
    // before it presses OK.
    exec("UPDATE orgFinancialEntity SET BankCode = 12, FinancialBusinessEntityID = 60 WHERE FinancialEntityID = 30");
    // Runs one script through two dialogs: the button in the first opens the second, whose steps
    // play while the first waits. The dialog is returned after it closes, so the test can look
    // into its list.
    auto open = [&](const std::vector<std::string>& account, bool pickListed) {
        auto d = load(-1, 3, 10, 50);
        MassiveScript s;
        std::vector<std::string> steps{"!cmdOpenFinancialEntity", "!cmdCancel"};
        // The account has to be chosen before the button is pressed, so this step goes to the
        // front. Without it no account is selected, and the second dialog enters a new one.
        if (pickListed) steps.insert(steps.begin(), "cboTransferSupplierFinancialEntity=Cuenta del proveedor");
        s.steps("frmMassivePayment", steps);
        s.steps("frmSupplierBankAccount", account);
        ui::ScopedScriptedUser scoped(s.user);
        d->exec();
        return d;
    };
    auto renamed = open({"txtNombreCuenta=Renombrada", "!cmdOK"}, true);
    ASSERT_EQ(renamed->cboTransferSupplierFinancialEntity->ListCount(), 1);
    // The entry is replaced in place: the count stays 1 and the selection stays on it, even though
    // the payment dialog itself was cancelled.
    EXPECT_EQ(renamed->cboTransferSupplierFinancialEntity->List(0).toStdString(), "Renombrada");
    EXPECT_EQ(renamed->cboTransferSupplierFinancialEntity->ListIndex(), 0);

    auto added =
        open({"txtNombreCuenta=Nueva", "cboBank=SANTANDER", "cboBusinessEntityName=Santander", "!cmdOK"}, false);
    const auto* list = added->cboTransferSupplierFinancialEntity;
    // With nothing chosen the new account is added after the existing one and becomes the selected
    // entry.
    ASSERT_EQ(list->ListCount(), 2);
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(list->Text().toStdString(), "Nueva");
}

}  // namespace
