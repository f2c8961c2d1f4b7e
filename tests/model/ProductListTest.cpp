// Product lists: the modes of Load over a small catalogue, the lookups, Value, new keys, the
// record's Save, the stock present up to a date and the customs entries of a party.
#include <vector>

#include "ModelFixture.h"
#include "model/clsProducts.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"
#include "runtime/Error.h"

namespace {

using model::clsProducts;

// Checks the ways a product list is filled and searched and how a single product is saved. Load
// takes a mode that decides which products come in and whose key they carry, while separate
// loaders fill the same kind of list with stock, customs entries or one category. Load passes over
// entries already held and shows its failures as messages, but LoadQtyPresent and
// LoadProductColorMix throw on a second run. Expectations name the seeded ids, so seeds and
// expected lists must change together.
class ProductLists : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // Each row has its purpose: product 2 has no key, 3 is deleted, 5 has a key but no name,
        // and 'clavo' in lower case shows whether sorting ignores case.
        exec(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, DeletedOn, Unit, CostPrice) VALUES "
            "(1, 'MAR', 'Martillo', NULL, 'PZA', 110), (2, NULL, 'Desarmador', NULL, 'PZA', 38), "
            "(3, 'BOR', 'Borrado', '2026-01-01 00:00:00', 'PZA', 0), (4, 'CLA', 'clavo', NULL, 'KG', 2), "
            "(5, 'SIN', NULL, NULL, 'PZA', 0)");
        // Supplier 10: two references of the hammer (the first returned wins), one of the nail, one of
        // the deleted product.
        exec(
            "INSERT INTO orgProductSupplier (ProductID, SupplierID, RefSupplier) VALUES (1, 10, 'S-1'), "
            "(1, 10, 'S-2'), (4, 10, 'S-C'), (3, 10, 'S-B'), (2, 11, 'S-X'), (2, 10, NULL)");
        // Customer 20: references of the hammer and the nail, one of the deleted product, one deleted.
        exec(
            "INSERT INTO orgProductCustomerReference (ProductID, CustomerID, ProductKey, DeletedOn) VALUES "
            "(1, 20, 'C-Z', NULL), (4, 20, 'C-A', NULL), (3, 20, 'C-M', NULL), (2, 20, 'C-D', '2026-01-01')");
    }

    // "key=ProductKey" of every entry, in list order.
    static std::vector<std::string> entries(const clsProducts& list) {
        std::vector<std::string> out;
        for (const auto& p : list) out.push_back(p->Key + "=" + p->ProductKey);
        return out;
    }
};

// The fields from mode to customer are passed to Load in this order. The supplier matters to mode
// 2 and the customer to mode 3; the other cases give 0.
struct ModeCase {
    const char* name;
    std::int16_t mode;
    std::int32_t supplier;
    const char* where;
    const char* orderBy;
    std::int32_t customer;
    std::vector<std::string> expected;
};

class ProductListModes : public ProductLists, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ProductListModes, LoadsLiveProductsOnceInOrder) {
    const ModeCase& c = GetParam();
    clsProducts list;
    list.Load(c.mode, c.supplier, c.where, c.orderBy, c.customer);
    EXPECT_EQ(entries(list), c.expected);
    // A second load into the same list adds nothing and says nothing.
    list.Load(c.mode, c.supplier, c.where, c.orderBy, c.customer);
    EXPECT_EQ(entries(list), c.expected);
    EXPECT_EQ(messages.count(), 0u);
}

// Product 5 has no name and is missing even from mode 1, which asks for a key. 'clavo' sorts
// before 'Desarmador', so case is ignored. In mode 2 the supplier's reference takes the place of
// ProductKey: S-2 is dropped because ID1 is held, and the NULL reference and the deleted product
// are left out. Mode 3 does not fail on the unknown column, adds "-Customer" to its keys and
// leaves out the deleted reference C-D.
INSTANTIATE_TEST_SUITE_P(
    Modes, ProductListModes,
    ::testing::Values(
        ModeCase{"NamedByName", 0, 0, "", "ProductName", 0, {"ID4=CLA", "ID2=", "ID1=MAR"}},
        ModeCase{"WithKeyByKey", 1, 0, "", "ProductKey", 0, {"ID4=CLA", "ID1=MAR"}},
        ModeCase{"WithKeyAndAdministratorsFilter", 1, 0, "ProductID<>4", "ProductKey", 0, {"ID1=MAR"}},
        ModeCase{"SupplierReferencesFirstWins", 2, 10, "", "ProductName", 0, {"ID4=S-C", "ID1=S-1"}},
        ModeCase{
            "CustomerReferencesIgnoreOrderBy", 3, 0, "", "NoSuchColumn", 20, {"ID4-Customer=C-A", "ID1-Customer=C-Z"}}),
    [](const ::testing::TestParamInfo<ModeCase>& info) { return info.param.name; });

TEST_F(ProductLists, OwnAndCustomerKeysLiveSideBySide) {
    clsProducts list;
    list.Load(1, 0, "", "ProductKey", 0);
    // The "-Customer" ending keeps these keys apart from the plain ones, so products 4 and 1 can
    // each be in the list twice. Without it the second Load would pass over them as already held.
    list.Load(3, 0, "", "", 20);
    EXPECT_EQ(entries(list), (std::vector<std::string>{"ID4=CLA", "ID1=MAR", "ID4-Customer=C-A", "ID1-Customer=C-Z"}));
    clsProducts customer;
    customer.Load(3, 0, "", "", 20);
    // A list with customer references only has no plain "ID4"; the full key is needed, in whatever
    // letter case.
    EXPECT_EQ(customer.Item(rt::Variant("ID4")), nullptr);
    ASSERT_NE(customer.Item(rt::Variant("id4-customer")), nullptr);
}

TEST_F(ProductLists, AFailedLoadIsShownAndKeepsTheList) {
    clsProducts list;
    list.Load(0, 0, "", "ProductName", 0);
    // Modes 0, 1 and 2 need a sort column and fail without one. With the unknown mode 4 below that
    // makes four messages, one for each failed Load.
    for (std::int16_t mode : {0, 1, 2}) list.Load(mode, 10, "", "", 0);  // empty ORDER BY
    list.Load(4, 0, "", "ProductName", 0);
    ASSERT_EQ(messages.count(), 4u);
    for (const auto& m : messages.entries()) {
        EXPECT_EQ(m.title, "Products,Load");
        EXPECT_EQ(m.icon, ui::MsgIcon::Information);
        EXPECT_FALSE(m.text.empty());
    }
    // The three products of the first Load are still there, so a failure does not empty the list.
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(ProductLists, LookupsCompareAsTheirCallersExpect) {
    clsProducts list;
    list.Load(0, 0, "", "ProductName", 0);
    ASSERT_NE(list.GetProductKey("MAR"), nullptr);
    // GetProductKey and GetProductName tell letter case apart, while ProductExist and
    // GetKeyOfProduct do not. Replacing one lookup by another can therefore change which product
    // is found.
    EXPECT_EQ(list.GetProductKey("mar"), nullptr);
    EXPECT_EQ(list.GetProductSupplierKey("CLA")->ProductID, 4);
    EXPECT_EQ(list.GetProductName("Martillo")->ProductID, 1);
    EXPECT_EQ(list.GetProductName("martillo"), nullptr);
    EXPECT_TRUE(list.ProductExist("MARTILLO"));
    EXPECT_FALSE(list.ProductExist("Pinzas"));
    EXPECT_EQ(list.GetKeyOfProduct("CLAVO"), "ID4");
    // A miss gives empty text here, but a null pointer from the lookups that return a product.
    EXPECT_EQ(list.GetKeyOfProduct("Pinzas"), "");

    const auto hammer = list.GetProductName("Martillo");
    // Value wants the exact field name. A wrong case or a position without a field, such as 19,
    // gives Empty, while the missing key of product 2 gives Null.
    EXPECT_TRUE(hammer->Value(rt::Variant("productname")).isEmpty());
    EXPECT_EQ(rt::CStr(hammer->Value(rt::Variant(8))), "Martillo");
    EXPECT_TRUE(hammer->Value(rt::Variant(19)).isEmpty());
    EXPECT_TRUE(list.Item(rt::Variant("ID2"))->Value(rt::Variant("ProductKey")).isNull());
}

TEST_F(ProductLists, NewKeysAreTheFirstFreeNegativeIDs) {
    clsProducts list;
    std::string first = "IDNew";
    std::string second = "IDNew";
    // Each Add writes the chosen key back into its argument. ProductID stays 0, so the negative
    // number lives in the key alone and cannot be taken for a stored id.
    auto a = list.Add(first);
    auto b = list.Add(second);
    EXPECT_EQ(first, "ID-1");
    EXPECT_EQ(second, "ID-2");
    EXPECT_EQ(a->ProductID, 0);
    EXPECT_EQ(b->ProductID, 0);
    // Only "IDNew" asks for a free key; a key given outright must not be in use.
    std::string again = "ID-1";
    EXPECT_THROW(list.Add(again), rt::Error);
}

TEST_F(ProductLists, SaveWritesOnlyItsColumnsAndReadsTheNewKeyBack) {
    model::clsProduct hammer;
    hammer.ProductID = 1;
    // Loads before changing, so that Save writes the stored values back for the fields left alone.
    hammer.Load();
    EXPECT_EQ(hammer.ProductName, "Martillo");
    hammer.ProductName = "Martillo de uña";
    // Empty text is saved as NULL, as checked below.
    hammer.Category1 = "";
    hammer.Save();
    // Columns the record does not hold (unit, cost) keep their stored values.
    EXPECT_EQ(rt::CStr(scalar("SELECT ProductName FROM orgProduct WHERE ProductID=1")), "Martillo de uña");
    EXPECT_EQ(rt::CStr(scalar("SELECT Unit FROM orgProduct WHERE ProductID=1")), "PZA");
    EXPECT_EQ(rt::CDbl(scalar("SELECT CostPrice FROM orgProduct WHERE ProductID=1")), 110);
    EXPECT_TRUE(scalar("SELECT Category1 FROM orgProduct WHERE ProductID=1").isNull());

    model::clsProduct added;
    added.ProductName = "Pinzas";
    added.Save();
    // The seeds use ids 1 to 5, so a greater id came from the database and was put back into the
    // record.
    EXPECT_GT(added.ProductID, 5);
    // The id read back turns the second Save into an update; the count of one shows that no second
    // row was added.
    added.PriceList = 99;
    added.Save();
    EXPECT_EQ(rt::CLng(scalar("SELECT Count(*) FROM orgProduct WHERE ProductName='Pinzas'")), 1);
    EXPECT_EQ(rt::CDbl(scalar("SELECT PriceList FROM orgProduct WHERE ProductID=?", {rt::Variant(added.ProductID)})),
              99);
}

// Stock up to a date: the movement dated later on that day counts, the given document does not.
TEST_F(ProductLists, QtyPresentCountsTheWholeDayAndLeavesOutTheDocument) {
    exec("INSERT INTO docDocument (DocumentID) VALUES (100), (101), (102), (103), (104)");
    exec(
        "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity, DateTransaction, Cancelled) VALUES "
        "(100, 1, 1, 10, '2026-03-01 09:00:00', 0), (101, 1, 1, 5, '2026-03-05 18:30:00', 0), "
        "(102, 1, 1, 7, '2026-03-06 00:00:00', 0), (103, 1, 1, -3, '2026-03-02 00:00:00', 0), "
        "(104, 1, 2, 50, '2026-03-01 00:00:00', 0), (100, 4, 1, 2.5, '2026-03-01 09:00:00', 0)");
    clsProducts list;
    // For depot 1 up to 5 March product 1 has 10 + 5 = 15. The 5 was moved at 18:30, so comparing
    // with midnight would lose it. Midnight of 6 March is already too late, the 50 lie in depot 2,
    // and the -3 belong to document 103, which is left out; counting them would give 12.
    list.LoadQtyPresent(1, rt::Variant(rt::DateSerial(2026, 3, 5)), 103);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_DOUBLE_EQ(list.Item(rt::Variant("ID1"))->Quantity, 15);
    EXPECT_EQ(list.Item(rt::Variant("ID1"))->ProductID, 1);
    EXPECT_DOUBLE_EQ(list.Item(rt::Variant("ID4"))->Quantity, 2.5);
    // The sum is put in Quantity; QtyPresent keeps its 0 and must not be read after this loader.
    EXPECT_DOUBLE_EQ(list.Item(rt::Variant("ID1"))->QtyPresent, 0);
    // Loading again adds without looking: the first product already held fails.
    EXPECT_THROW(list.LoadQtyPresent(1, rt::Variant(rt::DateSerial(2026, 3, 5)), 103), rt::Error);
}

TEST_F(ProductLists, CustomsEntriesOfOneParty) {
    // The sign tells the direction of a module's documents: those of module 1 take goods out,
    // those of module 2 bring them in.
    exec(
        "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (1, 'StockAffectation', '-1'), "
        "(2, 'StockAffectation', '1')");
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID) VALUES (1, 1, 5), (2, 1, 5), (3, 2, 5), "
        "(4, 1, 6)");
    exec(
        "INSERT INTO docProductImport (ProductImportID, ProductImportNumber) VALUES (1, '24 16 3456 4000123'), "
        "(2, '24 16 3456 4000200'), (3, '24 16 3456 4000300')");
    // Party 5 took goods of imports 1 (twice) and 2; import 3 only came in, or went to party 6.
    exec(
        "INSERT INTO docProductImportDocumentDetail (DocumentID, ProductImportID, Quantity) VALUES (1, 1, 2), "
        "(2, 1, 1), (2, 2, 4), (3, 3, 9), (4, 3, 1)");
    clsProducts list;
    // Documents 1 and 2 give import 1 twice and import 2 once, which makes two entries. Document 3
    // is of the incoming module and document 4 of party 6, so import 3 is missing.
    list.LoadPedimentos(5);
    ASSERT_EQ(list.Count(), 2);
    // Product records are reused here: ProductID holds the id of the import and ProductKey its
    // number, so these entries must not be saved or looked up as products.
    EXPECT_EQ(list.Item(rt::Variant("ID1"))->ProductKey, "24 16 3456 4000123");
    EXPECT_EQ(list.Item(rt::Variant("ID1"))->ProductID, 1);
    EXPECT_EQ(list.Item(rt::Variant("ID2"))->ProductKey, "24 16 3456 4000200");
}

TEST_F(ProductLists, ColorMixProductsByCategory) {
    exec("UPDATE orgProduct SET Category1 = 'Coloraciones' WHERE ProductID IN (2, 4)");
    clsProducts list;
    list.LoadProductColorMix();
    // Product 2 comes before 4, unlike the order by name in mode 0, and its NULL key reads as
    // empty text.
    EXPECT_EQ(entries(list), (std::vector<std::string>{"ID2=", "ID4=CLA"}));
    // Unlike Load, this loader does not pass over products already held, so a second run into the
    // same list throws.
    EXPECT_THROW(list.LoadProductColorMix(), rt::Error);
}

}  // namespace
