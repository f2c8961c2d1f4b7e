// What the depot validation shows and decides, without its window: the depots offered, and per
// pending product the quantity present in the chosen depot and what can be delivered from it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace model {
class clsProducts;
}  // namespace model

namespace logistics {

struct DepotQuantityRow {
    std::string key;  // the product's key in the stock list
    std::int32_t ProductID = 0;
    std::string ProductKey;
    std::string ProductName;
    std::string MatrixKey1;
    std::string MatrixKey2;
    double pending = 0;
    double present = 0;    // never below 0
    double available = 0;  // the smaller of pending and present
    bool covered() const noexcept { return pending <= present; }
};

// The live depots of the company (or of no company), by name: (DepotID, DepotName).
std::vector<std::pair<std::int32_t, std::string>> deliveryDepots();

// One row per product of the list known to orgProduct, in list order. A product of type 3 counts
// what its components present in the depot allow; any other its own stock for its matrix keys.
std::vector<DepotQuantityRow> depotQuantities(const model::clsProducts& Products, std::int32_t DepotID);

// Sets each listed product's QtyToDeliver to its row's available quantity; their sum.
double takeAvailable(model::clsProducts& Products, const std::vector<DepotQuantityRow>& rows);

}  // namespace logistics
