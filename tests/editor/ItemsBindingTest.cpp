// The items grid's rows as the editor's lines over a small database: what an edited row stores
// (percentages, the never-written id, refused typing), new rows' provisional keys, deleted rows'
// stubs and the serial numbers and lots they mark, row i = line i after each step, and the Lot
// cell's available lots kept apart from the document's lots.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "editor/ItemsBinding.h"
#include "editor/LiveTotals.h"
#include "logistics/clsLot.h"
#include "logistics/clsLots.h"
#include "logistics/clsSerialNumber.h"
#include "logistics/clsSerialNumbers.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"

using editor::ItemsBinding;
using rt::Variant;

namespace {

// GoogleTest builds a new fixture for each test, so every test starts with an empty binding and
// its own database.
class ItemsBindingTest : public ModelDb {
protected:
    // A grid of a few columns, in this order.
    ItemsBinding::Columns columns{
        {"DocumentItemID", "Quantity", "Description", "DiscountPerc", "UnitPrice", "CostPrice"}, nullptr};
    // The values must follow the order of the columns member, since writeRow matches a value to
    // its field by position. Cost comes last and may be left out.
    std::vector<Variant> row(Variant id, Variant qty, Variant description, Variant discount, Variant price,
                             Variant cost = Variant(0.0)) {
        return {id, qty, description, discount, price, cost};
    }
    // Line keys and ids in line order.
    static std::vector<std::string> keys(ItemsBinding& b) {
        // Each entry joins key and id, as in "ID-1=-1", so one comparison checks order, keys and
        // ids together.
        std::vector<std::string> out;
        for (const auto& l : b.DocumentItems()) out.push_back(l->Key + "=" + std::to_string(l->DocumentItemID));
        return out;
    }
    ItemsBinding binding;
};

TEST_F(ItemsBindingTest, AnEditedRowStoresPercentagesAsTypedOrDividedAndNeverItsId) {
    struct Case {
        Variant typed;
        double stored;
    };
    // Only a percent sign divides by 100: "16%" is stored as 0.16, while a bare "16" stays 16. A
    // number that is not text is stored unchanged.
    const Case cases[] = {{Variant("16%"), 0.16}, {Variant("0.16"), 0.16}, {Variant("16"), 16}, {Variant(0.05), 0.05}};
    std::string key = "ID5";
    auto line = binding.DocumentItems().Add(key);
    line->DocumentItemID = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(rt::CStr(c.typed));
        // Row 1 is the first line, as rows count from one. The id cell says 99 on purpose, to show
        // that it cannot overwrite the line's 5. Quantity 3 and cost 1.5 are what the total
        // further down is computed from.
        const auto refused = binding.writeRow(
            1, columns, row(Variant(99), Variant("3"), Variant("Tornillo"), c.typed, Variant("2.5"), Variant("1.5")));
        // writeRow returns one message for each cell it refused, so an empty list means the whole
        // row was taken.
        EXPECT_TRUE(refused.empty());
        EXPECT_DOUBLE_EQ(line->DiscountPerc, c.stored);
        EXPECT_EQ(line->DocumentItemID, 5);  // the DocumentItemID cell is never written
        EXPECT_TRUE(line->isDirty);
        // The line's cost is the totals' to write, which follow every edit.
        editor::computeLiveTotals(eng, binding.DocumentItems(), editor::LiveTotalsDocument{});
        EXPECT_DOUBLE_EQ(line->TotalCost, 4.5);  // CostPrice x Quantity
    }
}

// A refused cell must leave the stored number alone; it must not become zero or a cut-off value.
TEST_F(ItemsBindingTest, HostileTypingIsRefusedAndTheLineKeepsItsValue) {
    std::string key = "ID5";
    auto line = binding.DocumentItems().Add(key);
    line->Quantity = 2;
    line->UnitPrice = 10;
    // Three hundred sevens come to about 7.8e299, which still fits a double. Its refusal therefore
    // cannot rest on overflow alone, unlike that of 1e400.
    const std::string digits300(300, '7');
    struct Case {
        const char* what;
        std::size_t column;  // Quantity 1, UnitPrice 4
        Variant typed;
    };
    const Case cases[] = {
        {"letters in a quantity", 1, Variant("abc")},        {"1e400 in a quantity", 1, Variant("1e400")},
        {"300 digits in a quantity", 1, Variant(digits300)}, {"letters in a price", 4, Variant("abc")},
        {"1e400 in a price", 4, Variant("1e400")},           {"300 digits in a price", 4, Variant(digits300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All other cells are valid, so exactly one message can come back. Quantity and price
        // repeat what the line already holds, 2 and 10, which lets the same two checks serve every
        // case.
        std::vector<Variant> values = row(Variant(5), Variant(2.0), Variant("Tuerca"), Variant(0.0), Variant(10.0));
        // The index is the cell's place in the columns member; changing the column order there
        // means changing the cases here.
        values[c.column] = c.typed;
        const auto refused = binding.writeRow(1, columns, values);
        ASSERT_EQ(refused.size(), 1u);
        EXPECT_NE(refused[0].find("no es un número válido"), std::string::npos) << refused[0];
        EXPECT_DOUBLE_EQ(line->Quantity, 2);
        EXPECT_DOUBLE_EQ(line->UnitPrice, 10);
    }
    // An apostrophe in a description is kept as typed.
    EXPECT_TRUE(
        binding
            .writeRow(1, columns,
                      row(Variant(5), Variant("4"), Variant("Llave 1/2' de O'Brien"), Variant(0.0), Variant("12.75")))
            .empty());
    // The same line takes a valid row after six refused ones, so a refusal leaves nothing behind
    // that blocks later edits.
    EXPECT_EQ(line->Description, "Llave 1/2' de O'Brien");
    EXPECT_DOUBLE_EQ(line->Quantity, 4);
    EXPECT_DOUBLE_EQ(line->UnitPrice, 12.75);
}

// Here the grid keeps no copy of its own: setCellValue writes to the line and cellValue reads it
// back, so each case sees what the earlier ones stored.
TEST_F(ItemsBindingTest, AsTheGridsRowSourceACellReadsAndStoresItsLineAtOnce) {
    std::string key = "ID5";
    auto line = binding.DocumentItems().Add(key);
    line->DocumentItemID = 5;
    line->Quantity = 2;
    // Reset after the setup so that the flag found true at the end can only come from the cell
    // edits.
    line->isDirty = false;
    std::vector<std::string> told;
    // Replaces told with the latest messages, so the size check sees a single refusal.
    binding.Refused = [&told](const std::vector<std::string>& messages) { told = messages; };
    // Supplies the heading used in the refusal text. Only Quantity is translated, which is why the
    // message must say Cantidad and not the field's key.
    binding.Caption = [](const std::string& k) { return k == "Quantity" ? std::string("Cantidad") : k; };
    struct Case {
        const char* key;
        Variant typed;
        bool accepted;
        Variant shown;  // what the cell reads afterwards
    };
    // Order matters: the refused "abc" must still show the 3 stored by the case before it. Typing
    // 99 into the id cell counts as accepted but is not stored, so the cell goes on showing 5.
    const Case cases[] = {
        {"Quantity", Variant("3"), true, Variant(3.0)},
        {"Quantity", Variant("abc"), false, Variant(3.0)},
        {"DiscountPerc", Variant("16%"), true, Variant(0.16)},
        {"Description", Variant("Llave 1/2' de O'Brien"), true, Variant("Llave 1/2' de O'Brien")},
        {"DocumentItemID", Variant(99), true, Variant(5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + rt::CStr(c.typed));
        told.clear();
        // The column number is 2 for every case while the key changes, so it is the key that picks
        // the field.
        EXPECT_EQ(binding.setCellValue(1, 2, c.key, c.typed), c.accepted);
        EXPECT_EQ(told.empty(), c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(told.size(), 1u);
            EXPECT_NE(told[0].find("de la columna Cantidad no es un número válido"), std::string::npos) << told[0];
        }
        // Both sides are compared as text, so the check is about the value shown and not about the
        // Variant's inner type.
        EXPECT_EQ(rt::CStr(binding.cellValue(1, 2, c.key)), rt::CStr(c.shown));
    }
    EXPECT_TRUE(line->isDirty);
    EXPECT_TRUE(binding.cellValue(2, 2, "Quantity").isEmpty());         // no line, no value
    EXPECT_TRUE(binding.setCellValue(2, 2, "Quantity", Variant(1.0)));  // nothing to store into
    // The write to row 2 was accepted without creating a line.
    EXPECT_EQ(binding.count(), 1);
}

TEST_F(ItemsBindingTest, NewRowsTakeProvisionalKeysAndRowIStaysLineI) {
    auto values = row(Variant(), Variant("1"), Variant("A"), Variant(0.0), Variant("1"));
    binding.addRow(columns, values);
    EXPECT_EQ(rt::CLng(values[0]), -1);  // the new id goes back into the row's DocumentItemID cell
    // The row is built anew because addRow put -1 into the id cell of the previous one; a new row
    // has to arrive with that cell empty.
    values = row(Variant(), Variant("1"), Variant("B"), Variant(0.0), Variant("1"));
    binding.addRow(columns, values);
    EXPECT_EQ(keys(binding), (std::vector<std::string>{"ID-1=-1", "ID-2=-2"}));

    std::string failure;
    // Removing the first line moves B up to row 1, which is what the numbering checks below depend
    // on.
    ASSERT_TRUE(binding.deleteRow(1, 7, false, false, failure));
    EXPECT_EQ(binding.DocumentItemsDelete().Count(), 0);  // a line never saved leaves no stub
    values = row(Variant(), Variant("1"), Variant("C"), Variant(0.0), Variant("1"));
    binding.addRow(columns, values);
    // The deletion freed -1, so C takes it again while -2 is still in use. The new line goes to
    // the end, so ids do not tell line order.
    EXPECT_EQ(keys(binding), (std::vector<std::string>{"ID-2=-2", "ID-1=-1"}));
    // Reads each row through the cell and through the line itself, which must agree once a
    // deletion has shifted the rows.
    for (int r = 1; r <= binding.count(); ++r)
        EXPECT_EQ(rt::CStr(binding.cellValue(r, 3, "Description")), binding.line(r)->Description);
    EXPECT_EQ(binding.line(1)->Description, "B");
    EXPECT_EQ(binding.line(2)->Description, "C");
}

TEST_F(ItemsBindingTest, DeletingASavedLineLeavesAStubAndMarksItsSerialsAndLots) {
    for (std::int32_t id : {10, 11}) {
        std::string key = "ID" + std::to_string(id);
        binding.DocumentItems().Add(key)->DocumentItemID = id;
    }
    std::string key = "IDNew";
    binding.DocumentItems().Add(key);  // -1, never saved
    binding.SerialNumbers = std::make_shared<logistics::clsSerialNumbers>();
    binding.Lots = std::make_shared<logistics::clsLots>();
    // Gives each of the three lines one serial number and one lot. The key is set back to "IDNew"
    // before each Add, so every entry asks for a new key of its own.
    for (std::int32_t id : {10, 11, -1}) {
        std::string k = "IDNew";
        binding.SerialNumbers->Add(k)->DocumentItemID = id;
        k = "IDNew";
        binding.Lots->Add(k)->DocumentItemID = id;
    }
    // Counts entries of a line that carry both a deletion date and user 7, the one passed to
    // deleteRow. With one serial and one lot per line, 2 means both were marked and 0 means
    // neither.
    auto markedFor = [&](std::int32_t id) {
        int n = 0;
        for (const auto& s : *binding.SerialNumbers)
            n += s->DocumentItemID == id && !s->DeletedOn.isNull() && !s->DeletedOn.isEmpty() && s->DeletedBy == 7;
        for (const auto& l : *binding.Lots)
            n += l->DocumentItemID == id && !l->DeletedOn.isNull() && !l->DeletedOn.isEmpty() && l->DeletedBy == 7;
        return n;
    };

    std::string failure;
    ASSERT_TRUE(binding.deleteRow(1, 7, true, true, failure));  // the saved line 10
    ASSERT_EQ(binding.DocumentItemsDelete().Count(), 1);
    // The stub keeps the key and id of the removed line and records who deleted it and when.
    const auto stub = binding.DocumentItemsDelete().Item(Variant(1));
    EXPECT_EQ(stub->Key, "ID10");
    EXPECT_EQ(stub->DocumentItemID, 10);
    EXPECT_EQ(stub->DeletedBy, 7);
    EXPECT_FALSE(stub->DeletedOn.isEmpty());
    EXPECT_EQ(markedFor(10), 2);
    EXPECT_EQ(markedFor(11), 0);

    ASSERT_TRUE(binding.deleteRow(2, 7, true, true, failure));  // the new line: no stub, still marked
    EXPECT_EQ(binding.DocumentItemsDelete().Count(), 1);
    EXPECT_EQ(markedFor(-1), 2);
    EXPECT_EQ(keys(binding), (std::vector<std::string>{"ID11=11"}));

    // Only one line is left, so row 5 does not exist. The call returns false with a reason in
    // failure.
    EXPECT_FALSE(binding.deleteRow(5, 7, true, true, failure));  // no such row: nothing removed
    EXPECT_FALSE(failure.empty());
    EXPECT_EQ(binding.count(), 1);
}

TEST_F(ItemsBindingTest, BindingTakesQuantityInitOnlyForLinesWithAProduct) {
    std::string a = "IDNew", b = "IDNew";
    auto product = binding.DocumentItems().Add(a);
    product->ProductID = 3;
    product->Quantity = 2.125;
    auto text = binding.DocumentItems().Add(b);
    text->Quantity = 9;
    // The preset 1 differs from the quantity 9, so it would show if bind overwrote a line that has
    // no product.
    text->QuantityInit = 1;
    // bind returns the number of lines, counting those whose QuantityInit it leaves alone.
    EXPECT_EQ(binding.bind(), 2);
    EXPECT_DOUBLE_EQ(product->QuantityInit, 2.125);
    EXPECT_DOUBLE_EQ(text->QuantityInit, 1);
    ItemsBinding empty;
    EXPECT_EQ(empty.bind(), 0);
}

TEST_F(ItemsBindingTest, TheLotCellsAvailableLotsStayOutOfTheDocumentsLots) {
    exec("INSERT INTO orgProduct (ProductID, ProductName, Unit) VALUES (4, 'Vacuna', 'pieza')");
    // Two lots of product 4 held by document 1. They are what can be chosen from, not what the
    // edited document has taken.
    exec(
        "INSERT INTO docDocumentLot (DocumentID, DocumentItemID, Quantity, ProductID, Lot, ExpirationDate, DepotID) "
        "VALUES (1, 1, 5, 4, 'L-7', '2027-03-01', 1), (1, 2, 3, 4, 'L-8', '2027-06-01', 1)");
    binding.Lots = std::make_shared<logistics::clsLots>();
    std::string k = "IDNew";
    // The document's own lots start with a single entry, assigned to an unsaved line. Loading the
    // choices must neither add to it nor replace it.
    auto assigned = binding.Lots->Add(k);
    assigned->DocumentItemID = -1;
    assigned->Lot = "L-7";
    assigned->Quantity = 1;

    binding.loadAvailableLots(4);
    ASSERT_EQ(binding.Lots->Count(), 1);  // the lot save stores only what the lines took
    EXPECT_EQ(binding.Lots->Item(Variant(1))->DocumentItemID, -1);
    ASSERT_TRUE(binding.AvailableLots);
    EXPECT_EQ(binding.AvailableLots->Count(), 2);
    // Product 0 empties the list of choices, and the collection itself stays usable.
    binding.loadAvailableLots(0);
    EXPECT_EQ(binding.AvailableLots->Count(), 0);
}

TEST(TransferStock, WarnsWhenATransferMovesMoreThanThePresentStock) {
    struct Case {
        double present, quantity;
        const char* warning;
    };
    // The warning depends on the quantity exceeding the stock, so 3 of 3 and 0 of 0 give none. No
    // stock and a stock of exactly 1 have wordings of their own; other amounts are printed as they
    // are, such as 2.5.
    const Case cases[] = {
        {0, 1, "No hay unidades presente en este almacén"},
        {1, 2, "Solo hay 1 unidad presente en este almacén"},
        {2.5, 3, "Solo hay 2.5 unidade(s) presente en este almacén"},
        {3, 3, ""},
        {0, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(editor::transferStockWarning(c.present, c.quantity), c.warning) << c.present;
}

}  // namespace
