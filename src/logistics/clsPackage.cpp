/*
 * Writes and reads a sale order's package together with its items. Save works in a fixed order
 * inside one transaction: the row first, because its key goes into the package code and into the
 * items, then the code, then the items. Load fills the record and passes its id to the item list,
 * while Delete touches the package row alone.
 */
#include "logistics/clsPackage.h"

#include "model/EngineAccess.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

const model::Columns<clsPackage>& clsPackage::columns() {
    using C = clsPackage;
    using model::Rule;
    static const model::Columns<C> cols{
        {1, "PackageID", &C::PackageID},         {2, "SaleOrderID", &C::SaleOrderID},
        {3, "StatusID", &C::StatusID},           {4, "PackageNumber", &C::PackageNumber},
        {5, "PackageCode", &C::PackageCode},     {6, "DateStatus", &C::DateStatus},
        {7, "VehicleID", &C::VehicleID},         {8, "Printed", &C::Printed, Rule::FlagFromNumber},
        {9, "TextPositionX", &C::TextPositionX}, {10, "BarcodePositionX", &C::BarcodePositionX},
    };
    return cols;
}

clsPackageItems& clsPackage::PackageItems() {
    // Created on demand, so Save can walk the list even when no item was ever added.
    if (!items_) items_ = std::make_shared<clsPackageItems>();
    return *items_;
}

std::string clsPackage::code(std::int32_t SaleOrderID, std::int32_t PackageID) {
    return engine::Pad(rt::Variant(SaleOrderID), 6, "0") + engine::Pad(rt::Variant(PackageID), 6, "0");
}

void clsPackage::Save() {
    const std::int32_t kept = PackageID;
    try {
        engine::DataLayer& db = model::dataLayer();
        engine::Transaction tx(db);
        model::SaveOptions options;
        options.skipEmpty = false;
        PackageID = model::saveRecord(*this, kPackageTable, kPackageKey, PackageID, options);
        // A new package has no key until its row is inserted, so the code can't go into that first
        // write and follows as an update.
        db.ExecuteNonQuery("UPDATE [docPackage] SET [PackageCode] = ? WHERE [PackageID] = ?",
                           {rt::Variant(code(SaleOrderID, PackageID)), rt::Variant(PackageID)});
        for (const auto& item : PackageItems()) item->PackageID = PackageID;
        PackageItems().Save();
        tx.commit();
    } catch (...) {
        // For a new package with PackageID 0 whose insert gave 56, a later failure puts 0 back;
        // keeping 56 would make the next Save look for a row that was rolled back.
        PackageID = kept;
        throw;
    }
}

void clsPackage::Load() {
    if (PackageID <= 0) return;
    model::loadRecord(*this, kPackageTable, kPackageKey, PackageID);
    PackageItems().Load(PackageID);
}

void clsPackage::Delete() { model::deleteRecord(kPackageTable, kPackageKey, PackageID); }

const rt::MemberTable& clsPackage::memberTable() const {
    using C = clsPackage;
    static const rt::MemberTable table = model::recordMembers(
        columns().set(),
        {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace logistics
