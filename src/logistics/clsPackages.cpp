/*
 * Loads, places, saves and looks up the packages of one sale order. Each loaded package gets its
 * items through its own list, at the cost of one more query per package. The label places are
 * worked out anew at every save, so the list order decides them and values set by hand or read
 * from the database are lost.
 */
#include "logistics/clsPackages.h"

#include "model/RecordListSave.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace logistics {

void clsPackages::Load(std::int32_t SaleOrderID) {
    if (SaleOrderID <= 0) return;
    model::loadList<clsPackage>(*this, "SELECT * FROM [docPackage] WHERE [SaleOrderID] = ?", {rt::Variant(SaleOrderID)},
                                kPackageKey,
                                [](clsPackage& p, const engine::RowValues&) { p.PackageItems().Load(p.PackageID); });
}

void clsPackages::Save() {
    std::int32_t step = 0;
    for (const auto& p : *this) {
        // The third package has step 220, so its barcode goes to 320 and its text to 330. The
        // fields change before anything is written and keep the new places even if the save fails.
        p->BarcodePositionX = 100 + step;
        p->TextPositionX = 110 + step;
        step += 110;
    }
    model::saveEach(*this, &clsPackage::PackageID);
}

void clsPackages::RemoveDeleted() { model::deleteEach(*this); }

std::shared_ptr<clsPackage> clsPackages::GetPackage(std::int32_t PackageNumber) const {
    for (const auto& p : *this)
        if (p->PackageNumber == PackageNumber) return p;
    return nullptr;
}

const rt::MemberTable& clsPackages::memberTable() const {
    using C = clsPackages;
    static const rt::MemberTable table = [] {
        rt::MemberTable t;
        addCollectionMembers<C>(t);
        for (rt::Member m : {rt::method("Load", &C::Load), rt::method("Save", &C::Save),
                             rt::method("RemoveDeleted", &C::RemoveDeleted), rt::method("GetPackage", &C::GetPackage)})
            t.add(std::move(m));
        return t;
    }();
    return table;
}

}  // namespace logistics
