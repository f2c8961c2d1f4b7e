// The ingredient dialog and the contract-line choice on a small database: the lots of the default
// entrance depot earliest first, the units, the code box, the OK checks and what OK hands back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "generation/ui/frmRecetaInsumos.h"
#include "generation/ui/frmRecetasProductSelection.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/ItemDataCombo.h"
#include "runtime/DateTime.h"

namespace {

class RecipeIngredientDialog : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // Lots are taken from the depot flagged in DefaultDepotIn, here depot 2. Depot 1 exists so
        // that lots stored elsewhere can be told apart.
        exec("INSERT INTO orgDepot (DepotID, DepotName, DefaultDepotIn) VALUES (1, 'Otro', 0), (2, 'Entrada', -1)");
        // Sin stock has a barcode but no lot in any depot. It is therefore a known product that
        // the ingredient list does not offer, which the code box cases rely on.
        exec(
            "INSERT INTO orgProduct (ProductID, ProductName, Unit, Barcode) VALUES (12, 'Glicerina', 'ml', '750100'), "
            "(13, 'Alcohol', 'l', '750200'), (14, 'Talco', 'g', '750300'), (15, 'Sin stock', 'g', '750400')");
        // Glicerina: L-9 expires last, L-7 first, L-8 in between; one lot elsewhere; Alcohol only
        // outside the entrance depot.
        exec(
            "INSERT INTO docDocumentLot (ProductID, DepotID, Lot, ExpirationDate, Quantity) VALUES "
            "(12, 2, 'L-9', '2026-01-10 00:00:00', 5), (12, 2, 'L-7', '2025-03-05 00:00:00', 40), "
            "(12, 2, 'L-8', '2025-06-01 00:00:00', 3), (12, 1, 'L-1', '2024-01-01 00:00:00', 9), "
            "(13, 1, 'A-1', '2025-01-01 00:00:00', 2), (14, 2, 'T-1', '2027-01-01 00:00:00', 1)");
        // The order of these rows matters to the unit test: reading both units of each row and
        // keeping first occurrences gives kg, g, mg, lb.
        exec(
            "INSERT INTO orgProductUnitConversion (ProductID, Unit1, UnitQty1, Unit2, UnitQty2) VALUES "
            "(14, 'kg', 1, 'g', 1000), (14, 'g', 1, 'mg', 1000), (14, 'kg', 1, 'lb', 2.2)");
    }
    // Initialised but not shown. Most tests call confirm or ResolveCode directly, and only the
    // Enter key test needs a visible window.
    std::unique_ptr<generation::frmRecetaInsumos> open() {
        auto dlg = std::make_unique<generation::frmRecetaInsumos>();
        dlg->init();
        return dlg;
    }
    static void pick(generation::frmRecetaInsumos& dlg, const QString& product) {
        const int at = dlg.cboInsumo->findText(product);
        dlg.cboInsumo->setCurrentIndex(at);
        // Qt emits activated for a user's choice and not when the index is set from code, so the
        // signal is sent by hand to imitate the user picking a product.
        emit dlg.cboInsumo->activated(at);
    }
    static std::vector<std::string> items(const ui::ItemDataCombo* combo) {
        std::vector<std::string> out;
        for (int i = 0; i < combo->ListCount(); ++i) out.push_back(combo->List(i).toStdString());
        return out;
    }
    static void type(generation::frmRecetaInsumos& dlg, const std::string& code) {
        dlg.txtCodigoInsumo->setText(QString::fromStdString(code));
        // Resolved directly, without the Enter key; how the key leads here has its own test.
        dlg.ResolveCode();
    }
    // An empty string stands for no message, which lets tests compare a success in the same way as
    // a refusal.
    std::string lastMessage() const { return messages.count() ? messages.last().text : std::string(); }
};

TEST_F(RecipeIngredientDialog, ProductPickedListsItsLotsEarliestFirstWithTheLotUnit) {
    auto dlg = open();
    EXPECT_EQ(items(dlg->cboInsumo), (std::vector<std::string>{"Alcohol", "Glicerina", "Talco"}));
    // Typed before the pick so that the empty box checked below shows that choosing a product
    // clears an old quantity.
    dlg->txtQuantity->setText("9");
    pick(*dlg, "Glicerina");
    const double d = rt::DateSerial(2025, 3, 5);
    EXPECT_EQ(items(dlg->cboLote),
              (std::vector<std::string>{
                  generation::frmRecetaInsumos::LotEntryText("L-7", d, 40, "ml"),
                  generation::frmRecetaInsumos::LotEntryText("L-8", rt::DateSerial(2025, 6, 1), 3, "ml"),
                  generation::frmRecetaInsumos::LotEntryText("L-9", rt::DateSerial(2026, 1, 10), 5, "ml")}));
    // A literal is compared here because the list above was built with the dialog's own formatting
    // function and would not notice a change in the format itself.
    EXPECT_EQ(dlg->cboLote->List(0).toStdString(), "L-7 - Caducidad: 05-mar-25 (40 ml)");
    EXPECT_EQ(dlg->cboLote->ListIndex(), 0);
    EXPECT_EQ(items(dlg->cboUnit), std::vector<std::string>{"ml"});
    EXPECT_EQ(dlg->cboUnit->ListIndex(), 0);
    EXPECT_TRUE(dlg->txtQuantity->text().isEmpty());
    // Stock only outside the entrance depot: listed, no lots.
    pick(*dlg, "Alcohol");
    // Alcohol has stock only in depot 1. That is enough to appear among the products, but the lot
    // box is filled from the entrance depot alone and stays empty.
    EXPECT_EQ(dlg->cboLote->ListCount(), 0);
}

TEST_F(RecipeIngredientDialog, ConversionUnitsOnceEachInOrderWithoutTheLotUnitPreselectedUnlessNamed) {
    auto dlg = open();
    pick(*dlg, "Talco");
    // g occurs in two conversions and kg in two, but each is listed once. The lot's unit is not
    // added separately; it gets preselected because a conversion names it. Glicerina has no
    // conversions, so there the lot unit ml is the whole list.
    EXPECT_EQ(items(dlg->cboUnit), (std::vector<std::string>{"kg", "g", "mg", "lb"}));
    EXPECT_EQ(dlg->cboUnit->Text().toStdString(), "g");
}

TEST_F(RecipeIngredientDialog, NoDefaultEntranceDepotGivesNoLots) {
    // The flag is removed before the dialog is opened. The code typed below names an existing lot,
    // so the refusal is due to the missing depot and not to the code.
    exec("UPDATE orgDepot SET DefaultDepotIn = 0");
    auto dlg = open();
    pick(*dlg, "Glicerina");
    EXPECT_EQ(dlg->cboLote->ListCount(), 0);
    type(*dlg, "12.L-7.20250305");
    EXPECT_EQ(lastMessage(), "No hay lotes disponibles para este producto");
}

TEST_F(RecipeIngredientDialog, CodeBox) {
    // A code is either a barcode or product.lot.yyyymmdd. A well-formed code for a lot that does
    // not exist still selects the product and falls back to the earliest lot. A missing part, a
    // product that is not a number or an impossible date such as 30 February is refused as a
    // whole, with nothing selected.
    struct Case {
        const char* code;
        const char* product;  // selected afterwards ("" none)
        int lot;              // selected lot (-1 none)
        const char* message;  // "" none
    } cases[] = {
        {"750100", "Glicerina", 0, ""},
        {"999999", "", -1, "Código incorrecto"},
        {"750400", "", -1, ""},  // a product that is not listed: nothing
        {"12.L-8.20250601", "Glicerina", 1, ""},
        {"12.L-8.20250602", "Glicerina", 0, ""},  // no such lot: the earliest
        {"12.L-7", "", -1, "Código incorrecto"},
        {"x.L-7.20250305", "", -1, "Código incorrecto"},
        {"12.L-7.20250230", "", -1, "Código incorrecto"},
        {"12.L-7.2025", "", -1, "Código incorrecto"},
        {"15.S-1.20250101", "", -1, "El producto ID15 no está disponible en la lista de insumos"},
        {"13.A-1.20250101", "Alcohol", -1, "No hay lotes disponibles para este producto"},
        {"75'0100", "", -1, "Código incorrecto"},
        {"12.L-7'; DELETE FROM orgProduct; --.20250305", "Glicerina", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new dialog for each code, so an expected empty selection cannot be confused with one
        // left by the case before. Messages do accumulate over the cases, hence the count taken
        // beforehand.
        auto dlg = open();
        const std::size_t before = messages.count();
        type(*dlg, c.code);
        EXPECT_EQ(dlg->cboInsumo->Text().toStdString(), c.product);
        EXPECT_EQ(dlg->cboLote->ListIndex(), c.lot);
        EXPECT_EQ(messages.count(), before + (*c.message ? 1 : 0));
        if (*c.message) {
            EXPECT_EQ(lastMessage(), c.message);
            EXPECT_EQ(messages.last().title, "Código de barras");
        }
    }
    auto dlg = open();
    // Very long input is handled like any other: ten thousand digits match no barcode, and a lot
    // name of that length is simply not found, which leads to the earliest lot.
    type(*dlg, std::string(10000, '7'));
    EXPECT_EQ(dlg->cboInsumo->ListIndex(), -1);
    type(*dlg, "12." + std::string(10000, 'L') + ".20250305");
    EXPECT_EQ(dlg->cboLote->ListIndex(), 0);
    // The four seeded products are still there, so the SQL text inside the lot part of a code
    // above was looked up as data and not run.
    EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM orgProduct")), 4);
}

TEST_F(RecipeIngredientDialog, EnterInTheCodeBoxResolvesWithoutAccepting) {
    auto dlg = open();
    dlg->show();
    dlg->txtCodigoInsumo->setFocus();
    dlg->txtCodigoInsumo->setText("12.L-9.20260110");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers at once and leaves the event with the caller, so a local object will do.
    // Return must stop at the code box; reaching the default button, it would accept or refuse the
    // dialog. Lot L-9 expires last and is thus at index 2.
    QApplication::sendEvent(dlg->txtCodigoInsumo, &press);
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->Cancelled);
    EXPECT_EQ(dlg->cboLote->ListIndex(), 2);
    dlg->hide();
}

TEST_F(RecipeIngredientDialog, TheFourOkChecksInOrderThenTheResult) {
    auto dlg = open();
    struct Step {
        std::function<void()> fill;
        const char* message;
    };
    // The steps build on one another in the same dialog, each passing the check before it. Alcohol
    // has no lots and so stops at the lot check. Glicerina preselects a lot but leaves the
    // quantity empty. Zero and text that is not a number get the same message as an empty box.
    const std::vector<Step> steps = {
        {[] {}, "Tiene que escojer un insumo en la lista"},
        {[&] { pick(*dlg, "Alcohol"); }, "Tiene que escojer un lote en la lista"},
        {[&] { pick(*dlg, "Glicerina"); }, "Tiene que asignar una cantidad de insumos"},
        {[&] { dlg->txtQuantity->setText("0"); }, "Tiene que asignar una cantidad de insumos"},
        {[&] { dlg->txtQuantity->setText("dos"); }, "Tiene que asignar una cantidad de insumos"},
        {[&] {
             dlg->txtQuantity->setText("2.5");
             dlg->cboUnit->setListIndex(-1);
         },
         "Tiene que asignar una unidad de medida"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.message);
        s.fill();
        dlg->confirm();
        EXPECT_TRUE(dlg->Cancelled);
        EXPECT_EQ(lastMessage(), s.message);
    }
    // The only thing still missing is the unit, so this confirm must pass without a message. The
    // lot and its expiry come from the preselected L-7.
    dlg->cboUnit->setListIndex(0);
    const std::size_t before = messages.count();
    dlg->confirm();
    EXPECT_EQ(messages.count(), before);
    EXPECT_FALSE(dlg->Cancelled);
    EXPECT_EQ(dlg->ProductID, 12);
    EXPECT_EQ(dlg->ProductName, "Glicerina");
    EXPECT_DOUBLE_EQ(dlg->Quantity, 2.5);
    EXPECT_EQ(dlg->Unit, "ml");
    EXPECT_EQ(dlg->Lote, "L-7");
    EXPECT_DOUBLE_EQ(dlg->Caducidad, rt::DateSerial(2025, 3, 5));
}

// Talco's lot T-1 holds 1 g: a quantity it cannot give, in any of the product's units, is refused
// and the dialog stays open.
TEST_F(RecipeIngredientDialog, AQuantityBeyondTheLotIsRefused) {
    // The quantity is compared in the lot's unit g. 0.002 kg is 2 g and too much, 500 mg is 0.5 g
    // and fits, and 0.001 kg is exactly 1 g, which is allowed: the limit itself may be taken.
    const struct {
        const char* quantity;
        const char* unit;
        bool taken;
    } cases[] = {
        {"1", "g", true}, {"1.5", "g", false}, {"0.002", "kg", false}, {"500", "mg", true}, {"0.001", "kg", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " " + c.unit);
        auto dlg = open();
        pick(*dlg, "Talco");
        dlg->txtQuantity->setText(c.quantity);
        dlg->cboUnit->setListIndex(dlg->cboUnit->findText(c.unit));
        // Emptied so that an accepted quantity reads as an empty last message instead of the
        // refusal from an earlier case.
        messages.clear();
        dlg->confirm();
        EXPECT_EQ(dlg->Cancelled, !c.taken);
        EXPECT_EQ(lastMessage(), c.taken ? "" : "La cantidad es mayor que la existencia del lote T-1 (1 g)");
    }
}

// Needs no seed of its own, since the lines offered come from a query made of literals.
class ContractLineChoice : public ModelDb {};

TEST_F(ContractLineChoice, FirstEntryPreselectedOkGivesItsTextClosingCancels) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close);
        generation::frmRecetasProductSelection dlg;
        // Both rows carry the same product id, as two contract lines of one product do. The text
        // is what tells them apart, and so it is what the caller reads back.
        dlg.rst = db->GetRecordset("SELECT 'Jarabe A' AS Description, 5 AS ProductID UNION ALL SELECT 'Jarabe B', 5",
                                   true, true);
        dlg.init();
        EXPECT_TRUE(dlg.Cancelled);
        // isVisibleTo answers whether the button would show once the dialog does, so it can be
        // asked before the dialog is shown.
        EXPECT_FALSE(dlg.cmdCancel->isVisibleTo(&dlg));
        ASSERT_EQ(dlg.cboProduct->ListCount(), 2);
        EXPECT_EQ(dlg.cboProduct->Text().toStdString(), "Jarabe A");
        // Filling the box reads the recordset to its end, so a caller that wants the rows
        // afterwards has to move back first.
        EXPECT_TRUE(dlg.rst->eof());
        if (close) {
            dlg.show();
            dlg.close();
            EXPECT_TRUE(dlg.Cancelled);
        } else {
            dlg.cmdOk->click();
            EXPECT_FALSE(dlg.Cancelled);
            EXPECT_EQ(dlg.cboProduct->Text().toStdString(), "Jarabe A");
        }
        // Released within the round that created it, after the last check that reads from it.
        db->Dispose(dlg.rst);
    }
}

}  // namespace
