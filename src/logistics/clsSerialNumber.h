// One serial number of a product that enters (Quantity 1) or leaves (-1) a depot with a document
// line: a docDocumentSerialNumber row, with its pallet, lot, status, rack position and comments.
// Every field is also reachable by name late-bound, for the file import. Save writes every
// column the record knows (the stamps as loaded, so an update keeps them) and leaves the others
// as stored.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace logistics {

class clsSerialNumber : public model::RecordOf<clsSerialNumber> {
public:
    static constexpr const char* kTable = "docDocumentSerialNumber";
    static constexpr const char* kKeyColumn = "DocumentSerialNumberID";

    std::int32_t DocumentSerialNumberID = 0;
    std::int32_t DocumentID = 0;
    std::int32_t Quantity = 0;
    std::int32_t ProductID = 0;
    std::string SerialNumber;
    std::int32_t DepotID = 0;
    rt::Variant CancelledOn;
    std::int32_t CancelledBy = 0;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    // The document line; until the editor's save, the number in the line's collection key.
    std::int32_t DocumentItemID = 0;
    std::int32_t PaletID = 0;
    std::string LotNumber;
    std::int16_t StatusID = 0;
    std::string RackPosition;
    std::string Comments;
    // In memory only.
    bool Marked = false;
    std::string ItemSerialNumberKey;
    // Set by callers when the record must be written; clsSerialNumbers.Save writes only these,
    // and nothing clears it.
    bool Dirty = false;

    // Inserts the row (DocumentSerialNumberID 0 or less) or updates it, and leaves the row's key
    // in DocumentSerialNumberID. SerialNumber is written as text even when empty. A failure rolls
    // back and raises.
    void Save();
    // Rereads the row of DocumentSerialNumberID (nothing for 0 or less, or when there is no row).
    void Load();
    // Removes the row of DocumentSerialNumberID for good.
    void Delete();

    static const model::Columns<clsSerialNumber>& columns();
    std::string className() const override { return "clsSerialNumber"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
