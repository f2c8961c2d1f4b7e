// Storing a document's payment state.
#include <gtest/gtest.h>

#include "DocumentFixture.h"

// The tests set a document's paid amount and balance, call SavePayment, and read the three stored
// columns back with SQL. The status follows from comparing the amount paid, at cents, with the
// total in the database row, so 99.995 against 100 counts as fully paid. Negative totals follow
// the same scheme, with -20 of -50 being a part payment. The document must have been saved first,
// because SavePayment works on the stored row.
TEST_F(ModelDb, SavePaymentStoresPaidBalanceAndStatus) {
    struct Case {
        double total, paid;
        int status;
        double storedPaid, storedBalance;  // at cents
    };
    // 1 paid, 2 partly paid, 3 unpaid, 4 overpaid.
    const Case cases[] = {{100, 0, 3, 0, 100},
                          {100, 100, 1, 100, 0},
                          {100, 99.995, 1, 100, 0},
                          {100, 50, 2, 50, 50},
                          {100, 150, 4, 150, -50},
                          {0, 0, 1, 0, 0},
                          {-50, -50, 1, -50, 0},
                          {-50, -20, 2, -20, -30},
                          {100, 167.54, 4, 167.54, -67.54},
                          {370, 0.1 + 0.2, 2, 0.3, 369.7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " / " + std::to_string(c.paid));
        auto doc = newDocument();
        doc->Save();
        exec("UPDATE docDocument SET Total = ? WHERE DocumentID = ?",
             {rt::Variant(c.total), rt::Variant(doc->DocumentID)});
        // If this value were used, paying 100 of 100 would come out as partly paid, status 2 and
        // not 1.
        doc->Total = 12345;  // the stored total decides, not the record's
        doc->Paid = c.paid;
        // The balance is handed over unrounded, about 0.005 in the 99.995 case, and must still be
        // stored as 0.
        doc->Balance = c.total - c.paid;
        doc->SavePayment();
        const rt::Variant id(doc->DocumentID);
        // The comparison is exact on purpose: 0.1 + 0.2 is not equal to 0.3 as a double, so it
        // passes only if the amount is rounded before it is stored.
        EXPECT_EQ(scalar("SELECT TotalPaid FROM docDocument WHERE DocumentID=?", {id}).toDouble(), c.storedPaid);
        EXPECT_EQ(scalar("SELECT Balance FROM docDocument WHERE DocumentID=?", {id}).toDouble(), c.storedBalance);
        EXPECT_EQ(scalar("SELECT StatusPaidID FROM docDocument WHERE DocumentID=?", {id}).toLong(), c.status);
    }
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(ModelDb, SavePaymentOfAMissingRowWritesNothingAndAFailureIsShown) {
    model::clsDocument doc;
    doc.DocumentID = 404;
    doc.Paid = 10;
    // This record was never saved, and no row has id 404. The call must neither insert one nor
    // show a message.
    doc.SavePayment();
    EXPECT_EQ(scalar("SELECT Count(*) FROM docDocument").toLong(), 0);
    EXPECT_TRUE(messages.entries().empty());

    auto saved = newDocument();
    saved->Save();
    // From here on, SQLite aborts every UPDATE of the table, which makes SavePayment fail in the
    // database.
    exec("CREATE TRIGGER paymentLocked BEFORE UPDATE ON docDocument BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
    saved->Paid = 10;
    // The failure does not reach the caller as an exception. It ends up as one message, which
    // carries the database's own text.
    saved->SavePayment();
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].title, "SavePayment");
    EXPECT_EQ(messages.entries()[0].icon, ui::MsgIcon::Information);
    EXPECT_NE(messages.entries()[0].text.find("bloqueado"), std::string::npos);
    EXPECT_DOUBLE_EQ(scalar("SELECT TotalPaid FROM docDocument").toDouble(), 0);
}
