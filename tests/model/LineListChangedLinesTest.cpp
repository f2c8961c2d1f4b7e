// The line list's save of a stored document writes the lines that changed since they were loaded
// or saved, whatever changed them (a value, a field set by a calculation, the numbering, a lot, the
// isDirty mark), and no other; the change marks come back with a save that is rolled back.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <set>

#include "ModelFixture.h"
#include "clsDocumentItem.h"
#include "clsDocumentItems.h"
#include "runtime/Error.h"
#include "support/LineUpdates.h"

using model::clsDocumentItem;
using model::clsDocumentItems;
using rt::Variant;

namespace {

constexpr std::int32_t kDocument = 50;

class ChangedLines : public ModelDb {
public:
    void SetUp() override {
        ModelDb::SetUp();
        clsDocumentItems fresh;
        for (int n = 1; n <= 5; ++n) {
            std::string key = "IDNew";
            auto line = fresh.Add(key);
            line->Description = "Línea " + std::to_string(n);
            line->Quantity = n;
            line->UnitPrice = 10;
            line->Total = 10.0 * n;
            line->Lot = "L" + std::to_string(n);
        }
        fresh.Save(kDocument);
        for (const auto& l : fresh) ids.push_back(l->DocumentItemID);
        // Every row an UPDATE reaches, in order.
        ASSERT_TRUE(testsupport::noteLineUpdates(db->nativeHandle()));
        lines.Load(kDocument);
    }

    std::set<std::int32_t> written() { return testsupport::updatedLines(db->nativeHandle()); }
    void forget() { testsupport::forgetLineUpdates(db->nativeHandle()); }
    std::shared_ptr<clsDocumentItem> line(int position) { return lines.Item(Variant(std::int32_t{position})); }
    double stored(const char* column, std::int32_t id) {
        return scalar(std::string("SELECT ") + column + " FROM docDocumentItem WHERE DocumentItemID=?", {Variant(id)})
            .toDouble();
    }

    std::vector<std::int32_t> ids;  // by line number
    clsDocumentItems lines;
};

TEST_F(ChangedLines, TheSaveWritesTheLinesEachPathChanged) {
    struct Case {
        const char* what;
        std::function<void(ChangedLines&)> change;
        std::set<int> lineNumbers;  // of the rows written, as stored before the change
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](ChangedLines&) {}, {}},
        {"one cell typed", [](ChangedLines& t) { t.line(3)->setValue(Variant("Quantity"), Variant(7.0)); }, {3}},
        {"an amount a calculation wrote", [](ChangedLines& t) { t.line(2)->DiscountAmount = 1.5; }, {2}},
        {"a text emptied", [](ChangedLines& t) { t.line(4)->Lot.clear(); }, {4}},
        {"the same value written again", [](ChangedLines& t) { t.line(1)->Quantity = 1; }, {}},
        {"marked dirty without a change", [](ChangedLines& t) { t.line(5)->isDirty = true; }, {5}},
        {"the first line removed: the rest renumbered", [](ChangedLines& t) { t.lines.Remove(Variant(std::int32_t{1})); },
         {2, 3, 4, 5}},
        {"the last line removed", [](ChangedLines& t) { t.lines.Remove(Variant(std::int32_t{5})); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.Clear();
        lines.Load(kDocument);
        forget();
        c.change(*this);
        lines.Save(kDocument);
        std::set<std::int32_t> expected;
        for (int n : c.lineNumbers) expected.insert(ids[static_cast<std::size_t>(n - 1)]);
        EXPECT_EQ(written(), expected);
        forget();
        lines.Save(kDocument);
        EXPECT_EQ(written(), std::set<std::int32_t>{}) << "a second save has nothing left to write";
        // Put the rows back as they were for the next case.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const std::int32_t n = static_cast<std::int32_t>(i) + 1;
            exec("UPDATE docDocumentItem SET LineNumber=?, Quantity=?, DiscountAmount=0, Lot=? WHERE DocumentItemID=?",
                 {Variant(n), Variant(static_cast<double>(n)), Variant("L" + std::to_string(n)), Variant(ids[i])});
        }
    }
}

TEST_F(ChangedLines, AnEditedLineReloadsWithItsValueAndTheOthersAsTheyWere) {
    line(3)->setValue(Variant("Quantity"), Variant(7.0));
    line(3)->Total = 70;
    lines.Save(kDocument);
    EXPECT_EQ(written(), std::set<std::int32_t>{ids[2]});

    clsDocumentItems back;
    back.Load(kDocument);
    ASSERT_EQ(back.Count(), 5);
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        const auto l = back.Item(Variant(std::int32_t{n}));
        EXPECT_EQ(l->DocumentItemID, ids[static_cast<std::size_t>(n - 1)]);
        EXPECT_DOUBLE_EQ(l->Quantity, n == 3 ? 7 : n);
        EXPECT_DOUBLE_EQ(l->Total, n == 3 ? 70 : 10.0 * n);
        EXPECT_EQ(l->Description, "Línea " + std::to_string(n));
    }
}

TEST_F(ChangedLines, ANewLineInsertedFirstIsAddedAndTheOthersRenumbered) {
    std::string key = "IDNew";
    lines.Add(key, 1)->Description = "Nueva";
    lines.Save(kDocument);
    EXPECT_EQ(written(), std::set<std::int32_t>(ids.begin(), ids.end()));
    EXPECT_EQ(scalar("SELECT LineNumber FROM docDocumentItem WHERE Description='Nueva'").toLong(), 1);
    EXPECT_EQ(scalar("SELECT LineNumber FROM docDocumentItem WHERE DocumentItemID=?", {Variant(ids[4])}).toLong(), 6);
}

TEST_F(ChangedLines, ALotGivenAtTheSaveIsWritten) {
    exec("UPDATE docDocumentItem SET Lot = Null WHERE DocumentItemID=?", {Variant(ids[1])});
    lines.Clear();
    lines.Load(kDocument);
    forget();
    lines.AssignLotToEachItem = 1;
    lines.Save(kDocument);
    EXPECT_EQ(written(), std::set<std::int32_t>{ids[1]});
    EXPECT_FALSE(scalar("SELECT Lot FROM docDocumentItem WHERE DocumentItemID=?", {Variant(ids[1])}).isNull());
}

TEST_F(ChangedLines, ColumnsTheLineDoesNotKnowStayAsStored) {
    exec("UPDATE docDocumentItem SET InvoiceDocumentID = 900");
    forget();
    line(2)->Quantity = 9;
    lines.Save(kDocument);
    EXPECT_EQ(stored("Quantity", ids[1]), 9);
    EXPECT_EQ(stored("InvoiceDocumentID", ids[1]), 900);
}

TEST_F(ChangedLines, ALineWhoseRowIsGoneFailsTheSaveAndNothingStays) {
    exec("DELETE FROM docDocumentItem WHERE DocumentItemID=?", {Variant(ids[3])});
    line(1)->Quantity = 8;
    line(4)->Quantity = 9;
    EXPECT_THROW(lines.Save(kDocument), rt::Error);
    EXPECT_EQ(stored("Quantity", ids[0]), 1) << "the first line's write was rolled back";
}

TEST_F(ChangedLines, ASaveRolledBackAroundTheListWritesTheLineAgainNextTime) {
    line(2)->Quantity = 6;
    const clsDocumentItems::LinesState kept = lines.saveState();
    {
        engine::Transaction tx(*db);
        lines.Save(kDocument);
        tx.rollback();
    }
    lines.restoreState(kept);
    EXPECT_EQ(stored("Quantity", ids[1]), 2);
    lines.Save(kDocument);
    EXPECT_EQ(stored("Quantity", ids[1]), 6) << "the change is written by the next save";
}

TEST_F(ChangedLines, AFailedListSaveWritesItsLinesAgainNextTime) {
    ASSERT_EQ(sqlite3_exec(db->nativeHandle(),
                           "CREATE TEMP TRIGGER refuse BEFORE UPDATE OF Quantity ON docDocumentItem "
                           "WHEN NEW.Quantity = 99 BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    line(1)->Quantity = 11;
    line(3)->Quantity = 99;
    EXPECT_THROW(lines.Save(kDocument), rt::Error);
    EXPECT_EQ(stored("Quantity", ids[0]), 1);
    line(3)->Quantity = 3;
    lines.Save(kDocument);
    EXPECT_EQ(stored("Quantity", ids[0]), 11) << "the first line was written before the failure and rolled back";
}

}  // namespace
