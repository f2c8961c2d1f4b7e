// Saving and loading a document's payment agenda, telling whether it must be calculated again,
// and its calendar text.
#include <ostream>
#include <string>
#include <vector>

#include "FinanceFixture.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "runtime/Error.h"

using finance::clsDocumentPaymentAgendas;

namespace {

// Fixture with a document whose agenda rows have ids 1 to 3 (amounts 100, 200 and 300) and a
// soft-deleted row 4 of 999. Tests compare the table before and after an operation through
// stored().
class AgendaStore : public FinanceDb {
protected:
    // Three stored live rows of the document with columns the agenda does not know, and an old
    // deleted one.
    void SetUp() override {
        // The base set-up comes first, as it provides the database the inserts below use.
        FinanceDb::SetUp();
        doc = document("2024-01-10 00:00:00");
        // The rows fall due on the 10th of February, March and April.
        for (int n = 1; n <= 3; ++n)
            exec(
                "INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, TotalPerc, Amount, Total, "
                "PartialityNumber, CreatedOn, CreatedBy, StatusID, TotalPaid) VALUES (?, ?, 33.33, ?, ?, ?, "
                "'2023-12-01 08:00:00', 3, 2, 15.5)",
                {rt::Variant(doc), rt::Variant("2024-0" + std::to_string(n + 1) + "-10 00:00:00"),
                 rt::Variant(100.0 * n), rt::Variant(100.0 * n), rt::Variant(n)});
        exec(
            "INSERT INTO docDocumentPaymentAgenda (DocumentID, Amount, DeletedOn) VALUES (?, 999, "
            "'2023-12-02 00:00:00')",
            {rt::Variant(doc)});
    }

    // What a test compares per row. live means DeletedOn is null, and the defaulted comparison
    // lets whole vectors be compared with EXPECT_EQ.
    struct Stored {
        std::int32_t id;
        double amount;
        bool live;
        bool operator==(const Stored&) const = default;
    };
    // Reads the deleted rows as well, so a soft delete shows up as a changed flag and not as a
    // missing row. The order by id gives each row a fixed position: id 1 is at index 0.
    std::vector<Stored> stored() {
        std::vector<Stored> out;
        auto rs = db->GetRecordset(
            "SELECT DocumentPaymentAgendaID, Amount, DeletedOn FROM docDocumentPaymentAgenda WHERE DocumentID = ? "
            "ORDER BY DocumentPaymentAgendaID",
            {rt::Variant(doc)});
        for (; !rs->eof(); rs->MoveNext())
            out.push_back({rs->value(0).toLong(), rs->value(1).toDouble(), rs->value(2).isNull()});
        db->Dispose(rs);
        return out;
    }

    std::int32_t doc = 0;
};

}  // namespace

TEST_F(AgendaStore, LoadTakesTheLiveRowsOnly) {
    clsDocumentPaymentAgendas agenda;
    agenda.Load(0);
    EXPECT_EQ(agenda.Count(), 0);
    agenda.Load(doc);
    ASSERT_EQ(agenda.Count(), 3);
    EXPECT_FALSE(agenda.Dirty);
    // A loaded row is keyed "ID" plus its stored id. Item takes a number as a position starting at
    // 1 and a text as a key.
    EXPECT_EQ(agenda.Item(rt::Variant(1))->Key, "ID1");
    EXPECT_DOUBLE_EQ(agenda.Item(rt::Variant(3))->Amount, 300);
}

TEST_F(AgendaStore, NothingIsWrittenWhileNotDirty) {
    const auto before = stored();
    clsDocumentPaymentAgendas agenda;
    agenda.Load(doc);
    // Neither changing a field nor removing a row sets Dirty, so Save leaves the table alone. Code
    // that edits rows by hand has to set the flag itself, as the next test does.
    agenda.Item(rt::Variant(1))->Amount = 1;
    agenda.Remove(rt::Variant(2));
    agenda.Save(doc);
    EXPECT_EQ(stored(), before);
}

TEST_F(AgendaStore, ARemovedRowStaysDeletedAndTheOthersKeepTheirIdsAndColumns) {
    clsDocumentPaymentAgendas agenda;
    agenda.Load(doc);
    agenda.Remove(rt::Variant(2));
    agenda.Dirty = true;
    agenda.Save(doc);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (Stored{1, 100, true}));
    // The removed row keeps its id and amount and only gets its deletion mark, while rows 1 and 3
    // are updated in place, not deleted and inserted anew.
    EXPECT_EQ(rows[1], (Stored{2, 200, false}));
    EXPECT_EQ(rows[2], (Stored{3, 300, true}));
    EXPECT_FALSE(rows[3].live);
    // Columns other parts of the suite keep in the rows, and the creation stamps, stay.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM docDocumentPaymentAgenda WHERE DeletedOn Is Null AND StatusID = 2 AND "
                     "TotalPaid = 15.5 AND CreatedBy = 3 AND CreatedOn = '2023-12-01 08:00:00' AND FechaEmision "
                     "LIKE '2024-01-10%' AND EliminadoRiesgo = 0")
                  .toLong(),
              2);
    // 7 is the user the fixture works as; the same id appears as CreatedBy on rows inserted by
    // Save.
    EXPECT_EQ(scalar("SELECT DeletedBy FROM docDocumentPaymentAgenda WHERE DocumentPaymentAgendaID = 2").toLong(), 7);
}

TEST_F(AgendaStore, TwoSavesLeaveTheSameLiveRowsAndIds) {
    const std::int32_t termID = term({{1, 3, 50}, {2, 3, 50}});
    clsDocumentPaymentAgendas agenda;
    agenda.Load(doc);
    // Replaces the three loaded rows by two new ones and sets Dirty, so the Save below has both
    // deletions and inserts to do.
    agenda.CalculatePaymentAgenda(rt::Variant("2024-01-10"), 1000, termID);
    agenda.Save(doc);
    const auto first = stored();
    std::vector<std::int32_t> ids;
    for (const auto& r : agenda) ids.push_back(r->DocumentPaymentAgendaID);
    // The fixture uses ids 1 to 4, so the inserts get 5 and 6. Save must write these ids back into
    // the rows, or the second Save would take them for new and insert them again.
    EXPECT_EQ(ids, (std::vector<std::int32_t>{5, 6}));
    agenda.Save(doc);
    EXPECT_EQ(stored(), first);
    // Two live rows also means that the three rows the calculation replaced are soft-deleted.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM docDocumentPaymentAgenda WHERE DeletedOn Is Null AND DocumentID = ?",
                     {rt::Variant(doc)})
                  .toLong(),
              2);
    // The new rows carry their creator and keep it.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM docDocumentPaymentAgenda WHERE DocumentPaymentAgendaID IN (5, 6) AND "
                     "CreatedBy = 7 AND CreatedOn Is Not Null")
                  .toLong(),
              2);
}

TEST_F(AgendaStore, ARejectedRowLeavesTheStoredAgendaUnchangedAndFailsToTheCaller) {
    // Refuses only the row of 666, so the row of 50 added before it is acceptable by itself and
    // must still be undone with the rest.
    exec(
        "CREATE TRIGGER refuse_agenda BEFORE INSERT ON docDocumentPaymentAgenda WHEN NEW.Amount = 666 "
        "BEGIN SELECT RAISE(ABORT, 'fila rechazada'); END");
    const auto before = stored();
    clsDocumentPaymentAgendas agenda;
    agenda.Load(doc);
    std::string key = "IDNew";
    agenda.Add(key)->Amount = 50;
    // Set again so that the second Add also asks for a new row. The rows do not stay under
    // "IDNew": the first one is found as "ID-1" below.
    key = "IDNew";
    agenda.Add(key)->Amount = 666;
    agenda.Dirty = true;
    try {
        agenda.Save(doc);
        // Reached only if Save does not throw. Unlike the calculation, Save passes its failure on
        // to the caller, who can then undo its own work too.
        FAIL() << "the save reported success";
    } catch (const rt::Error& e) {
        EXPECT_NE(e.description().find("fila rechazada"), std::string::npos) << e.description();
    }
    EXPECT_EQ(stored(), before);
    // The rows keep what they held, so a later save inserts the new ones again.
    EXPECT_EQ(agenda.Item(rt::Variant("ID-1"))->DocumentPaymentAgendaID, 0);
    // The failed Save must have closed its transaction; one left open would take in whatever is
    // written next.
    EXPECT_EQ(db->transactionDepth(), 0);
}

namespace {

// One comparison against a fixed agenda of 9 March 2024, total 1000 and term 4. Each case varies a
// single value, so a wrong answer points to the comparison at fault.
struct DirtyCase {
    const char* name;
    rt::Variant date;
    double total;
    std::int32_t term;
    bool dirty;
};

void PrintTo(const DirtyCase& c, std::ostream* os) { *os << c.name; }

class CheckIfDirty : public FinanceDb, public ::testing::WithParamInterface<DirtyCase> {};

}  // namespace

TEST_P(CheckIfDirty, ComparesTheDayTheCentsAndTheTerm) {
    const DirtyCase& c = GetParam();
    clsDocumentPaymentAgendas agenda;
    // The time of day is there on purpose: a plain comparison of the two values would call the
    // agenda outdated when only the hour differs.
    agenda.DateDocument = rt::Variant("2024-03-09 08:15:00");
    agenda.Total = 1000;
    agenda.PaymentTermID = 4;
    EXPECT_EQ(agenda.CheckIfDirty(c.date, c.total, c.term), c.dirty) << c.name;
}

// The totals mark the limit of the cents comparison: 1000.001 is still 1000.00, while 1000.01 is
// one cent more and calls for a new calculation.
INSTANTIATE_TEST_SUITE_P(
    Cases, CheckIfDirty,
    ::testing::Values(DirtyCase{"same day at another hour", rt::Variant("2024-03-09 17:40:00"), 1000, 4, false},
                      DirtyCase{"totals 0.001 apart", rt::Variant("2024-03-09"), 1000.001, 4, false},
                      DirtyCase{"totals 0.01 apart", rt::Variant("2024-03-09"), 1000.01, 4, true},
                      DirtyCase{"another day", rt::Variant("2024-03-10"), 1000, 4, true},
                      DirtyCase{"another term", rt::Variant("2024-03-09"), 1000, 5, true}),
    [](const ::testing::TestParamInfo<DirtyCase>& info) { return std::to_string(info.index); });

TEST_F(FinanceDb, CalendarTextHasAlignedColumnsAndCrLfAfterEachLine) {
    clsDocumentPaymentAgendas agenda;
    agenda.CurrencyID = 3;
    // Without rows the text is empty, with no lone line break.
    EXPECT_EQ(agenda.PaymentCalendarToString(), "");
    std::string key = "IDNew";
    auto a = agenda.Add(key);
    // One row holds a real date and the other a date as text; both must come out in the same
    // format.
    a->DatePayment = rt::Variant::date(date(2024, 1, 5));
    a->Amount = 500;
    key = "IDNew";
    auto b = agenda.Add(key);
    b->DatePayment = rt::Variant("2024-10-12 00:00:00");
    b->Amount = 12345.6;
    // The expected amounts come from the engine's own formatting, so the test fixes the layout and
    // not the look of the currency.
    const std::string first = eng->FormatCurrency(500, 3);
    const std::string second = eng->FormatCurrency(12345.6, 3);
    // The widths are unsigned, so without this check a first amount longer than the second would
    // wrap the padding below to a huge length.
    ASSERT_LT(first.size(), second.size());
    const std::string pad(second.size() - first.size(), ' ');
    // Each line is the day, the Spanish short month and a two-digit year, four blanks, and the
    // amount padded on the left to the widest one, so the amounts end in the same column.
    EXPECT_EQ(agenda.PaymentCalendarToString(),
              "05-ene-24    " + pad + first + "\r\n" + "12-oct-24    " + second + "\r\n");
}
