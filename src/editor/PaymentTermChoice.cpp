/*
 * Works out the texts and the interest line that follow from a payment term. Some functions decide
 * from their arguments alone, others read one catalogue value through the data layer. For
 * interest, the rate and the product id are looked up separately and handed to keepInterestLine,
 * which changes the document's lines but does not save them.
 */
#include "editor/PaymentTermChoice.h"

#include <algorithm>
#include <filesystem>

#include "model/DocumentKinds.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Text.h"

namespace editor {

namespace {

// Must stay in upper case: keepInterestLine compares it with the upper-cased key of each line.
constexpr std::string_view kInterestKey = "INTEREST";

}  // namespace

std::optional<std::string> paymentTermLegend(std::int32_t countryID, std::int32_t docRecipient,
                                             std::int32_t documentTypeID, std::int32_t instalments) {
    if (countryID != 412 || docRecipient != model::Recipient::Customer || documentTypeID != model::DocKind::Invoice)
        return std::nullopt;
    // Both 0 and 1 instalments count as a single payment; 2 is the first value that gives the
    // instalment text.
    return instalments < 2 ? std::string("PAGO EN UNA SOLA EXHIBICION")
                           : std::string("LA CONTRAPRESTACIÓN SE HACE EN PARCIALIDADES");
}

std::string partialitiesLegend(bool ticked) { return ticked ? "PAGO EN PARCIALIDADES" : "PAGO EN UNA SOLA EXHIBICIÓN"; }

std::string paymentConditionLegend(engine::DataLayer& db, std::int32_t itemData) {
    return engine::textOf(db.DLookup("Custom1", "engRefCombo", "CboGroupName='PaymentCondition' AND ItemData=?",
                                     {rt::Variant(itemData)}));
}

double paymentTermInterest(engine::DataLayer& db, std::int32_t paymentTermID) {
    return engine::toNumber(engine::getValue(
        db.DLookup("InterestPerc", "engPaymentTerm", "PaymentTermID=?", {rt::Variant(paymentTermID)})));
}

std::int32_t interestProductID(engine::DataLayer& db) {
    return engine::toId(engine::getValue(
        db.DLookup("ProductID", "orgProduct", "DeletedOn is Null AND ProductKey=?", {rt::Variant(kInterestKey)})));
}

std::string interestDescription(double rate, char decimalSeparator) {
    std::string number = rt::numberToString(rate);
    // Swaps the point after formatting, so 12.5 with ',' reads "Intereses 12,5% por financiamiento
    // ".
    std::replace(number.begin(), number.end(), '.', decimalSeparator);
    return "Intereses " + number + "% por financiamiento ";
}

bool keepInterestLine(model::clsDocumentItems& lines, double rate, char decimalSeparator, std::int32_t productID) {
    // Written as a negation so that a NaN rate is turned away as well as 0 and negative rates.
    if (!(rate > 0)) return false;
    std::shared_ptr<model::clsDocumentItem> line;
    for (const auto& candidate : lines)
        if (rt::UCase(candidate->ProductKey) == kInterestKey) {
            line = candidate;
            // Stops at the first match, so further interest lines stay untouched.
            break;
        }
    if (!line) {
        std::string key = "IDNew";
        line = lines.Add(key, 0);
        line->Quantity = 1;
        line->ProductKey = std::string(kInterestKey);
    }
    // A product already set on the line is kept; only a missing one is filled in.
    if (line->ProductID <= 0) line->ProductID = productID;
    line->Description = interestDescription(rate, decimalSeparator);
    line->isDirty = true;
    return true;
}

bool sendContractPaymentTerm(std::int32_t paymentTermID, std::string_view templatePath) {
    if (paymentTermID <= 0 || templatePath.empty()) return false;
    namespace fs = std::filesystem;
    const fs::path path{std::string(templatePath)};
    // With the error code, a path that cannot be examined gives false instead of throwing.
    std::error_code ec;
    // An ordinary file: not a folder or a device, and not hidden (a name that starts with ".").
    if (!fs::is_regular_file(path, ec)) return false;
    const std::string name = path.filename().string();
    return !name.empty() && name.front() != '.';
}

}  // namespace editor
