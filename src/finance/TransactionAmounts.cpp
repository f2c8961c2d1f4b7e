/*
 * Keeps a transaction's amount in the document's currency, its amount in the account's currency
 * and the rate between them in step. loadCurrencies has to run first, because the symbols are
 * looked up in the list it fills; then startNew or startExisting sets the opening state. From
 * there recalculate derives the account amount from the document amount and the rate, while
 * baseAmountTyped goes the other way and derives the rate from the two amounts. amountTyped and
 * rateTyped store just their own value, so the account amount follows at the next recalculate.
 */
#include "finance/TransactionAmounts.h"

#include "finance/PaymentFormRules.h"
#include "finance/clsFinancialOperation.h"
#include "model/EngineAccess.h"
#include "model/clsCurrencies.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "platform/ui/MessageService.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"

namespace finance {

namespace {

// Read from the row at each call, so a currency stored in the meantime counts; recalculate takes 0
// as not assigned.
std::int32_t amountsAccountCurrency(std::int32_t accountID) {
    return engine::toId(model::currentEngine().Dlookupvalue("CurrencyID", "orgFinancialEntity", "FinancialEntityID = ?",
                                                            {rt::Variant(accountID)}));
}

}  // namespace

TransactionAmounts::TransactionAmounts() : currencies_(std::make_unique<model::clsCurrencies>()) {}
// Defined here because the header only forward-declares clsCurrencies, and unique_ptr needs the
// complete type to delete it.
TransactionAmounts::~TransactionAmounts() = default;

void TransactionAmounts::loadCurrencies() {
    currencies_->Clear();
    currencies_->Load();
}

std::string TransactionAmounts::intlSymbolOf(std::int32_t currencyID) const {
    const auto c = currencies_->item(model::idKey(currencyID));
    return c ? c->IntlSymbol : std::string();
}

std::string TransactionAmounts::symbolOf(const std::string& intlSymbol) const {
    const std::int32_t id = currencies_->GetMonedaCurrencyID(intlSymbol);
    // An id of 0 means the symbol was not found, and the result is then empty.
    const auto c = id ? currencies_->item(model::idKey(id)) : nullptr;
    return c ? c->Symbol : std::string();
}

std::string TransactionAmounts::baseSymbol() const {
    // Asks the table directly, so it works before loadCurrencies.
    const rt::Variant v =
        model::dataLayer().DLookup("Symbol", "engRefCurrency", "CurrencyID=?", {rt::Variant(BaseCurrencyID)});
    return v.isNull() || v.isEmpty() ? std::string() : rt::CStr(v);
}

void TransactionAmounts::startNew(double documentAmount) {
    AmountDocumentCurrency = documentAmount;
    AmountAccountCurrency = documentAmount;
    DocumentCurrencySymbol = intlSymbolOf(DocumentCurrencyID);
    AccountCurrencySymbol = DocumentCurrencySymbol;
    // 0 stands for no rate yet; recalculate turns it into 1.
    OperationRate = 0;
}

void TransactionAmounts::startExisting(clsFinancialOperation& op) {
    if (op.CurrencyID == DocumentCurrencyID) {
        AmountDocumentCurrency = op.Amount;
        // Equal amounts mean AmountRate was not converted: 100 and 100 at rate 20 give 2000, while
        // 100 and 2000 keep the stored 2000.
        AmountAccountCurrency = op.Amount == op.AmountRate ? op.AmountRate * op.Rate : op.AmountRate;
    } else {
        // Changes the caller's operation, not just this state.
        if (op.Rate == 1 && op.AmountRate == 0) op.AmountRate = op.Amount;
        // An operation at rate 1 is converted back with the dialog's Rate, which must be set
        // before: AmountRate 2000 at Rate 20 gives 100.
        AmountDocumentCurrency = (op.Rate != 1 || Rate == 1) ? op.AmountRate : op.AmountRate / Rate;
        AmountAccountCurrency = op.Amount;
    }
    OperationRate = AmountDocumentCurrency != 0 ? Rate : 0;
}

double TransactionAmounts::lookupRate(std::int32_t accountID, double date) {
    AccountCurrencyID = amountsAccountCurrency(accountID);
    engine::Engine& eng = model::currentEngine();
    double rate = 0;
    // When account and document share a foreign currency, a rate between them would say nothing,
    // so the rate to the base currency is taken instead.
    if (BaseCurrencyID != AccountCurrencyID && AccountCurrencyID == DocumentCurrencyID)
        rate = eng.getcurrencyRate(DocumentCurrencyID, date, BaseCurrencyID);
    else
        rate = eng.getcurrencyRate(DocumentCurrencyID, date, AccountCurrencyID);
    // Brings the rate to at least 1, so 0.05 becomes 20.
    return PaymentFormRules::normalRate(rate);
}

void TransactionAmounts::recalculate(std::int32_t accountID) {
    ShowRate = false;
    if (accountID <= 0) return;
    AccountCurrencyID = amountsAccountCurrency(accountID);
    // Answering no leaves the currency at 0: the two Show flags are still set below, but the
    // amounts and symbols stay as they were.
    if (AccountCurrencyID == 0 &&
        ui::askYesNo("La cuenta seleccionada no tiene moneda asignada. ¿Desea asignar la moneda base?", "Validación")) {
        model::dataLayer().ExecuteNonQuery("UPDATE orgFinancialEntity SET CurrencyID=? WHERE FinancialEntityID=?",
                                           {rt::Variant(BaseCurrencyID), rt::Variant(accountID)});
        AccountCurrencyID = BaseCurrencyID;
    }
    // The rate is hidden only when base, account and document currencies are all the same. A
    // foreign document on an account in that same currency shows the rate but no second amount.
    ShowRate = BaseCurrencyID != AccountCurrencyID || AccountCurrencyID != DocumentCurrencyID;
    ShowBaseAmount = AccountCurrencyID != DocumentCurrencyID;
    if (AccountCurrencyID <= 0) return;
    AccountCurrencySymbol = intlSymbolOf(AccountCurrencyID);
    DocumentCurrencySymbol = intlSymbolOf(DocumentCurrencyID);
    // Also keeps the division below from dividing by zero.
    if (OperationRate == 0) OperationRate = 1;
    // The rate is national units per foreign unit, so going into the base currency multiplies (100
    // at 20 gives 2000) and otherwise it divides (2000 at 20 gives 100). Symbols are compared, not
    // ids, so two currencies missing from the list both give an empty symbol and count as equal.
    if (AccountCurrencySymbol != DocumentCurrencySymbol)
        AmountAccountCurrency = AccountCurrencyID == BaseCurrencyID ? AmountDocumentCurrency * OperationRate
                                                                    : AmountDocumentCurrency / OperationRate;
    else
        AmountAccountCurrency = AmountDocumentCurrency;
}

bool TransactionAmounts::amountTyped(std::string_view text) {
    double v = 0;
    if (PaymentFormRules::readTypedAmount(text, documentSymbol(), v) == PaymentFormRules::TypedAmount::NotANumber)
        return false;
    // Assigned only after the text was accepted, which keeps the old amount on a refusal.
    AmountDocumentCurrency = v;
    return true;
}

bool TransactionAmounts::baseAmountTyped(std::string_view text) {
    double v = 0;
    if (PaymentFormRules::readTypedAmount(text, accountSymbol(), v) == PaymentFormRules::TypedAmount::NotANumber)
        return false;
    AmountAccountCurrency = v;
    // The inverse of recalculate: 100 in the document and 2000 typed for a base currency account
    // give 20. With either amount at 0 there is no rate to derive.
    if (AmountAccountCurrency == 0 || AmountDocumentCurrency == 0)
        OperationRate = 0;
    else
        OperationRate = AccountCurrencyID == BaseCurrencyID ? AmountAccountCurrency / AmountDocumentCurrency
                                                            : AmountDocumentCurrency / AmountAccountCurrency;
    return true;
}

bool TransactionAmounts::rateTyped(std::string_view text) {
    double v = 0;
    if (!PaymentFormRules::readTypedNumber(text, v)) return false;
    OperationRate = v;
    return true;
}

std::string TransactionAmounts::amountText(double amount) { return rt::Format(rt::Variant(amount), "Standard"); }

std::string TransactionAmounts::rateText() const {
    // The inversion is for display only: an OperationRate of 0.05 shows as 20.000000 but stays
    // 0.05 for the calculations. 0 is shown as it is.
    const double shown = OperationRate != 0 && OperationRate < 1 ? 1 / OperationRate : OperationRate;
    return rt::Format(rt::Variant(shown), "0.000000");
}

}  // namespace finance
