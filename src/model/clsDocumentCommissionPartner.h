// One partner commission of a document: a docDocumentCommissionPartner row.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace model {

class clsDocumentCommissionPartner : public RecordOf<clsDocumentCommissionPartner> {
public:
    std::int32_t DocumentCommissionID = 0;
    std::int32_t DocumentID = 0;
    std::int32_t EmployeeID = 0;
    double CommissionPerc = 0;  // on a scale of 100
    double Amount = 0;
    std::int32_t PartnerID = 0;
    std::int32_t PartnerPositionID = 0;
    std::int32_t CreatedBy = 0;
    rt::Variant CreatedOn;
    std::int32_t DeletedBy = 0;
    rt::Variant DeletedOn;
    std::int16_t PartnerLevelID = 0;
    std::int16_t PartnerStatusID = 0;
    std::int16_t LevelCommissionID = 0;

    // Inserts the row (DocumentCommissionID 0 or less) or updates it, and takes back its key.
    // Only the record's own columns are written. A failure rolls back and raises.
    void Save();
    // Rereads the row of DocumentCommissionID (nothing for 0 or less).
    void Load();
    // Writes DeletedOn and DeletedBy to the stored row; a row that no longer exists fails (3021).
    void SaveDelete();

    static const Columns<clsDocumentCommissionPartner>& columns();
    std::string className() const override { return "clsDocumentCommissionPartner"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
