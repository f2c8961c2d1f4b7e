// The demo's inventory count ("Inventario físico", module 42) typed as a clerk types it: the
// counted figure goes into "Cant. Presente"; "Cantidad" is the difference the save works out and
// takes no typing. The demo holds 15 hammers (MAR-16) in the general store: counting 12 books -3
// and leaves 12, and the count takes the next folio of its series as the store's other documents
// do.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EditorWindowTest.h"
#include "model/clsDocumentItem.h"
#include "platform/ui/ScriptControls.h"

namespace {

constexpr std::int32_t kCount = 42;

class InventoryCountWindow : public editortest::EditorWindow {
protected:
    // Enters a value as a person does ("ucGeneral.cboDepotFrom"); the script's refusal, empty when
    // the control took it.
    std::string enter(const std::string& control, const std::string& text) {
        try {
            ui::enterScriptValue(current()->widget(), *ui::parseControlName(control), text);
        } catch (const ui::ScriptError& e) {
            return e.what();
        }
        return {};
    }
    std::string hammersInStore() {
        return value(
            "SELECT CAST(SUM(Quantity) AS INTEGER) FROM orgProductKardex WHERE DepotID = 1 AND Cancelled = 0 AND "
            "ProductID = (SELECT ProductID FROM orgProduct WHERE ProductKey = 'MAR-16')");
    }
};

// Where a clerk may type the line's quantity: everywhere but in a count.
TEST_F(InventoryCountWindow, OnlyTheCountTakesItsQuantityFromTheCountedFigure) {
    struct Case {
        std::int32_t module;
        std::vector<std::pair<const char*, const char*>> header;
        std::string refusal;
    };
    const Case cases[] = {
        {40,  // a transfer
         {{"ucGeneral.cboDepotFrom", "Almacén general"}, {"ucGeneral.cboDepotTo", "Sucursal Centro"}},
         ""},
        {43, {{"ucGeneral.cboDepotFrom", "Almacén general"}}, ""},  // an entrance of finished goods
        {windowtest::kInvoices, {{"ucGeneral.cboBusinessEntity", "CONSTRUCCIONES DEL NORTE"}}, ""},
        {kCount,
         {{"ucGeneral.cboDepotFrom", "Almacén general"}},
         "Celda que no se puede modificar: ucGeneral.jgdItems[1].Quantity"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        prepareModule(c.module);
        main = mainFor(c.module, eng);
        open(0);
        for (const auto& [control, text] : c.header) EXPECT_EQ(enter(control, text), "");
        ASSERT_EQ(enter("ucGeneral.jgdItems[new].ProductKey", "MAR-16"), "");
        const double before = panel().items().line(1)->Quantity;
        EXPECT_EQ(enter("ucGeneral.jgdItems[1].Quantity", "12"), c.refusal);
        EXPECT_EQ(panel().items().line(1)->Quantity, c.refusal.empty() ? 12 : before);
        messages.queueAnswer(ui::MsgResult::No);
        closeWindow(*current());
    }
}

TEST_F(InventoryCountWindow, CountingTwelveOfFifteenHammersBooksMinusThreeUnderTheNextFolio) {
    ASSERT_EQ(hammersInStore(), "15");
    prepareModule(kCount);
    main = mainFor(kCount, eng);
    open(0);
    ASSERT_EQ(enter("ucGeneral.cboDepotFrom", "Almacén general"), "");
    ASSERT_EQ(enter("ucGeneral.jgdItems[new].ProductKey", "MAR-16"), "");
    ASSERT_EQ(enter("ucGeneral.jgdItems[1].QuantityInventory", "12"), "");
    const auto failure = saveWindow(kCount);
    ASSERT_FALSE(failure) << failure->description();
    const std::int32_t id = current()->ID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(value("SELECT CAST(Quantity AS INTEGER) || ':' || CAST(QuantityInventory AS INTEGER) FROM "
                    "docDocumentItem WHERE DocumentID = ?",
                    {rt::Variant(id)}),
              "-3:12");
    EXPECT_EQ(
        value("SELECT CAST(SUM(Quantity) AS INTEGER) FROM orgProductKardex WHERE DocumentID = ?", {rt::Variant(id)}),
        "-3");
    EXPECT_EQ(hammersInStore(), "12");
    EXPECT_EQ(value("SELECT FolioPrefix || ' ' || Folio FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)}),
              "IF 1");
}

}  // namespace
