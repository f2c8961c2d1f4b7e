// The loan payment schedule records: the interest reached by either spelling and kept through
// save and reload, a second save updating the same row, and a deletion mark writing only itself.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FinanceFixture.h"
#include "finance/clsDocumentLoanPaymentAgenda.h"
#include "finance/clsDocumentLoanPaymentAgendas.h"

namespace {

using finance::clsDocumentLoanPaymentAgenda;
using finance::clsDocumentLoanPaymentAgendas;

// Adds no state to FinanceDb. The tests write through the record classes and check the table
// itself with the fixture's SQL helpers.
class LoanAgenda : public FinanceDb {};

TEST_F(LoanAgenda, InterestAnswersToBothSpellingsAndSurvivesSaveAndReload) {
    for (const char* name : {"Amountinterest", "AmountInterest", "amountINTEREST"}) {
        SCOPED_TRACE(name);
        clsDocumentLoanPaymentAgenda row;
        row.setValue(rt::Variant("DocumentID"), rt::Variant(5));
        row.setValue(rt::Variant(name), rt::Variant(12.5));
        row.setValue(rt::Variant("AmountCapital"), rt::Variant(100.0));
        EXPECT_EQ(rt::CDbl(row.Value(rt::Variant("Amountinterest"))), 12.5);
        EXPECT_EQ(rt::CDbl(row.Value(rt::Variant("AmountInterest"))), 12.5);
        // The number 5 reaches the same field by position, so the field's place among the record's
        // values must not move.
        EXPECT_EQ(rt::CDbl(row.Value(rt::Variant(5))), 12.5);
        row.Save();
        // Save has to fill in the new key, because the second record below is loaded by it.
        ASSERT_GT(row.DocumentLoanPaymentAgendaID, 0);

        // A separate object, so that the 12.5 can come just from the table and not from what row
        // still holds in memory.
        clsDocumentLoanPaymentAgenda again;
        again.DocumentLoanPaymentAgendaID = row.DocumentLoanPaymentAgendaID;
        again.Load();
        EXPECT_EQ(again.AmountInterest, 12.5);
        // Only the capital changes before this save. An interest lost by Load would be written
        // back as something other than 12.5.
        again.AmountCapital = 90;
        again.Save();
        EXPECT_EQ(value("SELECT Amountinterest FROM docDocumentLoanPaymentAgenda WHERE DocumentLoanPaymentAgendaID = ?",
                        {L(row.DocumentLoanPaymentAgendaID)}),
                  "12.5");
    }
}

TEST_F(LoanAgenda, SavingTwiceUpdatesOneRow) {
    clsDocumentLoanPaymentAgenda row;
    row.DocumentID = 9;
    row.AmountTotal = 50;
    row.Save();
    const std::int32_t id = row.DocumentLoanPaymentAgendaID;
    row.AmountTotal = 60;
    row.Save();
    EXPECT_EQ(row.DocumentLoanPaymentAgendaID, id);
    // A second insert would show here as a second group after a blank, such as "1/50 2/60".
    EXPECT_EQ(rows("SELECT DocumentLoanPaymentAgendaID, AmountTotal FROM docDocumentLoanPaymentAgenda"),
              std::to_string(id) + "/60");
}

TEST_F(LoanAgenda, DeletionMarkWritesOnlyTheDeletionColumns) {
    exec(
        "INSERT INTO docDocumentLoanPaymentAgenda (DocumentID, AmountCapital, Amountinterest, AmountTotal) "
        "VALUES (9, 100, 7, 107)");
    // The record gets its key and the two deletion fields but is never loaded, so its amounts are
    // not those of the row. A save of the full record would overwrite 9/100/7/107.
    clsDocumentLoanPaymentAgenda row;
    row.DocumentLoanPaymentAgendaID = static_cast<std::int32_t>(db->lastInsertId());
    row.DeletedOn = rt::Variant("2024-05-01 10:00:00");
    row.DeletedBy = 7;
    row.Save();
    EXPECT_EQ(rows("SELECT DocumentID, AmountCapital, Amountinterest, AmountTotal, DeletedBy, "
                   "IIf(DeletedOn Is Null, 'vivo', 'borrado') FROM docDocumentLoanPaymentAgenda"),
              "9/100/7/107/7/borrado");
}

TEST_F(LoanAgenda, ListLoadsLiveRowsAndRemoveDeletedDeletesForGood) {
    exec("INSERT INTO docDocumentLoanPaymentAgenda (DocumentID, AmountTotal) VALUES (9, 1), (9, 2), (8, 3)");
    exec("INSERT INTO docDocumentLoanPaymentAgenda (DocumentID, AmountTotal, DeletedOn) VALUES (9, 4, '2024-01-01')");
    clsDocumentLoanPaymentAgendas list;
    list.Load(0);
    EXPECT_EQ(list.Count(), 0);
    list.Load(9);
    ASSERT_EQ(list.Count(), 2);
    list.RemoveDeleted();
    // Four rows went in and two remain. Had just the marked row been removed, three would be left.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentLoanPaymentAgenda"), 2);
}

}  // namespace
