// Keys of a table's sequence taken ahead on the server for a transaction that adds many rows: the
// first ones one at a time (a short document's keys follow each other from one save to the next),
// then in blocks; no key goes to two rows, none is held past its transaction, and a row stored
// with its own key lets go of the keys held.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "PgTestServer.h"
#include "platform/engine/DataLayerTestSupport.h"
#include "platform/engine/Recordset.h"

namespace {

using rt::Variant;

class KeysAhead : public ::testing::Test {
protected:
    void SetUp() override {
        PGTEST_REQUIRE_SERVER();
        schema = std::make_unique<pgtest::Schema>();
        db = schema->layer.get();
        db->ExecuteNonQuery("CREATE TABLE docLine (LineID INTEGER PRIMARY KEY AUTOINCREMENT, Body TEXT)");
    }
    // `rows` new rows through one insertion cursor in one transaction; their keys.
    std::vector<std::int32_t> addRows(engine::DataLayer& layer, int rows) {
        std::vector<std::int32_t> keys;
        engine::Transaction tx(layer);
        auto cursor = layer.GetUpdatableRecordset("SELECT * FROM [docLine] WHERE [LineID] is Null");
        for (int i = 0; i < rows; ++i) {
            cursor->AddNew();
            keys.push_back(cursor->value("LineID").longValue());
            cursor->setValue("Body", "línea " + std::to_string(i));
            cursor->Update();
        }
        tx.commit();
        return keys;
    }
    std::unique_ptr<pgtest::Schema> schema;
    engine::DataLayer* db = nullptr;
};

TEST_F(KeysAhead, ShortSavesTakeKeysOneAfterTheOther) {
    EXPECT_EQ(addRows(*db, 3), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(addRows(*db, 8), (std::vector<std::int32_t>{4, 5, 6, 7, 8, 9, 10, 11}));
    EXPECT_EQ(addRows(*db, 1), (std::vector<std::int32_t>{12}));
}

// Two users adding long documents at once: every row its own key, each user's keys rising, and
// every row stored with the key its cursor read.
TEST_F(KeysAhead, LongSavesOfTwoUsersNeverShareAKey) {
    auto other = schema->anotherLayer();
    std::vector<std::int32_t> mine, theirs;
    {
        engine::Transaction a(*db);
        engine::Transaction b(*other);
        auto cursorA = db->GetUpdatableRecordset("SELECT * FROM [docLine] WHERE [LineID] is Null");
        auto cursorB = other->GetUpdatableRecordset("SELECT * FROM [docLine] WHERE [LineID] is Null");
        for (int i = 0; i < 150; ++i)
            for (auto [cursor, keys] : {std::pair{cursorA.get(), &mine}, std::pair{cursorB.get(), &theirs}}) {
                cursor->AddNew();
                keys->push_back(cursor->value("LineID").longValue());
                cursor->setValue("Body", std::to_string(keys->back()));
                cursor->Update();
            }
        a.commit();
        b.commit();
    }
    std::set<std::int32_t> all(mine.begin(), mine.end());
    all.insert(theirs.begin(), theirs.end());
    EXPECT_EQ(all.size(), 300u);
    EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
    EXPECT_TRUE(std::is_sorted(theirs.begin(), theirs.end()));
    EXPECT_EQ(dltest::text(db->ExecuteScalar("SELECT Count(*) FROM docLine WHERE Body <> CStr(LineID)")), "0");
}

// Keys left over when a transaction ends are not handed out in the next one: rows stored with
// their own keys there in between (by another user) are passed, as a key reserved anew passes
// them.
TEST_F(KeysAhead, KeysLeftOverAreNotHeldPastTheirTransaction) {
    const std::vector<std::int32_t> first = addRows(*db, 20);  // a block is held when it ends
    const std::int32_t last = first.back();
    auto other = schema->anotherLayer();
    for (int k = last + 1; k <= last + 80; ++k)
        other->ExecuteNonQuery("INSERT INTO docLine (LineID, Body) VALUES (?, 'suyo')", {Variant(k)});
    const std::vector<std::int32_t> next = addRows(*db, 20);
    EXPECT_GT(next.front(), last + 80);
    EXPECT_EQ(dltest::text(db->ExecuteScalar("SELECT Count(*) FROM docLine")), "120");
}

// A row this connection stores with its own key inside the transaction lets go of the keys held
// ahead, which that key may be among.
TEST_F(KeysAhead, ARowStoredWithItsOwnKeyLetsTheHeldKeysGo) {
    engine::Transaction tx(*db);
    auto cursor = db->GetUpdatableRecordset("SELECT * FROM [docLine] WHERE [LineID] is Null");
    std::int32_t key = 0;
    for (int i = 0; i < 12; ++i) {
        cursor->AddNew();
        key = cursor->value("LineID").longValue();
        cursor->setValue("Body", "cursor");
        cursor->Update();
    }
    db->ExecuteNonQuery("INSERT INTO docLine (LineID, Body) VALUES (?, 'propia')", {Variant(key + 1)});
    cursor->AddNew();
    EXPECT_GT(cursor->value("LineID").longValue(), key + 1);
    cursor->setValue("Body", "cursor");
    cursor->Update();
    tx.commit();
    EXPECT_EQ(dltest::text(db->ExecuteScalar("SELECT Count(*) FROM docLine")), "14");
}

}  // namespace
