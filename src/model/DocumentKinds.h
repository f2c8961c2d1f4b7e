/*
 * Gives model code its own names for the engine's document type and recipient ids, without holding
 * a number itself. Each constant is initialised from its counterpart in CatalogueIds.h, so a value
 * changed there reaches every user of this header at the next build. The two namespaces keep the
 * lists apart by name only: both hold plain integers, and the compiler will not object when a
 * recipient is compared with a document kind. Being constant expressions, the values can serve as
 * case labels, and being inline they can be included from many source files without clashing at
 * link time.
 */
#pragma once

#include <cstdint>

#include "platform/engine/CatalogueIds.h"

// The kinds of document and the recipients a document module works with, as the DocumentType and
// DocRecipient catalogues number them. The kinds are the engine's document types under the model's
// names (one list of ids, engine::documentType), the recipients the engine's recipients
// (engine::docRecipient). Plain int32 constants: the code compares them with the int16/int32 ids
// read from the module's parameters and the document rows.
namespace model {

namespace DocKind {
// To add a kind, add its id to engine::documentType first and name it here; a literal number typed
// here would no longer follow the catalogue.
inline constexpr std::int32_t Quote = engine::documentType::kQuote;
inline constexpr std::int32_t Order = engine::documentType::kOrder;
inline constexpr std::int32_t Delivery = engine::documentType::kDelivery;
// Documents of imported goods, whose lines show and check the customs entry (pedimento) and whose
// lots, on a customer's document, enter stock instead of leaving it.
inline constexpr std::int32_t CustomsEntry = engine::documentType::kCustomsEntry;
inline constexpr std::int32_t Invoice = engine::documentType::kInvoice;
inline constexpr std::int32_t CreditNote = engine::documentType::kCreditNote;
inline constexpr std::int32_t LeaseReceipt = engine::documentType::kLeaseReceipt;
inline constexpr std::int32_t FeeReceipt = engine::documentType::kFeeReceipt;
inline constexpr std::int32_t Expense = engine::documentType::kExpense;
inline constexpr std::int32_t SupplierDocument = engine::documentType::kSupplierDocument;
inline constexpr std::int32_t FinancialMovement = engine::documentType::kFinancialMovement;
inline constexpr std::int32_t DebitNote = engine::documentType::kDebitNote;
inline constexpr std::int32_t Return = engine::documentType::kReturn;
inline constexpr std::int32_t Transfer = engine::documentType::kTransfer;
inline constexpr std::int32_t BranchTransfer = engine::documentType::kBranchTransfer;
// The engine calls this one kInventoryCount, so a search for its uses has to cover both names.
inline constexpr std::int32_t PhysicalInventory = engine::documentType::kInventoryCount;
inline constexpr std::int32_t InventoryAdjustment = engine::documentType::kInventoryAdjustment;
// Takes its own catalogue id and not that of Order, so code that means both has to test both.
inline constexpr std::int32_t OrderWithDeliveries = engine::documentType::kOrderWithDeliveries;
inline constexpr std::int32_t Reception = engine::documentType::kReception;
// Named kSuppliesExit in the engine's list.
inline constexpr std::int32_t MaterialsIssue = engine::documentType::kSuppliesExit;
// Named kFinishedGoodsEntrance in the engine's list.
inline constexpr std::int32_t FinishedGoodsEntry = engine::documentType::kFinishedGoodsEntrance;
inline constexpr std::int32_t LoanGranted = engine::documentType::kLoanGranted;
inline constexpr std::int32_t CashMovement = engine::documentType::kCashMovement;
inline constexpr std::int32_t BankMovement = engine::documentType::kBankMovement;
inline constexpr std::int32_t BankDeposit = engine::documentType::kBankDeposit;
inline constexpr std::int32_t Collection = engine::documentType::kCollection;
inline constexpr std::int32_t Payment = engine::documentType::kPayment;
inline constexpr std::int32_t LoanReceived = engine::documentType::kLoanReceived;
inline constexpr std::int32_t BankWithdrawal = engine::documentType::kBankWithdrawal;
inline constexpr std::int32_t Opportunity = engine::documentType::kOpportunity;
inline constexpr std::int32_t ExpenseToVerify = engine::documentType::kExpenseToVerify;
inline constexpr std::int32_t PurchaseOrder = engine::documentType::kPurchaseOrder;
inline constexpr std::int32_t CommissionPayment = engine::documentType::kCommissionPayment;
inline constexpr std::int32_t EmployeePayment = engine::documentType::kEmployeePayment;
inline constexpr std::int32_t BalancedDocument = engine::documentType::kBalancedDocument;
inline constexpr std::int32_t CorrectiveInvoice = engine::documentType::kCorrectiveInvoice;
inline constexpr std::int32_t ProductionOrder = engine::documentType::kProductionOrder;
inline constexpr std::int32_t GroupedDocument = engine::documentType::kGroupedDocument;
inline constexpr std::int32_t PurchaseRequest = engine::documentType::kPurchaseRequest;
// This name and Debtor also exist in Recipient, where they come from the other catalogue. Keep the
// namespace in front when using them: a using-directive for both namespaces would make the bare
// names ambiguous.
inline constexpr std::int32_t Creditor = engine::documentType::kCreditor;
inline constexpr std::int32_t Debtor = engine::documentType::kDebtor;
// The engine's name is just kLoad.
inline constexpr std::int32_t LoadDocument = engine::documentType::kLoad;
inline constexpr std::int32_t PayrollReceipt = engine::documentType::kPayrollReceipt;
// Named kExpenseSettlement in the engine's list, a different entry from Expense and
// ExpenseToVerify above.
inline constexpr std::int32_t ExpenseReport = engine::documentType::kExpenseSettlement;
inline constexpr std::int32_t PayrollDispersion = engine::documentType::kPayrollDispersion;
inline constexpr std::int32_t Refund = engine::documentType::kRefund;
// Separate from Collection, as BulkPayment below is from Payment; a condition written for the
// single kind does not name the bulk one.
inline constexpr std::int32_t BulkCollection = engine::documentType::kBulkCollection;
inline constexpr std::int32_t BulkPayment = engine::documentType::kBulkPayment;
inline constexpr std::int32_t SupplyContract = engine::documentType::kSupplyContract;
inline constexpr std::int32_t Recipe = engine::documentType::kRecipe;
inline constexpr std::int32_t ContractSale = engine::documentType::kContractSale;
inline constexpr std::int32_t PublicContractSale = engine::documentType::kPublicContractSale;
inline constexpr std::int32_t ProductRequest = engine::documentType::kProductRequest;
// Spelled kPeriodicalTemplate in the engine's list.
inline constexpr std::int32_t PeriodicTemplate = engine::documentType::kPeriodicalTemplate;
}  // namespace DocKind

namespace Recipient {
// These ids answer a different question from the kinds above: compare them with a recipient id,
// never with a document type, since an equal number in the other list means something else.
inline constexpr std::int32_t Company = engine::docRecipient::kCompany;
inline constexpr std::int32_t Customer = engine::docRecipient::kCustomer;
inline constexpr std::int32_t Supplier = engine::docRecipient::kSupplier;
inline constexpr std::int32_t Depot = engine::docRecipient::kDepot;
// Has an id of its own beside Depot, so a check that should cover both cases must list both
// constants.
inline constexpr std::int32_t TwoDepots = engine::docRecipient::kTwoDepots;
inline constexpr std::int32_t Account = engine::docRecipient::kAccount;
inline constexpr std::int32_t Contact = engine::docRecipient::kContact;
inline constexpr std::int32_t Employee = engine::docRecipient::kEmployee;
inline constexpr std::int32_t Vehicle = engine::docRecipient::kVehicle;
// Comes from docRecipient, not documentType; DocKind::Creditor is no substitute for it, and the
// same holds for Debtor below.
inline constexpr std::int32_t Creditor = engine::docRecipient::kCreditor;
inline constexpr std::int32_t Debtor = engine::docRecipient::kDebtor;
}  // namespace Recipient

}  // namespace model
