// The rules of the document window's payments tab that depend only on its rows and inputs: the
// display format of a currency, what typing an applied amount does to a row, the paid and applied
// sums, the over-payment test, the operation's document type, the locked-cheque message, and the
// change-detection text of the grid.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace finance {

class clsPaymentTransaction;
class clsPaymentTransactions;

class PaymentTabRules {
public:
    // The grid's display format of a currency from its Symbol and Alignment ("R": the symbol after
    // the amount; "US$" before it with its letters escaped); hasRow false: the number part alone.
    static std::string currencyFormat(bool hasRow, std::string_view symbol, std::string_view alignment);

    // A typed "Aplicar" amount: a finite number no larger than the largest amount the system stores.
    static bool acceptableAmount(double amount);

    // When `amount` (document currency) would apply more of the row's record than it holds (its
    // balance in its own currency below zero after a rise), the most the row can apply; nothing
    // otherwise. Lowering an application is always possible.
    static std::optional<double> heldBeyond(const clsPaymentTransaction& row, double amount,
                                            std::int32_t documentCurrencyID);

    // Applies `amount` (document currency) to the row: its paid amount, balance, applied amount in
    // its own currency and amount available to the document follow the change. `format` gives the
    // display text of an amount in a currency.
    static void applyAmount(clsPaymentTransaction& row, double amount, std::int32_t documentCurrencyID,
                            const std::function<std::string(double, std::int32_t)>& format);

    // What the rows pay of the document: the sum of DocPayAmount x DebitCreditCoef x
    // FinancialAffectation, negated for a refund.
    static double paidSum(const clsPaymentTransactions& rows, bool refund);
    // The same sum without the refund sign (the over-payment test).
    static double appliedSum(const clsPaymentTransactions& rows) { return paidSum(rows, false); }
    // True when the applied sum exceeds the total by more than one cent, counted in cents.
    static bool overpaid(double applied, double total);

    // The operation's DocumentTypeID for the open document's type and recipient; 0 when the
    // recipient has none.
    static std::int16_t operationDocumentType(std::int16_t documentTypeID, std::int16_t docRecipient);

    // "No se puede editar|eliminar el registro debido a que el estatus del cheque No.<n> es <status>".
    static std::string lockedChequeMessage(bool editing, std::string_view number, std::string_view status);

    // The keys of the grid's columns, in grid order.
    static const std::vector<const char*>& gridColumns();
    // The change-detection text: every row's columns, in grid order, as text, joined without
    // separators (Null gives nothing).
    static std::string gridSnapshot(const clsPaymentTransactions& rows);
};

}  // namespace finance
