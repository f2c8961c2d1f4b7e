// The rules behind the editor's payment-term footer: what choosing a term writes into the legend
// and into the interest line, the legends of the partialities box and of the payment condition,
// and whether the term's payment-calendar mail can be offered. The panel moves values between
// these and its widgets (PaymentTermsController).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class DataLayer;
}
namespace model {
class clsDocumentItems;
}

namespace editor {

// The entry "Personalizado" of the payment-term list: an agenda typed by hand.
inline constexpr std::int32_t kHandMadePaymentTerm = -1;

// The legend a term choice writes: for customer invoices (recipient 1, type 5) of country 412,
// one instalment or none gives "PAGO EN UNA SOLA EXHIBICION", more "LA CONTRAPRESTACIÓN SE HACE
// EN PARCIALIDADES"; nothing (the legend stays) in every other case.
std::optional<std::string> paymentTermLegend(std::int32_t countryID, std::int32_t docRecipient,
                                             std::int32_t documentTypeID, std::int32_t instalments);
// "PAGO EN PARCIALIDADES" when the box is ticked, else "PAGO EN UNA SOLA EXHIBICIÓN".
std::string partialitiesLegend(bool ticked);
// The Custom1 text of the payment condition (engRefCombo group 'PaymentCondition'); "" when the
// condition has none or is not in the catalogue.
std::string paymentConditionLegend(engine::DataLayer& db, std::int32_t itemData);
// The term's interest rate in percent (engPaymentTerm.InterestPerc; Null and a missing term 0).
double paymentTermInterest(engine::DataLayer& db, std::int32_t paymentTermID);

// The interest line's description: "Intereses " + the rate as its shortest decimal text (up to
// 15 significant digits, no thousands separator, `decimalSeparator` for the point) +
// "% por financiamiento ".
std::string interestDescription(double rate, char decimalSeparator);
// Keeps the interest line for a rate above 0: the first line whose product key reads "INTEREST"
// in any case, else a new line appended with quantity 1 and key "INTEREST"; its description
// follows the rate, and a line without product takes `productID` (the catalogue's product of
// that key, 0 when it has none), so that the line can be saved and stamped. Nothing for a rate of
// 0 or below. True when a line was written.
bool keepInterestLine(model::clsDocumentItems& lines, double rate, char decimalSeparator, std::int32_t productID = 0);
// The catalogue's live product whose key is "INTEREST"; 0 when there is none.
std::int32_t interestProductID(engine::DataLayer& db);

// Whether the payment-calendar mail is offered for the term: only for a stored term (above 0)
// whose template is an existing ordinary file (not hidden).
bool sendContractPaymentTerm(std::int32_t paymentTermID, std::string_view templatePath);

}  // namespace editor
