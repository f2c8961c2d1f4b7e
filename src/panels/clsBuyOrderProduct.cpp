/*
 * Maps one BuyOrderProduct row to an object and stores it with its own SQL statements. The column
 * table gives each field a position, and Save collects its values through those positions. The
 * table, the loop in Save and the column lists of both statements therefore have to keep the same
 * order.
 */
#include "panels/clsBuyOrderProduct.h"

#include "model/EngineAccess.h"
#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "platform/engine/DataLayer.h"
#include "runtime/Error.h"
#include "runtime/MemberHelpers.h"

namespace panels {

const model::Columns<clsBuyOrderProduct>& clsBuyOrderProduct::columns() {
    using C = clsBuyOrderProduct;
    // Built once, on the first call, and shared by every record of the class.
    static const model::Columns<C> cols{
        {1, "ProductID", &C::ProductID}, {2, "Description", &C::Description},
        {3, "Required", &C::Required},   {4, "Existence", &C::Existence},
        {5, "Requested", &C::Requested}, {6, "BusinessEntityID", &C::BusinessEntityID},
        {7, "Balance", &C::Balance},     {8, "ProductKey", &C::ProductKey},
        {9, "TaxTypeID", &C::TaxTypeID},
    };
    return cols;
}

void clsBuyOrderProduct::Save() {
    engine::DataLayer& db = model::dataLayer();
    engine::Params values;
    // Positions 2 to 9 run from Description to TaxTypeID, as the placeholders do in both
    // statements. Position 1, ProductID, stays out of the written columns.
    for (int i = 2; i <= 9; ++i) values.push_back(Value(rt::Variant(i)));
    engine::Transaction unit(db);
    if (ProductID > 0) {
        // The ninth value goes last because it fills the WHERE placeholder, after the eight of the
        // SET list.
        values.emplace_back(ProductID);
        if (db.ExecuteNonQuery("UPDATE [BuyOrderProduct] SET Description=?, Required=?, Existence=?, Requested=?, "
                               "BusinessEntityID=?, Balance=?, ProductKey=?, TaxTypeID=? WHERE [ProductID] = ?",
                               values) == 0)
            rt::raise(rt::err::InvalidProcedureCall,
                      "No hay un renglón del producto " + std::to_string(ProductID) + " en BuyOrderProduct");
    } else {
        db.ExecuteNonQuery(
            "INSERT INTO [BuyOrderProduct] (Description, Required, Existence, Requested, "
            "BusinessEntityID, Balance, ProductKey, TaxTypeID) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            values);
    }
    // Reached only when the statement worked: an update that matched no row has already raised, so
    // neither the commit nor clearChanged runs for it.
    unit.commit();
    clearChanged();
}

void clsBuyOrderProduct::Load() {
    if (ProductID <= 0) return;
    model::RecordsetGuard rs =
        model::openQuery("SELECT * FROM [BuyOrderProduct] WHERE [ProductID] = ?", {rt::Variant(ProductID)});
    if (!rs->eof()) readRow(*rs);
}

void clsBuyOrderProduct::Delete() { model::deleteRecord("BuyOrderProduct", "ProductID", ProductID); }

const rt::MemberTable& clsBuyOrderProduct::memberTable() const {
    using C = clsBuyOrderProduct;
    static const rt::MemberTable table = model::recordMembers(
        columns().set(),
        {rt::method("Save", &C::Save), rt::method("Load", &C::Load), rt::method("Delete", &C::Delete)});
    return table;
}

}  // namespace panels
