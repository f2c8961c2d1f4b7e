// The payment rows of documents: loaded per document, saved, and turned into new financial
// operations with the rows that apply them.
#pragma once

#include <cstdint>

#include "finance/clsDocumentPayment.h"
#include "model/RecordList.h"

namespace finance {

class clsDocumentPayments : public model::RecordList<clsDocumentPayment> {
public:
    // The module of the operations SaveFinancialTransactions creates.
    std::int32_t FinancialOperationModuleID = 0;

    // Appends every payment row of the document, soft-deleted ones included, by DateOperation
    // (nothing for an id of 0 or below; the list is not emptied first).
    void Load(std::int32_t DocumentID);
    // Saves every record in list order, in one transaction; the first failure rolls back, puts
    // back the ids the records held and raises.
    void Save();
    // For every record whose FinancialOperationID is 0 or below, in one transaction: a new
    // financial operation (the paid document's party, the record's date, account, amount,
    // currency, form of payment, sign and rate, the amount in words, the list's module) and a new
    // payment row applying it to the record's document. Each record then holds the ids written
    // for it, so a second call writes nothing. The first failure rolls back, puts the ids back and
    // raises.
    void SaveFinancialTransactions();

    std::string className() const override { return "clsDocumentPayments"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace finance
