// The items of a package, keyed "ID" and their PackageItemID, or the units still in production
// of some sale order lines, keyed "ID" and their DocumentItemID. New records take ID-1, ID-2 ...
#pragma once

#include <cstdint>
#include <string>

#include "logistics/clsPackageItem.h"
#include "model/RecordList.h"

namespace logistics {

class clsPackageItems : public model::RecordList<clsPackageItem> {
public:
    // Appends the package's items in database order; nothing for an id of 0 or less.
    void Load(std::int32_t PackageID);
    // Saves every item in one transaction.
    void Save();
    // Removes the row of every item held, in one transaction.
    void RemoveDeleted();
    // Appends, one per line, the units still in production of the lines listed in IDs (line ids
    // separated by commas; blanks and empty entries are skipped). A list holding anything but
    // whole numbers is refused with a message and nothing is read; an empty one reads nothing.
    void LoadItemsInProduction(const std::string& IDs);

    std::string className() const override { return "clsPackageItems"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
