// Payment records and their list: saving, loading, turning records into operations, and the soft
// delete of the payment rows of documents.
#include <memory>
#include <string>
#include <vector>

#include "FinanceFixture.h"
#include "finance/DeleteDocumentPayments.h"
#include "finance/DeletePaymentSQL.h"
#include "finance/clsDocumentPayment.h"
#include "finance/clsDocumentPayments.h"
#include "model/Services.h"
#include "model/services/DocumentPaymentsService.h"
#include "runtime/Error.h"

namespace {

using finance::clsDocumentPayment;
using finance::clsDocumentPayments;

// Follows payment rows through two paths. In the first, records are saved one by one, or a
// clsDocumentPayments list turns them into financial operations, each with a payment row that
// applies it. In the second, rows are soft-deleted: their amounts move to the Deleted columns and
// an audit row is written for each. The tests read the tables back as text joined with slashes, so
// an expected string follows the column order of its SELECT. Failures are forced with triggers to
// show that earlier writes are undone.
class Payments : public FinanceDb {
protected:
    // Documents 50 and 51 belong to business entities 9 and 4. An operation has to take its entity
    // from the document, since the payment records below never set one.
    void SetUp() override {
        FinanceDb::SetUp();
        exec("INSERT INTO docDocument (DocumentID, BusinessEntityID) VALUES (50, 9), (51, 4)");
    }
    std::shared_ptr<clsDocumentPayment> add(clsDocumentPayments& list, std::int32_t document, double amount,
                                            double rate) {
        // Several new records are added under this same text, and the list has to keep each of
        // them apart.
        std::string key = "IDNew";
        // The list and the caller share this record, so the ids written while saving can be read
        // through the returned pointer.
        auto p = list.Add(key);
        p->DocumentID = document;
        p->Amount = amount;
        p->Rate = rate;
        p->DateOperation = rt::Variant("2024-04-10 12:00:00");
        p->FinancialEntityID = 1;
        p->CurrencyID = 3;
        p->PaymentMethodID = 1;
        p->DebitCreditCoef = 1;
        return p;
    }
};

// The operation keeps the amount as given, while the payment row also stores amount times rate.
// For 100 at 17.255 the operation holds 100 twice and the payment row ends in 1725.5.
struct OperationCase {
    const char* name;
    std::int32_t document;
    double amount;
    double rate;
    std::string operation;  // BusinessEntityID/Amount/FinancialEntityAmount/Rate/ModuleID
    std::string payment;    // DocumentID/Amount/Rate/AmountPaidCurrency
};

class PaymentToOperation : public Payments, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(PaymentToOperation, WritesAnOperationAndThePaymentRowThatAppliesIt) {
    const OperationCase& c = GetParam();
    clsDocumentPayments list;
    // Set on the list, not on a record. Each operation it creates carries this module, the 248
    // that closes the expected operation text.
    list.FinancialOperationModuleID = 248;
    auto p = add(list, c.document, c.amount, c.rate);
    list.SaveFinancialTransactions();
    ASSERT_GT(p->FinancialOperationID, 0);
    ASSERT_GT(p->DocumentPaymentID, 0);
    const rt::Variant op(p->FinancialOperationID);
    EXPECT_EQ(rows("SELECT BusinessEntityID, Amount, FinancialEntityAmount, Rate, "
                   "ModuleID FROM docFinancialOperation WHERE FinancialOperationID = ?",
                   {op}),
              c.operation);
    // There is no WHERE here, so the check also requires this operation to be the only row of the
    // table. The amount in words has to match what the engine gives for the same amount and
    // currency 3.
    EXPECT_EQ(rows("SELECT TotalLetter, OwnedBusinessEntityID, DateOperation, "
                   "PaymentMethodID, CurrencyID FROM docFinancialOperation"),
              eng->GetTotalLetter(c.amount, 3) + "/1/2024-04-10 12:00:00/1/3");
    EXPECT_EQ(rows("SELECT DocumentID, Amount, Rate, AmountPaidCurrency FROM "
                   "docDocumentPayment WHERE DocumentPaymentID = ? AND FinancialOperationID = ?",
                   {rt::Variant(p->DocumentPaymentID), op}),
              c.payment);
    // Nothing but the two rows: no cheque, transfer or payment-chain row.
    EXPECT_EQ(count("SELECT (SELECT COUNT(*) FROM docCheck) + (SELECT COUNT(*) FROM docBankTransfer) + "
                    "(SELECT COUNT(*) FROM docDocumentCFD)"),
              0);
}

// A rate of 0 is stored as it is and not taken as 1, so the paid amount becomes 150 x 0 = 0 while
// the operation still holds 150. Document 999 does not exist: its operation gets entity 0, and
// both rows are written all the same.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, PaymentToOperation,
    ::testing::Values(OperationCase{"RateOne", 50, 150, 1, "9/150/150/1/248", "50/150/1/150"},
                      OperationCase{"RateNeverSet", 50, 150, 0, "9/150/150/0/248", "50/150/0/0"},
                      OperationCase{"ForeignCurrency", 51, 100, 17.255, "4/100/100/17.255/248", "51/100/17.255/1725.5"},
                      OperationCase{"UnknownDocument", 999, 80, 1, "0/80/80/1/248", "999/80/1/80"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Payments, ThreeRecordsGiveThreeOperationsEachWithItsOwnPaymentRowAndASecondCallWritesNothing) {
    clsDocumentPayments list;
    add(list, 50, 10, 1);
    add(list, 50, 20, 1);
    add(list, 51, 30, 1);
    list.SaveFinancialTransactions();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), 3);
    // Counting distinct ids shows that no two payment rows share an operation, which the plain
    // count above cannot.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT FinancialOperationID) FROM docDocumentPayment"), 3);
    // Follows each payment row to its operation and compares the amounts. Links swapped between
    // records would pass both counts but fail here.
    for (const auto& p : list)
        EXPECT_EQ(value("SELECT f.Amount FROM docDocumentPayment p INNER JOIN docFinancialOperation f ON "
                        "f.FinancialOperationID = p.FinancialOperationID WHERE p.DocumentPaymentID = ?",
                        {rt::Variant(p->DocumentPaymentID)}),
                  rt::CStr(rt::Variant(p->Amount)));
    // The records now carry the ids from the first call, so a second call must not write them
    // again.
    list.SaveFinancialTransactions();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment"), 3);

    clsDocumentPayments empty;
    empty.SaveFinancialTransactions();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), 3);
}

TEST_F(Payments, AFailureWritesNothingAndPutsTheIdsBack) {
    // Refuses only the amount 20, the second record, so the failure comes when the first has its
    // turn behind it and there is work to undo.
    exec(
        "CREATE TRIGGER rejectPayment BEFORE INSERT ON docDocumentPayment WHEN NEW.Amount = 20 "
        "BEGIN SELECT RAISE(ABORT, 'pago rechazado'); END");
    clsDocumentPayments list;
    auto first = add(list, 50, 10, 1);
    add(list, 50, 20, 1);
    EXPECT_THROW(list.SaveFinancialTransactions(), rt::Error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment"), 0);
    // The rollback covers the tables but not the objects in memory, so the ids have to be reset
    // separately. An id left behind would name a row that no longer exists.
    EXPECT_EQ(first->FinancialOperationID, 0);
    EXPECT_EQ(first->DocumentPaymentID, 0);
}

TEST_F(Payments, ARecordSavedTwiceHasOneRowAndItsOtherColumnsStay) {
    clsDocumentPayment p;
    p.DocumentID = 50;
    p.Amount = 75;
    p.DateOperation = rt::Variant("2024-04-10 12:00:00");
    p.Save();
    ASSERT_GT(p.DocumentPaymentID, 0);
    // Written directly, as a column the record is not given. The 3 has to survive the next Save,
    // which shows that Save updates its own columns and does not replace the row.
    exec("UPDATE docDocumentPayment SET PartialityNumber = 3");
    p.Amount = 80;
    p.Save();
    EXPECT_EQ(rows("SELECT COUNT(*), MAX(Amount), MAX(PartialityNumber) FROM docDocumentPayment"), "1/80/3");

    clsDocumentPayment back;
    // Load takes its row from this id, so it has to be set first.
    back.DocumentPaymentID = p.DocumentPaymentID;
    back.Load();
    EXPECT_EQ(back.Amount, 80);
    EXPECT_EQ(text(back.DateOperation), "2024-04-10 12:00:00");
}

TEST_F(Payments, TheListLoadsEveryPaymentRowOfTheDocumentByDate) {
    // Row 4 is soft-deleted and still has to be loaded, while row 5 belongs to another document.
    // The dates run against the ids, so the expected order 4, 6, 3 can only come from sorting by
    // date.
    exec(
        "INSERT INTO docDocumentPayment (DocumentPaymentID, DocumentID, DateOperation, Amount, DeletedOn) VALUES "
        "(3, 50, '2024-04-12', 30, NULL), (4, 50, '2024-04-01', 0, '2024-04-02'), (5, 51, '2024-04-01', 9, NULL), "
        "(6, 50, '2024-04-05', 60, NULL)");
    clsDocumentPayments list;
    list.Load(50);
    std::vector<std::string> keys;
    for (const auto& p : list) keys.push_back(p->Key + ":" + rt::CStr(rt::Variant(p->Amount)));
    EXPECT_EQ(keys, (std::vector<std::string>{"ID4:0", "ID6:60", "ID3:30"}));
    // Document 0 adds nothing and does not clear the list either: the three records from the first
    // load stay.
    list.Load(0);
    EXPECT_EQ(list.Count(), 3);
}

TEST_F(Payments, DeletingARecordSoftDeletesItsRowAndKeepsAReasonGivenBefore) {
    exec(
        "INSERT INTO docDocumentPayment (DocumentPaymentID, DocumentID, Amount, AmountPaidCurrency, DeletedReason) "
        "VALUES (3, 50, 30, 30, NULL), (4, 50, 40, 40, 'Anterior')");
    for (std::int32_t id : {3, 4}) {
        // Only the id is set and nothing is loaded, so the amounts moved to DeletedAmount, 30 and
        // 40, have to come from the stored row and not from this record's fields.
        clsDocumentPayment p;
        p.DocumentPaymentID = id;
        p.Delete();
    }
    EXPECT_EQ(rows("SELECT Amount, DeletedAmount, DeletedReason FROM docDocumentPayment ORDER BY DocumentPaymentID"),
              "0/30/Document.docDocumentPayment.Delete 0/40/Anterior");
}

// ---- DeleteDocumentPayments ---------------------------------------------------------------------

class DeletePayments : public FinanceDb {
protected:
    // Rows 1 and 3 are live and belong to documents 12 and 15. Row 2 was deleted earlier, with its
    // amounts already moved. Row 4 belongs to document 16, which the two lists under test leave
    // out, so it shows whether the deletion reaches too far.
    void SetUp() override {
        FinanceDb::SetUp();
        exec(
            "INSERT INTO docDocumentPayment (DocumentPaymentID, DocumentID, Amount, AmountPaidCurrency, DeletedOn, "
            "DeletedBy, DeletedAmount, DeletedAmountPaidCurrency, DeletedReason) VALUES "
            "(1, 12, 120.5, 6.03, NULL, NULL, 0, 0, NULL), "
            "(2, 15, 0, 0, '2024-01-01 00:00:00', 3, 50, 2.5, 'Anterior'), "
            "(3, 15, 80, 80, NULL, NULL, 0, 0, ''), "
            "(4, 16, 99, 99, NULL, NULL, 0, 0, NULL)");
    }
    std::string row(int id) {
        return rows(
            "SELECT Amount, AmountPaidCurrency, DeletedAmount, "
            "DeletedAmountPaidCurrency, DeletedReason, DeletedBy FROM docDocumentPayment WHERE DocumentPaymentID = ?",
            {rt::Variant(id)});
    }
    // A row that was never deleted gives the four-letter text Null, so the tests for 19
    // characters, the length of a stored date and time, also prove that a date was written.
    std::string deletedOn(int id) {
        return value("SELECT IFNULL(DeletedOn, 'Null') FROM docDocumentPayment WHERE DocumentPaymentID = ?",
                     {rt::Variant(id)});
    }
};

class DeletePaymentsOf : public DeletePayments, public ::testing::WithParamInterface<const char*> {};

TEST_P(DeletePaymentsOf, SoftDeletesEveryRowOfTheListedDocumentsWithOneAuditRowEach) {
    {
        finance::DeleteDocumentPayments(GetParam());
        const std::string reason = "Document.modMain.DeleteDocumentPayments";
        EXPECT_EQ(row(1), "0/0/120.5/6.03/" + reason + "/7");
        EXPECT_EQ(row(2), "0/0/50/2.5/Anterior/7");  // the first removal's amounts and reason stay
        EXPECT_EQ(row(3), "0/0/80/80/" + reason + "/7");
        EXPECT_EQ(row(4), "99/99/0/0/Null/Null");
        // Stored form, renewed for the row deleted before.
        EXPECT_EQ(deletedOn(1).size(), 19u);
        EXPECT_NE(deletedOn(2), "2024-01-01 00:00:00");
        // The inner query sorts by TableLogID so that the entries are joined in the order they
        // were written. Row 2 gets an audit entry too, although it was deleted before. The reason
        // names the calling procedure, while ProcedureName holds DeletePaymentSQL, which writes
        // the entry.
        EXPECT_EQ(value("SELECT GROUP_CONCAT(Action || ' ' || WhereText || ' ' || LibraryName || '.' || ObjectName || "
                        "'.' || ProcedureName || ' ' || UserID, ' | ') FROM (SELECT * FROM engTableLog ORDER BY "
                        "TableLogID)"),
                  "Delete docDocumentPayment.DocumentPaymentID=1 (" + reason +
                      ") Document.modMain.DeletePaymentSQL 7 | "
                      "Delete docDocumentPayment.DocumentPaymentID=2 (" +
                      reason +
                      ") Document.modMain.DeletePaymentSQL 7 | "
                      "Delete docDocumentPayment.DocumentPaymentID=3 (" +
                      reason + ") Document.modMain.DeletePaymentSQL 7");
    }
}

// The second list has spaces and an empty entry, and has to give exactly the same result as the
// first.
INSTANTIATE_TEST_SUITE_P(Lists, DeletePaymentsOf, ::testing::Values("12,15", " 12 , ,15"));

TEST_F(DeletePayments, ANonNumericEntryIsRefusedBeforeAnythingIsWritten) {
    try {
        // The valid document comes first, so deleting while still reading the list would already
        // have changed row 1.
        finance::DeleteDocumentPayments("12,x");
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 13);
        EXPECT_NE(e.description().find("\"x\""), std::string::npos) << e.description();
    }
    EXPECT_EQ(row(1), "120.5/6.03/0/0/Null/Null");
    EXPECT_EQ(count("SELECT COUNT(*) FROM engTableLog"), 0);
}

TEST_F(DeletePayments, AFailingRowUndoesTheRowsBeforeIt) {
    // Blocks row 3, which belongs to the second document of the list. Row 1 has to get its amounts
    // back, and its audit entry has to go with it.
    exec(
        "CREATE TRIGGER rejectRow BEFORE UPDATE ON docDocumentPayment WHEN OLD.DocumentPaymentID = 3 "
        "BEGIN SELECT RAISE(ABORT, 'fila bloqueada'); END");
    EXPECT_THROW(finance::DeleteDocumentPayments("12,15"), rt::Error);
    EXPECT_EQ(row(1), "120.5/6.03/0/0/Null/Null");
    EXPECT_EQ(count("SELECT COUNT(*) FROM engTableLog"), 0);
}

TEST_F(DeletePayments, AnEmptyListDoesNothing) {
    // Text with no entry in it is not an error. The three rows still live afterwards are 1, 3 and
    // 4.
    for (const char* ids : {"", " , "}) finance::DeleteDocumentPayments(ids);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment WHERE DeletedOn IS NULL"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM engTableLog"), 0);
}

TEST_F(DeletePayments, RunsInsideItsCallersTransaction) {
    {
        // Never committed, so leaving the block rolls it back. If the deletion committed on its
        // own, row 1 would stay deleted after the block.
        engine::Transaction tx(*db);
        finance::DeleteDocumentPayments("12");
        EXPECT_EQ(row(1), "0/0/120.5/6.03/Document.modMain.DeleteDocumentPayments/7");
    }  // rolled back
    EXPECT_EQ(row(1), "120.5/6.03/0/0/Null/Null");
    EXPECT_EQ(count("SELECT COUNT(*) FROM engTableLog"), 0);
}

// DeletePaymentSQL with the conditions and reasons its other callers give.
TEST_F(DeletePayments, TheReasonAndTheKeptAmountsAreWrittenAsGiven) {
    // The amounts here are null and the Deleted columns already hold 75 and 3.75. Moving the nulls
    // across would lose those figures, so they have to stay while the amounts become 0.
    exec(
        "INSERT INTO docDocumentPayment (DocumentPaymentID, DocumentID, Amount, AmountPaidCurrency, DeletedAmount, "
        "DeletedAmountPaidCurrency) VALUES (5, 17, NULL, NULL, 75, 3.75)");
    const struct {
        const char* name;
        int id;
        std::string reason;
        const char* row;  // Amount/AmountPaidCurrency/DeletedAmount/DeletedAmountPaidCurrency/DeletedReason/DeletedBy
        // The reason follows the row's condition in parentheses, and an empty reason leaves the
        // parentheses out as well.
        std::string log;  // the audit row's text
    } cases[] = {
        {"empty reason", 1, "", "0/0/120.5/6.03//7", "docDocumentPayment.DocumentPaymentID=1"},
        {"reason with an apostrophe", 4, "Cancelación de O'Hara", "0/0/99/99/Cancelación de O'Hara/7",
         "docDocumentPayment.DocumentPaymentID=4 (Cancelación de O'Hara)"},
        {"null amounts", 5, "Document.docDocumentPayment.Delete", "0/0/75/3.75/Document.docDocumentPayment.Delete/7",
         "docDocumentPayment.DocumentPaymentID=5 (Document.docDocumentPayment.Delete)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case expects exactly one audit row, so the entry from the case before has to go.
        exec("DELETE FROM engTableLog");
        // The id is bound to the placeholder in the condition. The reason with an apostrophe has
        // to reach both the row and the log unchanged, without ending a SQL string early.
        finance::DeletePaymentSQL("DocumentPaymentID = ?", c.reason, {rt::Variant(c.id)});
        EXPECT_EQ(row(c.id), c.row);
        EXPECT_EQ(deletedOn(c.id).size(), 19u);
        EXPECT_EQ(rows("SELECT Action, WhereText, ProcedureName FROM engTableLog"),
                  "Delete/" + c.log + "/DeletePaymentSQL");
    }
    // The other rows are untouched.
    EXPECT_EQ(row(3), "80/80/0/0//Null");
}

TEST_F(DeletePayments, IsTheProcedureTheHostCalls) {
    // Goes through the service registry instead of calling the function directly, and has to end
    // in the same soft delete with the same reason. The assertion stops the test before a null
    // pointer is used.
    finance::DocumentPaymentsService* payments = document::services().get<finance::DocumentPaymentsService>();
    ASSERT_TRUE(payments);
    payments->DeleteDocumentPayments("16");
    EXPECT_EQ(row(4), "0/0/99/99/Document.modMain.DeleteDocumentPayments/7");
}

}  // namespace
