// One sales-rep commission of a document: a docDocumentCommission row. The payment document
// that paid it (DestinationDocumentID) is not held here, and a save leaves it as stored.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace model {

class clsDocumentCommission : public RecordOf<clsDocumentCommission> {
public:
    std::int32_t DocumentCommissionID = 0;
    std::int32_t DocumentID = 0;
    std::int32_t ContactID = 0;         // the sales rep, an employee's contact
    std::int32_t BusinessEntityID = 0;  // the business entity whose contact is the sales rep
    double CommissionPerc = 0;          // on a scale of 100
    double Amount = 0;
    std::int32_t CreatedBy = 0;
    rt::Variant CreatedOn;
    std::int32_t DeletedBy = 0;
    rt::Variant DeletedOn;
    std::int16_t CommissionTypeID = 0;  // 0: on the document total; other: on the commission base

    // Inserts the row (DocumentCommissionID 0 or less) or updates it, and takes back its key.
    // Only the record's own columns are written.
    void Save();
    // Writes DeletedOn and DeletedBy to the stored row; a row that no longer exists fails (3021).
    void SaveDelete();
    // Rereads the row of DocumentCommissionID (nothing for 0 or less).
    void Load();

    static const Columns<clsDocumentCommission>& columns();
    std::string className() const override { return "clsDocumentCommission"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
