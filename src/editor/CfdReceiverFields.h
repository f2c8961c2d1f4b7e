// The rules of the CFDi 3.3 receiver fields (payment method, form of payment, CFDi use) that do
// not need the widgets: the payment-complement status of a document whose form of payment is
// still to be defined, the CFDi uses a kind of party may take, and the entry a typed text selects.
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

// The criteria of the CFDi uses a party may take: legal entities (type 1) 'FM' and 'M', every
// other party 'FM' and 'F'.
std::string usoCFDICriteria(std::int32_t businessEntityTypeID);

// The entry a text typed into a CFDi field selects among its entries ("G03 - Gastos en general"):
// the entry whose whole text it is, else the one whose code it is (the entry's text before " - ",
// "G03"); letter case counts, blanks around the text do not. kLeaveAsItIs for an empty text or an
// empty list; kNoEntry when the text names no entry (the field is refused, never given another).
constexpr int kLeaveAsItIs = -1;
constexpr int kNoEntry = -2;
int entryForText(const std::vector<std::string>& entries, std::string_view text);

}  // namespace editor
