// The rules of the CFDi 3.3 receiver fields (payment method, form of payment, CFDi use) that do
// not need the widgets: the payment-complement status of a document whose form of payment is
// still to be defined, the code of a typed form of payment, the CFDi uses a kind of party may
// take, and the entry a typed text selects.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

struct PaymentComplementStatus {
    std::string Caption;
    int Red = 0;
    int Green = 0;
    int Blue = 0;
};

// The status label's caption and colour. `code` is the first two characters of the form of
// payment shown; the amount covered by stamped complements is read (through `stamped`) only for a
// saved CFDi 3.3 document with code "99", and compared with the total to the cent.
PaymentComplementStatus paymentComplementStatus(bool savedDocument, bool cfdi33, std::string_view code, double total,
                                                const std::function<double()>& stamped);

// The form-of-payment code of a typed text: its first two characters as a whole number; 99 for a
// shorter text, for 0 and for characters that are not a number.
std::int32_t formaDePagoCode(std::string_view text);

// The criteria of the CFDi uses a party may take: legal entities (type 1) 'FM' and 'M', every
// other party 'FM' and 'F'.
std::string usoCFDICriteria(std::int32_t businessEntityTypeID);

// The entry a typed text selects: the first whose text equals it exactly (letter case counts),
// else the first entry; -1 (leave the combo as it is) for an empty text or an empty list.
int entryForText(const std::vector<std::string>& entries, std::string_view text);

}  // namespace editor
