/*
 * Ties one packed unit to its docPackageItem row through a single column list and saves, loads or
 * deletes it by PackageItemID. The member table is built on the same list, with the three methods
 * added, so a column added there is also reachable by name.
 */
#include "logistics/clsPackageItem.h"

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

const model::Columns<clsPackageItem>& clsPackageItem::columns() {
    using C = clsPackageItem;
    static const model::Columns<C> cols{
        {1, "PackageItemID", &C::PackageItemID},
        {2, "PackageID", &C::PackageID},
        {3, "SaleOrderID", &C::SaleOrderID},
        {4, "DocumentItemID", &C::DocumentItemID},
        {5, "ItemKeyID", &C::ItemKeyID},
        {6, "ProductID", &C::ProductID},
        {7, "Description", &C::Description},
        {8, "ProductCode", &C::ProductCode},
        {9, "EndProductionOn", &C::EndProductionOn},
        {10, "TextPositionX", &C::TextPositionX},
        {11, "BarcodePositionX", &C::BarcodePositionX},
    };
    return cols;
}

void clsPackageItem::Save() {
    model::SaveOptions options;
    // Empty texts and zeros are written as well, so clearing a field in memory also clears it in
    // the row.
    options.skipEmpty = false;
    // The returned key is kept, so a second Save of an item that started at 0 updates the row just
    // inserted instead of adding another.
    PackageItemID = model::saveRecord(*this, kPackageItemTable, kPackageItemKey, PackageItemID, options);
}

void clsPackageItem::Load() { model::loadRecord(*this, kPackageItemTable, kPackageItemKey, PackageItemID); }

void clsPackageItem::Delete() { model::deleteRecord(kPackageItemTable, kPackageItemKey, PackageItemID); }

const rt::MemberTable& clsPackageItem::memberTable() const {
    using C = clsPackageItem;
    static const rt::MemberTable table = model::recordMembers(
        columns().set(),
        {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace logistics
