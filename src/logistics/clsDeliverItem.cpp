/*
 * Ties the fields of one deliverable item to numbered column names and builds the member table
 * from that same list, so both always agree on names.
 */
#include "logistics/clsDeliverItem.h"

#include "model/RecordMembers.h"

namespace logistics {

const model::Columns<clsDeliverItem>& clsDeliverItem::columns() {
    using C = clsDeliverItem;
    // Built once, at the first call, and shared by all items; a new field needs an entry here to
    // be part of either table.
    static const model::Columns<C> cols{
        {1, "DocumentItemID", &C::DocumentItemID},
        {2, "Description", &C::Description},
        {3, "Quantity", &C::Quantity},
        {4, "ProductID", &C::ProductID},
        {5, "ParentProductID", &C::ParentProductID},
        {6, "QtyDelivered", &C::QtyDelivered},
        {7, "ProductKey", &C::ProductKey},
        {8, "ProductSupplierKey", &C::ProductSupplierKey},
        {9, "Unit", &C::Unit},
        {10, "UnitPrice", &C::UnitPrice},
        {11, "DiscountPerc", &C::DiscountPerc},
        {12, "TaxTypeID", &C::TaxTypeID},
        {13, "TaxPerc", &C::TaxPerc},
        {14, "RetentionPerc", &C::RetentionPerc},
        {15, "CostPrice", &C::CostPrice},
        {16, "ApplyGlobalDiscount", &C::ApplyGlobalDiscount},
        {17, "IsConsigned", &C::IsConsigned},
        {18, "MatrixKey1", &C::MatrixKey1},
        {19, "MatrixKey2", &C::MatrixKey2},
        {20, "DepotID", &C::DepotID},
    };
    return cols;
}

const rt::MemberTable& clsDeliverItem::memberTable() const {
    // The list of extras is empty: pending() is not passed on and stays a C++ calculation.
    static const rt::MemberTable table = model::recordMembers(columns().set(), {});
    return table;
}

}  // namespace logistics
