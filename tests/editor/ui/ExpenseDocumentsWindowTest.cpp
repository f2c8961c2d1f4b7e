// Expense documents in the document window of the demo invoice module: an expense put into a
// real grid row (by the editor's member name, as the in-grid search calls it), the payment of a
// document paid on the spot through the window's Save, and the installation's modules that take
// their payments through the payments tab.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "EditorWindowTest.h"
#include "editor/EditorServices.h"
#include "editor/FillItemFromExpense.h"
#include "editor/ui/CurrentGridRow.h"
#include "host/ExecuteFunction.h"
#include "model/Services.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Values.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Error.h"

namespace {

using rt::Variant;
using windowtest::kInvoices;

// The reading helpers fold a whole result set into one string in row order, so a single comparison
// covers how many rows there are, their order and their values. In these strings a true SQL
// comparison prints as -1, and real amounts keep their decimal point, as in 116.0.
class ExpenseWindow : public editortest::EditorWindow {
protected:
    void SetUp() override {
        editortest::EditorWindow::SetUp();
        // Expense lines carry no product: the demo's invoice module serves here as a company's that does
        // not stamp, whose save takes them.
        exec("UPDATE orgBusinessEntityCFD SET CFDIBusinessEntityID = 0");
    }
    // A new document of the demo's customer with one line per (description, quantity, price, comment).
    struct Line {
        const char* description;
        double quantity, price;
        const char* comment;
    };
    // Opens the window on document 0, a new one, and puts the lines straight into its item
    // collection instead of typing them into the grid. Each line carries 16% tax, so {2, 50} comes
    // to 2 * 50 * 1.16 = 116. Nothing is saved here; the caller decides when.
    editor::ucGeneral& newDocument(std::initializer_list<Line> lines) {
        moduleParameter("DefaultBusinessEntityID", "3");
        editor::ucGeneral& p = open(0);
        hideCfdiReceiverFields(p);
        for (const Line& l : lines) {
            // Made anew in each round, so every line starts from the same key whatever Add does
            // with its argument.
            std::string key = "IDNew";
            auto line = p.items().DocumentItems().Add(key, 0);
            line->Description = l.description;
            line->Quantity = l.quantity;
            line->UnitPrice = l.price;
            line->TaxTypeID = 16;
            line->TaxPerc = 0.16;
            line->ExpenseTypeID = 1;  // "Luz"
            line->Comments = l.comment;
        }
        // The lines were added behind the grid's back. Without this its row count would not match
        // the collection, and the tests that go to row 2 or 3 need those rows.
        p.grid().setItemCount(p.items().count());
        return p;
    }
    // The document's movements: line number/partiality=amount:signed amount:description:deleted.
    std::string operations(std::int32_t id) {
        // In SQLite a null operand makes the whole concatenation null, and GROUP_CONCAT leaves
        // null rows out. IFNULL therefore keeps a movement without a description in the result,
        // shown as '~'.
        return value(
            "SELECT GROUP_CONCAT(x, ' ') FROM (SELECT i.LineNumber || '/' || o.PartialityNumber || '=' || o.Amount || "
            "':' || "
            "o.FinancialEntityAmount || ':' || IFNULL(o.Description, '~') || ':' || (o.DeletedOn IS NOT NULL) AS x "
            "FROM docFinancialOperation AS o LEFT JOIN docDocumentItem AS i ON i.DocumentItemID = o.DocumentItemID "
            "WHERE o.DocumentID = ? ORDER BY o.FinancialOperationID)",
            {Variant(id)});
    }
    // Its payment rows with their mirrors: amount:deleted amount:comment:mirror amount.
    std::string payments(std::int32_t id) {
        // A payment without a comment or without a mirror row still prints, with '~' in that
        // place, so a missing mirror is visible in the comparison.
        return value(
            "SELECT GROUP_CONCAT(x, ' ') FROM (SELECT p.Amount || ':' || p.DeletedAmount || ':' || IFNULL(p.Comments, "
            "'~') || "
            "':' || IFNULL(m.Amount, '~') AS x FROM docDocumentPayment AS p LEFT JOIN docDocumentPaymentEspejo AS m ON "
            "m.DocumentPaymentID = p.DocumentPaymentID WHERE p.DocumentID = ? ORDER BY p.DocumentPaymentID)",
            {Variant(id)});
    }
    // The actions logged for payments, in the order written. With no entries GROUP_CONCAT gives
    // null, which value() returns as the text "NULL".
    std::string audit() {
        return value(
            "SELECT GROUP_CONCAT([Action], ' ') FROM (SELECT [Action] FROM engTableLog WHERE ProcedureName = "
            "'AffectPayment' ORDER BY rowid)");
    }
};

// ---- Putting an expense into a line ----------------------------------------------------------

TEST_F(ExpenseWindow, AnExpensePickedForTheCurrentRowFillsIt) {
    exec(
        "INSERT INTO engRefExpense (ExpenseID, ItemName, TaxTypeID, DeductiblePerc) VALUES (501, 'Gasolina', 16, 50), "
        "(502, 'Propinas', Null, 0)");
    // Two lines, so that the expense goes into a row other than the first and there is another row
    // to move to when the write-back is checked.
    editor::ucGeneral& p = newDocument({{"Primera", 1, 1, ""}, {"Gasto", 3, 100, ""}});
    ui::UnboundGrid& grid = p.grid();
    struct Case {
        const char* name;
        std::int32_t expense;
        Variant quantity;
        double factor;         // 0: the editor's own coefficient, reached by the member's name
        const char* expected;  // ExpenseTypeID|ApplyGlobalDiscount|DeductiblePerc|TaxTypeID|TaxPerc|Total
    };
    // The total is quantity * price * coefficient: 3 * 100 = 300, and 600 with a coefficient of 2.
    // Tax and the deductible share do not enter it. The unknown expense 999 leaves the cells as
    // they were reset and gives 300 even with a coefficient of 2; an empty quantity counts as 0.
    const Case cases[] = {
        {"deductible 50 with IVA 16", 501, Variant(3), 0, "501|-1|0.5|16|0.16|300"},
        {"no tax type", 502, Variant(3), 0, "502|-1|0|0|0|300"},
        {"a coefficient of 2", 501, Variant(3), 2, "501|-1|0.5|16|0.16|600"},
        {"an unknown expense: the amount without the coefficient", 999, Variant(3), 2, "1|0|1|16|0.16|300"},
        {"an empty quantity", 501, Variant(""), 0, "501|-1|0.5|16|0.16|0"},
    };
    editor::CurrentGridRow row(grid);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid.setRow(2);
        // Every case writes into the same row, so the cells are put back first. Expense type,
        // deductible share and discount flag start at values that expense 501 changes, which makes
        // a cell left unfilled show up.
        row.setCell("ExpenseTypeID", Variant(1));
        row.setCell("DeductiblePerc", Variant(1));
        row.setCell("TaxTypeID", Variant(16));
        row.setCell("TaxPerc", Variant(0.16));
        row.setCell("ApplyGlobalDiscount", Variant(false));  // cleared by the user
        row.setCell("Quantity", c.quantity);
        row.setCell("UnitPrice", Variant(100));
        // Factor 0 goes through the window's object by member name, as a late-bound caller would;
        // the other cases call the function directly with a coefficient of their own.
        if (c.factor == 0) {
            rt::callMethod(Variant(p.object()), "FillItemFromExpense", {Variant(c.expense)});
        } else {
            const double factor = c.factor;
            editor::FillItemFromExpense(*db, row, c.expense, [factor] { return factor; });
        }
        std::string got;
        for (const char* key :
             {"ExpenseTypeID", "ApplyGlobalDiscount", "DeductiblePerc", "TaxTypeID", "TaxPerc", "Total"}) {
            Variant v = row.cell(key);
            // A Boolean cell is compared as a number, -1 or 0, so the expected strings do not
            // depend on how a Boolean is spelled as text.
            if (v.type() == rt::VarType::Boolean) v = Variant(rt::CLng(v));
            got += (got.empty() ? "" : "|") + engine::textOf(v);
        }
        EXPECT_EQ(got, c.expected);
    }
    // The row's write-back carries the cells into the line.
    grid.setRow(2);
    rt::callMethod(Variant(p.object()), "FillItemFromExpense", {Variant(501)});
    // Leaving row 2 is what brings its cells into the line; up to here only the cells themselves
    // were checked.
    grid.setRow(1);
    const auto line = p.items().line(2);
    EXPECT_EQ(line->ExpenseTypeID, 501);
    EXPECT_TRUE(line->ApplyGlobalDiscount);
    EXPECT_DOUBLE_EQ(line->DeductiblePerc, 0.5);
    EXPECT_DOUBLE_EQ(line->TaxPerc, 0.16);
}

// ---- Paying a document on save ---------------------------------------------------------------

class PaidOnSave : public ExpenseWindow {
protected:
    // The parameter is written after the base set-up and before any window opens. The last test of
    // the file uses ExpenseWindow directly and so keeps the installation's own value.
    void SetUp() override {
        ExpenseWindow::SetUp();
        moduleParameter("Payment", "0");  // the invoice module paid on the spot (FinancialAffectation 1, Totals 1)
    }
};

TEST_F(PaidOnSave, TheFirstSaveAddsTheRowsOfEachLineAndTheSecondUpdatesThem) {
    editor::ucGeneral& p =
        newDocument({{"Luz de marzo", 2, 50, ""}, {"Luz de abril", 1, 100.005, "recibo de O'Brien"}});
    // saveWindow returns the error if there was one, so false means the save went through; the
    // last message shown explains a failure.
    ASSERT_FALSE(saveWindow()) << (messages.count() ? messages.last().text : std::string());
    const std::int32_t id = current()->ID;
    EXPECT_EQ(operations(id), "1/1=116.0:116.0:Luz:0 2/1=116.01:116.01:Luz:0");
    EXPECT_EQ(payments(id), "116.0:0.0:~:116.0 116.01:0.0:recibo de O'Brien:116.01");
    EXPECT_EQ(value("SELECT COUNT(*) FROM docFinancialOperation WHERE DocumentID = ? AND CreatedOn IS NOT NULL AND "
                    "CreatedBy = ?",
                    {Variant(id), Variant(eng->UserID())}),
              "2");
    // DISTINCT collapses equal values, so a single currency and a single entity in the text mean
    // that both movements share them.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(DISTINCT CurrencyID) || ':' || GROUP_CONCAT(DISTINCT FinancialEntityID) FROM "
                    "docFinancialOperation WHERE DocumentID = ?",
                    {Variant(id)}),
              std::to_string(eng->CurrencyID()) + ":0");
    EXPECT_EQ(audit(), "New New");
    EXPECT_EQ(
        value("SELECT (TotalPaid = Total) || ':' || Balance FROM docDocument WHERE DocumentID = ?", {Variant(id)}),
        "-1:0.0");

    // Backdated so that a second save which wrote the creation time again, or replaced the rows
    // with new ones, could not go unnoticed within the same second.
    exec("UPDATE docFinancialOperation SET CreatedOn = '2026-01-01 08:00:00' WHERE DocumentID = ?", {Variant(id)});
    // The same IDs after the second save show that the rows were updated in place.
    const std::string ids = value(
        "SELECT GROUP_CONCAT(FinancialOperationID) FROM docFinancialOperation WHERE DocumentID = ?", {Variant(id)});
    p.items().line(1)->Quantity = 3;
    ASSERT_FALSE(saveWindow());
    EXPECT_EQ(operations(id), "1/1=174.0:174.0:Luz:0 2/1=116.01:116.01:Luz:0");
    EXPECT_EQ(payments(id), "174.0:0.0:~:174.0 116.01:0.0:recibo de O'Brien:116.01");
    EXPECT_EQ(value("SELECT GROUP_CONCAT(FinancialOperationID) FROM docFinancialOperation WHERE DocumentID = ?",
                    {Variant(id)}),
              ids);
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM docFinancialOperation WHERE DocumentID = ? AND CreatedOn = '2026-01-01 08:00:00'",
              {Variant(id)}),
        "2");
    EXPECT_EQ(audit(), "New New Edit Edit");
    EXPECT_EQ(
        value("SELECT (TotalPaid = Total) || ':' || Balance FROM docDocument WHERE DocumentID = ?", {Variant(id)}),
        "-1:0.0");
}

// The expense documents' own payment service, once installed, takes every line's payment and the
// keys paid in place of the editor's own rows.
TEST_F(PaidOnSave, AnInstalledPaymentServiceTakesThePaymentsInsteadOfTheEditor) {
    // Writes down the calls in order. Amounts are noted in whole cents, rounded, so that 116.01
    // reads as 11601 whatever the floating-point remainder.
    struct Recorder final : editor::PaymentOnSaveService {
        std::vector<std::string> calls;
        void AffectPayment(std::int32_t, const editor::LinePayment& payment) override {
            calls.push_back("affect " + std::to_string(payment.PartialityNumber) + ":" +
                            std::to_string(std::lround(payment.Amount * 100)));
        }
        void RemoveOtherPayments(std::int32_t, const std::vector<editor::PaymentKey>& paid) override {
            calls.push_back("keep " + std::to_string(paid.size()));
        }
    };
    auto recorder = std::make_shared<Recorder>();
    // A named local, so the service is still installed when Save runs further down.
    document::ScopedService<editor::PaymentOnSaveService> installed(recorder);
    newDocument({{"Luz", 2, 50, ""}, {"Agua", 1, 100.005, ""}});
    ASSERT_FALSE(saveWindow()) << (messages.count() ? messages.last().text : std::string());
    // One call for each line in line order, then a single call with the keys of both payments.
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"affect 1:11600", "affect 1:11601", "keep 2"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM docFinancialOperation WHERE DocumentID = ?", {Variant(current()->ID)}), "0");
}

TEST_F(PaidOnSave, AmountAndTaxForTypes29And35AndASignedMovement) {
    struct Case {
        const char* type;
        const char* affectation;
        const char* expected;
    };
    // Types 35 and 29 split the line into its net amount, 100.005 stored as 100.01, and its tax,
    // 16.0008 stored as 16.0, as partialities 1 and 2; type 5 keeps one movement of 116.01. The
    // affectation's sign goes into the second figure only, and the amount stays positive.
    const Case cases[] = {
        {"35", "1", "1/1=100.01:100.01:Luz:0 1/2=16.0:16.0:Impuestos:0"},
        {"29", "-1", "1/1=100.01:-100.01:Luz:0 1/2=16.0:-16.0:Impuestos:0"},
        {"5", "-1", "1/1=116.01:-116.01:Luz:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        moduleParameter("DocumentTypeID", c.type);
        moduleParameter("FinancialAffectation", c.affectation);
        // Made again once this case's parameters are in the table, so the window that opens next
        // belongs to a module object created after them.
        main = mainFor(kInvoices, eng);
        newDocument({{"Luz", 1, 100.005, ""}});
        ASSERT_FALSE(saveWindow()) << (messages.count() ? messages.last().text : std::string());
        EXPECT_EQ(operations(current()->ID), c.expected);
        closeWindow(*current());
    }
}

TEST_F(PaidOnSave, ALineRemovedAndALineBroughtTo0HaveTheirRowsRetired) {
    editor::ucGeneral& p = newDocument({{"Luz", 1, 100, ""}, {"Agua", 1, 50, ""}, {"Renta", 1, 25, ""}});
    ASSERT_FALSE(saveWindow()) << (messages.count() ? messages.last().text : std::string());
    const std::int32_t id = current()->ID;
    p.items().line(2)->Quantity = 0;
    p.grid().setRow(3);
    // Deleting a row asks for confirmation, so the answer has to be waiting before Delete runs.
    messages.queueAnswer(ui::MsgResult::Yes);
    p.grid().Delete();
    ASSERT_EQ(p.items().count(), 2);
    ASSERT_FALSE(saveWindow()) << (messages.count() ? messages.last().text : std::string());
    // The retired movements keep their amounts, 50 * 1.16 = 58 and 25 * 1.16 = 29, and gain a
    // deletion date and user.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(x, ' ') FROM (SELECT Amount || ':' || (DeletedOn IS NOT NULL) || ':' || "
                    "IFNULL(DeletedBy, '~') AS x "
                    "FROM docFinancialOperation WHERE DocumentID = ? ORDER BY FinancialOperationID)",
                    {Variant(id)}),
              "116.0:0:~ 58.0:-1:" + std::to_string(eng->UserID()) + " 29.0:-1:" + std::to_string(eng->UserID()));
    // Unlike the movement, a retired payment goes to 0 and its former amount moves to
    // DeletedAmount; the mirror row keeps the amount.
    EXPECT_EQ(payments(id), "116.0:0.0:~:116.0 0.0:58.0:~:58.0 0.0:29.0:~:29.0");
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM docDocumentPayment WHERE DocumentID = ? AND DeletedOn IS NOT NULL", {Variant(id)}),
        "2");
}

TEST_F(PaidOnSave, AFailureInTheMiddleRollsTheWholeSaveBack) {
    const std::string documents = value("SELECT COUNT(*) FROM docDocument");
    // 58 is the payment of the second line, 50 * 1.16, so the first line has already been handled
    // when the trigger aborts the insert.
    exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON docDocumentPayment WHEN NEW.Amount = 58 "
        "BEGIN SELECT RAISE(ABORT, 'cuenta cerrada'); END");
    newDocument({{"Luz", 1, 100, ""}, {"Agua", 1, 50, ""}, {"Renta", 1, 25, ""}});
    const std::optional<rt::Error> failure = saveWindow();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->description().find("cuenta cerrada"), std::string::npos) << failure->description();
    // The window's document is new again, with ID 0, and not left with the ID of a row that was
    // rolled back.
    EXPECT_EQ(current()->ID, 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocument"), documents);
    EXPECT_EQ(value("SELECT COUNT(*) FROM docFinancialOperation WHERE DocumentItemID > 0"), "0");
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentPaymentEspejo WHERE DocumentID NOT IN (SELECT DocumentID FROM "
                    "docDocument)"),
              "0");
    // The log entries are written in the same transaction and disappear with it.
    EXPECT_EQ(audit(), "NULL");
}

// ---- Modules that take their payments through the payments tab ---------------------------------

TEST_F(ExpenseWindow, TheInstallationsInvoiceModulesAreNotPaidOnSave) {
    EXPECT_EQ(
        value(
            "SELECT GROUP_CONCAT(ModuleID || '=' || Value) FROM (SELECT ModuleID, Value FROM engModuleParameter WHERE "
            "ParameterKey = 'Payment' AND ModuleID IN (21, 23, 24, 32, 33) ORDER BY ModuleID)"),
        "21=1,23=1,24=1,32=1,33=1");
    const std::string operations = value("SELECT COUNT(*) FROM docFinancialOperation");
    const std::string payments = value("SELECT COUNT(*) || ':' || SUM(Amount) FROM docDocumentPayment");
    const std::string mirrors = value("SELECT COUNT(*) FROM docDocumentPaymentEspejo");
    editor::ucGeneral& p = open(6);
    hideCfdiReceiverFields(p);
    // Two saves, since payment on save adds rows the first time and updates them the second;
    // neither may touch the tables here. The quantity changes each time so that there is something
    // to save.
    for (int i = 0; i < 2; ++i) {
        p.items().line(1)->Quantity += 1;
        ASSERT_FALSE(saveWindow()) << (messages.count() ? messages.last().text : std::string());
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM docFinancialOperation"), operations);
    EXPECT_EQ(value("SELECT COUNT(*) || ':' || SUM(Amount) FROM docDocumentPayment"), payments);
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocumentPaymentEspejo"), mirrors);
}

}  // namespace
