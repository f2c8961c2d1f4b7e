// The tax lines of a CFDi read into a record, as the printed page shows them: each transfer or
// retention of a concept under its own SAT code, factor type and rate, whatever the code (a code
// the system has no name for is shown as read), and the voucher's lines summed by kind, code,
// factor and rate.
//
//   "Traslado 002 IVA, Tasa 0.080000, base 500.00, importe 40.00"
//   "Traslado 004, Tasa 0.080000, base 4,538,800.00, importe 363,104.00"
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace model {
class clsDocument;
class clsDocumentItem;
class clsDocumentTaxDetail;
}  // namespace model

namespace cfdi {

// "ISR", "IVA" and "IEPS" for the SAT codes "001", "002" and "003"; nullptr for any other code.
const char* taxNameOfCode(std::string_view code);

// One tax line as text: kind, code and name, factor type and rate (none for "Exento"), base and
// amount; amounts with two decimals and thousands, the rate with six, in the C locale.
std::string taxLineText(const model::clsDocumentTaxDetail& tax, bool retention);

// The concept's transfers, then its retentions, each line HTML-escaped, joined by "<br>".
// Nothing when the concept has none.
std::optional<std::string> conceptTaxesHtml(model::clsDocumentItem& line);
// Every concept's lines summed by kind, code, factor type and rate (bases and amounts added), in
// the order each first appears, transfers before retentions; escaped and joined as above.
// Nothing when no concept has a tax line.
std::optional<std::string> voucherTaxesHtml(model::clsDocument& doc);

}  // namespace cfdi
