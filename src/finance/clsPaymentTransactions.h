// The payment engine of one document (or financial operation): the keyed list of the rows that
// pay it or can pay it. Load fills it for the open document: the party's financial operations
// with a balance or already applied to the document ("TransID" and the operation id), then the
// party's documents of the opposite sign with a balance or already used as payment ("DocID" and
// the document id). Save stores what the rows apply, as one unit: links, their mirrors, the
// operations and the paid amounts of the paying documents; the first failure rolls it all back
// and raises. The cheque-number checks of the new transaction dialog run on the same list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "finance/clsPaymentTransaction.h"
#include "model/RecordList.h"

namespace finance {

class clsCheck;

class clsPaymentTransactions : public model::RecordList<clsPaymentTransaction> {
public:
    // Set by the client before Load and Save; a new list holds 0 in each.
    std::int32_t CurrencyID = 0;        // the open document's currency
    std::int32_t BusinessEntityID = 0;  // the party, when a business entity
    std::int32_t ContactID = 0;         // the party, when a contact (used when BusinessEntityID < 1)
    std::int16_t Coef = 0;              // the document's financial sign
    std::int32_t DocumentID = 0;        // the open document (0: not stored yet)
    // The operation whose payments the list holds (0 on a document's tab).
    std::int32_t FinancialOperationID = 0;
    std::int16_t DocRecipient = 0;
    std::int16_t CoefRefund = 0;  // -1 for a refund, else 1

    // Adds the rows of the open document; the list is not emptied first and an operation row
    // already held is left as it is. Before reading, every stored operation whose rate is empty
    // or 0 gets the rate 1. Without a party nothing is read or changed. A failure is shown in a
    // message ("Error en clsPaymentTransactions.Load"); the rows added before it stay.
    void Load();
    // Stores every row, in list order, for DocumentID, in one transaction: an operation row
    // saves its operation with the list's party and writes its link; a document row writes the
    // link of each direction and moves the paying document's paid amount, balance and paid
    // status by the change of what it applies. Every link written gets its mirror row and a
    // table-log entry. The first failure rolls everything back, gives the rows the ids they held
    // before and raises.
    void Save();

    // The loaders and members below serve callers outside the library (opening balances, other
    // modules). Each fails back to its caller as a call error (number and description); rows added
    // before a loader's failure stay.

    // Appends the earlier way the rows of DocumentID: the party's documents of the counterpart
    // types of the served module's document type, then the company's operations that have money
    // left for the party or already pay the document. A key already held raises 457.
    void LoadOLD();
    // Replaces the rows with the documents FinancialOperationID can pay or already pays.
    void LoadDocuments();
    // Replaces the rows with the party's documents that no other operation pays, each with what
    // FinancialOperationID (the argument) already applies to it.
    void LoadDocumentsOLD(std::int32_t FinancialOperationID = 0);
    // Writes one link of the list's FinancialOperationID per row's document and brings each
    // document's paid information up to date, as one transaction.
    void SaveDocuments();
    // Spreads PaymentAmount over the listed 1-based rows ("3,1"), or over every row when the list
    // is blank; a bad list changes nothing.
    void ApplyPayment(double PaymentAmount, const std::string& PaymentIndexList = {});
    // Gives back what the listed rows apply; an empty or bad list changes nothing.
    void ClearPayments(const std::string& PaymentIndexList = {});
    // Adds a row made elsewhere under its own Key; always Empty.
    rt::Variant AddItem(const rt::Variant& NewPaymentTransaction);

    // -1 when CheckNumber is already used on the account, else 0. Used means: a stored cheque of
    // the account whose number reads as CheckNumber (stored cheques whose number is in the
    // comma-separated exception list count as free, and so does the stored cheque excludedCheckID),
    // or a cheque row of the list on the account with that number that is not the cheque under
    // test: not the same record as `current`, and not CurrentCheckID when that is above 0.
    // A non-numeric entry of the exception list raises 13.
    std::int32_t ValidateCheckNumber(std::int32_t FinancialEntityID, std::string_view ExceptionCheckNumbers,
                                     double CheckNumber, std::int32_t CurrentCheckID = 0,
                                     std::int32_t excludedCheckID = 0, const clsCheck* current = nullptr) const;
    // The highest number, read as a number, of the account's stored cheques whose operations are
    // live and not the list's own operation; 0 when there is none. The exception list has no effect.
    double GetMaxCheckNumber(std::int32_t FinancialEntityID, std::string_view ExceptionCheckNumbers = {}) const;
    // The cheque numbers of the list's cheque rows, in list order, joined with commas.
    std::string AllCheckNumbers();

    std::string className() const override { return "clsPaymentTransactions"; }
    const rt::MemberTable& memberTable() const override;

private:
    // The late-bound form of ValidateCheckNumber: the extra condition may only exclude one
    // stored cheque (" AND CheckID<>" and its id); any other text raises 5.
    std::int32_t validateCheckNumberCall(std::int32_t FinancialEntityID, const std::string& ExceptionCheckNumbers,
                                         const rt::Variant& CheckNumber, std::int32_t CurrentCheckID,
                                         const std::string& ExtraCondition);
    double maxCheckNumberCall(std::int32_t FinancialEntityID, const std::string& ExceptionCheckNumbers) {
        return GetMaxCheckNumber(FinancialEntityID, ExceptionCheckNumbers);
    }
    void loadRows();
};

}  // namespace finance
