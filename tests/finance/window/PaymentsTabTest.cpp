// The payments tab in the document window on the demo database: invoice F 1 (document 6, total
// 7,134.00) of Construcciones del Norte carries the advance of operation 1 (3,000.00, grid row
// 1). The tab loads, takes typed amounts, records, edits and deletes payments, and writes it all
// with the window's save, or nothing when that save fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <sstream>
#include <string>
#include <vector>

#include "EditorWindowTest.h"
#include "cfdi/ui/ucDocRelacionados.h"
#include "finance/clsFinancialOperation.h"
#include "finance/clsPaymentTransaction.h"
#include "finance/clsPaymentTransactions.h"
#include "finance/ui/frmPaymentNew.h"
#include "finance/ui/ucPayment.h"
#include "host/ExecuteFunction.h"
#include "platform/engine/Recordset.h"
#include "platform/modules/MeridonAccounting.h"
#include "platform/ui/ReportListView.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/RibbonModel.h"
#include "platform/ui/ScriptControls.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/Units.h"
#include "runtime/Error.h"

namespace {

// Drives the payments tab inside a real editor window: commands go through the ribbon's
// dispatcher, cell entry and dialogs through scripted input, and the results are read from the
// tab, the recorded messages and the database. Rows of the tab count from 1.
class PaymentsTab : public editortest::EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        // The panel must be registered before a window opens, or openPayments() finds no tab.
        // Accounting calls are recorded outside the fixture, so those of earlier tests are
        // cleared.
        finance::registerPaymentsPanel();
        meridon::registerAccountingPackage();
        meridon::clearRecordedCalls();
    }

    // Opens the document and shows its payments as the ribbon's command does.
    finance::ucPayment& openPayments(std::int32_t id) {
        openForm(id);
        std::int32_t module = windowtest::kInvoices;
        document::ExecuteFunction(current(), "OpenPayments", module);
        // A missing panel and one of another type both come out as null; the throw ends the test,
        // since a reference cannot stand for no tab.
        auto* p = dynamic_cast<finance::ucPayment*>(current()->widget()->panel("ucPayment"));
        if (!p) throw std::logic_error("the window carries no payments tab");
        return *p;
    }
    void command(const char* name) {
        std::int32_t module = windowtest::kInvoices;
        document::ExecuteFunction(current(), name, module);
    }
    // Types into a cell of the grid as a user does: "Aplicar" of row 1 ...
    void type(finance::ucPayment& p, int row, const char* column, const std::string& value) {
        // Enters the value and leaves the cell, so the tab has taken or refused it on return;
        // typeScriptValue, used further down, keeps the editor open instead.
        ui::enterScriptValue(&p, *ui::parseControlName("ucPayment.jgdItems[" + std::to_string(row) + "]." + column),
                             value);
    }
    // Runs `action` with a scripted user: "dialog.control=value" enters, "!dialog.control" presses.
    template <class F>
    std::string asUser(const std::vector<std::string>& steps, F&& action) {
        std::ostringstream out;
        ui::ScriptedUser user(out);
        // One step becomes a press or a set: !frmPaymentNew.cmdOK presses that button,
        // frmPaymentNew.txtAmount=1200 splits at the first equals sign, so a value may contain
        // another one.
        for (const std::string& s : steps) {
            const bool press = s[0] == '!';
            const std::string body = press ? s.substr(1) : s;
            const std::size_t eq = body.find('=');
            user.addDialogStep(
                {press ? ui::ScriptedUser::DialogStep::Kind::Press : ui::ScriptedUser::DialogStep::Kind::Set,
                 *ui::parseControlName(press ? body : body.substr(0, eq)), press ? "" : body.substr(eq + 1)});
        }
        // The steps are queued before the action, because the dialog it opens blocks until the
        // script has closed it.
        ui::ScopedScriptedUser scoped(user);
        action();
        // A step that could not be carried out is added to the log, so that printing it with a
        // failed check shows the cause.
        return out.str() + user.failure();
    }
    // Fields are joined by a bar and records by a blank, with Null for a database null: 1|3000
    // Null|545.2 is two records. No record gives an empty string.
    std::string rows(const std::string& sql, const engine::Params& params = {}) {
        auto rs = db->GetRecordset(sql, params);
        std::string out;
        for (; !rs->eof(); rs->MoveNext()) {
            std::string line;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const rt::Variant v = rs->value(i);
                line += (i ? "|" : "") + (v.isNull() ? std::string("Null") : rt::CStr(v));
            }
            out += (out.empty() ? "" : " ") + line;
        }
        db->Dispose(rs);
        return out;
    }
    std::string scalar(const std::string& sql) { return rows(sql); }
    static std::string label(const QLabel* l) { return l->text().toStdString(); }
    // Text and title must match in the same message; other messages do not matter, so callers that
    // allow no others also check the count.
    bool told(const std::string& text, const std::string& title) const {
        for (const auto& e : messages.entries())
            if (e.text == text && e.title == title) return true;
        return false;
    }
    // A number asks the list by position, the same position as in the grid; after a deletion the
    // row behind moves up, so a row has to be fetched again.
    static std::shared_ptr<finance::clsPaymentTransaction> row(finance::ucPayment& p, int n) {
        return p.PaymentTransactions()->Item(rt::Variant(n));
    }
    // The live links of the invoice: operation (or paying document) and amount.
    std::string links() {
        // Removed links stay in the table with DeletedOn set, so they are left out here. A link to
        // a paying document has no operation and reads as Null.
        return rows(
            "SELECT FinancialOperationID, Amount FROM docDocumentPayment WHERE DocumentID = 6 "
            "AND DeletedOn IS NULL ORDER BY DocumentPaymentID");
    }
    // Records a collection of `amount` in cash through the dialog.
    std::string recordCash(const char* amount) {
        // The new row is added to the tab only; its operation and link reach the database with the
        // next saveWindow().
        return asUser({"frmPaymentNew.cboFinancialEntity=Caja general (Caja)",
                       std::string("frmPaymentNew.txtAmount=") + amount, "!frmPaymentNew.cmdOK"},
                      [&] { command("NewPayment"); });
    }
};

TEST_F(PaymentsTab, LoadShowsTheRowsTheFormatsAndTheFooter) {
    finance::ucPayment& p = openPayments(6);
    ASSERT_GE(p.jgdItems->ItemCount(), 1);
    EXPECT_EQ(p.jgdItems->ItemCount(), p.PaymentTransactions()->Count());
    // A row's key is built from its kind and id: TransID1 is operation 1, and DocID11 further down
    // is document 11.
    EXPECT_EQ(rt::CStr(p.jgdItems->value(1, p.jgdItems->columnIndex(QStringLiteral("Key")))), "TransID1");
    EXPECT_EQ(rt::CStr(p.jgdItems->value(1, p.jgdItems->columnIndex(QStringLiteral("DocPayAmount")))), "3000");
    EXPECT_EQ(p.jgdItems->columnByKey(QStringLiteral("DocPayAmount"))->Format, "$#,###,##0.00 ");
    EXPECT_EQ(p.jgdItems->columnByKey(QStringLiteral("AmountBaseCurrency"))->Format, "$#,###,##0.00 ");
    // The footer shows 7,134.00 - 3,000.00 = 4,134.00, and the window's state has to hold the same
    // paid sum.
    EXPECT_EQ(label(p.lblTotal), "$7,134.00");
    EXPECT_EQ(label(p.lblPaid), "$3,000.00");
    EXPECT_EQ(label(p.lblBalance), "$4,134.00");
    EXPECT_DOUBLE_EQ(panel().state().Paid, 3000);
    EXPECT_TRUE(p.ExistPayments());
    EXPECT_TRUE(p.DataLoaded);
    EXPECT_FALSE(p.DataHasChanged());
    EXPECT_EQ(p.jgdItems->columnCount(), 13);
    EXPECT_EQ(p.jgdItems->visibleColumns().size(), 9u);
}

TEST_F(PaymentsTab, TheCurrentRowsAccountFormOfPaymentAndCommentsAndTheCurrencyValue) {
    // Written before the tab opens, because the load reads the comments.
    exec("UPDATE docFinancialOperation SET Comments = 'Anticipo pactado' WHERE FinancialOperationID = 1");
    finance::ucPayment& p = openPayments(6);
    // The user moves to the first row.
    p.jgdItems->setCurrentIndex(p.jgdItems->model()->index(0, 4));
    // The Qt model counts rows from 0, so its row 0 is the grid's row 1; making it current fills
    // the labels under the grid.
    EXPECT_EQ(label(p.lblFinancialEntity), "BBVA cuenta de cheques");
    EXPECT_EQ(label(p.lblFormOfPayment), "Transferencia electrónica de fondos");
    EXPECT_EQ(label(p.lblComments), "Anticipo pactado");
    // The symbol of currency 1 is taken off, leaving 100.5; with a currency that does not exist
    // the text comes back as typed.
    EXPECT_EQ(rt::CStr(p.GetValueCurrency("US$100.5", 1)), "100.5");
    EXPECT_EQ(rt::CStr(p.GetValueCurrency("7 pesos", 99)), "7 pesos");  // no such currency
    closeWindow(*current());
    // A new document has no rows: editing and removing payments have nothing to work on.
    finance::ucPayment& fresh = openPayments(0);
    EXPECT_FALSE(fresh.ExistPayments());
    EXPECT_EQ(fresh.PaymentTransactions()->DocumentID, 0);
}

TEST_F(PaymentsTab, EditingAndRemovingPaymentsAreEnabledOnlyWhileTheTabHasRows) {
    finance::ucPayment& p = openPayments(6);
    auto* ribbon = current()->widget()->findChild<ui::Ribbon*>();
    ASSERT_NE(ribbon, nullptr);
    // One character per command: 1 enabled, 0 disabled, - not on the ribbon. The states are
    // refreshed first so that they reflect the rows of this moment.
    auto enabled = [&] {
        ribbon->refreshStates();
        std::string out;
        for (const char* command : {"NewPayment", "EditPayment", "DeletePayment"}) {
            ui::RibbonControl* control = ribbon->findByCommand(command);
            out += control ? (control->Enabled() ? "1" : "0") : "-";
        }
        return out;
    };
    EXPECT_EQ(enabled(), "111");
    const int shown = p.jgdItems->ItemCount();
    // Removed from the last to the first, so that the positions still to be visited do not shift.
    // This bypasses the tab, so the grid's row count is set by hand.
    for (int r = shown; r >= 1; --r) p.PaymentTransactions()->Remove(rt::Variant(r));
    p.jgdItems->setItemCount(0);
    EXPECT_FALSE(p.ExistPayments());
    EXPECT_EQ(enabled(), "100");
}

TEST_F(PaymentsTab, TypingAplicarMovesTheRowTheFooterAndTheEditor) {
    finance::ucPayment& p = openPayments(6);
    const auto advance = row(p, 1);
    // Taken before the edit: going from 3,000 to 2,900 must lower what the operation has used by
    // 100, leave the balance in step and move the footer to 7,134 - 2,900 = 4,234.
    const double paidBefore = advance->DocTransPaid;
    type(p, 1, "Aplicar", "2900");
    EXPECT_DOUBLE_EQ(advance->DocPayAmount, 2900);
    EXPECT_DOUBLE_EQ(advance->DocTransPaid, paidBefore - 100);
    EXPECT_DOUBLE_EQ(advance->DocTransBalance, advance->DocTransTotal - advance->DocTransPaid);
    EXPECT_EQ(label(p.lblPaid), "$2,900.00");
    EXPECT_EQ(label(p.lblBalance), "$4,234.00");
    EXPECT_DOUBLE_EQ(panel().state().Paid, 2900);
    EXPECT_DOUBLE_EQ(panel().state().Balance, 4234);
    EXPECT_TRUE(p.DataHasChanged());

    // The same edit on a row in dollars at 20 of this peso document moves the row by a twentieth.
    advance->DocTransCurrencyID = 1;
    advance->DocPayRate = 20;
    const double dollars = advance->DocTransPaid;
    // 2,900 to 2,840 is 60 pesos less, and at 20 pesos a dollar the row's own paid sum falls by 3
    // while the document's falls by 60.
    type(p, 1, "Aplicar", "2840");
    EXPECT_DOUBLE_EQ(advance->DocTransPaid, dollars - 3);
    EXPECT_DOUBLE_EQ(panel().state().Paid, 2840);
}

// What "Aplicar" takes is positive money within what the row's record holds: the advance of
// 3,000.00 (row 1, all applied here) and NC 1 (row 2, 545.20, nothing applied). Anything else is
// refused with its reason, the row stays, and the save stores nothing of it: zero (or -0, or
// 0.001, which is no cent) too, on a row that applies money as on one that applies none: a link of
// nothing is never stored.
TEST_F(PaymentsTab, AnAplicarThatIsNotPositiveMoneyWithinItsRecordIsRefusedAndNothingIsStored) {
    // title tells who refused: Captura comes from the grid's number column, Pagos from the tab's
    // own check of the amount.
    struct Case {
        int row;
        const char* typed;
        const char* refusal;
        const char* title;
    };
    // Text that is no number never leaves the grid's number column.
    const char* noNumber = "El valor capturado no es válido para esta columna.";
    // Row 1 has 3,000.00 to give and row 2 has 545.20, so 4,000 and 600 go past them. 0.001 and -0
    // both fall under the zero rule, not the negative one.
    const Case cases[] = {
        {1, "-100", "El importe no puede ser negativo.", "Pagos"},
        {2, "0.001", "El importe a aplicar debe ser mayor que cero.", "Pagos"},
        {1, "0", "El importe a aplicar debe ser mayor que cero.", "Pagos"},
        {1, "-0", "El importe a aplicar debe ser mayor que cero.", "Pagos"},
        {1, "1000 MXN", noNumber, "Captura"},
        {1, "abc", noNumber, "Captura"},
        {1, "4000",
         "El movimiento 1 (Anticipo de la factura F 1) solo tiene $3,000.00 disponibles; no se le pueden aplicar "
         "$4,000.00.",
         "Pagos"},
        {2, "600", "El documento NC 1 solo tiene $545.20 disponibles; no se le pueden aplicar $600.00.", "Pagos"},
    };
    finance::ucPayment& p = openPayments(6);
    // The cases rely on row 2 being NC 1, document 11; a changed order stops the test here.
    ASSERT_EQ(row(p, 2)->Key, "DocID11");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        messages.clear();
        type(p, c.row, "Aplicar", c.typed);
        EXPECT_TRUE(told(c.refusal, c.title));
        EXPECT_EQ(messages.count(), 1u);
        // Both rows are compared after each refusal, so an amount landing in the wrong one is
        // noticed too.
        EXPECT_DOUBLE_EQ(row(p, 1)->DocPayAmount, 3000);
        EXPECT_DOUBLE_EQ(row(p, 2)->DocPayAmount, 0);
        EXPECT_EQ(label(p.lblPaid), "$3,000.00");
    }
    // An emptied cell keeps what the row applies, without a word.
    messages.clear();
    type(p, 1, "Aplicar", "");
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_DOUBLE_EQ(row(p, 1)->DocPayAmount, 3000);
    // saveWindow() returns the error if there was one, so false means that the save went through.
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(links(), "1|3000");
    EXPECT_EQ(rows("SELECT TotalPaid FROM docDocument WHERE DocumentID IN (6, 11) ORDER BY DocumentID"), "3000 0");

    // The note's whole amount, typed with its symbol, beside the advance.
    messages.clear();
    // Exactly what the note holds is still allowed, symbol included.
    type(p, 2, "Aplicar", "$545.20");
    EXPECT_EQ(messages.count(), 0u);
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(links(), "1|3000 Null|545.2");
    // The application counts on both sides: the invoice has 3,000 + 545.2 paid and the note has
    // 545.2 used.
    EXPECT_EQ(rows("SELECT TotalPaid FROM docDocument WHERE DocumentID IN (6, 11) ORDER BY DocumentID"),
              "3545.2 545.2");
}

// The application a stamped payment CFDi covers stays as stamped: the tab takes no amount or
// partiality for it, EditPayment and DeletePayment refuse, and a save that would change it anyway
// stores nothing.
TEST_F(PaymentsTab, TheApplicationOfAStampedPaymentCannotChange) {
    // Stamps operation 1 before the tab loads. The row ties the stamp to the operation and not to
    // a document, hence DocumentID 0.
    exec(
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, Anexo20Ver, CFDIFolioFiscal, "
        "CFDFileXML, CFDISelloDigitalSAT) VALUES (0, 1, 3, '3.3', 'UUID-P1', '/cfdi/p1.xml', 'sello-sat')");
    finance::ucPayment& p = openPayments(6);
    for (const char* column : {"Aplicar", "Parcialidad"}) {
        SCOPED_TRACE(column);
        messages.clear();
        // 0 would be refused as an amount as well; the expected text makes sure the stamp is given
        // as the reason.
        type(p, 1, column, "0");
        EXPECT_TRUE(told("El pago de este movimiento está timbrado: su aplicación no puede modificarse.", "Pagos"));
    }
    EXPECT_DOUBLE_EQ(row(p, 1)->DocPayAmount, 3000);
    EXPECT_EQ(row(p, 1)->PartialityNumber, 1);
    p.jgdItems->setRow(1);
    messages.clear();
    command("EditPayment");
    EXPECT_TRUE(told("Este movimiento está timbrado y no puede ser modificado", "Validación"));
    messages.clear();
    command("DeletePayment");
    EXPECT_TRUE(told("Este movimiento está timbrado y no puede ser suprimido", "Validación"));

    // A row changed behind the grid's back (a script, another caller) is refused by the save.
    row(p, 1)->DocPayAmount = 0;
    // The save checks the stamp again for itself, since a row changed in memory has passed none of
    // the tab's refusals.
    const auto failed = saveWindow();
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->description(),
              "El pago del movimiento 1 (Anticipo de la factura F 1) está timbrado: su aplicación no puede "
              "modificarse ni suprimirse.");
    EXPECT_EQ(links(), "1|3000");
    // Nor is the stamped operation removed by a save.
    row(p, 1)->DocPayAmount = 3000;
    // Queues the stored operation for removal without going through DeletePayment, whose refusal
    // would stop it earlier.
    auto removed = p.PaymentTransactionsDeleted();
    std::string key = "TransID1";
    removed->Add(key)->setFinancialOperation(row(p, 1)->FinancialOperation());
    ASSERT_TRUE(saveWindow().has_value());
    // The database gives -1 for true: the operation is still live.
    EXPECT_EQ(rows("SELECT DeletedOn IS NULL FROM docFinancialOperation WHERE FinancialOperationID = 1"), "-1");
    EXPECT_EQ(links(), "1|3000");
}

TEST_F(PaymentsTab, TypedTextThatIsNoAmountIsRefusedAndTheRowStays) {
    finance::ucPayment& p = openPayments(6);
    // 300 nines still fit a double, so this is a number but no amount; only its first five
    // characters go into the trace.
    for (const std::string& typed : {std::string("abc"), std::string(300, '9')}) {
        SCOPED_TRACE(typed.substr(0, 5));
        messages.clear();
        type(p, 1, "Aplicar", typed);
        EXPECT_EQ(messages.count(), 1u);
        EXPECT_DOUBLE_EQ(row(p, 1)->DocPayAmount, 3000);
        EXPECT_DOUBLE_EQ(panel().state().Paid, 3000);
        EXPECT_EQ(label(p.lblPaid), "$3,000.00");
    }
}

TEST_F(PaymentsTab, ValidDataAsksOnlyAboveOneCentOverTheTotal) {
    finance::ucPayment& p = openPayments(6);
    const char* question = "Los pagos son más elevados que el total de la factura. ¿Desea continuar?";
    // A collection of 8,000.00 of which 4,134.01 and then 4,134.02 is applied beside the advance.
    recordCash("8000");
    // A recorded payment goes to the end, so the count is also its row number.
    const int added = p.jgdItems->ItemCount();
    // 3,000 + 4,134.01 is 7,134.01, one cent above the total, which is let through without a
    // question; 4,134.02 makes it two cents and asks.
    type(p, added, "Aplicar", "4134.01");
    messages.clear();
    EXPECT_TRUE(p.ValidData());
    EXPECT_EQ(messages.count(), 0u);
    type(p, added, "Aplicar", "4134.02");
    messages.clear();
    // The answer is queued beforehand because ValidData() asks and waits within the call. No makes
    // the data invalid, Yes lets the excess stand.
    messages.queueAnswer(ui::MsgResult::No);
    EXPECT_FALSE(p.ValidData());
    EXPECT_TRUE(told(question, "Documento"));
    messages.clear();
    messages.queueAnswer(ui::MsgResult::Yes);
    EXPECT_TRUE(p.ValidData());
    EXPECT_EQ(messages.count(), 1u);
}

TEST_F(PaymentsTab, SavingALoweredAdvanceStoresItOnceAndASecondSaveChangesNothing) {
    finance::ucPayment& p = openPayments(6);
    type(p, 1, "Aplicar", "2000");
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(links(), "1|2000");
    EXPECT_EQ(rows("SELECT TotalPaid, Balance FROM docDocument WHERE DocumentID = 6"), "2000|5134");
    // The mirror table has to carry the same amount as the link.
    EXPECT_EQ(rows("SELECT Amount FROM docDocumentPaymentEspejo WHERE DocumentPaymentID = 1"), "2000");
    EXPECT_FALSE(p.DataHasChanged());
    const std::string log = scalar("SELECT COUNT(*) FROM engTableLog");
    // The whole table is kept as text, so any field the second save touched would show.
    const std::string payments = rows("SELECT * FROM docDocumentPayment ORDER BY DocumentPaymentID");
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(rows("SELECT * FROM docDocumentPayment ORDER BY DocumentPaymentID"), payments);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM engTableLog"), std::to_string(std::stoi(log) + 1));  // the edit's entry
}

TEST_F(PaymentsTab, RecordingACollectionAddsARowAndTheSaveStoresItsOperationAndLink) {
    finance::ucPayment& p = openPayments(6);
    const int before = p.jgdItems->ItemCount();
    const std::string seen = recordCash("1000");
    ASSERT_EQ(p.jgdItems->ItemCount(), before + 1) << seen;
    EXPECT_EQ(p.jgdItems->Row(), before + 1);
    EXPECT_EQ(label(p.lblPaid), "$4,000.00");
    EXPECT_EQ(label(p.lblBalance), "$3,134.00");
    // Nothing is stored before the save.
    EXPECT_EQ(links(), "1|3000");
    ASSERT_FALSE(saveWindow());
    // Module, account and payment method come from the operation and the amount from the link:
    // 248|1|1|1000 is the new cash collection.
    EXPECT_EQ(rows("SELECT o.ModuleID, o.FinancialEntityID, o.PaymentMethodID, p.Amount FROM docDocumentPayment p "
                   "JOIN docFinancialOperation o ON o.FinancialOperationID = p.FinancialOperationID "
                   "WHERE p.DocumentID = 6 AND p.DeletedOn IS NULL ORDER BY p.DocumentPaymentID"),
              "248|2|3|3000 248|1|1|1000");
    // With 3,134 still owed the status is 2; a document paid in full ends with 1, as a later test
    // shows.
    EXPECT_EQ(rows("SELECT TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID = 6"), "4000|3134|2");
    // The save hands the stored id back to the row; until then it is 0.
    EXPECT_GT(row(p, before + 1)->DocTransDocID, 0);
}

TEST_F(PaymentsTab, NewPaymentRefusals) {
    finance::ucPayment& p = openPayments(6);
    const int before = p.jgdItems->ItemCount();
    // Cancelling the dialog changes nothing.
    asUser({"!frmPaymentNew.cmdCancel"}, [&] { command("NewPayment"); });
    EXPECT_EQ(p.jgdItems->ItemCount(), before);
    EXPECT_EQ(p.PaymentTransactions()->Count(), before);
    EXPECT_EQ(label(p.lblPaid), "$3,000.00");
    // A module without financial affectation.
    p.FinancialAffectation = 0;
    messages.clear();
    command("NewPayment");
    EXPECT_TRUE(told("Los parámetros de este documento no permiten afectación financiera.", "Añadir Pago"));
    EXPECT_EQ(p.PaymentTransactions()->Count(), before);
    messages.clear();
    command("EditPayment");
    EXPECT_TRUE(told("Los parámetros de este documento no permiten afectación financiera.", "Editar Pago"));
    closeWindow(*current());
    // A new document has no party yet.
    finance::ucPayment& fresh = openPayments(0);
    messages.clear();
    command("NewPayment");
    EXPECT_TRUE(told("Tiene que escoger una empresa antes de añadir cualquier pago", "Documento"));
    EXPECT_EQ(fresh.PaymentTransactions()->Count(), 0);
}

TEST_F(PaymentsTab, EditAndDeleteRefusals) {
    finance::ucPayment& p = openPayments(6);
    // A cheque already cashed cannot be edited nor deleted.
    exec("INSERT INTO docCheck (FinancialOperationID, CheckNumber, StatusID) VALUES (1, '1042', 102)");
    // The cheque was added after the tab loaded, so the commands have to read its status when they
    // run.
    p.jgdItems->setRow(1);
    messages.clear();
    command("EditPayment");
    EXPECT_TRUE(
        told("No se puede editar el registro debido a que el estatus del cheque No.1042 es cobrado", "Documento"));
    messages.clear();
    command("DeletePayment");
    EXPECT_TRUE(
        told("No se puede eliminar el registro debido a que el estatus del cheque No.1042 es cobrado", "Documento"));
    exec("DELETE FROM docCheck WHERE FinancialOperationID = 1");
    // A stamped operation cannot be deleted.
    exec(
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, Anexo20Ver, CFDIFolioFiscal, "
        "CFDFileXML, CFDISelloDigitalSAT) VALUES (0, 1, 3, '3.3', 'UUID-P1', '/cfdi/p1.xml', 'sello-sat')");
    messages.clear();
    command("DeletePayment");
    EXPECT_TRUE(told("Este movimiento está timbrado y no puede ser suprimido", "Validación"));
    // A refused deletion must not be queued, or the next save would carry it out.
    EXPECT_EQ(p.PaymentTransactionsDeleted()->Count(), 0);
    EXPECT_EQ(row(p, 1)->Key, "TransID1");
    // A document row is neither edited nor deleted.
    for (int r = 1; r <= p.jgdItems->ItemCount(); ++r) {
        // Type 1 rows stand for documents such as NC 1; the others are operations and were tried
        // above.
        if (row(p, r)->DocumentTypeID != 1) continue;
        p.jgdItems->setRow(r);
        messages.clear();
        command("EditPayment");
        EXPECT_TRUE(told("No se puede editar el documento", "Documento"));
        messages.clear();
        command("DeletePayment");
        EXPECT_TRUE(told("No puede suprimir pagos por documento de la lista", "Documento"));
    }
}

TEST_F(PaymentsTab, ACommandsFailureIsShownAndDoesNotReachTheHost) {
    finance::ucPayment& p = openPayments(6);
    // Without its table, the lookup of the payment's stamp fails while the command runs.
    exec("ALTER TABLE docDocumentCFD RENAME TO docDocumentCFDAway");
    p.jgdItems->setRow(1);
    messages.clear();
    EXPECT_NO_THROW(command("DeletePayment"));
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Suprimir Pago");
    EXPECT_EQ(row(p, 1)->Key, "TransID1");
    EXPECT_EQ(p.PaymentTransactionsDeleted()->Count(), 0);
    exec("ALTER TABLE docDocumentCFDAway RENAME TO docDocumentCFD");
}

TEST_F(PaymentsTab, DeletingAnUnsavedPaymentDropsItAndAStoredOneWaitsForTheSave) {
    finance::ucPayment& p = openPayments(6);
    const int before = p.jgdItems->ItemCount();
    recordCash("500");
    ASSERT_EQ(p.jgdItems->ItemCount(), before + 1);
    p.jgdItems->setRow(before + 1);
    messages.queueAnswer(ui::MsgResult::Yes);
    command("DeletePayment");
    EXPECT_EQ(p.jgdItems->ItemCount(), before);
    // The unsaved row has nothing in the database to remove, so it is dropped without being
    // queued.
    EXPECT_EQ(p.PaymentTransactionsDeleted()->Count(), 0);
    p.jgdItems->setRow(1);
    messages.queueAnswer(ui::MsgResult::Yes);
    command("DeletePayment");
    EXPECT_EQ(p.jgdItems->ItemCount(), before - 1);
    // The stored one is queued with its id, 1; the footer already leaves it out while its link is
    // still live.
    ASSERT_EQ(p.PaymentTransactionsDeleted()->Count(), 1);
    EXPECT_EQ(p.PaymentTransactionsDeleted()->Item(rt::Variant(1))->DocTransDocID, 1);
    EXPECT_EQ(label(p.lblPaid), "$0.00");
    EXPECT_EQ(links(), "1|3000");  // nothing stored yet
}

// An amount typed into the advance's "Aplicar" (its editor still open) and the advance deleted:
// the typed amount goes with the row and credit note NC 1, which moves up into row 1, keeps
// nothing applied, on screen and once saved. Declining the question keeps the row and what was
// typed. 500 is an amount NC 1 (545.20) could take, so nothing but the deletion keeps it off.
TEST_F(PaymentsTab, AnAmountTypedIntoADeletedRowGoesWithIt) {
    // Expected state after the answer; row1Applied and paid are compared as shown text, stored
    // with links().
    struct Case {
        ui::MsgResult answer;
        int rowsLeft;
        const char* row1Applied;
        const char* paid;
        const char* stored;  // the invoice's live links once saved
    };
    // Kept first: its save leaves the advance applying 500, still in row 1 for the deletion.
    for (const Case& c :
         {Case{ui::MsgResult::No, 2, "500", "$500.00", "1|500"}, Case{ui::MsgResult::Yes, 1, "0", "$0.00", ""}}) {
        SCOPED_TRACE(c.answer == ui::MsgResult::Yes ? "deleted" : "kept");
        finance::ucPayment& p = openPayments(6);
        ASSERT_EQ(p.jgdItems->ItemCount(), 2);
        ui::typeScriptValue(&p, *ui::parseControlName("ucPayment.jgdItems[1].Aplicar"), "500");
        messages.clear();
        messages.queueAnswer(c.answer);
        command("DeletePayment");
        // Gives a late commit of the editor the chance to arrive: written by row number, it would
        // put 500 into NC 1, now in row 1.
        ui::settleEvents(&p);
        p.jgdItems->Update();
        EXPECT_EQ(messages.count(), 1u) << "the question alone";
        EXPECT_EQ(p.jgdItems->ItemCount(), c.rowsLeft);
        EXPECT_EQ(rt::CStr(rt::Variant(row(p, 1)->DocPayAmount)), c.row1Applied);
        EXPECT_EQ(label(p.lblPaid), c.paid);
        ASSERT_FALSE(saveWindow());
        EXPECT_EQ(links(), c.stored);
        closeWindow(*current());
    }
}

// "Documento" takes what the grid leaves beside its other shown columns (600 twips kept for the
// row headers and the scroll bar), and never less than 1,200 twips on a narrow tab.
TEST_F(PaymentsTab, TheDocumentColumnFillsTheGridAndKeepsItsMinimum) {
    finance::ucPayment& p = openPayments(6);
    const double dpi = p.logicalDpiX();
    // Widths are compared in twips, 15 to a pixel at 96 dpi, because the rule is set in them; the
    // tolerances below allow for rounding to whole pixels.
    const auto twips = [dpi](int pixels) { return ui::pixelsToTwips(pixels, dpi); };
    const auto document = [&] { return twips(p.jgdItems->columnByKey(QStringLiteral("DocTransName"))->Width()); };
    const auto others = [&] {
        int sum = 0;
        for (int i = 1; i <= p.jgdItems->columnCount(); ++i) {
            const ui::GridColumn& c = p.jgdItems->column(i);
            if (c.Visible() && c.Key() != QStringLiteral("DocTransName")) sum += twips(c.Width());
        }
        return sum;
    };
    p.resize(1400, 500);
    // The column is fitted when the resize event is handled, hence the events are run before
    // measuring.
    QApplication::processEvents();
    EXPECT_GT(document(), 1200);
    EXPECT_NEAR(document() + others() + 600, twips(p.jgdItems->width()), 30);
    p.resize(300, 500);
    QApplication::processEvents();
    EXPECT_NEAR(document(), 1200, 15);
}

// The tab loads under the busy pointer, and the pointer is back once it has loaded.
TEST_F(PaymentsTab, TheTabLoadsUnderTheBusyPointer) {
    finance::ucPayment& p = openPayments(6);
    bool busyWhileLoading = false;
    // The model's reset falls in the middle of the load and is the moment to look at the pointer.
    // The tab is loaded a second time because the model cannot be reached before it is open.
    QObject::connect(p.jgdItems->model(), &QAbstractItemModel::modelReset, &p, [&] {
        busyWhileLoading = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    p.LoadData();
    EXPECT_TRUE(busyWhileLoading);
    // No override left means that the load took back its own pointer.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The tab's captions come in the user's language.
TEST_F(PaymentsTab, CaptionsInTheUsersLanguage) {
    exec(
        "INSERT INTO engRefMultilingual ([Section], ControlRef, Language1, Language2) VALUES "
        "('ucPayment', 'picTitle', 'Pagos', 'Payments')");
    // The language is set in the session before the tab opens, since captions are read then;
    // language 2 takes Language2, Payments.
    engine::Session s = eng->session();
    s.UserLanguageID = 2;
    eng->setSession(s);
    EXPECT_EQ(label(openPayments(6).picTitle), "Payments");
}

// Steps for one cheque of 100 on the BBVA account, ending with the given button: cmdSaveAndNew
// opens a second dialog, cmdOK ends.
std::vector<std::string> chequeSteps(const char* number, const char* button) {
    return {"frmPaymentNew.cboFinancialEntity=BBVA cuenta de cheques (Cuenta)",
            "frmPaymentNew.cboPaymentMethod=02 - Cheque nominativo",
            std::string("frmPaymentNew.txtChequeNumero=") + number, "frmPaymentNew.txtAmount=100",
            std::string("!frmPaymentNew.") + button};
}

TEST_F(PaymentsTab, ARemovedStoredChequesNumberIsFreeAndAnUnsavedRowsNumberIsTaken) {
    // The advance becomes a cheque with number 500 and status 101; with 102, cashed, the deletion
    // would be refused.
    exec("UPDATE docFinancialOperation SET PaymentMethodID = 2 WHERE FinancialOperationID = 1");
    exec(
        "INSERT INTO docCheck (FinancialOperationID, FinancialEntityID, CheckNumber, StatusID) VALUES (1, 2, '500', "
        "101)");
    finance::ucPayment& p = openPayments(6);
    const int before = p.jgdItems->ItemCount();
    p.jgdItems->setRow(1);
    messages.queueAnswer(ui::MsgResult::Yes);
    command("DeletePayment");
    ASSERT_EQ(p.PaymentTransactionsDeleted()->Count(), 1);
    // 500 is taken by nobody now; save and new opens a second dialog, where the first row holds it.
    std::vector<std::string> steps = chequeSteps("500", "cmdSaveAndNew");
    // The second dialog tries the same number, is refused and stays open, so it needs the Cancel
    // that follows.
    for (const std::string& s : chequeSteps("500", "cmdOK")) steps.push_back(s);
    steps.push_back("!frmPaymentNew.cmdCancel");
    const std::string seen = asUser(steps, [&] { command("NewPayment"); });
    EXPECT_NE(seen.find("El cheque 500 ya existe para la cuenta seleccionada."), std::string::npos) << seen;
    ASSERT_EQ(p.jgdItems->ItemCount(), before) << seen;  // the advance went, the cheque came
    const auto cheque = row(p, before);
    EXPECT_EQ(cheque->FinancialOperation()->PaymentMethodID, 2);
    EXPECT_EQ(cheque->FinancialOperation()->Check()->CheckNumber, "500");
    ASSERT_FALSE(saveWindow());
    // Both cheques have number 500: the advance's is deleted, 0, and the new one is live, -1.
    EXPECT_EQ(rows("SELECT c.CheckNumber, c.DeletedOn IS NULL FROM docCheck c JOIN docFinancialOperation o ON "
                   "o.FinancialOperationID = c.FinancialOperationID ORDER BY c.CheckID"),
              "500|0 500|-1");
}

// Writes down the rate and caption the dialog showed with.
class DialogWatch : public QObject {
public:
    // -1 is no rate, so it shows when no dialog was seen.
    double rate = -1;
    std::string caption;
    // Installed on the application, this sees the events of all objects and picks out the dialog's
    // Show. It reads then because the dialog is gone when the command returns. False lets each
    // event go on to its receiver.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* d = dynamic_cast<finance::frmPaymentNew*>(o)) {
                rate = d->Rate;
                caption = d->windowTitle().toStdString();
            }
        return false;
    }
};

TEST_F(PaymentsTab, EditPaymentHandsOverTheRateAndSavesAnUnsavedOperationAsNew) {
    finance::ucPayment& p = openPayments(6);
    DialogWatch watch;
    qApp->installEventFilter(&watch);
    // A row rate of exactly 1 hands over the operation's own rate.
    const auto advance = row(p, 1);
    // The operation has 17 and the row 1, so the dialog must open with 17. Once the row has a rate
    // of its own, 20, that one goes over instead.
    advance->FinancialOperation()->Rate = 17;
    advance->DocPayRate = 1;
    p.jgdItems->setRow(1);
    asUser({"!frmPaymentNew.cmdCancel"}, [&] { command("EditPayment"); });
    EXPECT_DOUBLE_EQ(watch.rate, 17);
    EXPECT_EQ(watch.caption, "Editando transacción");
    advance->DocPayRate = 20;
    asUser({"!frmPaymentNew.cmdCancel"}, [&] { command("EditPayment"); });
    EXPECT_DOUBLE_EQ(watch.rate, 20);
    // Both rates go back to 1, or the sums checked below would be converted.
    advance->DocPayRate = 1;
    advance->FinancialOperation()->Rate = 1;
    // The list serves the document again after the dialog.
    EXPECT_EQ(p.PaymentTransactions()->FinancialOperationID, 0);

    recordCash("1000");
    const int added = p.jgdItems->ItemCount();
    p.jgdItems->setRow(added);
    const std::string seen =
        asUser({"frmPaymentNew.txtAmount=1200", "!frmPaymentNew.cmdOK"}, [&] { command("EditPayment"); });
    qApp->removeEventFilter(&watch);
    // An edited operation that was never stored carries -1 and not a real id, so the save inserts
    // it.
    EXPECT_EQ(row(p, added)->FinancialOperation()->FinancialOperationID, -1) << seen;
    EXPECT_EQ(label(p.lblPaid), "$4,200.00") << seen;
    EXPECT_EQ(p.PaymentTransactions()->FinancialOperationID, 0);
    ASSERT_FALSE(saveWindow());
    const std::int32_t stored = row(p, added)->FinancialOperation()->FinancialOperationID;
    ASSERT_GT(stored, 0);
    EXPECT_EQ(links(), "1|3000 " + std::to_string(stored) + "|1200");
}

TEST_F(PaymentsTab, RecipientsRefusedByNewAndEditPayment) {
    finance::ucPayment& p = openPayments(6);
    const int before = p.jgdItems->ItemCount();
    current()->DocRecipient = 3;  // a recipient kind without operations
    // Row 1 holds an operation, so EditPayment is stopped by the recipient and not by the kind of
    // row.
    p.jgdItems->setRow(1);
    messages.clear();
    command("EditPayment");
    EXPECT_TRUE(told("Este módulo no tiene recipiente asignado", "Parámetros"));
    messages.clear();
    command("NewPayment");
    EXPECT_TRUE(told("Este módulo no tiene recipiente asignado", "Parámetros"));
    EXPECT_EQ(p.PaymentTransactions()->Count(), before);
    // A contact's document without its contact.
    current()->DocRecipient = 6;
    // Recipient 6 goes by the contact, so the customer the document still has does not help.
    current()->ContactID = 0;
    messages.clear();
    command("NewPayment");
    EXPECT_TRUE(told("Tiene que escoger un contacto antes de añadir cualquier pago", "Documento"));
    EXPECT_EQ(p.PaymentTransactions()->Count(), before);
}

// The removed advance with its transfer and voucher, under the three accounting defaults.
class PaymentsTabRemoval : public PaymentsTab {
protected:
    void SetUp() override {
        PaymentsTab::SetUp();
        // The transfer and the voucher hang on operation 1, so removing it must mark them as well.
        exec("INSERT INTO docBankTransfer (FinancialOperationID, FinancialEntityID) VALUES (1, 2)");
        exec(
            "INSERT INTO accPoliza (DocumentID, FinancialOperationID, Tipo, Ejercicio, Periodo, Num) "
            "VALUES (6, 1, 1, 2026, 12, 17)");
    }
    // 1, 4 and 0 is the one combination under which these tests expect calls to the outside
    // package.
    void accounting(const char* activated, const char* software, const char* type) {
        eng->SaveDefaultValue("AccountingActivated", rt::Variant(activated));
        eng->SaveDefaultValue("AccountingSynchroWithSoftwareID", rt::Variant(software));
        eng->SaveDefaultValue("AccountingSynchroTypeID", rt::Variant(type));
    }
    // Removes the advance in the tab only; the caller decides whether and when to save.
    finance::ucPayment& removeAdvance() {
        finance::ucPayment& p = openPayments(6);
        p.jgdItems->setRow(1);
        messages.queueAnswer(ui::MsgResult::Yes);
        command("DeletePayment");
        return p;
    }
    // Four answers in a row: operation removed, transfer removed, reason on the link, voucher
    // removed. 0 0 Null 0 is untouched; after a save it reads -1 -1 Document.ucPayment.SaveData 1
    // -1, where the 1 belongs to the reason.
    std::string removalState() {
        return rows("SELECT DeletedOn IS NOT NULL FROM docFinancialOperation WHERE FinancialOperationID = 1") + " " +
               rows("SELECT DeletedOn IS NOT NULL FROM docBankTransfer WHERE FinancialOperationID = 1") + " " +
               rows("SELECT DeletedReason FROM docDocumentPayment WHERE FinancialOperationID = 1") + " " +
               rows("SELECT DeletedOn IS NOT NULL FROM accPoliza WHERE FinancialOperationID = 1");
    }
};

TEST_F(PaymentsTabRemoval, TheSaveStampsTheRemovedOperationAndCallsTheOutsidePackageOnceAfterTheCommit) {
    accounting("1", "4", "0");
    finance::ucPayment& p = removeAdvance();
    EXPECT_EQ(removalState(), "0 0 Null 0");
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(removalState(), "-1 -1 Document.ucPayment.SaveData 1 -1");
    EXPECT_EQ(rows("SELECT TotalPaid, Balance FROM docDocument WHERE DocumentID = 6"), "0|7134");
    const std::vector<std::string> calls = meridon::recordedCalls();
    // ASSERT guards the read of calls[1], whose arguments are the voucher's Ejercicio, Periodo,
    // Tipo and Num.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1], "SuprimirPoliza(2026, 12, 1, 17)");
    // Emptied only by a save that went through; a filled list would remove the same payment again.
    EXPECT_EQ(p.PaymentTransactionsDeleted()->Count(), 0);
    // A second save writes no removal again.
    const std::string log = scalar("SELECT COUNT(*) FROM engTableLog");
    const std::string deletedOn = rows("SELECT DeletedOn FROM docDocumentPayment WHERE FinancialOperationID = 1");
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(meridon::recordedCalls().size(), 2u);
    EXPECT_EQ(rows("SELECT DeletedOn FROM docDocumentPayment WHERE FinancialOperationID = 1"), deletedOn);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM engTableLog"), log);
}

TEST_F(PaymentsTabRemoval, ADocumentPaidInFullWritesEachRemovalOnce) {
    // The editor's CFDi step runs the tab's save first for a document paid in full; the window's
    // save runs it again.
    accounting("1", "4", "0");
    finance::ucPayment& p = removeAdvance();
    // With the advance gone, 7,134 pays the whole total, which sets off the extra save.
    recordCash("7134");
    EXPECT_EQ(label(p.lblBalance), "$0.00");
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(removalState(), "-1 -1 Document.ucPayment.SaveData 1 -1");
    // One log entry and two recorded calls are what a single removal leaves, though the tab's save
    // ran twice.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM engTableLog WHERE ProcedureName = 'DeletePaymentSQL'"), "1");
    EXPECT_EQ(meridon::recordedCalls().size(), 2u);
    EXPECT_EQ(rows("SELECT TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID = 6"), "7134|0|1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM docDocumentPayment WHERE DocumentID = 6 AND DeletedOn IS NULL"), "1");
}

TEST_F(PaymentsTabRemoval, VouchersStayInTheOutsidePackageUnlessAllThreeDefaultsAskForIt) {
    // Each set differs from 1, 4, 0 in a single default, so each default is shown to matter by
    // itself.
    for (const auto& d : {std::vector<const char*>{"0", "4", "0"}, std::vector<const char*>{"1", "0", "0"},
                          std::vector<const char*>{"1", "4", "1"}}) {
        SCOPED_TRACE(std::string(d[0]) + d[1] + d[2]);
        accounting(d[0], d[1], d[2]);
        // Takes back the removal stored by the round before, so that the advance is loaded and can
        // be removed again.
        exec("UPDATE docFinancialOperation SET DeletedOn = NULL WHERE FinancialOperationID = 1");
        exec(
            "UPDATE docDocumentPayment SET DeletedOn = NULL, DeletedReason = NULL, Amount = 3000 "
            "WHERE FinancialOperationID = 1");
        removeAdvance();
        ASSERT_FALSE(saveWindow());
        EXPECT_EQ(rows("SELECT DeletedOn IS NOT NULL FROM accPoliza WHERE FinancialOperationID = 1"), "-1");
        EXPECT_TRUE(meridon::recordedCalls().empty());
        closeWindow(*current());
    }
}

TEST_F(PaymentsTabRemoval, AFailedSaveLeavesTheDatabaseAndTheTabAsBeforeAndTheNextSaveStoresOnce) {
    accounting("1", "4", "0");
    finance::ucPayment& p = removeAdvance();
    recordCash("1000");
    const int added = p.jgdItems->ItemCount();
    const std::string operations = scalar("SELECT COUNT(*) FROM docFinancialOperation");
    const std::string payments = rows("SELECT * FROM docDocumentPayment ORDER BY DocumentPaymentID");
    // The failure comes from inside the save, at the insert into the mirror table, so whatever was
    // written before it has to be undone.
    exec("CREATE TRIGGER forced BEFORE INSERT ON docDocumentPaymentEspejo BEGIN SELECT RAISE(ABORT, 'forced'); END");
    EXPECT_TRUE(saveWindow().has_value());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM docFinancialOperation"), operations);
    EXPECT_EQ(rows("SELECT * FROM docDocumentPayment ORDER BY DocumentPaymentID"), payments);
    EXPECT_EQ(removalState(), "0 0 Null 0");
    EXPECT_TRUE(meridon::recordedCalls().empty());
    // The removal stays queued, and the new row's ids are back at 0: an id from an undone insert
    // would make the next save treat the row as stored.
    EXPECT_EQ(p.PaymentTransactionsDeleted()->Count(), 1);
    EXPECT_EQ(row(p, added)->DocTransDocID, 0);
    EXPECT_EQ(row(p, added)->FinancialOperation()->FinancialOperationID, 0);
    exec("DROP TRIGGER forced");
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(removalState(), "-1 -1 Document.ucPayment.SaveData 1 -1");
    EXPECT_EQ(std::stoi(scalar("SELECT COUNT(*) FROM docFinancialOperation")), std::stoi(operations) + 1);
    const std::int32_t stored = row(p, added)->FinancialOperation()->FinancialOperationID;
    ASSERT_GT(stored, 0);
    EXPECT_EQ(links(), std::to_string(stored) + "|1000");
    EXPECT_EQ(meridon::recordedCalls().size(), 2u);
}

TEST_F(PaymentsTab, APanelFailingAfterTheTabPutsTheTabsNewRowsBackToUnsaved) {
    // Registered before the window opens, as the payments panel is.
    cfdi::registerRelatedCfdiPanel();
    finance::ucPayment& p = openPayments(6);
    recordCash("1000");
    const int added = p.jgdItems->ItemCount();
    // The related-CFDi panel saves after the payments tab; its write fails.
    command("OpenCFDIRelacionados");
    auto* relations = dynamic_cast<cfdi::ucDocRelacionados*>(current()->widget()->panel("ucDocRelacionados"));
    ASSERT_TRUE(relations);
    // A related document gives the second panel something to write, which the trigger then
    // refuses.
    relations->lv->addItem(QStringLiteral("ID11"), QStringLiteral("NC 1"));
    exec(
        "CREATE TRIGGER forced BEFORE INSERT ON docDocumentCFDIRelacionados BEGIN SELECT RAISE(ABORT, 'forced'); "
        "END");
    const std::string operations = scalar("SELECT COUNT(*) FROM docFinancialOperation");
    EXPECT_TRUE(saveWindow().has_value());
    // The payments tab had saved without error, yet its operation must go too, because the panels
    // share the window's one save.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM docFinancialOperation"), operations);
    EXPECT_EQ(row(p, added)->DocTransDocID, 0);
    EXPECT_EQ(row(p, added)->FinancialOperation()->FinancialOperationID, 0);
    exec("DROP TRIGGER forced");
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(std::stoi(scalar("SELECT COUNT(*) FROM docFinancialOperation")), std::stoi(operations) + 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM docDocumentPayment WHERE DocumentID = 6 AND DeletedOn IS NULL"), "2");
}

TEST_F(PaymentsTabRemoval, LinksToOperationsCancelledElsewhereAreSoftDeleted) {
    // The operation is cancelled outside the tab and before it loads, so no command has queued a
    // removal; the reason ends in 3 here, where a removal made in the tab ends in 1.
    exec("UPDATE docFinancialOperation SET CancelledOn = '2026-12-01 00:00:00' WHERE FinancialOperationID = 1");
    openPayments(6);
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(rows("SELECT DeletedReason FROM docDocumentPayment WHERE FinancialOperationID = 1"),
              "Document.ucPayment.SaveData 3");
}

}  // namespace
