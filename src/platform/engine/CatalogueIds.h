// The ids of the catalogues and statuses the code compares with or writes, by name: a CFDi's stamp
// and cancellation status (docDocumentCFD), document types (the "DocumentType" rows of
// engRefCombo), a document's delivery, payment and extra status (docDocument), the SAT register's
// conciliation and whether a register row was issued or received (docDocumentCFDiSAT), recipients
// (the "DocRecipient" rows), a customer's black list (orgCustomer), a cheque's status
// (the "CheckStatus" rows) and product types (orgProduct.ProductTypeID). SQL text writes them with
// `idText`:
//
//   "... WHERE CFDStatusID=" + engine::idText(engine::cfdStatus::kStamped)
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// docDocumentCFD.CFDStatusID.
namespace cfdStatus {
inline constexpr std::int32_t kAwaitingConfirmation = -2;  // the provider asks the user to confirm
inline constexpr std::int32_t kFailed = -1;                // no stamp from the last attempt (CFDStatusError says why)
inline constexpr std::int32_t kNotStamped = 0;
inline constexpr std::int32_t kUnderWay = 2;  // sent to the provider, its answer not yet kept
inline constexpr std::int32_t kStamped = 3;

// A voucher was sent or stamped: the document's CFDi data may no longer change.
inline constexpr bool underWayOrStamped(double status) { return status == kUnderWay || status == kStamped; }
}  // namespace cfdStatus

// docDocumentCFD.CFDCancelledStatusID.
namespace cfdCancelStatus {
inline constexpr std::int32_t kFailed = -1;    // the last cancellation attempt failed (CFDCancelStatusError says why)
inline constexpr std::int32_t kRequested = 2;  // asked of the SAT: from here on the document cannot come back
inline constexpr std::int32_t kCancelled = 3;  // the SAT accepted the cancellation
}  // namespace cfdCancelStatus

// The "DocumentType" catalogue, one id per kind of document (model::DocKind names the same ids).
namespace documentType {
inline constexpr std::int32_t kNone = 0;  // no type: not chosen yet
inline constexpr std::int32_t kQuote = 1;
inline constexpr std::int32_t kOrder = 2;
inline constexpr std::int32_t kDelivery = 3;
// No catalogue row, so no module offers it: kept for documents of imported goods.
inline constexpr std::int32_t kCustomsEntry = 4;
inline constexpr std::int32_t kInvoice = 5;
inline constexpr std::int32_t kCreditNote = 6;
inline constexpr std::int32_t kLeaseReceipt = 7;
inline constexpr std::int32_t kFeeReceipt = 8;
inline constexpr std::int32_t kExpense = 9;
inline constexpr std::int32_t kSupplierDocument = 10;
inline constexpr std::int32_t kFinancialMovement = 11;
inline constexpr std::int32_t kDebitNote = 12;
inline constexpr std::int32_t kReturn = 13;
inline constexpr std::int32_t kTransfer = 17;
inline constexpr std::int32_t kBranchTransfer = 18;
inline constexpr std::int32_t kInventoryCount = 19;
inline constexpr std::int32_t kInventoryAdjustment = 20;
inline constexpr std::int32_t kOrderWithDeliveries = 21;
inline constexpr std::int32_t kReception = 22;
inline constexpr std::int32_t kSuppliesExit = 24;
inline constexpr std::int32_t kFinishedGoodsEntrance = 25;
inline constexpr std::int32_t kLoanGranted = 26;
inline constexpr std::int32_t kCashMovement = 27;
inline constexpr std::int32_t kBankMovement = 28;
inline constexpr std::int32_t kBankDeposit = 29;
inline constexpr std::int32_t kCollection = 31;
inline constexpr std::int32_t kPayment = 32;
inline constexpr std::int32_t kLoanReceived = 33;
inline constexpr std::int32_t kBankWithdrawal = 35;
inline constexpr std::int32_t kOpportunity = 36;
inline constexpr std::int32_t kExpenseToVerify = 39;
inline constexpr std::int32_t kPurchaseOrder = 40;
inline constexpr std::int32_t kCommissionPayment = 41;
inline constexpr std::int32_t kEmployeePayment = 42;
inline constexpr std::int32_t kBalancedDocument = 43;
inline constexpr std::int32_t kCorrectiveInvoice = 46;
inline constexpr std::int32_t kProductionOrder = 47;
inline constexpr std::int32_t kGroupedDocument = 49;
inline constexpr std::int32_t kPurchaseRequest = 50;
inline constexpr std::int32_t kCreditor = 51;
inline constexpr std::int32_t kDebtor = 52;
inline constexpr std::int32_t kLoad = 61;
inline constexpr std::int32_t kPayrollReceipt = 63;
inline constexpr std::int32_t kExpenseSettlement = 65;
inline constexpr std::int32_t kPayrollDispersion = 66;
inline constexpr std::int32_t kRefund = 67;  // "Reintegro": cash returned to the responsible person
inline constexpr std::int32_t kBulkCollection = 80;
inline constexpr std::int32_t kBulkPayment = 81;
inline constexpr std::int32_t kSupplyContract = 101;
inline constexpr std::int32_t kRecipe = 102;
inline constexpr std::int32_t kContractSale = 103;
inline constexpr std::int32_t kPublicContractSale = 104;
inline constexpr std::int32_t kProductRequest = 120;  // "Solicitud de producto": stock asked of a depot
inline constexpr std::int32_t kPeriodicalTemplate = 200;

// A delivery or a reception: its save moves the delivery status of the order it was made from.
inline constexpr bool deliversAnOrder(std::int32_t type) { return type == kDelivery || type == kReception; }
}  // namespace documentType

// The "DocRecipient" catalogue: whom a document is addressed to (docDocument.DocRecipientID, a
// module's "DocRecipient"); model::Recipient names the same ids.
namespace docRecipient {
inline constexpr std::int32_t kCompany = 0;
inline constexpr std::int32_t kCustomer = 1;
inline constexpr std::int32_t kSupplier = 2;
inline constexpr std::int32_t kDepot = 3;
inline constexpr std::int32_t kTwoDepots = 4;
inline constexpr std::int32_t kAccount = 5;
inline constexpr std::int32_t kContact = 6;
inline constexpr std::int32_t kEmployee = 7;
inline constexpr std::int32_t kVehicle = 8;
inline constexpr std::int32_t kCreditor = 9;
inline constexpr std::int32_t kDebtor = 10;
// A document read from a CFDi file holds 0, the company's number, until its recipient is chosen:
// there 0 reads "not chosen yet".
inline constexpr std::int32_t kNotChosen = kCompany;
}  // namespace docRecipient

// docDocumentCFDiSAT.TipoEmisionID: whether the SAT register's CFDi was received or issued.
namespace cfdiEmission {
inline constexpr std::int32_t kReceived = 0;
inline constexpr std::int32_t kIssued = 1;
}  // namespace cfdiEmission

// docDocument.StatusDeliveryID (clsDocument.StatusDeliveredID), as vwQTVDocumentStatusDelivered
// works it out.
namespace deliveryStatus {
inline constexpr std::int32_t kNone = 0;  // nothing to deliver
inline constexpr std::int32_t kDelivered = 1;
inline constexpr std::int32_t kPartlyDelivered = 2;
inline constexpr std::int32_t kNotDelivered = 3;
inline constexpr std::int32_t kOverDelivered = 4;
}  // namespace deliveryStatus

// docDocument.StatusPaidID.
namespace paidStatus {
inline constexpr std::int32_t kPaid = 1;
inline constexpr std::int32_t kPartlyPaid = 2;
inline constexpr std::int32_t kUnpaid = 3;
inline constexpr std::int32_t kOverPaid = 4;
}  // namespace paidStatus

// docDocument.StatusExtraID: of a product request, and of a production order.
namespace extraStatus {
inline constexpr std::int32_t kOpen = 0;
inline constexpr std::int32_t kRequestProcessed = 1;  // a replenishment proposal took the request
inline constexpr std::int32_t kProductionStarted = 2;
inline constexpr std::int32_t kProductionEnded = 3;
}  // namespace extraStatus

// Which of a document's statuses Engine::UpdateStatus keeps the history of.
namespace statusType {
inline constexpr std::int32_t kExtra = 0;  // StatusExtraID
}  // namespace statusType

// docDocumentCFDiSAT.ConciliationStatusID: any other value is "not conciliated yet".
namespace conciliationStatus {
inline constexpr std::int32_t kDiffers = -1;
inline constexpr std::int32_t kConciliated = 1;
}  // namespace conciliationStatus

// orgCustomer.BlackListStatusID: any other value is "not listed".
namespace blackListStatus {
inline constexpr std::int32_t kListed = 2;
inline constexpr std::int32_t kBlocked = 3;  // listed, and no new document may be made for it
}  // namespace blackListStatus

// docCheck.StatusID and LastStatusID: the "CheckStatus" catalogue, 1xx issued cheques, 2xx received.
namespace checkStatus {
inline constexpr std::int32_t kIssued = 101;
inline constexpr std::int32_t kCashed = 102;
inline constexpr std::int32_t kHandedOver = 103;
inline constexpr std::int32_t kReturnedIssued = 104;
inline constexpr std::int32_t kCancelled = 105;
inline constexpr std::int32_t kReceived = 201;
inline constexpr std::int32_t kReturnedReceived = 202;
inline constexpr std::int32_t kDeposited = 203;
}  // namespace checkStatus

// docDocumentPaymentAgenda.StatusID.
namespace paymentAgendaStatus {
inline constexpr std::int32_t kReminderSent = 1;
}  // namespace paymentAgendaStatus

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
