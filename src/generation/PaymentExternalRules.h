// The rules of the dialog that takes one payment of a patient: its caption, the amount it starts
// with, the forms of payment it offers and the three checks of its OK.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace generation {

struct PaymentFormEntry {
    std::int32_t ItemData = 0;
    std::string ItemValue;
};

class PaymentExternalRules {
public:
    // "Cobro" for a payment type of 1, else "Pago".
    static std::string Caption(std::int16_t paymentTypeID);
    // The amount due as plain decimal text (no thousands separators, no fixed decimals).
    static std::string AmountText(double total);
    // The 'FormOfPayment' entries in their order.
    static std::vector<PaymentFormEntry> FormsOfPayment();
    // The amount typed: a number, 0 for anything that is not one.
    static double Amount(std::string_view text);
    // The message of the first check that fails; nothing when the payment may be taken. The
    // amount may reach the total to the cent and may be negative.
    static std::optional<std::string> Check(bool methodSelected, std::string_view amountText, double total);
};

}  // namespace generation
