// The payment engine's loaders and save for callers outside the library: a document's payments
// loaded the earlier way, and the documents one financial operation can pay, loaded and stored
// as links that move each document's paid status.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "PaymentEngineFixture.h"
#include "finance/clsPaymentTransactions.h"
#include "host/ModuleState.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"
#include "support/OwnCompany.h"
#include "support/StampWritten.h"

using finance::clsPaymentTransactions;

namespace {

constexpr std::int32_t kCorrectiveInvoices = 24;   // customer invoices of another kind: sign +1
constexpr std::int32_t kSupplierCreditNotes = 33;  // type 6, sign +1
constexpr std::int32_t kSupplierPayments = 247;
constexpr std::int32_t kCommissions = 44;  // an employee's documents: recipient 7, sign -1
// Made by the fixture, as the catalogue types them: 7 "Recibo de arrendamiento" and 12 "Nota de
// cargo", both issued to a customer with the sign of an invoice.
constexpr std::int32_t kLeaseReceipts = 901;
constexpr std::int32_t kDebitNotes = 902;
constexpr std::int32_t kNoRate = 9;  // a currency whose rate is 0

// Base of the three fixtures below. SetUp adds modules and currency rates on top of the payment
// engine's database, the helpers add documents and fill in the party of a list, and the tests
// compare a whole list at once through describe(), where a row reads key, name, amount applied and
// balance. A row that should not be there therefore fails a test as surely as a missing one.
class OperationPayments : public PaymentEngine {
protected:
    // The base SetUp has to run first, because module() and exec() write to the database it
    // prepares.
    void SetUp() override {
        PaymentEngine::SetUp();
        module(kLeaseReceipts, "Recibos de arrendamiento", "7");
        module(kDebitNotes, "Notas de cargo", "12");
        exec("INSERT INTO engRefCurrency (CurrencyID, IntlSymbol, Symbol, Rate) VALUES (?, 'XXX', '¤', 0)",
             {L(kNoRate)});
        // With dollars at 4, a document of 100 dollars shows as 400 in a list kept in pesos, so a
        // missing or inverted conversion is easy to see.
        exec("UPDATE engRefCurrency SET Rate = 4 WHERE CurrencyID = ?", {L(kUSD)});
    }
    // A module is a row in engModule plus its parameters. The type and the recipient are read from
    // the parameters, so both parts must be there before documents of the module are loaded.
    void module(std::int32_t id, const std::string& name, const std::string& type) {
        exec("INSERT INTO engModule (ModuleID, ModuleName, DLL, ModuleIDBase) VALUES (?, ?, 'Document', 0)",
             {L(id), rt::Variant(name)});
        param(id, "DocumentTypeID", type);
        param(id, "DocRecipient", "1");
        param(id, "FinancialAffectation", "1");
    }
    void param(std::int32_t module, const std::string& key, const std::string& value) {
        exec("INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, Value) VALUES (?, 'Parámetro', ?, ?)",
             {L(module), rt::Variant(key), rt::Variant(value)});
    }
    // An employee's document, matched by contact, of a company.
    std::int32_t employeeDoc(std::int32_t contact, double total, double paid, std::int32_t company = 1) {
        // Business entity 0 leaves the contact as the only thing that can match the document. The
        // contact and the company are then written straight to the row.
        const std::int32_t id = doc(kCommissions, 0, total, paid, "2024-02-01 00:00:00");
        exec("UPDATE docDocument SET ContactID = ?, OwnedBusinessEntityID = ? WHERE DocumentID = ?",
             {L(contact), L(company), L(id)});
        return id;
    }
    void authorize(std::int32_t document) {
        // The database keeps true as -1, not 1.
        exec("UPDATE docDocument SET Authorized = -1 WHERE DocumentID = ?", {L(document)});
    }
    // Builds an unloaded list with only the criteria the loaders read: whose documents, which kind
    // of recipient, which sign and in which currency the amounts are given. An employee is given
    // as entity 0 with a contact; 0 for both means no party.
    static clsPaymentTransactions party(std::int32_t businessEntity, std::int16_t recipient, std::int16_t coef,
                                        std::int32_t currency = kMXN, std::int32_t contact = 0) {
        clsPaymentTransactions l;
        l.BusinessEntityID = businessEntity;
        l.ContactID = contact;
        l.DocRecipient = recipient;
        l.Coef = coef;
        l.CurrencyID = currency;
        return l;
    }
    // A list's description with its rows sorted, documents before operations.
    static std::string inAnyOrder(const std::string& described) {
        // Rows that do not start with DocID go to operations, so the two groups keep their order
        // while each is sorted on its own.
        std::vector<std::string> docs, operations;
        std::size_t from = 0;
        while (from < described.size()) {
            // Names contain spaces, so a row ends only where a space is followed by one of the two
            // key prefixes. Searching from one past the last separator keeps the same one from
            // being found again. When neither prefix is left both results are npos, and min takes
            // whichever comes first.
            std::size_t next = described.find(" DocID", from + 1);
            next = std::min(next, described.find(" TransID", from + 1));
            // The first row starts at 0 and later ones one past their separator. For "DocID5:a
            // TransID7:b" the first pass finds the space at 8 and cuts "DocID5:a"; the second
            // starts at 9, and its npos length runs to the end of the text and then stops the
            // loop.
            const std::string row = described.substr(from == 0 ? 0 : from + 1, next - (from == 0 ? 0 : from + 1));
            (row.rfind("DocID", 0) == 0 ? docs : operations).push_back(row);
            from = next;
        }
        std::sort(docs.begin(), docs.end());
        std::sort(operations.begin(), operations.end());
        std::string out;
        for (const auto* part : {&docs, &operations})
            for (const std::string& row : *part) out += row + "\n";
        return out;
    }
    // The same text is the key of a row in the list and the start of its description, so it serves
    // both to look rows up and to build expected texts.
    static std::string docKey(std::int32_t id) { return "DocID" + std::to_string(id); }
    static std::string trans(std::int32_t id) { return "TransID" + std::to_string(id); }
    // Returns 0 when the call goes through, so a test that expects an error compares with a number
    // other than 0. Exceptions that are not rt::Error pass on and fail the test.
    static std::int32_t callError(const std::function<void()>& call) {
        try {
            call();
        } catch (const rt::Error& e) {
            return e.number();
        }
        return 0;
    }
};

// ---- LoadDocuments ---------------------------------------------------------------------------

class LoadDocumentsOfOperation : public OperationPayments {
protected:
    // One document for each rule of LoadDocuments, all for party 3 except the one that only the
    // operation's link can bring in. The two that must stay out keep no id, since no expected text
    // names them.
    void SetUp() override {
        OperationPayments::SetUp();
        operation = op(3, 1, 500, "2024-01-01 00:00:00");
        overpaid = doc(kInvoices, 3, 100, 100.2, "2024-02-01 00:00:00");  // balance -0.2
        doc(kInvoices, 3, 100, 99.9, "2024-02-02 00:00:00");              // balance 0.1
        otherParty = doc(kInvoices, 4, 80, 0, "2024-02-03 00:00:00");
        // The link stores 28 in the document's currency and 30 in the paying one. They differ on
        // purpose: the list must show 30, which tells which of the two columns was read.
        link(otherParty, operation, 0, 28, 30, 1);
        nullPaid = doc(kInvoices, 3, 50, 0, "2024-02-04 00:00:00");
        // The column is emptied afterwards because the helper takes the paid amount as a number.
        exec("UPDATE docDocument SET TotalPaid = NULL WHERE DocumentID = ?", {L(nullPaid)});
        dollars = doc(kInvoices, 3, 100, 0, "2024-02-05 00:00:00", kUSD);
        noRate = doc(kInvoices, 3, 100, 0, "2024-02-06 00:00:00", kNoRate);
        param(kCorrectiveInvoices, "ShowAuthorization", "1");
        doc(kCorrectiveInvoices, 3, 70, 0, "2024-02-07 00:00:00");  // awaiting authorization
        authorized = doc(kCorrectiveInvoices, 3, 60, 0, "2024-02-08 00:00:00");
        authorize(authorized);
    }
    std::int32_t operation = 0, overpaid = 0, otherParty = 0, nullPaid = 0, dollars = 0, noRate = 0, authorized = 0;
};

// Each case compares the complete list, order included. The case with the operation puts the other
// party's document second, between the overpaid one and the one with the Null paid amount, so its
// expected text is the open list cut at that point.
TEST_F(LoadDocumentsOfOperation, ListsThePartysOpenDocumentsAndWhatTheOperationPays) {
    struct Case {
        const char* name;
        clsPaymentTransactions list;
        std::int32_t operation;
        std::string expected;
    };
    const std::string invoice = ":Facturas Cliente No.NC1:";
    // -0.2 is a balance and 0.1 is not; a Null paid amount reads 0; dollars at 4 multiply; a
    // currency without a rate gives nothing to apply; an unauthorized document of a module
    // that asks for authorization is left out.
    const std::string open = docKey(overpaid) + invoice + "0:-0.2 " + docKey(nullPaid) + invoice + "0:50 " +
                             docKey(dollars) + invoice + "0:400 " + docKey(noRate) + invoice + "0:0 " +
                             docKey(authorized) + ":Facturas correctivas Cliente No.NC1:0:60";
    // Not const, because adding the placeholder row and loading both change the list held in the
    // case.
    Case cases[] = {
        {"no party", party(0, 1, 1), operation, ""},
        {"no operation", party(3, 1, 1), 0, open},
        // Another party's document comes because the operation pays it, with what it pays.
        {"an operation", party(3, 1, 1), operation,
         docKey(overpaid) + invoice + "0:-0.2 " + docKey(otherParty) + invoice + "30:80 " +
             open.substr(open.find(docKey(nullPaid)))},
        {"the other sign", party(3, 1, -1), 0, ""},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string key = "IDNew";
        c.list.Add(key);  // emptied first
        // LoadDocuments has no argument: the operation must be set on the list before the call.
        // LoadDocumentsOLD takes it as a parameter instead.
        c.list.FinancialOperationID = c.operation;
        c.list.LoadDocuments();
        EXPECT_EQ(describe(c.list), c.expected);
    }

    clsPaymentTransactions list = party(3, 1, 1);
    list.FinancialOperationID = operation;
    list.LoadDocuments();
    const auto row = list.item(docKey(otherParty));
    // An absent key gives an empty pointer, so the test stops here instead of dereferencing it
    // below.
    ASSERT_TRUE(row);
    EXPECT_EQ(row->DocumentTypeID, 1);
    EXPECT_EQ(row->DocTransDocID, otherParty);
    EXPECT_EQ(row->DocTransBalanceFormated, "$80.00");
    EXPECT_EQ(row->DocPayRate, 1);
    // Stays 0 although the link holds amounts: this loader fills only the applied amount, which is
    // the 30 seen above.
    EXPECT_EQ(row->DocPayAmountTransCurrency, 0);
    EXPECT_EQ(row->DebitCreditCoef, 0);
    EXPECT_EQ(list.item(docKey(nullPaid))->DocTransPaidFormated, "$0.00");
    // The sign tells whether the currency can be converted: 1 for the dollars, whose rate
    // multiplies, and -1 for the currency with rate 0.
    EXPECT_EQ(list.item(docKey(dollars))->RateCoef, 1);
    EXPECT_EQ(list.item(docKey(noRate))->RateCoef, -1);
}

// For an employee, authorization holds a document back only while nothing is paid on it. The first
// has 0 - 0.01 = -0.01 and is listed without authorization; the second appears once 10 of its 50
// are paid, with 40 left. The document of company 2 stays out both times.
TEST_F(LoadDocumentsOfOperation, AnEmployeesDocumentAwaitingAuthorizationComesOnceSomethingIsPaid) {
    param(kCommissions, "ShowAuthorization", "1");
    const std::int32_t small = employeeDoc(5, 0, 0.01);  // balance -0.01, something paid
    const std::int32_t waiting = employeeDoc(5, 50, 0);
    employeeDoc(5, 40, 0, 2);  // of another company
    const std::string name = ":Pago de comisiones Proveedor No.NC1:";
    clsPaymentTransactions list = party(0, 7, -1, kMXN, 5);
    list.LoadDocuments();
    EXPECT_EQ(describe(list), docKey(small) + name + "0:-0.01");

    exec("UPDATE docDocument SET TotalPaid = 10 WHERE DocumentID = ?", {L(waiting)});
    // Loading again on the same list replaces its rows, so the first document is not reported as a
    // duplicate key.
    list.LoadDocuments();
    EXPECT_EQ(describe(list), docKey(small) + name + "0:-0.01 " + docKey(waiting) + name + "0:40");
}

// ---- LoadOLD ---------------------------------------------------------------------------------

class LoadOld : public OperationPayments {
protected:
    // Documents of both signs and of the types LoadOLD tells apart, then operations of each kind,
    // with one invoice as the document being served. The numbers 10 and 11 end the names of the
    // two invoices, so that expected texts can tell them apart.
    void SetUp() override {
        OperationPayments::SetUp();
        invoice = doc(kInvoices, 3, 1000, 0, "2024-03-01 00:00:00", kMXN, 1, "10");
        credit = doc(kCreditNotes, 3, 50, 0, "2024-02-01 00:00:00");
        // Fully paid, so its balance of 0 would leave it out. Only the link below, which uses it
        // on the invoice, can bring it into the list.
        used = doc(kCreditNotes, 3, 30, 30, "2024-02-02 00:00:00");
        // Amount 30 and paying-currency amount 29 differ so that the row test can see which column
        // goes to which field.
        link(invoice, 0, used, 30, 29, 1);
        lease = doc(kLeaseReceipts, 3, 20, 0, "2024-02-03 00:00:00");
        debit = doc(kDebitNotes, 3, 25, 0, "2024-02-07 00:00:00");
        supplierCredit = doc(kSupplierCreditNotes, 3, 40, 0, "2024-02-04 00:00:00");
        otherInvoice = doc(kInvoices, 3, 200, 0, "2024-02-05 00:00:00", kMXN, 1, "11");
        noRateCredit = doc(kCreditNotes, 3, 10, 0, "2024-02-06 00:00:00", kNoRate);
        collection = op(3, 1, 50, "2024-01-01 00:00:00");
        refund = op(3, 1, -50, "2024-01-02 00:00:00");
        link(invoice, refund, 0, -20, -20, 1);
        payment = op(3, -1, 50, "2024-01-03 00:00:00", kSupplierPayments, kMXN, 2);
        noRateOp = op(3, 1, 10, "2024-01-04 00:00:00", kCollections, kNoRate);
    }
    // DocumentID is what lets LoadOLD find the links already stored on the invoice, and with them
    // the used note and the refund's applied amount.
    clsPaymentTransactions forInvoice(std::int16_t coef) {
        clsPaymentTransactions l = party(3, 1, coef);
        l.DocumentID = invoice;
        return l;
    }
    std::int32_t invoice = 0, credit = 0, used = 0, lease = 0, debit = 0, supplierCredit = 0, otherInvoice = 0,
                 noRateCredit = 0;
    std::int32_t collection = 0, refund = 0, payment = 0, noRateOp = 0;
};

// Two things choose the documents: the module being served decides which types count as
// counterparts, and the sign of the list selects those of the opposite sign. The operations do not
// depend on either and follow in each case.
TEST_F(LoadOld, ListsTheCounterpartDocumentsOfTheServedModuleThenTheOperations) {
    // The operations the same in every module: named by their recipient kind and the sign of
    // their amount; the refund pays the invoice; a currency without a rate gives 0.
    const std::string operations = trans(collection) + ":Cobro:0:50 " + trans(refund) + ":Devolución:-20:-70 " +
                                   trans(payment) + ":Pago:0:50 " + trans(noRateOp) + ":Cobro:0:0";
    const std::string note = ":Notas de crédito Cliente No.NC1:";
    struct Case {
        const char* name;
        std::int32_t module;
        std::int16_t coef;
        std::string expected;
    };
    // With sign 1 the customer credit notes come and the supplier's note and the lease receipt,
    // both +1, stay out. With -1 it is the other way round, except for the used note, which comes
    // through its link. From a credit note or a lease receipt the counterparts are the two
    // invoices.
    const Case cases[] = {
        // Documents of types 6 and 7 (credit notes and lease receipts) of the opposite sign against
        // an invoice, and the credit note already used on it whatever its balance, with what it
        // applies. A debit note (type 12) is never one of them.
        {"invoices", kInvoices, 1,
         docKey(credit) + note + "0:50 " + docKey(used) + note + "30:0 " + docKey(noRateCredit) + note + "0:0 " +
             operations},
        {"invoices of the other sign", kInvoices, -1,
         docKey(used) + note + "30:0 " + docKey(supplierCredit) +
             ":Notas de crédito de proveedores Proveedor No.NC1:0:40 " + docKey(lease) +
             ":Recibos de arrendamiento Cliente No.NC1:0:20 " + operations},
        {"credit notes", kCreditNotes, -1,
         docKey(invoice) + ":Facturas Cliente No.NC10:0:1000 " + docKey(otherInvoice) +
             ":Facturas Cliente No.NC11:0:200 " + operations},
        {"lease receipts", kLeaseReceipts, -1,
         docKey(invoice) + ":Facturas Cliente No.NC10:0:1000 " + docKey(otherInvoice) +
             ":Facturas Cliente No.NC11:0:200 " + operations},
        {"debit notes", kDebitNotes, -1, operations},
        {"another kind of module", kCollections, 1, operations},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The served module is global state, not a property of the list, so it must be set before
        // each load.
        document::moduleState().ModuleID = c.module;
        clsPaymentTransactions list = forInvoice(c.coef);
        list.LoadOLD();
        // The queries have no order: the documents come first and the operations after them.
        EXPECT_EQ(inAnyOrder(describe(list)), inAnyOrder(c.expected));
    }
}

// With a contact as the party, being the contact's operation is not enough: it must also be linked
// to the document. The refund belongs to entity 3 and is listed because it pays the invoice, while
// the contact's operation of 30 is not. The other operation has 70 - 20 = 50 left.
TEST_F(LoadOld, AContactGetsTheOperationsThatConcernTheDocument) {
    const std::int32_t contactOp = op(0, 1, 70, "2024-01-05 00:00:00", kCreditors, kMXN, 9, 5);
    link(invoice, contactOp, 0, 20, 20, 1);
    op(0, 1, 30, "2024-01-06 00:00:00", kCreditors, kMXN, 9, 5);  // the contact's, but not on the invoice
    // Serving a module that is not one of documents keeps counterpart documents out, which leaves
    // only operations to compare.
    document::moduleState().ModuleID = kCollections;
    clsPaymentTransactions list = party(0, 9, 1, kMXN, 5);
    list.DocumentID = invoice;
    list.LoadOLD();
    // Each record as the view gives it: what it assigns to the invoice, and the balance left.
    EXPECT_EQ(inAnyOrder(describe(list)),
              inAnyOrder(trans(refund) + ":Devolución:-20:-70 " + trans(contactOp) + ":Pago:20:50"));
}

// No module is set here, so the load runs for the one the base fixture leaves served. That must be
// one whose counterparts are credit notes with this sign.
TEST_F(LoadOld, RowsTakeTheStoredLinkAndTheOperationsRecord) {
    clsPaymentTransactions list = forInvoice(1);
    list.LoadOLD();
    const auto note = list.item(docKey(used));
    ASSERT_TRUE(note);
    // The document's link: its Amount applied, its amount in the paying currency aside.
    EXPECT_EQ(note->DocPayAmount, 30);
    EXPECT_EQ(note->DocPayAmountTransCurrency, 29);
    EXPECT_EQ(note->DocTransPaidFormated, "$30.00");
    const auto refundRow = list.item(trans(refund));
    ASSERT_TRUE(refundRow);
    EXPECT_EQ(refundRow->DocumentTypeID, finance::paymentRow::kOperation);
    EXPECT_EQ(refundRow->DocTransTotal, -50);
    // The row holds the applied amount as a positive 20 although the link stores -20. Taken from
    // the total of -50 it gives the -70 seen in the list.
    EXPECT_EQ(refundRow->DocTransPaid, 20);
    EXPECT_EQ(refundRow->FinancialOperation()->Amount, -50);  // the operation's record, loaded
    EXPECT_EQ(refundRow->DebitCreditCoef, 0);
    EXPECT_EQ(list.item(trans(noRateOp))->DocPayRate, 0);
    EXPECT_EQ(list.item(trans(noRateOp))->RateCoef, -1);
}

// LoadOLD does not empty the list, unlike the other two loaders. A second call meets the keys of
// the first and fails, and the rows already there must come through unchanged.
TEST_F(LoadOld, AppendsAndASecondLoadIsACallErrorThatKeepsTheFirstRows) {
    clsPaymentTransactions list = forInvoice(1);
    std::string key = "IDNew";
    list.Add(key);
    list.LoadOLD();
    const std::string first = describe(list);
    // Searching backwards from position 0 is a test for a prefix: the row added by hand is still
    // the first, described by its key ID-1.
    EXPECT_EQ(first.rfind("ID-1:", 0), 0U);
    EXPECT_EQ(callError([&] { list.LoadOLD(); }), rt::err::DuplicateKey);
    EXPECT_EQ(describe(list), first);

    clsPaymentTransactions none = party(0, 1, 1);
    none.Add(key = "IDNew");
    none.LoadOLD();
    // Without a party nothing is loaded and nothing is removed, so the placeholder row remains.
    EXPECT_EQ(none.Count(), 1);
}

// ---- LoadDocumentsOLD and SaveDocuments ------------------------------------------------------

class OperationDocuments : public OperationPayments {
protected:
    // The operation of 500 already applies 50 to one document, and a second operation pays
    // another. Four documents are left for the first operation, in this order: open, linked,
    // authorized and the one without a currency. The tests below rely on the first two being at
    // positions 1 and 2.
    void SetUp() override {
        OperationPayments::SetUp();
        operation = op(3, 1, 500, "2024-01-01 00:00:00");
        other = op(3, 1, 100, "2024-01-02 00:00:00");
        open = doc(kInvoices, 3, 100, 0, "2024-02-01 00:00:00");
        linked = doc(kInvoices, 3, 200, 50, "2024-02-02 00:00:00");
        linkID = link(linked, operation, 0, 50, 50, 1);
        paidByOther = doc(kInvoices, 3, 300, 0, "2024-02-03 00:00:00");
        // The link alone excludes this document: its stored paid amount is 0 and its balance of
        // 300 would otherwise put it in the list.
        link(paidByOther, other, 0, 10, 10, 1);
        param(kCorrectiveInvoices, "ShowAuthorization", "1");
        doc(kCorrectiveInvoices, 3, 70, 0, "2024-02-04 00:00:00");  // awaiting authorization
        authorized = doc(kCorrectiveInvoices, 3, 60, 0, "2024-02-05 00:00:00");
        authorize(authorized);
        noCurrency = doc(kInvoices, 3, 40, 0, "2024-02-06 00:00:00");
        exec("UPDATE docDocument SET CurrencyID = NULL WHERE DocumentID = ?", {L(noCurrency)});
    }
    std::int32_t operation = 0, other = 0, open = 0, linked = 0, linkID = 0, paidByOther = 0, authorized = 0;
    std::int32_t noCurrency = 0;
};

// Without an operation the linked document drops out too, since the operation that pays it then
// counts as another one. Each load starts from an empty list, as the second call and the
// placeholder row at the end show.
TEST_F(OperationDocuments, LoadDocumentsOldListsWhatNoOtherOperationPays) {
    const std::string invoice = ":Facturas Cliente No.NC1:";
    const std::string rest =
        docKey(authorized) + ":Facturas correctivas Cliente No.NC1:0:60 " + docKey(noCurrency) + invoice + "0:40";
    clsPaymentTransactions list = party(3, 1, 1);
    list.LoadDocumentsOLD(operation);
    EXPECT_EQ(describe(list), docKey(open) + invoice + "0:100 " + docKey(linked) + invoice + "50:150 " + rest);
    list.LoadDocumentsOLD();
    EXPECT_EQ(describe(list), docKey(open) + invoice + "0:100 " + rest);

    // A document without a currency is in the installation's; its texts carry no symbol.
    const auto row = list.item(docKey(noCurrency));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->DocTransCurrencyID, kMXN);
    EXPECT_EQ(row->DocTransBalanceFormated, "40.00");
    EXPECT_EQ(row->DocPayRate, 1);

    clsPaymentTransactions none = party(0, 1, 1);
    std::string key = "IDNew";
    none.Add(key);
    none.LoadDocumentsOLD(operation);
    EXPECT_EQ(none.Count(), 0);
}

// The working company is read from the engine, so it is changed before the load. Of the two
// documents of contact 5 only the one of company 2 is expected.
TEST_F(OperationDocuments, AnEmployeesDocumentsAreTheWorkingCompanysOnly) {
    workForCompany(*eng, 2);
    employeeDoc(5, 30, 0, 1);
    const std::int32_t ours = employeeDoc(5, 40, 0, 2);
    // Another employee's document paid with a document: not the contact's, so not listed.
    const std::int32_t stranger = employeeDoc(6, 20, 0, 2);
    link(stranger, 0, open, 5, 5, 1);
    clsPaymentTransactions list = party(0, 7, -1, kMXN, 5);
    list.LoadDocumentsOLD(operation);
    EXPECT_EQ(describe(list), docKey(ours) + ":Pago de comisiones Proveedor No.NC1:0:40");
}

TEST_F(OperationDocuments, SaveDocumentsWritesOneLinkPerDocumentAndMovesItsPaidStatus) {
    // An old date on the stored link shows whether the save keeps it or writes a new one.
    exec("UPDATE docDocumentPayment SET DateOperation = '2023-12-31 08:00:00' WHERE DocumentPaymentID = ?",
         {L(linkID)});
    // No link adds up to 7, so a refresh of this document would change it. It must still read 7
    // after the save, because its row applies nothing and has no link.
    exec("UPDATE docDocument SET TotalPaid = 7 WHERE DocumentID = ?", {L(authorized)});  // not to be refreshed
    clsPaymentTransactions list = party(3, 1, 1);
    list.LoadDocumentsOLD(operation);
    // SaveDocuments has no argument: it stores the links under the operation set on the list.
    list.FinancialOperationID = operation;
    // The positions count from 1 and are filled in turn up to each balance: 100 closes the first
    // document and the remaining 80 goes to the second, replacing the 50 it had.
    list.ApplyPayment(180, "1,2");  // 100 on the open invoice, 80 on the linked one
    list.SaveDocuments();

    // The existing link keeps its date; the new one is dated now; nothing for the rows of 0.
    EXPECT_EQ(rows("SELECT Amount, Rate, AmountPaidCurrency, DateOperation FROM docDocumentPayment WHERE "
                   "DocumentPaymentID = ?",
                   {L(linkID)}),
              "80/1/80/2023-12-31 08:00:00");
    // The documents and operations are dated in 2024, so a later date can only come from the clock
    // at the time of the save. The true comparison reads as -1.
    EXPECT_EQ(rows("SELECT Amount, AmountPaidCurrency, DateOperation > '2025' FROM docDocumentPayment WHERE "
                   "DocumentID = ? AND FinancialOperationID = ?",
                   {L(open), L(operation)}),
              "100/100/-1");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment WHERE FinancialOperationID = ?", {L(operation)}), 2);
    // The status follows the paid amount: 100 of 100 gives 1 and 80 of 200 gives 2. The last
    // document keeps the 0 it was created with, which shows it was not touched.
    EXPECT_EQ(rows("SELECT DocumentID, TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID IN (?, ?, ?) "
                   "ORDER BY DocumentID",
                   {L(open), L(linked), L(authorized)}),
              std::to_string(open) + "/100/0/1 " + std::to_string(linked) + "/80/120/2 " + std::to_string(authorized) +
                  "/7/60/0");

    // A row that no longer applies anything rewrites its link with 0: links are never deleted here.
    list.item(docKey(linked))->DocPayAmount = 0;
    list.SaveDocuments();
    EXPECT_EQ(rows("SELECT Amount, AmountPaidCurrency, DeletedOn FROM docDocumentPayment WHERE DocumentPaymentID = ?",
                   {L(linkID)}),
              "0/0/Null");
    // With its only link at 0 the document goes back to nothing paid, which is status 3.
    EXPECT_EQ(rows("SELECT TotalPaid, StatusPaidID FROM docDocument WHERE DocumentID = ?", {L(linked)}), "0/3");
}

// The list works in the operation's currency and the document keeps its own. The balance is shown
// as 100 x 17 = 1700 pesos, and on saving 1700 / 17 = 100 dollars is what counts against the
// document, leaving a balance of 0.
TEST_F(OperationDocuments, ADollarDocumentPaidInPesosCountsItsDollars) {
    exec("UPDATE engRefCurrency SET Rate = 17 WHERE CurrencyID = ?", {L(kUSD)});
    const std::int32_t dollars = doc(kInvoices, 4, 100, 0, "2024-02-01 00:00:00", kUSD);
    const std::int32_t pesos = op(4, 1, 1700, "2024-01-03 00:00:00");
    clsPaymentTransactions list = party(4, 1, 1);
    list.LoadDocumentsOLD(pesos);
    ASSERT_EQ(describe(list), docKey(dollars) + ":Facturas Cliente No.NC1:0:1700");
    list.ApplyPayment(1700);
    list.FinancialOperationID = pesos;
    list.SaveDocuments();
    // The document's link in dollars, the operation's amount in pesos.
    EXPECT_EQ(
        rows("SELECT Amount, Rate, AmountPaidCurrency FROM docDocumentPayment WHERE DocumentID = ?", {L(dollars)}),
        "100/17/1700");
    EXPECT_EQ(rows("SELECT TotalPaid, Balance, StatusPaidID FROM docDocument WHERE DocumentID = ?", {L(dollars)}),
              "100/0/1");
}

// The operation of 500.00 applies 50.00 to another invoice already: 460.00 more is refused, naming
// it and what it still holds, and nothing is written; 450.00 goes.
TEST_F(OperationDocuments, AnOperationAppliesNoMoreThanItHolds) {
    // The linked row still applies its 50, so 460 more would make 510 of the 500 held. With 450
    // the sum is exactly 500, which is allowed.
    clsPaymentTransactions list = party(3, 1, 1);
    list.LoadDocumentsOLD(operation);
    list.FinancialOperationID = operation;
    list.item(docKey(open))->DocPayAmount = 460;
    // A copy of the whole table shows altered links as well as added ones.
    const std::string before = rows("SELECT * FROM docDocumentPayment ORDER BY DocumentPaymentID");
    std::string refusal;
    try {
        list.SaveDocuments();
    } catch (const rt::Error& e) {
        refusal = e.description();
    }
    EXPECT_EQ(refusal, "El movimiento " + std::to_string(operation) +
                           " solo tiene $450.00 disponibles; no se le pueden aplicar $460.00.");
    EXPECT_EQ(rows("SELECT * FROM docDocumentPayment ORDER BY DocumentPaymentID"), before);
    list.item(docKey(open))->DocPayAmount = 450;
    list.SaveDocuments();
    EXPECT_EQ(rows("SELECT Amount FROM docDocumentPayment WHERE DocumentID = ? AND FinancialOperationID = ?",
                   {L(open), L(operation)}),
              "450");
}

// An operation whose payment CFDi is stamped keeps its applications: neither changed nor added.
TEST_F(OperationDocuments, AStampedOperationsApplicationsDoNotChange) {
    const testsupport::StampWritten stamp = testsupport::stampWritten(3, operation);
    // The row carries document 0 and the operation's id, which ties the stamp to the payment and
    // not to an invoice. The extra columns and values are appended directly, so they must bring
    // their own leading comma.
    exec("INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID" + stamp.columns +
             ") VALUES (0, ?, 3" + stamp.values + ")",
         {L(operation)});
    const std::string stamped = "El pago del movimiento " + std::to_string(operation) +
                                " está timbrado: su aplicación no puede modificarse ni suprimirse.";
    // The first document has a link, so saving 20 would change it; the second has none, so it
    // would add one. Both amounts fit in what the operation holds, so the refusal comes from the
    // stamp and not from the limit.
    for (const std::int32_t document : {linked, open}) {
        SCOPED_TRACE(document);
        clsPaymentTransactions list = party(3, 1, 1);
        list.LoadDocumentsOLD(operation);
        list.FinancialOperationID = operation;
        list.item(docKey(document))->DocPayAmount = 20;
        const std::string before = rows("SELECT * FROM docDocumentPayment ORDER BY DocumentPaymentID");
        std::string refusal;
        try {
            list.SaveDocuments();
        } catch (const rt::Error& e) {
            refusal = e.description();
        }
        EXPECT_EQ(refusal, stamped);
        EXPECT_EQ(rows("SELECT * FROM docDocumentPayment ORDER BY DocumentPaymentID"), before);
    }
}

// A save is all or nothing, and when the caller has a transaction open its work belongs to that
// transaction.
TEST_F(OperationDocuments, AFailedSaveWritesNothingAndInsideACallersTransactionGoesBackWithIt) {
    clsPaymentTransactions list = party(3, 1, 1);
    list.LoadDocumentsOLD(operation);
    list.FinancialOperationID = operation;
    // The four documents total 100 + 200 + 60 + 40 = 400, so 1000 reaches them all, the last one
    // included, and what is applied stays within the operation's 500.
    list.ApplyPayment(1000);
    const std::string before = rows("SELECT * FROM docDocumentPayment ORDER BY DocumentPaymentID");
    const std::string paid = rows("SELECT DocumentID, TotalPaid FROM docDocument ORDER BY DocumentID");
    // Rejects the new link of the last document in the list, so the failure comes with other rows
    // of the same save still to be undone. Updates of existing links do not fire it.
    exec("CREATE TRIGGER rejectLink BEFORE INSERT ON docDocumentPayment WHEN NEW.DocumentID = " +
         std::to_string(noCurrency) + " BEGIN SELECT RAISE(ABORT, 'no'); END");
    EXPECT_NE(callError([&] { list.SaveDocuments(); }), 0);
    EXPECT_EQ(rows("SELECT * FROM docDocumentPayment ORDER BY DocumentPaymentID"), before);
    EXPECT_EQ(rows("SELECT DocumentID, TotalPaid FROM docDocument ORDER BY DocumentID"), paid);

    exec("DROP TRIGGER rejectLink");
    {
        // The transaction is never committed, so leaving the block rolls it back. The check inside
        // proves that the save did write; the one after it, that the save did not commit on its
        // own.
        engine::Transaction outer(*db);
        list.SaveDocuments();
        EXPECT_NE(rows("SELECT * FROM docDocumentPayment ORDER BY DocumentPaymentID"), before);
    }
    EXPECT_EQ(rows("SELECT * FROM docDocumentPayment ORDER BY DocumentPaymentID"), before);
}

TEST_F(OperationDocuments, ARowWithoutARateIsACallErrorOfTheSave) {
    clsPaymentTransactions list = party(3, 1, 1);
    list.LoadDocumentsOLD(operation);
    list.FinancialOperationID = operation;
    list.ApplyPayment(10);
    // Position 1 is the open invoice, the row that received the 10. The rate is cleared after the
    // payment is applied, so it is the save that divides by it and fails.
    list.Item(rt::Variant(1))->DocPayRate = 0;
    EXPECT_EQ(callError([&] { list.SaveDocuments(); }), rt::err::DivisionByZero);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment WHERE DocumentID = ?", {L(open)}), 0);
}

// ---- Late-bound ------------------------------------------------------------------------------

TEST_F(OperationDocuments, AnOutsideCallerSpreadsAnOperationOverItsDocumentsAndStoresIt) {
    // The list is created by its registered name and used only through names and variants, as a
    // caller without the class would. Coef is not set, and the default must still find the same
    // four documents.
    const rt::Variant list(rt::CreateObject("Document.clsPaymentTransactions"));
    rt::letProperty(list, "BusinessEntityID", rt::Variant(3));
    rt::letProperty(list, "DocRecipient", rt::Variant(std::int16_t{1}));
    rt::letProperty(list, "CurrencyID", rt::Variant(kMXN));
    rt::callMethod(list, "LoadDocumentsOLD", {rt::Variant(operation)});
    ASSERT_EQ(rt::CLng(rt::getProperty(list, "Count")), 4);
    rt::callMethod(list, "ApplyPayment", {rt::Variant(130.0), rt::Variant("1,2")});
    rt::letProperty(list, "FinancialOperationID", rt::Variant(operation));
    rt::callMethod(list, "SaveDocuments");
    // The 130 closes the first document with 100 and leaves 30 for the second, whose stored link
    // goes from 50 to 30.
    EXPECT_EQ(rows("SELECT DocumentID, Amount FROM docDocumentPayment WHERE FinancialOperationID = ? ORDER BY "
                   "DocumentID",
                   {L(operation)}),
              std::to_string(open) + "/100 " + std::to_string(linked) + "/30");
    EXPECT_EQ(rows("SELECT StatusPaidID FROM docDocument WHERE DocumentID IN (?, ?) ORDER BY DocumentID",
                   {L(open), L(linked)}),
              "1 2");
    // A member that fails answers the caller with a call error.
    try {
        rt::callMethod(list, "ClearPayments", {rt::Variant("")});
        // Reached only if the call returns, since the catch alone would let a missing error go
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::InvalidProcedureCall);
    }
}

}  // namespace
