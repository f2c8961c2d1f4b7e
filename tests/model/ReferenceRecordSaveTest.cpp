// The reference records' Save: only the columns a record knows are written, and a new row's
// key comes back into the record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "model/clsBusinessEntity.h"
#include "model/clsContact.h"
#include "model/clsCurrency.h"
#include "model/clsExpense.h"
#include "runtime/Error.h"

using rt::Variant;

namespace {

// These tests save reference records to a real database and read the rows back with SQL. The first
// takes four record classes through the same steps by late-bound calls: load and change an
// existing row, insert a new one, save it again, and try an id that has no row. The second uses
// the currency class directly and lets a unique index refuse one of three saves, once inside a
// caller's transaction and once without. In both, the record's key decides what Save does: without
// one it inserts and takes the new key, and with a positive one it expects the row to exist.
class ReferenceSave : public ModelDb {};

// The key and text names serve twice, as column names in the SQL and as indexes for Value and
// setValue, so they must match the record's spelling exactly.
struct SaveCase {
    const char* table;
    const char* key;
    const char* text;  // a text column the record knows
    std::function<std::shared_ptr<model::Record>()> make;
};

// Returns the base pointer so that four unrelated classes fit the one function type held in
// SaveCase.
template <class R>
std::shared_ptr<model::Record> make() {
    return std::make_shared<R>();
}

TEST_F(ReferenceSave, SaveWritesOnlyKnownColumnsAndTakesBackNewKeys) {
    const std::vector<SaveCase> cases{
        {"orgBusinessEntity", "BusinessEntityID", "OfficialName", make<model::clsBusinessEntity>},
        {"engRefExpense", "ExpenseID", "ItemName", make<model::clsExpense>},
        {"orgContact", "ContactID", "FirstName", make<model::clsContact>},
        {"engRefCurrency", "CurrencyID", "IntlSymbol", make<model::clsCurrency>},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.table);
        const std::string t = c.table, k = c.key, text = c.text;
        // The column is added by the test itself, so no record class can know it. A Save that
        // wrote the whole row would lose its content.
        exec("ALTER TABLE " + t + " ADD COLUMN Extra TEXT");
        // The explicit key 500 gives the later insert a floor to be compared with.
        exec("INSERT INTO " + t + " (" + k + ", " + text + ", Extra) VALUES (500, 'antes', 'guardado')");

        auto stored = c.make();
        // Both names refer to one record: values are set through stored, and methods are called by
        // name through obj.
        Variant obj{rt::ObjectRef(stored)};
        // Load takes the row to read from the record's key, so the key has to be set first.
        stored->setValue(Variant(k), Variant(std::int32_t{500}));
        rt::callMethod(obj, "Load");
        stored->setValue(Variant(text), Variant("después"));
        rt::callMethod(obj, "Save");
        EXPECT_EQ(scalar("SELECT " + text + " FROM " + t + " WHERE " + k + " = 500").toString(), "después");
        EXPECT_EQ(scalar("SELECT Extra FROM " + t + " WHERE " + k + " = 500").toString(), "guardado");

        auto fresh = c.make();
        Variant freshObj{rt::ObjectRef(fresh)};
        // Only the text is set. The key stays unset, which makes the following Save an insert.
        fresh->setValue(Variant(text), Variant("nuevo"));
        rt::callMethod(freshObj, "Save");
        const std::int32_t id = fresh->Value(Variant(k)).toLong();
        EXPECT_GT(id, 500);
        // The record now carries its key, so a second Save has to update that row. If the key had
        // not come back, this would insert a second 'nuevo' and the count below would be 2.
        rt::callMethod(freshObj, "Save");
        EXPECT_EQ(fresh->Value(Variant(k)).toLong(), id);
        EXPECT_EQ(scalar("SELECT Count(*) FROM " + t + " WHERE " + text + " = 'nuevo'").toLong(), 1);

        // A positive key that matches no row must raise; it must neither insert the record under
        // that key nor pass silently.
        auto missing = c.make();
        missing->setValue(Variant(k), Variant(std::int32_t{99999}));
        EXPECT_THROW(rt::callMethod(Variant(rt::ObjectRef(missing)), "Save"), rt::Error)
            << "a positive id without a row";
    }
}

// A save inside the caller's transaction joins it; alone it is a transaction of its own. Either
// way a record whose row the database refuses raises, keeps its id and writes nothing, and the
// records saved before and after it keep their rows and keys.
TEST_F(ReferenceSave, ARefusedRowWritesNothingInsideOrOutsideATransaction) {
    // The index outlives both rounds, so the second 'XAA' of a round is refused by the database
    // itself and not by a check in the record.
    exec("CREATE UNIQUE INDEX uqTestSymbol ON engRefCurrency (IntlSymbol)");
    for (const bool inTransaction : {true, false}) {
        SCOPED_TRACE(inTransaction ? "inside a transaction" : "alone");
        // The first round leaves its two rows committed. Without this delete, the second round's
        // first Save would already break the unique index.
        exec("DELETE FROM engRefCurrency WHERE IntlSymbol IN ('XAA', 'XCC')");
        // Being optional, the transaction exists only in the first round, and it ends with that
        // round's scope.
        std::optional<engine::Transaction> tx;
        if (inTransaction) tx.emplace(*db);
        model::clsCurrency first, refused, last;
        first.IntlSymbol = "XAA";
        first.Save();
        refused.IntlSymbol = "XAA";
        EXPECT_THROW(refused.Save(), rt::Error);
        // The refused record must still look new, with no key from an insert that did not happen.
        EXPECT_EQ(refused.CurrencyID, 0);
        last.IntlSymbol = "XCC";
        // In the first round this runs in the same transaction as the refusal, so the failed save
        // must not have undone or closed the caller's work.
        last.Save();
        if (tx) tx->commit();
        // Depth 0 after the commit, or after three standalone saves, shows that the refused one
        // left no transaction open.
        EXPECT_EQ(db->transactionDepth(), 0);
        EXPECT_EQ(scalar("SELECT CurrencyID FROM engRefCurrency WHERE IntlSymbol = 'XAA'").toLong(), first.CurrencyID);
        EXPECT_EQ(scalar("SELECT CurrencyID FROM engRefCurrency WHERE IntlSymbol = 'XCC'").toLong(), last.CurrencyID);
        EXPECT_GT(last.CurrencyID, first.CurrencyID);
        EXPECT_EQ(scalar("SELECT Count(*) FROM engRefCurrency WHERE IntlSymbol IN ('XAA', 'XCC')").toLong(), 2);
    }
}

}  // namespace
