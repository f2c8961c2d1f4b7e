/*
 * Collects the units of a product without repeats. Load reads the product's single row and passes
 * each new unit name to Add, which makes the entry and files it under that name. The class is also
 * registered, so it can be created by its name.
 */
#include "model/clsUnits.h"

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/Recordset.h"
#include "runtime/Convert.h"
#include "runtime/MemberHelpers.h"
#include "runtime/Registry.h"

namespace model {

RT_REGISTER_CLASS("Document.clsUnits", clsUnits);

std::shared_ptr<clsUnit> clsUnits::Add(std::string& Key) {
    auto unit = std::make_shared<clsUnit>();
    unit->Key = Key;
    items_.add(unit, Key);
    return unit;
}

void clsUnits::Load(std::int32_t ProductID) {
    if (ProductID <= 0) return;
    try {
        RecordsetGuard rs =
            openQuery("SELECT ProductID, [Unit], [UnitSale], [UnitBuy], [UnitFiscal] From orgProduct WHERE ProductID=?",
                      {rt::Variant(ProductID)});
        if (rs->eof()) return;
        for (const char* column : {"Unit", "UnitSale", "UnitBuy", "UnitFiscal"}) {
            const rt::Variant v = rs->value(std::string_view(column));
            // A Null column becomes an empty name, which the next test skips.
            std::string name = v.isNull() ? std::string() : rt::CStr(v);
            // Add would fail on a key already held, so repeats are left out here. Unit "PZA",
            // UnitSale "pza", UnitBuy Null and UnitFiscal "H87" give two entries, PZA and H87.
            if (name.empty() || items_.contains(name)) continue;
            Add(name)->UnitName = name;
        }
    } catch (const std::exception& e) {
        showFailure("Load Units", e);
    }
}

const rt::MemberTable& clsUnits::memberTable() const {
    using C = clsUnits;
    static const rt::MemberTable table{
        rt::method("Add", &C::Add),
        rt::method("Item", &C::Item),
        rt::propertyGet("Count", &C::Count),
        rt::method("Remove", &C::Remove),
        rt::propertyGet("NewEnum", &C::enumerated),
        rt::propertyGet("_NewEnum", &C::enumerated),
        rt::method("Load", &C::Load),
    };
    return table;
}

}  // namespace model
