// Lots and serial numbers from the editor of a real document window: the commands reach their
// dialogs, the dialogs are read-only where the document may not change, the captured quantity is
// offered to the line, the window's Save writes the rows (or none of them when a row fails), and
// a shortfall of automatic lots is told after the save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <optional>

#include "EditorWindowTest.h"
#include "editor/ui/ItemsGridController.h"
#include "host/ExecuteFunction.h"
#include "logistics/clsLot.h"
#include "logistics/clsLots.h"
#include "logistics/ui/frmLot.h"
#include "logistics/ui/frmSerialNumber.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Error.h"

namespace lotsserialswindowtest {

using windowtest::kInvoices;

// Drives an invoice window by command name and reads the outcome from the grid, the recorded
// messages and the database. A test prepares a line with newInvoice, then queues its message box
// answers and arms whenShown before calling run, because run does not return until the modal
// dialog has closed. After that it checks cells and lots in memory, or runs Save and queries the
// rows. The window's current document is shared state, so a test that loops closes the window
// before opening the next invoice.
class LotsSerialsWindow : public editortest::EditorWindow {
protected:
    // Invoices take stock out and keep lots and serial numbers.
    void SetUp() override {
        // The base comes first because the lines below already use the engine and the database.
        EditorWindow::SetUp();
        eng->SaveDefaultValue("UseLot", rt::Variant("1"));
        eng->SaveDefaultValue("UseProductSerialNumber", rt::Variant("1"));
        // With -1 the tests expect units taken out to be stored as negative: 3 units of a lot are
        // read back as -3.0.
        parameter("StockAffectation", "-1");
        parameter("DefaultBusinessEntityID", "3");
    }
    void parameter(const char* key, const char* val) {
        // Deleting first leaves one row for the key whether or not the database already had one; a
        // bare insert could leave two values for the same parameter.
        exec("DELETE FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ?",
             {rt::Variant(kInvoices), rt::Variant(key)});
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, ?, ?)",
             {rt::Variant(kInvoices), rt::Variant(key), rt::Variant(val)});
    }
    // Hands back the rt::Error instead of letting it end the test, so a failing save can be
    // examined. An empty result means only that no such error was thrown: a refusal told in a
    // message box also gives an empty result, so tests must look at the messages too.
    std::optional<rt::Error> run(const char* command) {
        std::int32_t module = kInvoices;
        try {
            document::ExecuteFunction(current(), command, module);
        } catch (const rt::Error& e) {
            return e;
        }
        return std::nullopt;
    }
    // A new invoice with one line of `quantity` of a product at 10 each, the grid on that line.
    editor::ucGeneral& newInvoice(std::int32_t product, double quantity) {
        editor::ucGeneral& p = open(0);
        hideCfdiReceiverFields(p);
        std::string key = "IDNew";
        auto line = p.items().DocumentItems().Add(key, 0);
        line->ProductID = product;
        line->Description = product == 6 ? "Cemento" : "Martillo";
        line->Quantity = quantity;
        line->UnitPrice = 10;
        // The total is filled in by hand to agree with the price of 10: 5 units start at 50, so a
        // later change to 3 units shows as 30.
        line->Total = 10 * quantity;
        // IFNULL stands around the whole subquery, so it gives 0 both for a product without a row,
        // such as product 0, and for a null TaxTypeID.
        line->TaxTypeID = rt::CLng(db->ExecuteScalar(
            "SELECT IFNULL((SELECT TaxTypeID FROM orgProduct WHERE ProductID = ?), 0)", {rt::Variant(product)}));
        // The line is bound after its fields are set, so the grid starts from the finished values.
        p.itemsGrid().BindItemsToGrid();
        p.grid().setRow(1);
        return p;
    }
    // Runs `act` on the modal dialog of that class once it shows (it cancels what it leaves open).
    template <class Dialog>
    void whenShown(std::function<void(Dialog&)> act) {
        // The timer fires once an event loop runs, normally the one of the modal dialog, so this
        // must be called before the command. The function is captured by copy because the
        // parameter is gone by the time it runs.
        QTimer::singleShot(0, [act] {
            // The cast gives null when no modal dialog is active or it has another class. The
            // action is then skipped without a failure, so a test that depends on it needs its own
            // evidence that it ran.
            auto* d = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!d) return;
            try {
                act(*d);
            } catch (const std::exception& e) {
                // An exception must not travel through Qt's event loop, so it becomes a test
                // failure here and the dialog is still closed below.
                ADD_FAILURE() << rt::describe(e);
            }
            // A dialog left open would keep its modal loop running and the command would never
            // return.
            if (d->isVisible()) d->cancel();
        });
    }
    static void takeLot(logistics::frmLot& d, const char* lot, const char* quantity) {
        // List entries may hold more than the lot name, so the start is compared and the full
        // entry text is set. Without a match the combo keeps what it had; with several, the last
        // one wins.
        for (int i = 0; i < d.cboLots->count(); ++i)
            if (d.cboLots->itemText(i).startsWith(QString::fromLatin1(lot))) d.cboLots->setText(d.cboLots->itemText(i));
        d.txtQuantity->setText(QString::fromLatin1(quantity));
        d.cmdAdd->click();
    }
    static void takeSerial(logistics::frmSerialNumber& d, const char* serial) {
        d.cboSerialFrom->setCurrentIndex(-1);
        d.cboSerialFrom->setEditText(QString::fromLatin1(serial));
        // An empty upper end asks for the one serial typed in the first box; a range fills both.
        d.cboSerialTo->setCurrentIndex(-1);
        d.cboSerialTo->setEditText(QString());
        d.cmdAdd->click();
    }
    double cell(editor::ucGeneral& p, const char* key) {
        return rt::CDbl(p.grid().Value(p.grid().columnIndex(QString::fromLatin1(key))));
    }
    bool told(const std::string& part) const {
        // Every recorded message is searched, not just the last, so older ones count unless the
        // test clears them first.
        for (const auto& e : messages.entries())
            if (e.text.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST_F(LotsSerialsWindow, TheCommandsReachTheEditorAndALineWithoutProductIsRefused) {
    struct Case {
        const char* command;
        const char* message;
    };
    const Case cases[] = {
        {"OpenLot", "Debe de haber un producto para administrar los números de lote"},
        {"OpenSerialNumber", "Debe de haber un producto registro para administrar los números de serie"},
    };
    for (const Case& c : cases) {
        newInvoice(0, 1);
        // Cleared after the invoice is open, so the count of 1 covers the command's own message
        // and nothing from opening the window.
        messages.clear();
        EXPECT_FALSE(run(c.command)) << c.command;
        ASSERT_EQ(messages.count(), 1u) << c.command;
        EXPECT_EQ(messages.last().text, c.message);
        EXPECT_EQ(messages.last().title, "Documento");
        EXPECT_FALSE(told("todavía no está disponible")) << c.command;
        closeWindow(*current());
    }
}

TEST_F(LotsSerialsWindow, ACancelledDocumentShowsItsLotsAndSerialsReadOnly) {
    const std::string product =
        value("SELECT ProductID FROM docDocumentItem WHERE DocumentID = 9 ORDER BY LineNumber LIMIT 1");
    exec("UPDATE orgProduct SET UseLot = -1, UseSerialNumber = -1 WHERE ProductID = ?",
         {rt::Variant(std::stoi(product))});
    editor::ucGeneral& p = open(9);
    p.grid().setRow(1);
    // The starting values are the failing ones: if a dialog never appears, its action is skipped,
    // the shown flag stays false and the enabled flag stays true.
    bool lotAdd = true, serialAdd = true, lotShown = false, serialShown = false;
    whenShown<logistics::frmLot>([&](logistics::frmLot& d) {
        lotShown = true;
        lotAdd = d.cmdAdd->isEnabled();
    });
    EXPECT_FALSE(run("OpenLot"));
    whenShown<logistics::frmSerialNumber>([&](logistics::frmSerialNumber& d) {
        serialShown = true;
        serialAdd = d.cmdAdd->isEnabled();
    });
    EXPECT_FALSE(run("OpenSerialNumber"));
    EXPECT_TRUE(lotShown);
    EXPECT_TRUE(serialShown);
    EXPECT_FALSE(lotAdd);
    EXPECT_FALSE(serialAdd);
}

TEST_F(LotsSerialsWindow, CapturedQuantitiesAreOfferedToTheLineAndSavedWithTheDocument) {
    struct Case {
        bool yes;
        double quantity;
        double total;
    };
    // The line starts at 5 units and 50, and 3 units are taken from a lot. No leaves 5 and 50; Yes
    // gives 3 and 3 x 10 = 30. The lot itself is kept under both answers, as the count of 1
    // checks.
    for (const Case& c : {Case{false, 5, 50}, Case{true, 3, 30}}) {
        editor::ucGeneral& p = newInvoice(6, 5);
        // The question comes up inside run, so its answer has to be waiting beforehand.
        messages.queueAnswer(c.yes ? ui::MsgResult::Yes : ui::MsgResult::No);
        whenShown<logistics::frmLot>([](logistics::frmLot& d) {
            takeLot(d, "CEM-2402", "3");
            d.cmdOK->click();
        });
        ASSERT_FALSE(run("OpenLot"));
        EXPECT_EQ(messages.last().title, "Lotes y caducidad");
        EXPECT_DOUBLE_EQ(cell(p, "Quantity"), c.quantity);
        EXPECT_DOUBLE_EQ(cell(p, "Total"), c.total);
        ASSERT_TRUE(p.items().Lots);
        EXPECT_EQ(p.items().Lots->Count(), 1);
        if (!c.yes) {
            closeWindow(*current());
            continue;
        }
        ASSERT_FALSE(run("Save")) << messages.last().text;
        const std::int32_t id = current()->ID;
        ASSERT_GT(id, 0);
        // Joining on DocumentID alone is enough because the invoice has a single line. The ten
        // characters cut from NumLotes are exactly "3xCEM-2402", the quantity and the lot.
        EXPECT_EQ(
            value("SELECT l.Lot || ':' || l.Quantity || ':' || (l.DocumentItemID = i.DocumentItemID) || ':' || "
                  "substr(i.NumLotes, 1, 10) FROM docDocumentLot AS l JOIN docDocumentItem AS i ON i.DocumentID = "
                  "l.DocumentID WHERE l.DocumentID = ?",
                  {rt::Variant(id)}),
            "CEM-2402:-3.0:-1:3xCEM-2402");
    }
}

TEST_F(LotsSerialsWindow, SerialsTakenFromStockAreSavedOnTheLinesNewId) {
    editor::ucGeneral& p = newInvoice(1, 5);
    messages.queueAnswer(ui::MsgResult::Yes);
    whenShown<logistics::frmSerialNumber>([](logistics::frmSerialNumber& d) {
        for (const char* serial : {"MAR-0003", "MAR-0004", "MAR-0005"}) takeSerial(d, serial);
        d.cmdOK->click();
    });
    ASSERT_FALSE(run("OpenSerialNumber"));
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the message begins with this text.
    EXPECT_EQ(messages.last().text.rfind("La cantidad de productos especificada en series", 0), 0u);
    EXPECT_DOUBLE_EQ(cell(p, "Quantity"), 3);
    EXPECT_DOUBLE_EQ(cell(p, "Total"), 30);
    ASSERT_FALSE(run("Save")) << messages.last().text;
    const std::int32_t id = current()->ID;
    // The join on DocumentItemID drops any serial whose line id is not that of a saved line, so a
    // row still holding the temporary id would be missing from the text. The inner ORDER BY is
    // there to list the serials in order.
    EXPECT_EQ(value("SELECT group_concat(SerialNumber || ':' || Quantity, ' ') FROM (SELECT s.* FROM "
                    "docDocumentSerialNumber AS s JOIN docDocumentItem AS i ON i.DocumentItemID = s.DocumentItemID AND "
                    "i.DocumentID = s.DocumentID WHERE s.DocumentID = ? ORDER BY SerialNumber)",
                    {rt::Variant(id)}),
              "MAR-0003:-1 MAR-0004:-1 MAR-0005:-1");
    EXPECT_EQ(value("SELECT NumSeries FROM docDocumentItem WHERE DocumentID = ?", {rt::Variant(id)}),
              "MAR-0003, MAR-0004, MAR-0005");
}

// A range picked from the serials in stock (stored without lot, pallet or rack position) gives
// each of its serials, as taking them one by one does.
TEST_F(LotsSerialsWindow, ARangeOfSerialsTakenFromStock) {
    editor::ucGeneral& p = newInvoice(1, 5);
    messages.queueAnswer(ui::MsgResult::Yes);
    whenShown<logistics::frmSerialNumber>([](logistics::frmSerialNumber& d) {
        d.cboSerialFrom->setCurrentIndex(-1);
        d.cboSerialFrom->setEditText(QStringLiteral("MAR-0003"));
        d.cboSerialTo->setCurrentIndex(-1);
        d.cboSerialTo->setEditText(QStringLiteral("MAR-0005"));
        d.cmdAdd->click();
        d.cmdOK->click();
    });
    ASSERT_FALSE(run("OpenSerialNumber"));
    // One message in all: the range was taken without a complaint, and only the quantity question
    // was asked.
    ASSERT_EQ(messages.entries().size(), 1u) << messages.last().text;
    EXPECT_EQ(messages.last().text.rfind("La cantidad de productos especificada en series", 0), 0u);
    EXPECT_DOUBLE_EQ(cell(p, "Quantity"), 3);
    ASSERT_FALSE(run("Save")) << messages.last().text;
    EXPECT_EQ(value("SELECT NumSeries FROM docDocumentItem WHERE DocumentID = ?", {rt::Variant(current()->ID)}),
              "MAR-0003, MAR-0004, MAR-0005");
}

TEST_F(LotsSerialsWindow, AFailingLotRowRollsTheWholeSaveBack) {
    const std::string before = value("SELECT MAX(DocumentID) FROM docDocument");
    editor::ucGeneral& p = newInvoice(6, 2);
    std::string key = "IDNew";
    auto lot = p.items().Lots->Add(key);
    const auto line = p.items().DocumentItems().Item(rt::Variant(1));
    // The lot is tied to the line by the id the line has before saving, which is negative, as
    // checked after the failure.
    lot->DocumentItemID = line->DocumentItemID;
    lot->ProductID = 6;
    lot->Lot = "CEM-2402";
    // No dialog is used here, so the row is given its sign directly: 2 units going out are -2.
    lot->Quantity = -2;
    lot->Coef = -1;
    // The trigger makes the lot insert fail within the save, so the unchanged highest DocumentID
    // shows that no new document row stayed behind.
    exec("CREATE TRIGGER refuseLot BEFORE INSERT ON docDocumentLot BEGIN SELECT RAISE(ABORT, 'lote rechazado'); END");
    const auto failure = run("Save");
    ASSERT_TRUE(failure);
    EXPECT_NE(rt::describe(*failure).find("lote rechazado"), std::string::npos) << rt::describe(*failure);
    EXPECT_EQ(value("SELECT MAX(DocumentID) FROM docDocument"), before);
    // The ids in memory must go back as well: 0 for the document and the lot, negative for the
    // line. The second Save relies on this to write everything as new.
    EXPECT_EQ(current()->ID, 0);
    EXPECT_EQ(lot->DocumentLotID, 0);
    EXPECT_LT(p.items().Lots->Item(rt::Variant(1))->DocumentItemID, 0);  // still the new line's
    exec("DROP TRIGGER refuseLot");
    ASSERT_FALSE(run("Save")) << messages.last().text;
    EXPECT_EQ(
        value("SELECT Lot || ':' || Quantity FROM docDocumentLot WHERE DocumentID = ?", {rt::Variant(current()->ID)}),
        "CEM-2402:-2.0");
}

TEST_F(LotsSerialsWindow, AutomaticLotsTellTheirShortfallAfterTheSave) {
    eng->SaveDefaultValue("UseLotAutomatic", rt::Variant("1"));
    // Fewer units in lots (5 + 10) than the depot holds.
    exec("UPDATE docDocumentLot SET Quantity = 10 WHERE Lot = 'CEM-2402' AND Quantity > 0");
    // The lots hold 5 + 10 = 15 units and 18 are asked for, so 15 are assigned and 3 are missing.
    // The save still succeeds, with -15 stored and "3 de 18" in the message.
    newInvoice(6, 18);
    ASSERT_FALSE(run("Save")) << messages.last().text;
    const std::int32_t id = current()->ID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(value("SELECT SUM(Quantity) FROM docDocumentLot WHERE DocumentID = ?", {rt::Variant(id)}), "-15");
    EXPECT_EQ(messages.last().title, "Asignación de lote en automático");
    EXPECT_NE(messages.last().text.find("3 de 18"), std::string::npos) << messages.last().text;
}

}  // namespace lotsserialswindowtest
