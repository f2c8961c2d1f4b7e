// The values a recordset's statement is opened with, on both backends: written as a braced list
// at the call, handed over in a Params, made at the call or through the late-bound order, each
// bound in its place; a list longer or shorter than the statement's places opens nothing and
// leaves nothing behind; and recordsets open at the same time each keep their own row.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PgTestServer.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DataLayerTestSupport.h"
#include "platform/engine/Recordset.h"

namespace {

using dltest::Rows;
using engine::DataLayer;
using rt::Variant;

// Two customers share the name Sol and differ in balance and key, so the name alone never picks
// one row. The number and the key must each reach their own place for the expected rows to come
// out.
const std::vector<std::string> kCustomers = {
    "CREATE TABLE orgCustomer (CustomerID INTEGER PRIMARY KEY, Name TEXT, Balance DOUBLE)",
    "INSERT INTO orgCustomer VALUES (1, 'Ferretería La Palma', 1500.5)",
    "INSERT INTO orgCustomer VALUES (2, 'Sol', 12.5)",
    "INSERT INTO orgCustomer VALUES (3, 'Sol', 0)",
};

// A text, a number and a whole number, in that order.
const char* const kByNameAndBalance =
    "SELECT [CustomerID], [Name], [Balance] FROM [orgCustomer] WHERE [Name] = ? AND [Balance] > ? AND "
    "[CustomerID] <> ?";
const char* const kByKey = "SELECT [CustomerID], [Name], [Balance] FROM [orgCustomer] WHERE [CustomerID] = ?";

// Reads every row and then disposes of the recordset, so the caller must not use it afterwards.
// One that did not open is reported with its own failure text, but the function goes on: the test
// is marked failed and not stopped.
Rows rowsOf(DataLayer& db, const engine::RecordsetRef& rs) {
    if (!rs->isOpen()) ADD_FAILURE() << rs->failure();
    Rows out = dltest::rows(*rs);
    db.Dispose(rs);
    return out;
}

// The parameter chooses the backend, and each test starts from a newly filled orgCustomer table,
// so the write-back test cannot disturb the others.
class ValuesBoundAtTheCall : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        if (std::string(GetParam()) == "server") {
            PGTEST_REQUIRE_SERVER();
            schema_ = std::make_unique<pgtest::Schema>();
            db_ = schema_->layer;
        } else {
            // Any parameter other than "server" lands here, on a SQLite database held in memory.
            db_ = DataLayer::open(":memory:");
        }
        for (const std::string& statement : kCustomers) db_->ExecuteNonQuery(statement);
    }
    DataLayer& db() { return *db_; }

private:
    // Declared before db_, so it is destroyed after it: the fixture lets go of its layer first and
    // of the schema last.
    std::unique_ptr<pgtest::Schema> schema_;
    std::shared_ptr<DataLayer> db_;
};

TEST_P(ValuesBoundAtTheCall, EachFormOfTheValuesFindsTheSameRow) {
    const Rows sol = {{"2", "Sol", "12.5"}};
    struct Case {
        const char* form;
        // Kept as a function so that each recordset is opened inside the loop, under the trace
        // that names its form.
        std::function<engine::RecordsetRef(DataLayer&)> open;
        Rows expected;
    };
    const Case cases[] = {
        {"braced list",
         [](DataLayer& db) {
             return db.GetRecordset(kByNameAndBalance, {Variant("Sol"), Variant(10.0), Variant(9)});
         },
         sol},
        {"Params",
         [](DataLayer& db) {
             const engine::Params values{Variant("Sol"), Variant(10.0), Variant(9)};
             return db.GetRecordset(kByNameAndBalance, values);
         },
         sol},
        {"values made at the call",
         [](DataLayer& db) {
             // These temporaries end with the return statement, while the rows are read later in
             // rowsOf. The recordset must not depend on the caller's values staying alive.
             return db.GetRecordset(kByNameAndBalance, {Variant(std::string("So") + "l"), Variant(std::stod("10")),
                                                        Variant(std::stoi("9"))});
         },
         sol},
        {"late-bound order",
         [](DataLayer& db) {
             return db.GetRecordset(kByNameAndBalance, true, false, {Variant("Sol"), Variant(10.0), Variant(9)});
         },
         sol},
        {"updatable",
         [](DataLayer& db) {
             return db.GetRecordset(kByNameAndBalance, engine::Access::Updatable,
                                    {Variant("Sol"), Variant(10.0), Variant(9)});
         },
         sol},
        {"the key left out",
         [](DataLayer& db) {
             // Customer 2 passes the name and balance tests (12.5 > 10) but is the key excluded,
             // and customer 3 has balance 0, so nothing is left.
             return db.GetRecordset(kByNameAndBalance, {Variant("Sol"), Variant(10.0), Variant(2)});
         },
         Rows{}},
        {"a lower balance",
         [](DataLayer& db) {
             // Both balances, 12.5 and 0, are above -1 and neither key is 9, so both customers
             // named Sol come back.
             return db.GetRecordset(kByNameAndBalance, {Variant("Sol"), Variant(-1.0), Variant(9)});
         },
         Rows{{"2", "Sol", "12.5"}, {"3", "Sol", "0"}}},
        {"one value", [](DataLayer& db) { return db.GetUpdatableRecordset(kByKey, {Variant(1)}); },
         Rows{{"1", "Ferretería La Palma", "1500.5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        Rows got = rowsOf(db(), c.open(db()));
        // The statement has no ORDER BY, so the rows are sorted before they are compared with the
        // list.
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, c.expected);
    }
}

TEST_P(ValuesBoundAtTheCall, AListOfAnotherLengthThanTheStatementsPlacesOpensNothingAndLeavesNothingBehind) {
    // Too many, and too few (a value left out is not taken for Null on either database).
    auto longList = db().GetRecordset(kByKey, {Variant(2), Variant(3)});
    EXPECT_FALSE(longList->isOpen());
    EXPECT_FALSE(longList->failure().empty());
    db().Dispose(longList);
    auto shortList = db().GetRecordset(kByNameAndBalance, {Variant("Sol"), Variant(10.0)});
    EXPECT_FALSE(shortList->isOpen());
    EXPECT_FALSE(shortList->failure().empty());
    db().Dispose(shortList);
    // ExecuteNonQuery has no recordset to carry a failure, so a list that is too short shows as an
    // exception.
    EXPECT_ANY_THROW(
        db().ExecuteNonQuery("UPDATE [orgCustomer] SET [Name] = ? WHERE [CustomerID] = ?", {Variant("Luna")}));
    // Every customer was inserted with a name, so a row found here would mean a refused statement
    // had stored Null.
    EXPECT_EQ(rowsOf(db(), db().GetRecordset("SELECT [Name] FROM [orgCustomer] WHERE [Name] IS Null")), Rows{});
    // The same statement with its value, and another after it.
    EXPECT_EQ(rowsOf(db(), db().GetRecordset(kByKey, {Variant(3)})), (Rows{{"3", "Sol", "0"}}));
    // This text was refused above with two values. With all three it must find customer 2,
    // unaffected by the earlier attempt.
    EXPECT_EQ(rowsOf(db(), db().GetRecordset(kByNameAndBalance, {Variant("Sol"), Variant(10.0), Variant(9)})),
              (Rows{{"2", "Sol", "12.5"}}));
}

TEST_P(ValuesBoundAtTheCall, AnUpdatableRecordsetOpenedWithAListWritesItsRowBack) {
    auto rs = db().GetUpdatableRecordset(kByKey, {Variant(2)});
    ASSERT_TRUE(rs->isOpen()) << rs->failure();
    // The new balance is set on the current row, so the test stops here if there is none.
    ASSERT_FALSE(rs->eof());
    rs->setValue("Balance", Variant(20.25));
    rs->Update();
    db().Dispose(rs);
    // A separate query reads the table again, showing that the new balance was stored and that
    // customers 1 and 3 kept theirs.
    EXPECT_EQ(dltest::rows(db(), "SELECT [CustomerID], [Balance] FROM [orgCustomer] ORDER BY [CustomerID]"),
              (Rows{{"1", "1500.5"}, {"2", "20.25"}, {"3", "0"}}));
}

TEST_P(ValuesBoundAtTheCall, RecordsetsOpenAtTheSameTimeKeepTheirOwnRows) {
    auto first = db().GetRecordset(kByKey, {Variant(1)});
    // Same statement text as the first, opened while that one is still in use: each must keep its
    // own bound key and current row.
    auto second = db().GetRecordset(kByKey, {Variant(2)});
    EXPECT_EQ(dltest::text(first->value(1)), "Ferretería La Palma");
    EXPECT_EQ(dltest::text(second->value(1)), "Sol");
    // Taken before the recordset is disposed of and checked at the end, after another has been
    // opened: a copied value must outlive its source.
    const Variant copied = first->value(1);
    db().Dispose(first);
    first.reset();  // its state goes back for the next recordset
    auto third = db().GetRecordset(kByKey, {Variant(3)});
    EXPECT_EQ(dltest::text(third->value(0)), "3");
    // The second recordset has stayed open while the first was released and the third opened, and
    // must still stand on customer 2.
    EXPECT_EQ(dltest::text(second->value(0)), "2");
    EXPECT_EQ(dltest::text(second->value(1)), "Sol");
    EXPECT_EQ(dltest::text(copied), "Ferretería La Palma");
    db().Dispose(second);
    db().Dispose(third);
}

// Runs every test of the fixture once per backend. The parameter becomes the test name's suffix,
// so a new one may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, ValuesBoundAtTheCall, ::testing::Values("file", "server"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

}  // namespace
