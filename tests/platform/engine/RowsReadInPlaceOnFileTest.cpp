// Rows read in place from a file's statement (DataLayer::forEachRow): each value as a recordset
// over the same statement holds it, each typed read writing only a value of its own kind; a
// statement that cannot run raises before any row; the rows' own work may run the same statement.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DataLayerTestSupport.h"
#include "platform/engine/RowValues.h"

namespace {

using Found = engine::RowValues::Found;
using rt::Variant;

// Besides the ordinary values: a whole number beyond 32 bits, a date column holding a text that
// is no date and a whole number, a flag column holding a text, a real column given a whole number.
std::shared_ptr<engine::DataLayer> probe() {
    return dltest::memoryDb(
        {"CREATE TABLE probe (ID INTEGER PRIMARY KEY, Qty INTEGER, Amount REAL, Name TEXT, Active BOOLEAN, "
         "WhenOn DATETIME, Big INTEGER)",
         "INSERT INTO probe VALUES (1, 12, 2.5, 'Tornillo', -1, '2024-01-31 14:05:09', 5000000000), "
         "(2, NULL, NULL, NULL, NULL, NULL, NULL), "
         "(3, -7, 3, '', 0, 'no es fecha', -2147483648), "
         "(4, 2147483647, -0.001, 'ñandú', 'sí', 45000, 7)"});
}

TEST(RowsReadInPlaceOnFile, EachValueIsTheRecordsetsAndEachTypedReadTakesOnlyItsOwnKind) {
    auto db = probe();
    // Expressions beside the stored columns; Mixed has no type until its second row's 1.5, and
    // the whole numbers after it read as numbers of that type.
    const std::string sql =
        "SELECT probe.*, ID * 2 AS Twice, Name & '!' AS Shout, Amount / 2 AS Half, "
        "IIf(ID = 1, Null, IIf(ID = 2, 1.5, ID)) AS Mixed FROM probe ORDER BY ID";
    EXPECT_EQ(dltest::expectRowsReadAsRecordset(*db, sql), 4);

    // What the rows hold, as written above, each read in its kind.
    struct Expected {
        std::string qty, amount, name, active, when, big, mixed;
    };
    const std::vector<Expected> expected = {
        {"12", "2.5", "Tornillo", "True", "2024-01-31 14:05:09", "5000000000", "NULL"},
        {"NULL", "NULL", "NULL", "NULL", "NULL", "NULL", "1.5"},
        {"-7", "3", "", "False", "no es fecha", "-2147483648", "3"},
        {"2147483647", "-0.001", "ñandú", "sí", "45000", "7", "4"}};
    std::size_t at = 0;
    db->forEachRow(
        "SELECT Qty, Amount, Name, Active, WhenOn, Big, IIf(ID = 1, Null, IIf(ID = 2, 1.5, ID)) AS Mixed "
        "FROM probe ORDER BY ID",
        {}, [&](const engine::RowValues& row) {
            ASSERT_LT(at, expected.size());
            const Expected& e = expected[at++];
            SCOPED_TRACE("row " + std::to_string(at));
            const std::vector<std::string> got = {dltest::text(row.value(0)), dltest::text(row.value(1)),
                                                  dltest::text(row.value(2)), dltest::text(row.value(3)),
                                                  dltest::text(row.value(4)), dltest::text(row.value(5)),
                                                  dltest::text(row.value(6))};
            EXPECT_EQ(got, (std::vector<std::string>{e.qty, e.amount, e.name, e.active, e.when, e.big, e.mixed}));
            // The flag column's values are flags; the date column's date is a date.
            if (at == 1) {
                EXPECT_EQ(row.value(3).type(), rt::VarType::Boolean);
                EXPECT_EQ(row.value(4).type(), rt::VarType::Date);
                EXPECT_EQ(row.value(5).type(), rt::VarType::Double);
            }
            // Mixed, typed by the 1.5 before it, reads its whole numbers as numbers.
            if (at >= 3) {
                EXPECT_EQ(row.value(6).type(), rt::VarType::Double);
            }
        });
    EXPECT_EQ(at, expected.size());
}

TEST(RowsReadInPlaceOnFile, AStatementThatFailsRaisesBeforeAnyRowAndTakesBackOnlyItself) {
    auto db = probe();
    engine::Transaction tx(*db);
    db->ExecuteNonQuery("UPDATE probe SET Qty = 5 WHERE ID = 1");
    int rows = 0;
    std::string description;
    EXPECT_EQ(
        dltest::errorOf(
            [&] { db->forEachRow("SELECT NoSuchColumn FROM probe", {}, [&](const engine::RowValues&) { ++rows; }); },
            &description),
        engine::DatabaseError);
    EXPECT_NE(description.find("NoSuchColumn"), std::string::npos) << description;
    EXPECT_EQ(rows, 0);
    tx.commit();
    EXPECT_EQ(dltest::text(db->ExecuteScalar("SELECT Qty FROM probe WHERE ID = 1")), "5");
}

TEST(RowsReadInPlaceOnFile, TheRowsOwnWorkMayRunTheSameStatementAndAFailureInItEndsOnlyThePass) {
    auto db = probe();
    const std::string sql = "SELECT ID, Name FROM probe WHERE ID > ? ORDER BY ID";
    // Each row runs the same statement for the rows after it: 3 + 2 + 1 + 0 pairs, and the outer
    // rows are still all of them, in order.
    std::vector<std::string> pairs;
    std::vector<int> outer;
    db->forEachRow(sql, {Variant(0)}, [&](const engine::RowValues& row) {
        std::int32_t id = 0;
        ASSERT_EQ(row.wholeNumber(0, id), Found::Value);
        outer.push_back(id);
        db->forEachRow(sql, {Variant(id)}, [&](const engine::RowValues& later) {
            pairs.push_back(std::to_string(id) + "-" + dltest::text(later.value(0)));
        });
        // The outer row is still the one handed over.
        EXPECT_EQ(dltest::text(row.value(0)), std::to_string(id));
    });
    EXPECT_EQ(outer, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(pairs, (std::vector<std::string>{"1-2", "1-3", "1-4", "2-3", "2-4", "3-4"}));

    // A row's work that raises ends the pass with its error; the statement runs again whole.
    int seen = 0;
    EXPECT_EQ(dltest::errorOf([&] {
                  db->forEachRow(sql, {Variant(0)}, [&](const engine::RowValues&) {
                      if (++seen == 2) rt::raise(engine::NoCurrentRecord, "corte", "prueba");
                  });
              }),
              engine::NoCurrentRecord);
    EXPECT_EQ(seen, 2);
    int again = 0;
    db->forEachRow(sql, {Variant(0)}, [&](const engine::RowValues&) { ++again; });
    EXPECT_EQ(again, 4);
}

}  // namespace
