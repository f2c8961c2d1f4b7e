// Paying a document on save: for one line and one partiality of it (1 the amount, 2 the tax) the
// money movement on the chosen account (docFinancialOperation), its application to the document
// (docDocumentPayment) and the mirror of that application (docDocumentPaymentEspejo), added on the
// first save and updated in place on every later one, with one audit entry ("New" or "Edit").
// The amount is stored rounded to 2 decimals with rate 1 in the account's currency (the base
// currency without an account or when the account has none): no conversion is made.
//
// RemoveOtherPayments retires the document's paid-on-save movements whose (line, partiality) the
// last payment run no longer produced: their payment rows are soft-deleted, keeping the removed
// amounts, and the movements are marked deleted. A retired movement is never taken up again: a
// line paid once more gets a new one.
//
// Both run inside the caller's transaction and raise on failure.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/AffectPaymentOnSave.h"
#include "runtime/Variant.h"

namespace engine {
class Engine;
}

namespace editor {

// What the payment reads of the window and the header.
struct PaymentDocument {
    std::int32_t DocumentID = 0;
    std::int32_t ModuleID = 0;
    std::int32_t DocumentTypeID = 0;
    std::int32_t DocRecipientID = 0;
    rt::Variant DateDocument;            // the header's document date (Null when empty)
    std::int32_t FinancialEntityID = 0;  // the chosen account, 0 when none is chosen
};

// What the editor keeps afterwards: the account and the currency the document now has.
struct PaymentAccount {
    std::int32_t FinancialEntityID = 0;
    std::int32_t CurrencyID = 0;
};

PaymentAccount AffectPayment(engine::Engine& eng, const PaymentDocument& doc, const LinePayment& payment);

void RemoveOtherPayments(engine::Engine& eng, std::int32_t documentID, const std::vector<PaymentKey>& paid);

}  // namespace editor
