// The payment classes as an outside caller reaches them: created by ProgID and called by name.
#include <string>

#include "FinanceFixture.h"
#include "finance/clsFinancialOperation.h"
#include "model/clsDocument.h"
#include "platform/db/Demo.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

namespace {

// Drives the payment classes through CreateObject and by-name calls, with values carried in
// rt::Variant, and checks the results in the database or on the C++ object behind the variant. The
// first test follows a collection from an empty payment list to its saved rows: Add gives the
// payment, its properties are set by name, and the list, not the payment, does the saving. The
// others settle which classes can be created and how an object reached by name is shared with its
// owner.
TEST_F(FinanceDb, AnOutsideCallerSavesACashCollectionOnADemoInvoice) {
    platform::db::addDemoData(db->nativeHandle());
    // Counted after the demo data is loaded, because the check below is for one operation more
    // than that data holds.
    const int operations = count("SELECT COUNT(*) FROM docFinancialOperation");
    const rt::Variant list(rt::CreateObject("Document.clsDocumentPayments"));
    rt::letProperty(list, "FinancialOperationModuleID", rt::Variant(248));
    rt::Variant key("IDNew");
    rt::Args args{key};
    // invoke is given the argument array itself, so the key that Add writes into args[0] can be
    // read afterwards.
    const rt::Variant payment = list.obj()->invoke("Add", rt::CallKind::Method, args);
    EXPECT_EQ(rt::CStr(args[0]), "ID-1");  // the generated key comes back in the argument
    rt::letProperty(payment, "DocumentID", rt::Variant(6));
    rt::letProperty(payment, "DateOperation", rt::Variant("2024-04-15 10:00:00"));
    rt::letProperty(payment, "Amount", rt::Variant(500.0));
    rt::letProperty(payment, "Rate", rt::Variant(1.0));
    rt::letProperty(payment, "FinancialEntityID", rt::Variant(1));
    rt::letProperty(payment, "CurrencyID", rt::Variant(3));
    rt::letProperty(payment, "PaymentMethodID", rt::Variant(std::int16_t{1}));
    rt::letProperty(payment, "DebitCreditCoef", rt::Variant(std::int16_t{1}));
    rt::callMethod(list, "SaveFinancialTransactions");

    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), operations + 1);
    const rt::Variant op = rt::getProperty(payment, "FinancialOperationID");
    // The caller never set a business entity: it comes from document 6. 248 is the module set on
    // the list.
    EXPECT_EQ(rows("SELECT BusinessEntityID, Amount, ModuleID, PaymentMethodID FROM "
                   "docFinancialOperation WHERE FinancialOperationID = ?",
                   {op}),
              value("SELECT BusinessEntityID FROM docDocument WHERE DocumentID = 6") + "/500/248/1");
    EXPECT_EQ(rows("SELECT DocumentID, Amount, AmountPaidCurrency FROM docDocumentPayment WHERE "
                   "DocumentPaymentID = ? AND FinancialOperationID = ?",
                   {rt::getProperty(payment, "DocumentPaymentID"), op}),
              "6/500/500");
    EXPECT_EQ(rt::CLng(rt::getProperty(list, "Count")), 1);
}

TEST_F(FinanceDb, OnlyThePaymentClassesAreCreatable) {
    for (const char* progId : {"Document.clsDocumentPayment", "Document.clsDocumentPayments"})
        EXPECT_TRUE(rt::CreateObject(progId)) << progId;
    // These must be refused by ProgID; a caller gets a cheque or a transfer from an operation's
    // properties instead.
    for (const char* progId : {"Document.clsCheck", "Document.clsBankTransfer", "Document.clsFinancialOperation",
                               "Document.clsFinancialOperations", "Document.clsChecks"})
        EXPECT_THROW(rt::CreateObject(progId), rt::Error) << progId;
}

TEST_F(FinanceDb, TheDocumentRecordCreatesItsPaymentListOnFirstUse) {
    const rt::Variant doc{rt::ObjectRef(std::make_shared<model::clsDocument>())};
    const rt::Variant payments = rt::getProperty(doc, "DocumentPayments");
    ASSERT_TRUE(payments.isObject() && !payments.isNothing());
    EXPECT_EQ(payments.obj()->className(), "clsDocumentPayments");
    // Compares object pointers: a second read must return the same list, or payments added through
    // the first would be lost to the document.
    EXPECT_EQ(rt::getProperty(doc, "DocumentPayments").obj(), payments.obj());
    const rt::Variant other(rt::CreateObject("Document.clsDocumentPayments"));
    rt::setProperty(doc, "DocumentPayments", other);
    EXPECT_EQ(rt::getProperty(doc, "DocumentPayments").obj(), other.obj());
}

TEST_F(FinanceDb, AnOperationsChequeAndTransferAreReachedByName) {
    auto op = std::make_shared<finance::clsFinancialOperation>();
    finance::clsFinancialOperation* raw = op.get();
    const rt::Variant v{rt::ObjectRef(op)};
    const rt::Variant check = rt::getProperty(v, "Check");
    rt::letProperty(check, "CheckNumber", rt::Variant("77"));
    EXPECT_EQ(raw->Check()->CheckNumber, "77");
    // An unknown name yields the text ### and raises no error.
    EXPECT_EQ(rt::CStr(rt::getProperty(v, "Value", {rt::Variant("Nada")})), "###");
    const rt::Variant transfer = rt::getProperty(v, "BankTransfer");
    EXPECT_TRUE(rt::getProperty(transfer, "Value", {rt::Variant(13)}).isNull());
}

}  // namespace
