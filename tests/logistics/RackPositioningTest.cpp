// The rack positioning without its window: first rows split by pallet, rows written, added and
// deleted, products typed or chosen, the summary per product key and the layout steps.
#include <string>
#include <vector>

#include "LogisticsFixture.h"
#include "logistics/RackPositioning.h"

namespace {

using logistics::RackLayout;
using logistics::RackPositioning;

// Exercises RackPositioning as a plain object, without a window. A test sets the document and its
// products or rack rows, calls open(), and then edits rows through cell vectors or resolves typed
// products. Rows live in DocumentRacks, and the summary compares them with the document's
// quantities per product key. Setup has to come before open(), which builds the first rows from
// the products.
class PositioningDb : public LogisticsDb {
protected:
    // A product entry of the document: a line of `quantity` units of product 10 (key P10).
    std::shared_ptr<model::clsProduct> product(RackPositioning& p, std::int32_t id, const std::string& key,
                                               const std::string& name, double quantity, std::int16_t pallet,
                                               std::int32_t line) {
        // The list is created on first use, so a test can call this several times to put more
        // products on the same document.
        if (!p.Products) p.Products = std::make_shared<model::clsProducts>();
        std::string k = "IDNew";
        auto e = p.Products->Add(k);
        e->ProductID = id;
        e->ProductKey = key;
        e->ProductName = name;
        e->Quantity = quantity;
        e->BoxesPerPallet = pallet;
        // The line id travels in AltID and comes out as DocumentItemID on the rows that open()
        // builds, the 4 in "10@4".
        e->AltID = line;
        return e;
    }
    // Writes each summary row as key=document/rack/assigned, so P10=25/25/15 means 25 on the
    // document, 25 in rows and 15 in rows that have a rack.
    static std::string summaryOf(const RackPositioning& p) {
        std::string out;
        for (const auto& r : p.summary())
            out += (out.empty() ? "" : " ") + r.ProductKey + "=" + number(r.DocumentQuantity) + "/" +
                   number(r.RackQuantity) + "/" + number(r.AssignedQuantity);
        return out;
    }
    static std::string quantities(const RackPositioning& p) {
        return listed(*p.DocumentRacks, [](const logistics::clsDocumentRack& r) {
            return number(r.Quantity) + "@" + std::to_string(r.DocumentItemID);
        });
    }
    static rt::Variant cell(const std::vector<rt::Variant>& cells, const char* key) {
        return cells.at(static_cast<std::size_t>(RackPositioning::columnOf(key) - 1));
    }
};

TEST_F(PositioningDb, FirstRowsAreSplitByPallet) {
    struct Case {
        double quantity;
        std::int16_t pallet;
        std::string rows;
    };
    // Full pallets come first and the rest goes in a last row: 25 by 10 gives 10, 10 and 5, while
    // 20 gives two rows and no empty third. Zero still gets one row, and a negative quantity stays
    // whole.
    const Case cases[] = {
        {25, 10, "ID-1=10@4 ID-2=10@4 ID-3=5@4"},
        {20, 10, "ID-1=10@4 ID-2=10@4"},
        {0, 10, "ID-1=0@4"},
        {-25, 10, "ID-1=-25@4"},
        {25, 0, "ID-1=25@4"},  // no pallet size: one row, the split would never end
        {25, -3, "ID-1=25@4"},
    };
    for (const Case& c : cases) {
        RackPositioning p;
        p.DocumentID = 1;
        product(p, 10, "P10", "Producto 10", c.quantity, c.pallet, 4);
        p.open();
        EXPECT_EQ(quantities(p), c.rows) << c.quantity << "/" << c.pallet;
        for (const auto& r : *p.DocumentRacks) {
            EXPECT_EQ(r->DocumentID, 1);
            EXPECT_EQ(r->CreatedBy, 7);
            EXPECT_EQ(r->ProductKey, "P10");
            // A fresh row has no place yet; the user has to assign the rack, and until then it
            // does not count as assigned.
            EXPECT_EQ(r->Rack, "");
        }
    }
}

TEST_F(PositioningDb, SummaryAddsRowsAndPlacedRowsPerKey) {
    RackPositioning in;
    in.DocumentID = 1;
    product(in, 10, "P10", "Producto 10", 25, 10, 4);
    in.open();
    EXPECT_EQ(summaryOf(in), "P10=25/25/0");
    auto cells = in.rowCells(1);
    // columnOf counts from 1 and the vector from 0, hence the - 1. The change stays in this copy
    // of the cells until writeRow puts it into the row.
    cells[RackPositioning::columnOf("Rack") - 1] = rt::Variant("A-01");
    in.writeRow(1, cells);
    cells = in.rowCells(3);
    cells[RackPositioning::columnOf("Rack") - 1] = rt::Variant("A-02");
    in.writeRow(3, cells);
    // Rows 1 and 3 now have racks, so 10 + 5 = 15 is assigned; row 2 adds its 10 below and
    // completes the 25.
    EXPECT_EQ(summaryOf(in), "P10=25/25/15");
    cells = in.rowCells(2);
    cells[RackPositioning::columnOf("Rack") - 1] = rt::Variant("A-02");
    in.writeRow(2, cells);
    EXPECT_EQ(summaryOf(in), "P10=25/25/25");

    RackPositioning out;
    out.DocumentID = 1;
    product(out, 10, "P10", "Producto 10", -25, 10, 4);
    out.open();
    // The sign is kept through rows and summary, so outgoing quantities compare as -25 against
    // -25.
    EXPECT_EQ(summaryOf(out), "P10=-25/-25/0");

    // A row typed for a product not on the document adds its own summary row.
    std::vector<rt::Variant> typed(RackPositioning::columnKeys().size());
    typed[RackPositioning::columnOf("Quantity") - 1] = rt::Variant(5);
    typed[RackPositioning::columnOf("ProductKey") - 1] = rt::Variant("P11");
    typed[RackPositioning::columnOf("Description") - 1] = rt::Variant("Producto 11");
    in.addRow(typed);
    EXPECT_EQ(summaryOf(in), "P10=25/25/25 P11=0/5/0");
    // The split made three rows, so the typed one is the fourth. Its zero ids mark a row that is
    // neither stored nor tied to a document line, while DocumentID comes from the positioning
    // itself.
    const auto added = in.DocumentRacks->Item(rt::Variant(4));
    EXPECT_EQ(added->DocumentRackID, 0);
    EXPECT_EQ(added->DocumentItemID, 0);
    EXPECT_EQ(added->DocumentID, 1);
}

TEST_F(PositioningDb, DeletingAStoredRowLeavesARemovalRecord) {
    exec("INSERT INTO docDocumentRack (DocumentRackID, DocumentID, ProductID, Quantity) VALUES (57, 1, 10, 5)");
    RackPositioning p;
    p.DocumentID = 1;
    // Rows loaded beforehand are kept by open(), so the test works on the stored row 57 and needs
    // no products.
    p.DocumentRacks = std::make_shared<logistics::clsDocumentRacks>();
    p.DocumentRacks->Load(1, 1);
    p.open();
    p.addRow(std::vector<rt::Variant>(RackPositioning::columnKeys().size()));
    p.deleteRow(2);  // never stored: no trace
    // The removal list is created when a stored row is first deleted, so code that reads it must
    // allow for a null pointer.
    EXPECT_EQ(p.DocumentRacksDelete, nullptr);
    p.deleteRow(5);  // no such row
    p.deleteRow(1);
    ASSERT_NE(p.DocumentRacksDelete, nullptr);
    // The removal record is keyed by the stored id, and carries the id, user and time that a later
    // save of the list needs.
    const auto removal = p.DocumentRacksDelete->Item(rt::Variant("ID57"));
    ASSERT_NE(removal, nullptr);
    EXPECT_EQ(removal->DocumentRackID, 57);
    EXPECT_EQ(removal->DeletedBy, 7);
    EXPECT_FALSE(removal->DeletedOn.isEmpty());
    EXPECT_EQ(p.DocumentRacks->Count(), 0);
}

TEST_F(PositioningDb, TypedKeysAndNamesResolveLiterally) {
    exec(
        "INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (20, 'O''R', 'Tubo 50%'), "
        "(21, 'X%', 'Tubo ''A''')");
    RackPositioning p;
    product(p, 10, "P10", "Producto 10", 5, 10, 4);
    product(p, 12, "", "Sin clave", 5, 10, 5);
    p.open();
    struct Case {
        std::string column;
        std::string text;
        std::string expected;  // ProductID/key/description, "-" for a cell left alone, "none"
    };
    // A product on the document also fills the other column, whereas a catalogue match returns the
    // id alone and an unknown text gives id 0. Percent signs and quotes are ordinary characters:
    // "X%" finds product 21, but "%" and "Tubo%" find nothing.
    const Case cases[] = {
        {"ProductKey", "P10", "10/-/Producto 10"},
        {"ProductKey", "p10", "10/-/-"},  // not in the list (case counts); the catalogue ignores case
        {"ProductKey", "P11", "11/-/-"},  // not on the document: the catalogue
        {"ProductKey", "O'R", "20/-/-"},
        {"ProductKey", "X%", "21/-/-"},
        {"ProductKey", "%", "0/-/-"},
        {"ProductKey", "' OR '1'='1", "0/-/-"},
        {"Description", "Sin clave", "12//-"},
        {"Description", "Tubo 'A'", "21/-/-"},
        {"Description", "Tubo%", "0/-/-"},
        {"ProductKey", "", "none"},
        {"Quantity", "P10", "none"},
    };
    // Tells a cell that must be left alone, shown as "-", from one to be overwritten with empty
    // text, as in "12//-".
    auto shown = [](const std::optional<rt::Variant>& v) { return v ? rt::CStr(*v) : std::string("-"); };
    for (const Case& c : cases) {
        const auto r = p.typed(c.column, c.text);
        const std::string got =
            r ? rt::CStr(r->ProductID) + "/" + shown(r->ProductKey) + "/" + shown(r->Description) : "none";
        EXPECT_EQ(got, c.expected) << c.column << " " << c.text;
    }
    // The second argument is the product key whichever column the choice was made in; the result
    // fills the opposite column, so choosing in Description returns the key.
    const auto byName = p.chosen("Description", "P10");
    ASSERT_TRUE(byName);
    EXPECT_EQ(rt::CStr(*byName->ProductKey), "P10");
    const auto byKey = p.chosen("ProductKey", "P10");
    ASSERT_TRUE(byKey);
    EXPECT_EQ(rt::CStr(*byKey->Description), "Producto 10");
    EXPECT_FALSE(p.chosen("ProductKey", ""));
    EXPECT_EQ(p.ProductKeys.Count(), 1);  // the product without key is not in the key list
}

TEST_F(PositioningDb, LayoutFollowsTheWindowWidth) {
    RackLayout::In in{11565, 7710, 11445, 120, 120, 1005, 4000, 1245, 1245};
    const RackLayout a = RackLayout::of(in);
    in.width += 1000;
    const RackLayout b = RackLayout::of(in);
    // All the extra width goes to the grid, the summary and the description, and both buttons move
    // right by the same 1000.
    EXPECT_EQ(b.gridWidth - a.gridWidth, 1000);
    EXPECT_EQ(b.summaryWidth - a.summaryWidth, 1000);
    EXPECT_EQ(b.descriptionWidth - a.descriptionWidth, 1000);
    EXPECT_EQ(b.cancelLeft - a.cancelLeft, 1000);
    EXPECT_EQ(b.okLeft - a.okLeft, 1000);
    EXPECT_EQ(a.okLeft, a.cancelLeft - 1245 - 75);
    // The buttons hang from the bottom edge: 7710 - 1260 + 150 = 6600.
    EXPECT_EQ(a.buttonsTop, 7710 - 1260 + 150);
    in.width = 3000;
    // The name list still gets 3500 here, more than the 3000 of the window itself.
    EXPECT_EQ(RackLayout::of(in).nameListWidth, 3500);
}

}  // namespace
