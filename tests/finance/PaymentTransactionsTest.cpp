// The payment engine of a document: its row's column access, the load of what can pay the open
// document and the save of what the rows apply.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "PaymentEngineFixture.h"
#include "finance/clsPaymentTransactions.h"
#include "host/ModuleState.h"
#include "platform/db/Demo.h"
#include "platform/engine/DocumentServices.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

using finance::clsPaymentTransaction;
using finance::clsPaymentTransactions;

namespace {

// ---- The row's Value ------------------------------------------------------------------------

std::string shown(const rt::Variant& v) {
    // Empty and Null are spelled out because a plain text conversion could not tell them from an
    // empty text, and the tests below expect all three.
    if (v.isEmpty()) return "Empty";
    if (v.isNull()) return "Null";
    return rt::CStr(v);
}

// The same columns are read by position and by name, 0 to 17. A position outside that range, a
// name in other case and a field that is no column read Empty instead of raising an error. Display
// texts and names that are empty read Null.
TEST(PaymentRowValue, PositionsAndNamesReadTheGridsColumns) {
    clsPaymentTransaction row;
    row.Key = "TransID5";
    row.DocTransDocID = 5;
    row.DocumentTypeID = 2;
    row.DocTransDate = rt::DateSerial(2024, 3, 9);
    row.DocTransTotal = 100;
    row.DocTransPaid = 40;
    row.DocTransBalance = 60;
    row.DocTransCurrencyID = 3;
    row.AmountBaseCurrency = 60;
    row.DocPayRate = 1;
    row.DocPayAmount = 25;
    row.DocPayAmountTransCurrency = 25;
    row.DocTransTotalFormated = "$100.00";
    row.DocRecipientID = 1;
    row.PartialityNumber = 2;
    struct Case {
        rt::Variant index;
        const char* expected;
    };
    const Case cases[] = {
        {rt::Variant(0), "TransID5"},
        {rt::Variant("Key"), "TransID5"},
        {rt::Variant(1), "5"},
        {rt::Variant("DocumentTypeID"), "2"},
        {rt::Variant(3), "2024-03-09"},
        {rt::Variant("DocTransDate"), "2024-03-09"},
        {rt::Variant(4), "Null"},  // an empty name
        {rt::Variant(5), "100"},
        {rt::Variant("DocTransPaid"), "40"},
        {rt::Variant(7), "60"},
        {rt::Variant(8), "3"},
        {rt::Variant(9), "60"},
        {rt::Variant("DocPayRate"), "1"},
        {rt::Variant(11), "25"},
        {rt::Variant("DocPayAmountTransCurrency"), "25"},
        {rt::Variant(13), "$100.00"},
        {rt::Variant("DocTransPaidFormated"), "Null"},
        {rt::Variant(15), "Null"},
        {rt::Variant("DocRecipientID"), "1"},
        {rt::Variant(17), "2"},
        {rt::Variant(18), "Empty"},
        {rt::Variant(-1), "Empty"},
        {rt::Variant("docpayamount"), "Empty"},  // names keep their case
        {rt::Variant("RateCoef"), "Empty"},      // no column
        {rt::Variant("FinancialOperationID"), "Empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(shown(c.index));
        EXPECT_EQ(shown(row.Value(c.index)), c.expected);
    }
    // The key is the exception among the texts: unset, it reads as an empty text.
    clsPaymentTransaction fresh;
    EXPECT_EQ(shown(fresh.Value("Key")), "");  // an empty key is an empty text, not Null
    // A row that was given no operation still hands out an object, with id 0 and no date, so
    // callers can read and fill it without testing for null first.
    EXPECT_EQ(fresh.FinancialOperation()->FinancialOperationID, 0);
    EXPECT_TRUE(fresh.FinancialOperation()->DateOperation.isEmpty());
}

// Columns differ in what an unusable value does. The amount, the date and the display text keep
// what they hold, the rate and the id turn Null into 0, and the key turns it into an empty text. A
// word that is no number leaves the id at 9.
TEST(PaymentRowValue, WritesConvertByColumnAndAFailedConversionKeepsTheField) {
    struct Case {
        const char* name;
        rt::Variant index;
        rt::Variant written;
        const char* expected;  // what the same index reads afterwards
    };
    const Case cases[] = {
        {"a text holding 125 into the amount", rt::Variant("DocPayAmount"), rt::Variant("125"), "125"},
        {"an empty text into the amount", rt::Variant("DocPayAmount"), rt::Variant(""), "40"},
        {"Null into the amount", rt::Variant(11), rt::Variant::null(), "40"},
        {"a word into the amount", rt::Variant(11), rt::Variant("abc"), "40"},
        {"Null into the rate", rt::Variant("DocPayRate"), rt::Variant::null(), "0"},
        {"an empty text into the rate", rt::Variant(10), rt::Variant(""), "0"},
        {"a text holding 20 into the rate", rt::Variant(10), rt::Variant("20"), "20"},
        {"Null into the key", rt::Variant(0), rt::Variant::null(), ""},
        {"a number into the name", rt::Variant("DocTransName"), rt::Variant(7), "7"},
        {"Null into a display text", rt::Variant(13), rt::Variant::null(), "$40.00"},
        {"Null into the id", rt::Variant("DocTransDocID"), rt::Variant::null(), "0"},
        {"a word into the id", rt::Variant(1), rt::Variant("x"), "9"},
        {"Null into the date", rt::Variant(3), rt::Variant::null(), "2024-03-09"},
        {"a date text into the date", rt::Variant(3), rt::Variant("2024-05-01"), "2024-05-01"},
        {"the position past the last", rt::Variant(18), rt::Variant(5), "Empty"},
        {"a name in other case", rt::Variant("docpayamount"), rt::Variant(5), "Empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new row for each case, with a value in each field the cases write: a kept value, 40
        // for instance, can then be told from a reset to 0.
        clsPaymentTransaction row;
        row.Key = "K";
        row.DocTransDocID = 9;
        row.DocTransDate = rt::DateSerial(2024, 3, 9);
        row.DocPayAmount = 40;
        row.DocPayRate = 3;
        row.DocTransTotalFormated = "$40.00";
        row.setValue(c.index, c.written);
        EXPECT_EQ(shown(row.Value(c.index)), c.expected);
    }
    // A position past the last changes no field.
    clsPaymentTransaction row;
    // Value(18) reads Empty whatever happens, so a write that landed in a neighbouring column
    // would go unseen there. The fields are read directly instead.
    row.setValue(18, rt::Variant(5));
    EXPECT_EQ(row.DocPayAmount, 0);
    EXPECT_EQ(row.PartialityNumber, 0);
}

// ---- Load ------------------------------------------------------------------------------------

class PaymentLoad : public PaymentEngine {
protected:
    // One set of records serves the load cases. Customer 3 has an operation or credit note on each
    // side of the rules for listing, customer 4 has no credit notes, and customer 6 holds balances
    // in two currencies. Ids are kept so that expected keys can be built.
    void SetUp() override {
        PaymentEngine::SetUp();
        invoice = doc(kInvoices, 3, 1000, 0, "2024-02-01 00:00:00");
        // Only here to take up an operation elsewhere: what is applied to it lowers the balance
        // that the open invoice sees.
        const std::int32_t other = doc(kInvoices, 3, 500, 0, "2024-02-01 00:00:00");
        // Half a cent is left unapplied, which counts as no balance, so this operation is absent
        // from the lists expected below.
        tiny = op(3, 1, 0.005, "2024-01-01 00:00:00");
        over = op(3, 1, 100, "2024-01-02 00:00:00");
        // Applies 100.01 of 100, leaving -0.01. The operation is still listed, which shows that a
        // balance is judged by its size and not by being positive.
        link(other, over, 0, 100.01, 100.01);
        // Used up entirely by the invoice. It has no balance left and is listed only for the
        // invoice it pays, so it is missing from the list of an unsaved document.
        applied = op(3, 1, 50, "2024-01-03 00:00:00");
        link(invoice, applied, 0, 50, 50);
        open = op(3, 1, 200, "2024-01-04 00:00:00");
        op(3, -1, 10, "2024-01-05 00:00:00");  // of the other sign
        // Module 0 matches no catalogue row, so its sign cannot come from there: Load takes the
        // sign of the module being served.
        noModule = op(3, 1, 5, "2024-01-06 00:00:00", 0);
        // Party 0 with contact 5: the operation can be found only through the contact, which the
        // contact's case asks for.
        byContact = op(0, 1, 70, "2024-01-07 00:00:00", kCreditors, kMXN, 6, 5);
        employee = op(3, -1, 20, "2024-01-08 00:00:00", kEmployeePayments, kMXN, 7);
        // Left with 0.01, this note is not listed, while the next one, left with 0.011, is. The
        // two fix where a credit note's balance starts to count.
        doc(kCreditNotes, 3, 100, 99.99, "2024-01-10 00:00:00", kMXN, 1, "1");
        credit = doc(kCreditNotes, 3, 100, 99.989, "2024-01-11 00:00:00", kMXN, 1, "2");
        // Fully spent, so only its link to the invoice brings it into the list, with the 30 it
        // applies.
        used = doc(kCreditNotes, 3, 30, 30, "2024-01-12 00:00:00", kMXN, 1, "3");
        link(invoice, 0, used, 30, 30);
        // A customer with an operation and no credit note.
        withoutNotes = op(4, 1, 60, "2024-01-09 00:00:00");
        doc(kInvoices, 4, 80, 0, "2024-02-01 00:00:00");
        // Rate 4 for the dollar; a customer with balances of 100 in both currencies.
        exec("UPDATE engRefCurrency SET Rate = 4 WHERE CurrencyID = 1");
        usdOp = op(6, 1, 100, "2024-01-01 00:00:00", kCollections, kUSD);
        mxnOp = op(6, 1, 100, "2024-01-02 00:00:00", kCollections, kMXN);
        usdNote = doc(kCreditNotes, 6, 100, 0, "2024-01-03 00:00:00", kUSD, 4);
        mxnNote = doc(kCreditNotes, 6, 100, 0, "2024-01-04 00:00:00", kMXN, 4);
        // A stored rate of 0 is put among customer 3's operations, so the loads for that customer
        // with this sign have to get past it without a message.
        exec("UPDATE docFinancialOperation SET Rate = 0 WHERE FinancialOperationID = ?", {L(tiny)});
    }
    // Sets the fields that tell Load whose records to look for and with which sign and currency.
    // Nothing is read until the case calls Load.
    clsPaymentTransactions list(std::int32_t party, std::int32_t document, std::int16_t coef = 1,
                                std::int16_t recipient = 1, std::int32_t currency = kMXN, std::int32_t contact = 0) {
        clsPaymentTransactions l;
        l.BusinessEntityID = party;
        l.ContactID = contact;
        l.DocumentID = document;
        l.Coef = coef;
        l.DocRecipient = recipient;
        l.CurrencyID = currency;
        l.CoefRefund = 1;
        return l;
    }
    // Operations and documents are numbered separately, so operation 5 and document 5 may stand in
    // one list. The two prefixes keep their keys apart.
    static std::string trans(std::int32_t id) { return "TransID" + std::to_string(id); }
    static std::string docKey(std::int32_t id) { return "DocID" + std::to_string(id); }

    std::int32_t invoice = 0, tiny = 0, over = 0, applied = 0, open = 0, noModule = 0, byContact = 0, employee = 0;
    std::int32_t withoutNotes = 0, credit = 0, used = 0, usdOp = 0, mxnOp = 0, usdNote = 0, mxnNote = 0;
};

TEST_F(PaymentLoad, ListsWhatCanPayTheDocumentOrAlreadyPaysIt) {
    struct Case {
        const char* name;
        clsPaymentTransactions list;
        std::string expected;
    };
    const std::string note2 = "Notas de crédito Cliente No.NC2";
    const std::string note3 = "Notas de crédito Cliente No.NC3";
    Case cases[] = {
        {"no party", list(0, invoice), ""},
        // 0.005 is no balance, -0.01 is; the applied operation and the used credit note come
        // whatever their balance, with what they apply.
        {"the customer's invoice", list(3, invoice),
         trans(over) + ":Cobro:0:-0.01 " + trans(applied) + ":Cobro:50:0 " + trans(open) + ":Cobro:0:200 " +
             trans(noModule) + ":Cobro:0:5 " + docKey(credit) + ":" + note2 + ":0:0.011 " + docKey(used) + ":" + note3 +
             ":30:0"},
        {"a document not saved yet", list(3, 0),
         trans(over) + ":Cobro:0:-0.01 " + trans(open) + ":Cobro:0:200 " + trans(noModule) + ":Cobro:0:5 " +
             docKey(credit) + ":" + note2 + ":0:0.011"},
        {"a contact's document keeps the operation's name", list(0, invoice, 1, 6, kMXN, 5),
         trans(applied) + ":Cobro:50:0 " + trans(byContact) + ":Movimiento de acreedor:0:70"},
        {"an employee's document: payments and no documents", list(3, invoice, -1, 7),
         trans(applied) + ":Devolución:50:0 " + trans(employee) + ":Pago:0:20"},
        {"a customer without credit notes", list(4, 0), trans(withoutNotes) + ":Cobro:0:60"},
        // Rate 4: towards dollars the pesos divide, towards pesos the dollars multiply.
        {"a document in dollars", list(6, 0, 1, 1, kUSD),
         trans(usdOp) + ":Cobro:0:100 " + trans(mxnOp) + ":Cobro:0:25 " + docKey(usdNote) + ":" +
             "Notas de crédito Cliente No.NC1:0:400 " + docKey(mxnNote) + ":Notas de crédito Cliente No.NC1:0:25"},
        {"a document in pesos", list(6, 0, 1, 1, kMXN),
         trans(usdOp) + ":Cobro:0:400 " + trans(mxnOp) + ":Cobro:0:100 " + docKey(usdNote) + ":" +
             "Notas de crédito Cliente No.NC1:0:400 " + docKey(mxnNote) + ":Notas de crédito Cliente No.NC1:0:400"},
    };
    // Taken by non-const reference because Load fills the list stored in the case.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.list.Load();
        EXPECT_EQ(describe(c.list), c.expected);
        // Load reports a failure in a message instead of throwing, so a list cut short by an error
        // would otherwise look like a mere difference in rows.
        EXPECT_EQ(messages.count(), 0U);
    }
}

TEST_F(PaymentLoad, RowsCarryTheirRecordsSignsTextsAndRates) {
    // An operation paid by cheque, with its payment chain, applied to the invoice as instalment 2.
    const std::int32_t cheque = op(3, 1, 80, "2024-01-20 00:00:00");
    // Payment method 2 together with a docCheck row is what gives the loaded operation its cheque
    // number. `open`, stored with method 1 and no such row, reads an empty number further down.
    exec("UPDATE docFinancialOperation SET PaymentMethodID = 2 WHERE FinancialOperationID = ?", {L(cheque)});
    exec("INSERT INTO docCheck (FinancialOperationID, CheckNumber) VALUES (?, '0042')", {L(cheque)});
    exec("INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, TipoCadenaPago) VALUES (0, ?, '01')",
         {L(cheque)});
    const std::int32_t paid = link(invoice, cheque, 0, 30, 30);
    // link() does not write the instalment number, so it is set here on the link itself. The row
    // takes it from there, not from the operation.
    exec("UPDATE docDocumentPayment SET PartialityNumber = 2 WHERE DocumentPaymentID = ?", {L(paid)});
    document::moduleState().ModuleID = kCreditNotes;  // its sign goes to operations without a module

    clsPaymentTransactions l = list(3, invoice);
    // The list's refund sign is passed on to operation rows only: the cheque's row reads -1, the
    // credit note's row keeps 0.
    l.CoefRefund = -1;
    l.Load();
    ASSERT_EQ(messages.count(), 0U);

    const auto r = l.item(trans(cheque));
    // Asserted because the lines that follow dereference the row.
    ASSERT_TRUE(r);
    EXPECT_EQ(r->DocumentTypeID, 2);
    EXPECT_EQ(r->DocTransDocID, cheque);
    EXPECT_EQ(shown(r->Value("DocTransDate")), "2024-01-20");
    // Paid is the sum applied through links and the balance is the rest: 80 less 30 leaves 50.
    EXPECT_EQ(number(r->DocTransTotal) + "/" + number(r->DocTransPaid) + "/" + number(r->DocTransBalance), "80/30/50");
    EXPECT_EQ(r->DocTransTotalFormated + " " + r->DocTransPaidFormated + " " + r->DocTransBalanceFormated,
              "$80.00 $30.00 $50.00");
    EXPECT_EQ(r->DocTransCurrencyID, kMXN);
    EXPECT_EQ(r->DebitCreditCoef, 1);
    EXPECT_EQ(r->FinancialAffectation, 1);
    EXPECT_EQ(r->CoefRefund, -1);
    EXPECT_EQ(number(r->DocPayRate) + "/" + number(r->DocPayAmount) + "/" + number(r->DocPayAmountTransCurrency),
              "1/30/30");
    EXPECT_EQ(r->PartialityNumber, 2);
    // Row and document are both in pesos, so no direction of conversion is set.
    EXPECT_EQ(r->RateCoef, 0);
    EXPECT_EQ(r->DocRecipientID, 0);
    // The row's own FinancialOperationID stays 0 after a load. The operation's id is in
    // DocTransDocID and in the operation object.
    EXPECT_EQ(r->FinancialOperationID, 0);
    const auto operation = r->FinancialOperation();
    EXPECT_EQ(operation->FinancialOperationID, cheque);
    EXPECT_EQ(operation->Amount, 80);
    EXPECT_EQ(operation->Check()->CheckNumber, "0042");
    EXPECT_EQ(operation->TipoCadenaPago, "01");

    // The operation without a module takes the sign of credit notes, -1, because that is the
    // module served at this point.
    EXPECT_EQ(l.item(trans(noModule))->FinancialAffectation, -1);
    // An operation without a cheque still gives a cheque object, with an empty number, so no null
    // test is needed.
    EXPECT_EQ(l.item(trans(open))->FinancialOperation()->Check()->CheckNumber, "");

    const auto d = l.item(docKey(used));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->DocumentTypeID, 1);
    EXPECT_EQ(d->DocTransDocID, used);
    EXPECT_EQ(shown(d->Value(3)), "2024-01-12");
    EXPECT_EQ(d->DebitCreditCoef, 1);
    EXPECT_EQ(d->FinancialAffectation, 1);
    EXPECT_EQ(d->CoefRefund, 0);
    EXPECT_EQ(number(d->DocTransTotal) + "/" + number(d->DocTransPaid) + "/" + number(d->DocTransBalance), "30/30/0");
    EXPECT_EQ(d->DocTransTotalFormated, "$30.00");
    EXPECT_EQ(number(d->DocPayAmount) + "/" + number(d->DocPayAmountTransCurrency), "30/30");
}

// A load reads: operations without a rate are repaired once by a migration, not rewritten by
// every load.
TEST_F(PaymentLoad, ALoadWritesNoOperation) {
    // With a Null rate in place, a load that repaired rates would change this row and be noticed.
    exec("UPDATE docFinancialOperation SET Rate = Null WHERE FinancialOperationID = ?", {L(open)});
    // The whole table is compared as text, so a write to any column of any operation shows.
    const std::string before = rows("SELECT * FROM docFinancialOperation ORDER BY FinancialOperationID");
    list(0, invoice).Load();
    list(6, 0).Load();
    list(3, invoice).Load();
    EXPECT_EQ(rows("SELECT * FROM docFinancialOperation ORDER BY FinancialOperationID"), before);
}

TEST_F(PaymentLoad, ASecondLoadKeepsTheOperationRowsAndStopsAtTheFirstDocument) {
    clsPaymentTransactions l = list(3, invoice);
    l.Load();
    const std::string first = describe(l);
    // A mark that is not in the database: if the second load read the operation again, 77 would go
    // back to 0.
    l.item(trans(open))->DocPayAmount = 77;
    l.Load();
    // Operation rows whose keys are already held are passed over, but the first document row is
    // not. It ends the second load with one message, leaving the rows of the first load in place.
    ASSERT_EQ(messages.count(), 1U);
    EXPECT_EQ(messages.last().title, "Error en clsPaymentTransactions.Load");
    EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
    EXPECT_EQ(l.item(trans(open))->DocPayAmount, 77);  // not read again
    // The mark is taken back so that the rest of the list can be compared with the first load.
    l.item(trans(open))->DocPayAmount = 0;
    EXPECT_EQ(describe(l), first);
}

// ---- Save ------------------------------------------------------------------------------------

class PaymentSave : public PaymentEngine {
protected:
    // A document row applying `amount` of the paying document.
    std::shared_ptr<clsPaymentTransaction> documentRow(clsPaymentTransactions& l, std::int32_t paying, double amount,
                                                       std::int32_t currency = kMXN, double rate = 1,
                                                       std::int16_t rateCoef = 0) {
        // The key has the form Load gives to document rows, so a hand-made list resembles a loaded
        // one.
        std::string key = "DocID" + std::to_string(paying);
        auto r = l.Add(key);
        r->DocumentTypeID = 1;
        r->DocTransDocID = paying;
        r->DocTransCurrencyID = currency;
        r->DocPayAmount = amount;
        r->DocPayRate = rate;
        // The sign chooses how the rate converts: 1 for a row in dollars of a peso document, -1
        // for the reverse, 0 when both share a currency.
        r->RateCoef = rateCoef;
        r->DebitCreditCoef = 1;
        r->FinancialAffectation = 1;
        return r;
    }
    // An operation row applying `amount` (in both currencies at rate 1 unless changed).
    std::shared_ptr<clsPaymentTransaction> operationRow(clsPaymentTransactions& l,
                                                        std::shared_ptr<finance::clsFinancialOperation> operation,
                                                        double amount) {
        // An operation without an id has no number to build a key from. "IDNew" lets the list make
        // one, "ID-1" for the first such row.
        std::string key = operation->FinancialOperationID > 0
                              ? "TransID" + std::to_string(operation->FinancialOperationID)
                              : std::string("IDNew");
        auto r = l.Add(key);
        r->DocumentTypeID = 2;
        r->DocTransDocID = operation->FinancialOperationID;
        // The pointer is moved away here, so its id has to be read before this line, for the key
        // as well as for DocTransDocID.
        r->setFinancialOperation(std::move(operation));
        r->DocPayAmount = amount;
        r->DocPayAmountTransCurrency = amount;
        r->DocPayRate = 1;
        r->DebitCreditCoef = 1;
        r->FinancialAffectation = 1;
        r->CoefRefund = 1;
        return r;
    }
    std::shared_ptr<finance::clsFinancialOperation> storedOperation(std::int32_t id) {
        // Save writes the operation back along with its link. Starting from the stored record
        // keeps the amount and date that a blank object with the same id would lack.
        auto o = std::make_shared<finance::clsFinancialOperation>();
        o->FinancialOperationID = id;
        o->Load();
        return o;
    }
    // Just the open document and its party. The signs and rates that Save uses come from the rows.
    static clsPaymentTransactions forDocument(std::int32_t document, std::int32_t party = 3) {
        clsPaymentTransactions l;
        l.DocumentID = document;
        l.BusinessEntityID = party;
        return l;
    }
    // A document's links, or their mirrors: document/paying/operation/amount/in currency/rate.
    std::string links(std::int32_t document, const char* table = "docDocumentPayment") {
        // Null ids are shown as 0, so a link by document and one by operation have the same shape,
        // such as "12/0/4/30/30/1". Ordering by id gives the order of writing.
        return rows(std::string("SELECT DocumentID, IFNULL(PaymentWithDocumentID, 0), IFNULL(FinancialOperationID, 0), "
                                "Amount, "
                                "AmountPaidCurrency, Rate FROM ") +
                        table + " WHERE DocumentID = ? ORDER BY DocumentPaymentID",
                    {L(document)});
    }
    std::string paid(std::int32_t document) {
        return rows("SELECT TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID = ?", {L(document)});
    }
    std::string log() {
        std::string out;
        // Returns just the actions, such as "New Edit", and checks on the way that each entry
        // names the payment table's key and Save as its origin. Callers therefore get those checks
        // without asking.
        auto rs = db->GetRecordset(
            "SELECT Action, WhereText, LibraryName, ObjectName, ProcedureName FROM engTableLog ORDER BY TableLogID");
        for (; !rs->eof(); rs->MoveNext()) {
            if (!out.empty()) out += " ";
            out += text(rs->value(0));
            // Only the fixed start of the condition is compared, because the id after it changes
            // from case to case.
            const std::string id = "docDocumentPayment.DocumentPaymentID=";
            EXPECT_EQ(text(rs->value(1)).substr(0, id.size()), id);
            EXPECT_EQ(text(rs->value(2)) + "." + text(rs->value(3)) + "." + text(rs->value(4)),
                      "Document.clsPaymentTransaction.Save");
        }
        db->Dispose(rs);
        return out;
    }
};

// Paying with a document takes two links, one from each side, both copied to the mirror table and
// logged. The paying document's total moves by the difference from what the links held, not by the
// whole applied amount.
TEST_F(PaymentSave, ADocumentRowWritesBothLinksAndMovesThePayingDocumentByTheChange) {
    struct Case {
        const char* name;
        std::int32_t openCurrency, payingCurrency;
        double stored;  // what both links hold already; below 0: no links
        double applied, rate;
        std::int16_t rateCoef;
        const char* forward;  // amount/in currency/rate of each link
        const char* reverse;
        const char* paying;  // TotalPaid/Balance/StatusPaidID of the paying document
        const char* log;
    };
    // From 40 down to 0 the paying document goes from 100 to 60 paid, and its balance becomes 5000
    // - 60 = 4940. Changes are converted first: 100 pesos more at 20 add 5 dollars, giving 105 and
    // 4895, and 100 dollars more add 2000 pesos, giving 2100 and 2900.
    const Case cases[] = {
        {"a new row of 25", kMXN, kMXN, -1, 25, 1, 0, "25/25/1", "25/25/1", "125/4875/2", "New New"},
        {"40 down to 0", kMXN, kMXN, 40, 0, 1, 0, "0/0/1", "0/0/1", "60/4940/2", "Edit Edit"},
        {"100 more in pesos paid with dollars", kMXN, kUSD, 50, 150, 20, 1, "3000/150/20", "3000/150/20", "105/4895/2",
         "Edit Edit"},
        {"100 more in dollars paid with pesos", kUSD, kMXN, 50, 150, 20, -1, "7.5/150/20", "7.5/150/20", "2100/2900/2",
         "Edit Edit"},
        {"0 without links", kMXN, kMXN, -1, 0, 1, 0, "", "", "100/4900/0", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // log() reads the whole table, so entries of the previous case would be counted with this
        // one's. The documents are new in each pass and need no such clearing.
        exec("DELETE FROM engTableLog");
        const std::int32_t open = doc(kInvoices, 3, 1000, 0, "2024-02-01 00:00:00", c.openCurrency);
        const std::int32_t paying = doc(kCreditNotes, 3, 5000, 100, "2024-01-15 00:00:00", c.payingCurrency);
        // A negative `stored` means no link at all, which is not the same as a link of 0: applying
        // 0 edits an existing link but creates none.
        if (c.stored >= 0) {
            link(open, 0, paying, c.stored, c.stored, c.rate);
            link(paying, 0, open, c.stored, c.stored, c.rate);
        }
        clsPaymentTransactions l = forDocument(open);
        documentRow(l, paying, c.applied, c.payingCurrency, c.rate, c.rateCoef);
        l.Save();
        // Builds the text links() should give, with 0 in the operation's place. Empty amounts
        // stand for no link, so the expected text is empty too.
        const auto side = [](std::int32_t a, std::int32_t b, const char* amounts) {
            return amounts[0] ? std::to_string(a) + "/" + std::to_string(b) + "/0/" + amounts : std::string();
        };
        const std::string forward = side(open, paying, c.forward);
        const std::string reverse = side(paying, open, c.reverse);
        EXPECT_EQ(links(open), forward);
        EXPECT_EQ(links(paying), reverse);
        // Both texts are joined without a separator on either side of the comparison, so the
        // mirrors must repeat the links exactly and in the same direction.
        EXPECT_EQ(links(open, "docDocumentPaymentEspejo") + links(paying, "docDocumentPaymentEspejo"),
                  forward + reverse);
        EXPECT_EQ(paid(paying), c.paying);
        EXPECT_EQ(log(), c.log);
    }
}

// The paying document's paid amount and balance are stored at cents, as the paid-status rebuild
// gives them: 500.30 less 120.10 is 380.20000000000005 in doubles.
TEST_F(PaymentSave, ThePayingDocumentsBalanceIsStoredAtCentsAsTheRebuildGivesIt) {
    const std::int32_t open = doc(kInvoices, 3, 1000, 0, "2024-02-01 00:00:00");
    const std::int32_t paying = doc(kCreditNotes, 3, 500.3, 0, "2024-01-15 00:00:00");
    clsPaymentTransactions l = forDocument(open);
    documentRow(l, paying, 120.1);
    l.Save();
    // Exactly the doubles of the cents, compared bit for bit.
    const auto stored = [&] {
        // Reads the numbers themselves instead of their text, which could hide the last digits.
        // The database is queried at each call, so the second comparison sees what the rebuild
        // wrote.
        return std::pair{rt::CDbl(scalar("SELECT TotalPaid FROM docDocument WHERE DocumentID = ?", {L(paying)})),
                         rt::CDbl(scalar("SELECT Balance FROM docDocument WHERE DocumentID = ?", {L(paying)}))};
    };
    EXPECT_EQ(stored(), std::pair(120.1, 380.2));
    // The rebuild computes the figures afresh from the links. Getting the same doubles shows that
    // a save and a rebuild do not push the balance back and forth.
    engine::updateDocumentPaidInfo(*eng, paying);
    EXPECT_EQ(stored(), std::pair(120.1, 380.2));
    EXPECT_EQ(paid(paying), "120.1/380.2/2");
}

// The order of preference is the row's own operation date, a credit note's date on the paying side
// or on the open side, the paying document's date, then the open document's. Each case gives the
// sources different dates, so the expected one tells which was used.
TEST_F(PaymentSave, ADocumentRowsLinksTakeACreditNotesDateElseThePayingDocumentsElseTheOpenOnes) {
    struct Case {
        const char* name;
        std::int32_t openModule;
        const char* openDate;
        std::int32_t payingModule;
        const char* payingDate;  // "" for none
        const char* operationDate;
        const char* expected;
    };
    // A module that is no credit note, so that with an invoice on the other side the credit note
    // rule does not apply and the later choices can be seen.
    constexpr std::int32_t kSupplierInvoices = 32;
    const Case cases[] = {
        {"the paying credit note's", kInvoices, "2024-02-01 08:30:00", kCreditNotes, "2024-01-15 08:30:00", "",
         "2024-01-15 08:30:00"},
        {"the open credit note's", kCreditNotes, "2024-01-20 08:30:00", kInvoices, "2024-01-05 08:30:00", "",
         "2024-01-20 08:30:00"},
        {"the paying document's", kInvoices, "2024-02-01 08:30:00", kSupplierInvoices, "2024-01-07 08:30:00", "",
         "2024-01-07 08:30:00"},
        {"the open document's", kInvoices, "2024-02-01 08:30:00", kSupplierInvoices, "", "", "2024-02-01 08:30:00"},
        {"the row's own", kInvoices, "2024-02-01 08:30:00", kCreditNotes, "2024-01-15 08:30:00", "2024-03-03 08:30:00",
         "2024-03-03 08:30:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t open = doc(c.openModule, 3, 1000, 0, c.openDate);
        const std::int32_t paying = doc(c.payingModule, 3, 500, 0, c.payingDate);
        // doc() would store an empty text, which is not the same as no date, so the column is set
        // to Null.
        if (!*c.payingDate) exec("UPDATE docDocument SET DateDocument = Null WHERE DocumentID = ?", {L(paying)});
        clsPaymentTransactions l = forDocument(open);
        auto row = documentRow(l, paying, 25);
        // The row hands out an operation object although none was set, and its date wins over
        // those of both documents, a credit note's included.
        if (*c.operationDate) row->FinancialOperation()->DateOperation = rt::Variant(c.operationDate);
        l.Save();
        // The same date is expected twice, once for each of the two links, and again in the
        // mirror.
        const std::string both = std::string(c.expected) + " " + c.expected;
        EXPECT_EQ(rows("SELECT DateOperation FROM docDocumentPayment WHERE DocumentID IN (?, ?) ORDER BY "
                       "DocumentPaymentID",
                       {L(open), L(paying)}),
                  both);
        EXPECT_EQ(rows("SELECT DateOperation FROM docDocumentPaymentEspejo WHERE DocumentID IN (?, ?) ORDER BY "
                       "DocumentPaymentID",
                       {L(open), L(paying)}),
                  both);
    }
}

// The refund sign is applied to both amounts, so 10 and 20 become -10 and -20, while the rate
// stays positive. As with documents, 0 writes no new link but does set an existing one to 0.
TEST_F(PaymentSave, AnOperationRowStoresItsOperationWithTheDocumentsPartyAndItsSignedLink) {
    struct Case {
        const char* name;
        double stored;  // the link it has already; below 0: none
        double applied, inCurrency, rate;
        std::int16_t refund;
        const char* link;  // amount/in currency/rate
        const char* log;
    };
    const Case cases[] = {
        {"a refund of 10 at rate 2", -1, 10, 20, 2, -1, "-10/-20/2", "New"},
        {"30 at rate 1", -1, 30, 30, 1, 1, "30/30/1", "New"},
        {"0 without a link", -1, 0, 0, 1, 1, "", ""},
        {"a link of 15 set to 0", 15, 0, 0, 1, 1, "0/0/1", "Edit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM engTableLog");
        const std::int32_t open = doc(kInvoices, 3, 1000, 0, "2024-02-01 00:00:00");
        // Stored under party 9 while the list belongs to party 3. The change of party proves that
        // Save stored the operation, even in the case where no link is written.
        const std::int32_t id = op(9, 1, 100, "2024-01-25 09:15:00");
        if (c.stored >= 0) link(open, id, 0, c.stored, c.stored);
        clsPaymentTransactions l = forDocument(open);
        auto row = operationRow(l, storedOperation(id), c.applied);
        row->DocPayAmountTransCurrency = c.inCurrency;
        row->DocPayRate = c.rate;
        row->CoefRefund = c.refund;
        l.Save();
        const std::string expected =
            *c.link ? std::to_string(open) + "/0/" + std::to_string(id) + "/" + c.link : std::string();
        EXPECT_EQ(links(open), expected);
        EXPECT_EQ(links(open, "docDocumentPaymentEspejo"), expected);
        if (*c.link) {
            // The link carries the operation's date and time, not the invoice's 2024-02-01.
            EXPECT_EQ(value("SELECT DateOperation FROM docDocumentPayment WHERE DocumentID = ?", {L(open)}),
                      "2024-01-25 09:15:00");
        }
        EXPECT_EQ(log(), c.log);
        EXPECT_EQ(value("SELECT BusinessEntityID FROM docFinancialOperation WHERE FinancialOperationID = ?", {L(id)}),
                  "3");
        EXPECT_EQ(row->DocTransDocID, id);
    }
}

// A link stored with the opposite sign of its operation (a negative amount taken as money in by
// an earlier version) is loaded by its size; saved unchanged it keeps its stored sign, and only a
// changed application is written with the operation's.
TEST_F(PaymentSave, AnOperationsLinkLeftAsItWasKeepsItsStoredSign) {
    // An operation and a link of -100 with sign +1. The row applies 100, the size of the link, so
    // the first save sees no change and leaves -100. Applying 40 is a change, and the link is then
    // written with the operation's sign, as +40.
    const std::int32_t open = doc(kInvoices, 3, 1000, 0, "2024-02-01 00:00:00");
    const std::int32_t id = op(3, 1, -100, "2024-01-25 09:15:00");
    link(open, id, 0, -100, -100);
    clsPaymentTransactions l = forDocument(open);
    auto row = operationRow(l, storedOperation(id), 100);
    l.Save();
    const std::string stored = std::to_string(open) + "/0/" + std::to_string(id);
    EXPECT_EQ(links(open), stored + "/-100/-100/1");
    row->DocPayAmount = 40;
    l.Save();
    EXPECT_EQ(links(open), stored + "/40/40/1");
}

TEST_F(PaymentSave, AnOperationCapturedOnTheTabIsStoredThenLinkedAndASecondSaveEditsTheSameLink) {
    const std::int32_t open = doc(kInvoices, 3, 1000, 0, "2024-02-01 00:00:00");
    // Without an id the operation is new, and the save has to insert it first because the link
    // needs the id it is given.
    auto operation = std::make_shared<finance::clsFinancialOperation>();
    operation->DateOperation = rt::Variant("2024-03-01 10:30:00");
    operation->Amount = 30;
    operation->CurrencyID = kMXN;
    operation->DebitCreditCoef = 1;
    clsPaymentTransactions l = forDocument(open);
    auto row = operationRow(l, operation, 30);
    EXPECT_EQ(row->Key, "ID-1");
    l.Save();
    // Row and test share the operation object, so the id given by the save is seen here. The
    // second save relies on it to find the record again.
    const std::int32_t id = operation->FinancialOperationID;
    ASSERT_GT(id, 0);
    EXPECT_EQ(row->DocTransDocID, id);
    EXPECT_EQ(rows("SELECT BusinessEntityID, Amount FROM docFinancialOperation"), "3/30");
    const std::string stored = std::to_string(open) + "/0/" + std::to_string(id) + "/30/30/1";
    EXPECT_EQ(links(open), stored);
    EXPECT_EQ(log(), "New");

    // Now that the id is known, the operation is updated and its link found, so neither is
    // inserted twice. The link is logged as an edit although its figures are the same.
    l.Save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), 1);
    EXPECT_EQ(links(open), stored);
    EXPECT_EQ(links(open, "docDocumentPaymentEspejo"), stored);
    EXPECT_EQ(log(), "New Edit");
}

TEST_F(PaymentSave, AFailingRowUndoesTheRowsBeforeItAndASecondSaveStoresEachOnce) {
    const std::int32_t open = doc(kInvoices, 3, 1000, 0, "2024-02-01 00:00:00");
    const std::int32_t paying = doc(kCreditNotes, 3, 500, 0, "2024-01-15 00:00:00");
    auto operation = std::make_shared<finance::clsFinancialOperation>();
    operation->DateOperation = rt::Variant("2024-03-01 00:00:00");
    operation->Amount = 30;
    clsPaymentTransactions l = forDocument(open);
    // The order of the rows matters: the operation's row is stored first and succeeds, so that the
    // failure of the document's row has something to undo.
    auto first = operationRow(l, operation, 30);
    documentRow(l, paying, 25);
    // The trigger stops only links that pay with a document. In SQLite, ABORT undoes just the
    // failing statement, so the rows written before it go away only if Save rolls back its own
    // transaction.
    exec(
        "CREATE TRIGGER rejectLink BEFORE INSERT ON docDocumentPayment WHEN NEW.PaymentWithDocumentID > 0 "
        "BEGIN SELECT RAISE(ABORT, 'enlace rechazado'); END");

    EXPECT_THROW(l.Save(), rt::Error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPaymentEspejo"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM engTableLog"), 0);
    EXPECT_EQ(paid(paying), "0/500/0");
    // The ids in memory go back to 0 too. If they kept the numbers of the undone insert, the
    // second save would take the operation for a stored one and look for a record that does not
    // exist.
    EXPECT_EQ(first->DocTransDocID, 0);
    EXPECT_EQ(operation->FinancialOperationID, 0);
    EXPECT_EQ(messages.count(), 0U);  // the caller reports it

    exec("DROP TRIGGER rejectLink");
    l.Save();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), 1);
    // One link for the operation and two for the credit note, each stored once in spite of the
    // failed attempt.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPaymentEspejo"), 3);
    EXPECT_EQ(paid(paying), "25/475/2");
}

// Each paying record is read again in the save: an application beyond what it still holds is
// refused naming it and what it holds, and nothing of the save stays; lowering one always goes.
TEST_F(PaymentSave, AnApplicationBeyondWhatThePayingRecordHoldsIsRefusedAndNothingStays) {
    // What a record still holds leaves out what this invoice already takes. A note of 545.20 with
    // 300 applied elsewhere and 200 here offers 245.20, so raising the 200 to 300 is refused.
    // Lowering 200 to 100 goes through even when 545.20 is applied elsewhere and nothing is left.
    struct Case {
        const char* name;
        bool operation;  // the paying record: an operation of `amount`, else a credit note of `amount`
        double amount;
        double elsewhere;  // applied to another invoice (a link of the operation, or the note's TotalPaid)
        double stored;     // what this invoice's link holds already; below 0: no link
        double applied;
        const char* refusal;  // "" when the save goes; "#" stands for the paying record's id
    };
    const Case cases[] = {
        {"4,000 of a 3,000 advance", true, 3000, 0, -1, 4000,
         "El movimiento # solo tiene $3,000.00 disponibles; no se le pueden aplicar $4,000.00."},
        {"a collection already spent on another invoice", true, 1000, 1000, -1, 1000,
         "El movimiento # solo tiene $0.00 disponibles; no se le pueden aplicar $1,000.00."},
        {"what is left of a collection", true, 1000, 400, -1, 600, ""},
        // Amounts go to the cent: a cent beyond what is left is beyond it.
        {"a cent beyond what is left of a collection", true, 1000, 550, -1, 450.01,
         "El movimiento # solo tiene $450.00 disponibles; no se le pueden aplicar $450.01."},
        {"all that is left of a collection", true, 1000, 550, -1, 450.00, ""},
        {"an over-spent advance lowered", true, 3000, 500, 3000, 2000, ""},
        {"a negative application", true, 3000, 0, -1, -100, "El importe a aplicar no puede ser negativo."},
        {"NC 1 already applied to another invoice", false, 545.20, 545.20, -1, 545.20,
         "El documento NC # solo tiene $0.00 disponibles; no se le pueden aplicar $545.20."},
        {"NC 1 applied whole", false, 545.20, 0, -1, 545.20, ""},
        {"a cent beyond what is left of NC 1", false, 545.20, 95.20, -1, 450.01,
         "El documento NC # solo tiene $450.00 disponibles; no se le pueden aplicar $450.01."},
        {"a credit note's application raised past it", false, 545.20, 300, 200, 300,
         "El documento NC # solo tiene $245.20 disponibles; no se le pueden aplicar $300.00."},
        {"a credit note's application lowered", false, 545.20, 545.20, 200, 100, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int32_t open = doc(kInvoices, 3, 7134, 0, "2024-02-01 00:00:00");
        const std::int32_t other = doc(kInvoices, 3, 2000, 0, "2024-02-02 00:00:00", kMXN, 1, "2");
        clsPaymentTransactions l = forDocument(open);
        std::int32_t paying = 0;
        // The two kinds of paying record keep their use in different places: an operation's is the
        // sum of its links, a note's is the TotalPaid of its document. What is applied elsewhere
        // is therefore set up as a link for the one and as a paid amount for the other.
        if (c.operation) {
            paying = op(3, 1, c.amount, "2024-01-25 09:15:00");
            if (c.elsewhere > 0) link(other, paying, 0, c.elsewhere, c.elsewhere);
            if (c.stored >= 0) link(open, paying, 0, c.stored, c.stored);
            operationRow(l, storedOperation(paying), c.applied);
        } else {
            const double paid = c.elsewhere + (c.stored >= 0 ? c.stored : 0);
            paying = doc(kCreditNotes, 3, c.amount, paid, "2024-01-15 00:00:00");
            if (c.stored >= 0) {
                link(open, 0, paying, c.stored, c.stored);
                link(paying, 0, open, c.stored, c.stored);
            }
            documentRow(l, paying, c.applied);
        }
        // Copies of the state before the save. A refusal must leave the tables reading exactly
        // like this.
        const std::string linksBefore = rows("SELECT * FROM docDocumentPayment ORDER BY DocumentPaymentID");
        const std::string documentsBefore = rows("SELECT DocumentID, TotalPaid, Balance FROM docDocument");
        // Stays empty when the save goes through, so one comparison covers both the refusals and
        // the cases that must pass.
        std::string refusal;
        try {
            l.Save();
        } catch (const rt::Error& e) {
            refusal = e.description();
        }
        std::string expected = c.refusal;
        // An operation is named by its id but a credit note by its prefix and folio, and doc()
        // gives folio "1" unless told otherwise.
        if (const auto at = expected.find('#'); at != std::string::npos)
            expected.replace(at, 1, c.operation ? std::to_string(paying) : "1");
        EXPECT_EQ(refusal, expected);
        if (!expected.empty()) {
            EXPECT_EQ(rows("SELECT * FROM docDocumentPayment ORDER BY DocumentPaymentID"), linksBefore);
            EXPECT_EQ(rows("SELECT DocumentID, TotalPaid, Balance FROM docDocument"), documentsBefore);
        } else if (!c.operation) {
            // The note's paid amount moved by the change alone.
            const double paidNow = c.elsewhere + c.applied;
            // Lowering a note's 200 to 100 with 545.20 applied elsewhere takes TotalPaid from
            // 745.20 to 645.20. The part that belongs to the other invoice is left alone.
            EXPECT_EQ(rows("SELECT TotalPaid FROM docDocument WHERE DocumentID = ?", {L(paying)}), number(paidNow));
        } else {
            EXPECT_EQ(rows("SELECT Amount FROM docDocumentPayment WHERE DocumentID = ? AND FinancialOperationID = ?",
                           {L(open), L(paying)}),
                      number(c.applied));
        }
        // The snapshots read whole tables, so each case ends by emptying them for the next one.
        exec("DELETE FROM docDocumentPayment");
        exec("DELETE FROM docDocument");
        exec("DELETE FROM docFinancialOperation");
    }
}

TEST_F(PaymentSave, RunsInsideTheWindowsSaveAndGoesBackWithIt) {
    const std::int32_t open = doc(kInvoices, 3, 1000, 0, "2024-02-01 00:00:00");
    const std::int32_t paying = doc(kCreditNotes, 3, 500, 0, "2024-01-15 00:00:00");
    clsPaymentTransactions l = forDocument(open);
    documentRow(l, paying, 25);
    {
        // Save runs its own transaction inside this one. It must not make its rows final, since
        // the outer rollback still has to take them away.
        engine::Transaction window(*db);
        l.Save();
        // Inside the outer transaction both links can already be read, so the zero found
        // afterwards comes from the rollback and not from a save that wrote nothing.
        EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment"), 2);
        window.rollback();  // another panel failed
    }
    // The three counts are added up, as none can be negative and a sum of 0 means that each is 0.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment") +
                  count("SELECT COUNT(*) FROM docDocumentPaymentEspejo") + count("SELECT COUNT(*) FROM engTableLog"),
              0);
    EXPECT_EQ(paid(paying), "0/500/0");
}

// Unlike the list's Save, this call writes one link from the row's own fields, with no mirror, no
// log entry and no second side. An id of 0 adds a link, while any link that exists already is left
// as it stands.
TEST_F(PaymentSave, SavePaymentAddsALinkAsTheRowStandsOrLeavesAnExistingOne) {
    clsPaymentTransaction row;
    row.DocTransDocID = 12;
    row.FinancialOperationID = 4;
    // Half a day added to the date is noon, hence the 12:00:00 in the stored text.
    row.DocTransDate = rt::DateSerial(2024, 6, 1) + 0.5;
    row.DocPayAmount = 800;
    row.DocPayRate = 1;
    row.DocPayAmountTransCurrency = 800;
    row.PartialityNumber = 1;
    std::int32_t none = 0;
    row.SavePayment(none);
    // The argument is not given the new id, so it stays 0 and the second call adds a second, equal
    // link.
    row.SavePayment(none);
    EXPECT_EQ(none, 0);
    const std::string stored = "12/4/Null/2024-06-01 12:00:00/800/1/800/1";
    const char* sql =
        "SELECT DocumentID, FinancialOperationID, PaymentWithDocumentID, DateOperation, Amount, Rate, "
        "AmountPaidCurrency, PartialityNumber FROM docDocumentPayment ORDER BY DocumentPaymentID";
    EXPECT_EQ(rows(sql), stored + " " + stored);
    std::int32_t first = rt::CLng(scalar("SELECT MIN(DocumentPaymentID) FROM docDocumentPayment"));
    // A different amount makes the next call meaningful: if it updated the existing link, 5 would
    // appear in place of 800.
    row.DocPayAmount = 5;
    row.SavePayment(first);
    EXPECT_EQ(rows(sql), stored + " " + stored);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPaymentEspejo") + count("SELECT COUNT(*) FROM engTableLog"), 0);

    exec("CREATE TRIGGER rejectPayment BEFORE INSERT ON docDocumentPayment BEGIN SELECT RAISE(ABORT, 'no'); END");
    // The error goes to the caller and no message is shown, whereas the list's Load reports its
    // own failures.
    EXPECT_THROW(row.SavePayment(none), rt::Error);
    EXPECT_EQ(messages.count(), 0U);
}

// ---- Late-bound ------------------------------------------------------------------------------

TEST_F(PaymentEngine, AnOutsideCallerLoadsTheDemoInvoicesAdvanceAndCreditNote) {
    platform::db::addDemoData(db->nativeHandle());
    // The list is created by its registered name and used only through property and method names,
    // so a renamed member that still compiles in C++ would fail here.
    const rt::Variant list(rt::CreateObject("Document.clsPaymentTransactions"));
    rt::letProperty(list, "BusinessEntityID", rt::Variant(3));
    rt::letProperty(list, "DocumentID", rt::Variant(6));
    // The signs are passed as 16-bit integers, the type the fields have, while the ids go in as
    // plain integers.
    rt::letProperty(list, "Coef", rt::Variant(std::int16_t{1}));
    rt::letProperty(list, "CurrencyID", rt::Variant(3));
    rt::letProperty(list, "DocRecipient", rt::Variant(std::int16_t{1}));
    rt::letProperty(list, "CoefRefund", rt::Variant(std::int16_t{1}));
    rt::callMethod(list, "Load");
    ASSERT_EQ(messages.count(), 0U);
    EXPECT_EQ(rt::CLng(rt::getProperty(list, "Count")), 2);
    // Items are numbered from 1, operations before documents, so the advance is first. The credit
    // note is fetched by key instead.
    const rt::Variant advance = rt::getProperty(list, "Item", {rt::Variant(1)});
    EXPECT_EQ(rt::CStr(rt::getProperty(advance, "Key")), "TransID1");
    EXPECT_EQ(rt::CStr(rt::getProperty(advance, "Value", {rt::Variant("DocPayAmount")})), "3000");
    EXPECT_EQ(rt::CStr(rt::getProperty(advance, "DocTransName")), "Cobro");
    const rt::Variant note = rt::getProperty(list, "Item", {rt::Variant("DocID11")});
    EXPECT_EQ(rt::CStr(rt::getProperty(note, "DocTransName")), "Notas de crédito Cliente No.NC1");
    EXPECT_EQ(rt::CStr(rt::getProperty(note, "DocTransBalanceFormated")), "$545.20");
    // A key that is not in the list gives Nothing instead of an error, which lets a caller test
    // for a row.
    EXPECT_TRUE(rt::getProperty(list, "Item", {rt::Variant("DocID99")}).isNothing());
}

TEST_F(PaymentEngine, TheLateBoundChequeCheckTakesOnlyAConditionThatLeavesOutOneCheque) {
    exec("INSERT INTO docFinancialOperation (FinancialEntityID, PaymentMethodID) VALUES (1, 2)");
    // The number is stored with a leading zero and asked for as "125", so the match has to be made
    // by numeric value and not by text.
    exec(
        "INSERT INTO docCheck (CheckID, FinancialOperationID, FinancialEntityID, CheckNumber) VALUES (5, 1, 1, "
        "'0125')");
    const rt::Variant list(rt::CreateObject("Document.clsPaymentTransactions"));
    const auto check = [&](const char* condition) {
        return rt::CLng(rt::callMethod(
            list, "ValidateCheckNumber",
            {rt::Variant(1), rt::Variant(""), rt::Variant("125"), rt::Variant(0), rt::Variant(condition)}));
    };
    // -1 means the number is already in use and 0 that it is free. Leaving out cheque 5 itself
    // frees its number, as needed when that cheque is edited, while leaving out cheque 6 changes
    // nothing. Case and blanks in the condition do not matter.
    EXPECT_EQ(check(""), -1);
    EXPECT_EQ(check(" AND CheckID<>5"), 0);
    EXPECT_EQ(check(" and checkid <> 6"), -1);
    // Anything other than the exclusion of one cheque is turned down with an error before it can
    // become part of the query.
    try {
        check(" OR 1=1");
        ADD_FAILURE() << "a condition that is not an exclusion ran";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::InvalidProcedureCall);
    }
    // The number may come as an integer as well as a text, and the last two arguments may be left
    // out.
    EXPECT_EQ(
        rt::CLng(rt::callMethod(list, "ValidateCheckNumber", {rt::Variant(1), rt::Variant(""), rt::Variant(125)})), -1);
    // The highest number is given as a plain figure, without the stored leading zero.
    EXPECT_EQ(rt::CStr(rt::callMethod(list, "GetMaxCheckNumber", {rt::Variant(1), rt::Variant("")})), "125");
    EXPECT_EQ(rt::CStr(rt::callMethod(list, "AllCheckNumbers")), "");
}

}  // namespace
