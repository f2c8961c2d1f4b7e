/*
 * Keeps the rows that link a CFDi's counterpart to the current company. One function looks up the
 * company's financial entity for the party and creates nothing; the other writes the supplier
 * record, choosing between insert and update by a lookup made just before. Both take the company
 * from the engine, so the result depends on which company is current.
 */
#include "registration/CounterpartRecords.h"

#include "model/clsDocument.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "registration/SatRegisterRows.h"

namespace registration {

std::int32_t companyFinancialEntity(engine::Engine& eng, std::int32_t BusinessEntityID, std::int16_t type) {
    // The row belongs to the company, and the party is in FinancialBusinessEntityID. The parameter
    // BusinessEntityID therefore binds to the last placeholder, not to the column of its own name.
    return engine::toId(eng.Dlookupvalue(
        "FinancialEntityID", "orgFinancialEntity",
        "FinancialEntityTypeID=? AND DeletedOn is Null AND BusinessEntityID=? AND FinancialBusinessEntityID=?",
        {rt::Variant(type), rt::Variant(eng.OwnedBusinessEntityID()), rt::Variant(BusinessEntityID)}));
}

void refreshSupplierRecord(engine::Engine& eng, const model::clsDocument& doc, std::int32_t BusinessEntityID) {
    auto& db = eng.db();
    const std::int32_t supplier = engine::toId(db.ExecuteScalar(
        "SELECT SupplierID FROM orgSupplier WHERE DeletedOn is Null AND BusinessEntityID=? AND OwnedBusinessEntityID=?",
        {rt::Variant(BusinessEntityID), rt::Variant(eng.OwnedBusinessEntityID())}));
    if (supplier == 0) {
        insertSatRow(db, "orgSupplier",
                     {{"CreatedOn", storedNow()},
                      {"CreatedBy", rt::Variant(eng.UserID())},
                      {"OwnedBusinessEntityID", rt::Variant(eng.OwnedBusinessEntityID())},
                      {"BusinessEntityID", rt::Variant(BusinessEntityID)},
                      {"CurrencyID", rt::Variant(doc.CurrencyID)}});
        return;
    }
    // On a live record just the currency changes; its creation stamp and owner stay as they were.
    db.ExecuteNonQuery("UPDATE orgSupplier SET CurrencyID=? WHERE SupplierID=?",
                       {rt::Variant(doc.CurrencyID), rt::Variant(supplier)});
}

}  // namespace registration
