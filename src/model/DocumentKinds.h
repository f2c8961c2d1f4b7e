#pragma once

#include <cstdint>

#include "platform/engine/CatalogueIds.h"

// The kinds of document and the recipients a document module works with, as the DocumentType and
// DocRecipient catalogues number them (a type the engine also names takes the engine's number). Plain int32 constants:
// the code compares them with the int16/int32 ids read from the module's parameters and the document rows.
namespace model {

namespace DocKind {
inline constexpr std::int32_t Quote = engine::documentType::kQuote;
inline constexpr std::int32_t Order = engine::documentType::kOrder;
inline constexpr std::int32_t Delivery = engine::documentType::kDelivery;
// No catalogue row, so no module offers it: the code keeps it for documents of imported goods,
// whose lines show and check the customs entry (pedimento) and whose lots, on a customer's
// document, enter stock instead of leaving it.
inline constexpr std::int32_t CustomsEntry = 4;
inline constexpr std::int32_t Invoice = engine::documentType::kInvoice;
inline constexpr std::int32_t CreditNote = engine::documentType::kCreditNote;
inline constexpr std::int32_t LeaseReceipt = engine::documentType::kLeaseReceipt;
inline constexpr std::int32_t FeeReceipt = 8;
inline constexpr std::int32_t Expense = 9;
inline constexpr std::int32_t SupplierDocument = 10;
inline constexpr std::int32_t FinancialMovement = 11;
inline constexpr std::int32_t DebitNote = 12;
inline constexpr std::int32_t Return = 13;
inline constexpr std::int32_t Transfer = engine::documentType::kTransfer;
inline constexpr std::int32_t BranchTransfer = 18;
inline constexpr std::int32_t PhysicalInventory = engine::documentType::kInventoryCount;
inline constexpr std::int32_t InventoryAdjustment = engine::documentType::kInventoryAdjustment;
inline constexpr std::int32_t OrderWithDeliveries = 21;
inline constexpr std::int32_t Reception = engine::documentType::kReception;
inline constexpr std::int32_t MaterialsIssue = engine::documentType::kSuppliesExit;
inline constexpr std::int32_t FinishedGoodsEntry = engine::documentType::kFinishedGoodsEntrance;
inline constexpr std::int32_t LoanGranted = 26;
inline constexpr std::int32_t CashMovement = 27;
inline constexpr std::int32_t BankMovement = 28;
inline constexpr std::int32_t BankDeposit = 29;
inline constexpr std::int32_t Collection = engine::documentType::kCollection;
inline constexpr std::int32_t Payment = 32;
inline constexpr std::int32_t LoanReceived = 33;
inline constexpr std::int32_t BankWithdrawal = 35;
inline constexpr std::int32_t Opportunity = 36;
inline constexpr std::int32_t ExpenseToVerify = engine::documentType::kExpenseToVerify;
inline constexpr std::int32_t PurchaseOrder = engine::documentType::kPurchaseOrder;
inline constexpr std::int32_t CommissionPayment = engine::documentType::kCommissionPayment;
inline constexpr std::int32_t EmployeePayment = 42;
inline constexpr std::int32_t BalancedDocument = 43;
inline constexpr std::int32_t CorrectiveInvoice = engine::documentType::kCorrectiveInvoice;
inline constexpr std::int32_t ProductionOrder = engine::documentType::kProductionOrder;
inline constexpr std::int32_t GroupedDocument = engine::documentType::kGroupedDocument;
inline constexpr std::int32_t PurchaseRequest = 50;
inline constexpr std::int32_t Creditor = 51;
inline constexpr std::int32_t Debtor = 52;
inline constexpr std::int32_t LoadDocument = engine::documentType::kLoad;
inline constexpr std::int32_t PayrollReceipt = 63;
inline constexpr std::int32_t ExpenseReport = engine::documentType::kExpenseSettlement;
inline constexpr std::int32_t PayrollDispersion = engine::documentType::kPayrollDispersion;
inline constexpr std::int32_t Refund = 67;  // "Reintegro": cash returned to the responsible person
inline constexpr std::int32_t BulkCollection = 80;
inline constexpr std::int32_t BulkPayment = 81;
inline constexpr std::int32_t SupplyContract = 101;
inline constexpr std::int32_t Recipe = 102;
inline constexpr std::int32_t ContractSale = 103;
inline constexpr std::int32_t PublicContractSale = 104;
inline constexpr std::int32_t ProductRequest = 120;  // "Solicitud de producto": stock asked of a depot
inline constexpr std::int32_t PeriodicTemplate = engine::documentType::kPeriodicalTemplate;
}  // namespace DocKind

namespace Recipient {
inline constexpr std::int32_t Company = 0;
inline constexpr std::int32_t Customer = 1;
inline constexpr std::int32_t Supplier = 2;
inline constexpr std::int32_t Depot = 3;
inline constexpr std::int32_t TwoDepots = 4;
inline constexpr std::int32_t Account = 5;
inline constexpr std::int32_t Contact = 6;
inline constexpr std::int32_t Employee = 7;
inline constexpr std::int32_t Vehicle = 8;
inline constexpr std::int32_t Creditor = 9;
inline constexpr std::int32_t Debtor = 10;
}  // namespace Recipient

}  // namespace model
