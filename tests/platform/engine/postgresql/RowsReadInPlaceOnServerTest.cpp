// Rows read in place from the server's answer (DataLayer::forEachRow): each value as a recordset
// over the same statement holds it, each typed read writing only a value of its own kind, a
// failed statement raising with the server's message and taking back only itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PgTestServer.h"
#include "platform/engine/DataLayerTestSupport.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/RowValues.h"
#include "runtime/Error.h"

namespace {

using Found = engine::RowValues::Found;

class RowsReadInPlace : public ::testing::Test {
protected:
    void SetUp() override {
        PGTEST_REQUIRE_SERVER();
        schema = std::make_unique<pgtest::Schema>();
        db = schema->layer.get();
        db->ExecuteNonQuery(
            "CREATE TABLE probe (ID INTEGER PRIMARY KEY, Qty INTEGER, Amount DOUBLE, Price CURRENCY, Name TEXT(40), "
            "Active BIT, WhenOn DATETIME)");
        db->ExecuteNonQuery(
            "INSERT INTO probe (ID, Qty, Amount, Price, Name, Active, WhenOn) VALUES "
            "(1, 12, 2.5, 10.25, 'Tornillo', -1, '2024-01-31 14:05:09'), "
            "(2, NULL, NULL, NULL, NULL, 0, NULL), "
            "(3, -7, -0.001, 0, '', 0, '2024-02-29'), "
            "(4, 2147483647, 123456789.123456, 1234567.8912, 'ñandú', -1, NULL)");
    }

    std::unique_ptr<pgtest::Schema> schema;
    engine::DataLayer* db = nullptr;
};

TEST_F(RowsReadInPlace, EachValueIsTheRecordsetsAndEachTypedReadTakesOnlyItsOwnKind) {
    // An expression of each kind beside the stored columns.
    const std::string sql =
        "SELECT probe.*, ID * 2 AS Twice, Name & '!' AS Shout, Amount / 2 AS Half FROM probe ORDER BY ID";
    EXPECT_EQ(dltest::expectRowsReadAsRecordset(*db, sql), 4);

    // What the rows hold, as written above.
    struct Expected {
        std::int32_t qty;
        double amount;
        double price;
        std::string name;
        bool active;
        std::string when;
    };
    const std::vector<Expected> expected = {{12, 2.5, 10.25, "Tornillo", true, "2024-01-31 14:05:09"},
                                            {2147483647, 123456789.123456, 1234567.8912, "ñandú", true, "NULL"}};
    std::size_t at = 0;
    db->forEachRow("SELECT Qty, Amount, Price, Name, Active, WhenOn FROM probe WHERE ID IN (1, 4) ORDER BY ID", {},
                   [&](const engine::RowValues& row) {
                       ASSERT_LT(at, expected.size());
                       const Expected& e = expected[at++];
                       std::int32_t qty = 0;
                       double amount = 0;
                       double price = 0;
                       std::string_view name;
                       bool active = false;
                       EXPECT_EQ(row.wholeNumber(0, qty), Found::Value);
                       EXPECT_EQ(row.number(1, amount), Found::Value);
                       EXPECT_EQ(row.number(2, price), Found::Value);
                       EXPECT_EQ(row.text(3, name), Found::Value);
                       EXPECT_EQ(row.flag(4, active), Found::Value);  // a -1/0 column reads as a flag
                       EXPECT_EQ(qty, e.qty);
                       EXPECT_EQ(amount, e.amount);
                       EXPECT_EQ(price, e.price);
                       EXPECT_EQ(std::string(name), e.name);
                       EXPECT_EQ(active, e.active);
                       EXPECT_EQ(dltest::text(row.value(5)), e.when);
                   });
    EXPECT_EQ(at, expected.size());
}

TEST_F(RowsReadInPlace, AStatementThatFailsRaisesAndTakesBackOnlyItself) {
    engine::Transaction tx(*db);
    db->ExecuteNonQuery("UPDATE probe SET Qty = 5 WHERE ID = 1");
    int rows = 0;
    try {
        db->forEachRow("SELECT NoSuchColumn FROM probe", {}, [&](const engine::RowValues&) { ++rows; });
        ADD_FAILURE() << "a statement that cannot run raised nothing";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), engine::DatabaseError);
        EXPECT_NE(e.description().find("NoSuchColumn"), std::string::npos) << e.description();
    }
    EXPECT_EQ(rows, 0);
    // The transaction goes on: the change before the failure is kept.
    tx.commit();
    EXPECT_EQ(dltest::text(db->ExecuteScalar("SELECT Qty FROM probe WHERE ID = 1")), "5");
}

}  // namespace
