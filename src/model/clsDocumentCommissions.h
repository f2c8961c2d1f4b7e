// The sales-rep commissions of one document, in list order. The commissions tab keeps two: the
// rows shown and the stored rows removed from it (marked deleted at the next save).
#pragma once

#include <cstdint>

#include "model/RecordList.h"
#include "model/clsDocumentCommission.h"

namespace model {

class clsDocumentCommissions : public RecordList<clsDocumentCommission> {
public:
    // Appends the live rows of the document (nothing for an id of 0 or below).
    void Load(std::int32_t ID);
    // Saves every record, in one transaction (the caller sets DocumentID first); the first
    // failure rolls back, puts back the keys the records held and raises.
    void Save();
    // Marks every record's stored row deleted, in one transaction.
    void SaveDelete();

    std::string className() const override { return "clsDocumentCommissions"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
