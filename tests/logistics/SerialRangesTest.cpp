// Serial ranges of lines: how many serial numbers a range holds, and the rows that Save, Load and
// RemoveDeleted leave.
#include <string>

#include "LogisticsFixture.h"
#include "logistics/ItemSerialNumbers.h"
#include "support/ErrorNumber.h"

namespace {

using logistics::ItemSerialNumber;
using logistics::ItemSerialNumbers;

// Covers serial ranges on document lines: the size of a range worked out from its two ends, and
// what saving, loading and removing do to the table. A range works both inside a list and on its
// own, as the second test shows by calling Save on a single record. The record keeps the key of
// its row after the first Save, so later saves update that row.
TEST(SerialRange, CountsTheNumbersBetweenTheNumericParts) {
    struct Case {
        const char* from;
        const char* to;
        double expected;
    };
    // The size is the last number minus the first plus one, with prefixes left out: SN-0099 to
    // SN-0100 gives 100 - 99 + 1 = 2, and 15 to 10 gives 10 - 15 + 1 = -4. The hyphen is not taken
    // as a sign. An empty end counts as a single number, and the last case goes beyond 32 bits.
    const Case cases[] = {
        {"10", "15", 6},   {"15", "10", -4},
        {"X-10", "", 1},   {"", "", 1},
        {"A10", "B12", 3}, {"SN-0099", "SN-0100", 2},
        {"7", "7", 1},     {"A-000000000001", "A-999999999999", 999999999999},
    };
    for (const Case& c : cases) {
        ItemSerialNumber r;
        r.SerialNumberFrom = c.from;
        r.SerialNumberTo = c.to;
        EXPECT_EQ(r.Quantity(), c.expected) << c.from << " a " << c.to;
    }
    ItemSerialNumber bad;
    bad.SerialNumberFrom = "A-1";
    bad.SerialNumberTo = "A-";  // no numeric part
    // Error 13 is a type mismatch: an end that has text but no digits is refused, unlike an empty
    // end.
    EXPECT_EQ(errorOf([&] { bad.Quantity(); }), 13);
}

TEST_F(LogisticsDb, ANewRangeSavedTwiceLeavesOneRow) {
    ItemSerialNumbers list;
    std::string key = "IDNew";
    auto r = list.Add(key);
    EXPECT_EQ(key, "ID-1");
    r->DocumentID = 60;
    r->DocumentItemID = 600;
    r->ProductID = 10;
    r->SerialNumberFrom = "A-001";
    // No Dirty flag is set here, yet the row is written; lists of ranges do not wait for one as
    // lists of serial numbers do.
    list.Save();
    EXPECT_GT(r->DocumentItemSerialNumberID, 0);
    r->SerialNumberTo = "A-010";
    list.Save();
    EXPECT_EQ(rows("SELECT DocumentItemSerialNumberID, DocumentID, DocumentItemID, SerialNumberFrom, SerialNumberTo, "
                   "ProductID FROM docDocumentItemSerialNumber"),
              std::to_string(r->DocumentItemSerialNumberID) + "/60/600/A-001/A-010/10");

    ItemSerialNumber single;
    single.DocumentID = 60;
    single.SerialNumberFrom = "B-7";
    single.Save();
    single.Save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentItemSerialNumber WHERE SerialNumberFrom = 'B-7' AND "
                    "SerialNumberTo Is Null"),
              1);
}

TEST_F(LogisticsDb, RangesLoadEveryRowOfTheDocument) {
    exec("ALTER TABLE docDocumentItemSerialNumber ADD COLUMN Remark TEXT");
    exec(
        "INSERT INTO docDocumentItemSerialNumber (DocumentID, DocumentItemID, SerialNumberFrom, SerialNumberTo, "
        "ProductID, Remark) VALUES (70, 1, 'A1', 'A5', 10, 'revisado'), (70, 2, 'B1', NULL, 10, NULL), "
        "(71, 3, 'C1', 'C2', 10, NULL)");
    ItemSerialNumbers none;
    none.Load(0);
    EXPECT_EQ(none.Count(), 0);

    ItemSerialNumbers list;
    std::string key = "ID-1";
    list.Add(key);
    list.Load(70);
    EXPECT_EQ(listed(list, [](const ItemSerialNumber& r) { return r.SerialNumberFrom + "-" + r.SerialNumberTo; }),
              "ID-1=- ID1=A1-A5 ID2=B1-");
    // ID-1 is held, so the next number up is taken. Starting from the count of three, as
    // clsSerialNumbers does, would have given ID-4.
    key = "IDNew";
    list.Add(key);
    EXPECT_EQ(key, "ID-2");  // the count plays no part
    EXPECT_TRUE(list.Item(rt::Variant("ID2"))->Value(rt::Variant("SerialNumberTo")).isNull());
    EXPECT_EQ(list.Item(rt::Variant("ID1"))->Quantity(), 5);

    // An update leaves the column the record does not know.
    auto first = list.Item(rt::Variant("ID1"));
    first->SerialNumberTo = "A6";
    first->Save();
    EXPECT_EQ(rows("SELECT SerialNumberTo, Remark FROM docDocumentItemSerialNumber WHERE DocumentItemID = 1"),
              "A6/revisado");

    // The two unsaved records leave first, so the list holds just the loaded ID1 and ID2 when
    // RemoveDeleted runs. Their rows go, and the row of document 71 stays.
    list.Remove(rt::Variant("ID-1"));
    list.Remove(rt::Variant("ID-2"));
    list.RemoveDeleted();
    EXPECT_EQ(rows("SELECT DocumentID FROM docDocumentItemSerialNumber"), "71");
}

}  // namespace
