// The new transaction dialog under the offscreen platform, opened as the payments tab opens it:
// properties set, the operation handed in, a scripted user filling and pressing it, the operation
// and the dialog's outputs read afterwards.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "../FinanceFixture.h"
#include "finance/clsFinancialOperation.h"
#include "finance/clsPaymentTransactions.h"
#include "finance/ui/frmPaymentNew.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ScriptedUser.h"

using finance::clsFinancialOperation;
using finance::frmPaymentNew;

namespace {

// Joins the entries as "text=data" with ";" between them, in list order, for example
// "Cobro=1;Devolución=-1". One comparison thus covers texts, ids, order and surplus entries; an
// empty combo gives "".
std::string comboItems(const ui::ItemDataCombo* c) {
    std::string out;
    for (int i = 0; i < c->ListCount(); ++i)
        out += (i ? ";" : "") + c->List(i).toStdString() + "=" + std::to_string(c->ItemData(i));
    return out;
}

// Fixture around one operation that each dialog of a test shares: dialog() hands op over, run()
// plays the user, and the test then reads op. A dialog that was accepted leaves its values in op,
// so a test that needs a blank operation for the next dialog has to replace it.
class PaymentDialog : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (50, 'Ferretería O''Hara')");
        exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (50, 'FOH010101AAA')");
        op = std::make_shared<clsFinancialOperation>();
        op->BusinessEntityID = 50;
        op->OwnedBusinessEntityID = 1;
        transactions = std::make_shared<finance::clsPaymentTransactions>();
    }
    // Adds an account and returns its id. The owner is a Variant so that it can be null. The
    // default currency 3 equals the DocumentCurrencyID set in dialog(), so accounts need no
    // conversion unless a test passes another currency.
    std::int32_t account(const std::string& name, rt::Variant owner, int type = 1,
                         rt::Variant currency = rt::Variant(3), bool consecutive = false) {
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, CurrencyID, "
            "BankCode, BankName, FinancialEntityNumber, UsingConsecutiveChekNumber) VALUES (?, ?, ?, ?, 12, 'BBVA', "
            "'0011', ?)",
            {rt::Variant(name), rt::Variant(type), owner, currency, rt::Variant(consecutive)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // Sets the properties but neither fills nor shows the dialog: a test calls init() to look at
    // the filled controls, or run() to have it used. DocumentAmount 500 is the amount an operation
    // ends up with when the script types none.
    std::unique_ptr<frmPaymentNew> dialog(std::int16_t recipient = 1, std::int16_t docCoef = 1,
                                          const std::string& cfdi = "3.3") {
        auto d = std::make_unique<frmPaymentNew>();
        d->FinancialOperation = op;
        d->PaymentTransactions = transactions;
        d->CFDIAnexo20 = cfdi;
        d->DocRecipient = recipient;
        d->DocCoef = docCoef;
        d->DocumentTypeID = 1;
        d->DocumentCurrencyID = 3;
        d->DocumentAmount = 500;
        d->Rate = 1;
        d->BusinessEntityName = "Ferretería O'Hara";
        d->DocTitle = "Factura 12";
        d->CoefRefund = 1;
        return d;
    }
    // Runs the dialog modally under a scripted user: "name=value" types or picks, "!name" presses,
    // "?name" prints. Returns what the user saw.
    std::string run(frmPaymentNew& d, const std::vector<std::string>& steps,
                    const std::vector<std::string>& files = {}) {
        std::ostringstream out;
        ui::ScriptedUser user(out);
        for (const std::string& s : steps) {
            using Kind = ui::ScriptedUser::DialogStep::Kind;
            // The first character picks the kind of step; anything other than "!" or "?" is an
            // entry and keeps its whole text, while the other two lose their mark.
            const Kind kind = s[0] == '!' ? Kind::Press : s[0] == '?' ? Kind::Print : Kind::Set;
            const std::string body = kind == Kind::Set ? s : s.substr(1);
            // Only the first "=" splits, so a value may contain more of them. "txtAmount=" gives
            // an empty value, which is how the scripts clear a field.
            const std::size_t eq = body.find('=');
            const std::string control = kind == Kind::Set ? body.substr(0, eq) : body;
            // A bare name such as "cmdOK" becomes "frmPaymentNew.cmdOK"; a name that already has a
            // dot is taken as it stands.
            const std::string owner = control.find('.') == std::string::npos ? "frmPaymentNew." : "";
            user.addDialogStep(
                {kind, *ui::parseControlName(owner + control), kind == Kind::Set ? body.substr(eq + 1) : ""});
        }
        // Files answer the file choices in the order given, so the list must follow the order of
        // the presses that ask for one.
        for (const std::string& f : files) user.addFile(f);
        // Declared after user and out, so it is destroyed first and the scripted user is no longer
        // installed when those two go.
        ui::ScopedScriptedUser scoped(user);
        // Blocks until the dialog closes, hence steps and files are all queued before it.
        d.exec();
        return out.str();
    }
    // The messages of a run ("title: text" lines), in order.
    static std::vector<std::string> messagesOf(const std::string& out) {
        // Keeps only lines that start with one of the three titles below. Prints of "?name" and
        // messages under another title, such as "Nueva transacción: ", are dropped, so tests on
        // those search the whole output. Of a message with several lines only the first is kept.
        std::vector<std::string> lines;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            if (line.rfind("Documento: ", 0) == 0 || line.rfind("Error: ", 0) == 0 ||
                line.rfind("Validación: ", 0) == 0)
                lines.push_back(line);
        return lines;
    }
    // Asks whether the widget would be visible once its window is. Tests call this after init()
    // without showing the dialog, where isVisible() would be false for every panel.
    static bool shown(QWidget* w) { return w->isVisibleTo(w->window()); }

    std::shared_ptr<clsFinancialOperation> op;
    std::shared_ptr<finance::clsPaymentTransactions> transactions;
};

TEST_F(PaymentDialog, MovementTypesAndCounterpartLabelByRecipient) {
    struct Case {
        std::int16_t recipient, docCoef;
        const char* types;
        const char* label;
    };
    // Recipients 1, 2 and 7 offer the same types for either docCoef. For 9 and 10 docCoef decides:
    // 1 gives "Cobro" first, -1 gives "Pago" first.
    const Case cases[] = {
        {1, 1, "Cobro=1;Devolución=-1", "Cuenta Cliente"},  {1, -1, "Cobro=1;Devolución=-1", "Cuenta Cliente"},
        {2, 1, "Pago=-1;Devolución=1", "Cuenta Proveedor"}, {2, -1, "Pago=-1;Devolución=1", "Cuenta Proveedor"},
        {7, 1, "Pago=-1;Devolución=1", "Cuenta Empleado"},  {7, -1, "Pago=-1;Devolución=1", "Cuenta Empleado"},
        {9, -1, "Pago=-1;Devolución=1", "Cuenta"},          {9, 1, "Cobro=1;Devolución=-1", "Cuenta"},
        {10, 1, "Cobro=1;Devolución=-1", "Cuenta"},         {10, -1, "Pago=-1;Devolución=1", "Cuenta"},
    };
    for (const Case& c : cases) {
        auto d = dialog(c.recipient, c.docCoef);
        d->init();
        EXPECT_EQ(comboItems(d->cboDebitCreditCoef), c.types) << c.recipient << "/" << c.docCoef;
        // The first entry is preselected, so a new operation starts as the ordinary movement and a
        // refund has to be chosen.
        EXPECT_EQ(d->cboDebitCreditCoef->ListIndex(), 0);
        EXPECT_EQ(d->lblTransferenciaBanco->text().toStdString(), c.label) << c.recipient << "/" << c.docCoef;
    }
}

TEST_F(PaymentDialog, PaymentMethodsByCfdiVersionAndSign) {
    struct Case {
        const char* cfdi;
        std::int16_t recipient;
        const char* first;
        bool notIdentified;  // the 'CFDPaymentmethod' group has "No identificado"
        const char* label;
    };
    // Under 3.2 the sign that picks the list is not the movement's own coefficient: a supplier's
    // "Pago" is -1 and gets the +1 list, a creditor's "Cobro" is +1 and gets the -1 list. Under
    // 3.3 the entries carry a code in front, as in "01 - Efectivo".
    const Case cases[] = {
        {"3.3", 1, "01 - Efectivo", false, "Forma de Pago"},
        {"3.2", 1, "Efectivo", true, "Método de pago"},   // sign +1
        {"3.2", 2, "Efectivo", true, "Método de pago"},   // a supplier's payment (-1): sign +1
        {"3.2", 9, "Efectivo", false, "Método de pago"},  // creditor, Cobro +1: sign -1
    };
    for (const Case& c : cases) {
        auto d = dialog(c.recipient, 1, c.cfdi);
        d->init();
        EXPECT_EQ(d->cboPaymentMethod->List(0).toStdString(), c.first) << c.cfdi << "/" << c.recipient;
        EXPECT_EQ(d->cboPaymentMethod->findText(QStringLiteral("No identificado")) >= 0, c.notIdentified)
            << c.cfdi << "/" << c.recipient;
        EXPECT_EQ(d->lblPaymentMethod->text().toStdString(), c.label);
        // Choosing the other movement type afterwards keeps the list.
        const std::string before = comboItems(d->cboPaymentMethod);
        d->cboDebitCreditCoef->setListIndex(1);
        EXPECT_EQ(comboItems(d->cboPaymentMethod), before);
    }
}

TEST_F(PaymentDialog, PanelsByMethodSignAndVersion) {
    account("Banco", rt::Variant(1));
    // A customer's document: "Cobro" gives the sign +1, "Devolución" -1. The beneficiary row
    // starts as cash left it (shown only for -1); a transfer leaves it as it is.
    struct Case {
        std::int32_t method;
        int sign;
        const char* cfdi;
        bool cheque, transfer, tracking, paymentType, beneficiary;
    };
    // Read by method: 2 shows the cheque and transfer panels together, 3 adds tracking to the
    // transfer, 4 shows the transfer without tracking, 1 shows none of them. The payment type
    // appears only for method 3 under 3.3.
    const Case cases[] = {
        {2, 1, "3.3", true, true, false, false, false},   {2, -1, "3.3", true, true, false, false, true},
        {2, 1, "3.2", true, true, false, false, false},   {3, 1, "3.3", false, true, true, true, false},
        {3, -1, "3.3", false, true, true, true, true},    {3, 1, "3.2", false, true, true, false, false},
        {4, 1, "3.3", false, true, false, false, false},  {4, -1, "3.2", false, true, false, false, true},
        {1, 1, "3.3", false, false, false, false, false}, {1, -1, "3.3", false, false, false, false, true},
        {1, 1, "3.2", false, false, false, false, false}, {1, -1, "3.2", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        auto d = dialog(1, 1, c.cfdi);
        d->init();
        d->cboDebitCreditCoef->setListIndex(c.sign == 1 ? 0 : 1);
        // Cash is chosen first so that the beneficiary row has a known state before the method
        // under test. A transfer does not touch that row, so without this step its result would
        // depend on what init() had left.
        d->cboPaymentMethod->setListIndex(d->cboPaymentMethod->findItemData(1));
        d->cboPaymentMethod->setListIndex(d->cboPaymentMethod->findItemData(c.method));
        const std::string label = std::to_string(c.method) + "/" + std::to_string(c.sign) + "/" + c.cfdi;
        EXPECT_EQ(shown(d->picCheque), c.cheque) << label;
        EXPECT_EQ(shown(d->picTransferencia), c.transfer) << label;
        EXPECT_EQ(shown(d->picTracking), c.tracking) << label;
        EXPECT_EQ(shown(d->picTipoPago), c.paymentType) << label;
        EXPECT_EQ(shown(d->picBeneficiario), c.beneficiary) << label;
    }
}

TEST_F(PaymentDialog, CompanyAccountsAndPreselection) {
    // The expected lists below name ids 1 to 4, so these four accounts must be the first in the
    // table and stay in this order.
    account("Nula", rt::Variant::null(), 1);
    account("Cero", rt::Variant(0), 2);
    account("Propia", rt::Variant(1), 9);
    account("Ajena", rt::Variant(50), 1);
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, DeletedOn) "
        "VALUES ('Borrada', 1, 1, '2024-01-01')");
    auto several = dialog();
    several->init();
    // An account without an owner, with owner 0 or with the company (1) as owner is listed; the
    // one of party 50 and the deleted one are not. Order is by name, not by id. Type 1 adds
    // "(Cuenta)", type 2 "(Tarjeta)", and type 9 adds nothing.
    EXPECT_EQ(comboItems(several->cboFinancialEntity), "Cero (Tarjeta)=2;Nula (Cuenta)=1;Propia=3");
    // With several accounts none is preselected, so the user has to choose; a single one is taken
    // at once, as the second dialog shows.
    EXPECT_EQ(several->cboFinancialEntity->ListIndex(), -1);
    // The other party's account is a counterpart account of the transfer.
    EXPECT_EQ(comboItems(several->cboTransferSupplierFinancialEntity), "Ajena=4");

    // Leaves "Propia" as the only company account.
    exec("UPDATE orgFinancialEntity SET DeletedOn = '2024-01-01' WHERE FinancialEntityID IN (1, 2)");
    auto one = dialog();
    one->init();
    EXPECT_EQ(one->cboFinancialEntity->ListIndex(), 0);
    EXPECT_EQ(one->cboFinancialEntity->Text().toStdString(), "Propia");
}

// Money going out (a refund to the customer) shows the beneficiary and RFC row: each missing or
// wrong value is told in turn, and the dialog takes the operation once all are right.
TEST_F(PaymentDialog, ValidationMessagesInOrder) {
    // Two accounts keep the dialog from preselecting one; with a single account the first expected
    // message would not come.
    account("Uno", rt::Variant(1));
    const std::int32_t two = account("Dos", rt::Variant(1));
    auto d = dialog(1, 1, "3.2");
    // Each OK tells only the first failing check, so the script mends one value, breaks the next
    // and presses again: seven presses, six messages, and the last press is accepted. An
    // authorization on 4 March for an operation of 5 March is refused, while the same day passes.
    const std::string out = run(*d, {"cboDebitCreditCoef=Devolución",
                                     "!cmdOK",
                                     "cboFinancialEntity=Dos (Cuenta)",
                                     "txtAmount=",
                                     "!cmdOK",
                                     "txtAmount=250",
                                     "cboPaymentMethod=2",
                                     "txtChequeNumero=",
                                     "!cmdOK",
                                     "txtChequeNumero=126",
                                     "txtBeneficiario=",
                                     "!cmdOK",
                                     "txtBeneficiario=Ana",
                                     "dtDateAfectation=2024-03-05",
                                     "dtpDateAutorizedTransaction=2024-03-04",
                                     "!cmdOK",
                                     "dtpDateAutorizedTransaction=2024-03-05",
                                     "txtRFC=",
                                     "!cmdOK",
                                     "txtRFC=XAXX010101000",
                                     "!cmdOK"});
    const std::vector<std::string> expected = {
        "Documento: Tiene que seleccionar una cuenta",
        "Documento: Tiene que asignar un monto para esta operación",
        "Documento: Asigne un número de cheque",
        "Documento: Asigne un beneficiario",
        "Documento: La fecha de autorización de la transacción no puede ser menor a la fecha de operación",
        "Documento: Tiene que asignar el RFC",
    };
    EXPECT_EQ(messagesOf(out), expected) << out;
    EXPECT_FALSE(d->Cancelled);
    EXPECT_EQ(op->Check()->CheckNumber, "126");
    EXPECT_EQ(op->Amount, 250);
    EXPECT_EQ(op->FinancialEntityID, two);
}

// Money coming in hides that row (the customer's name and RFC fill it); its cheque number is
// checked as a number and against the account's cheques.
TEST_F(PaymentDialog, ChequeNumberMessagesOfAPaymentInInOrder) {
    account("Uno", rt::Variant(1));
    const std::int32_t two = account("Dos", rt::Variant(1));
    // Stored with a leading zero while the user types 125: the refusal expected below shows that
    // the two count as the same cheque.
    exec("INSERT INTO docCheck (FinancialEntityID, CheckNumber, CheckID) VALUES (?, '0125', 900)", {rt::Variant(two)});
    auto d = dialog(1, 1, "3.2");
    // Four presses for three messages: empty, not a number, already used, and then 126, which is
    // free.
    const std::string out =
        run(*d, {"cboFinancialEntity=Dos (Cuenta)", "txtAmount=250", "cboPaymentMethod=2", "txtChequeNumero=", "!cmdOK",
                 "txtChequeNumero=abc", "!cmdOK", "txtChequeNumero=125", "!cmdOK", "txtChequeNumero=126", "!cmdOK"});
    const std::vector<std::string> expected = {
        "Documento: Asigne un número de cheque",
        "Documento: El cheque no tiene número asignado",
        "Documento: El cheque 125 ya existe para la cuenta seleccionada.",
    };
    EXPECT_EQ(messagesOf(out), expected) << out;
    EXPECT_FALSE(d->Cancelled);
    EXPECT_EQ(op->Check()->CheckNumber, "126");
    EXPECT_EQ(op->Amount, 250);
    EXPECT_EQ(op->FinancialEntityID, two);
    // The RFC comes from the party's row added in SetUp, since nobody typed it.
    EXPECT_EQ(op->RFC, "FOH010101AAA");
}

// Money coming in from a customer without an RFC on file: the hidden RFC row asks nothing, so
// the payment is confirmed.
TEST_F(PaymentDialog, APaymentInFromACustomerWithoutRfcIsConfirmed) {
    // Takes away the RFC that SetUp stored, so the hidden field has nothing to be filled with.
    exec("UPDATE orgBusinessEntityMainInfo SET OfficialNumber = Null WHERE BusinessEntityID = 50");
    const std::int32_t bank = account("Banco", rt::Variant(1));
    auto d = dialog(1, 1, "3.2");
    const std::string out = run(*d, {"cboFinancialEntity=Banco (Cuenta)", "txtAmount=250", "!cmdOK"});
    EXPECT_TRUE(messagesOf(out).empty()) << out;
    EXPECT_FALSE(d->Cancelled);
    EXPECT_EQ(op->FinancialEntityID, bank);
    EXPECT_EQ(op->Amount, 250);
}

TEST_F(PaymentDialog, DuplicateChequesAreTestedOnlyForMoneyIn) {
    const std::int32_t bank = account("Banco", rt::Variant(1));
    exec("INSERT INTO docCheck (FinancialEntityID, CheckNumber) VALUES (?, '300')", {rt::Variant(bank)});
    auto out = dialog(2, 1, "3.2");  // a supplier's payment: -1
    // Number 300 already exists for this very account, yet the press is accepted because the money
    // goes out. Account and amount are not in the script: the only account is preselected and the
    // amount comes from the document.
    run(*out, {"cboPaymentMethod=2", "txtChequeNumero=300", "!cmdOK"});
    EXPECT_FALSE(out->Cancelled);
    EXPECT_EQ(op->Check()->CheckTypeID, 1);
}

TEST_F(PaymentDialog, ProposesTheNextNumericChequeNumber) {
    // The last argument turns on consecutive cheque numbers for the account, which the proposal
    // depends on.
    const std::int32_t bank = account("Banco", rt::Variant(1), 1, rt::Variant(3), true);
    // As text "999" sorts after "1000", and a maximum taken that way would propose 1000 again.
    // Compared as numbers the highest is 1000, so 1001 is next, shown with a leading zero.
    for (const char* number : {"999", "1000"}) {
        exec("INSERT INTO docFinancialOperation (FinancialEntityID, PaymentMethodID) VALUES (?, 2)",
             {rt::Variant(bank)});
        // lastInsertId() is read while the arguments are built, before this insert runs, so it is
        // still the id of the operation added just above.
        exec("INSERT INTO docCheck (FinancialOperationID, FinancialEntityID, CheckNumber) VALUES (?, ?, ?)",
             {rt::Variant(static_cast<std::int32_t>(db->lastInsertId())), rt::Variant(bank), rt::Variant(number)});
    }
    auto d = dialog(2, 1, "3.2");
    d->init();
    // Choosing the cheque method is what brings the proposal into the field.
    d->cboPaymentMethod->setListIndex(d->cboPaymentMethod->findItemData(2));
    EXPECT_EQ(d->txtChequeNumero->text().toStdString(), "01001");
}

// The amount is positive money as typed: anything else is refused, stays in the field as typed
// and never reaches the operation (no amount offered before takes its place). The document's own
// symbol in front is part of an amount, as the field's label shows it.
TEST_F(PaymentDialog, AnAmountThatIsNotPositiveMoneyIsRefusedAndKeptAsTyped) {
    account("Banco", rt::Variant(1));
    struct Case {
        const char* typed;
        const char* refusal;  // "" when taken
        const char* shown;    // the field afterwards: a number is shown in the amounts' format
        double amount;
    };
    // "-100" is a number, so the field reformats it to "-100.00" and only its sign is refused.
    // Text that is no number stays untouched: "1.000,50" is refused since the comma groups
    // thousands and the point marks decimals, as "1,000.50" shows.
    const Case cases[] = {
        {"-100", "Documento: El importe no puede ser negativo.", "-100.00", 0},
        {"0", "Documento: Tiene que asignar un monto para esta operación", "0.00", 0},
        {"1000 MXN", "Documento: El importe «1000 MXN» no es un número.", "1000 MXN", 0},
        {"abc", "Documento: El importe «abc» no es un número.", "abc", 0},
        {"1.000,50", "Documento: El importe «1.000,50» no es un número.", "1.000,50", 0},
        {"$1,000", "", "", 1000},
        {"1,000.50", "", "", 1000.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new operation for each case, because an accepted one keeps its amount and would spoil
        // the zero checks of a later refusal.
        op = std::make_shared<clsFinancialOperation>();
        op->BusinessEntityID = 50;
        op->OwnedBusinessEntityID = 1;
        auto d = dialog(1, 1, "3.2");
        // The field is printed before OK is pressed, so the text compared is what the entry itself
        // left there.
        const std::string out =
            run(*d, {"cboFinancialEntity=Banco (Cuenta)", std::string("txtAmount=") + c.typed, "?txtAmount", "!cmdOK"});
        if (*c.refusal) {
            EXPECT_EQ(messagesOf(out), std::vector<std::string>{c.refusal}) << out;
            // The closing line break pins the end of the value, so a longer text that merely
            // starts the same does not pass.
            EXPECT_NE(out.find(std::string("frmPaymentNew.txtAmount=") + c.shown + "\n"), std::string::npos) << out;
            EXPECT_TRUE(d->Cancelled);
            EXPECT_EQ(op->Amount, 0);
            EXPECT_EQ(op->AmountRate, 0);
        } else {
            EXPECT_TRUE(messagesOf(out).empty()) << out;
            EXPECT_FALSE(d->Cancelled);
            EXPECT_EQ(op->Amount, c.amount);
            // Account and document share a currency and the rate is 1, so both amounts are equal.
            EXPECT_EQ(op->AmountRate, c.amount);
        }
    }
}

// In another currency's account the amount in that currency is money too; the rate typed as
// text that is no number leaves the rate as it was.
TEST_F(PaymentDialog, TheAccountAmountIsMoneyAndATextRateChangesNothing) {
    // An account in currency 1 against a document in currency 3, which brings the second amount
    // and the rate into play. It is the only account and therefore preselected.
    account("Dólares", rt::Variant(1), 1, rt::Variant(1));
    exec("UPDATE engRefCurrency SET Rate = 17.5 WHERE CurrencyID = 1");
    auto refused = dialog(1, 1, "3.2");
    const std::string out = run(*refused, {"txtAmountBaseCurrency=1,2,3", "!cmdOK"});
    EXPECT_EQ(messagesOf(out), std::vector<std::string>{"Documento: El importe «1,2,3» no es un número."}) << out;
    EXPECT_TRUE(refused->Cancelled);
    // The refused dialog wrote nothing into op, so the next one can start from the same operation.
    EXPECT_EQ(op->Amount, 0);

    auto d = dialog(1, 1, "3.2");
    run(*d, {"txtRate=abc", "!cmdOK"});
    ASSERT_FALSE(d->Cancelled);
    EXPECT_EQ(op->AmountRate, 500);
    // AmountRate stays in the document's currency and Amount is in the account's: 500 / 17.5 =
    // 28.5714. The tolerance of half a cent also takes 28.57.
    EXPECT_NEAR(op->Amount, 500 / 17.5, 0.005);
    // The rate is the one stored for the currency, not the 1 that dialog() sets, and the dialog's
    // own Rate follows it.
    EXPECT_EQ(op->Rate, 17.5);
    EXPECT_EQ(d->Rate, 17.5);
}

TEST_F(PaymentDialog, SpeiReceiptFillsTheFieldsOrLeavesThem) {
    account("Banco", rt::Variant(1));
    exec(
        "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, Custom1) "
        "VALUES ('Anexo20v33_TipoCadenaPago', 0, '00 - Ninguno', 0, '00')");
    const auto dir = std::filesystem::temp_directory_path();
    const std::string good = (dir / "spei_dialog_good.xml").string();
    const std::string bad = (dir / "spei_dialog_bad.xml").string();
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before the dialog reads it. The next one breaks off inside an attribute and cannot
    // be parsed.
    std::ofstream(good) << R"(<SPEI_Tercero sello="SELLO" numeroCertificado="0001" cadenaCDA="||CDA||"/>)";
    std::ofstream(bad) << "<SPEI_Tercero sello=";
    auto d = dialog(2, 1, "3.3");
    // The first press reads the good file and the second the broken one. Printing the field after
    // both shows that a failed load does not clear what the earlier one filled in.
    const std::string out = run(
        *d, {"cboPaymentMethod=3", "cboTipoPago=01 - SPEI", "!cmdXMLCEP", "!cmdXMLCEP", "?txtXMLCEPSello", "!cmdOK"},
        {good, bad});
    EXPECT_EQ(messagesOf(out), std::vector<std::string>{"Error: No se pudo cargar el archivo XML '" + bad + "'"});
    EXPECT_NE(out.find("frmPaymentNew.txtXMLCEPSello=SELLO"), std::string::npos) << out;
    // Only the code is stored, not the entry's text "01 - SPEI".
    EXPECT_EQ(op->TipoCadenaPago, "01");
    EXPECT_EQ(op->XMLCEPSello + "/" + op->XMLCEPNoCertificado + "/" + op->XMLCEPCadenaCDA, "SELLO/0001/||CDA||");
    std::filesystem::remove(good);
    std::filesystem::remove(bad);
}

TEST_F(PaymentDialog, SaveAndNewOnAnInvalidFormStaysOpenThenCancel) {
    // Two accounts again, so none is preselected and the form is invalid as it opens.
    account("Uno", rt::Variant(1));
    account("Dos", rt::Variant(1));
    auto d = dialog(1, 1, "3.2");
    // The cancel press can only work if the dialog is still open after the refused save.
    const std::string out = run(*d, {"!cmdSaveAndNew", "!cmdCancel"});
    EXPECT_TRUE(d->Cancelled);
    // ReopenForm stays set although the user cancelled, so both flags can be true at once and
    // reopening cannot be decided from this one alone.
    EXPECT_TRUE(d->ReopenForm);
    EXPECT_EQ(op->Description, "");
}

TEST_F(PaymentDialog, AnExistingChequeIsShownAndDoesNotFindItself) {
    // Consecutive numbers are on, so a proposal could overwrite the cheque's own number if the
    // dialog did not respect it.
    const std::int32_t bank = account("Banco", rt::Variant(1), 1, rt::Variant(3), true);
    exec("INSERT INTO docCheck (CheckID, FinancialEntityID, CheckNumber) VALUES (900, ?, '0125')", {rt::Variant(bank)});
    // The operation is described in memory only; the one stored row is cheque 900, which op points
    // to by CheckID.
    op->FinancialOperationID = 5;
    op->FinancialEntityID = bank;
    op->PaymentMethodID = 2;
    // Money in, the direction in which duplicate cheques are looked for. The search would hit row
    // 900 if it did not leave out the operation's own cheque.
    op->DebitCreditCoef = 1;
    op->CurrencyID = 3;
    op->Amount = op->AmountRate = 300;
    op->Rate = 1;
    op->DateOperation = rt::Variant("2024-03-05 00:00:00");
    op->RFC = "XAXX010101000";
    op->RecipientName = "Ana";
    op->Check()->CheckID = 900;
    op->Check()->CheckNumber = "0125";
    auto d = dialog(1, 1, "3.2");
    d->init();
    EXPECT_EQ(d->cboFinancialEntity->ItemData(d->cboFinancialEntity->ListIndex()), bank);
    EXPECT_EQ(d->cboPaymentMethod->ItemData(d->cboPaymentMethod->ListIndex()), 2);
    EXPECT_EQ(d->txtChequeNumero->text().toStdString(), "0125");  // not replaced by a proposal
    EXPECT_EQ(d->txtAmount->text().toStdString(), "300.00");
    const std::string out = run(*d, {"!cmdOK"});
    EXPECT_TRUE(messagesOf(out).empty()) << out;
    EXPECT_FALSE(d->Cancelled);
    EXPECT_EQ(op->Check()->CheckNumber, "0125");
    EXPECT_EQ(op->Amount, 300);
    // Compares the date part only, the first ten characters.
    EXPECT_EQ(rt::CStr(op->DateOperation).substr(0, 10), "2024-03-05");
}

TEST_F(PaymentDialog, AFailureWhileFillingIsShownAndTheDialogStaysOpen) {
    account("Banco", rt::Variant(1));
    // The form itself is valid, so the checks pass and the error comes up later, while OK is
    // filling the operation.
    exec("DROP VIEW vwQTVDocumentMainParameters");  // the module lookup fails
    auto d = dialog(1, 1, "3.2");
    const std::string out = run(*d, {"txtReferencia=Ref", "!cmdOK", "?txtReferencia", "!cmdCancel"});
    // This title is not among those messagesOf() keeps, so the whole output is searched.
    EXPECT_NE(out.find("Nueva transacción: "), std::string::npos) << out;
    EXPECT_NE(out.find("frmPaymentNew.txtReferencia=Ref"), std::string::npos) << out;  // still open after OK
    EXPECT_TRUE(d->Cancelled);
    // None of the values has reached op, so a failure halfway does not leave a partly filled
    // operation behind.
    EXPECT_EQ(op->Reference, "");
    EXPECT_EQ(op->Amount, 0);
    EXPECT_EQ(op->Description, "");
}

TEST_F(PaymentDialog, FilledByOkAndSavedWithItsTransfer) {
    // The company's only account, preselected, which is why the script names just the
    // counterpart's.
    const std::int32_t bank = account("Banco", rt::Variant(1));
    const std::int32_t theirs = account("Cuenta de ellos", rt::Variant(50));
    auto d = dialog(2, -1, "3.3");
    run(*d, {"cboPaymentMethod=3", "cboTransferSupplierFinancialEntity=Cuenta de ellos",
             "txtTransferenciaClaveRastreo=R1", "txtTransferenciaNoAutorizacion=A1", "cboTipoPago=01 - SPEI",
             "txtXMLCEPSello=S", "txtReferencia=Ref", "!cmdOK"});
    // Stops here if the dialog was not accepted, since saving a half-filled operation would only
    // produce misleading differences below.
    ASSERT_FALSE(d->Cancelled);
    EXPECT_EQ(d->DocTransName, "Pago");
    op->Save();
    // Amount is kept positive and FinancialEntityAmount carries the movement's sign: a "Pago" has
    // coefficient -1, so 500 becomes -500. The description joins the movement's name, the party
    // and the document title set in dialog().
    EXPECT_EQ(rows("SELECT FinancialEntityID, Amount, FinancialEntityAmount, Description, Reference, PaymentMethodID "
                   "FROM docFinancialOperation WHERE FinancialOperationID = ?",
                   {rt::Variant(op->FinancialOperationID)}),
              std::to_string(bank) + "/500/-500/Pago a Ferretería O'Hara - Factura 12/Ref/3");
    // The transfer's row holds the counterpart's account, not the company's. BBVA is the bank name
    // that account() gives its accounts.
    EXPECT_EQ(rows("SELECT FinancialEntityID, TrackingNumber, AuthorizationNumber, BankNameOrigin FROM docBankTransfer "
                   "WHERE FinancialOperationID = ?",
                   {rt::Variant(op->FinancialOperationID)}),
              std::to_string(theirs) + "/R1/A1/BBVA");
    EXPECT_EQ(rows("SELECT TipoCadenaPago, XMLCEPSello FROM docDocumentCFD WHERE FinancialOperationID = ?",
                   {rt::Variant(op->FinancialOperationID)}),
              "01/S");
}

TEST_F(PaymentDialog, RendersTheChequeAndTransferLayouts) {
    account("Banco", rt::Variant(1));
    account("Cuenta de ellos", rt::Variant(50));
    // The pictures go to a folder under the current directory and are left there after the run.
    const QString folder = QDir::current().absoluteFilePath(QStringLiteral("screenshots"));
    QDir().mkpath(folder);
    for (const auto& [method, name] : {std::pair{2, "frmPaymentNew_cheque.png"}, {3, "frmPaymentNew_transfer.png"}}) {
        auto d = dialog(2, -1, "3.3");
        d->init();
        d->cboPaymentMethod->setListIndex(d->cboPaymentMethod->findItemData(method));
        d->show();
        // show() does not block as exec() does, so the events are run here to let the window lay
        // out and paint before it is grabbed.
        QApplication::processEvents();
        const QString path = folder + "/" + QString::fromLatin1(name);
        EXPECT_TRUE(d->grab().save(path)) << name;
        // Only a lower limit on the file's size; the picture is not compared with a reference, so
        // a changed layout does not fail the test.
        EXPECT_GT(std::filesystem::file_size(path.toStdString()), 1000u) << name;
    }
}

}  // namespace
