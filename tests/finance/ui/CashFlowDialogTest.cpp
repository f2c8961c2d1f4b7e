// The cash-flow dialog offscreen over a small projection: an instalment lowered and split, a
// higher amount refused, several instalments moved together, the documents' rate, an id without
// instalment; and the list commands of receivables and cash flow run as the host's list runs them.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <cstdint>
#include <string>

#include "../FinanceFixture.h"
#include "finance/ui/InstallFinanceWindows.h"
#include "finance/ui/frmCashFlow.h"
#include "host/ExecuteFunction.h"
#include "host/ModuleState.h"
#include "host/clsMain.h"
#include "platform/ui/NullableDateTimeEdit.h"

namespace {

using finance::frmCashFlow;

// Runs the cash-flow dialog and the list commands over four instalments of three documents. The
// dialog tests set the ids, call init, change the fields and click OK, then read the instalments
// and document rates from the database. The command tests go through the host's dispatcher or its
// main class, which take their input from module-wide state, so that state is set before a call
// and cleared afterwards. The text below is the answer of a command that has no tool behind it,
// and the tests check that it does not appear.
constexpr const char* kNotYet = "Esta función todavía no está disponible.";

class CashFlowDialog : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        // Installed before any test body runs, so a command that opens the cash-flow dialog can
        // find it.
        finance::installCashFlowDialog();
        exec(
            "INSERT INTO docDocument (DocumentID, Total, CurrencyID, CommercialRate) VALUES (50, 2000, 1, 18), "
            "(51, 500, 1, 18), (52, 100, 3, 0)");
        // Document 50 is split into two halves of 1000; documents 51 and 52 have a single
        // instalment at 100 percent.
        agenda(500, 50, "2024-04-01", 1000, 50);
        agenda(501, 50, "2024-05-01", 1000, 50);
        agenda(502, 51, "2024-06-01", 500, 100);
        agenda(503, 52, "2024-06-01", 100, 100);
        project(500, 50, 18);
        project(501, 50, 18);
        project(502, 51, 18);
        // Document 52 is projected at rate 1, the case in which the dialog leaves the rate alone.
        project(503, 52, 1);
    }
    void TearDown() override {
        // The id list is module-wide and would otherwise carry over into the next test.
        document::moduleState().AllIDs.clear();
        FinanceDb::TearDown();
    }
    void agenda(std::int32_t id, std::int32_t document, const std::string& date, double amount, double share) {
        exec(
            "INSERT INTO docDocumentPaymentAgenda (DocumentPaymentAgendaID, DocumentID, DatePayment, Amount, Total, "
            "TotalPerc) VALUES (?, ?, ?, ?, ?, ?)",
            {L(id), L(document), rt::Variant(date + " 00:00:00"), rt::Variant(amount), rt::Variant(amount),
             rt::Variant(share)});
    }
    void project(std::int32_t agendaID, std::int32_t document, double rate) {
        exec("INSERT INTO docCashFlowTemp (UserID, DocumentID, DocumentPaymentAgendaID, Rate) VALUES (7, ?, ?, ?)",
             {L(document), L(agendaID), rt::Variant(rate)});
    }
    // Gives date/amount/total/share per instalment. Ordering by id puts an instalment split off
    // later at the end.
    std::string agendaOf(std::int32_t document) {
        return rows(
            "SELECT substr(DatePayment, 1, 10), Amount, Total, TotalPerc FROM docDocumentPaymentAgenda WHERE "
            "DocumentID = ? ORDER BY DocumentPaymentAgendaID",
            {L(document)});
    }
    static void pickDate(frmCashFlow& dlg, int y, int m, int d) {
        // An empty QTime makes the value midnight of that day.
        dlg.dtpDatePayment->setValue(QDateTime(QDate(y, m, d), QTime()));
    }
};

TEST_F(CashFlowDialog, LoweringOneInstalmentSplitsItsAmountAndShare) {
    frmCashFlow dlg;
    dlg.AllIDs = "500";
    dlg.init();
    EXPECT_EQ(dlg.txtAmount->text().toStdString(), "1,000.00");
    EXPECT_TRUE(dlg.txtAmount->isEnabled());
    EXPECT_TRUE(dlg.txtRate->isEnabled());
    EXPECT_EQ(dlg.txtRate->text().toStdString(), "18");
    pickDate(dlg, 2024, 7, 15);
    dlg.txtAmount->setText("600");
    dlg.cmdOK->click();

    EXPECT_FALSE(dlg.Cancelled);
    // 600 of 1000 keeps 600 / 1000 of the 50 percent share, 30, and the split-off 400 takes the
    // other 20. Both have the new date, and the untouched instalment keeps its own.
    EXPECT_EQ(agendaOf(50), "2024-07-15/600/600/30 2024-05-01/1000/1000/50 2024-07-15/400/400/20");
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "El monto se dividio en: 600.00 + 400.00");
    EXPECT_EQ(messages.last().title, "Flujo");
    EXPECT_EQ(value("SELECT CommercialRate FROM docDocument WHERE DocumentID = 50"), "18");
}

// The amount is refused before anything is written, so the rate typed alongside it is dropped too.
// The field goes back to the stored 1,000.00 and the dialog does not count as accepted.
TEST_F(CashFlowDialog, AHigherAmountIsRefusedAndNothingIsWritten) {
    frmCashFlow dlg;
    dlg.AllIDs = "500";
    dlg.init();
    dlg.txtAmount->setText("1,200.00");
    dlg.txtRate->setText("19");
    dlg.cmdOK->click();

    EXPECT_TRUE(dlg.Cancelled);
    EXPECT_EQ(messages.last().text, "El monto no puede ser cambiado a un monto superior.");
    EXPECT_EQ(dlg.txtAmount->text().toStdString(), "1,000.00");
    EXPECT_EQ(agendaOf(50), "2024-04-01/1000/1000/50 2024-05-01/1000/1000/50");
    EXPECT_EQ(value("SELECT CommercialRate FROM docDocument WHERE DocumentID = 50"), "18");
}

TEST_F(CashFlowDialog, SeveralInstalmentsMoveTogetherAndTheirDocumentsTakeTheRate) {
    frmCashFlow dlg;
    dlg.AllIDs = " 501, 502 ,";
    dlg.init();
    EXPECT_FALSE(dlg.txtAmount->isEnabled());
    // With several instalments the amount is locked and shows that of the first id, 501, not the
    // sum of 1500.
    EXPECT_EQ(dlg.txtAmount->text().toStdString(), "1,000.00");
    pickDate(dlg, 2024, 8, 1);
    dlg.txtRate->setText("19.5");
    dlg.cmdOK->click();

    EXPECT_FALSE(dlg.Cancelled);
    // Instalment 500 was not listed and keeps its date, though its document takes the new rate,
    // which is stored per document.
    EXPECT_EQ(agendaOf(50), "2024-04-01/1000/1000/50 2024-08-01/1000/1000/50");
    EXPECT_EQ(agendaOf(51), "2024-08-01/500/500/100");
    EXPECT_EQ(rows("SELECT DocumentID, CommercialRate FROM docDocument ORDER BY DocumentID"), "50/19.5 51/19.5 52/0");
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(CashFlowDialog, ProjectionRateOneLeavesTheRateAlone) {
    frmCashFlow dlg;
    dlg.AllIDs = "503";
    dlg.init();
    EXPECT_FALSE(dlg.txtRate->isEnabled());
    // A disabled field still accepts text set from code, so this proves that OK ignores the rate
    // and does not rely on the field being locked.
    dlg.txtRate->setText("3");
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.Cancelled);
    EXPECT_EQ(value("SELECT CommercialRate FROM docDocument WHERE DocumentID = 52"), "0");
}

TEST_F(CashFlowDialog, AnIdWithoutInstalmentSaysNothingWasDone) {
    frmCashFlow dlg;
    dlg.AllIDs = "999";
    dlg.init();
    EXPECT_EQ(dlg.txtAmount->text().toStdString(), "");
    dlg.cmdOK->click();
    EXPECT_TRUE(dlg.Cancelled);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_NE(messages.last().text.find("no se hizo ningún cambio"), std::string::npos);
    // The four instalments are those of the fixture: none was added for the unknown id.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPaymentAgenda"), 4);
}

TEST_F(CashFlowDialog, ListCommandsRunTheirTools) {
    // Document 60 starts without an instalment, so one found for it at the end must come from the
    // commands.
    exec("INSERT INTO docDocument (DocumentID, DateDocument, Total) VALUES (60, '2024-03-01 00:00:00', 10)");
    for (const char* command :
         {"GenerateAccountReceivable", "GenerateAccountPayable", "GenerateCxCyCxP", "GenerateCashFlow"}) {
        SCOPED_TRACE(command);
        messages.clear();
        // Set anew for each command, so no command sees a value left by the one before.
        std::int32_t module = 21;
        document::ExecuteFunction(rt::ObjectRef(), command, module);
        for (const auto& m : messages.entries()) EXPECT_NE(m.text, kNotYet);
    }
    // The projection was rebuilt (the rows set up above carry no order number) and document 60 got
    // its single instalment.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docCashFlowTemp WHERE TransactionOrderNumber Is Null"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPaymentAgenda WHERE DocumentID = 60 AND TotalPerc = 100"), 1);
}

TEST_F(CashFlowDialog, TheHostsReminderCallRunsTheTool) {
    document::moduleState().EngineObject = rt::Variant(rt::ObjectRef(eng));
    // A reminder due with a customer that has no address row: the tool runs and says so.
    exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (901, 'FinancialAffectation', '1')");
    exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (70, 'Cliente Sin Correo')");
    // Puts document 52, which has an instalment, under the module with the parameter and the
    // customer without an address.
    exec("UPDATE docDocument SET ModuleID = 901, DocRecipientID = 1, BusinessEntityID = 70 WHERE DocumentID = 52");
    {
        // The inner block ends the host object before the engine reference it works with is
        // cleared.
        document::clsMain host;
        host.AlertsForPaymentReceivable();
    }
    // Cleared before the checks, because a failing ASSERT leaves the test at once and would keep
    // the reference for later tests.
    document::moduleState().EngineObject = rt::Variant();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "AlertsForPaymentReceivable");
    EXPECT_NE(messages.last().text.find("Cliente Sin Correo"), std::string::npos);
}

TEST_F(CashFlowDialog, UpdateCashFlowRefusesAListThatIsNotOfIdsAndWritesNothing) {
    // A valid id stands before the bad entry, so the unchanged agenda shows that the list is
    // checked as a whole before any of it is used.
    document::moduleState().AllIDs = "500,x";
    std::int32_t module = 21;
    document::ExecuteFunction(rt::ObjectRef(), "UpdateCashFlow", module);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_NE(messages.last().text.find("x"), std::string::npos);
    EXPECT_NE(messages.last().text, kNotYet);
    EXPECT_EQ(agendaOf(50), "2024-04-01/1000/1000/50 2024-05-01/1000/1000/50");
}

}  // namespace
