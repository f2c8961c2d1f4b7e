// A company's customers, suppliers, documents, financial operations and applications, the rows
// an account statement reads.
#pragma once

#include <string>

#include "ModelFixture.h"
#include "model/clsDocuments.h"
#include "support/OwnCompany.h"

// Customer invoice and credit note, supplier invoice and credit note modules.
inline constexpr int kStmtInvoice = 901;
// These constants must agree with the module ids written as literals in SetUp's SQL, and
// document() compares against them to choose the recipient.
inline constexpr int kStmtCreditNote = 902;
inline constexpr int kStmtSupplierInvoice = 903;
inline constexpr int kStmtSupplierCredit = 904;

// Tests derive from this fixture, which seeds the currencies, modules and parties once per test,
// and then add their own rows with document, operation and application. Ids are chosen by the
// test, so each must be unique within its table, and an application names its operation and
// document by those ids.
class StatementDb : public ModelDb {
protected:
    void SetUp() override {
        // The base goes first because it prepares the database and engine that the following lines
        // use.
        ModelDb::SetUp();
        workForCompany(*eng);
        // Uses REPLACE because a row with one of these keys may already be present, and a plain
        // insert would then fail.
        exec(
            "INSERT OR REPLACE INTO engRefCurrency (CurrencyID, IntlSymbol) VALUES (1, 'MXN'), (2, 'USD'), (3, 'XXX')");
        exec(
            "INSERT INTO engModule (ModuleID, ModuleName) VALUES (901, 'Factura'), (902, 'Nota de crédito'), "
            "(903, 'Factura de proveedor'), (904, 'Nota de proveedor')");
        // DocRecipient 1 marks the customer modules and 2 the supplier ones. FinancialAffectation
        // is 1 for the invoices and -1 for the credit notes, giving them opposite signs.
        exec(
            "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES "
            "(901, 'DocRecipient', '1'), (901, 'FinancialAffectation', '1'), "
            "(902, 'DocRecipient', '1'), (902, 'FinancialAffectation', '-1'), "
            "(903, 'DocRecipient', '2'), (903, 'FinancialAffectation', '1'), "
            "(904, 'DocRecipient', '2'), (904, 'FinancialAffectation', '-1')");
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (3, 'Cliente Tres'), "
            "(4, 'Cliente Cuatro'), (5, 'Proveedor Cinco'), (6, 'Cliente Seis')");
    }

    // A live document of the company; balance -1 means its whole total.
    void document(int id, int module, int party, const char* date, double total, double rate = 1, double balance = -1,
                  int company = kOwnCompany) {
        // The paid amount is derived as total less balance, so a total of 100 with a balance of 30
        // stores 70 as paid, and the default balance stores 0. Any negative balance means the
        // whole total, so an overpaid document cannot be made here. A rate of 1 selects currency
        // 1, MXN, and any other rate currency 2, USD.
        exec(
            "INSERT INTO docDocument (DocumentID, OwnedBusinessEntityID, BusinessEntityID, ModuleID, DateDocument, "
            "Total, Rate, CurrencyID, Balance, TotalPaid, FolioPrefix, Folio, Title, DocRecipientID) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'F', ?, 'Doc', ?)",
            {L(id), L(company), L(party), L(module), rt::Variant(std::string(date) + " 00:00:00"), rt::Variant(total),
             rt::Variant(rate), L(rate == 1 ? 1 : 2), rt::Variant(balance < 0 ? total : balance),
             rt::Variant(total - (balance < 0 ? total : balance)), rt::Variant(std::to_string(id)),
             L(module == kStmtInvoice || module == kStmtCreditNote ? 1 : 2)});
    }
    // A live financial operation of the company: recipient 1 customers, 2 suppliers.
    void operation(int id, int party, const char* date, double amount, int coefficient, double rate = 1,
                   int recipient = 1, int currency = 1) {
        // Unlike in document(), the currency is a separate argument and does not follow from the
        // rate, so a foreign operation has to pass both.
        exec(
            "INSERT INTO docFinancialOperation (FinancialOperationID, OwnedBusinessEntityID, BusinessEntityID, "
            "DocRecipientID, DateOperation, Amount, Rate, DebitCreditCoef, CurrencyID, DocumentNumber) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {L(id), L(kOwnCompany), L(party), L(recipient), rt::Variant(std::string(date) + " 00:00:00"),
             rt::Variant(amount), rt::Variant(rate), L(coefficient), L(currency),
             rt::Variant("OP-" + std::to_string(id))});
    }
    // An operation (or, with withDocument > 0, a document used as payment) applied to a document.
    void application(int id, int operationID, int documentID, double amount, const char* date, int withDocument = 0) {
        // An id of 0 or less is stored as Null, so passing operationID 0 with a withDocument gives
        // a payment made by a document alone. The rate is fixed at 1.
        exec(
            "INSERT INTO docDocumentPayment (DocumentPaymentID, FinancialOperationID, DocumentID, "
            "PaymentWithDocumentID, DateOperation, Amount, Rate) VALUES (?, ?, ?, ?, ?, ?, 1)",
            {L(id), operationID > 0 ? L(operationID) : rt::Variant::null(), L(documentID),
             withDocument > 0 ? L(withDocument) : rt::Variant::null(), rt::Variant(std::string(date) + " 00:00:00"),
             rt::Variant(amount)});
    }

    // Keeps the collection's own order and any repeated keys, so comparing the result checks both
    // the selection of rows and their sequence.
    static std::vector<std::string> keysOf(const model::clsDocuments& rows) {
        std::vector<std::string> out;
        for (const auto& r : rows) out.push_back(r->Key);
        return out;
    }
};
