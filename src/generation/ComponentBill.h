// The bill of materials as production reads it: the rows of orgProductComponent, each read once
// per product. A product without rows is a leaf (a raw material); a made product explodes down
// to its leaves, depth first in the order of its rows, the quantity multiplied down the path. A
// leaf reached along two paths stays two entries: nothing is merged.
//
// A bill that leads back to a product already on its own path is refused: the explosion raises
// ComponentBill::Cycle naming that product, so that no order is made from a bill that never ends.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class DataLayer;
}

namespace generation {

class ComponentBill {
public:
    struct Row {
        std::int32_t ComponentProductID = 0;
        double Quantity = 0;
    };
    struct Leaf {
        std::int32_t ProductID = 0;
        double Quantity = 0;
    };
    // A product found again on its own path; ProductID is that product.
    class Cycle : public std::runtime_error {
    public:
        Cycle(std::int32_t productID, const std::string& text) : std::runtime_error(text), ProductID(productID) {}
        std::int32_t ProductID;
    };

    explicit ComponentBill(engine::DataLayer& db) : db_(db) {}

    // The direct components of the product, in the order of their rows (empty for a leaf).
    const std::vector<Row>& components(std::int32_t productID);
    // Appends the leaves of `quantity` units of the product to `leaves` (the product itself when
    // it is a leaf). Raises Cycle, with the product named in the message, when the bill leads
    // back to a product on its path; `leaves` may then hold part of the explosion.
    void explode(std::int32_t productID, double quantity, std::vector<Leaf>& leaves);
    // The leaves of `quantity` units of the product.
    std::vector<Leaf> explode(std::int32_t productID, double quantity);

    // The message of a cycle through the product, naming it.
    std::string cycleText(std::int32_t productID);

private:
    void explodeOnPath(std::int32_t productID, double quantity, std::vector<Leaf>& leaves,
                       std::vector<std::int32_t>& path);

    engine::DataLayer& db_;
    std::unordered_map<std::int32_t, std::vector<Row>> rows_;
};

}  // namespace generation
