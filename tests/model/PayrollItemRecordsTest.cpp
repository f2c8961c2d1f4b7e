// The payroll receipt's overtime and disability records and the payroll-type list: typed Value,
// temporary keys, saving, live-row loading and the soft delete of removed rows.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "ModelFixture.h"
#include "model/clsPayrollItemHorasExtras.h"
#include "model/clsPayrollItemIncapacidades.h"
#include "model/clsPayrollTypes.h"
#include "runtime/Registry.h"
#include "support/ErrorNumber.h"

using rt::Variant;

namespace {

// Checks the overtime and disability records of a payroll receipt, their lists, and the list of
// payroll types. Values are set by position, by name or late-bound, saved through the engine and
// read back by SQL or by a second record. Removal has two stages, a stamp that hides the row from
// Load and a delete that takes it out of the table. Expected failures are compared by error
// number, where 0 stands for no error.
class PayrollItems : public ModelDb {
protected:
    // Counts every row that meets the condition, soft-deleted ones included, because the default
    // "1=1" filters nothing. The texts are joined into the SQL as they are, so pass literals only.
    std::int64_t count(const char* table, const char* where = "1=1") {
        return scalar(std::string("SELECT COUNT(*) FROM ") + table + " WHERE " + where).toLong();
    }
};

TEST_F(PayrollItems, ValueReachesOneFieldByPositionOrExactName) {
    model::clsPayrollItemHorasExtra overtime;
    overtime.setValue(Variant(std::int32_t{3}), Variant(std::int32_t{4}));
    EXPECT_EQ(overtime.Dias, 4);
    overtime.setValue(Variant("Dias"), Variant(std::int32_t{5}));
    EXPECT_EQ(overtime.Dias, 5);
    // Compared with a 16-bit Variant although a 32-bit one was assigned: the value reads back in
    // the type of the field.
    EXPECT_TRUE(overtime.Value(Variant(std::int32_t{3})).same(Variant(std::int16_t{5})));
    overtime.setValue(Variant("dias"), Variant(std::int32_t{9}));  // names match exactly
    EXPECT_EQ(overtime.Dias, 5);
    // A name that matches no field is ignored on writing and gives Empty on reading, whereas a
    // known field without content gives Null.
    EXPECT_TRUE(overtime.Value(Variant("dias")).isEmpty());
    EXPECT_TRUE(overtime.Value(Variant("TipoHoras")).isNull()) << "an empty kind reads as Null";
    overtime.setValue(Variant("TipoHoras"), Variant::null());
    EXPECT_EQ(overtime.TipoHoras, "");

    model::clsPayrollItemIncapacidad disability;
    disability.setValue(Variant(std::int32_t{3}), Variant(2.5));
    disability.setValue(Variant("TipoIncapacidad"), Variant("2"));
    // Blank text counts as 0 for a number and does not raise a conversion error.
    disability.setValue(Variant(std::int32_t{5}), Variant(" "));
    EXPECT_DOUBLE_EQ(disability.Dias, 2.5);
    EXPECT_EQ(disability.TipoIncapacidad, 2);
    EXPECT_DOUBLE_EQ(disability.Descuento, 0);
}

TEST_F(PayrollItems, WholeNumbersRoundHalfToEvenAndOverflowFails) {
    struct Case {
        double given;
        std::int16_t dias;
        std::int32_t error;
    };
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -1.5 gives -2. 40000 is beyond
    // 32767, the largest 16-bit value, and must fail, not wrap round.
    const Case cases[] = {{2.5, 2, 0}, {3.5, 4, 0}, {2.4, 2, 0}, {-1.5, -2, 0}, {40000, 0, rt::err::Overflow}};
    for (const Case& c : cases) {
        model::clsPayrollItemHorasExtra overtime;
        EXPECT_EQ(errorOf([&] { overtime.setValue(Variant("Dias"), Variant(c.given)); }), c.error) << c.given;
        if (!c.error) {
            EXPECT_EQ(overtime.Dias, c.dias) << c.given;
        }
    }
}

TEST_F(PayrollItems, NewKeysCountDownAndAFreedKeyIsTakenAgain) {
    model::clsPayrollItemIncapacidades list;
    std::string k1 = "IDNew", k2 = "IDNew", k3 = "IDNew", other = "X";
    list.Add(k1);
    list.Add(k2);
    EXPECT_EQ(k1 + " " + k2, "ID-1 ID-2");
    // Frees ID-1 while ID-2 is still held. The search starts at -1 each time, so the next new
    // entry gets ID-1 and not ID-3; a temporary key kept after Remove may therefore name another
    // entry.
    list.Remove(Variant("ID-1"));
    list.Add(k3);
    EXPECT_EQ(k3, "ID-1");
    // A key other than "IDNew" is kept as given.
    list.Add(other);
    EXPECT_EQ(other, "X");
    // The list holds three entries here, so position 9 is out of range and gives a null pointer
    // that callers have to test for.
    EXPECT_TRUE(list.Item(Variant(std::int32_t{9})) == nullptr) << "Item never fails";
    std::string again = "X";
    EXPECT_EQ(errorOf([&] { list.Add(again); }), rt::err::DuplicateKey);
}

TEST_F(PayrollItems, SavingTwiceKeepsOneRowAndLoadingSkipsSoftDeletedRows) {
    model::clsPayrollItemHorasExtra overtime;
    overtime.DocumentID = 40;
    overtime.Dias = 2;
    overtime.Horas = 3;
    overtime.TipoHoras = "Dobles";
    overtime.Total = 600;
    overtime.Save();
    const std::int32_t id = overtime.PayrollItemID;
    EXPECT_GT(id, 0);
    // An update must write emptied fields too; if Save skipped them, 'Dobles' would stay in the
    // row.
    overtime.TipoHoras.clear();
    overtime.Save();
    EXPECT_EQ(overtime.PayrollItemID, id);
    EXPECT_EQ(count("orgPayrollItemHorasExtras"), 1);
    EXPECT_TRUE(scalar("SELECT TipoHoras FROM orgPayrollItemHorasExtras").isNull()) << "a cleared kind is cleared";

    // Two rows that Load(40) must pass over: one of the same document but soft-deleted, one live
    // but of document 41.
    exec("INSERT INTO orgPayrollItemHorasExtras (DocumentID, Dias, DeletedOn) VALUES (40, 9, '2024-01-01 00:00:00')");
    exec("INSERT INTO orgPayrollItemHorasExtras (DocumentID, Dias) VALUES (41, 8)");
    model::clsPayrollItemHorasExtras list;
    // Document 0 must add nothing; the count of one after the next Load proves it.
    list.Load(0);
    list.Load(40);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(Variant(std::int32_t{1}))->Key, "ID" + std::to_string(id));
    EXPECT_EQ(list.Item(Variant(std::int32_t{1}))->Dias, 2);
    EXPECT_EQ(errorOf([&] { list.Load(40); }), rt::err::DuplicateKey) << "a second load without Clear";
}

TEST_F(PayrollItems, SaveDeleteStampsTheRowsAndChangesNothingElse) {
    exec(
        "INSERT INTO orgPayrollItemIncapacidades (DocumentID, Dias, TipoIncapacidad, Descuento) VALUES (40, 3, 2, "
        "150)");
    model::clsPayrollItemIncapacidades removed;
    removed.Load(40);
    ASSERT_EQ(removed.Count(), 1);
    // Stamps the row with the time and with user 7, the session user of ModelDb. The condition
    // below names the other columns as well, so a changed value would make the count 0.
    removed.SaveDelete();
    EXPECT_EQ(count("orgPayrollItemIncapacidades",
                    "DeletedOn IS NOT NULL AND DeletedBy = 7 AND DocumentID = 40 "
                    "AND Dias = 3 AND TipoIncapacidad = 2 AND Descuento = 150"),
              1);
    model::clsPayrollItemIncapacidades reloaded;
    reloaded.Load(40);
    EXPECT_EQ(reloaded.Count(), 0);
    // The list still holds its entry after SaveDelete, so RemoveDeleted can now take the stamped
    // row out of the table.
    removed.RemoveDeleted();
    EXPECT_EQ(count("orgPayrollItemIncapacidades"), 0);
}

// Both records reached by name, as an outside caller does: Save inserts and then updates the same
// row, a cleared date written as Null; Load rereads the row of the key; Delete removes it.
TEST_F(PayrollItems, EachRecordCalledByNameSavesLoadsAndDeletesItsRow) {
    // Pairs a maker with its table; a maker and not an object, because each round needs one record
    // to save and a separate one to read.
    const std::vector<std::pair<std::function<rt::ObjectRef()>, const char*>> cases{
        {[] { return std::make_shared<model::clsPayrollItemHorasExtra>(); }, "orgPayrollItemHorasExtras"},
        {[] { return std::make_shared<model::clsPayrollItemIncapacidad>(); }, "orgPayrollItemIncapacidades"},
    };
    for (const auto& [make, table] : cases) {
        SCOPED_TRACE(table);
        const Variant saved(make());
        rt::letProperty(saved, "DocumentID", Variant(std::int32_t{40}));
        // Sets a date first, so that clearing it later has something to undo.
        rt::letProperty(saved, "DeletedOn", Variant("2024-01-01 00:00:00"));
        rt::callMethod(saved, "Save");
        const Variant id = rt::getProperty(saved, "PayrollItemID");
        EXPECT_GT(id.toLong(), 0);
        // An Empty Variant clears the date, and the second Save must write that as NULL to the
        // same row.
        rt::letProperty(saved, "DeletedOn", Variant());
        rt::callMethod(saved, "Save");
        EXPECT_EQ(rt::getProperty(saved, "PayrollItemID").toLong(), id.toLong());
        EXPECT_EQ(count(table), 1);
        EXPECT_EQ(count(table, "DeletedOn IS NULL AND DocumentID = 40"), 1) << "a cleared date is cleared";

        const Variant read(make());
        // With only the key set, the 40 read below can come from nowhere but the row.
        rt::letProperty(read, "PayrollItemID", id);
        rt::callMethod(read, "Load");
        EXPECT_EQ(rt::getProperty(read, "DocumentID").toLong(), 40);
        rt::callMethod(read, "Delete");
        // Counted without a condition, so Delete must really remove the row and not just stamp it.
        EXPECT_EQ(count(table), 0);
    }
}

TEST_F(PayrollItems, AColumnOfOtherLetterCaseIsWritten) {
    // Only the letter case of the column changes. Save and Load must still match it to the field,
    // or the discount would be lost without an error.
    exec("ALTER TABLE orgPayrollItemIncapacidades RENAME COLUMN Descuento TO DESCUENTO");
    model::clsPayrollItemIncapacidad disability;
    disability.DocumentID = 5;
    disability.Descuento = 99.5;
    disability.Save();
    EXPECT_DOUBLE_EQ(scalar("SELECT DESCUENTO FROM orgPayrollItemIncapacidades").toDouble(), 99.5);
    model::clsPayrollItemIncapacidad read;
    read.PayrollItemID = disability.PayrollItemID;
    read.Load();
    EXPECT_DOUBLE_EQ(read.Descuento, 99.5);
}

TEST_F(PayrollItems, PayrollTypesByProgIDEnumerateOnceEachInListOrder) {
    // Empties the group first, so that only the rows inserted below can appear.
    exec("DELETE FROM engRefCombo WHERE CboGroupName = 'PayrollType'");
    // Sorted by cboOrder, 'Sueldo' comes first and 'Aguinaldo' second. 'Repetido' has ItemData 2
    // again and is dropped because ID2 is already held. The NULL name reads as empty text, and the
    // row of the other group stays out although its order is 0.
    exec(
        "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES "
        "('PayrollType', 2, 'Aguinaldo', 2), ('PayrollType', 1, 'Sueldo', 1), ('PayrollType', 2, 'Repetido', 3), "
        "('PayrollType', 3, NULL, 4), ('Otro', 9, 'Ajeno', 0)");
    Variant types(rt::CreateObject("Document.clsPayrollTypes"));
    rt::callMethod(types, "Load");
    std::string seen;
    for (const Variant& t : rt::enumerate(types))
        seen += rt::getProperty(t, "Key").toString() + "=" + rt::getProperty(t, "TypeName").toString() + ";";
    EXPECT_EQ(seen, "ID1=Sueldo;ID2=Aguinaldo;ID3=;");
    EXPECT_THROW(rt::CreateObject("Document.clsPayrollItemHorasExtras"), rt::Error) << "reached through the record";
}

}  // namespace
