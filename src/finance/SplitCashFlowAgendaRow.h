// What the cash-flow dialog reads and writes: the instalments it was given (payment-agenda ids),
// the first one's date, amount and projection rate, and on OK the move to a new date, the split of
// a single instalment whose amount was lowered, and the new rate of the documents concerned, all in
// one transaction.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/Variant.h"

namespace finance {

class SplitCashFlowAgendaRow {
public:
    // Reads the state the dialog shows. `allIDs` is parsed first: a non-numeric entry raises 13
    // naming it, and nothing is read.
    explicit SplitCashFlowAgendaRow(const std::string& allIDs);

    const std::vector<std::int32_t>& ids() const noexcept { return ids_; }
    bool single() const noexcept { return ids_.size() == 1; }
    bool rowFound() const noexcept { return rowFound_; }
    // DatePayment of the first instalment (empty when it has no row).
    const rt::Variant& datePayment() const noexcept { return datePayment_; }
    double rowAmount() const noexcept { return rowAmount_; }
    // The projection's rate of the first instalment, 4 decimals; the rate can change only when it
    // is not exactly 1.
    double projectionRate() const noexcept { return projectionRate_; }
    bool rateEditable() const noexcept { return projectionRate_ != 1.0; }

    enum class Outcome {
        Done,        // written
        Refused,     // a higher amount: nothing written
        NothingDone  // none of the instalments has a row: nothing written
    };
    struct Result {
        Outcome outcome = Outcome::Done;
        std::string message;  // for the user ("Flujo"), empty when there is nothing to say
    };
    // OK: the date (its day) to every instalment; with a single instalment and an amount lower
    // than the one loaded, the rest becomes a new instalment of the same document and the shares
    // are divided between the two; a rate different from the projection's goes to CommercialRate
    // of every document concerned. `amountText` and `rateText` are as typed ("1,000.00"; empty
    // reads 0). A failure rolls the whole OK back and raises.
    Result apply(double date, const std::string& amountText, const std::string& rateText);

    // A typed amount or rate as a number: thousands separators dropped, empty or not a number 0.
    static double typedNumber(const std::string& text);

private:
    std::vector<std::int32_t> ids_;
    bool rowFound_ = false;
    rt::Variant datePayment_;
    double rowAmount_ = 0;
    double projectionRate_ = 0;
    std::int32_t document_ = 0;
};

}  // namespace finance
