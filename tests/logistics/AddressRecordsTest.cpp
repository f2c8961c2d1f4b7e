// Delivery address records: an entity's live delivery addresses with their details, Value by
// position and by name, and Save of both rows with the link, the stamp and the country code, in
// one unit and only in the columns the record knows.
#include <string>

#include "LogisticsFixture.h"
#include "logistics/clsAddresses.h"
#include "support/ErrorNumber.h"

namespace {

using logistics::clsAddress;
using logistics::clsAddresses;

// The helpers write and read rows with plain SQL, so what Load and Save do is checked against the
// tables and not against the records' own view.
class AddressDb : public LogisticsDb {
protected:
    void SetUp() override {
        LogisticsDb::SetUp();
        // Save takes the country code from this row: CountryID 901 gives "ISL". OR REPLACE keeps
        // the insert from failing if the key is already taken.
        exec("INSERT OR REPLACE INTO engRefCountry (CountryID, CountryName, ISO3) VALUES (901, 'Islandia', 'ISL')");
    }
    // The fixed date and user 3 let a test recognise this row's stamp in a loaded record. The new
    // ID must be read before any other insert.
    std::int32_t detail(const char* city, std::int32_t country = 901) {
        exec(
            "INSERT INTO orgAddressDetail (CountryID, City, Street, CreatedOn, CreatedBy) "
            "VALUES (?, ?, 'Calle 1', '2024-01-02 03:04:05', 3)",
            {rt::Variant(country), rt::Variant(city)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // A detailID of 0 stands for an address without a detail row. A deleted address keeps its row
    // and gets a DeletedOn date; Null there means live.
    std::int32_t address(std::int32_t entity, std::int32_t type, const char* name, std::int32_t detailID,
                         bool deleted = false) {
        exec(
            "INSERT INTO orgAddress (BusinessEntityID, AddressTypeID, AddressName, AddressDetailID, DeletedOn) "
            "VALUES (?, ?, ?, ?, ?)",
            {rt::Variant(entity), rt::Variant(type), rt::Variant(name), rt::Variant(detailID),
             deleted ? rt::Variant("2024-05-01 00:00:00") : rt::Variant::null()});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // Table and column names cannot be bound as parameters, so they are joined into the statement;
    // only the ID is bound.
    rt::Variant column(const std::string& table, const std::string& col, const std::string& key, std::int32_t id) {
        return scalar("SELECT " + col + " FROM " + table + " WHERE " + key + " = ?", {rt::Variant(id)});
    }
    std::int64_t count(const std::string& table) { return scalar("SELECT COUNT(*) FROM " + table).toLong(); }
};

// Five rows, of which two qualify: the others are of type 1, deleted, or of entity 51. "Alfa Obra"
// is inserted after "Zeta Bodega" and so has the higher ID, yet comes first, which shows the order
// is by name.
TEST_F(AddressDb, LoadsLiveDeliveryAddressesByNameWithTheirDetails) {
    const std::int32_t zeta = address(50, 2, "Zeta Bodega", detail("Monterrey"));
    const std::int32_t alpha = address(50, 2, "Alfa Obra", 0);
    address(50, 1, "Fiscal", detail("Saltillo"));
    address(50, 2, "Baja", detail("Torreón"), true);
    address(51, 2, "Otro tercero", detail("Puebla"));

    clsAddresses list;
    // An ID of zero or below loads nothing and raises no error.
    list.Load(0);
    list.Load(-4);
    EXPECT_EQ(list.Count(), 0);
    list.Load(50);
    EXPECT_EQ(listed(list, [](const clsAddress& a) { return a.AddressName + "/" + a.City; }),
              "ID" + std::to_string(alpha) + "=Alfa Obra/ ID" + std::to_string(zeta) + "=Zeta Bodega/Monterrey");
    // An address without a detail row still loads: its country is 0 and its texts read as Null.
    const auto bare = list.item("ID" + std::to_string(alpha));
    EXPECT_EQ(bare->CountryID, 0);
    EXPECT_TRUE(bare->Value(rt::Variant("Street")).isNull());
    const auto full = list.item("ID" + std::to_string(zeta));
    EXPECT_EQ(full->CountryID, 901);
    EXPECT_EQ(full->Street, "Calle 1");
    // The detail row's stamp stays over the address row's.
    EXPECT_EQ(rt::CStr(full->CreatedOn).substr(0, 10), "2024-01-02");
    EXPECT_EQ(full->CreatedBy, 3);
    // Load does not empty the list first: the same entity again clashes on the first key.
    EXPECT_EQ(errorOf([&] { list.Load(50); }), 457);
}

TEST_F(AddressDb, ValueByPositionAndByName) {
    clsAddress a;
    // Names match in any case, and position 6 is the same field as AddressName.
    a.setValue(rt::Variant("addressname"), rt::Variant("Obra Norte"));
    EXPECT_EQ(rt::CStr(a.Value(rt::Variant(6))), "Obra Norte");
    EXPECT_EQ(rt::CStr(a.Value(rt::Variant("ADDRESSNAME"))), "Obra Norte");
    // Positions 4 and 8 both lead to AddressDetailID: 44 written through 8 is read back through 4,
    // and Null written through 4 reads as 0 through 8.
    a.setValue(rt::Variant(8), rt::Variant(44));
    EXPECT_EQ(a.AddressDetailID, 44);
    EXPECT_EQ(a.Value(rt::Variant(4)).toLong(), 44);
    a.setValue(rt::Variant(4), rt::Variant::null());
    EXPECT_EQ(a.Value(rt::Variant(8)).toLong(), 0);
    // Setting CountryCode raises no error but keeps nothing. It reads as Empty, like the unknown
    // position 26, while a known field without a value reads as Null.
    a.setValue(rt::Variant("CountryCode"), rt::Variant("MEX"));
    EXPECT_TRUE(a.Value(rt::Variant("CountryCode")).isEmpty());
    EXPECT_TRUE(a.Value(rt::Variant(26)).isEmpty());
    a.setValue(rt::Variant(25), rt::Variant(true));
    EXPECT_TRUE(a.IsFiscalAddress);
    // An empty text reads as Null; so do unset stamps.
    EXPECT_TRUE(a.Value(rt::Variant("City")).isNull());
    EXPECT_TRUE(a.Value(rt::Variant("CreatedOn")).isNull());
}

TEST_F(AddressDb, NewAddressInsertsAndLinksBothRowsAndKeepsItsKey) {
    clsAddresses list;
    std::string key = "IDNew";
    // Add takes the key by reference and replaces "IDNew" with the one it assigned, so the caller
    // must use the changed text afterwards.
    auto a = list.Add(key);
    EXPECT_EQ(key, "ID-1");
    a->AddressID = -1;
    a->BusinessEntityID = 50;
    a->AddressTypeID = 2;
    a->AddressName = "Obra d'Cumbres";
    a->CountryID = 901;
    a->Street = "Av. Uno";
    list.Save();

    // The record gets its real AddressID but stays under "ID-1", so callers that hold the key
    // still find it after the save.
    EXPECT_EQ(a->Key, "ID-1");
    ASSERT_GT(a->AddressID, 0);
    ASSERT_GT(a->AddressDetailID, 0);
    EXPECT_EQ(list.item("ID-1"), a);
    EXPECT_EQ(column("orgAddress", "AddressDetailID", "AddressID", a->AddressID).toLong(), a->AddressDetailID);
    // The apostrophe must reach the row unchanged.
    EXPECT_EQ(rt::CStr(column("orgAddress", "AddressName", "AddressID", a->AddressID)), "Obra d'Cumbres");
    EXPECT_EQ(rt::CStr(column("orgAddressDetail", "CountryCode", "AddressDetailID", a->AddressDetailID)), "ISL");
    // The test sets no CreatedBy or CreatedOn, so both are supplied by Save; 19 characters is the
    // length of "2024-01-02 03:04:05".
    EXPECT_EQ(column("orgAddressDetail", "CreatedBy", "AddressDetailID", a->AddressDetailID).toLong(), 7);
    EXPECT_EQ(rt::CStr(column("orgAddressDetail", "CreatedOn", "AddressDetailID", a->AddressDetailID)).size(), 19u);
    EXPECT_TRUE(column("orgAddressDetail", "City", "AddressDetailID", a->AddressDetailID).isNull());
    // The record's own stamp is left as it was.
    EXPECT_TRUE(a->CreatedOn.isEmpty() || a->CreatedOn.isNull());

    // A second save updates the same rows.
    a->City = "Linares";
    // Both IDs are now above zero, so the rows are updated: the counts stay at 1 and City goes
    // from Null to "Linares".
    list.Save();
    EXPECT_EQ(count("orgAddress"), 1);
    EXPECT_EQ(count("orgAddressDetail"), 1);
    EXPECT_EQ(rt::CStr(column("orgAddressDetail", "City", "AddressDetailID", a->AddressDetailID)), "Linares");
}

TEST_F(AddressDb, StoredAddressWithoutDetailGetsALinkedDetailRowAndUnknownColumnsStay) {
    // The record does not know this column. Its value must survive, so Save may write only the
    // columns it has fields for.
    exec("ALTER TABLE orgAddress ADD COLUMN Reference TEXT");
    const std::int32_t id = address(50, 2, "Bodega", 0);
    exec("UPDATE orgAddress SET Reference='kept', CreatedBy=9 WHERE AddressID=?", {rt::Variant(id)});
    clsAddresses list;
    list.Load(50);
    auto a = list.item("ID" + std::to_string(id));
    ASSERT_TRUE(a);
    a->CountryID = 777;  // no such country
    a->City = "Apodaca";
    list.Save();
    ASSERT_GT(a->AddressDetailID, 0);
    EXPECT_EQ(a->AddressID, id);
    EXPECT_EQ(column("orgAddress", "AddressDetailID", "AddressID", id).toLong(), a->AddressDetailID);
    // Country 777 has no row to take a code from, so the code is stored as Null and the save still
    // succeeds.
    EXPECT_TRUE(column("orgAddressDetail", "CountryCode", "AddressDetailID", a->AddressDetailID).isNull());
    EXPECT_EQ(rt::CStr(column("orgAddressDetail", "City", "AddressDetailID", a->AddressDetailID)), "Apodaca");
    EXPECT_EQ(rt::CStr(column("orgAddress", "Reference", "AddressID", id)), "kept");
}

TEST_F(AddressDb, AFailedDetailWriteLeavesNoAddressRow) {
    // Refuses the detail insert, so the save fails halfway. No address row may remain, whichever
    // of the two is written first.
    exec("CREATE TRIGGER refuseDetail BEFORE INSERT ON orgAddressDetail BEGIN SELECT RAISE(ABORT, 'no'); END");
    clsAddresses list;
    std::string key = "IDNew";
    auto a = list.Add(key);
    a->AddressID = -1;
    a->BusinessEntityID = 50;
    a->AddressName = "Obra";
    EXPECT_ANY_THROW(list.Save());
    EXPECT_EQ(count("orgAddress"), 0);
}

TEST_F(AddressDb, NewKeysReuseGapsAndClearTouchesNothing) {
    address(50, 2, "Uno", detail("A"));
    address(50, 2, "Dos", detail("B"));
    clsAddresses list;
    list.Load(50);
    std::string k1 = "IDNew", k2 = "IDNew", k3 = "IDNew";
    list.Add(k1);
    list.Add(k2);
    EXPECT_EQ(k1 + " " + k2, "ID-1 ID-2");
    list.Remove(rt::Variant("ID-1"));
    list.Add(k3);
    // A new key takes the first free number: with ID-1 removed and ID-2 in use, the next is ID-1
    // again. The count is 2 loaded, plus 2, minus 1, plus 1.
    EXPECT_EQ(k3, "ID-1");
    EXPECT_EQ(list.Count(), 4);
    // Clear empties the list in memory only; the two stored addresses and their details stay.
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(count("orgAddress"), 2);
    EXPECT_EQ(count("orgAddressDetail"), 2);
}

}  // namespace
