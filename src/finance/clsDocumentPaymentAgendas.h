// The payment agenda of one document: its instalments in list order, calculated from a payment
// term (engPaymentTerm and its engPaymentTermDetail rows) with due dates moved off weekends and
// bank holidays as the term asks, saved as the document's rows, compared with the document to
// tell whether it must be calculated again, and written as the calendar text.
//
// Save is one unit: the first failure rolls every row back (or, inside the window's save, back
// to the savepoint of the agenda) and raises. A failed calculation leaves the agenda as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "finance/clsDocumentPaymentAgenda.h"
#include "model/RecordList.h"

namespace finance {

class clsBankHolidays;

class clsDocumentPaymentAgendas : public model::RecordList<clsDocumentPaymentAgenda> {
public:
    clsDocumentPaymentAgendas();
    ~clsDocumentPaymentAgendas() override;

    // The rows differ from what is stored; Save writes only when it is set.
    bool Dirty = false;
    // Document date the agenda was last calculated for.
    rt::Variant DateDocument;
    // Document total the agenda was loaded for; the calculation keeps the total less the interest.
    double Total = 0;
    // Interest of the whole document, set before calculating; 0 when there is none.
    double InterestTotal = 0;
    // Currency of the document, for the calendar text.
    double CurrencyID = 0;
    // Payment term the agenda was loaded for; set by the agenda's user.
    std::int32_t PaymentTermID = 0;

    // Replaces the rows with the instalments of the payment term (0: one instalment of 100 % on
    // the document date). Guards itself: a failure is shown in an information box titled
    // "Cálculo del agenda de pagos" and the agenda stays as it was before the call.
    void CalculatePaymentAgenda(const rt::Variant& docDateDocument, double docTotal, std::int32_t PaymentTermID);
    // Appends the document's live rows (nothing for an id of 0 or less); Dirty is not touched.
    void Load(std::int32_t DocumentID);
    // When Dirty: marks the document's live rows deleted and writes every row of the list as
    // the document's, so that rows removed from the list stay deleted; keys are taken back.
    void Save(std::int32_t DocumentID);
    // Whether the agenda must be calculated again for this date (the day counts, not the
    // time), total (to the cent) and payment term.
    bool CheckIfDirty(const rt::Variant& NewDateDocument, double docTotal, std::int32_t NewPaymentTermID) const;
    // One line per row: due date ("Medium Date") and amount in the document's currency, each
    // column padded to its widest entry plus two, every line ending in CR LF.
    std::string PaymentCalendarToString() const;

    std::string className() const override { return "clsDocumentPaymentAgendas"; }
    const rt::MemberTable& memberTable() const override;

private:
    void calculate(double docDate, double docTotal, std::int32_t termID);

    std::unique_ptr<clsBankHolidays> holidays_;
};

}  // namespace finance
