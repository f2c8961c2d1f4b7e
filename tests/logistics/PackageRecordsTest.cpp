// Packages and package items: the package code, the label places of a list saved in order, the
// package lookup by number, the items taking their package's id, Null texts, and the units in
// production read for a list of line ids.
#include <string>
#include <vector>

#include "LogisticsFixture.h"
#include "logistics/clsPackages.h"
#include "support/ErrorNumber.h"

namespace {

using logistics::clsPackage;
using logistics::clsPackageItem;
using logistics::clsPackageItems;
using logistics::clsPackages;

// Runs package and package-item records against the database that LogisticsDb supplies. Each test
// fills lists or rows, calls the load and save methods, and compares the objects in memory with
// the stored rows, because the two can differ after a Save. Lists are reached by 1-based position
// or by key, and the key IDNew asks a list to generate one.
class PackageDb : public LogisticsDb {
protected:
    std::string text(const std::string& sql, const engine::Params& params = {}) {
        return rt::CStr(scalar(sql, params));
    }
    std::int64_t count(const std::string& table) { return scalar("SELECT COUNT(*) FROM " + table).toLong(); }
    // A unit of a sale order line; EndProductionOn "" while in production.
    void unit(std::int32_t line, const char* code, const char* ended) {
        exec(
            "INSERT INTO docPackageItem (PackageID, SaleOrderID, DocumentItemID, ProductID, ProductCode, "
            "EndProductionOn) VALUES (0, 1, ?, 10, ?, ?)",
            {rt::Variant(line), rt::Variant(code), *ended ? rt::Variant(ended) : rt::Variant::null()});
    }
};

std::shared_ptr<clsPackage> added(clsPackages& list, std::int32_t number) {
    std::string key = "IDNew";
    auto p = list.Add(key);
    p->SaleOrderID = 1234;
    p->PackageNumber = number;
    return p;
}

TEST_F(PackageDb, NewPackageStoresItsCodeAndKeepsItsKey) {
    // SQLite's next AUTOINCREMENT id is the stored seq plus one, so 55 makes the saved package 56
    // and its code predictable.
    exec("INSERT INTO sqlite_sequence (name, seq) VALUES ('docPackage', 55)");
    clsPackage p;
    p.SaleOrderID = 1234;
    p.PackageCode = "earlier";
    std::string key = "IDNew";
    p.PackageItems().Add(key)->PackageID = 3;  // an item that came with another package
    // Set back to IDNew so the second Add asks for a generated key again, whatever the first call
    // left in the variable.
    key = "IDNew";
    p.PackageItems().Add(key);
    p.Save();
    EXPECT_EQ(p.PackageID, 56);
    // The stored code is the order id and the new package id, each padded to six digits: 1234 and
    // 56 give 001234 and 000056. The object keeps its old text, so a caller that needs the code
    // must load the package again.
    EXPECT_EQ(text("SELECT PackageCode FROM docPackage"), "001234000056");
    EXPECT_EQ(p.PackageCode, "earlier");
    EXPECT_EQ(text("SELECT GROUP_CONCAT(PackageID) FROM docPackageItem"), "56,56");
    for (const auto& item : p.PackageItems()) EXPECT_EQ(item->PackageID, 56);
    p.Save();  // a second Save updates the same row
    EXPECT_EQ(count("docPackage"), 1);
    EXPECT_EQ(count("docPackageItem"), 2);

    clsPackage loaded;
    loaded.PackageID = 56;
    loaded.Load();
    EXPECT_EQ(loaded.PackageCode, "001234000056");
    EXPECT_EQ(loaded.PackageItems().Count(), 2);
    loaded.Delete();  // its items stay
    EXPECT_EQ(count("docPackage"), 0);
    EXPECT_EQ(count("docPackageItem"), 2);
}

TEST_F(PackageDb, ListSavePlacesPackagesInOrderAndTakesMoreThan297) {
    clsPackages three;
    // Save replaces the 999: package n gets barcode position 100 + (n - 1) * 110 and a text
    // position 10 further on, so the third has 320 and 330.
    for (int n : {1, 2, 3}) added(three, n)->TextPositionX = 999;
    three.Save();
    EXPECT_EQ(text("SELECT GROUP_CONCAT(BarcodePositionX || '/' || TextPositionX, ' ') FROM "
                   "(SELECT * FROM docPackage ORDER BY PackageID)"),
              "100/110 210/220 320/330");

    clsPackages many;
    for (int n = 1; n <= 300; ++n) added(many, n);
    EXPECT_EQ(errorOf([&] { many.Save(); }), 0);
    EXPECT_EQ(count("docPackage"), 303);
    // Package 298 already passes the signed 16-bit limit, 100 + 297 * 110 = 32770 against 32767,
    // and this one reaches 32990, so positions need a wider type.
    EXPECT_EQ(many.Item(rt::Variant(300))->BarcodePositionX, 100 + 299 * 110);

    clsPackages reread;
    reread.Load(1234);
    EXPECT_EQ(reread.Count(), 303);
    clsPackages none;
    none.Load(0);
    EXPECT_EQ(none.Count(), 0);
}

TEST_F(PackageDb, GetPackageGivesTheFirstOfItsNumber) {
    clsPackages list;
    for (int n : {1, 3, 3}) added(list, n);
    // Two packages carry number 3; comparing pointers proves that the one at position 2 is
    // returned, not its later twin.
    EXPECT_EQ(list.GetPackage(3), list.Item(rt::Variant(2)));
    EXPECT_EQ(list.GetPackage(7), nullptr);
}

TEST_F(PackageDb, ItemTextsReadNullWhenEmpty) {
    exec("INSERT INTO docPackageItem (PackageID, ProductCode, Description) VALUES (4, NULL, 'Caja')");
    clsPackageItems items;
    items.Load(4);
    ASSERT_EQ(items.Count(), 1);
    auto item = items.Item(rt::Variant(1));
    EXPECT_TRUE(item->Value(rt::Variant("ProductCode")).isNull());
    EXPECT_EQ(item->ProductCode, "");
    EXPECT_EQ(rt::CStr(item->Value(rt::Variant(7))), "Caja");
    item->setValue(rt::Variant("Printed"), rt::Variant::null());  // no such item field: nothing changes
    clsPackage p;
    // Null becomes false for a flag, and -1 becomes true; index 8 reaches the same Printed field
    // as its name.
    p.setValue(rt::Variant("Printed"), rt::Variant::null());
    EXPECT_FALSE(p.Printed);
    p.setValue(rt::Variant(8), rt::Variant(-1));
    EXPECT_TRUE(p.Printed);
}

TEST_F(PackageDb, ItemsInProductionReadOnlyWholeNumberLists) {
    unit(1, "A1", "");
    unit(1, "A2", "");
    unit(2, "B1", "");
    unit(3, "C1", "2024-05-01 00:00:00");  // finished
    unit(4, "D1", "");
    struct Case {
        std::string ids;
        std::string expected;
        bool message;
    };
    // Items are keyed by line id and one unit stands for its line: A2 is left out beside A1, and
    // B1 gets ID2 although it is the third row. Blank entries are skipped silently, but one entry
    // that is not a whole number rejects the whole list with a message.
    const Case cases[] = {
        {"1,2", "ID1=A1 ID2=B1", false},
        {" 3 , ,4", "ID4=D1", false},
        {"1,x", "", true},
        {"1) OR (1=1", "", true},
        {"", "", false},
        {" , ", "", false},
    };
    for (const Case& c : cases) {
        messages.clear();
        clsPackageItems items;
        items.LoadItemsInProduction(c.ids);
        EXPECT_EQ(listed(items, [](const clsPackageItem& i) { return i.ProductCode; }), c.expected) << c.ids;
        EXPECT_EQ(messages.count(), c.message ? 1u : 0u) << c.ids;
    }
}

}  // namespace
