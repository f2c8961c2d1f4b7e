/*
 * Reads the component rows of products on demand and walks them recursively down to the leaves.
 * Both explode overloads end in explodeOnPath, which gets its rows from components and carries the
 * path of products above the current one to detect a cycle. The rows read stay in rows_ for the
 * life of the object, so later changes to the table are not seen by it.
 */
#include "generation/ComponentBill.h"

#include <algorithm>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"

namespace generation {

const std::vector<ComponentBill::Row>& ComponentBill::components(std::int32_t productID) {
    auto found = rows_.find(productID);
    if (found != rows_.end()) return found->second;
    // An empty result is stored as well, so a leaf is not queried again.
    std::vector<Row> rows;
    const auto rs = db_.GetRecordset(
        "SELECT ComponentProductID, Quantity FROM orgProductComponent WHERE ProductID = ? ORDER BY rowid",
        {rt::Variant(productID)});
    engine::requireOpen(db_, rs);
    for (; !rs->eof(); rs->MoveNext())
        rows.push_back(
            {engine::toId(engine::getValue(rs->value(0))), engine::toNumber(engine::getValue(rs->value(1)))});
    db_.Dispose(rs);
    // An unordered_map keeps references to its elements valid while it grows; the loop in
    // explodeOnPath relies on this, as deeper calls add products while it runs.
    return rows_.emplace(productID, std::move(rows)).first->second;
}

void ComponentBill::explode(std::int32_t productID, double quantity, std::vector<Leaf>& leaves) {
    std::vector<std::int32_t> path;
    explodeOnPath(productID, quantity, leaves, path);
}

std::vector<ComponentBill::Leaf> ComponentBill::explode(std::int32_t productID, double quantity) {
    std::vector<Leaf> leaves;
    explode(productID, quantity, leaves);
    return leaves;
}

void ComponentBill::explodeOnPath(std::int32_t productID, double quantity, std::vector<Leaf>& leaves,
                                  std::vector<std::int32_t>& path) {
    // The path holds just the products above this one, so a part used in two separate branches is
    // no cycle.
    if (std::find(path.begin(), path.end(), productID) != path.end()) throw Cycle(productID, cycleText(productID));
    const std::vector<Row>& rows = components(productID);
    if (rows.empty()) {
        leaves.push_back({productID, quantity});
        return;
    }
    path.push_back(productID);
    // 2 units with a row of 3, whose product has a row of 0.5, reach the leaf as 2 * 3 * 0.5 = 3.
    for (const Row& row : rows) explodeOnPath(row.ComponentProductID, quantity * row.Quantity, leaves, path);
    path.pop_back();
}

std::string ComponentBill::cycleText(std::int32_t productID) {
    const rt::Variant name = db_.DLookup("ProductName", "orgProduct", "ProductID=?", {rt::Variant(productID)});
    const std::string shown = name.isNull() ? "ID: " + std::to_string(productID) : engine::textOf(name);
    return "El producto " + shown + " forma parte de sus propios componentes, revise su lista de componentes.";
}

}  // namespace generation
