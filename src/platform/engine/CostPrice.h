// The engine's cost price of a product: the average cost of its stock entries, carried to the
// lines that took the product out, with one work row per changed document for the user who
// asked (docRecalcCostPriceTMP), so that the caller can offer to rebuild their vouchers.
#pragma once

#include <cstdint>

namespace engine {

class Engine;

// Average cost c (national currency per base unit) = sum(Quantity x UnitCost) / sum(Quantity)
// over the product's counting stock entries (kardex rows with Quantity > 0 and UnitCost > 0, not
// cancelled, of live documents); the stored orgProduct.CostPrice when there are none. Every
// counting out-line of the product whose cost differs from c x unit factor / Rate by more than
// 0.0001 takes that cost (CostPrice, TotalCost and its kardex UnitCost), and its document gets one
// docRecalcCostPriceTMP row for the current user (Poliza 1 when the document has a live voucher).
// Runs in one transaction (a savepoint inside the caller's) and returns c rounded to 6 decimals.
double getCostPrice(Engine& engine, std::int32_t productID);

}  // namespace engine
