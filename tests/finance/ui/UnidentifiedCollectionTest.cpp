// Unidentified collections run as the list runs them: "NotIdentifiedPayment" driving the massive
// payment dialog pass after pass, and "AssignCustomer" with the customer assignment dialog, each
// against a small database read back afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../FinanceFixture.h"
#include "MassiveScript.h"
#include "finance/ui/InstallFinanceWindows.h"
#include "finance/ui/frmDepositToInvestigate.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "platform/ui/ItemDataCombo.h"

namespace {

// Runs the collection commands against one dollar account and four parties: 60 and 63 are live
// customers, 61 has a deleted customer row and 62 is of another category. Entity 2, the party of
// an unidentified collection, is already in the base database.
class UnidentifiedCollections : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        finance::installMassivePaymentTools();
        // The dialog passes set this to -1 when the list must be read again, so the tests start
        // from 0.
        document::moduleState().MustRefreshList = 0;
        // The company's account keeps dollars: the collection is stored in them, as typed.
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, FinancialEntityTypeID, "
            "BusinessEntityID, CurrencyID) VALUES (10, 'Banco dólares', 1, 0, 1)");
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, CategoryTypeID) VALUES (60, 'Cliente "
            "Uno', 1), (61, 'Cliente Borrado', 1), (62, 'Proveedor', 2), (63, 'Cliente Dos', 1)");
        exec(
            "INSERT INTO orgCustomer (OwnedBusinessEntityID, BusinessEntityID, DeletedOn) VALUES (1, 60, Null), "
            "(1, 61, '2024-02-01 00:00:00'), (1, 62, Null), (1, 63, Null)");
    }
    void TearDown() override {
        document::moduleState().AllIDs.clear();
        document::moduleState().MustRefreshList = 0;
        FinanceDb::TearDown();
    }
    // Runs a list command with the scripted user; what it saw.
    std::string run(const char* command, MassiveScript& script, const std::string& ids = {}) {
        document::moduleState().AllIDs = ids;
        ui::ScopedScriptedUser scoped(script.user);
        EXPECT_TRUE(document::commands::runTool(command));
        return script.seen();
    }
    // Counts how often the dialog was opened by its log lines; each search restarts one character
    // past the last hit, so the same line is not counted twice.
    static int opened(const std::string& seen, const std::string& dialog) {
        int n = 0;
        for (std::size_t at = seen.find("[" + dialog + "] opened"); at != std::string::npos;
             at = seen.find("[" + dialog + "] opened", at + 1))
            ++n;
        return n;
    }
    // One operation reads as its fields joined by slashes and operations are joined by blanks, in
    // the order of the SELECT: 31/1/2/0/10/100 is type 31, recipient 1, entity 2, contact 0,
    // account 10, amount 100.
    std::string operations() {
        return rows(
            "SELECT DocumentTypeID, DocRecipientID, BusinessEntityID, ContactID, FinancialEntityID, Amount, "
            "FinancialEntityAmount, AmountRate, CurrencyID, Rate, PaymentMethodID, Reference, Comments, "
            "DebitCreditCoef, Description, CreatedBy FROM docFinancialOperation ORDER BY FinancialOperationID");
    }
};

TEST_F(UnidentifiedCollections, TheToolsAreBuilt) {
    for (const char* name : {"MassivePayment", "NotIdentifiedPayment", "AssignCustomer"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(document::commands::findTool(name), nullptr);
    }
}

TEST_F(UnidentifiedCollections, PassesOfTheDialog) {
    // rows is what operations() must return, refresh what MustRefreshList ends with; the steps
    // form one sequence that runs on through the dialogs reopened by save and new.
    struct Case {
        const char* what;
        std::vector<std::string> steps;
        int dialogs;
        const char* rows;
        int refresh;
    };
    const char* one = "31/1/2/0/10/100/100/100/1/1/1/Null/Null/1/Cobro sin identificar/7";
    // Save and new stores and opens the dialog again, OK stores and ends, Cancel ends and keeps
    // earlier passes. So 100, cancelled at 50 in the second dialog, leaves the row for 100 and -1.
    // A negative amount stores nothing yet ends the dialog with -1, while abc keeps the dialog
    // open until Cancel and leaves 0.
    const Case cases[] = {
        {"three passes",
         {"txtAmount=100", "!cmdSaveAndNew", "txtAmount=1,200.50", "txtComments=Depósito", "!cmdSaveAndNew",
          "txtAmount=300", "txtReferencia=R3", "!cmdOk"},
         3,
         "31/1/2/0/10/100/100/100/1/1/1/Null/Null/1/Cobro sin identificar/7 "
         "31/1/2/0/10/1200.5/1200.5/1200.5/1/1/1/Null/Depósito/1/Cobro sin identificar/7 "
         "31/1/2/0/10/300/300/300/1/1/1/R3/Null/1/Cobro sin identificar/7",
         -1},
        {"a negative amount", {"txtAmount=-5", "!cmdOk"}, 1, "", -1},
        {"cancel after save and new", {"txtAmount=100", "!cmdSaveAndNew", "txtAmount=50", "!cmdCancel"}, 2, one, -1},
        {"cancel at once", {"txtAmount=50", "!cmdCancel"}, 1, "", 0},
        {"an amount that is not a number", {"txtAmount=abc", "!cmdOk", "!cmdCancel"}, 1, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so the rows and the flag of the case before must go first.
        exec("DELETE FROM docFinancialOperation");
        document::moduleState().MustRefreshList = 0;
        MassiveScript script;
        script.steps("frmMassivePayment", c.steps);
        const std::string seen = run("NotIdentifiedPayment", script);
        EXPECT_EQ(opened(seen, "frmMassivePayment"), c.dialogs) << seen;
        EXPECT_EQ(operations(), c.rows);
        EXPECT_EQ(document::moduleState().MustRefreshList, c.refresh);
        EXPECT_EQ(seen.find("Cobro por identificar:"), std::string::npos) << seen;
        // An empty string means no stored row. DISTINCT folds the passes into a single line, so
        // one pass with another module or date would break the comparison.
        if (*c.rows) {
            // The collections module, today's date, nothing affected yet.
            EXPECT_EQ(rows("SELECT DISTINCT ModuleID, DateOperation, DateAffectation FROM docFinancialOperation"),
                      "248/" + rt::isoDate(rt::Today()) + "/Null");
        }
    }
}

TEST_F(UnidentifiedCollections, TheAmountIsRequired) {
    MassiveScript script;
    script.steps("frmMassivePayment", {"txtAmount=abc", "!cmdOk", "!cmdCancel"});
    const std::string seen = run("NotIdentifiedPayment", script);
    EXPECT_NE(seen.find("Validación: Tiene que asignar un monto"), std::string::npos) << seen;
    EXPECT_EQ(count("SELECT Count(*) FROM docFinancialOperation"), 0);
}

TEST_F(UnidentifiedCollections, AFailedPassEndsTheToolAndEarlierPassesStay) {
    // The trigger lets 100 through and refuses 666, so the failure falls in the second pass. The
    // third amount, 5, has no dialog to go to: two were opened, and only 100 is stored.
    exec(
        "CREATE TRIGGER refuseAmount BEFORE INSERT ON docFinancialOperation WHEN NEW.Amount = 666 BEGIN SELECT "
        "RAISE(ABORT, 'monto rechazado'); END");
    MassiveScript script;
    script.steps("frmMassivePayment",
                 {"txtAmount=100", "!cmdSaveAndNew", "txtAmount=666", "!cmdSaveAndNew", "txtAmount=5", "!cmdOk"});
    const std::string seen = run("NotIdentifiedPayment", script);
    EXPECT_EQ(opened(seen, "frmMassivePayment"), 2);
    EXPECT_NE(seen.find("Cobro por identificar: "), std::string::npos) << seen;
    EXPECT_NE(seen.find("monto rechazado"), std::string::npos) << seen;
    EXPECT_EQ(rows("SELECT Amount FROM docFinancialOperation"), "100");
}

TEST_F(UnidentifiedCollections, NoPlaceholderCustomerStopsBeforeTheDialog) {
    // Category 4 marks the placeholder customer; with it deleted the command has no party to book
    // to and must say so before any dialog.
    exec("UPDATE orgBusinessEntity SET DeletedOn = '2024-01-01 00:00:00' WHERE CategoryTypeID = 4");
    MassiveScript script;
    script.steps("frmMassivePayment", {"txtAmount=100", "!cmdOk"});
    const std::string seen = run("NotIdentifiedPayment", script);
    EXPECT_EQ(opened(seen, "frmMassivePayment"), 0);
    EXPECT_NE(seen.find("Cobro por identificar: Debe de existir una empresa de tipo 'Cliente por identificar' en el "
                        "módulo de empresas"),
              std::string::npos)
        << seen;
    EXPECT_EQ(count("SELECT Count(*) FROM docFinancialOperation"), 0);
}

// Adds six operations for the assignment: 101, 102, 103 and 106 are of type 31 and belong to the
// placeholder, 104 is of type 32, and 105 already has customer 63.
class CustomerAssignment : public UnidentifiedCollections {
protected:
    void SetUp() override {
        UnidentifiedCollections::SetUp();
        exec(
            "INSERT INTO docFinancialOperation (FinancialOperationID, DocumentTypeID, BusinessEntityID, "
            "Description) VALUES (101, 31, 2, 'a'), (102, 31, 2, 'b'), (103, 31, 2, 'c'), (104, 32, 2, 'd'), "
            "(105, 31, 63, 'e'), (106, 31, 2, 'f')");
    }
    // The parties come in id order, 101 to 106, so the seed reads 2 2 2 2 63 2.
    std::string parties() {
        return rows("SELECT BusinessEntityID FROM docFinancialOperation ORDER BY FinancialOperationID");
    }
};

TEST_F(CustomerAssignment, OnlyUnidentifiedCollectionsGetTheCustomer) {
    MassiveScript script;
    script.steps("frmDepositToInvestigate", {"cboBusinessEntity=Cliente Uno", "!cmdOK"});
    const std::string seen = run("AssignCustomer", script, "101, 102,103,104,105");
    // 101 to 103 move to 60. 104 and 105 are selected but do not qualify, which makes the 2 in the
    // message, and 106 qualifies but was not selected.
    EXPECT_EQ(parties(), "60 60 60 2 63 2");
    EXPECT_NE(seen.find("Asignación de cliente: 2 de las operaciones seleccionadas"), std::string::npos) << seen;
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

TEST_F(CustomerAssignment, CancelAndBadSelectionsChangeNothing) {
    struct Case {
        const char* what;
        std::string ids;
        std::vector<std::string> steps;
        int dialogs;
        const char* message;  // nullptr: none
    };
    // The bad entry stops the command before the dialog even though 101 is a good id; OK without a
    // customer only warns and leaves the dialog for Close.
    const Case cases[] = {
        {"cancelled", "101,102", {"cboBusinessEntity=Cliente Uno", "!cmdClose"}, 1, nullptr},
        {"nothing selected", "", {"!cmdOK"}, 0, nullptr},
        {"an entry that is not an id",
         "101,x",
         {"cboBusinessEntity=Cliente Uno", "!cmdOK"},
         0,
         "Asignación de cliente: El identificador \"x\""},
        {"OK without a customer, then close",
         "101",
         {"!cmdOK", "!cmdClose"},
         1,
         "Asignacion de cliente.: Tiene que seleccionar un cliente de la lista."},
    };
    // Nothing may change in these cases, so they need no reset and each is compared with the seed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MassiveScript script;
        script.steps("frmDepositToInvestigate", c.steps);
        const std::string seen = run("AssignCustomer", script, c.ids);
        EXPECT_EQ(parties(), "2 2 2 2 63 2");
        EXPECT_EQ(opened(seen, "frmDepositToInvestigate"), c.dialogs) << seen;
        if (c.message) {
            EXPECT_NE(seen.find(c.message), std::string::npos) << seen;
        }
    }
}

TEST_F(CustomerAssignment, TheDialogOffersLiveCustomersOnly) {
    finance::frmDepositToInvestigate dlg;
    dlg.init();
    std::vector<std::string> names;
    for (int i = 0; i < dlg.cboBusinessEntity->ListCount(); ++i)
        names.push_back(dlg.cboBusinessEntity->List(i).toStdString());
    // Sorted so that the test does not depend on the order of the combo.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Cliente Dos", "Cliente Uno"}));
    // No customer is preselected and Cancelled starts as true, so a dialog closed without a choice
    // assigns nobody.
    EXPECT_EQ(dlg.cboBusinessEntity->ListIndex(), -1);
    EXPECT_TRUE(dlg.Cancelled);
}

}  // namespace
