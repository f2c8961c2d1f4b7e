// Putting a product into a line of the editor's real grid (offscreen, demo invoice module):
// the edit guard, the not-found path, units and coefficients, the "Disponibilidad" warnings,
// the first lot by expiry, the stock column, and the price list dialog shown by a line and on
// its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <map>

#include "EditorWindowTest.h"
#include "WindowTestSupport.h"
#include "editor/ui/ItemsGridController.h"
#include "editor/ui/frmPriceList.h"
#include "editor/ui/ucGeneral.h"
#include "platform/engine/Values.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/UnboundGrid.h"

namespace {

using windowtest::kInvoices;

// Products 50 (screws by the piece, a box holds 12; may not go below zero), 51 (no sale unit,
// base unit KG), 52 (a service, type 4), 53 (may go below zero). Depot 2 holds lots of 50:
// "B" expiring 2026-01-01, "A" without expiry, and "C" used up.
class ProductLineWindow : public editortest::EditorWindow {
protected:
    // Each product differs in the one trait a case needs. 50 and 52 have CanSaleNegative 0, while
    // 51 and 53 have -1, the stored form of true. 51 has a NULL UnitSale, so its line must fall
    // back to the base unit.
    void SetUp() override {
        EditorWindow::SetUp();
        const char* columns =
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, PriceList, CurrencyID, CostPrice, Unit, "
            "UnitSale, "
            "UnitBuy, UnitFiscal, SalePriceTypeID, ProductTypeID, CanSaleNegative, ApplyGlobalDiscount, Cuota) VALUES ";
        exec(std::string(columns) +
             "(50, 'PIJ-50', 'Pija', 2, 3, 1, 'PZA', 'PZA', 'PZA', 'PZA', 9, 1, 0, -1, 0.25), "
             "(51, 'ARE-51', 'Arena', 3, 3, 1, 'KG', NULL, 'KG', 'KG', 9, 1, -1, 0, 0), "
             "(52, 'SER-52', 'Instalación', 100, 3, 0, 'SER', 'SER', 'SER', 'SER', 9, 4, 0, 0, 0), "
             "(53, 'CLA-53', 'Clavo', 1, 3, 0.5, 'PZA', 'PZA', 'PZA', 'PZA', 9, 1, -1, 0, 0)");
        // One CAJ equals 12 PZA. A line in boxes therefore expects a coefficient of 12 and scales
        // the piece price and cost by it.
        exec(
            "INSERT INTO orgProductUnitConversion (ProductID, Unit1, UnitQty1, Unit2, UnitQty2) VALUES "
            "(50, 'CAJ', 1, 'PZA', 12)");
        // The rows are chosen so that a wrong lot query shows. The two C rows sum to 4 - 4 = 0, so
        // C must be skipped although it expires before B. D has the earliest date but lies in
        // depot 1, so a query that ignored the depot would pick it.
        exec(
            "INSERT INTO docDocumentLot (ProductID, DepotID, Lot, ExpirationDate, Quantity) VALUES "
            "(50, 2, 'B', '2026-01-01 00:00:00', 5), (50, 2, 'A', NULL, 3), (50, 2, 'C', '2025-01-01 00:00:00', 4), "
            "(50, 2, 'C', '2025-01-01 00:00:00', -4), (50, 1, 'D', '2024-01-01 00:00:00', 9)");
    }
    // Deletes before inserting, so the module holds one row for the key even if the demo data or
    // an earlier case already set it. Call it before opening the window whose behaviour depends on
    // the value.
    void parameter(const char* key, const char* value) {
        exec("DELETE FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ?",
             {rt::Variant(kInvoices), rt::Variant(key)});
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, ?, ?)",
             {rt::Variant(kInvoices), rt::Variant(key), rt::Variant(value)});
    }
    static ui::UnboundGrid& grid(editor::ucGeneral& p) { return p.grid(); }
    static int col(editor::ucGeneral& p, const char* key) {
        const int c = p.grid().columnIndex(QString::fromUtf8(key));
        // Valid column indexes start at 1. A misspelt key throws here instead of quietly reading
        // or writing some other cell.
        if (c <= 0) throw std::logic_error(std::string("no column ") + key);
        return c;
    }
    // Reads the grid's current row, as do number() and text(), which build on it. A test must
    // place the grid with setRow before using any of them.
    static rt::Variant cell(editor::ucGeneral& p, const char* key) { return p.grid().Value(col(p, key)); }
    static double number(editor::ucGeneral& p, const char* key) {
        return engine::toNumber(engine::getValue(cell(p, key)));
    }
    static std::string text(editor::ucGeneral& p, const char* key) { return engine::textOf(cell(p, key)); }
    static void set(editor::ucGeneral& p, const char* key, const rt::Variant& v) { p.grid().setValue(col(p, key), v); }
    // Opens a document (0: new) of the customer Construcciones del Norte and puts the grid on its
    // new row (on row 1 for a stored one).
    editor::ucGeneral& document(std::int32_t id, const std::map<std::string, rt::Variant>& window = {}) {
        // The form is opened first because the properties in `window` are set on the live window
        // object. They replace whatever opening gave it, and only the names listed are touched.
        openForm(id);
        editor::ucGeneral& p = panel();
        const rt::Variant frm{rt::ObjectRef(current())};
        for (const auto& [name, value] : window) rt::letProperty(frm, name, value);
        // The party is written straight into the state, without going through the window's own
        // choice of a customer.
        p.state().CustomerID = 2;
        p.state().BusinessEntityID = 3;
        ui::UnboundGrid& g = grid(p);
        // ItemCount() + 1 is the new-row line: with no items that is row 1. A stored document goes
        // to its first existing line instead.
        g.setRow(id == 0 ? g.ItemCount() + 1 : 1);
        // Drops whatever opening the window reported, so told() later holds just the messages of
        // the step under test.
        messages.clear();
        return p;
    }
    static void choose(editor::ucGeneral& p, const char* combo, std::int32_t depot) {
        auto* c = static_cast<ui::ItemDataCombo*>(p.control(combo));
        // The combo may not list the depot, and selecting a missing entry would leave nothing
        // chosen. The entry is added first when findItemData returns a negative index.
        if (c->findItemData(depot) < 0) c->AddItem(QStringLiteral("Sucursal Centro"), depot, -1);
        c->setListIndex(c->findItemData(depot));
    }
    // Flattens the recorded messages to "title: text" in the order shown. Comparing with an empty
    // vector thus proves that no message appeared.
    std::vector<std::string> told() const {
        std::vector<std::string> out;
        for (const auto& e : messages.entries()) out.push_back(e.title + ": " + e.text);
        return out;
    }
};

TEST_F(ProductLineWindow, TheEditGuardLeavesALockedDocumentAndFillsANewOne) {
    struct Case {
        const char* what;
        std::int32_t id;
        std::map<std::string, rt::Variant> window;
        bool filled;
    };
    // For a saved document either condition alone blocks the fill: locked CFDi data even with
    // AllowEdit true, or AllowEdit false with nothing locked. The last case shows that a new
    // document is filled even though AllowEdit is false.
    const std::vector<Case> cases = {
        {"saved, CFDi data locked", 6, {{"AllowEdit", rt::Variant(true)}, {"LockCFDData", rt::Variant(true)}}, false},
        {"saved, no right to edit", 6, {{"AllowEdit", rt::Variant(false)}, {"LockCFDData", rt::Variant(false)}}, false},
        {"saved and editable", 6, {{"AllowEdit", rt::Variant(true)}, {"LockCFDData", rt::Variant(false)}}, true},
        {"new without AllowEdit", 0, {{"AllowEdit", rt::Variant(false)}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        editor::ucGeneral& p = document(c.id, c.window);
        // Taken before the fill, so a refused case is compared with the stored line's own text and
        // not with a fixed string.
        const std::string before = text(p, "Description");
        p.itemsGrid().FillItemFromProduct(50);
        EXPECT_EQ(text(p, "Description"), c.filled ? "Pija" : before);
        // Checks both directions: a filled row must hold product 50, and a refused one must not.
        EXPECT_EQ(number(p, "ProductID") == 50, c.filled);
    }
}

TEST_F(ProductLineWindow, TheProductStepsOnTheGridRow) {
    using Check = std::function<void(editor::ucGeneral&)>;
    struct Case {
        const char* what;
        const char* stockAffectation;
        std::map<std::string, rt::Variant> window;
        std::map<std::string, rt::Variant> preset;
        std::int32_t product;
        std::vector<std::string> messages;
        Check check;
        bool noHeaderDepot = false;
    };
    // Expected for product 50, which may not go below zero. The available quantity is 0.00 here
    // even though SetUp gave the product lots in depot 2.
    const std::string shortfall =
        "Disponibilidad: Este producto solo tiene 0.00 PZA disponibles y no se puede vender en negativo";
    // Expected for product 53, which may go below zero and so gets this text instead of the
    // shortfall.
    const std::string present = "Disponibilidad: Este producto no tiene cantidad presente suficiente en este almacén";
    // "stock 0 for 3" is the base case that warns. The four after it each change one condition and
    // expect silence: the document type, the product type, the recipient, or the sign of
    // StockAffectation. The "present quantity" cases do the same around product 53, varying the
    // depot and the exact value -1. When adding a case, keep to one difference so a failure points
    // at its cause.
    const std::vector<Case> cases = {
        {"product 0 keeps price and description",
         "0",
         {},
         {{"UnitPrice", rt::Variant(15.0)}, {"Description", rt::Variant("a mano")}, {"Quantity", rt::Variant(0.0)}},
         0,
         {},
         [](editor::ucGeneral& p) {
             // The preset quantity of 0 is raised to 1, so the total is 1 x 15 = 15.
             EXPECT_DOUBLE_EQ(number(p, "Quantity"), 1);
             EXPECT_EQ(number(p, "ProductID"), 0);
             EXPECT_EQ(text(p, "Description"), "a mano");
             EXPECT_DOUBLE_EQ(number(p, "UnitPrice"), 15);
             EXPECT_DOUBLE_EQ(number(p, "Total"), 15);
         }},
        {"preset box of 12 pieces",
         "0",
         {},
         {{"Unit", rt::Variant("CAJ")}, {"Quantity", rt::Variant(2.0)}},
         50,
         {},
         [](editor::ucGeneral& p) {
             // The unit already on the row wins over the product's sale unit. Price is 2 x 12 = 24
             // a box, total 2 boxes x 24 = 48, and cost 1 x 12 = 12.
             EXPECT_EQ(text(p, "Unit"), "CAJ");
             EXPECT_DOUBLE_EQ(number(p, "CoefUnit"), 12);
             EXPECT_DOUBLE_EQ(number(p, "UnitPrice"), 24);
             EXPECT_DOUBLE_EQ(number(p, "Total"), 48);
             EXPECT_DOUBLE_EQ(number(p, "CostPrice"), 12);
             EXPECT_EQ(text(p, "ProductKey"), "PIJ-50");
             EXPECT_EQ(text(p, "Cuota"), "0.25");
             EXPECT_TRUE(rt::CBool(engine::getValue(cell(p, "ApplyGlobalDiscount"))));
         }},
        {"new line in its sale unit",
         "0",
         {},
         {},
         50,
         {},
         [](editor::ucGeneral& p) {
             EXPECT_EQ(text(p, "Unit"), "PZA");
             // No conversion applies when the line is in the sale unit, and the coefficient is
             // then 0, not 1. The price stays at the product's 2, so code that multiplies by
             // CoefUnit must treat 0 as "no conversion".
             EXPECT_DOUBLE_EQ(number(p, "CoefUnit"), 0);
             EXPECT_DOUBLE_EQ(number(p, "UnitPrice"), 2);
         }},
        {"empty sale unit takes the base unit",
         "0",
         {},
         {},
         51,
         {},
         [](editor::ucGeneral& p) { EXPECT_EQ(text(p, "Unit"), "KG"); }},
        {"stock 0 for 3", "-1", {}, {{"Quantity", rt::Variant(3.0)}}, 50, {shortfall}, {}},
        {"no warning on a quote",
         "-1",
         {{"DocumentTypeID", rt::Variant(1)}},
         {{"Quantity", rt::Variant(3.0)}},
         50,
         {},
         {}},
        {"no warning for a service", "-1", {}, {{"Quantity", rt::Variant(3.0)}}, 52, {}, {}},
        {"no warning on a supplier document",
         "-1",
         {{"DocRecipient", rt::Variant(2)}},
         {{"Quantity", rt::Variant(3.0)}},
         50,
         {},
         {}},
        {"no warning when the document adds stock", "1", {}, {{"Quantity", rt::Variant(3.0)}}, 50, {}, {}},
        {"present quantity with a depot",
         "-1",
         {},
         {{"Quantity", rt::Variant(3.0)}, {"DepotID", rt::Variant(2)}},
         53,
         {present},
         {}},
        {"present quantity without a depot", "-1", {}, {{"Quantity", rt::Variant(3.0)}}, 53, {}, {}, true},
        {"present quantity needs StockAffectation -1 exactly",
         "-2",
         {},
         {{"Quantity", rt::Variant(3.0)}, {"DepotID", rt::Variant(2)}},
         53,
         {},
         {}},
        {"first lot by expiry of the from-depot of a transfer",
         "-1",
         {{"DocRecipient", rt::Variant(4)}},
         {},
         50,
         {},
         [](editor::ucGeneral& p) {
             // A lot without an expiry date comes ahead of B, which expires in 2026, so A is taken
             // and the date cell stays empty.
             EXPECT_EQ(text(p, "Lot"), "A");
             EXPECT_EQ(text(p, "ExpirationDate"), "");
         }},
        {"no lot for a customer", "0", {}, {}, 50, {}, [](editor::ucGeneral& p) { EXPECT_EQ(text(p, "Lot"), ""); }},
        {"stock column shown",
         "0",
         {{"ShowProductStock", rt::Variant(true)}},
         {{"ProductStock", rt::Variant(7.0)}},
         50,
         {},
         [](editor::ucGeneral& p) { EXPECT_DOUBLE_EQ(number(p, "ProductStock"), 0); }},
        {"stock column off",
         "0",
         {{"ShowProductStock", rt::Variant(false)}},
         {{"ProductStock", rt::Variant(7.0)}},
         50,
         {},
         [](editor::ucGeneral& p) { EXPECT_DOUBLE_EQ(number(p, "ProductStock"), 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before document() opens the window for this case.
        parameter("StockAffectation", c.stockAffectation);
        editor::ucGeneral& p = document(0, c.window);
        // Depot 2 is the one whose lots SetUp filled. The transfer case takes its lot from this
        // combo.
        choose(p, "cboDepotFrom", 2);
        // Clears the header's depot too. Otherwise a line without a DepotID could still get one
        // from the header.
        if (c.noHeaderDepot) static_cast<ui::ItemDataCombo*>(p.control("cboDepot"))->setListIndex(-1);
        // Presets go in before the fill because it reads the row's unit, quantity and depot. They
        // also expose untouched cells: a ProductStock of 7 becomes 0 with the column shown and
        // stays 7 with it off.
        for (const auto& [key, value] : c.preset) set(p, key.c_str(), value);
        p.itemsGrid().FillItemFromProduct(c.product);
        EXPECT_EQ(told(), c.messages);
        // Cases that only concern messages leave `check` empty, and calling an empty std::function
        // would throw.
        if (c.check) c.check(p);
    }
}

// The price list dialog comes from a line of a product priced by list; confirmed with
// AskForPriceListOnEachItem 0 it is remembered in the window, and a new party asks again.
TEST_F(ProductLineWindow, APriceListChosenInTheDialogIsRememberedByTheWindow) {
    exec("UPDATE orgProduct SET SalePriceTypeID = 2 WHERE ProductID = 50");
    exec("INSERT INTO orgPriceList (PriceListID, PriceListName) VALUES (1, 'Mayoreo'), (2, 'Menudeo')");
    // Only list 2 has a price for product 50. Choosing list 1 must therefore end at the product's
    // own price of 2.
    exec(
        "INSERT INTO orgPriceListItem (PriceListID, ProductID, FromQuantity, Price, Discount) VALUES (2, 50, 0, 1.5, "
        "0)");
    eng->SaveDefaultValue("AskForPriceListOnEachItem", rt::Variant("0"));
    int shown = 0;
    // Must be called before the fill, which blocks while the dialog is modal; the zero timer then
    // fires inside the dialog's event loop. It works once, so each expected dialog needs its own
    // call. `list` is captured by value because the timer outlives this call, while `shown` refers
    // to the test's counter.
    auto pick = [&](std::int32_t list) {
        QTimer::singleShot(0, [&shown, list] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<editor::frmPriceList*>(w); d && d->isVisible()) {
                    ++shown;
                    d->cboPriceList->setListIndex(d->cboPriceList->findItemData(list));
                    d->cmdOK->click();
                }
        });
    };
    editor::ucGeneral& p = document(0);
    pick(2);
    p.itemsGrid().FillItemFromProduct(50);
    EXPECT_EQ(shown, 1);
    EXPECT_DOUBLE_EQ(number(p, "UnitPrice"), 1.5);
    const rt::Variant frm{rt::ObjectRef(current())};
    EXPECT_EQ(rt::CLng(rt::getProperty(frm, "PriceListID")), 2);
    // Hands the first line over, so the next fill works on a second, new line of the same window.
    grid(p).Update();
    grid(p).setRow(grid(p).ItemCount() + 1);
    // No pick is queued this time: the count stays at 1 and the price of 1.5 comes from the
    // remembered list 2.
    p.itemsGrid().FillItemFromProduct(50);
    EXPECT_EQ(shown, 1);
    EXPECT_DOUBLE_EQ(number(p, "UnitPrice"), 1.5);
    // Choosing a party resets the window's list.
    rt::letProperty(frm, "PriceListID", rt::Variant(0));
    pick(1);
    p.itemsGrid().FillItemFromProduct(50);
    EXPECT_EQ(shown, 2);
    // List 1 has no row for the product, so the price falls back from 1.5 to the product's own 2.
    EXPECT_DOUBLE_EQ(number(p, "UnitPrice"), 2);
}

// The dialog on its own: live lists in name order, OK without a choice refused, OK with one,
// and the close box.
class PriceListDialog : public editortest::EditorWindow {
protected:
    // Shows the dialog; `act` works it while it is shown modally.
    std::unique_ptr<editor::frmPriceList> show(const std::function<void(editor::frmPriceList&)>& act) {
        auto dialog = std::make_unique<editor::frmPriceList>();
        // The engine is handed over before init(), after which the combo already holds the lists.
        dialog->Baltrum = eng;
        dialog->init();
        editor::frmPriceList* d = dialog.get();
        // Queued before exec(), which does not return until the dialog closes; the timer runs in
        // its modal loop.
        QTimer::singleShot(0, [d, act] {
            act(*d);
            // Closes a dialog that `act` left open, for instance when a failed ASSERT returned
            // from it early. Without this exec() would never return and the test would hang.
            if (d->isVisible()) d->reject();
        });
        dialog->exec();
        // The closed dialog is returned so the caller can still read Cancelled and PriceListID.
        return dialog;
    }
    static QStringList entries(const editor::frmPriceList& d) {
        QStringList list;
        for (int i = 0; i < d.cboPriceList->ListCount(); ++i) list << d.cboPriceList->List(i);
        return list;
    }
};

TEST_F(PriceListDialog, WithoutListsOkIsRefusedAndOnlyCancelLeaves) {
    // The only list is a deleted one, so the combo must come up completely empty.
    exec("INSERT INTO orgPriceList (PriceListID, PriceListName, DeletedOn) VALUES (1, 'Vieja', '2024-01-01 00:00:00')");
    auto d = show([this](editor::frmPriceList& dlg) {
        EXPECT_EQ(dlg.windowTitle(), QString("Lista de precios"));
        EXPECT_EQ(dlg.Label1->text(), QString("Lista"));
        EXPECT_EQ(dlg.cmdOK->text(), QString("&Aceptar"));
        EXPECT_EQ(dlg.cmdCancel->text(), QString("&Cancelar"));
        EXPECT_TRUE(dlg.Shape1->styleSheet().contains("193, 217, 241"));
        EXPECT_EQ(dlg.cboPriceList->ListCount(), 0);
        dlg.cmdOK->click();
        // A refused OK keeps the dialog open, so Cancel can still be clicked below.
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, "Tiene que seleccionar una lista de precios");
        EXPECT_EQ(messages.last().title, "Validación");
        EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
        dlg.cmdCancel->click();
    });
    EXPECT_TRUE(d->Cancelled);
}

TEST_F(PriceListDialog, LiveListsInNameOrderOkGivesTheIdAndTheCloseBoxCancels) {
    exec(
        "INSERT INTO orgPriceList (PriceListID, PriceListName, DeletedOn) VALUES (4, 'Mayoreo', NULL), "
        "(5, 'Borrada', '2024-01-01 00:00:00'), (6, 'Distribuidor', NULL), (7, NULL, NULL)");
    auto chosen = show([](editor::frmPriceList& dlg) {
        // The deleted list 5 is absent. List 7 has a NULL name, shows as an empty text and sorts
        // first.
        EXPECT_EQ(entries(dlg), (QStringList{"", "Distribuidor", "Mayoreo"}));
        EXPECT_EQ(dlg.cboPriceList->ListIndex(), -1);
        // Index 1 is "Distribuidor", whose id is 6. The id has to come from the entry's data, not
        // from its position.
        dlg.cboPriceList->setListIndex(1);
        dlg.cmdOK->click();
    });
    EXPECT_FALSE(chosen->Cancelled);
    EXPECT_EQ(chosen->PriceListID, 6);
    auto closed = show([](editor::frmPriceList& dlg) {
        // A list is selected before closing, to show that the close box counts as a cancel even
        // with a choice made.
        dlg.cboPriceList->setListIndex(2);
        dlg.close();
    });
    EXPECT_TRUE(closed->Cancelled);
}

}  // namespace
