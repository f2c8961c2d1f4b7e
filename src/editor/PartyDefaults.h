// The commercial defaults of a customer or supplier copied into the document header (language,
// currency, payment term, sales rep, global discount), the credit-limit warning, and the party's
// default payment term on its own. The panel supplies what touches its controls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace editor {

struct PartyDefaultIds {
    std::int32_t DocRecipient = 0;  // 1 customer, 2 supplier; any other kind has no defaults
    std::int32_t CustomerID = 0;
    std::int32_t SupplierID = 0;
    std::int32_t BusinessEntityID = 0;
};

struct PartyDefaultsTarget {
    std::function<void(std::int32_t)> setCurrency;  // the window's CurrencyID
    std::function<std::int32_t()> currency;
    // Selects the entry with this item data in "cboSalesRep", "cboLanguage", "cboCurrency" or
    // "cboPaymentTerms".
    std::function<void(const char* combo, std::int32_t)> select;
    std::function<void(double fraction)> setDiscount;
    std::function<void()> updateTotal;
    std::function<void(std::int16_t)> setCreditLimitCoef;  // the window's copy of the parameter
    std::function<void(const std::string& text)> inform;   // a notice without a title of its own
};

// LoadBusinessEntityDefaults: nothing when the party has no row of its kind. creditLimitCoef is
// the module parameter of that name (0 when missing); not 0 switches the credit warning on.
void loadBusinessEntityDefaults(engine::Engine& eng, const PartyDefaultIds& ids, std::int16_t creditLimitCoef,
                                const PartyDefaultsTarget& target);

// CheckCreditLimit: the warning when the party's open balance is above its limit (0 = no limit),
// the excess formatted in the installation's currency; nullopt otherwise.
std::optional<std::string> creditLimitWarning(engine::Engine& eng, double creditLimit, std::int32_t businessEntityID);

// The payment term SetDefaultPaymentTerm selects: the role row's term, 0 when none or for a kind
// other than customer and supplier (the combo then keeps its entry).
std::int32_t defaultPaymentTerm(engine::Engine& eng, const PartyDefaultIds& ids);

}  // namespace editor
