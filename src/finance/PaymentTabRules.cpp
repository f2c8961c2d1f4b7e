/*
 * Works out the figures, texts and limits used when payment rows are edited. heldBeyond tests a
 * new amount against a row without changing it, while applyAmount writes the amount and rebuilds
 * the figures that depend on it. Both work from the difference to the row's current DocPayAmount,
 * so the test has to come before the change. paidSum and overpaid look at the list as a whole, and
 * gridSnapshot turns its visible values into one text.
 */
#include "finance/PaymentTabRules.h"

#include <cmath>

#include "finance/clsPaymentTransaction.h"
#include "finance/clsPaymentTransactions.h"
#include "platform/engine/CatalogueIds.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace finance {

namespace {

constexpr std::int32_t kTabNationalCurrency = 3;
// The largest amount a payment row holds (the database keeps amounts as doubles with cents).
constexpr double kTabLargestAmount = 1e12;

}  // namespace

// The number pattern ends in a space, which parts it from a symbol placed on the right. In a
// format pattern a backslash shows the next character as it is, so the U and S of US$ are not read
// as pattern codes.
std::string PaymentTabRules::currencyFormat(bool hasRow, std::string_view symbol, std::string_view alignment) {
    constexpr std::string_view number = "#,###,##0.00 ";
    if (!hasRow) return std::string(number);
    if (alignment == "R") return std::string(number) + std::string(symbol);
    if (symbol == "US$") return "\\U\\S$" + std::string(number);
    return std::string(symbol) + std::string(number);
}

// The limit applies to the size, so negative amounts pass too. The limit itself is refused, as are
// infinities and values that are not numbers.
bool PaymentTabRules::acceptableAmount(double amount) {
    return std::isfinite(amount) && std::fabs(amount) < kTabLargestAmount;
}

namespace {

// What a change of the applied amount (document currency) moves in the row's own currency, and
// back again.
double inRowCurrency(const clsPaymentTransaction& row, double difference, std::int32_t documentCurrencyID) {
    // With a document in national currency, a row in another and a rate of 20, a change of 200
    // moves the row by 10. With the currencies the other way round, a change of 10 moves it by
    // 200.
    if (row.DocTransCurrencyID == documentCurrencyID) return difference;
    if (row.DocPayRate == 0) return 0;  // a row without rate moves by nothing
    return documentCurrencyID == kTabNationalCurrency ? difference / row.DocPayRate : difference * row.DocPayRate;
}

// Reverses the conversion above when the row has a rate; without one the amount comes back as it
// is.
double inDocumentCurrency(const clsPaymentTransaction& row, double amount, std::int32_t documentCurrencyID) {
    if (row.DocTransCurrencyID == documentCurrencyID || row.DocPayRate == 0) return amount;
    return documentCurrencyID == kTabNationalCurrency ? amount * row.DocPayRate : amount / row.DocPayRate;
}

}  // namespace

std::optional<double> PaymentTabRules::heldBeyond(const clsPaymentTransaction& row, double amount,
                                                  std::int32_t documentCurrencyID) {
    // Returns nullopt when the amount fits, otherwise the most the row can take. With a total of
    // 100, 80 paid, 30 of it from this row, and 60 asked for, the change of 30 leaves a balance of
    // -10, so 50 is returned. Lowering an amount passes whatever the balance is.
    const double difference = amount - row.DocPayAmount;
    if (difference < 0.005) return std::nullopt;
    const double balance =
        std::fabs(row.DocTransTotal) - (row.DocTransPaid + inRowCurrency(row, difference, documentCurrencyID));
    if (balance > -0.005) return std::nullopt;
    const double held = amount + inDocumentCurrency(row, balance, documentCurrencyID);
    // If the row was overdrawn by more than the new amount, the result would be negative, so it
    // stops at 0.
    return rt::roundHalfAway(held < 0 ? 0 : held, 2);
}

void PaymentTabRules::applyAmount(clsPaymentTransaction& row, double amount, std::int32_t documentCurrencyID,
                                  const std::function<std::string(double, std::int32_t)>& format) {
    // Taken before DocPayAmount is overwritten on the next line; afterwards the difference would
    // be zero and nothing would move.
    const double moved = inRowCurrency(row, amount - row.DocPayAmount, documentCurrencyID);
    row.DocPayAmount = amount;
    row.DocTransPaid += moved;
    row.DocTransPaidFormated = format(row.DocTransPaid, row.DocTransCurrencyID);
    row.DocPayAmountTransCurrency = rt::roundHalfAway(moved + row.DocPayAmountTransCurrency, 2);
    // Rebuilt from the total instead of being reduced by the change, so it agrees with the paid
    // amount whatever the row held before.
    row.DocTransBalance = row.DocTransTotal - row.DocTransPaid;
    row.DocTransBalanceFormated = format(row.DocTransBalance, row.DocTransCurrencyID);
    // With a balance of 10 and a rate of 20, a national document and a row in another currency
    // give 200, and a row in another currency than a document that is not national gives 0.5. When
    // both share a currency that is not the national one, the result is 200 as well.
    double available = row.DocTransBalance;
    if (row.DocTransCurrencyID != documentCurrencyID) {
        if (documentCurrencyID == kTabNationalCurrency)
            available *= row.DocPayRate;
        else if (row.DocPayRate != 0)
            available /= row.DocPayRate;
    } else if (documentCurrencyID != kTabNationalCurrency) {
        available *= row.DocPayRate;
    }
    row.AmountBaseCurrency = available;
}

// Each amount takes its direction from the row's two coefficients, and a refund turns the whole
// sum round: 100 and 40 with products 1 and -1 give 60, or -60 for a refund. An empty list gives
// 0.
double PaymentTabRules::paidSum(const clsPaymentTransactions& rows, bool refund) {
    const double sign = refund ? -1 : 1;
    double sum = 0;
    for (const auto& row : rows) sum += sign * row->DocPayAmount * row->DebitCreditCoef * row->FinancialAffectation;
    return sum;
}

bool PaymentTabRules::overpaid(double applied, double total) { return std::llround((applied - total) * 100) > 1; }

// The two loan types are settled first and keep their own type whatever the recipient. A recipient
// outside the cases gives 0.
std::int16_t PaymentTabRules::operationDocumentType(std::int16_t documentTypeID, std::int16_t docRecipient) {
    if (documentTypeID == engine::documentType::kLoanGranted || documentTypeID == engine::documentType::kLoanReceived)
        return documentTypeID;
    switch (docRecipient) {
        case 0:
            return documentTypeID;
        case 1:
            return 31;
        case 2:
            return 32;
        case 6:
            return 39;
        case 7:
            return 42;
        case 9:
            return 51;
        case 10:
            return 52;
        default:
            return 0;
    }
}

std::string PaymentTabRules::lockedChequeMessage(bool editing, std::string_view number, std::string_view status) {
    return std::string("No se puede ") + (editing ? "editar" : "eliminar") +
           " el registro debido a que el estatus del cheque No." + std::string(number) + " es " +
           rt::LCase(std::string(status));
}

// The list is built once and lives as long as the program, so callers may keep the reference. Its
// order is also the order in which gridSnapshot joins the values.
const std::vector<const char*>& PaymentTabRules::gridColumns() {
    static const std::vector<const char*> keys{"Key",
                                               "DocumentTypeID",
                                               "DocTransDocID",
                                               "DocTransDate",
                                               "DocTransName",
                                               "DocTransTotalFormated",
                                               "DocTransPaidFormated",
                                               "DocTransBalanceFormated",
                                               "AmountBaseCurrency",
                                               "DocPayRate",
                                               "DocPayAmount",
                                               "DocPayAmountTransCurrency",
                                               "PartialityNumber"};
    return keys;
}

// Joins the values row by row without separators. Null and empty values add nothing, and an empty
// list gives an empty text.
std::string PaymentTabRules::gridSnapshot(const clsPaymentTransactions& rows) {
    std::vector<rt::Variant> names;
    names.reserve(gridColumns().size());
    for (const char* key : gridColumns()) names.emplace_back(key);
    std::string out;
    for (const auto& row : rows)
        for (const rt::Variant& name : names) {
            const rt::Variant v = row->Value(name);
            if (!v.isNull() && !v.isEmpty()) out += rt::CStr(v);
        }
    return out;
}

}  // namespace finance
