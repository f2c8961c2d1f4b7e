// One product entry: 18 columns of an orgProduct row reached through Value, and work fields
// (quantities, unit, boxes per pallet, matrix values) that only the callers fill. Save writes
// only the columns the record knows, so the row's other stored values stay, and reads a new
// row's key back.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace model {

class clsProduct : public RecordOf<clsProduct> {
public:
    std::int32_t ProductID = 0;  // in the customs-entry list: the entry's ProductImportID
    std::int32_t AltID = 0;      // the rack tools keep the document line's id here
    std::string ProductKey;      // in party lists the party's reference; customs entries: the number
    std::string Category1;
    std::string Category2;
    std::string Category3;
    std::string Category4;
    std::string ProductName;
    double PriceList = 0;
    std::int32_t TimeDuration = 0;
    std::int32_t CurrencyID = 0;
    std::int32_t UserID = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    std::int32_t CreatedBy = 0;
    rt::Variant CreatedOn;
    // Work fields, outside Value.
    double Quantity = 0;  // stock present, document quantity or quantity delivered
    double QtyRack = 0;   // quantity already placed in rack positions
    std::string Unit;     // the product's unit in the recipe tools
    std::int16_t BoxesPerPallet = 0;
    double QtyPresent = 0;
    double QtyToDeliver = 0;  // quantity still to deliver
    std::int32_t TaxTypeID = 0;
    double TaxPerc = 0;
    std::string MatrixKey1;
    std::string MatrixKey2;

    // Updates the row of ProductID (any id but 0) or inserts a new one and takes back its key.
    // A failure rolls back and raises.
    void Save();
    // Rereads the row of ProductID (nothing for 0 or less); other columns of the row are ignored.
    void Load();

    static const Columns<clsProduct>& columns();
    std::string className() const override { return "clsProduct"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace model
