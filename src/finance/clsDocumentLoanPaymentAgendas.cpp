/*
 * Loads, saves and purges a loan's schedule by passing the list to the shared list functions.
 */
#include "finance/clsDocumentLoanPaymentAgendas.h"

#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace finance {

void clsDocumentLoanPaymentAgendas::Load(std::int32_t documentID) {
    if (documentID <= 0) return;
    // A row that was marked deleted by its record's Save is left out of later loads.
    model::loadList<clsDocumentLoanPaymentAgenda>(
        *this, "SELECT * FROM [docDocumentLoanPaymentAgenda] WHERE [DeletedOn] Is Null AND [DocumentID] = ?",
        {rt::Variant(documentID)}, "DocumentLoanPaymentAgendaID");
}

void clsDocumentLoanPaymentAgendas::Save() {
    model::saveEach(*this, &clsDocumentLoanPaymentAgenda::DocumentLoanPaymentAgendaID);
}

// Makes no test of DeletedOn: live records in the list lose their rows too.
void clsDocumentLoanPaymentAgendas::RemoveDeleted() { model::deleteEach(*this); }

const rt::MemberTable& clsDocumentLoanPaymentAgendas::memberTable() const {
    using C = clsDocumentLoanPaymentAgendas;
    static const rt::MemberTable table = storedListMembers<C>();
    return table;
}

}  // namespace finance
