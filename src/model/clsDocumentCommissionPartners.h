// The partner commissions of one document, in list order.
#pragma once

#include <cstdint>

#include "model/RecordList.h"
#include "model/clsDocumentCommissionPartner.h"

namespace model {

class clsDocumentCommissionPartners : public RecordList<clsDocumentCommissionPartner> {
public:
    // Appends the live rows of the document (nothing for an id of 0 or below).
    void Load(std::int32_t ID);
    // Gives every record the document's id and saves each, in one transaction; the first
    // failure rolls back, puts back the ids the records held and raises.
    void Save(std::int32_t DocumentID);
    // Marks every record's stored row deleted, in one transaction.
    void SaveDelete();

    std::string className() const override { return "clsDocumentCommissionPartners"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
