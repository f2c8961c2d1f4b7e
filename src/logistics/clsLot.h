// One lot movement of a document line: a docDocumentLot row. Quantity is signed (positive into
// the depot, negative out of it); the record stores what it is given. Save writes every column
// the record knows, the soft-delete stamps included, and leaves the others as stored.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace logistics {

class clsLot : public model::RecordOf<clsLot> {
public:
    static constexpr const char* kTable = "docDocumentLot";
    static constexpr const char* kKeyColumn = "DocumentLotID";

    std::int32_t DocumentLotID = 0;
    std::int32_t DocumentID = 0;
    std::int32_t DocumentItemID = 0;
    double Quantity = 0;
    std::int32_t ProductID = 0;
    std::string Lot;
    rt::Variant ExpirationDate;
    std::int32_t DepotID = 0;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant CancelledOn;
    std::int32_t CancelledBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    // The sign (+1 or -1) with which the quantity is shown and entered for the open document;
    // never stored.
    std::int16_t Coef = 0;

    // Inserts the row (DocumentLotID 0 or less) or updates it, and leaves the row's key in
    // DocumentLotID. A failure rolls back and raises.
    void Save();
    // Rereads the row of DocumentLotID (nothing for 0 or less, or when there is no such row).
    void Load();
    // Removes the row of DocumentLotID for good.
    void Delete();

    static const model::Columns<clsLot>& columns();
    std::string className() const override { return "clsLot"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
