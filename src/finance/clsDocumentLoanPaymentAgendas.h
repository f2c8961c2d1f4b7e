// The payment schedule of one document's loan: its live docDocumentLoanPaymentAgenda rows, keyed
// "ID" followed by the row id (new rows "ID-1", "ID-2", ...).
#pragma once

#include <cstdint>

#include "finance/clsDocumentLoanPaymentAgenda.h"
#include "model/RecordList.h"

namespace finance {

class clsDocumentLoanPaymentAgendas : public model::RecordList<clsDocumentLoanPaymentAgenda> {
public:
    // Appends the live rows of the document (nothing for an id of 0 or less); records already
    // held stay.
    void Load(std::int32_t documentID);
    // Saves every record in list order, in one transaction; the first failure rolls back and
    // raises.
    void Save();
    // Removes every record's stored row for good, in one transaction.
    void RemoveDeleted();

    std::string className() const override { return "clsDocumentLoanPaymentAgendas"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace finance
