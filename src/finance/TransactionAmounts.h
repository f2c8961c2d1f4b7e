// The amount, currency and exchange-rate state of the new transaction dialog: the amount in the
// document's currency, the amount in the account's currency, the rate between them, which of
// them show, and how each field's typing changes the others. Rates are units of the national
// currency per unit of the foreign one (at least 1).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace model {
class clsCurrencies;
}

namespace finance {

class clsFinancialOperation;

class TransactionAmounts {
public:
    TransactionAmounts();
    ~TransactionAmounts();

    // Inputs, set before start.
    std::int32_t BaseCurrencyID = 0;  // the engine's CurrencyID
    std::int32_t DocumentCurrencyID = 0;
    double Rate = 0;  // the dialog's Rate (in and out)

    std::int32_t AccountCurrencyID = 0;
    double OperationRate = 0;
    double AmountDocumentCurrency = 0;
    double AmountAccountCurrency = 0;
    std::string DocumentCurrencySymbol;  // international symbols
    std::string AccountCurrencySymbol;
    bool ShowRate = false;
    bool ShowBaseAmount = false;

    // Loads the currencies.
    void loadCurrencies();
    // A new operation: both amounts are the proposed one, both symbols the document's, no rate.
    void startNew(double documentAmount);
    // An existing operation: its amounts and rate (an operation of rate 1 without AmountRate gets
    // its Amount there).
    void startExisting(clsFinancialOperation& operation);

    // The rate between the document's currency and the account's on the date, from the engine
    // (0 gives 1, below 1 inverted); AccountCurrencyID becomes the account's currency.
    double lookupRate(std::int32_t accountID, double date);
    // The amounts again for the selected account (0: none): its currency (asking, when it has
    // none, whether to give it the base currency, which is then stored), which fields show, and
    // the account amount from the document amount and the rate.
    void recalculate(std::int32_t accountID);

    // A field typed by the user; false leaves the state unchanged (text that is not a number). An
    // amount may carry its currency's symbol in front ("$1,000").
    bool amountTyped(std::string_view text);
    bool baseAmountTyped(std::string_view text);
    bool rateTyped(std::string_view text);

    // What the fields show: amounts as "Standard", the rate (at least 1) as "0.000000".
    static std::string amountText(double amount);
    std::string rateText() const;
    // The display Symbol of the currency of an international symbol; nothing found: "".
    std::string symbolOf(const std::string& intlSymbol) const;
    std::string intlSymbolOf(std::int32_t currencyID) const;
    // The display Symbol of the document's and of the account's currency ("" when unknown).
    std::string documentSymbol() const { return symbolOf(intlSymbolOf(DocumentCurrencyID)); }
    std::string accountSymbol() const { return symbolOf(intlSymbolOf(AccountCurrencyID)); }
    // The base currency's Symbol from engRefCurrency ("" when absent).
    std::string baseSymbol() const;

private:
    std::unique_ptr<model::clsCurrencies> currencies_;
};

}  // namespace finance
