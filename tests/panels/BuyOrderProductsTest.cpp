// The buy order panel's rows: what Load takes from the components view, how Value reads and
// writes the nine columns, the keys of new rows, and the record's own row in BuyOrderProduct.
#include <sqlite3.h>

#include "PanelWindowFixture.h"
#include "panels/clsBuyOrderProducts.h"

namespace {

using panelstest::PanelWindowFixture;

// Drives the row collection and its record over a plain table that replaces the components view,
// so that a test can set the balances it wants. Rows written by row() come back through Load under
// keys built from the product number, product 3 as ID3. The column and key tests work in memory,
// while the record's own Load and Save use the separate table BuyOrderProduct. A counter hooked
// into SQLite tells whether a call reached the database.
class BuyOrderProducts : public PanelWindowFixture {
protected:
    // The view stands in for the document's components: a table of the same name and columns.
    void SetUp() override {
        PanelWindowFixture::SetUp();
        // The view has to go first: SQLite keeps tables and views in one set of names, so CREATE
        // TABLE would fail while it exists.
        db->ExecuteNonQuery("DROP VIEW vwQTVProductComponentsQuantity");
        db->ExecuteNonQuery(
            "CREATE TABLE vwQTVProductComponentsQuantity (DocumentID INTEGER, ProductID INTEGER, Description TEXT, "
            "Required REAL, Existence REAL, Requested REAL, BusinessEntityID INTEGER, Balance REAL, "
            "ProductKey TEXT, TaxTypeID INTEGER)");
    }
    // Fixes what the tests do not vary: 10 required, 4 existing, 1 requested, entity 6 and tax
    // type 16. The balance is not worked out from these, so 0, 0.5 or -1 can be given freely. The
    // INSERT names no columns, so its order must follow SetUp's table.
    void row(int document, int product, const char* description, double balance) {
        db->ExecuteNonQuery(
            "INSERT INTO vwQTVProductComponentsQuantity VALUES (?, ?, ?, 10, 4, 1, 6, ?, ?, 16)",
            {rt::Variant(document), rt::Variant(product), description ? rt::Variant(description) : rt::Variant::null(),
             rt::Variant(balance), rt::Variant("K" + std::to_string(product))});
    }
    // Static because SQLite calls back through a plain C function pointer; the counter arrives as
    // the untyped pointer handed over at registration.
    static int onStatement(unsigned, void* counter, void*, void*) {
        ++*static_cast<int*>(counter);
        return 0;
    }
    // Statements the database runs while `act` runs.
    template <class F>
    int statementsDuring(F act) {
        int n = 0;
        sqlite3_trace_v2(db->nativeHandle(), SQLITE_TRACE_STMT, &BuyOrderProducts::onStatement, &n);
        act();
        // An empty mask and no callback end the trace, which must not outlive n, the local it
        // counts into.
        sqlite3_trace_v2(db->nativeHandle(), 0, nullptr, nullptr);
        return n;
    }
};

TEST_F(BuyOrderProducts, LoadTakesTheRowsOfTheDocumentWithABalance) {
    row(7, 1, "Martillo", 2);
    row(7, 2, "Desarmador", 0);
    row(7, 3, "Clavo", 0.5);
    row(7, 4, "Pija", -1);
    row(8, 5, "De otro documento", 9);
    row(7, 6, nullptr, 1);
    struct Case {
        std::int32_t document;
        std::vector<std::string> keys;
        bool statements;
    };
    // Documents 0 and -5 must give no rows without running a single statement. For 7, the balances
    // 0 and -1 drop products 2 and 4, and product 5 belongs to document 8.
    const Case cases[] = {
        {0, {}, false},
        {-5, {}, false},
        {7, {"ID1", "ID3", "ID6"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        panels::clsBuyOrderProducts rows;
        const int sent = statementsDuring([&] { rows.Load(c.document); });
        EXPECT_EQ(sent > 0, c.statements);
        std::vector<std::string> keys;
        for (const auto& r : rows) keys.push_back(r->Key);
        EXPECT_EQ(keys, c.keys);
    }
    panels::clsBuyOrderProducts rows;
    rows.Load(7);
    const auto half = rows.item("ID3");
    ASSERT_TRUE(half);
    EXPECT_DOUBLE_EQ(half->Balance, 0.5);
    EXPECT_EQ(half->Description, "Clavo");
    EXPECT_EQ(half->ProductKey, "K3");
    EXPECT_EQ(half->BusinessEntityID, 6);
    EXPECT_EQ(half->TaxTypeID, 16);
    EXPECT_DOUBLE_EQ(half->Required, 10);
    EXPECT_DOUBLE_EQ(half->Existence, 4);
    EXPECT_DOUBLE_EQ(half->Requested, 1);
    // A Null description is held as empty text and reads back Null.
    const auto unnamed = rows.item("ID6");
    ASSERT_TRUE(unnamed);
    EXPECT_EQ(unnamed->Description, "");
    EXPECT_TRUE(unnamed->Value(rt::Variant("Description")).isNull());
}

TEST_F(BuyOrderProducts, ValueReachesTheNineColumnsByPositionOrExactName) {
    panels::clsBuyOrderProduct r;
    struct Case {
        rt::Variant index;
        rt::Variant written;
        const char* read;  // CStr of Value(index) afterwards; "Empty" when it reads empty
    };
    // Values are converted to the column's type: the text 15 becomes a number, 42 becomes text,
    // and Null or empty text becomes 0. The cases share one record, and the refused writes of 99
    // come last, so that a stray one would show against the 3.25 already in Balance.
    const Case cases[] = {
        {rt::Variant(1), rt::Variant("15"), "15"},
        {rt::Variant("Description"), rt::Variant(42), "42"},
        {rt::Variant(3), rt::Variant::null(), "0"},
        {rt::Variant("Existence"), rt::Variant("2.5"), "2.5"},
        {rt::Variant("Requested"), rt::Variant(""), "0"},
        {rt::Variant(6), rt::Variant(7.0), "7"},
        {rt::Variant("Balance"), rt::Variant(3.25), "3.25"},
        {rt::Variant("ProductKey"), rt::Variant("MAR-16"), "MAR-16"},
        {rt::Variant(9), rt::Variant("16"), "16"},
        {rt::Variant("balance"), rt::Variant(99), "Empty"},
        {rt::Variant(10), rt::Variant(99), "Empty"},
        {rt::Variant(0), rt::Variant(99), "Empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rt::CStr(c.index));
        r.setValue(c.index, c.written);
        const rt::Variant v = r.Value(c.index);
        EXPECT_EQ(v.isEmpty() ? std::string("Empty") : rt::CStr(v), c.read);
    }
    // The wrongly cased and out-of-range writes changed nothing.
    EXPECT_DOUBLE_EQ(r.Balance, 3.25);
    EXPECT_EQ(r.ProductID, 15);
    EXPECT_EQ(r.BusinessEntityID, 7);
    EXPECT_EQ(r.TaxTypeID, 16);
}

TEST_F(BuyOrderProducts, NewKeysTakeTheFirstFreeNegativeNumber) {
    panels::clsBuyOrderProducts rows;
    std::string a = "ID-1", b = "ID-3", c = "IDNew", d = "IDNew";
    rows.Add(a);
    rows.Add(b);
    // The key is passed by reference, so IDNew is replaced in the caller's string too. With -1 and
    // -3 taken it gets -2; the next finds -1 to -3 taken and gets -4.
    EXPECT_EQ(rows.Add(c)->Key, "ID-2");
    EXPECT_EQ(c, "ID-2");
    rows.Add(d);
    EXPECT_EQ(d, "ID-4");
    // Positions count from 1 in order of adding, so 3 is the row renamed ID-2. A position or key
    // that is not there gives an empty pointer, not an error.
    EXPECT_EQ(rows.Item(rt::Variant(3))->Key, "ID-2");
    EXPECT_FALSE(rows.Item(rt::Variant(9)));
    EXPECT_FALSE(rows.Item(rt::Variant("ID5")));
}

TEST_F(BuyOrderProducts, ALoadThatRepeatsAProductStopsThereKeepingTheRowsBeforeIt) {
    row(7, 1, "Martillo", 2);
    row(7, 2, "Desarmador", 3);
    panels::clsBuyOrderProducts rows;
    rows.Load(7);
    std::string extra = "ID9";
    rows.Add(extra);
    try {
        // There is no Clear before this second Load: whichever product it reads first is already
        // held, so it raises 457 and the count stays at 3, ID9 included.
        rows.Load(7);
        ADD_FAILURE() << "a product held twice was taken";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 457);
    }
    EXPECT_EQ(rows.Count(), 3);
    rows.Clear();
    EXPECT_EQ(rows.Count(), 0);
}

TEST_F(BuyOrderProducts, TheRecordSavesLoadsAndDeletesItsOwnRow) {
    db->ExecuteNonQuery("INSERT INTO BuyOrderProduct (ProductID, Description, Balance) VALUES (5, 'Cemento', 1)");
    panels::clsBuyOrderProduct r;
    r.ProductID = 5;
    r.Load();
    EXPECT_EQ(r.Description, "Cemento");
    r.Balance = 12;
    r.BusinessEntityID = 6;
    r.Save();
    EXPECT_EQ(value("SELECT Balance || '/' || BusinessEntityID FROM BuyOrderProduct WHERE ProductID = 5"), "12.0/6");
    // A product without a row is not written; a record without a product adds a row.
    panels::clsBuyOrderProduct missing;
    missing.ProductID = 8;
    EXPECT_THROW(missing.Save(), rt::Error);
    panels::clsBuyOrderProduct fresh;
    fresh.Description = "Nuevo";
    fresh.Save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM BuyOrderProduct WHERE Description = 'Nuevo' AND ProductID Is Null"), 1);
    // Takes away the row without a product, so the last count depends on product 5 alone.
    db->ExecuteNonQuery("DELETE FROM BuyOrderProduct WHERE ProductID Is Null");
    panels::clsBuyOrderProducts list;
    std::string key = "ID5";
    list.Add(key)->ProductID = 5;
    list.RemoveDeleted();
    EXPECT_EQ(count("SELECT COUNT(*) FROM BuyOrderProduct"), 0);
}

}  // namespace
