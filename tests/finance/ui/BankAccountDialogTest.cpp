// The bank account dialog under the offscreen platform, opened as its openers open it: the party,
// contact and selected account set, a scripted user filling it, the rows read afterwards; and
// the new transaction dialog's button that opens it and takes the account into its list.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <sstream>
#include <string>
#include <vector>

#include "../FinanceFixture.h"
#include "finance/clsFinancialOperation.h"
#include "finance/clsPaymentTransactions.h"
#include "finance/ui/frmPaymentNew.h"
#include "finance/ui/frmSupplierBankAccount.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ScriptedUser.h"

using finance::frmSupplierBankAccount;

namespace {

// Drives the bank account dialog with a scripted user and reads back the rows it leaves. The
// helpers turn short step texts into dialog steps, run the dialog with them and return what the
// user was told. The fixture seeds a party that owns the accounts, two bank entities and a
// customer with a bank-like name, so the tests can tell reuse of a bank from creation of one. The
// last test opens the transaction dialog instead, which opens the bank account dialog from its
// button, with both scripts held by one user.
class BankAccountDialog : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        // Type 1 marks the banks 60 and 61, while 62 is type 3. The doubled quotes are SQL escapes
        // for names holding a single one.
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, BusinessEntityTypeID, OfficialName) VALUES "
            "(50, 2, 'Ferretería O''Hara'), (60, 1, 'BBVA Bancomer S.A.'), (61, 1, 'Banco O''Higgins S.A.'), "
            "(62, 3, 'Cliente Banco S.A.')");
        // Bank 60 alone gets a tax id here; the tests use that to see when an RFC is brought over.
        exec("INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (60, 'BBA830831LJ2')");
    }
    // A step starting with "!" presses the named control; "name=value" sets it. The owner is put
    // before the name, so steps for two dialogs can share one user.
    static void add(ui::ScriptedUser& user, const std::string& owner, const std::vector<std::string>& steps) {
        using Kind = ui::ScriptedUser::DialogStep::Kind;
        for (const std::string& s : steps) {
            const Kind kind = s[0] == '!' ? Kind::Press : Kind::Set;
            const std::string body = kind == Kind::Set ? s : s.substr(1);
            // The first "=" splits the step, so the value may contain more of them, and "txtRFC="
            // sets an empty text.
            const std::size_t eq = body.find('=');
            user.addDialogStep({kind,
                                *ui::parseControlName(owner + "." + (kind == Kind::Set ? body.substr(0, eq) : body)),
                                kind == Kind::Set ? body.substr(eq + 1) : ""});
        }
    }
    // The steps are added before exec, which does not return until the dialog closes, so a script
    // has to end with a press that closes it. The stream is declared before the user that writes
    // to it, and the scope object after the user, so they go away in the reverse order.
    std::string run(frmSupplierBankAccount& d, const std::vector<std::string>& steps) {
        std::ostringstream out;
        ui::ScriptedUser user(out);
        add(user, "frmSupplierBankAccount", steps);
        ui::ScopedScriptedUser scoped(user);
        d.exec();
        return out.str();
    }
    // Sets what an opener sets before showing the dialog. Account 0 stands for a new account;
    // another id edits that row.
    std::unique_ptr<frmSupplierBankAccount> dialog(std::int32_t account = 0) {
        auto d = std::make_unique<frmSupplierBankAccount>();
        d->BusinessEntityID = 50;
        d->ContactID = 8;
        d->FinancialEntityID = account;
        return d;
    }
    std::string entity(std::int32_t id) {
        return rows("SELECT BusinessEntityTypeID, OfficialName FROM orgBusinessEntity WHERE BusinessEntityID = ?",
                    {rt::Variant(id)});
    }
    // The columns come back joined by "/" in the order selected, with "Null" spelled out, so an
    // expected row can be written as one string.
    std::string accountRow(std::int32_t id) {
        return rows(
            "SELECT FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, FinancialBusinessEntityID, "
            "ContactID, "
            "CurrencyID, BankCode, BankName, FinancialEntityNumber, CLABE, RFCBank FROM orgFinancialEntity "
            "WHERE FinancialEntityID = ?",
            {rt::Variant(id)});
    }
};

TEST_F(BankAccountDialog, ANewAccountWithANewBankEntity) {
    auto d = dialog();
    // Called ahead of run so that the defaults can be read before the script changes them.
    d->init();
    EXPECT_EQ(d->cboCurrency->ItemData(d->cboCurrency->ListIndex()), 3);
    EXPECT_EQ(d->cboBusinessEntityName->ListCount(), 0);
    run(*d, {"txtNombreCuenta=Pagos", "cboBank=SANTANDER", "cboBusinessEntityName=Santander México",
             "txtRFC=BSM970519DU8", "txtNumCuenta=", "txtCLABE=", "!cmdOK"});
    ASSERT_FALSE(d->Cancelled);
    // The bank entity just created has the highest id, above the 62 of the fixture.
    const std::int32_t bank = rt::CLng(scalar("SELECT Max(BusinessEntityID) FROM orgBusinessEntity"));
    EXPECT_EQ(entity(bank), "1/Santander México");
    EXPECT_EQ(
        value("SELECT OfficialNumber FROM orgBusinessEntityMainInfo WHERE BusinessEntityID = ?", {rt::Variant(bank)}),
        "BSM970519DU8");
    // Read in column order: name, type 1, party 50, the new bank, contact 8, currency 3, bank code
    // 14 and name, then Null for the number and CLABE left empty, and the typed RFC.
    EXPECT_EQ(accountRow(d->FinancialEntityID),
              "Pagos/1/50/" + std::to_string(bank) + "/8/3/14/SANTANDER/Null/Null/BSM970519DU8");
}

// A typed legal name is looked up among type 1 entities only. The customer 62 has exactly the
// typed name, yet a new type 1 entity is made for the account. The name with a quote shows that
// the lookup survives one.
TEST_F(BankAccountDialog, TypedLegalNamesReuseBanksOnly) {
    struct Case {
        const char* typed;
        std::int32_t reused;  // 0: a new bank entity
    };
    const Case cases[] = {{"BBVA Bancomer S.A.", 60}, {"Banco O'Higgins S.A.", 61}, {"Cliente Banco S.A.", 0}};
    for (const Case& c : cases) {
        auto d = dialog();
        run(*d, {"txtNombreCuenta=Cuenta", "cboBank=BBVA BANCOMER", std::string("cboBusinessEntityName=") + c.typed,
                 "!cmdOK"});
        ASSERT_FALSE(d->Cancelled) << c.typed;
        const std::int32_t bank =
            rt::CLng(scalar("SELECT FinancialBusinessEntityID FROM orgFinancialEntity WHERE FinancialEntityID = ?",
                            {rt::Variant(d->FinancialEntityID)}));
        // Ids up to 62 belong to the fixture, so a larger one proves that a new entity was
        // written.
        if (c.reused)
            EXPECT_EQ(bank, c.reused) << c.typed;
        else
            EXPECT_GT(bank, 62) << c.typed;
        EXPECT_EQ(entity(bank), std::string("1/") + c.typed);
        // Empty RFC: stored as Null, and no tax id row is written.
        EXPECT_EQ(value("SELECT RFCBank FROM orgFinancialEntity WHERE FinancialEntityID = ?",
                        {rt::Variant(d->FinancialEntityID)}),
                  "Null");
    }
    EXPECT_EQ(entity(62), "3/Cliente Banco S.A.");  // the customer stays a customer
    // Counts from 61 upwards, because bank 60 has its tax id row from the fixture.
    EXPECT_EQ(count("SELECT Count(*) FROM orgBusinessEntityMainInfo WHERE BusinessEntityID > 60"), 0);
}

TEST_F(BankAccountDialog, PickingALegalNameBringsItsRfc) {
    // The earlier account ties party 50 and bank code 12 to entity 60, so its legal name is in the
    // list to be picked. In the test before, the same name without such an account left the RFC
    // Null.
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, BankCode, "
        "FinancialBusinessEntityID) VALUES ('Anterior', 1, 50, 12, 60)");
    auto d = dialog();
    run(*d, {"txtNombreCuenta=Otra", "cboBank=BBVA BANCOMER", "cboBusinessEntityName=BBVA Bancomer S.A.", "!cmdOK"});
    ASSERT_FALSE(d->Cancelled);
    EXPECT_EQ(d->txtRFC->text().toStdString(), "BBA830831LJ2");
    EXPECT_EQ(value("SELECT RFCBank FROM orgFinancialEntity WHERE FinancialEntityID = ?",
                    {rt::Variant(d->FinancialEntityID)}),
              "BBA830831LJ2");
}

// Opening an account completes its row at once, so Cancel does not take that back. Account 20 has
// a bank name but no code or RFC: the code 12 follows from the name and the RFC from entity 60.
TEST_F(BankAccountDialog, RepairsStayWrittenOnCancel) {
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, FinancialEntityTypeID, "
        "BusinessEntityID, "
        "BankName, FinancialBusinessEntityID, CurrencyID) VALUES (20, 'Vieja', 1, 50, 'BBVA BANCOMER', 60, 1), "
        "(21, 'Sin banco', 1, 50, 'Banco Inventado', 0, Null)");
    auto d = dialog(20);
    const std::string out = run(*d, {"!cmdCancel"});
    EXPECT_TRUE(d->Cancelled);
    EXPECT_EQ(d->txtNombreCuenta->text().toStdString(), "Vieja");
    EXPECT_EQ(d->cboBank->Text().toStdString(), "BBVA BANCOMER");
    EXPECT_EQ(d->cboBusinessEntityName->Text().toStdString(), "BBVA Bancomer S.A.");
    EXPECT_EQ(d->cboCurrency->ItemData(d->cboCurrency->ListIndex()), 1);
    EXPECT_EQ(rows("SELECT BankCode, RFCBank FROM orgFinancialEntity WHERE FinancialEntityID = 20"), "12/BBA830831LJ2");
    auto other = dialog(21);
    run(*other, {"!cmdCancel"});
    // For an unknown bank name and no bank entity there is nothing to derive, so the code reads 0
    // and the RFC stays Null.
    EXPECT_EQ(rows("SELECT BankCode, RFCBank FROM orgFinancialEntity WHERE FinancialEntityID = 21"), "0/Null");
    // An account with a Null currency is shown with currency 3, the same default as a new account.
    EXPECT_EQ(other->cboCurrency->ItemData(other->cboCurrency->ListIndex()), 3);
}

TEST_F(BankAccountDialog, ValidationAndAFailedSaveLeaveNothingWritten) {
    // The trigger makes the account insert itself fail, after validation has passed, so the test
    // can see whether the new bank entity is undone with it.
    exec(
        "CREATE TRIGGER refuse_account BEFORE INSERT ON orgFinancialEntity BEGIN SELECT RAISE(ABORT, 'cuenta "
        "rechazada'); END");
    auto d = dialog();
    const int entities = count("SELECT Count(*) FROM orgBusinessEntity");
    // Each OK gets one check further: no name, no bank, no legal name, then the refused insert.
    // The dialog stays open after each of them, which is why Cancel is needed at the end.
    const std::string out =
        run(*d, {"!cmdOK", "txtNombreCuenta=Cuenta", "!cmdOK", "cboBank=SANTANDER", "!cmdOK",
                 "cboBusinessEntityName=Nuevo Banco", "txtRFC=NBA010101AAA", "!cmdOK", "!cmdCancel"});
    EXPECT_NE(out.find("Validación: Tiene que asignar un nombre a la cuenta\n"
                       "Validación: Tiene que escoger un banco en la lista\n"
                       "Validación: Tiene que asignar una razón social al banco\n"
                       "Cuenta bancaria: "),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("cuenta rechazada"), std::string::npos) << out;
    EXPECT_TRUE(d->Cancelled);
    // The bank entity and its tax id must vanish along with the account, so the save has to
    // succeed or fail as a whole.
    EXPECT_EQ(count("SELECT Count(*) FROM orgBusinessEntity"), entities);
    EXPECT_EQ(count("SELECT Count(*) FROM orgBusinessEntityMainInfo WHERE OfficialNumber = 'NBA010101AAA'"), 0);
}

TEST_F(BankAccountDialog, TheTransactionDialogRenamesOrAppendsItsEntry) {
    // Account 30 belongs to party 50 and 31 to party 1, so the transaction's list for party 50
    // must hold just one entry.
    exec(
        "INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, FinancialEntityTypeID, "
        "BusinessEntityID, "
        "BankCode, FinancialBusinessEntityID, CurrencyID) VALUES (30, 'Suya', 1, 50, 12, 60, 3), "
        "(31, 'Propia', 1, 1, 12, 60, 3)");
    auto op = std::make_shared<finance::clsFinancialOperation>();
    op->BusinessEntityID = 50;
    // Runs the transaction dialog with the scripts of both dialogs loaded in advance, since the
    // second opens while the first is still running. The dialog is returned alive so that its list
    // can be read after closing.
    auto open = [&](const std::vector<std::string>& transaction, const std::vector<std::string>& account) {
        auto d = std::make_unique<finance::frmPaymentNew>();
        d->FinancialOperation = op;
        d->PaymentTransactions = std::make_shared<finance::clsPaymentTransactions>();
        d->CFDIAnexo20 = "3.3";
        d->DocRecipient = 2;
        d->DocumentCurrencyID = 3;
        d->Rate = 1;
        std::ostringstream out;
        ui::ScriptedUser user(out);
        add(user, "frmPaymentNew", transaction);
        add(user, "frmSupplierBankAccount", account);
        ui::ScopedScriptedUser scoped(user);
        d->exec();
        return d;
    };
    // With an account selected the button edits that account: the list keeps its single entry
    // under the new name.
    auto renamed = open({"cboPaymentMethod=3", "cboTransferSupplierFinancialEntity=Suya", "!cmdOpenFinancialEntity",
                         "?cboTransferSupplierFinancialEntity", "!cmdCancel"},
                        {"txtNombreCuenta=Suya renombrada", "!cmdOK"});
    EXPECT_EQ(renamed->cboTransferSupplierFinancialEntity->ListCount(), 1);
    EXPECT_EQ(renamed->cboTransferSupplierFinancialEntity->Text().toStdString(), "Suya renombrada");
    EXPECT_EQ(value("SELECT FinancialEntityName FROM orgFinancialEntity WHERE FinancialEntityID = 30"),
              "Suya renombrada");

    // With nothing selected the button creates an account, which is added as the second entry
    // (index 1) and becomes the selected one.
    auto appended = open({"cboPaymentMethod=3", "!cmdOpenFinancialEntity", "!cmdCancel"},
                         {"txtNombreCuenta=Nueva", "cboBank=SANTANDER", "cboBusinessEntityName=Santander", "!cmdOK"});
    const auto* list = appended->cboTransferSupplierFinancialEntity;
    ASSERT_EQ(list->ListCount(), 2);
    EXPECT_EQ(list->ListIndex(), 1);
    EXPECT_EQ(list->Text().toStdString(), "Nueva");
    // The entry carries the id of the stored account, not just its name.
    EXPECT_EQ(list->ItemData(1),
              rt::CLng(scalar("SELECT FinancialEntityID FROM orgFinancialEntity WHERE FinancialEntityName = 'Nueva'")));
}

}  // namespace
