// The payment of a document paid in the act, recorded while it is saved: one financial operation
// per line (two for document types 29 and 35: the amount and the tax), then the document marked
// fully paid. The operations themselves are kept by the editor's AffectPayment, which the
// expense documents install through the editor's payment-on-save service; the keys paid by this
// save are handed on so that operations of lines removed or brought to 0 can be retired in the same save.
// Everything runs inside the window's save transaction and raises on failure.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class DataLayer;
}
namespace model {
class clsDocumentItems;
}

namespace editor {

// A line's payment as the step hands it to AffectPayment.
struct LinePayment {
    std::int32_t DocumentItemID = 0;
    std::int16_t PartialityNumber = 1;  // 1 the amount, 2 the tax
    double Amount = 0;
    std::int32_t DebitCreditCoef = 0;
    std::int32_t ExpenseTypeID = 0;
    std::string Comments;
    double DeductiblePerc = 0;
    bool IsBusinessOperation = false;
};
using PaymentKey = std::pair<std::int32_t, std::int16_t>;  // (DocumentItemID, PartialityNumber)

// Who records each payment and retires the others (EditorServices.h).
class PaymentOnSaveService;

struct PaymentOnSaveFacts {
    std::int32_t Payment = 0;               // module parameter "Payment"
    std::int32_t FinancialAffectation = 0;  // module parameter "FinancialAffectation"
    std::int32_t Totals = 0;                // module parameter "Totals"
    std::int32_t DocumentTypeID = 0;
    std::int32_t DocumentID = 0;
};

// Records the payment when the module pays in the act (Payment 0, FinancialAffectation not 0,
// Totals 1) and returns the keys paid; nothing (and no keys) otherwise. Raises when a payment
// fails, and when the step is due but there is nobody to record payments (`payments` null).
std::vector<PaymentKey> AffectPaymentOnSave(engine::DataLayer& db, const PaymentOnSaveFacts& facts,
                                            const model::clsDocumentItems& lines, PaymentOnSaveService* payments);

// Whether the document is a refund: types 26 and 33 with the custom box ticked.
bool Refund(std::int32_t documentTypeID, bool custom1Ticked);

}  // namespace editor
