/*
 * Ties a product to its orgProduct row. The column list names the eighteen columns that Save and
 * Load exchange with the row, and the member table adds the work fields to them. Both operations
 * go by ProductID, which Save replaces with the key it gets back.
 */
#include "model/clsProduct.h"

#include "model/RecordMembers.h"
#include "model/RecordStore.h"
#include "runtime/MemberHelpers.h"

namespace model {

namespace {
constexpr const char* kProductTable = "orgProduct";
constexpr const char* kProductKey = "ProductID";
}  // namespace

const Columns<clsProduct>& clsProduct::columns() {
    using C = clsProduct;
    static const Columns<C> cols{
        {1, "ProductID", &C::ProductID},
        {2, "AltID", &C::AltID},
        {3, "ProductKey", &C::ProductKey},
        {4, "Category1", &C::Category1},
        {5, "Category2", &C::Category2},
        {6, "Category3", &C::Category3},
        {7, "Category4", &C::Category4},
        {8, "ProductName", &C::ProductName},
        {9, "PriceList", &C::PriceList},
        {10, "TimeDuration", &C::TimeDuration},
        {11, "CurrencyID", &C::CurrencyID},
        {12, "UserID", &C::UserID},
        {13, "DeletedOn", &C::DeletedOn, Rule::EngineDate},
        {14, "DeletedBy", &C::DeletedBy},
        {15, "CreatedBy", &C::CreatedBy},
        {16, "CreatedOn", &C::CreatedOn, Rule::EngineDate},
        {17, "TaxTypeID", &C::TaxTypeID},
        {18, "TaxPerc", &C::TaxPerc},
    };
    return cols;
}

void clsProduct::Save() {
    SaveOptions options;
    options.skipEmpty = false;  // an empty text is written as Null
    // With this off, only a ProductID of 0 inserts: -5 updates row -5, where a clsModuleFile with
    // key -5 would be inserted.
    options.updateWhenPositive = false;
    ProductID = saveRecord(*this, kProductTable, kProductKey, ProductID, options);
}

void clsProduct::Load() { loadRecord(*this, kProductTable, kProductKey, ProductID); }

const rt::MemberTable& clsProduct::memberTable() const {
    using C = clsProduct;
    // The work fields are listed here and not in columns(), so they can be reached by name but are
    // not saved. Moving one into columns() would make it part of the row. TaxTypeID and TaxPerc
    // are declared among the work fields but are columns 17 and 18, so they are saved.
    static const rt::MemberTable table = recordMembers(
        columns().set(),
        {rt::field("Quantity", &C::Quantity), rt::field("QtyRack", &C::QtyRack), rt::field("Unit", &C::Unit),
         rt::field("BoxesPerPallet", &C::BoxesPerPallet), rt::field("QtyPresent", &C::QtyPresent),
         rt::field("QtyToDeliver", &C::QtyToDeliver), rt::field("MatrixKey1", &C::MatrixKey1),
         rt::field("MatrixKey2", &C::MatrixKey2), rt::method("Save", &C::Save), rt::method("Load", &C::Load)});
    return table;
}

}  // namespace model
