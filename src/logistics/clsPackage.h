// One package of a sale order: a docPackage row with its number, status, vehicle, printed flag
// and label places (32-bit), and its items. Save stores the row and its code (the sale order and
// the package id, six digits each) and then the items, all given the package's id.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "logistics/clsPackageItems.h"
#include "model/Record.h"

namespace logistics {

inline constexpr const char* kPackageTable = "docPackage";
inline constexpr const char* kPackageKey = "PackageID";

class clsPackage : public model::RecordOf<clsPackage> {
public:
    std::int32_t PackageID = 0;
    std::int32_t SaleOrderID = 0;
    std::int32_t StatusID = 0;
    std::int32_t PackageNumber = 0;
    std::string PackageCode;
    rt::Variant DateStatus;
    std::int32_t VehicleID = 0;
    bool Printed = false;
    std::int32_t TextPositionX = 0;
    std::int32_t BarcodePositionX = 0;

    // The package's items, created empty on first use.
    clsPackageItems& PackageItems();

    // In one transaction: writes every column (a new row for PackageID 0 or less) and leaves the
    // row's key in PackageID; stores the package code in the row (the field keeps its value);
    // gives every item the package's id and saves them. A failure rolls back, keeps the earlier
    // PackageID and raises.
    void Save();
    // Rereads the row of PackageID (nothing for 0 or less) and appends its items.
    void Load();
    // Removes the row of PackageID; its items stay.
    void Delete();

    // "001234000056" for sale order 1234 and package 56.
    static std::string code(std::int32_t SaleOrderID, std::int32_t PackageID);

    static const model::Columns<clsPackage>& columns();
    std::string className() const override { return "clsPackage"; }
    const rt::MemberTable& memberTable() const override;

private:
    std::shared_ptr<clsPackageItems> items_;
};

}  // namespace logistics
