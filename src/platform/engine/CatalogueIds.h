// The ids of the catalogues the code compares with, by name: a CFDi's stamp status
// (docDocumentCFD.CFDStatusID), document types (the "DocumentType" rows of engRefCombo) and
// product types (orgProduct.ProductTypeID). SQL text writes them with `idText`:
//
//   "... WHERE CFDStatusID=" + engine::idText(engine::cfdStatus::kStamped)
#pragma once

#include <cstdint>
#include <string>

namespace engine {

namespace cfdStatus {
inline constexpr std::int32_t kAwaitingConfirmation = -2;  // the provider asks the user to confirm
inline constexpr std::int32_t kFailed = -1;                // no stamp from the last attempt (CFDStatusError says why)
inline constexpr std::int32_t kNotStamped = 0;
inline constexpr std::int32_t kUnderWay = 2;  // sent to the provider, its answer not yet kept
inline constexpr std::int32_t kStamped = 3;
}  // namespace cfdStatus

namespace documentType {
inline constexpr std::int32_t kQuote = 1;
inline constexpr std::int32_t kOrder = 2;
inline constexpr std::int32_t kDelivery = 3;
inline constexpr std::int32_t kInvoice = 5;
inline constexpr std::int32_t kCreditNote = 6;
inline constexpr std::int32_t kLeaseReceipt = 7;
inline constexpr std::int32_t kTransfer = 17;
inline constexpr std::int32_t kInventoryCount = 19;
inline constexpr std::int32_t kInventoryAdjustment = 20;
inline constexpr std::int32_t kReception = 22;
inline constexpr std::int32_t kSuppliesExit = 24;
inline constexpr std::int32_t kFinishedGoodsEntrance = 25;
inline constexpr std::int32_t kCollection = 31;
inline constexpr std::int32_t kExpenseToVerify = 39;
inline constexpr std::int32_t kPurchaseOrder = 40;
inline constexpr std::int32_t kCommissionPayment = 41;
inline constexpr std::int32_t kCorrectiveInvoice = 46;
inline constexpr std::int32_t kProductionOrder = 47;
inline constexpr std::int32_t kGroupedDocument = 49;
inline constexpr std::int32_t kLoad = 61;
inline constexpr std::int32_t kExpenseSettlement = 65;
inline constexpr std::int32_t kPayrollDispersion = 66;
inline constexpr std::int32_t kPeriodicalTemplate = 200;
}  // namespace documentType

namespace productType {
// Sold as a set of component products: its stock is counted through them, its kardex moves them
// and its order lines are delivered as them.
inline constexpr std::int32_t kKit = 3;
// Left out of the cost and stock checks.
inline constexpr std::int32_t kUnchecked = 4;
}  // namespace productType

// An id as SQL text writes it.
inline std::string idText(std::int32_t id) { return std::to_string(id); }

}  // namespace engine
