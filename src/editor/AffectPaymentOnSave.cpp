/*
 * Decides whether saving a document also pays it and breaks its lines into payments. Each payment
 * goes to the PaymentOnSaveService, which does the storing, and its key is collected; the full
 * list then lets the service retire what earlier saves had paid, and the document's totals are set
 * last.
 */
#include "editor/AffectPaymentOnSave.h"

#include "editor/EditorServices.h"
#include "model/DocumentKinds.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"

namespace editor {

std::vector<PaymentKey> AffectPaymentOnSave(engine::DataLayer& db, const PaymentOnSaveFacts& facts,
                                            const model::clsDocumentItems& lines, PaymentOnSaveService* payments) {
    std::vector<PaymentKey> paid;
    // Returns before anything is touched, so earlier payments are not retired on this path either.
    if (facts.Payment != 0 || facts.FinancialAffectation == 0 || facts.Totals != 1) return paid;
    // Checked after the conditions above, so documents that pay nothing on save can be saved
    // without a service.
    if (!payments)
        rt::raise(
            rt::err::InvalidProcedureCall,
            "No se puede registrar el pago del documento: el registro de pagos al guardar todavía no está disponible.");
    const bool amountAndTax =
        facts.DocumentTypeID == model::DocKind::BankDeposit || facts.DocumentTypeID == model::DocKind::BankWithdrawal;
    for (const auto& line : lines) {
        // A line now at zero adds no key, so a payment stored for it earlier is retired below.
        if (line->Total == 0) continue;
        LinePayment p;
        p.DocumentItemID = line->DocumentItemID;
        p.DebitCreditCoef = facts.FinancialAffectation;
        p.ExpenseTypeID = line->ExpenseTypeID;
        p.Comments = line->Comments;
        p.DeductiblePerc = line->DeductiblePerc;
        p.IsBusinessOperation = line->IsBusinessOperation;
        if (amountAndTax) {
            p.PartialityNumber = 1;
            p.Amount = line->Total;
            payments->AffectPayment(facts.DocumentID, p);
            paid.emplace_back(p.DocumentItemID, p.PartialityNumber);
            // TaxPerc is a fraction: a total of 1000 at 0.16 gives a movement of 1000 and another
            // of 160. Without tax there is no second key.
            if (line->TaxPerc != 0) {
                p.PartialityNumber = 2;
                p.Amount = engine::roundValue(line->TaxPerc * line->Total, 2);
                payments->AffectPayment(facts.DocumentID, p);
                paid.emplace_back(p.DocumentItemID, p.PartialityNumber);
            }
        } else {
            p.PartialityNumber = 1;
            // Other documents pay amount and tax together, so the same line gives a single
            // movement of 1160.
            p.Amount = line->Total * (1 + line->TaxPerc);
            payments->AffectPayment(facts.DocumentID, p);
            paid.emplace_back(p.DocumentItemID, p.PartialityNumber);
        }
    }
    // Needs the keys of all lines; called inside the loop it would retire payments of lines not
    // yet reached.
    payments->RemoveOtherPayments(facts.DocumentID, paid);
    // Paid in full: nothing is left to pay.
    db.ExecuteNonQuery("UPDATE docDocument SET TotalPaid=Total, Balance=0 WHERE DocumentID=?",
                       {rt::Variant(facts.DocumentID)});
    return paid;
}

// The tick counts for the two loan types alone; on other documents it is ignored.
bool Refund(std::int32_t documentTypeID, bool custom1Ticked) {
    return (documentTypeID == model::DocKind::LoanGranted || documentTypeID == model::DocKind::LoanReceived) &&
           custom1Ticked;
}

}  // namespace editor
