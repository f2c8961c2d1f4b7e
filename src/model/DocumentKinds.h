#pragma once

#include <cstdint>

// The kinds of document and the recipients a document module works with, as the DocumentType and
// DocRecipient catalogues number them. Plain int32 constants: the code compares them with the
// int16/int32 ids read from the module's parameters and the document rows.
namespace model {

namespace DocKind {
inline constexpr std::int32_t Quote = 1;
inline constexpr std::int32_t Order = 2;
inline constexpr std::int32_t Delivery = 3;
// No catalogue row, so no module offers it: the code keeps it for documents of imported goods,
// whose lines show and check the customs entry (pedimento) and whose lots, on a customer's
// document, enter stock instead of leaving it.
inline constexpr std::int32_t CustomsEntry = 4;
inline constexpr std::int32_t Invoice = 5;
inline constexpr std::int32_t CreditNote = 6;
inline constexpr std::int32_t LeaseReceipt = 7;
inline constexpr std::int32_t FeeReceipt = 8;
inline constexpr std::int32_t Expense = 9;
inline constexpr std::int32_t SupplierDocument = 10;
inline constexpr std::int32_t FinancialMovement = 11;
inline constexpr std::int32_t DebitNote = 12;
inline constexpr std::int32_t Return = 13;
inline constexpr std::int32_t Transfer = 17;
inline constexpr std::int32_t BranchTransfer = 18;
inline constexpr std::int32_t PhysicalInventory = 19;
inline constexpr std::int32_t InventoryAdjustment = 20;
inline constexpr std::int32_t OrderWithDeliveries = 21;
inline constexpr std::int32_t Reception = 22;
inline constexpr std::int32_t MaterialsIssue = 24;
inline constexpr std::int32_t FinishedGoodsEntry = 25;
inline constexpr std::int32_t LoanGranted = 26;
inline constexpr std::int32_t CashMovement = 27;
inline constexpr std::int32_t BankMovement = 28;
inline constexpr std::int32_t BankDeposit = 29;
inline constexpr std::int32_t Collection = 31;
inline constexpr std::int32_t Payment = 32;
inline constexpr std::int32_t LoanReceived = 33;
inline constexpr std::int32_t BankWithdrawal = 35;
inline constexpr std::int32_t Opportunity = 36;
inline constexpr std::int32_t ExpenseToVerify = 39;
inline constexpr std::int32_t PurchaseOrder = 40;
inline constexpr std::int32_t CommissionPayment = 41;
inline constexpr std::int32_t EmployeePayment = 42;
inline constexpr std::int32_t BalancedDocument = 43;
inline constexpr std::int32_t CorrectiveInvoice = 46;
inline constexpr std::int32_t ProductionOrder = 47;
inline constexpr std::int32_t GroupedDocument = 49;
inline constexpr std::int32_t PurchaseRequest = 50;
inline constexpr std::int32_t Creditor = 51;
inline constexpr std::int32_t Debtor = 52;
inline constexpr std::int32_t LoadDocument = 61;
inline constexpr std::int32_t PayrollReceipt = 63;
inline constexpr std::int32_t ExpenseReport = 65;
inline constexpr std::int32_t PayrollDispersion = 66;
inline constexpr std::int32_t Refund = 67;  // "Reintegro": cash returned to the responsible person
inline constexpr std::int32_t BulkCollection = 80;
inline constexpr std::int32_t BulkPayment = 81;
inline constexpr std::int32_t SupplyContract = 101;
inline constexpr std::int32_t Recipe = 102;
inline constexpr std::int32_t ContractSale = 103;
inline constexpr std::int32_t PublicContractSale = 104;
inline constexpr std::int32_t ProductRequest = 120;  // "Solicitud de producto": stock asked of a depot
inline constexpr std::int32_t PeriodicTemplate = 200;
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
