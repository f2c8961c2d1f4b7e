// The packages of a sale order, keyed "ID" and their PackageID; new ones ID-1, ID-2 ...
#pragma once

#include <cstdint>
#include <memory>

#include "logistics/clsPackage.h"
#include "model/RecordList.h"

namespace logistics {

class clsPackages : public model::RecordList<clsPackage> {
public:
    // Appends the sale order's packages, each with its items; nothing for an id of 0 or less.
    void Load(std::int32_t SaleOrderID);
    // Places the packages on the label in list order (barcode 100, text 110, then 110 further
    // for each next one) and saves them all in one transaction.
    void Save();
    // Removes the row of every package held (their items stay), in one transaction.
    void RemoveDeleted();
    // The first package, in list order, with this number; none when no package has it.
    std::shared_ptr<clsPackage> GetPackage(std::int32_t PackageNumber) const;

    std::string className() const override { return "clsPackages"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
