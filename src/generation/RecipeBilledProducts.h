// The contract products billed for one compounded recipe product. An ingredient on a line of the
// recipe's supply contract is billed as that line (its alias, else its description, in the
// line's unit); any other is replaced by its billable components (orgProductComponent rows with
// Facturar), expanded in turn. Several lines of the product are settled by a chooser; a
// cancelled choice counts as no line.
//
// A component path that comes back to a product already being expanded stops the addition with
// a message naming the product, and nothing of it is kept. A unit without a conversion to the
// product's unit is told (naming product and unit) and counts as a factor of 0.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "model/clsProducts.h"
#include "platform/engine/DataLayer.h"

namespace generation {

class RecipeBilledProducts {
public:
    // Offers the contract lines (columns Description and ProductID, standing on the first row);
    // gives the chosen description, nothing when cancelled.
    using LineChooser = std::function<std::optional<std::string>(const engine::RecordsetRef&)>;

    RecipeBilledProducts(std::string contractNumber, LineChooser chooseLine);

    // The billed products, keyed "ID" ProductID "-" description, in the order first added.
    model::clsProducts Products;

    // Adds Quantity of ProductID (in the product's unit) to Products. Raises when the billable
    // components form a cycle; Products is then as it was.
    void AddBilledProduct(std::int32_t ProductID, double Quantity);
    // The contract line of the product: its unit and description (alias first).
    bool GetContractProduct(std::int32_t ProductID, std::string& Unit, std::string& Description);
    // GetProductUnitFactor, with a missing conversion told and read as 0.
    static double UnitFactor(std::int32_t ProductID, const std::string& Unit);

private:
    struct Addition {
        std::string key;
        std::int32_t productID;
        double quantity;
        std::string unit, description;
    };
    void expand(std::int32_t ProductID, double Quantity, std::vector<std::int32_t>& path,
                std::vector<Addition>& additions);

    std::string contractNumber_;
    LineChooser chooseLine_;
};

}  // namespace generation
