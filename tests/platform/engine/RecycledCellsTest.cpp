// Recordsets opened one after another over the same statement reuse the last one's cells (a text
// cell's storage taken for the next text): every value read is still the table's, and a value a
// caller copied out keeps its text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataLayerTestSupport.h"

namespace {

using dltest::Rows;

const std::string kLongName(2000, 'N');  // past what a cell keeps between recordsets

std::vector<std::string> customers() {
    return {
        "CREATE TABLE orgCustomer (CustomerID INTEGER PRIMARY KEY, Name TEXT, Since DATE, Balance REAL)",
        "INSERT INTO orgCustomer VALUES (1, 'Ferretería La Palma', '2026-03-01', 1500.5)",
        "INSERT INTO orgCustomer VALUES (2, 'Sol', '2026-03-02', NULL)",
        "INSERT INTO orgCustomer VALUES (3, '', NULL, 0)",
        "INSERT INTO orgCustomer VALUES (4, NULL, '2026-03-04', 20)",
        "INSERT INTO orgCustomer VALUES (5, '" + kLongName + "', 'pendiente', 7.25)",
    };
}

const char* const kByKey = "SELECT [Name], [Since], [Balance] FROM [orgCustomer] WHERE [CustomerID] = ?";

TEST(RecycledCells, EachLookUpReadsItsOwnRow) {
    auto db = dltest::memoryDb(customers());
    struct Case {
        int key;
        std::vector<std::string> row;  // as dltest::text writes it
    };
    // Longer, shorter, empty, Null and a long text after one another, a key twice, and a key
    // that finds nothing in between.
    const Case cases[] = {
        {1, {"Ferretería La Palma", "2026-03-01 00:00:00", "1500.5"}},
        {2, {"Sol", "2026-03-02 00:00:00", "NULL"}},
        {1, {"Ferretería La Palma", "2026-03-01 00:00:00", "1500.5"}},
        {3, {"", "NULL", "0"}},
        {4, {"NULL", "2026-03-04 00:00:00", "20"}},
        {9, {}},
        {5, {kLongName, "pendiente", "7.25"}},
        {2, {"Sol", "2026-03-02 00:00:00", "NULL"}},
        {5, {kLongName, "pendiente", "7.25"}},
        {1, {"Ferretería La Palma", "2026-03-01 00:00:00", "1500.5"}},
    };
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE("round " + std::to_string(round) + ", customer " + std::to_string(c.key));
            auto rs = db->GetRecordset(kByKey, {rt::Variant(c.key)});
            ASSERT_TRUE(rs->isOpen()) << rs->failure();
            const Rows expected = c.row.empty() ? Rows{} : Rows{c.row};
            EXPECT_EQ(dltest::rows(*rs), expected);
            db->Dispose(rs);
        }
}

TEST(RecycledCells, AValueCopiedOutKeepsItsText) {
    auto db = dltest::memoryDb(customers());
    auto rs = db->GetRecordset(kByKey, {rt::Variant(1)});
    const rt::Variant name = rs->value(0);
    db->Dispose(rs);
    rs.reset();
    for (int key : {2, 3, 1, 2}) {
        auto next = db->GetRecordset(kByKey, {rt::Variant(key)});
        ASSERT_TRUE(next->isOpen()) << next->failure();
        db->Dispose(next);
    }
    EXPECT_EQ(name.str(), "Ferretería La Palma");

    // The same for a value taken from the recordset the next one recycles, while it is read.
    auto first = db->GetRecordset(kByKey, {rt::Variant(2)});
    const rt::Variant sol = first->value(0);
    db->Dispose(first);
    first.reset();
    auto second = db->GetRecordset(kByKey, {rt::Variant(1)});
    EXPECT_EQ(second->value(0).str(), "Ferretería La Palma");
    EXPECT_EQ(sol.str(), "Sol");
}

TEST(RecycledCells, ANewRowAfterALookUpStartsFromTheTableDefaults) {
    auto db = dltest::memoryDb(customers());
    // A look-up over every column, then a recordset of the same columns that adds a row.
    auto read = db->GetRecordset("SELECT * FROM [orgCustomer] WHERE [CustomerID] = ?", {rt::Variant(1)});
    ASSERT_EQ(dltest::text(read->value(1)), "Ferretería La Palma");
    db->Dispose(read);
    read.reset();
    auto add = db->GetUpdatableRecordset("SELECT * FROM [orgCustomer] WHERE [CustomerID] Is Null");
    add->AddNew();
    for (int i = 1; i < add->fieldCount(); ++i) EXPECT_TRUE(add->value(i).isNull()) << add->fieldName(i);
    add->setValue("Name", rt::Variant("Abarrotes Doña Chuy"));
    add->Update();
    const int key = add->value(0).toLong();
    db->Dispose(add);
    EXPECT_EQ(dltest::rows(*db, "SELECT [Name], [Since], [Balance] FROM [orgCustomer] WHERE [CustomerID] = ?",
                           {rt::Variant(key)}),
              (Rows{{"Abarrotes Doña Chuy", "NULL", "NULL"}}));
}

TEST(RecycledCells, RowsPastTheFirstBlockAfterALookUpKeepTheirValues) {
    // Enough rows for several blocks of cells after a look-up left its row kept: added one by
    // one, then read back, each with its own name.
    auto db = dltest::memoryDb(customers());
    constexpr int kAdded = 1500;
    auto read = db->GetRecordset("SELECT * FROM [orgCustomer] WHERE [CustomerID] = ?", {rt::Variant(1)});
    ASSERT_EQ(dltest::text(read->value(1)), "Ferretería La Palma");
    db->Dispose(read);
    read.reset();
    {
        engine::Transaction tx(*db);
        auto add = db->GetUpdatableRecordset("SELECT * FROM [orgCustomer] WHERE [CustomerID] Is Null");
        for (int i = 0; i < kAdded; ++i) {
            add->AddNew();
            add->setValue("Name", rt::Variant("Cliente " + std::to_string(i)));
            add->setValue("Balance", rt::Variant(i * 0.5));
            add->Update();
        }
        EXPECT_EQ(add->RecordCount(), kAdded);
        db->Dispose(add);
        tx.commit();
    }
    auto all = db->GetRecordset(
        "SELECT [Name], [Balance] FROM [orgCustomer] WHERE [CustomerID] > 5 ORDER BY "
        "[CustomerID]");
    int i = 0;
    for (; !all->eof(); all->MoveNext(), ++i) {
        ASSERT_EQ(all->value(0).str(), "Cliente " + std::to_string(i));
        ASSERT_EQ(all->value(1).toDouble(), i * 0.5);
    }
    EXPECT_EQ(i, kAdded);
    db->Dispose(all);
}

}  // namespace
