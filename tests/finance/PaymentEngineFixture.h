// The payment engine's database fixture: the invoices module served, and helpers that write the
// documents, financial operations and payment links a case needs and show a list's rows.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "FinanceFixture.h"
#include "finance/clsPaymentTransactions.h"
#include "host/ModuleState.h"

// These ids go straight into the ModuleID and CurrencyID columns, so they must exist in the seeded
// catalogue. doc() looks its module up there, and a module the catalogue lacks has no parameters
// to copy.
inline constexpr std::int32_t kInvoices = 21;     // customer invoices: financial sign +1
inline constexpr std::int32_t kCreditNotes = 23;  // customer credit notes: -1
inline constexpr std::int32_t kCollections = 248;
inline constexpr std::int32_t kEmployeePayments = 50;
inline constexpr std::int32_t kCreditors = 51;
inline constexpr std::int32_t kUSD = 1;
inline constexpr std::int32_t kMXN = 3;

// Written by the runtime's own conversion, so expected texts stay short: 100.0 reads "100" and
// 99.5 reads "99.5".
inline std::string number(double d) { return rt::CStr(rt::Variant(d)); }

class PaymentEngine : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        // The served module is process-wide state that Load reads for operations without a module
        // of their own. TearDown puts it back to 0 so that the next fixture does not inherit it.
        document::moduleState().ModuleID = kInvoices;
    }
    void TearDown() override {
        document::moduleState().ModuleID = 0;
        FinanceDb::TearDown();
    }

    // Document type and recipient come from the module's catalogue row, so a module without one
    // inserts nothing and the returned id names no new document. The balance is derived: total
    // 1000 and paid 400 store 600. The prefix is fixed, hence folio "2" shows as NC2.
    std::int32_t doc(std::int32_t module, std::int32_t party, double total, double paid, const std::string& date,
                     std::int32_t currency = kMXN, double rate = 1, const std::string& folio = "1") {
        exec(
            "INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DocumentTypeID, "
            "DocRecipientID, DateDocument, FolioPrefix, Folio, CurrencyID, Rate, Total, TotalPaid, Balance) "
            "SELECT 1, ?, ?, DocumentTypeID, DocRecipient, ?, 'NC', ?, ?, ?, ?, ?, ? FROM "
            "vwQTVDocumentMainParameters WHERE ModuleID = ?",
            {L(party), L(module), rt::Variant(date), rt::Variant(folio), L(currency), rt::Variant(rate),
             rt::Variant(total), rt::Variant(paid), rt::Variant(total - paid), L(module)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // The sign goes in `coef`, while `amount` is stored as given, even when negative. Nothing is
    // applied yet: an operation counts as used only through link().
    std::int32_t op(std::int32_t party, std::int16_t coef, double amount, const std::string& date,
                    std::int32_t module = kCollections, std::int32_t currency = kMXN, std::int32_t recipient = 1,
                    std::int32_t contact = 0, double rate = 1) {
        exec(
            "INSERT INTO docFinancialOperation (OwnedBusinessEntityID, BusinessEntityID, ContactID, ModuleID, "
            "DebitCreditCoef, Amount, CurrencyID, DateOperation, DocRecipientID, Rate, PaymentMethodID) "
            "VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
            {L(party), L(contact), L(module), rt::Variant(coef), rt::Variant(amount), L(currency), rt::Variant(date),
             L(recipient), rt::Variant(rate)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // Writes one direction only, with 0 for whichever of `operation` and `paying` does not apply.
    // A payment by document needs a second call with the ids exchanged. Neither the mirror table
    // nor the documents' paid totals move, so a case sets those itself.
    std::int32_t link(std::int32_t document, std::int32_t operation, std::int32_t paying, double amount,
                      double paidCurrency, double rate = 1) {
        exec(
            "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, PaymentWithDocumentID, Amount, "
            "AmountPaidCurrency, Rate, DateOperation) VALUES (?, ?, ?, ?, ?, ?, '2024-01-01 00:00:00')",
            {L(document), L(operation), L(paying), rt::Variant(amount), rt::Variant(paidCurrency), rt::Variant(rate)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }

    // The rows as "key:name:applied:base" joined with blanks.
    static std::string describe(const finance::clsPaymentTransactions& list) {
        std::string out;
        for (const auto& r : list) {
            if (!out.empty()) out += " ";
            // Rounding to six decimals drops what binary subtraction leaves behind: 100 less
            // 99.989 is not exactly 0.011 in doubles but has to read so.
            out += r->Key + ":" + r->DocTransName + ":" + number(r->DocPayAmount) + ":" +
                   number(std::round(r->AmountBaseCurrency * 1e6) / 1e6);
        }
        return out;
    }
};
