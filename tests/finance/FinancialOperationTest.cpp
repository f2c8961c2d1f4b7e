// The operation record over a small database: what Save writes for each form of payment and
// CFDi version, saving twice, a failing cheque, Load, Delete, and the operation list.
#include <memory>
#include <string>
#include <tuple>

#include "FinanceFixture.h"
#include "finance/clsChecks.h"
#include "finance/clsFinancialOperation.h"
#include "finance/clsFinancialOperations.h"
#include "runtime/Error.h"

namespace {

using finance::clsBankTransfer;
using finance::clsFinancialOperation;
using finance::clsFinancialOperations;

// Saves, loads and deletes operation records and checks the rows this leaves in
// docFinancialOperation, docCheck, docBankTransfer and docDocumentCFD. newOperation fills both the
// cheque and the transfer whatever the method, so the rows found afterwards show what Save chose
// by PaymentMethodID. Its id of -1 means not stored yet: Save then inserts and puts the new ids
// into the record and its children, and Load and Delete work from the operation's id. Some tests
// write rows by SQL to set up states they need, and the last ones use the cheque and transfer
// records and the cheque list on their own.
std::shared_ptr<clsFinancialOperation> newOperation(std::int32_t method) {
    auto op = std::make_shared<clsFinancialOperation>();
    op->FinancialOperationID = -1;
    op->CurrencyID = 3;
    op->DateOperation = rt::Variant("2024-04-02 09:30:00");
    op->FinancialEntityID = 2;
    op->Amount = 1234.5;
    op->Rate = 1;
    op->PaymentMethodID = method;
    op->Description = "Cobro";
    op->Check()->CheckNumber = "000123";
    op->Check()->BankName = "Banco del Bajío";
    op->BankTransfer()->TrackingNumber = "RAST-1";
    op->TipoCadenaPago = "SPEI";
    return op;
}

class OperationSave : public FinanceDb, public ::testing::WithParamInterface<std::tuple<std::int32_t, const char*>> {};

TEST_P(OperationSave, WritesTheChildRowsOfItsFormOfPayment) {
    const auto [method, version] = GetParam();
    // Set before Save, which stamps the payment-chain row by it: 3.3 gives 3.3, while the other
    // two values both give 3.2.
    eng->SaveDefaultValue("CFDIAnexo20", rt::Variant(version));
    auto op = newOperation(method);
    op->Save();
    const rt::Variant id(op->FinancialOperationID);
    ASSERT_GT(op->FinancialOperationID, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), 1);
    EXPECT_EQ(value("SELECT TotalLetter FROM docFinancialOperation WHERE FinancialOperationID=?", {id}),
              eng->GetTotalLetter(1234.5, 3));
    EXPECT_EQ(count("SELECT COUNT(*) FROM docCheck WHERE FinancialOperationID=?", {id}), method == 2 ? 1 : 0);
    // A cheque, method 2, has a transfer row as well as its own; 3, 4 and 28 have the transfer
    // alone, 1 and 99 neither. The version makes no difference here.
    const bool transfer = method == 2 || method == 3 || method == 4 || method == 28;
    EXPECT_EQ(count("SELECT COUNT(*) FROM docBankTransfer WHERE FinancialOperationID=?", {id}), transfer ? 1 : 0);
    // Every operation has its payment-chain row, of no document.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentCFD"), 1);
    // In SQL, joining with || gives Null as soon as one part is Null, so IFNULL is needed to see
    // that the unset XMLCEPSello is stored as Null.
    EXPECT_EQ(value("SELECT DocumentID || '/' || Anexo20Ver || '/' || TipoCadenaPago || '/' || IFNULL(XMLCEPSello, "
                    "'Null') FROM docDocumentCFD WHERE FinancialOperationID=?",
                    {id}),
              std::string("0/") + (std::string(version) == "3.3" ? "3.3" : "3.2") + "/SPEI/Null");
    EXPECT_EQ(op->Check()->CheckID > 0, method == 2);
    EXPECT_EQ(op->BankTransfer()->TransferID > 0, transfer);
}

// Six methods by three versions make 18 runs, each with its own fixture, which the counts without
// a WHERE rely on.
INSTANTIATE_TEST_SUITE_P(MethodsAndVersions, OperationSave,
                         ::testing::Combine(::testing::Values(1, 2, 3, 4, 28, 99),
                                            ::testing::Values("", "3.2", "3.3")));

TEST_F(FinanceDb, AnOperationSavedTwiceHasOneRowOfEachKind) {
    auto op = newOperation(2);
    op->Save();
    const std::int32_t id = op->FinancialOperationID;
    op->Amount = 10;
    op->Check()->CheckNumber = "000124";
    op->Save();
    EXPECT_EQ(op->FinancialOperationID, id);
    for (const char* table : {"docFinancialOperation", "docCheck", "docBankTransfer", "docDocumentCFD"})
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table), 1) << table;
    EXPECT_EQ(rows("SELECT Amount, TotalLetter FROM docFinancialOperation"), "10/" + eng->GetTotalLetter(10, 3));
    EXPECT_EQ(value("SELECT CheckNumber FROM docCheck"), "000124");
}

TEST_F(FinanceDb, ARejectedChequeLeavesNothingAndReachesTheCaller) {
    // Makes the cheque's insert fail inside Save; the text given to RAISE is what the caller must
    // find in the error.
    exec("CREATE TRIGGER rejectCheque BEFORE INSERT ON docCheck BEGIN SELECT RAISE(ABORT, 'cheque rechazado'); END");
    auto op = newOperation(2);
    try {
        op->Save();
        FAIL() << "Save did not fail";
    } catch (const rt::Error& e) {
        EXPECT_NE(e.description().find("cheque rechazado"), std::string::npos) << e.description();
    }
    for (const char* table : {"docFinancialOperation", "docCheck", "docBankTransfer", "docDocumentCFD"})
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
    // The record is new again, so a later Save inserts.
    EXPECT_EQ(op->FinancialOperationID, -1);
    // The cheque must not keep the operation's id either, as that row no longer exists.
    EXPECT_EQ(op->Check()->FinancialOperationID, 0);
    exec("DROP TRIGGER rejectCheque");
    op->Save();
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM docCheck WHERE FinancialOperationID=?", {rt::Variant(op->FinancialOperationID)}),
        1);
}

TEST_F(FinanceDb, UpdatingAnOperationWhoseRowIsGoneFails) {
    auto op = newOperation(1);
    // 41 makes Save take the record as already stored. The update finds no row and must raise an
    // error rather than insert; the id stays 41 because it did not come from this Save.
    op->FinancialOperationID = 41;
    EXPECT_THROW(op->Save(), rt::Error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentCFD"), 0);
    EXPECT_EQ(op->FinancialOperationID, 41);
}

TEST_F(FinanceDb, ATransferSoftDeletedThroughItsRecordKeepsTheColumnsTheRecordDoesNotKnow) {
    // RFCBankOrigin is a column the record does not hold, so the row has to be written by SQL. A
    // Save that replaced the whole row would lose it.
    exec(
        "INSERT INTO docBankTransfer (TransferID, FinancialOperationID, TrackingNumber, RFCBankOrigin) "
        "VALUES (5, 9, 'RAST-9', 'BBA830831LJ2')");
    clsBankTransfer t;
    t.TransferID = 5;
    // Load goes by the TransferID set just before and brings TrackingNumber into the record, so
    // that Save can leave it unchanged in the row.
    t.Load();
    EXPECT_EQ(t.TrackingNumber, "RAST-9");
    t.DeletedOn = rt::Variant("2024-05-01 08:00:00");
    t.DeletedBy = 7;
    t.Save();
    EXPECT_EQ(value("SELECT RFCBankOrigin || '/' || DeletedOn || '/' || DeletedBy || '/' || TrackingNumber "
                    "FROM docBankTransfer WHERE TransferID = 5"),
              "BBA830831LJ2/2024-05-01 08:00:00/7/RAST-9");
}

TEST_F(FinanceDb, LoadBringsBackTheOperationItsChequeTransferAndPaymentChain) {
    auto saved = newOperation(2);
    // Longer than what is kept: of 300 characters, 254 come back.
    saved->Description = std::string(300, 'z');
    saved->XMLCEPSello = "sello";
    saved->Save();
    // No WHERE is needed with a single row. The Nulls meet the values given to op below, which
    // shows that Load overwrites those with an empty text and 0 instead of skipping the columns.
    exec("UPDATE docFinancialOperation SET Comments = NULL, AltID = NULL");

    clsFinancialOperation op;
    op.FinancialOperationID = saved->FinancialOperationID;
    op.Comments = "antes";
    op.AltID = 4;
    op.Load();
    EXPECT_EQ(op.Amount, 1234.5);
    EXPECT_EQ(op.Description, std::string(254, 'z'));
    EXPECT_EQ(op.Comments, "");  // Null text loads empty
    EXPECT_EQ(op.AltID, 0);      // Null number loads 0
    EXPECT_EQ(op.CheckID, saved->Check()->CheckID);
    EXPECT_EQ(op.Check()->CheckNumber, "000123");
    EXPECT_EQ(op.Check()->Key, "ID-" + std::to_string(op.CheckID));
    EXPECT_EQ(op.BankTransfer()->TrackingNumber, "RAST-1");
    EXPECT_EQ(op.TipoCadenaPago, "SPEI");
    EXPECT_EQ(op.XMLCEPSello, "sello");
    EXPECT_EQ(op.XMLCEPCadenaCDA, "");
}

TEST_F(FinanceDb, LoadOfAChequeOperationWithoutItsChequeRowKeepsAnEmptyCheque) {
    auto saved = newOperation(3);
    saved->Save();
    // Turns a stored transfer into a cheque operation with no cheque, so its method promises a row
    // that is not there; Load must finish, leave CheckID 0 and still read the transfer.
    exec("UPDATE docFinancialOperation SET PaymentMethodID = 2");
    clsFinancialOperation op;
    op.FinancialOperationID = saved->FinancialOperationID;
    op.Load();
    EXPECT_EQ(op.CheckID, 0);
    EXPECT_EQ(op.Check()->CheckID, 0);
    EXPECT_EQ(op.BankTransfer()->TransferID, saved->BankTransfer()->TransferID);
}

TEST_F(FinanceDb, DeleteRemovesTheOperationWithItsRowsAndSoftDeletesItsPayments) {
    auto op = newOperation(2);
    op->Save();
    // Load would fill CheckID; here it is copied by hand so that the operation names its cheque
    // when Delete runs.
    op->CheckID = op->Check()->CheckID;
    auto other = newOperation(2);
    other->Save();
    const rt::Variant id(op->FinancialOperationID);
    exec(
        "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, Amount, AmountPaidCurrency) VALUES "
        "(30, ?, 100, 100), (31, ?, 50, 50)",
        {id, rt::Variant(other->FinancialOperationID)});
    op->Delete();
    for (const char* table : {"docFinancialOperation", "docCheck", "docBankTransfer", "docDocumentCFD"}) {
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table + " WHERE FinancialOperationID=?", {id}), 0)
            << table;
        EXPECT_EQ(count(std::string("SELECT COUNT(*) FROM ") + table), 1) << table;
    }
    // A payment row is not removed: its 100 moves to DeletedAmount and Amount becomes 0. Document
    // 31, paid by the other operation, keeps its 50.
    EXPECT_EQ(rows("SELECT Amount, DeletedAmount, DeletedReason FROM docDocumentPayment "
                   "WHERE DocumentID = 30"),
              "0/100/Document.clsFinancialOperation.Delete");
    EXPECT_EQ(rows("SELECT Amount, IFNULL(DeletedOn, 'vivo') FROM docDocumentPayment WHERE DocumentID = 31"),
              "50/vivo");
}

TEST_F(FinanceDb, DeleteOfANewOperationTouchesNoOtherRows) {
    auto other = newOperation(3);
    other->Save();
    // This row and the next one carry operation id 0, so a delete that ran for id 0 would hit
    // them.
    exec(
        "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, PaymentWithDocumentID, Amount) "
        "VALUES (30, 0, 12, 100)");
    exec("INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID) VALUES (0, 0)");
    clsFinancialOperation op;
    op.Delete();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentCFD"), 2);
    EXPECT_EQ(value("SELECT Amount FROM docDocumentPayment WHERE DocumentID = 30"), "100");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), 1);
}

TEST_F(FinanceDb, TheListTakesEachLinkedOperationOnceAndLeavesDeletedOperationsOut) {
    auto twice = newOperation(2);
    twice->Save();
    twice->CheckID = twice->Check()->CheckID;
    twice->Save();
    auto deleted = newOperation(1);
    deleted->Save();
    auto elsewhere = newOperation(1);
    elsewhere->Save();
    exec("UPDATE docFinancialOperation SET DeletedOn = '2024-04-03 10:00:00' WHERE FinancialOperationID = ?",
         {rt::Variant(deleted->FinancialOperationID)});
    // One live and one soft-deleted payment row link the first operation to document 10.
    exec(
        "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, Amount, DeletedOn) VALUES "
        "(10, ?, 100, NULL), (10, ?, 0, '2024-04-03 10:00:00'), (10, ?, 100, NULL), (11, ?, 100, NULL)",
        {rt::Variant(twice->FinancialOperationID), rt::Variant(twice->FinancialOperationID),
         rt::Variant(deleted->FinancialOperationID), rt::Variant(elsewhere->FinancialOperationID)});

    clsFinancialOperations list;
    list.Load(10);
    // Document 10 has three payment rows: two for the first operation, which count once, and one
    // for the operation marked deleted, which is left out. The fourth row belongs to document 11.
    // That leaves 1.
    ASSERT_EQ(list.Count(), 1);
    auto op = list.Item(rt::Variant(model::idKey(twice->FinancialOperationID)));
    ASSERT_TRUE(op);
    EXPECT_EQ(op->Check()->CheckNumber, "000123");
    EXPECT_EQ(op->Check()->Key, model::idKey(twice->CheckID));
    EXPECT_EQ(op->TipoCadenaPago, "SPEI");

    // Loading 0 or -3 neither adds to the list nor empties it.
    list.Load(0);
    list.Load(-3);
    EXPECT_EQ(list.Count(), 1);
}

TEST_F(FinanceDb, TheListSavesAsOneUnit) {
    exec(
        "CREATE TRIGGER rejectSecond BEFORE INSERT ON docFinancialOperation WHEN NEW.Amount = 2 "
        "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
    clsFinancialOperations list;
    for (double amount : {1.0, 2.0}) {
        // Declared inside the loop so that each Add gets IDNew: an Add can write the key it
        // generates back into its argument, as the cheque list's does.
        std::string key = "IDNew";
        auto op = list.Add(key);
        op->Amount = amount;
        op->PaymentMethodID = 3;
    }
    EXPECT_THROW(list.Save(), rt::Error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docBankTransfer"), 0);
    // Item counts from 1, so this is the accepted operation; it and its transfer are back at id 0
    // instead of keeping the ids of rows that are gone.
    EXPECT_EQ(list.Item(rt::Variant(1))->FinancialOperationID, 0);
    EXPECT_EQ(list.Item(rt::Variant(1))->BankTransfer()->TransferID, 0);
}

}  // namespace

namespace {

TEST_F(FinanceDb, AChequeOrTransferOfAnOperationIsReadIntoANewRecord) {
    exec("INSERT INTO docCheck (CheckID, FinancialOperationID, CheckNumber) VALUES (12, 40, '555')");
    exec("INSERT INTO docBankTransfer (TransferID, FinancialOperationID, TrackingNumber) VALUES (8, 40, 'R-8')");
    finance::clsCheck check;
    check.CheckNumber = "propio";
    // There are three answers: no object for 0 or -1, an unfilled record with CheckID 0 when the
    // operation has no cheque, and a filled one otherwise. A caller must test the pointer first
    // and then the id.
    EXPECT_FALSE(check.LoadFinancialOperation(0));
    EXPECT_EQ(check.LoadFinancialOperation(41)->CheckID, 0);
    const auto found = check.LoadFinancialOperation(40);
    EXPECT_EQ(found->CheckNumber, "555");
    // Unlike Load, this leaves the key blank, and the record it is called on keeps its own number.
    EXPECT_EQ(found->Key, "");
    EXPECT_EQ(check.CheckNumber, "propio");
    finance::clsBankTransfer transfer;
    EXPECT_FALSE(transfer.LoadFinancialOperation(-1));
    EXPECT_EQ(transfer.LoadFinancialOperation(40)->TrackingNumber, "R-8");
}

// The cheque reached by name, as an outside caller does: Load of no id leaves the record as it
// is, Load of a stored id reads the row and keys the record by it, Save updates that row and
// Delete removes it.
TEST_F(FinanceDb, AChequeCalledByNameLoadsSavesAndDeletesItsRow) {
    exec("INSERT INTO docCheck (CheckID, FinancialOperationID, CheckNumber) VALUES (12, 40, '555')");
    const rt::Variant check(std::make_shared<finance::clsCheck>());
    rt::letProperty(check, "CheckNumber", rt::Variant("propio"));
    rt::callMethod(check, "Load");
    EXPECT_EQ(rt::getProperty(check, "CheckNumber").toString(), "propio");
    EXPECT_EQ(rt::getProperty(check, "Key").toString(), "");

    rt::letProperty(check, "CheckID", rt::Variant(12));
    rt::callMethod(check, "Load");
    EXPECT_EQ(rt::getProperty(check, "CheckNumber").toString(), "555");
    EXPECT_EQ(rt::getProperty(check, "Key").toString(), "ID-12");

    rt::letProperty(check, "CheckNumber", rt::Variant("556"));
    rt::callMethod(check, "Save");
    EXPECT_EQ(rows("SELECT CheckID, FinancialOperationID, CheckNumber FROM docCheck"), "12/40/556");
    rt::callMethod(check, "Delete");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docCheck"), 0);
}

TEST_F(FinanceDb, TheChequeListLoadsTheChequesOfAnOperation) {
    exec("INSERT INTO docCheck (CheckID, FinancialOperationID, CheckNumber) VALUES (12, 40, '555'), (13, 41, '556')");
    finance::clsChecks checks;
    checks.Load(40);
    ASSERT_EQ(checks.Count(), 1);
    // The key is ID-12; Item also finds it when asked without the dash.
    EXPECT_EQ(checks.Item(rt::Variant("ID12"))->Key, "ID-12");
    std::string key = "IDNew";
    checks.Add(key);
    EXPECT_EQ(key, "ID-1");
    checks.Item(rt::Variant(2))->CheckNumber = "557";
    checks.Save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docCheck"), 3);
    // Here RemoveDeleted deletes the rows of the cheques in the list, 12 and the new one, though
    // the test marked neither; 13, of operation 41, was not loaded and stays.
    checks.RemoveDeleted();
    EXPECT_EQ(value("SELECT GROUP_CONCAT(CheckID) FROM docCheck"), "13");
}

}  // namespace
