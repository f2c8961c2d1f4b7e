// The window the program's opener shows for a new operation handed over by a list tool: the new
// transaction dialog, not modal, prefilled from the request, saving the operation when accepted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include "../FinanceFixture.h"
#include "finance/ui/NewOperationWindow.h"
#include "finance/ui/frmPaymentNew.h"
#include "platform/ui/ItemDataCombo.h"

namespace {

// Fixture whose database holds just what the window needs to save: the party the request names by
// BusinessEntityID 50 and account 10 to book the operation on.
class NewOperationWindow : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        // The doubled apostrophe is SQL quoting. The stored name has a single one, which is what
        // the beneficiary field has to show.
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (50, 'Ferretería O''Hara')");
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, FinancialEntityTypeID, "
            "BusinessEntityID, CurrencyID) VALUES (10, 'Banco', 1, 0, 3)");
    }
    // The opener returns nothing to the test, so the window is looked up among the application's
    // top-level widgets. Hidden ones are skipped, so a closed dialog that still exists counts as
    // gone.
    static finance::frmPaymentNew* shownWindow() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<finance::frmPaymentNew*>(w); d && d->isVisible()) return d;
        return nullptr;
    }
};

TEST_F(NewOperationWindow, PrefilledNotModalAndSavedOnOk) {
    quelmar::OperationRequest request;
    request.ModuleID = 248;
    request.DebitCreditCoef = 1;
    request.Amount = 350.5;
    request.DocRecipient = "1";
    request.BusinessEntityID = 50;
    request.AllDocumentIDs = "4,7";
    finance::openNewOperationWindow(request);
    finance::frmPaymentNew* d = shownWindow();
    ASSERT_NE(d, nullptr) << (messages.count() ? messages.last().text : std::string());
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->txtAmount->text().toStdString(), "350.50");
    EXPECT_EQ(d->txtBeneficiario->text().toStdString(), "Ferretería O'Hara");
    d->cboFinancialEntity->setListIndex(d->cboFinancialEntity->findItemData(10));
    d->cmdOK->click();
    // Lets pending events run before the stored row and the closed window are checked.
    QApplication::processEvents();
    // Columns come back joined by "/": the field showed 350.50, the row holds 350.5.
    EXPECT_EQ(rows("SELECT ModuleID, BusinessEntityID, FinancialEntityID, Amount, DebitCreditCoef, CreatedBy FROM "
                   "docFinancialOperation"),
              "248/50/10/350.5/1/7")
        << (messages.count() ? messages.last().text : std::string());
    EXPECT_EQ(shownWindow(), nullptr);
}

}  // namespace
