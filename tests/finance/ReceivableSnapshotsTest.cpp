// The receivable and payable snapshots and the instalments' paid amounts, rebuilt over a small
// database of documents, instalments and payments.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "FinanceFixture.h"
#include "finance/ReceivableSnapshots.h"

namespace {

// Runs the finance rebuilds over a few hand-made rows and compares the resulting tables as text,
// with "/" between columns and a blank between rows. A test inserts documents first, hangs
// instalments and payments on the ids it gets back, then calls a rebuild and reads its table. The
// module parameters written in SetUp, together with a document's recipient, decide which snapshot
// the document can enter. Rebuilds report failure through the fixture's messages and not by a
// return value, so tests look there as well as at the rows.
class Snapshots : public FinanceDb {
protected:
    // The parameters are rows in the test's own database, so the base set-up has to run before
    // them.
    void SetUp() override {
        FinanceDb::SetUp();
        module(901, 1, 1);   // invoices to customers
        module(902, 1, 0);   // quotes: no payments
        module(903, 2, -1);  // supplier invoices
    }
    // A module is known here only by its two parameter rows. The values go in as text, so an
    // affectation of -1 is stored as "-1".
    void module(std::int32_t id, std::int32_t recipient, std::int32_t affectation) {
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, 'DocRecipient', ?)",
             {L(id), rt::Variant(std::to_string(recipient))});
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, 'FinancialAffectation', ?)",
             {L(id), rt::Variant(std::to_string(affectation))});
    }
    // The defaults describe a live, unpaid customer invoice in currency 3, whose amounts reach the
    // snapshot unconverted. Tests name just the fields that differ, and designated initialisers
    // must keep the order of declaration.
    struct Doc {
        std::int32_t module = 901;
        std::int32_t recipient = 1;
        double total = 0;
        double paid = 0;
        std::int32_t currency = 3;
        bool deleted = false;
        bool cancelled = false;
        // Stored on the document but not used for the snapshot's base currency amounts: the
        // dollars case sets 20 here and expects 17 per unit.
        double rate = 1;
    };
    // The document date is fixed at 2024-03-01, which is why rows made without an agenda are
    // expected on that day.
    std::int32_t doc(const Doc& d) {
        exec(
            "INSERT INTO docDocument (DateDocument, ModuleID, DocRecipientID, Total, TotalPaid, CurrencyID, Rate, "
            "DeletedOn, CancelledOn) VALUES ('2024-03-01 00:00:00', ?, ?, ?, ?, ?, ?, ?, ?)",
            {L(d.module), L(d.recipient), rt::Variant(d.total), rt::Variant(d.paid), L(d.currency), rt::Variant(d.rate),
             d.deleted ? rt::Variant("2024-03-02 00:00:00") : rt::Variant::null(),
             d.cancelled ? rt::Variant("2024-03-02 00:00:00") : rt::Variant::null()});
        // Must be read straight after the insert, before another insert replaces the id.
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // TotalPerc is 50 whatever the amount, so an instalment inserted here can be told from one
    // added by a rebuild, which reads 100.
    void instalment(std::int32_t document, const std::string& date, double amount, bool deleted = false) {
        exec(
            "INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Amount, Total, TotalPerc, DeletedOn) "
            "VALUES (?, ?, ?, ?, 50, ?)",
            {L(document), rt::Variant(date + " 00:00:00"), rt::Variant(amount), rt::Variant(amount),
             deleted ? rt::Variant("2024-03-02 00:00:00") : rt::Variant::null()});
    }
    // A live payment of the document, as the paid view reads it.
    void payment(std::int32_t document, double amount) {
        exec("INSERT INTO docDocumentPayment (DocumentID, Amount) VALUES (?, ?)", {L(document), rt::Variant(amount)});
    }
    // Sorting by date makes the text independent of insertion order. A document with no row in the
    // snapshot gives an empty string.
    std::string receivable(std::int32_t document) {
        return rows(
            "SELECT substr(DatePayment, 1, 10), AmountBaseCurrency, TotalPaidBaseCurrency, PaymentApplied FROM "
            "docDocumentAccountReceivableTmp WHERE DocumentID = ? ORDER BY DatePayment",
            {L(document)});
    }
};

TEST_F(Snapshots, ReceivableRowsByCase) {
    const std::int32_t noAgenda = doc({.total = 1000, .paid = 0});
    // Its only instalment is deleted, so the row expected is dated like the document and not
    // 2024-04-01.
    const std::int32_t allDeleted = doc({.total = 800, .paid = 100});
    instalment(allDeleted, "2024-04-01", 800, true);
    const std::int32_t quote = doc({.module = 902, .total = 500});
    const std::int32_t deleted = doc({.total = 500, .deleted = true});
    const std::int32_t cancelled = doc({.total = 500, .cancelled = true});
    const std::int32_t fullyPaid = doc({.total = 500, .paid = 500});
    // The 100 paid covers just the earliest instalment, April, although it is inserted last. The
    // paid column repeats the document's 100 on the three rows, while the applied column holds
    // each row's share: 100, 0, 0.
    const std::int32_t firstPaid = doc({.total = 300, .paid = 100});
    instalment(firstPaid, "2024-05-01", 100);
    instalment(firstPaid, "2024-06-01", 100);
    instalment(firstPaid, "2024-04-01", 100);
    // The catalogue gives 100 x 17 = 1700 and 10 x 17 = 170. Using the document's own rate would
    // give 2000 and 200.
    const std::int32_t dollars = doc({.total = 100, .paid = 10, .currency = 1, .rate = 20});
    const std::int32_t supplier = doc({.module = 903, .recipient = 2, .total = 100});

    finance::GenerateAccountReceivable();

    const struct {
        const char* name;
        std::int32_t id;
        const char* rows;
    } cases[] = {
        {"no agenda: one row at the document's date", noAgenda, "2024-03-01/1000/0/0"},
        {"instalments all deleted: the same", allDeleted, "2024-03-01/800/100/100"},
        {"module without payments", quote, ""},
        {"deleted", deleted, ""},
        {"cancelled", cancelled, ""},
        {"fully paid", fullyPaid, ""},
        {"paid exactly the first instalment", firstPaid,
         "2024-04-01/100/100/100 2024-05-01/100/100/0 2024-06-01/100/100/0"},
        {"dollars at the catalogue's rate", dollars, "2024-03-01/1700/170/170"},
        {"supplier documents stay out", supplier, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(receivable(c.id), c.rows);
    }
    // A case that expects no row would also match a rebuild that failed, so silence is part of the
    // result.
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(Snapshots, PayableHoldsSuppliersAndEmployeesAndAppliesInDateOrder) {
    // The 150 is spread by date: April takes 100, May the remaining 50 and June nothing. Spreading
    // it in insertion order would give May 100 and April 50.
    const std::int32_t supplier = doc({.module = 903, .recipient = 2, .total = 300, .paid = 150});
    instalment(supplier, "2024-05-01", 100);
    instalment(supplier, "2024-04-01", 100);
    instalment(supplier, "2024-06-01", 100);
    // Recipient 7 also belongs in the payable snapshot; without an agenda it gets one row at the
    // document's date.
    const std::int32_t employee = doc({.module = 903, .recipient = 7, .total = 40});
    const std::int32_t customer = doc({.total = 40});

    finance::GenerateAccountPayable();

    EXPECT_EQ(rows("SELECT DocumentID, substr(DatePayment, 1, 10), PaymentApplied FROM docDocumentAccountPayableTmp "
                   "ORDER BY DocumentID, DatePayment"),
              std::to_string(supplier) + "/2024-04-01/100 " + std::to_string(supplier) + "/2024-05-01/50 " +
                  std::to_string(supplier) + "/2024-06-01/0 " + std::to_string(employee) + "/2024-03-01/0");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentAccountPayableTmp WHERE DocumentID = ?", {L(customer)}), 0);
}

TEST_F(Snapshots, AFailedRebuildKeepsThePreviousSnapshotAndSaysSo) {
    doc({.total = 100});
    finance::GenerateAccountReceivable();
    // There must be a row to lose, otherwise the count after the failed run would prove nothing.
    ASSERT_EQ(count("SELECT COUNT(*) FROM docDocumentAccountReceivableTmp"), 1);
    // The fill fails once the catalogue it joins is gone.
    exec("ALTER TABLE engRefCurrency RENAME TO engRefCurrencyGone");

    finance::GenerateAccountReceivable();

    // The old row survives, so clearing the table must not take effect when the fill that follows
    // it fails.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentAccountReceivableTmp"), 1);
    // Asserted, not just expected, because the next line reads the last entry.
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "GenerateAccountReceivable");
}

TEST_F(Snapshots, InstalmentsTakeTheirPaidAmounts) {
    // No agenda at all: the rebuild adds one instalment for the whole total at the document's
    // date, and the 200 paid goes to it.
    const std::int32_t single = doc({.total = 500});
    payment(single, 200);
    const std::int32_t split = doc({.total = 300});
    instalment(split, "2024-05-01", 100);
    instalment(split, "2024-04-01", 100);
    instalment(split, "2024-06-01", 100);
    payment(split, 150);
    // The deleted instalment does not count as an agenda, so a new live one of 100 percent is
    // added and takes the payment.
    const std::int32_t deletedOnly = doc({.total = 70});
    instalment(deletedOnly, "2024-04-01", 70, true);
    payment(deletedOnly, 70);
    const std::int32_t unpaid = doc({.total = 90});
    instalment(unpaid, "2024-04-01", 90);
    // Plants a paid amount that no payment backs. The rebuild has to bring it back to 0, not
    // merely fill in rows that have payments.
    exec("UPDATE docDocumentPaymentAgenda SET TotalPaid = 90 WHERE DocumentID = ?", {L(unpaid)});
    // Deleted and of a module without payments, yet it still gets an instalment, unlike in the
    // receivable snapshot.
    const std::int32_t quote = doc({.module = 902, .total = 10, .deleted = true});

    const auto agenda = [&](std::int32_t document) {
        return rows(
            "SELECT substr(DatePayment, 1, 10), TotalPerc, Total, TotalPaid FROM docDocumentPaymentAgenda WHERE "
            "DocumentID = ? AND DeletedOn Is Null ORDER BY DatePayment",
            {L(document)});
    };
    // The second run meets the instalments added by the first. Adding them again would show as two
    // rows for a document, and adding to the stored amounts would turn 200 into 400.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        finance::GenerateCxCyCxP();
        EXPECT_EQ(agenda(single), "2024-03-01/100/500/200");
        EXPECT_EQ(agenda(split), "2024-04-01/50/100/100 2024-05-01/50/100/50 2024-06-01/50/100/0");
        EXPECT_EQ(agenda(deletedOnly), "2024-03-01/100/70/70");
        EXPECT_EQ(agenda(unpaid), "2024-04-01/50/90/0");
        EXPECT_EQ(agenda(quote), "2024-03-01/100/10/0");
    }
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(Snapshots, PaidViewRowsOfOneDocumentAreSummedAndNullCountsZero) {
    const std::int32_t twice = doc({.total = 300});
    const std::int32_t none = doc({.total = 300});
    // The real view is replaced so that it can return two rows for one document and a Null total.
    exec("DROP VIEW vwQTVDocTotalPaidInvoice");
    // A view definition cannot hold bound parameters, so the ids are written into its text.
    exec("CREATE VIEW vwQTVDocTotalPaidInvoice AS SELECT " + std::to_string(twice) +
         " AS DocumentID, 100 AS TotalPaid " + "UNION ALL SELECT " + std::to_string(twice) + ", 50 UNION ALL SELECT " +
         std::to_string(none) + ", NULL");

    finance::GenerateCxCyCxP();

    // 100 + 50 = 150. Taking just one of the view's rows would store 100 or 50.
    EXPECT_EQ(value("SELECT TotalPaid FROM docDocumentPaymentAgenda WHERE DocumentID = ?", {L(twice)}), "150");
    EXPECT_EQ(value("SELECT TotalPaid FROM docDocumentPaymentAgenda WHERE DocumentID = ?", {L(none)}), "0");
    EXPECT_TRUE(messages.entries().empty());
}

TEST_F(Snapshots, PaidAgendaViewStoresAWrittenAmountPaid) {
    const std::int32_t d = doc({.total = 100});
    instalment(d, "2024-04-01", 100);
    // The update names the view's column and the check reads the table's, so the amount has to
    // travel from AmountPaid to TotalPaid.
    exec("UPDATE vwQTVDocPaymentAgenda SET AmountPaid = 40 WHERE DocumentID = ?", {L(d)});
    EXPECT_EQ(value("SELECT TotalPaid FROM docDocumentPaymentAgenda WHERE DocumentID = ?", {L(d)}), "40");
}

}  // namespace
