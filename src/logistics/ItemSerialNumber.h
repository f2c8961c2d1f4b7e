// A range of serial numbers of one document line, SerialNumberFrom to SerialNumberTo: a
// docDocumentItemSerialNumber row; a row without SerialNumberTo stands for one serial number.
// Save writes the columns the record knows and reads a new row's key back after the insert, so
// a second Save updates that row.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace logistics {

class ItemSerialNumber : public model::RecordOf<ItemSerialNumber> {
public:
    static constexpr const char* kTable = "docDocumentItemSerialNumber";
    static constexpr const char* kKeyColumn = "DocumentItemSerialNumberID";

    std::int32_t DocumentItemSerialNumberID = 0;
    std::int32_t DocumentID = 0;
    std::int32_t DocumentItemID = 0;
    std::string SerialNumberFrom;
    std::string SerialNumberTo;
    std::int32_t ProductID = 0;

    // How many serial numbers the range holds: 1 without SerialNumberTo, else the numeric part of
    // SerialNumberTo minus that of SerialNumberFrom plus 1 (prefixes play no part; a reversed
    // range gives 0 or less). A numeric part that is not a number fails (13).
    double Quantity() const;
    // Inserts the row (DocumentItemSerialNumberID 0 or less) or updates it, and leaves the row's
    // key in DocumentItemSerialNumberID. A failure rolls back and raises.
    void Save();
    // Rereads the row of DocumentItemSerialNumberID (nothing for 0 or less, or when there is none).
    void Load();
    // Removes the row of DocumentItemSerialNumberID for good.
    void Delete();

    static const model::Columns<ItemSerialNumber>& columns();
    std::string className() const override { return "ItemSerialNumber"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
