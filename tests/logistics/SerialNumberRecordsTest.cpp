// Serial-number records and lists: keys below the count, Value, the document's and the available
// serial numbers, Save of the flagged records only, stamps kept on update, late-bound fields.
#include <string>
#include <vector>

#include "LogisticsFixture.h"
#include "logistics/clsSerialNumbers.h"
#include "runtime/Object.h"
#include "support/ErrorNumber.h"

namespace {

using logistics::clsSerialNumber;
using logistics::clsSerialNumbers;

// Exercises serial-number records and their list against the database, from the keys of new
// records to loading, saving and removing rows. A record made by Add lives in memory until Save
// writes it, and Save passes over records whose Dirty flag is off. Add writes the key it really
// used back into its argument, so the tests pass a variable and read it afterwards. The last test
// drives the same classes through names and variants instead of C++ members.
TEST_F(LogisticsDb, SerialNumbersTakeNewKeysBelowTheCount) {
    struct Case {
        std::vector<std::string> held;
        std::string key;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "IDNew", "ID-1"},
        {{"ID1", "ID2", "ID3"}, "IDNew", "ID-4"},
        {{"ID1", "ID2", "ID-4"}, "IDNew", "ID-5"},  // ID-4 taken
        {{"ID-1"}, "IDNew", "ID-2"},
        {{"ID-2"}, "IDNew", "ID-3"},  // ID-1 stays free: the search starts below the count
        {{}, "idnew", "idnew"},
    };
    for (const Case& c : cases) {
        clsSerialNumbers list;
        // The copy is needed because Add takes a key it can change, and the strings in a const
        // case cannot be passed that way.
        for (std::string k : c.held) list.Add(k);
        std::string key = c.key;
        auto r = list.Add(key);
        EXPECT_EQ(key, c.expected);
        EXPECT_EQ(r->Key, c.expected);
    }
    // Many new records in a row, and again after one leaves the list.
    clsSerialNumbers list;
    for (int i = 0; i < 5; ++i) {
        std::string key = "IDNew";
        list.Add(key);
    }
    // Four records remain after this, so the next search starts at ID-5, finds it held and settles
    // on ID-6. The freed ID-2 is not used again.
    list.Remove(rt::Variant("ID-2"));
    std::string key = "IDNew";
    list.Add(key);
    EXPECT_EQ(listed(list, [](const clsSerialNumber&) { return std::string(); }), "ID-1= ID-3= ID-4= ID-5= ID-6=");
}

TEST_F(LogisticsDb, SerialNumberValueByIndexAndName) {
    clsSerialNumber r;
    // Names are matched with their exact case: the lower-case name sets nothing and raises no
    // error, and reading it gives Empty.
    r.setValue(rt::Variant("documentid"), rt::Variant(5));
    EXPECT_EQ(r.DocumentID, 0);
    EXPECT_TRUE(r.Value(rt::Variant("documentid")).isEmpty());
    r.setValue(rt::Variant(3), rt::Variant(-1));
    EXPECT_EQ(r.Quantity, -1);
    EXPECT_EQ(r.Value(rt::Variant("Quantity")).toLong(), -1);
    // An index outside the fields reads as Empty, while a known text field that holds no text
    // reads as Null, as the loop below shows.
    EXPECT_TRUE(r.Value(rt::Variant(19)).isEmpty());
    for (const char* text : {"SerialNumber", "LotNumber", "RackPosition", "Comments"})
        EXPECT_TRUE(r.Value(rt::Variant(text)).isNull()) << text;
    r.setValue(rt::Variant(16), rt::Variant::null());
    EXPECT_EQ(r.StatusID, 0);
    // Values are converted to the field's type: the text "3" becomes the number 3, and the date
    // text below gains its seconds.
    r.setValue(rt::Variant("StatusID"), rt::Variant("3"));
    EXPECT_EQ(r.StatusID, 3);
    r.setValue(rt::Variant(9), rt::Variant("2024-03-05 08:30"));
    EXPECT_EQ(r.Value(rt::Variant("CreatedOn")).str(), "2024-03-05 08:30:00");
    EXPECT_TRUE(r.Value(rt::Variant("DeletedOn")).isNull());
    // These fields exist on the record in memory but are not reached through Value. The late-bound
    // test below gets at them as properties instead.
    for (const char* memory : {"Dirty", "Marked", "ItemSerialNumberKey", "Key"})
        EXPECT_TRUE(r.Value(rt::Variant(memory)).isEmpty()) << memory;
}

TEST_F(LogisticsDb, SerialNumberSaveWritesEmptyTextsAsNullButTheSerialNumberAsText) {
    clsSerialNumbers list;
    std::string key = "IDNew";
    auto r = list.Add(key);
    r->DocumentID = 30;
    r->ProductID = 10;
    r->Quantity = 1;
    r->Dirty = true;
    list.Save();
    // Save hands the new row's key back to the record, which is how a later Save can update that
    // row instead of inserting another.
    EXPECT_GT(r->DocumentSerialNumberID, 0);
    // The text before the first slash is the empty SerialNumber; the other empty texts are Null.
    // CreatedOn is Null too, since Save puts no stamp of its own on the row.
    EXPECT_EQ(rows("SELECT SerialNumber, LotNumber, RackPosition, Comments, CreatedOn, StatusID FROM "
                   "docDocumentSerialNumber"),
              "/Null/Null/Null/Null/0");
}

TEST_F(LogisticsDb, SerialNumbersLoadTheDocumentsLiveRowsAndTheAvailableOnes) {
    serial(1, 10, "S-1", 7, 1);
    serial(1, 10, "S-2", 3, 1);
    serial(1, 10, "S-3", 7, 1, true);
    // The 1 that came in on document 1 and this -1 cancel out, so S-2 is not available in any
    // depot.
    serial(2, 10, "S-2", 3, -1);  // sold
    serial(1, 11, "T-1", 7, 1);
    serial(4, 10, "D-1", 7, 1, true);

    clsSerialNumbers doc;
    doc.Load(1);
    // Load builds the key from the row's own key: T-1 was the fifth row inserted, so it is ID5,
    // and the deleted S-3 leaves a gap at ID3.
    EXPECT_EQ(sorted(doc, [](const clsSerialNumber& r) { return r.SerialNumber + ":" + r.Key; }),
              "S-1:ID1 S-2:ID2 T-1:ID5");
    clsSerialNumbers deleted;
    deleted.Load(4);
    EXPECT_EQ(deleted.Count(), 0);

    struct Case {
        std::int32_t depot;
        const char* expected;
    };
    // Depot 0 sets no limit on the depot. Depot 3 finds nothing, because its one number of this
    // product, S-2, has been sold.
    for (const Case& c : {Case{0, "S-1@7:1"}, Case{7, "S-1@7:1"}, Case{3, ""}}) {
        clsSerialNumbers available;
        available.LoadAvailable(10, 99, c.depot);
        EXPECT_EQ(listed(available,
                         [](const clsSerialNumber& r) {
                             return r.SerialNumber + "@" + std::to_string(r.DepotID) + ":" + std::to_string(r.Quantity);
                         }),
                  c.expected[0] ? std::string("ID1=") + c.expected : std::string());
    }
    serial(5, 10, "S-4", 3, 1);
    clsSerialNumbers all;
    all.LoadAvailable(10, 0, 0);
    // LoadAvailable numbers its keys by position, unlike Load: S-4 is the seventh row inserted but
    // gets ID2. A second call on the same list therefore starts at ID1 again and fails with 457,
    // the error for a duplicate key.
    EXPECT_EQ(listed(all, [](const clsSerialNumber&) { return std::string(); }), "ID1= ID2=");
    EXPECT_EQ(sorted(all, [](const clsSerialNumber& r) { return r.SerialNumber + "/" + std::to_string(r.ProductID); }),
              "S-1/10 S-4/10");
    EXPECT_EQ(errorOf([&] { all.LoadAvailable(10, 0, 0); }), 457);  // ID1 is held
}

TEST_F(LogisticsDb, SerialNumberSaveWithNothingFlaggedSendsNothing) {
    clsSerialNumbers list;
    for (const char* number : {"A-1", "A-2"}) {
        std::string key = "IDNew";
        list.Add(key)->SerialNumber = number;
    }
    // Without its table, any statement would fail.
    exec("ALTER TABLE docDocumentSerialNumber RENAME TO docDocumentSerialNumberAway");
    EXPECT_EQ(errorOf([&] { list.Save(); }), 0);
    // One flagged record is enough to make Save reach the missing table, which also shows that the
    // quiet Save above was not hiding errors.
    list.Item(rt::Variant(2))->Dirty = true;
    EXPECT_NE(errorOf([&] { list.Save(); }), 0);
    EXPECT_EQ(list.Item(rt::Variant(2))->DocumentSerialNumberID, 0);
    exec("ALTER TABLE docDocumentSerialNumberAway RENAME TO docDocumentSerialNumber");
    // The failed Save left the flag on and the record without a key, so this retry inserts A-2.
    // A-1 was not flagged and stays out of the table.
    list.Save();
    EXPECT_EQ(rows("SELECT SerialNumber FROM docDocumentSerialNumber"), "A-2");
}

TEST_F(LogisticsDb, AnUpdatedSerialNumberKeepsItsStamps) {
    exec(
        "INSERT INTO docDocumentSerialNumber (DocumentID, DocumentItemID, Quantity, ProductID, SerialNumber, DepotID, "
        "CreatedOn, CreatedBy, CancelledOn, CancelledBy, PaletID, LotNumber, StatusID) VALUES (40, 400, -1, 10, "
        "'K-9', 7, '2024-01-02 03:04:05', 5, '2024-02-03 04:05:06', 6, 12, 'L-1', 2)");
    // The record has to carry all the stamps it loaded, because the check after the two saves
    // expects them back unchanged along with the new comment.
    clsSerialNumbers list;
    list.Load(40);
    ASSERT_EQ(list.Count(), 1);
    auto r = list.Item(rt::Variant(1));
    r->Comments = "revisado";
    r->Dirty = true;
    list.Save();
    list.Save();  // Dirty stays set: the same row again
    EXPECT_EQ(rows("SELECT DocumentID, DocumentItemID, Quantity, SerialNumber, CreatedOn, CreatedBy, CancelledOn, "
                   "CancelledBy, DeletedOn, PaletID, LotNumber, StatusID, Comments FROM docDocumentSerialNumber"),
              "40/400/-1/K-9/2024-01-02 03:04:05/5/2024-02-03 04:05:06/6/Null/12/L-1/2/revisado");

    // The caller's soft delete: stamped, flagged and saved, then no longer loaded.
    r->DeletedOn = rt::Variant("2024-03-04 05:06:07");
    r->DeletedBy = 7;
    list.Save();
    clsSerialNumbers again;
    again.Load(40);
    EXPECT_EQ(again.Count(), 0);
    // A soft delete keeps the row in the table, so it can still be counted here; RemoveDeleted
    // below is what takes it out.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentSerialNumber WHERE DeletedBy = 7"), 1);

    list.RemoveDeleted();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentSerialNumber"), 0);
}

TEST_F(LogisticsDb, SerialNumberFieldsAreReachableByName) {
    const rt::Variant list{rt::ObjectRef(std::make_shared<clsSerialNumbers>())};
    // The arguments are held in a named variable because Add writes the new key back into args[0],
    // where the caller reads it after the call.
    rt::Args args{rt::Variant("IDNew")};
    const rt::Variant r = list.obj()->invoke("Add", rt::CallKind::Method, args);
    EXPECT_EQ(rt::CStr(args[0]), "ID-1");
    rt::letProperty(r, "SerialNumber", rt::Variant("IMP-1"));
    rt::letProperty(r, "DocumentID", rt::Variant(50));
    rt::letProperty(r, "Quantity", rt::Variant(1));
    rt::letProperty(r, "StatusID", rt::Variant(std::int16_t{4}));
    rt::letProperty(r, "RackPosition", rt::Variant("R1"));
    rt::letProperty(r, "ItemSerialNumberKey", rt::Variant("ID-3"));
    rt::letProperty(r, "Marked", rt::Variant(true));
    rt::letProperty(r, "Dirty", rt::Variant(true));
    rt::callMethod(list, "Save");
    // Both fields outlast Save in the record, so Save does not reset what the caller noted there.
    EXPECT_EQ(rt::CStr(rt::getProperty(r, "ItemSerialNumberKey")), "ID-3");
    EXPECT_TRUE(rt::CBool(rt::getProperty(r, "Marked")));
    EXPECT_EQ(rows("SELECT SerialNumber, DocumentID, Quantity, StatusID, RackPosition FROM docDocumentSerialNumber"),
              "IMP-1/50/1/4/R1");
}

}  // namespace
