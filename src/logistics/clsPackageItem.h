// One unit of a sale order's line in a package: a docPackageItem row, with the code printed as
// its barcode and the places of its text and barcode on the label (32-bit, so long label runs do
// not overflow). EndProductionOn stays Null while the unit is in production.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace logistics {

inline constexpr const char* kPackageItemTable = "docPackageItem";
inline constexpr const char* kPackageItemKey = "PackageItemID";

class clsPackageItem : public model::RecordOf<clsPackageItem> {
public:
    std::int32_t PackageItemID = 0;
    std::int32_t PackageID = 0;
    std::int32_t SaleOrderID = 0;
    std::int32_t DocumentItemID = 0;
    std::int32_t ItemKeyID = 0;
    std::int32_t ProductID = 0;
    std::string Description;
    std::string ProductCode;
    rt::Variant EndProductionOn;
    std::int32_t TextPositionX = 0;
    std::int32_t BarcodePositionX = 0;

    // Writes every column (a new row for PackageItemID 0 or less) and leaves the row's key in
    // PackageItemID.
    void Save();
    // Rereads the row of PackageItemID (nothing for 0 or less).
    void Load();
    // Removes the row of PackageItemID.
    void Delete();

    static const model::Columns<clsPackageItem>& columns();
    std::string className() const override { return "clsPackageItem"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
