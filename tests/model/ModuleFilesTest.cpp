// Module files: the files attached to a record, with the staged rows of the caller only.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/clsModuleFiles.h"
#include "runtime/Registry.h"

using model::clsModuleFile;
using model::clsModuleFiles;
using rt::Variant;

namespace {

// Checks which attached files a list takes in, how one is saved first as a staged row and then
// under its record, and how rows are removed. Staged rows are those with ModuleID 0 and ID 0. The
// session user 7 set by ModelDb decides which of them Load adds by default, while a caller may
// instead pass the ids it wants. The tests compare list keys or read the table back by SQL, so
// they depend on the seeded ids.
class ModuleFiles : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // Record 5 of module 21 has a file of its own (item 0) and one of item 3; record 6 one.
        // Staged rows: 10 and 11 of this user (7) in two windows, 12 of user 8.
        exec(
            "INSERT INTO engModuleFile (ModuleFileID, ModuleID, ID, ItemID, FileName, CreatedBy) VALUES "
            "(1, 21, 5, 0, 'contrato.pdf', 7), (2, 21, 5, 3, 'plano.dwg', 7), (3, 21, 6, 0, 'otro.pdf', 7), "
            "(10, 0, 0, 0, 'ventana1.pdf', 7), (11, 0, 0, 0, 'ventana2.pdf', 7), (12, 0, 0, 0, 'ajeno.pdf', 8)");
    }
    // Joins the keys in list order with single spaces; an empty list gives "".
    std::string keys(const clsModuleFiles& l) {
        std::string out;
        for (const auto& f : l) out += (out.empty() ? "" : " ") + f->Key;
        return out;
    }
};

TEST_F(ModuleFiles, LoadListsTheRecordsFilesAndOnlyTheCallersStagedOnes) {
    // A null staged pointer selects the Load without a list of ids, which takes all of the user's
    // staged rows. A pointer to an empty vector selects the other one and takes none.
    struct Case {
        const char* name;
        std::int32_t module, id, item;
        const std::vector<std::int32_t>* staged;
        const char* keys;
    };
    const std::vector<std::int32_t> window1{10}, none{};
    // For record 5, item 0 brings files 1 and 2 but item 3 only file 2. Without named ids rows 10
    // and 11 follow, and row 12 of user 8 stays out.
    const Case cases[] = {
        {"ItemZeroTakesEveryItemAndTheUsersStaged", 21, 5, 0, nullptr, "ID1 ID2 ID10 ID11"},
        {"AnItemTakesThatItemOnly", 21, 5, 3, nullptr, "ID2 ID10 ID11"},
        {"TheWindowsStagedRowsOnly", 21, 5, 0, &window1, "ID1 ID2 ID10"},
        {"AnotherWindowsOrUsersRowIsNotTaken", 21, 6, 0, &none, "ID3"},
        {"ARecordWithoutFiles", 21, 9, 0, &none, ""},
        {"NoRecordTakesOnlyStagedRows", 0, 0, 0, &window1, "ID10"},
    };
    for (const Case& c : cases) {
        // A fresh list for each case, so that no entries of the case before are counted.
        clsModuleFiles l;
        if (c.staged)
            l.Load(c.module, c.id, c.item, *c.staged);
        else
            l.Load(c.module, c.id, c.item);
        EXPECT_EQ(keys(l), c.keys) << c.name;
    }
    // Another user's staged row is listed for nobody but a caller that names it.
    clsModuleFiles l;
    l.Load(21, 5, 0, {12});
    EXPECT_EQ(keys(l), "ID1 ID2 ID12");
}

TEST_F(ModuleFiles, SavedTwiceGivesOneRowWithNullDescriptionAndTheEnginesDate) {
    Variant files(rt::ObjectRef(std::make_shared<clsModuleFiles>()));
    Variant f = rt::callMethod(files, "Add", {Variant("IDNew")});
    rt::letProperty(f, "Value", {Variant("FileName")}, Variant("factura.xml"));
    // Position 6 is FilePath, as the read back at the end of the test shows.
    rt::letProperty(f, "Value", {Variant(6)}, Variant("/srv/archivos"));
    rt::letProperty(f, "Value", {Variant("Description")}, Variant(""));
    rt::letProperty(f, "Value", {Variant("CreatedOn")}, Variant("2024-03-05 10:20:30"));
    rt::letProperty(f, "Value", {Variant("CreatedBy")}, Variant(std::int32_t{7}));
    rt::callMethod(files, "Save");
    // The list's Save puts the new id into the record; the highest seeded id is 12, so a greater
    // one was given by the database.
    const std::int32_t id = rt::getProperty(f, "ModuleFileID").toLong();
    EXPECT_GT(id, 12);
    // Moves the staged row to record 9 of module 21. The second Save has to find the row by the id
    // kept from the first, or the file would be there twice.
    rt::letProperty(f, "Value", {Variant("ModuleID")}, Variant(std::int32_t{21}));
    rt::letProperty(f, "Value", {Variant("ID")}, Variant(std::int32_t{9}));
    rt::callMethod(files, "Save");
    EXPECT_EQ(rt::getProperty(f, "ModuleFileID").toLong(), id);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM engModuleFile WHERE FileName = 'factura.xml'").toLong(), 1);
    EXPECT_TRUE(scalar("SELECT Description FROM engModuleFile WHERE ModuleFileID = ?", {Variant(id)}).isNull());
    // Checks both columns in one number: 21 * 100 + 9 = 2109.
    EXPECT_EQ(scalar("SELECT ModuleID * 100 + ID FROM engModuleFile WHERE ModuleFileID = ?", {Variant(id)}).toLong(),
              2109);
    EXPECT_EQ(scalar("SELECT CreatedOn FROM engModuleFile WHERE ModuleFileID = ?", {Variant(id)}).toString(),
              "2024-03-05 10:20:30");

    // Read back through Load: the date in the engine's form, the empty description as Null.
    clsModuleFile again;
    // Only the id is set, so everything checked below must come from the row.
    again.ModuleFileID = id;
    again.Load();
    EXPECT_EQ(again.FilePath, "/srv/archivos");
    EXPECT_TRUE(again.Value(Variant("Description")).isNull());
    EXPECT_TRUE(again.Value(Variant(8)).same(model::engineFormattedDate(again.CreatedOn)));
}

TEST_F(ModuleFiles, RemoveDeletedRemovesRowsOnly) {
    clsModuleFiles removed;
    std::string key = "ID10";
    // The entry is built by hand and never loaded: its key and id are enough for RemoveDeleted to
    // find the row.
    removed.Add(key)->ModuleFileID = 10;
    key = "ID-1";
    removed.Add(key);  // never saved: no row
    removed.RemoveDeleted();
    // Six rows were seeded and only row 10 goes, which leaves five.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM engModuleFile").toLong(), 5);
    EXPECT_TRUE(scalar("SELECT ModuleFileID FROM engModuleFile WHERE ModuleFileID = 10").isNull());
}

}  // namespace
