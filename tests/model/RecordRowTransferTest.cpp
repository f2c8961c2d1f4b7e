// A record's row read and written through its column table: each field gets what Value's write
// of the column's value gives it, each column what Value's read gives, for every kind of field
// and rule; and the stored image tells a change of any one field in that field's column.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "model/Record.h"
#include "model/RecordColumns.h"
#include "model/RecordStore.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

using rt::Variant;

namespace {

// One field of each kind and of each rule that changes a conversion.
class clsProbe : public model::RecordOf<clsProbe> {
public:
    std::int32_t ID = 0;
    std::int16_t Small = 0;
    double Amount = 0;
    double Ratio = 0;
    bool Flag = false;
    bool FlagNum = false;
    std::string Name;
    std::string Code;
    std::string Kept;
    std::string Cut;
    Variant WhenOn;
    Variant Anything;
    std::int32_t Whole = 0;

    static const model::Columns<clsProbe>& columns() {
        using C = clsProbe;
        using model::Rule;
        static const model::Columns<C> cols{
            {1, "ID", &C::ID},
            {2, "Small", &C::Small},
            {3, "Amount", &C::Amount},
            {4, "Ratio", &C::Ratio, Rule::Single},
            {5, "Flag", &C::Flag},
            {6, "FlagNum", &C::FlagNum, Rule::FlagFromNumber},
            {7, "Name", &C::Name},
            {8, "Code", &C::Code, Rule::TextFromNumber},
            {9, "Kept", &C::Kept, Rule::TextKeepEmpty},
            {10, "Cut", &C::Cut, Rule::TextFirst254},
            {11, "WhenOn", &C::WhenOn, Rule::DateTime},
            {12, "Anything", &C::Anything},
            {13, "Whole", &C::Whole},
        };
        return cols;
    }
    std::string className() const override { return "clsProbe"; }
};

constexpr int kColumns = 13;

// Every field as the record holds it, in column order.
std::vector<Variant> fields(clsProbe& r) {
    std::vector<Variant> out;
    for (int i = 0; i < kColumns; ++i)
        out.push_back(model::fieldAsVariant(r.fieldAt(i), clsProbe::columns().set().at(i).kind));
    return out;
}

std::string shown(const Variant& v) {
    try {
        return std::string(rt::typeName(v.type())) + " " + v.toString();
    } catch (const std::exception&) {
        return rt::typeName(v.type());
    }
}

// The error a call raised (0: none).
template <class F>
std::int32_t raisedBy(F f) {
    try {
        f();
    } catch (const rt::Error& e) {
        return e.number();
    }
    return 0;
}

// A record holding one value in each field (filled anew for each case).
void fill(clsProbe& r) {
    r.ID = 1;
    r.Small = 3;
    r.Amount = 0.0;
    r.Ratio = 0.5;
    r.Flag = false;
    r.FlagNum = true;
    r.Name = "abc";
    r.Code = "";
    r.Kept = "abcdefghijklmnopqrst";
    r.Cut = "abcdefgh";
    r.WhenOn = Variant();
    r.Anything = Variant(std::int32_t{5});
    r.Whole = 7;
}

class RowTransfer : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        exec(
            "CREATE TABLE probe (ID INTEGER PRIMARY KEY, Small INTEGER, Amount DOUBLE, Ratio DOUBLE, Flag BIT, "
            "FlagNum INTEGER, Name TEXT, Code TEXT, Kept TEXT, Cut TEXT, WhenOn DATETIME, Anything DEFAULT 'd', "
            "Whole DOUBLE)");
    }
    // typeof and text of each column of a stored row but its key.
    std::vector<std::string> stored(std::int32_t id) {
        std::vector<std::string> out;
        for (const char* c : {"Small", "Amount", "Ratio", "Flag", "FlagNum", "Name", "Code", "Kept", "Cut", "WhenOn",
                              "Anything", "Whole"})
            out.push_back(c + (" " + scalar(std::string("SELECT typeof(") + c + ") || ' ' || coalesce(" + c +
                                                ", '') FROM probe WHERE ID = ?",
                                            {Variant(id)})
                                         .toString()));
        return out;
    }
};

TEST_F(RowTransfer, ARowReadGivesEachFieldWhatValuesWriteOfTheColumnGives) {
    const std::string longText(300, 'x');
    exec(
        "INSERT INTO probe (ID, Small, Amount, Ratio, Flag, FlagNum, Name, Code, Kept, Cut, WhenOn, Anything, Whole) "
        "VALUES "
        // Null in every column a Null can go into.
        "(1, NULL, NULL, NULL, 0, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL), "
        // The usual values of each kind.
        "(2, 12, 2.5, 0.1, -1, 1, 'Tornillo', '', '', '" +
        longText +
        "', '2024-01-31 14:05:09', 'x', 2.5), "
        // Edges: the smallest 16-bit number, an integer in a real column, blank texts, a number
        // where text is kept, a real rounded into a 32-bit field.
        "(3, -32768, 7, 3.3, 0, 0, '  ', '  ', '  ', 'abc', '2024-02-29', 5, 3.5), "
        // A real into a 16-bit field, text into a number where the rule reads it as one.
        "(4, 2.5, -0.0, 1e-3, -1, 2, 'ñandú', 'A1', 'z', '', NULL, 7.25, -1), "
        // Conversions that fail: the first beyond the 16-bit range, a Null flag, text that is no
        // number. The fields written before the failure are the same either way.
        "(5, 32768, 1, 1, 0, 0, 'a', 'b', 'c', 'd', NULL, NULL, 0), "
        "(6, 1, 1, 1, NULL, 0, 'a', 'b', 'c', 'd', NULL, NULL, 0), "
        "(7, 'doce', 1, 1, 0, 0, 'a', 'b', 'c', 'd', NULL, NULL, 0), "
        "(8, 1, 1, 1e300, 0, 0, 'a', 'b', 'c', 'd', NULL, NULL, 0), "
        // Null between values, read over fields that hold some already.
        "(9, NULL, NULL, NULL, 0, 1, NULL, 'q', NULL, 'r', NULL, 'y', NULL)");
    // What a record read over holds before: every field not its type's zero.
    auto filled = [](clsProbe& r) {
        fill(r);
        r.Amount = 6.5;
        r.Flag = true;
        r.Code = "c";
        r.WhenOn = Variant(3.0);
    };
    // Each row read from a recordset's cells and where the statement holds it (the columns in a
    // run of their own), whole and without Cut, over filled records, a Null written or left as
    // it is: each field as Value's writes of the same columns make it.
    for (const bool skipNull : {false, true})
        for (const bool dropCut : {false, true})
            for (const bool inPlace : {false, true}) {
                SCOPED_TRACE(std::string(inPlace ? "in place" : "recordset") + (dropCut ? ", without Cut" : "") +
                             (skipNull ? ", Null skipped" : ""));
                int rows = 0;
                auto check = [&](const std::string& row, auto readInto, auto valueOf, int fieldCount, auto nameOf) {
                    clsProbe read;
                    clsProbe written;
                    filled(read);
                    filled(written);
                    const std::int32_t readError = raisedBy([&] { readInto(read); });
                    const std::int32_t writeError = raisedBy([&] {
                        for (int i = 0; i < fieldCount; ++i) {
                            const Variant v = valueOf(i);
                            if ((skipNull && v.isNull()) || (dropCut && nameOf(i) == "Cut")) continue;
                            written.setValue(Variant(nameOf(i)), v);
                        }
                    });
                    EXPECT_EQ(readError, writeError) << row;
                    const std::vector<Variant> got = fields(read);
                    const std::vector<Variant> expected = fields(written);
                    for (int i = 0; i < kColumns; ++i)
                        EXPECT_TRUE(got[i].same(expected[i]))
                            << row << ", " << clsProbe::columns().set().at(i).name << ": read " << shown(got[i])
                            << ", Value " << shown(expected[i]);
                    ++rows;
                };
                const char* sql = "SELECT * FROM probe ORDER BY ID";
                if (inPlace) {
                    db->forEachRow(sql, {}, [&](const engine::RowValues& row) {
                        model::Record::RowBinding b = *clsProbe().sharedBinding(row);
                        if (dropCut) b.drop("Cut");
                        check(
                            "row " + rt::CStr(row.value(0)), [&](clsProbe& r) { r.readRow(row, b, skipNull); },
                            [&](int i) { return row.value(i); }, row.fieldCount(),
                            [&](int i) { return row.fieldName(i); });
                    });
                } else {
                    model::RecordsetGuard rs = model::openQuery(*db, sql);
                    for (; !rs->eof(); rs->MoveNext()) {
                        model::Record::RowBinding b = clsProbe().bind(*rs);
                        if (dropCut) b.drop("Cut");
                        check(
                            "row " + rt::CStr(rs->value(0)), [&](clsProbe& r) { r.readRow(*rs, b, skipNull); },
                            [&](int i) { return rs->value(i); }, rs->fieldCount(),
                            [&](int i) { return rs->fieldName(i); });
                    }
                }
                EXPECT_EQ(rows, 9);
            }
}

// A class reads through several column lists in turns (a list's save cursor and its load's joins
// do): each row is read by its own list's names, however many lists came between.
TEST_F(RowTransfer, ColumnListsTakenInTurnsEachReadByTheirOwnNames) {
    exec("INSERT INTO probe (ID, Small, Amount, Name, Whole) VALUES (1, 7, 2.5, 'Tornillo', 9)");
    const char* lists[] = {
        "SELECT ID, Small, Amount, Name, Whole FROM probe",
        "SELECT Whole, Name, Amount, Small, ID FROM probe",
        "SELECT Name, ID, Whole, Small FROM probe",
        "SELECT Amount AS Whole, Whole AS Amount, ID FROM probe",
        "SELECT Small AS Whole, ID FROM probe",
        "SELECT ID, Whole AS Small, Small AS Whole FROM probe",
    };
    struct Expected {
        std::int16_t small;
        double amount;
        const char* name;
        std::int32_t whole;
    } expected[] = {// 2.5 into a whole number is 2 (half to even)
                    {7, 2.5, "Tornillo", 9}, {7, 2.5, "Tornillo", 9}, {7, 0, "Tornillo", 9},
                    {0, 9, "", 2},           {0, 0, "", 7},           {9, 0, "", 7}};
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < std::size(lists); ++i) {
            // Every other round in the opposite order, so a list comes back after each of the others.
            const std::size_t at = round % 2 ? std::size(lists) - 1 - i : i;
            model::RecordsetGuard rs = model::openQuery(*db, lists[at]);
            ASSERT_FALSE(rs->eof());
            clsProbe r;
            r.readRow(*rs);
            const Expected& e = expected[at];
            EXPECT_EQ(r.ID, 1) << lists[at];
            EXPECT_EQ(r.Small, e.small) << lists[at];
            EXPECT_EQ(r.Amount, e.amount) << lists[at];
            EXPECT_EQ(r.Name, e.name) << lists[at];
            EXPECT_EQ(r.Whole, e.whole) << lists[at];
        }
}

TEST_F(RowTransfer, ARowWrittenHoldsWhatValuesReadOfEachColumnGives) {
    std::vector<clsProbe> records(4);
    // records[0]: every field as a new record holds it.
    clsProbe& usual = records[1];
    usual.Small = -32768;
    usual.Amount = 2.5;
    usual.Ratio = 0.1;
    usual.Flag = true;
    usual.FlagNum = true;
    usual.Name = "Tornillo";
    usual.Cut = std::string(300, 'y');
    usual.WhenOn = Variant("2024-01-31 14:05:09");
    usual.Anything = Variant(std::int32_t{5});
    usual.Whole = -7;
    clsProbe& blank = records[2];
    blank.Name = "  ";
    blank.Code = "";
    blank.Kept = "";
    blank.Cut = "";
    blank.WhenOn = Variant("   ");
    blank.Anything = Variant::null();
    clsProbe& odd = records[3];
    odd.WhenOn = Variant("mañana");  // no date: its read fails and the column is left alone
    odd.Anything = Variant(2.75);
    odd.Code = "12";
    odd.Kept = "ñ";

    model::RecordsetGuard rs{*db, db->GetRecordset("SELECT * FROM probe WHERE ID Is Null", engine::Access::Updatable)};
    for (std::size_t n = 0; n < records.size(); ++n) {
        clsProbe& r = records[n];
        rs->AddNew();
        r.writeRow(*rs, "ID", true);
        rs->Update();
        const std::int32_t byRow = rs->value("ID").toLong();
        // The same record written column by column through Value.
        rs->AddNew();
        for (int i = 0; i < rs->fieldCount(); ++i) {
            if (rs->fieldName(i) == "ID") continue;
            const Variant v = r.Value(Variant(rs->fieldName(i)));
            if (!v.isEmpty()) rs->setValue(i, v);
        }
        rs->Update();
        const std::int32_t byValue = rs->value("ID").toLong();
        EXPECT_EQ(stored(byRow), stored(byValue)) << "record " << n;
    }
    // What the table holds for the usual record, so that neither way can be wrong alike.
    EXPECT_EQ(scalar("SELECT Small || '|' || Flag || '|' || (Cut IS NULL) || '|' || length(Cut) || '|' || WhenOn || "
                     "'|' || Anything || '|' || Whole FROM probe WHERE ID = 3")
                  .toString(),
              "-32768|-1|0|254|2024-01-31 14:05:09|5|-7.0");
    EXPECT_EQ(scalar("SELECT Anything || '|' || (Name IS NULL) || '|' || Kept || '|' || Code FROM probe WHERE ID = 1")
                  .toString(),
              "d|-1||")
        << "an empty free value leaves the column's default; empty text is Null, kept text is kept";
}

// Records written one after another through one insertion cursor that holds its rows (a new
// line list's save) store what each writes alone; a row written through another binding of the
// same cursor (a column left out of it) writes that binding's columns, and the rows after it,
// written through the first binding again, write all of theirs.
TEST_F(RowTransfer, RowsWrittenThroughOneCursorStoreWhatEachWritesAlone) {
    std::vector<clsProbe> records(6);
    records[1].Small = -32768;
    records[1].Amount = 2.5;
    records[1].Flag = true;
    records[1].Name = "Tornillo";
    records[1].Cut = std::string(300, 'y');
    records[1].WhenOn = Variant("2024-01-31 14:05:09");
    records[1].Anything = Variant(std::int32_t{5});
    records[2].Name = "  ";
    records[2].Cut = "";
    records[2].WhenOn = Variant::null();
    records[2].Anything = Variant::null();
    records[3].WhenOn = Variant("mañana");
    records[3].Anything = Variant("d");  // the column's own default
    records[3].Code = "12";
    // A cut text of 254 bytes (127 characters) and one of 200 characters in 400 bytes: both kept whole.
    std::string twoByte;
    for (int i = 0; i < 127; ++i) twoByte += "ñ";
    records[4].Cut = twoByte;
    records[4].Name = "Arandela";
    records[5].Cut = twoByte + twoByte.substr(0, 146);
    records[5].Name = "Tuerca";

    // Each record alone, through a recordset of its own.
    std::vector<std::vector<std::string>> alone;
    for (clsProbe& r : records) {
        model::RecordsetGuard rs{*db,
                                 db->GetRecordset("SELECT * FROM probe WHERE ID Is Null", engine::Access::Updatable)};
        rs->AddNew();
        r.writeRow(*rs, "ID", true);
        rs->Update();
        alone.push_back(stored(rs->value("ID").toLong()));
    }

    // The same records through one cursor; the fourth through a binding without Name.
    model::RecordsetGuard cursor{*db,
                                 db->GetRecordset("SELECT * FROM probe WHERE ID Is Null", engine::Access::Updatable)};
    cursor->holdInserts();
    model::Record::NewRowColumns columns;
    model::Record::RowBinding withoutName = records[0].bind(*cursor);
    withoutName.drop("Name");
    std::vector<std::int32_t> ids;
    for (std::size_t n = 0; n < records.size(); ++n) {
        cursor->AddNew();
        if (n == 4)
            records[n].writeNewRow(*cursor, withoutName, "ID", columns);
        else
            records[n].writeNewRow(*cursor, records[n].sharedBinding(*cursor), "ID", columns);
        cursor->Update();
        ids.push_back(cursor->value("ID").toLong());
    }
    cursor->flushInserts();
    for (std::size_t n = 0; n < records.size(); ++n) {
        SCOPED_TRACE("record " + std::to_string(n));
        std::vector<std::string> expected = alone[n];
        if (n == 4) expected[5] = "Name null ";  // left out of that binding: the column's default
        EXPECT_EQ(stored(ids[n]), expected);
    }
    // What the table holds, so that both ways cannot be wrong alike.
    EXPECT_EQ(
        scalar("SELECT length(Cut) || '|' || length(CAST(Cut AS BLOB)) FROM probe WHERE ID = ?", {Variant(ids[5])})
            .toString(),
        "200|400");
    EXPECT_EQ(scalar("SELECT Name || '|' || length(Cut) FROM probe WHERE ID = ?", {Variant(ids[1])}).toString(),
              "Tornillo|254");
    EXPECT_EQ(
        scalar("SELECT count(*) FROM probe WHERE WhenOn IS NULL AND ID IN (?, ?)", {Variant(ids[0]), Variant(ids[2])})
            .toLong(),
        2)
        << "an empty and a Null date are Null";
}

// Rows written together through one cursor, then read back together, each keep their own date:
// the same date again, another one, the same instant from another text or as a date, one second
// apart. The texts and serials are worked out by hand from 1899-12-30.
TEST_F(RowTransfer, RowsWrittenTogetherKeepEachTheirOwnDate) {
    constexpr double kDay = 86400;
    const double first = 45322 + 50709 / kDay;  // 2024-01-31 14:05:09
    struct Case {
        Variant held;
        const char* text;  // stored
        double serial;     // read back
    };
    const Case cases[] = {
        {Variant("2024-01-31 14:05:09"), "2024-01-31 14:05:09", first},
        {Variant("2024-01-31 14:05:09"), "2024-01-31 14:05:09", first},
        {Variant("2024-02-01 08:00:00"), "2024-02-01 08:00:00", 45323 + 28800 / kDay},
        {Variant("2024-01-31 14:05:09"), "2024-01-31 14:05:09", first},
        {Variant::date(first), "2024-01-31 14:05:09", first},
        {Variant("31/01/2024 14:05:10"), "2024-01-31 14:05:10", 45322 + 50710 / kDay},
        {Variant::date(45323 + 28800 / kDay), "2024-02-01 08:00:00", 45323 + 28800 / kDay},
        {Variant("2024-01-31 14:05:10"), "2024-01-31 14:05:10", 45322 + 50710 / kDay},
        {Variant("2024-01-31"), "2024-01-31 00:00:00", 45322},
    };
    model::RecordsetGuard cursor{*db,
                                 db->GetRecordset("SELECT * FROM probe WHERE ID Is Null", engine::Access::Updatable)};
    cursor->holdInserts();
    model::Record::NewRowColumns columns;
    for (const Case& c : cases) {
        clsProbe r;
        r.WhenOn = c.held;
        cursor->AddNew();
        r.writeNewRow(*cursor, r.sharedBinding(*cursor), "ID", columns);
        cursor->Update();
    }
    cursor->flushInserts();

    std::vector<std::string> texts;
    std::vector<double> serials;
    db->forEachRow("SELECT WhenOn, CAST(WhenOn AS TEXT) AS Stored FROM probe ORDER BY ID", {},
                   [&](const engine::RowValues& row) {
                       const Variant v = row.value(0);
                       EXPECT_EQ(v.type(), rt::VarType::Date) << shown(v);
                       serials.push_back(v.dateValue());
                       texts.push_back(row.value(1).toString());
                   });
    ASSERT_EQ(texts.size(), std::size(cases));
    for (std::size_t n = 0; n < texts.size(); ++n) {
        SCOPED_TRACE("row " + std::to_string(n));
        EXPECT_EQ(texts[n], cases[n].text);
        EXPECT_NEAR(serials[n], cases[n].serial, 0.5 / kDay);
    }
}

// A date field written to a date column holds the instant its text "YYYY-MM-DD hh:nn:ss" names
// (to the nearest second), whether the field holds a date or a text; a value that text cannot
// spell or that reads as no date is refused or left out as Value's write leaves it. The serials
// are counted by hand from 1899-12-30.
TEST_F(RowTransfer, ADateWrittenToADateColumnHoldsTheInstantOfItsText) {
    constexpr double kDay = 86400;
    struct Case {
        const char* name;
        Variant held;
        Variant cell;         // the column's value after the write; Empty: left as it was (Null)
        std::int32_t raised;  // the error the write raises, or 0
    };
    const Case cases[] = {
        {"text", Variant("2024-01-31 14:05:09"), Variant::date(45322 + 50709 / kDay), 0},
        {"date to the second", Variant::date(45322 + 50709 / kDay), Variant::date(45322 + 50709 / kDay), 0},
        {"date with 0.6 s", Variant::date(45322 + 50709.6 / kDay), Variant::date(45322 + 50710 / kDay), 0},
        {"before 1899-12-30", Variant::date(-1.25), Variant::date(-1.25), 0},
        {"a time of day alone", Variant("14:05"), Variant::date(50700 / kDay), 0},
        {"first day", Variant("0100-01-01"), Variant::date(-657434), 0},
        {"last second", Variant::date(2958465 + 86399 / kDay), Variant::date(2958465 + 86399 / kDay), 0},
        {"rounded past 9999", Variant::date(2958465 + 86399.6 / kDay), Variant(), 13},
        {"no date", Variant("mañana"), Variant(), 0},
        {"blank", Variant("   "), Variant::null(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsProbe r;
        r.WhenOn = c.held;
        model::RecordsetGuard byRow{
            *db, db->GetRecordset("SELECT * FROM probe WHERE ID Is Null", engine::Access::Updatable)};
        const int at = byRow->fieldIndex("WhenOn");
        ASSERT_EQ(byRow->fieldType(at), static_cast<int>(engine::FieldType::Date));
        byRow->AddNew();
        EXPECT_EQ(raisedBy([&] { r.writeRow(*byRow, "ID", true); }), c.raised);
        if (c.raised) continue;
        const Variant cell = byRow->value(at);
        EXPECT_TRUE(cell.same(c.cell.isEmpty() ? Variant::null() : c.cell)) << shown(cell);
        // Value's read of the column written by its name gives the same cell.
        model::RecordsetGuard byValue{
            *db, db->GetRecordset("SELECT * FROM probe WHERE ID Is Null", engine::Access::Updatable)};
        byValue->AddNew();
        const Variant v = r.Value(Variant("WhenOn"));
        if (!v.isEmpty()) byValue->setValue(at, v);
        EXPECT_TRUE(byValue->value(at).same(cell)) << shown(byValue->value(at));
    }
}

TEST(RecordImage, AChangeOfAnyOneFieldIsSeenInItsColumnAlone) {
    struct Change {
        int column;  // 0-based
        void (*apply)(clsProbe&);
    };
    const Change changes[] = {
        {0, [](clsProbe& r) { r.ID = -1; }},
        {1, [](clsProbe& r) { r.Small = -3; }},
        {2, [](clsProbe& r) { r.Amount = -0.0; }},
        {3, [](clsProbe& r) { r.Ratio = 0.25; }},
        {4, [](clsProbe& r) { r.Flag = true; }},
        {5, [](clsProbe& r) { r.FlagNum = false; }},
        {6, [](clsProbe& r) { r.Name = "abd"; }},
        {7, [](clsProbe& r) { r.Code = "0"; }},
        {8, [](clsProbe& r) { r.Kept = "abcdefghijklmnopqrsx"; }},
        {9, [](clsProbe& r) { r.Cut = "xbcdefgh"; }},
        {10, [](clsProbe& r) { r.WhenOn = Variant::null(); }},
        {11, [](clsProbe& r) { r.Anything = Variant(5.0); }},
        {12, [](clsProbe& r) { r.Whole = 8; }},
    };
    {
        clsProbe same;
        fill(same);
        same.keepStoredImage(1);
        const std::vector<char> none = same.changedColumns();
        ASSERT_EQ(none.size(), static_cast<std::size_t>(kColumns));
        for (int i = 0; i < kColumns; ++i) EXPECT_EQ(none[i], 0) << i;
    }
    for (const Change& c : changes) {
        clsProbe r;
        fill(r);
        r.keepStoredImage(1);
        c.apply(r);
        const std::vector<char> changed = r.changedColumns();
        ASSERT_EQ(changed.size(), static_cast<std::size_t>(kColumns));
        for (int i = 0; i < kColumns; ++i)
            EXPECT_EQ(changed[i], i == c.column ? 1 : 0)
                << "changed " << clsProbe::columns().set().at(c.column).name << ", column " << i;
    }
}

// One amount, compared with its stored row at the stored precision.
class clsAmountProbe : public model::RecordOf<clsAmountProbe> {
public:
    double Quantity = 0;
    static const model::Columns<clsAmountProbe>& columns() {
        static const model::Columns<clsAmountProbe> cols{
            {1, "Quantity", &clsAmountProbe::Quantity, model::Rule::Amount}};
        return cols;
    }
    std::string className() const override { return "clsAmountProbe"; }
};

// An amount as it is stored: rounded half away from zero at six decimals, worked by hand for a
// table of values and by whole-number arithmetic for many more (a value of six decimals or fewer
// is stored as it is; one of seven is its tenths rounded half away, in millionths).
TEST(StoredAmount, RoundsHalfAwayAtSixPlaces) {
    struct Case {
        double value;
        double stored;
    } cases[] = {
        {12.5, 12.5},
        {8.25, 8.25},
        {0.1, 0.1},
        {-7.35, -7.35},
        {1234567.123456, 1234567.123456},
        {99999999.999999, 99999999.999999},
        {0.0000005, 0.000001},
        {-0.0000005, -0.000001},
        {2.0000015, 2.000002},
        {0.1234564999, 0.123456},
        {100 * 9.2, 920},
        {1.0000000000000002, 1},
        {1e-7, 0},
        {-1e-7, 0},
        {-0.0, 0},
        {140737488.3553285, 140737488.355329},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(model::storedAmount(c.value)), std::bit_cast<std::uint64_t>(c.stored));
    }
    std::uint64_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 11;
    };
    const double scales[] = {1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    int differ = 0;
    for (int i = 0; i < 200000; ++i) {
        const std::size_t places = next() % 7;  // one to seven decimals
        const auto units = static_cast<std::int64_t>(next() % 100000000000ULL);
        const double sign = (next() & 1) ? 1 : -1;
        const double x = sign * static_cast<double>(units) / scales[places];
        const double expected =
            places < 6 ? x + 0.0 : sign * static_cast<double>((units + 5) / 10) / 1e6 + 0.0;  // 0 has no sign
        if (std::bit_cast<std::uint64_t>(model::storedAmount(x)) != std::bit_cast<std::uint64_t>(expected) &&
            ++differ < 5) {
            ADD_FAILURE() << "stored amount of " << x << " is not " << expected;
        }
    }
    EXPECT_EQ(differ, 0);
}

TEST(RecordImage, AnAmountIsAChangeOnlyWhereItsStoredValueDiffers) {
    struct Row {
        double stored;
        double now;
        bool changed;
    };
    const Row rows[] = {
        {920, 100 * 9.2, false},  // 919.9999999999999: the same at six decimals
        {0.0, -0.0, false},       // a negative zero is stored as zero
        {-0.0, 0.0, false},
        {3, 3, false},
        {3, -3, true},
        {1.0000004, 1, false},  // below the sixth decimal
        {1.000001, 1, true},
        {12.5, 12.5000004, false},
        {4503599627370496.0, 4503599627370498.0, true},  // whole numbers beyond 2^52
        {-4503599627370495.0, -4503599627370494.0, true},
        {1e300, 1e300, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.stored) + " then " + std::to_string(row.now));
        clsAmountProbe r;
        r.Quantity = row.stored;
        r.keepStoredImage(1);
        r.Quantity = row.now;
        const std::vector<char> changed = r.changedColumns();
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0], row.changed ? 1 : 0);
    }
}

}  // namespace
