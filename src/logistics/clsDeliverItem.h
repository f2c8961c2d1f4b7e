// One deliverable item of an order: a product and matrix combination (a kit component by its
// component, a line without a product by the line) with the quantity ordered, the quantity
// delivered so far and what a delivery line needs of the order's line. A plain record.
#pragma once

#include <cstdint>
#include <string>

#include "model/Record.h"

namespace logistics {

class clsDeliverItem : public model::RecordOf<clsDeliverItem> {
public:
    std::int32_t DocumentItemID = 0;  // the first order line of the item (a kit's line for its components)
    std::string Description;
    double Quantity = 0;  // ordered, summed over the lines of the item
    std::int32_t ProductID = 0;
    std::int32_t ParentProductID = 0;
    double QtyDelivered = 0;
    std::string ProductKey;
    std::string ProductSupplierKey;
    std::string Unit;
    double UnitPrice = 0;
    double DiscountPerc = 0;
    std::int16_t TaxTypeID = 0;
    double TaxPerc = 0;
    double RetentionPerc = 0;
    double CostPrice = 0;
    double ApplyGlobalDiscount = 0;  // -1 or 0
    bool IsConsigned = false;
    std::string MatrixKey1;
    std::string MatrixKey2;
    std::int32_t DepotID = 0;

    // What is still to deliver: ordered less delivered.
    double pending() const noexcept { return Quantity - QtyDelivered; }

    static const model::Columns<clsDeliverItem>& columns();
    std::string className() const override { return "clsDeliverItem"; }
    const rt::MemberTable& memberTable() const override;
};

}  // namespace logistics
