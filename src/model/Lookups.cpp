/*
 * Answers unit, stock and currency questions straight from the database, through the engine's data
 * layer. A conversion row names two units and how much of one equals how much of the other, and
 * may hold a pair in either order, so both unit lookups ask for both orders and then pick the
 * direction of the division. The stock lookup builds on them: it takes the quantity in base units
 * and divides it by the coefficient.
 */
#include "model/Lookups.h"

#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/DocumentServices.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace model {

namespace {

rt::Variant baseUnitOf(engine::DataLayer& db, std::int32_t productID) {
    return db.DLookup("Unit", "orgProduct", "ProductID=?", {rt::Variant(productID)});
}

}  // namespace

rt::Variant GetProductUnitFactor(std::int32_t productID, const std::string& unit) {
    engine::DataLayer& db = dataLayer();
    rt::Variant base = baseUnitOf(db, productID);
    if (base.isNull() || base.isEmpty() || base.toString().empty() || base.toString() == unit)
        return rt::Variant(std::int32_t{1});
    const std::string baseUnit = base.toString();
    // The product's own rows sort before the generic ones.
    RecordsetGuard q{
        db, db.GetRecordset("SELECT * FROM orgProductUnitConversion WHERE (ProductID=? or ProductID is Null or "
                            "ProductID=0) AND ((Unit1=? AND Unit2=?) OR (Unit2=? AND Unit1=?)) "
                            "ORDER BY ProductID desc",
                            {rt::Variant(productID), rt::Variant(unit), rt::Variant(baseUnit), rt::Variant(unit),
                             rt::Variant(baseUnit)})};
    engine::Recordset& rs = *q.rs;
    if (rs.eof()) return {};
    // With a row of 1 BOX = 12 PCS and base unit PCS, the factor of BOX is 12 / 1 = 12; a row
    // stored as 12 PCS = 1 BOX gives the same 12 through the other branch.
    if (rt::iequals(rs.value("Unit1").toString(), unit)) return rt::divide(rs.value("UnitQty2"), rs.value("UnitQty1"));
    return rt::divide(rs.value("UnitQty1"), rs.value("UnitQty2"));
}

double GetUnitConversionCoef(std::int32_t productID, const std::string& unitA, const std::string& unitB) {
    if (unitA == unitB || productID == 0 || unitA.empty() || unitB.empty()) return 0;
    engine::DataLayer& db = dataLayer();
    const engine::Params units{rt::Variant(unitA), rt::Variant(unitB), rt::Variant(unitA), rt::Variant(unitB)};
    engine::Params own{rt::Variant(productID)};
    own.insert(own.end(), units.begin(), units.end());
    RecordsetGuard q{db, db.GetRecordset("SELECT * FROM orgProductUnitConversion WHERE ProductID=? AND ((Unit1=? AND "
                                         "Unit2=?) OR (Unit2=? AND Unit1=?)) ORDER BY ProductID desc",
                                         own)};
    if (q.rs->eof()) {
        // Handed back before q.rs is overwritten, since the guard then knows only the second
        // recordset.
        db.Dispose(q.rs);
        q.rs = db.GetRecordset(
            "SELECT * FROM orgProductUnitConversion WHERE (ProductID =0 OR ProductID is Null) AND "
            "((Unit1=? AND Unit2=?) OR (Unit2=? AND Unit1=?)) ORDER BY ProductID desc",
            units);
        if (q.rs->eof()) return 0;
    }
    engine::Recordset& rs = *q.rs;
    double x = 0;
    double y = 0;
    if (rt::iequals(rs.value("Unit1").toString(), unitA)) {
        // Null quantities become 0 here, which the last line turns into "no conversion" instead of
        // a division by zero.
        x = rt::CDbl(engineGetValue(rs.value("UnitQty1")));
        y = rt::CDbl(engineGetValue(rs.value("UnitQty2")));
    } else {
        x = rt::CDbl(engineGetValue(rs.value("UnitQty2")));
        y = rt::CDbl(engineGetValue(rs.value("UnitQty1")));
    }
    // For 12 PCS = 1 BOX, unitA PCS and unitB BOX give 12 / 1 = 12; with the units swapped the
    // result is 1 / 12.
    return x != 0 && y != 0 ? x / y : 0;
}

rt::Variant GetProductQuantityPresent(std::int32_t productID, std::int32_t depotID, const std::string& unit,
                                      const std::string& matrixKey1, const std::string& matrixKey2) {
    try {
        engine::DataLayer& db = dataLayer();
        rt::Variant quantity = engine::productQuantityPresent(db, productID, depotID, matrixKey1, matrixKey2);
        if (!unit.empty() && !quantity.isEmpty()) {
            const std::string baseUnit = baseUnitOf(db, productID).toString();
            if (unit != baseUnit && !baseUnit.empty()) {
                double c = GetUnitConversionCoef(productID, baseUnit, unit);
                // No known conversion leaves the quantity as it was counted, in base units.
                if (c == 0) c = 1;
                // 30 PCS asked for in BOX of 12 become 30 / 12 = 2.5.
                quantity = rt::divide(quantity, rt::Variant(c));
            }
        }
        return quantity;
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), "Validación");
        return {};
    }
}

std::int16_t GetCurrencyIDBySymbol(const std::string& intlSymbol) {
    rt::Variant v = dataLayer().DLookup("CurrencyID", "engRefCurrency", "IntlSymbol=?", {rt::Variant(intlSymbol)});
    // A symbol without a row is brought to 0 before the conversion to 16 bits.
    return rt::CInt(engineGetValue(v));
}

}  // namespace model
