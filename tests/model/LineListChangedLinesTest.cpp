// The line list's save of a stored document writes the lines marked changed since they were loaded
// or saved (a value written through Value or assign, the numbering, a lot, the isDirty mark), and
// no other; the change marks come back with a save that is rolled back.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>
#include <set>

#include "ModelFixture.h"
#include "model/RecordStore.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "runtime/Error.h"
#include "support/LineUpdates.h"

using model::clsDocumentItem;
using model::clsDocumentItems;
using rt::Variant;

namespace {

// The fixture stores five lines, loads them into a second list and has the connection note the id
// of each docDocumentItem row that an UPDATE reaches. A typical test changes lines, saves and
// compares written() with the ids it expects; statements a test runs itself are noted too, so
// forget() goes between the preparation and the change. Further tests follow the change marks
// through rollbacks and failed saves, and two apply the same rule to a document header through
// loadRecord and saveRecord.
constexpr std::int32_t kDocument = 50;

class ChangedLines : public ModelDb {
public:
    void SetUp() override {
        ModelDb::SetUp();
        clsDocumentItems fresh;
        // Line n has quantity n, price 10, total 10n and lot "L" plus n, so the value a test finds
        // also tells which line it came from.
        for (int n = 1; n <= 5; ++n) {
            std::string key = "IDNew";
            auto line = fresh.Add(key);
            line->Description = "Línea " + std::to_string(n);
            line->Quantity = n;
            line->UnitPrice = 10;
            line->Total = 10.0 * n;
            line->Lot = "L" + std::to_string(n);
        }
        // The ids exist only after this save. They are gathered before the noting starts, and the
        // tests then work on lines loaded from the table, not on the ones just built.
        fresh.Save(kDocument);
        for (const auto& l : fresh) ids.push_back(l->DocumentItemID);
        // Every row an UPDATE reaches, in order.
        ASSERT_TRUE(testsupport::noteLineUpdates(db->nativeHandle()));
        lines.Load(kDocument);
    }

    std::set<std::int32_t> written() { return testsupport::updatedLines(db->nativeHandle()); }
    void forget() { testsupport::forgetLineUpdates(db->nativeHandle()); }
    std::shared_ptr<clsDocumentItem> line(int position) { return lines.Item(Variant(std::int32_t{position})); }
    // The column name is joined into the statement because a parameter can stand for a value but
    // not for a column; the id is bound.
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
        {"an amount a calculation wrote",
         [](ChangedLines& t) { t.line(2)->assign(t.line(2)->DiscountAmount, 1.5); },
         {2}},
        {"a text emptied", [](ChangedLines& t) { t.line(4)->setValue(Variant("Lot"), Variant("")); }, {4}},
        {"the same value written again", [](ChangedLines& t) { t.line(1)->assign(t.line(1)->Quantity, 1.0); }, {}},
        {"marked dirty without a change", [](ChangedLines& t) { t.line(5)->isDirty = true; }, {5}},
        {"the first line removed: the rest renumbered",
         [](ChangedLines& t) { t.lines.Remove(Variant(std::int32_t{1})); },
         {2, 3, 4, 5}},
        {"the last line removed", [](ChangedLines& t) { t.lines.Remove(Variant(std::int32_t{5})); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying and reloading also drops the marks left by the previous case.
        lines.Clear();
        lines.Load(kDocument);
        forget();
        c.change(*this);
        lines.Save(kDocument);
        std::set<std::int32_t> expected;
        for (int n : c.lineNumbers) expected.insert(ids[static_cast<std::size_t>(n - 1)]);
        EXPECT_EQ(written(), expected);
        forget();
        // The first save must have cleared the marks; otherwise the same rows would be written
        // again.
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

// After a save the next one reaches the lines through the list's change log instead of visiting
// every line: each way of changing a line (or the list) must still bring the line to that save.
TEST_F(ChangedLines, AfterASaveEveryWayOfChangingALineReachesTheNextSave) {
    constexpr std::int32_t kOther = 51;
    // Sets a property by name, with any index first and the new value last: {"Comments", "por
    // Value"} writes Value("Comments").
    auto let = [](clsDocumentItem& l, const char* name, std::vector<Variant> args) {
        rt::Args a(args.begin(), args.end());
        l.invoke(name, rt::CallKind::Let, a);
    };
    struct Case {
        const char* what;
        std::function<void(ChangedLines&)> change;
        std::set<int> lineNumbers;  // of the rows written, as stored before the change
        // The target document of the save. Only the last case changes it, and there the five rows
        // are written because their document id differs.
        std::int32_t into = kDocument;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](ChangedLines&) {}, {}},
        {"one cell typed", [](ChangedLines& t) { t.line(3)->setValue(Variant("Quantity"), Variant(7.0)); }, {3}},
        {"an amount a calculation wrote",
         [](ChangedLines& t) { t.line(2)->assign(t.line(2)->DiscountAmount, 1.5); },
         {2}},
        {"a field written directly, then marked",
         [](ChangedLines& t) {
             // A plain assignment to a field needs markChanged after it to bring the line to the
             // save.
             t.line(4)->Comments = "revisado";
             t.line(4)->markChanged();
         },
         {4}},
        {"marked dirty", [](ChangedLines& t) { t.line(5)->isDirty = true; }, {5}},
        {"a text set late-bound", [&](ChangedLines& t) { let(*t.line(1), "Comments", {Variant("por guion")}); }, {1}},
        {"a Value set late-bound",
         [&](ChangedLines& t) {
             let(*t.line(2), "Value", {Variant("Comments"), Variant("por Value")});
         },
         {2}},
        {"marked dirty late-bound", [&](ChangedLines& t) { let(*t.line(3), "isDirty", {Variant(true)}); }, {3}},
        {"the same value written again", [](ChangedLines& t) { t.line(1)->assign(t.line(1)->Quantity, 1.0); }, {}},
        {"a line in the middle removed: those after it renumbered",
         [](ChangedLines& t) { t.lines.Remove(Variant(std::int32_t{2})); },
         {3, 4, 5}},
        {"a new line inserted first: every line renumbered",
         [](ChangedLines& t) {
             std::string key = "IDNew";
             // The second argument of Add is the position, so the old lines move to 2 through 6.
             // The new row is inserted, not updated, and so is missing from the expected set.
             t.lines.Add(key, 1)->Description = "Nueva";
         },
         {1, 2, 3, 4, 5}},
        {"a new line added last",
         [](ChangedLines& t) {
             std::string key = "IDNew";
             t.lines.Add(key)->Description = "Nueva";
         },
         {}},
        {"a changed line whose key was rewritten",
         [](ChangedLines& t) {
             // The line must still be found after its key has changed, so the list cannot rely on
             // the key it was added under.
             t.line(3)->Key = "otra";
             t.line(3)->setValue(Variant("Quantity"), Variant(8.0));
         },
         {3}},
        {"a lot to give at the save",
         [](ChangedLines& t) {
             // Nothing marks this line as changed: the save itself fills the empty lot, and it has
             // to write the line on that account too.
             t.line(2)->Lot.clear();
             t.lines.AssignLotToEachItem = 1;
         },
         {2}},
        {"the lines saved into another document", [](ChangedLines&) {}, {1, 2, 3, 4, 5}, kOther},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.Clear();
        // Belongs to the list and not to its lines, so the lot case would otherwise leave it
        // switched on for the next one.
        lines.AssignLotToEachItem = 0;
        lines.Load(kDocument);
        // Brings the list to the state under test, the one after a save; the change then has to
        // reach the following save on its own.
        lines.Save(kDocument);
        forget();
        c.change(*this);
        lines.Save(c.into);
        std::set<std::int32_t> expected;
        for (int n : c.lineNumbers) expected.insert(ids[static_cast<std::size_t>(n - 1)]);
        EXPECT_EQ(written(), expected);
        EXPECT_EQ(scalar("SELECT Count(*) FROM docDocumentItem WHERE DocumentID=? AND LineNumber=?",
                         {Variant(c.into), Variant(lines.Count())})
                      .toLong(),
                  1)
            << "the last line is stored under its number";
        forget();
        lines.Save(c.into);
        EXPECT_EQ(written(), std::set<std::int32_t>{}) << "a second save has nothing left to write";
        // Put the rows back as they were for the next case.
        exec("DELETE FROM docDocumentItem WHERE Description = 'Nueva'");
        // The document id is restored too, since one case moves the rows to document 51. A removed
        // line still has its stored row, and this brings it back into sequence for the next case.
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const std::int32_t n = static_cast<std::int32_t>(i) + 1;
            exec(
                "UPDATE docDocumentItem SET DocumentID=?, LineNumber=?, Quantity=?, DiscountAmount=0, Lot=?, "
                "Comments=Null WHERE DocumentItemID=?",
                {Variant(kDocument), Variant(n), Variant(static_cast<double>(n)), Variant("L" + std::to_string(n)),
                 Variant(ids[i])});
        }
    }
}

// The line settings are kept per connection; a setting written between two saves is seen by the
// second.
TEST_F(ChangedLines, ALotSettingWrittenBetweenTwoSavesIsSeenByTheSecond) {
    const auto storedLots = [&] {
        return scalar("SELECT NumLotes FROM docDocumentItem WHERE DocumentItemID=?", {Variant(ids[1])});
    };
    // With lots switched off, the save leaves NumLotes unwritten even though the line is marked
    // dirty.
    eng->SaveDefaultValue("UseLot", Variant("0"));
    line(2)->NumLotes = "L2";
    line(2)->isDirty = true;
    lines.Save(kDocument);
    EXPECT_TRUE(storedLots().isNull()) << "lots are not in use";

    eng->SaveDefaultValue("UseLot", Variant("1"));
    // The previous save cleared the mark, so it is set again; the text "L2" is still on the line
    // and is now written.
    line(2)->isDirty = true;
    lines.Save(kDocument);
    EXPECT_EQ(storedLots().toString(), "L2") << "the setting saved through the engine";

    // Changes the parameter without going through the engine. The next save must notice it all the
    // same, or "L9" would replace the stored "L2".
    exec("UPDATE engParameter SET [Value] = '0' WHERE [Key] = 'UseLot'");
    line(2)->NumLotes = "L9";
    line(2)->isDirty = true;
    lines.Save(kDocument);
    EXPECT_EQ(storedLots().toString(), "L2") << "the setting written by a statement of the data layer";
}

TEST_F(ChangedLines, AnEditedLineReloadsWithItsValueAndTheOthersAsTheyWere) {
    line(3)->setValue(Variant("Quantity"), Variant(7.0));
    // Written directly and without a mark of its own; it reaches the table because the quantity
    // already brings this line to the save.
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
    // The five old rows are updated for their new numbers alone. The new line is inserted, so it
    // does not show among the updates.
    EXPECT_EQ(written(), std::set<std::int32_t>(ids.begin(), ids.end()));
    EXPECT_EQ(scalar("SELECT LineNumber FROM docDocumentItem WHERE Description='Nueva'").toLong(), 1);
    EXPECT_EQ(scalar("SELECT LineNumber FROM docDocumentItem WHERE DocumentItemID=?", {Variant(ids[4])}).toLong(), 6);
}

TEST_F(ChangedLines, ALotGivenAtTheSaveIsWritten) {
    // The lot is emptied in the table and the list reloaded, so that the list itself sees a line
    // without one. The statement is an update of its own, hence the forget() that follows.
    exec("UPDATE docDocumentItem SET Lot = Null WHERE DocumentItemID=?", {Variant(ids[1])});
    lines.Clear();
    lines.Load(kDocument);
    forget();
    lines.AssignLotToEachItem = 1;
    lines.Save(kDocument);
    EXPECT_EQ(written(), std::set<std::int32_t>{ids[1]});
    EXPECT_FALSE(scalar("SELECT Lot FROM docDocumentItem WHERE DocumentItemID=?", {Variant(ids[1])}).isNull());
}

// The save sets named columns and does not replace the row, so a value such as 900 in a column the
// line does not hold survives it.
TEST_F(ChangedLines, ColumnsTheLineDoesNotKnowStayAsStored) {
    exec("UPDATE docDocumentItem SET InvoiceDocumentID = 900");
    forget();
    line(2)->assign(line(2)->Quantity, 9.0);
    lines.Save(kDocument);
    EXPECT_EQ(stored("Quantity", ids[1]), 9);
    EXPECT_EQ(stored("InvoiceDocumentID", ids[1]), 900);
}

TEST_F(ChangedLines, AChangedLineWritesOnlyTheColumnsThatChanged) {
    // Another writer changes two columns of the stored rows after the load.
    exec("UPDATE docDocumentItem SET Comments = 'de otro', Description = 'Otra' WHERE DocumentItemID=?",
         {Variant(ids[2])});
    forget();
    // The line still holds the old Comments and Description. Writing the whole line would put them
    // back over the other writer's texts, so only Quantity and Total may be in the update.
    line(3)->setValue(Variant("Quantity"), Variant(8.0));
    line(3)->Total = 80;  // a field written directly on a line the save writes
    lines.Save(kDocument);
    EXPECT_EQ(written(), std::set<std::int32_t>{ids[2]});
    EXPECT_EQ(stored("Quantity", ids[2]), 8);
    EXPECT_EQ(stored("Total", ids[2]), 80);
    EXPECT_EQ(
        scalar("SELECT Comments || '|' || Description FROM docDocumentItem WHERE DocumentItemID=?", {Variant(ids[2])})
            .toString(),
        "de otro|Otra")
        << "the columns the line did not change stay as the other writer left them";
}

TEST_F(ChangedLines, ATextWrittenDirectlyOnAMarkedLineIsWrittenWhateverItsLength) {
    // Texts of each length class, changed in one byte only (the first or the last), so that
    // every byte of a text counts in telling it from the stored one.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ab", "xb"},
        {"abc", "abx"},
        {"abcde", "xbcde"},
        {"abcdefgh", "abcdefgx"},
        {"abcdefghij", "xbcdefghij"},
        {"abcdefghijklmnop", "abcdefghijklmnox"},
        {"abcdefghijklmnopqrst", "xbcdefghijklmnopqrst"},
    };
    // Raised for every pair, so that each second save has a marked change. The direct write to
    // Comments is then found by comparing the text with the one last stored.
    double quantity = 10;
    for (const auto& [before, after] : cases) {
        // Stores the first text of the pair, which becomes the value that the later direct write
        // is compared with.
        line(3)->setValue(Variant("Comments"), Variant(before));
        lines.Save(kDocument);
        line(3)->setValue(Variant("Quantity"), Variant(++quantity));
        line(3)->Comments = after;  // written directly on a line the save writes
        lines.Save(kDocument);
        EXPECT_EQ(scalar("SELECT Comments FROM docDocumentItem WHERE DocumentItemID=?", {Variant(ids[2])}).toString(),
                  after)
            << before;
    }
}

// isDirty asks for the whole line: the list's "Línea 2" replaces the "Otra" that another statement
// stored, where a marked change would have left it alone.
TEST_F(ChangedLines, ALineMarkedDirtyWritesEveryColumn) {
    exec("UPDATE docDocumentItem SET Description = 'Otra' WHERE DocumentItemID=?", {Variant(ids[1])});
    line(2)->isDirty = true;
    lines.Save(kDocument);
    EXPECT_EQ(scalar("SELECT Description FROM docDocumentItem WHERE DocumentItemID=?", {Variant(ids[1])}).toString(),
              "Línea 2");
}

// The header read by its key and saved back: only what changed is written, by the key.
TEST_F(ChangedLines, AReadHeaderSavedBackWritesOnlyItsChangedColumns) {
    constexpr std::int32_t kHeader = 70;
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, Folio, SubTotal, Total) "
        "VALUES (?, 21, 5, 1, 'A-1', 10, 10)",
        {Variant(kHeader)});
    model::clsDocument header;
    ASSERT_TRUE(model::loadRecord(header, "docDocument", "DocumentID", kHeader));
    // The row's version moves when an update reaches it, so an equal value before and after shows
    // that no update was made.
    auto version = [&] {
        return scalar("SELECT RowVersion FROM docDocument WHERE DocumentID=?", {Variant(kHeader)}).toLong();
    };
    const std::int32_t before = version();

    EXPECT_EQ(model::saveRecord(header, "docDocument", "DocumentID", kHeader), kHeader);
    EXPECT_EQ(version(), before) << "nothing changed: the row is not written";

    // The header still holds A-1 from its load. Since it did not change Folio itself, its next
    // save must leave B-2 in place.
    exec("UPDATE docDocument SET Folio = 'B-2' WHERE DocumentID=?", {Variant(kHeader)});
    header.Total = 25;  // written directly, as the window's totals do
    EXPECT_EQ(model::saveRecord(header, "docDocument", "DocumentID", kHeader), kHeader);
    EXPECT_EQ(scalar("SELECT Total FROM docDocument WHERE DocumentID=?", {Variant(kHeader)}).toDouble(), 25);
    EXPECT_EQ(scalar("SELECT Folio FROM docDocument WHERE DocumentID=?", {Variant(kHeader)}).toString(), "B-2")
        << "a column the record did not change stays as the other writer left it";
}

// A header that was read from the table is saved by updating its row. When that row has been
// deleted, the save throws and does not quietly add a new one.
TEST_F(ChangedLines, AReadHeaderWhoseRowIsGoneFailsItsSave) {
    constexpr std::int32_t kHeader = 71;
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, Folio) VALUES (?, 21, 5, 1, "
        "'A')",
        {Variant(kHeader)});
    model::clsDocument header;
    ASSERT_TRUE(model::loadRecord(header, "docDocument", "DocumentID", kHeader));
    exec("DELETE FROM docDocument WHERE DocumentID=?", {Variant(kHeader)});
    header.Total = 5;
    EXPECT_THROW(model::saveRecord(header, "docDocument", "DocumentID", kHeader), rt::Error);
}

TEST_F(ChangedLines, ALineWhoseRowIsGoneFailsTheSaveAndNothingStays) {
    exec("DELETE FROM docDocumentItem WHERE DocumentItemID=?", {Variant(ids[3])});
    line(1)->assign(line(1)->Quantity, 8.0);
    line(4)->assign(line(4)->Quantity, 9.0);
    EXPECT_THROW(lines.Save(kDocument), rt::Error);
    EXPECT_EQ(stored("Quantity", ids[0]), 1) << "the first line's write was rolled back";
}

TEST_F(ChangedLines, ASaveRolledBackAroundTheListWritesTheLineAgainNextTime) {
    line(2)->assign(line(2)->Quantity, 6.0);
    // Taken before the save, because a save that succeeds clears the marks. The list cannot see
    // that the transaction around it is undone later, so the caller has to hand this state back
    // after the rollback.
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

// A save rolled back around the list puts back every mark a line carried, whichever way it was
// changed: a line changed only by a direct write and the isDirty mark (as the depot change marks
// every line), or marked changed with only its lots text differing (as the lots' save writes it),
// is written by the next save.
TEST_F(ChangedLines, ARolledBackSavePutsBackEveryWayALineWasChanged) {
    // NumLotes is written only while lots are in use, so the second case needs this setting.
    eng->SaveDefaultValue("UseLot", Variant("1"));
    struct Case {
        const char* what;
        std::function<void(clsDocumentItem&)> change;
        const char* column;
        const char* value;
    };
    const std::vector<Case> cases = {
        {"a direct write marked dirty",
         [](clsDocumentItem& l) {
             // DepotID is assigned directly, so isDirty is the one sign of the change. If the
             // restore lost that mark, the next save would pass over the line.
             l.DepotID = 7;
             l.isDirty = true;
         },
         "DepotID", "7"},
        {"only the lots text",
         [](clsDocumentItem& l) {
             l.NumLotes = "L-DEMO-1 (2)";
             l.markChanged();
         },
         "NumLotes", "L-DEMO-1 (2)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.Clear();
        lines.Load(kDocument);
        c.change(*line(2));
        const clsDocumentItems::LinesState kept = lines.saveState();
        {
            engine::Transaction tx(*db);
            lines.Save(kDocument);
            tx.rollback();
        }
        lines.restoreState(kept);
        const std::string read = std::string("SELECT ") + c.column + " FROM docDocumentItem WHERE DocumentItemID=?";
        // Makes sure the rollback really took the value out of the table; otherwise the check
        // after the last save would pass without that save doing anything.
        EXPECT_NE(scalar(read, {Variant(ids[1])}).toString(), c.value) << "rolled back";
        forget();
        lines.Save(kDocument);
        EXPECT_EQ(written(), std::set<std::int32_t>{ids[1]});
        EXPECT_EQ(scalar(read, {Variant(ids[1])}).toString(), c.value) << "the change is written by the next save";
    }
}

TEST_F(ChangedLines, AFailedListSaveWritesItsLinesAgainNextTime) {
    // The trigger refuses any update that sets Quantity to 99, which makes the save fail in the
    // middle of the list. Being TEMP, it is confined to this connection and leaves the schema
    // alone.
    ASSERT_EQ(sqlite3_exec(db->nativeHandle(),
                           "CREATE TEMP TRIGGER refuse BEFORE UPDATE OF Quantity ON docDocumentItem "
                           "WHEN NEW.Quantity = 99 BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    line(1)->assign(line(1)->Quantity, 11.0);
    line(3)->assign(line(3)->Quantity, 99.0);
    EXPECT_THROW(lines.Save(kDocument), rt::Error);
    EXPECT_EQ(stored("Quantity", ids[0]), 1);
    line(3)->assign(line(3)->Quantity, 3.0);
    lines.Save(kDocument);
    EXPECT_EQ(stored("Quantity", ids[0]), 11) << "the first line was written before the failure and rolled back";
}

}  // namespace
