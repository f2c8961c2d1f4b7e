// Which suite currency a CFDi 3.2 names: its Moneda text (the dollar texts read as "USD") looked
// up by symbol; else the national currency when the rate is 0 or 1; else the choice the user made
// before for that text (letter case aside), kept while the library is loaded; else the user's
// choice in the currency dialog, which is then remembered. Cancelling gives the national currency
// and remembers nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace model {
class clsDocument;
}

namespace cfdi {

// The national currency.
inline constexpr std::int32_t kNationalCurrencyID = 3;

// What the currency dialog answered.
struct CurrencyChoice {
    bool Cancelled = true;
    std::int32_t CurrencyID = 0;
};
// The dialog is asked through the installed CurrencyChooserService (CurrencyChooserService.h);
// while none is installed, asking fails (429).

// The Moneda attribute met: Moneda takes the text ("USD" for the dollar texts) and CurrencyID the
// catalogue's currency of that symbol (0 when none has it).
void readMoneda(model::clsDocument& doc, std::string_view text);
// After the voucher's attributes: a CurrencyID of 0 is settled (rate, remembered choice, dialog),
// then Moneda becomes the symbol of the currency. A currency without a catalogue row fails.
void settleCurrency(model::clsDocument& doc);

}  // namespace cfdi
