// Depot rack catalogue and document rack rows: Value by name and index, the 16-bit conversions,
// the catalogue's order and retired racks, the loads by direction, removal records and the key a
// new row keeps after Save.
#include <string>
#include <vector>

#include "LogisticsFixture.h"
#include "logistics/clsDepotRacks.h"
#include "logistics/clsDocumentRacks.h"
#include "support/ErrorNumber.h"

namespace {

using logistics::clsDepotRack;
using logistics::clsDepotRacks;
using logistics::clsDocumentRack;
using logistics::clsDocumentRacks;

// Checks rack catalogue entries and document rack rows at the level of single records and of
// lists. The helpers insert rows directly with SQL and return their ids, so loading is tested
// apart from saving. Stored rows appear in lists under "ID" plus their id, while new rows get
// negative numbers. The tests then cover reading and writing fields by name or index, loading with
// filters, and saving new, changed and removed records.
class RackDb : public LogisticsDb {
protected:
    std::int32_t rack(std::int32_t depot, const char* name, const char* deletedOn, std::int32_t deletedBy = 0) {
        // An empty deletedOn is stored as NULL, which is what marks a rack as still in use.
        exec("INSERT INTO orgDepotRack (DepotID, RackName, DeletedOn, DeletedBy) VALUES (?, ?, ?, ?)",
             {rt::Variant(depot), rt::Variant(name), *deletedOn ? rt::Variant(deletedOn) : rt::Variant::null(),
              rt::Variant(deletedBy)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    std::int32_t rackRow(std::int32_t document, std::int32_t product, double quantity, const char* rackName = "") {
        exec(
            "INSERT INTO docDocumentRack (DocumentID, DocumentItemID, ProductID, Quantity, Rack, CreatedBy) "
            "VALUES (?, 3, ?, ?, ?, 7)",
            {rt::Variant(document), rt::Variant(product), rt::Variant(quantity),
             *rackName ? rt::Variant(rackName) : rt::Variant::null()});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    std::int64_t count(const std::string& table) { return scalar("SELECT COUNT(*) FROM " + table).toLong(); }
};

std::string rackOf(const clsDocumentRack& r) { return number(r.Quantity) + ":" + r.ProductKey + ":" + r.Description; }

TEST_F(RackDb, CatalogueListsRacksInUseOfEveryDepotByName) {
    rack(7, "B-02", "");
    rack(8, "A-01", "", 5);  // DeletedBy alone does not retire a rack
    rack(7, "Z-retired", "2024-05-01 00:00:00");
    rack(9, "a-00", "");
    clsDepotRacks racks;
    racks.Load();
    // Names sort without regard to case: a-00 comes before A-01, although a plain byte order would
    // put lower case last. The ids follow insertion, so the first entry here is the fourth rack
    // inserted.
    EXPECT_EQ(listed(racks, [](const clsDepotRack& r) { return r.RackName + "@" + std::to_string(r.DepotID); }),
              "ID4=a-00@9 ID2=A-01@8 ID1=B-02@7");
    // A number is a position in the sorted list, while "ID3" is a key made from the rack id.
    // Either one gives a null pointer when nothing matches.
    EXPECT_EQ(racks.Item(rt::Variant(1))->RackName, "a-00");
    EXPECT_EQ(racks.Item(rt::Variant("ID3")), nullptr);  // the retired rack
    EXPECT_EQ(racks.Item(rt::Variant(4)), nullptr);
    // Loading again does not empty the list: the same keys clash.
    EXPECT_EQ(errorOf([&] { racks.Load(); }), 457);
}

TEST_F(RackDb, RackValueByNameAndIndex) {
    clsDepotRack r;
    r.RackName = "A-01";
    r.RackPosition = 3;
    struct Case {
        rt::Variant index;
        std::string expected;  // "<empty>", "<null>" or the text
    };
    // Empty and Null mean different things here: Empty is the answer for a field that does not
    // exist, Null for a text field that holds nothing.
    auto shown = [](const rt::Variant& v) {
        return v.isEmpty() ? std::string("<empty>") : v.isNull() ? std::string("<null>") : rt::CStr(v);
    };
    // Names must match in case, and indexes count from 1, with RackName at 4 and RackPosition at
    // 5. Key is a member but cannot be read through Value.
    const Case cases[] = {
        {rt::Variant("RackName"), "A-01"},
        {rt::Variant(4), "A-01"},
        {rt::Variant("rackname"), "<empty>"},
        {rt::Variant(0), "<empty>"},
        {rt::Variant(15), "<empty>"},
        {rt::Variant("Key"), "<empty>"},
        {rt::Variant(5), "3"},
        {rt::Variant("RackNumber"), "<null>"},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(r.Value(c.index)), c.expected) << rt::CStr(c.index);
    // Writes to an unknown name or index are dropped without an error, so a misspelt field name
    // goes unnoticed.
    r.setValue(rt::Variant("rackname"), rt::Variant("X"));
    r.setValue(rt::Variant(15), rt::Variant("X"));
    EXPECT_EQ(r.RackName, "A-01");
    r.RackName.clear();
    EXPECT_TRUE(r.Value(rt::Variant(4)).isNull());
    r.setValue(rt::Variant("RackHeight"), rt::Variant(0.1));
    // The double 0.1 becomes about 0.1000000015 after passing through single precision; comparing
    // with plain 0.1 would fail.
    EXPECT_EQ(r.RackHeight, static_cast<double>(0.1f));  // held in single precision
}

TEST_F(RackDb, SixteenBitFieldsRoundHalfToEvenAndOverflow) {
    struct Case {
        rt::Variant value;
        std::int16_t expected;
        std::int32_t error;
    };
    // Halves go to the even neighbour, 2.5 to 2 and 3.5 to 4, and Null becomes 0. The limits are
    // tested one step apart: -32768 fits, while 32768 and -32769 raise error 6, overflow.
    const Case cases[] = {
        {rt::Variant(2.5), 2, 0},         {rt::Variant(3.5), 4, 0},   {rt::Variant::null(), 0, 0},
        {rt::Variant(-32768), -32768, 0}, {rt::Variant(32768), 0, 6}, {rt::Variant(-32769), 0, 6},
    };
    for (const Case& c : cases) {
        // New records for each case, so a value left by the previous one cannot pass for a correct
        // conversion.
        clsDepotRack rack;
        clsDocumentRack row;
        EXPECT_EQ(errorOf([&] { rack.setValue(rt::Variant("RackPosition"), c.value); }), c.error);
        EXPECT_EQ(errorOf([&] { rack.setValue(rt::Variant("RackLevel"), c.value); }), c.error);
        EXPECT_EQ(errorOf([&] { row.setValue(rt::Variant("ProductConditionID"), c.value); }), c.error);
        if (c.error) continue;
        EXPECT_EQ(rack.RackPosition, c.expected);
        EXPECT_EQ(rack.RackLevel, c.expected);
        EXPECT_EQ(row.ProductConditionID, c.expected);
    }
}

TEST_F(RackDb, LoadOfKeyZeroLeavesTheRecordAndNewKeysTakeTheFirstFree) {
    rack(7, "A-01", "");
    clsDepotRack r;
    r.RackName = "kept";
    // Id 0 means the record was never stored. Load then leaves the fields as they are, and Delete
    // removes no row.
    r.Load();
    EXPECT_EQ(r.RackName, "kept");
    r.Delete();
    EXPECT_EQ(count("orgDepotRack"), 1);

    clsDocumentRack row;
    row.Rack = "kept";
    row.Load();
    EXPECT_EQ(row.Rack, "kept");

    clsDepotRacks racks;
    clsDocumentRacks docRacks;
    std::string held = "ID-1";
    racks.Add(held);
    docRacks.Add(held);
    std::string key = "IDNew";
    // ID-1 is taken, so the next free negative number is used. Add also writes the generated key
    // back into the caller's variable, which is why it must be set to IDNew again before the next
    // list.
    EXPECT_EQ(racks.Add(key)->Key, "ID-2");
    EXPECT_EQ(key, "ID-2");
    key = "IDNew";
    EXPECT_EQ(docRacks.Add(key)->Key, "ID-2");
    EXPECT_EQ(key, "ID-2");
    EXPECT_EQ(docRacks.Item(rt::Variant("ID99")), nullptr);
}

TEST_F(RackDb, DocumentRowsLoadByDirectionWithTheirProduct) {
    exec("INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (12, 'P12', '')");
    rackRow(1, 10, 5);
    rackRow(1, 11, -3);
    rackRow(1, 10, 0);
    rackRow(1, 99, 4);  // no such product
    rackRow(1, 12, 2);
    rackRow(2, 10, 8);
    struct Case {
        std::int32_t document;
        std::int16_t sign;
        std::string expected;
    };
    // The sign selects positive or negative quantities, and values other than -1 here act like 1.
    // Row 3 with quantity 0 belongs to neither direction, row 4 is dropped because its product
    // does not exist, and row 6 belongs to another document.
    const Case cases[] = {
        {1, 1, "ID1=5:P10:Producto 10 ID5=2:P12:"},
        {1, -1, "ID2=-3:P11:Producto 11"},
        {1, 0, "ID1=5:P10:Producto 10 ID5=2:P12:"},
        {1, 7, "ID1=5:P10:Producto 10 ID5=2:P12:"},
        {0, 1, ""},
        {-5, -1, ""},
    };
    for (const Case& c : cases) {
        clsDocumentRacks racks;
        racks.Load(c.document, c.sign);
        EXPECT_EQ(listed(racks, rackOf), c.expected) << c.document << "/" << c.sign;
    }
    clsDocumentRacks racks;
    racks.Load(1, 1);
    // Product 12 has an empty name: the row is still loaded, and its description reads as Null.
    EXPECT_TRUE(racks.Item(rt::Variant("ID5"))->Value(rt::Variant("Description")).isNull());
    auto first = racks.Item(rt::Variant(1));
    EXPECT_TRUE(first->Value(rt::Variant("Serie")).isNull());
    EXPECT_TRUE(first->Value(rt::Variant(11)).isNull());
    // A wrong case, the Key member and the indexes 0 and 17 give Empty, not the Null of an unset
    // field.
    for (const char* none : {"serie", "Key"}) EXPECT_TRUE(first->Value(rt::Variant(none)).isEmpty()) << none;
    EXPECT_TRUE(first->Value(rt::Variant(0)).isEmpty());
    EXPECT_TRUE(first->Value(rt::Variant(17)).isEmpty());
}

TEST_F(RackDb, RemovalRecordTakesTheRowOutOfEveryDocument) {
    exec(
        "INSERT INTO docDocumentRack (DocumentRackID, DocumentID, DocumentItemID, ProductID, Quantity, Serie, Rack, "
        "Lot, ProductConditionID, CreatedBy) VALUES (57, 1, 3, 10, 5, 'S1', 'A-01', 4, 2, 7)");
    clsDocumentRacks removed;
    std::string key = "ID57";
    auto r = removed.Add(key);
    // The id makes Save update the stored row. The fields not set here are written with their
    // defaults, and that is what clears the document, quantity, rack and serial text.
    r->DocumentRackID = 57;
    r->DeletedOn = rt::Variant("2024-06-01 10:00:00");
    r->DeletedBy = 9;
    removed.Save();
    // The row itself stays in the table as a trace of who removed it and when; only its link to a
    // document is gone.
    EXPECT_EQ(count("docDocumentRack"), 1);
    EXPECT_EQ(rt::CStr(scalar("SELECT DocumentID || '/' || Quantity || '/' || IFNULL(Rack, 'null') || '/' || "
                              "IFNULL(Serie, 'null') || '/' || DeletedBy || '/' || DeletedOn FROM docDocumentRack")),
              "0/0.0/null/null/9/2024-06-01 10:00:00");
    for (std::int16_t sign : {1, -1}) {
        clsDocumentRacks racks;
        // With document 0 and quantity 0 the row matches neither direction, so document 1 no
        // longer shows it.
        racks.Load(1, sign);
        EXPECT_EQ(racks.Count(), 0);
    }
}

TEST_F(RackDb, NewRowsSavedTwiceStayOneRow) {
    clsDocumentRack row;
    row.DocumentID = 1;
    row.ProductID = 10;
    row.Quantity = 5;
    row.Save();
    // Save writes the new id back into the record, and that id turns the next Save into an update;
    // without it a second row would appear.
    EXPECT_GT(row.DocumentRackID, 0);
    row.Quantity = 6;
    row.Save();
    EXPECT_EQ(count("docDocumentRack"), 1);
    EXPECT_EQ(scalar("SELECT Quantity FROM docDocumentRack WHERE DocumentRackID = ?", {rt::Variant(row.DocumentRackID)})
                  .toDouble(),
              6);

    clsDepotRack rack;
    rack.RackName = "A-01";
    rack.RackPosition = 2;
    rack.Save();
    EXPECT_GT(rack.DepotRackID, 0);
    rack.Save();
    EXPECT_EQ(count("orgDepotRack"), 1);
    clsDepotRack again;
    // The id is all Load needs; the other fields come from the stored row.
    again.DepotRackID = rack.DepotRackID;
    again.Load();
    EXPECT_EQ(again.RackName, "A-01");
    EXPECT_EQ(again.RackPosition, 2);
    // Deleting a catalogue rack through the record removes its row outright, unlike the removal
    // records of document rows.
    again.Delete();
    EXPECT_EQ(count("orgDepotRack"), 0);
}

}  // namespace
