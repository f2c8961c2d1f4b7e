// One rack row of a document: how much of a product is put on (Quantity above 0) or taken from
// (below 0) a rack position, with the product's key and name joined in by the list's load. A row
// of quantity 0 belongs to no direction; saving a removal record (only DocumentRackID and the
// removal stamps set) rewrites the row that way, so no load finds it again.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace logistics {

inline constexpr const char* kDocumentRackTable = "docDocumentRack";
inline constexpr const char* kDocumentRackKey = "DocumentRackID";

class clsDocumentRack : public model::RecordOf<clsDocumentRack> {
public:
    std::int32_t DocumentRackID = 0;
    std::int32_t DocumentID = 0;
    std::int32_t DocumentItemID = 0;
    std::int32_t ProductID = 0;
    std::string ProductKey;
    double Quantity = 0;
    std::int16_t ProductConditionID = 0;
    std::string Serie;
    std::int32_t Lot = 0;
    rt::Variant ExpirationDate;
    std::string Rack;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    std::string Description;

    // Writes every column of the row (a new row for DocumentRackID 0 or less) and leaves the
    // row's key in DocumentRackID, so a second Save updates the same row.
    void Save();
    // Rereads the row of DocumentRackID (without the product's key and name).
    void Load();
    // Removes the row of DocumentRackID.
    void Delete();

    static const model::Columns<clsDocumentRack>& columns();
    std::string className() const override { return "clsDocumentRack"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
