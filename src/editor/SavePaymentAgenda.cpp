/*
 * Chooses between storing the agenda as it stands, leaving the stored one alone, and calculating
 * it again before storing. The order of the tests matters, as each branch assumes the earlier ones
 * did not apply.
 */
#include "editor/SavePaymentAgenda.h"

#include <cmath>

#include "editor/PaymentTermChoice.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "runtime/DateTime.h"
#include "runtime/Format.h"
#include "runtime/SameAmount.h"

namespace editor {

namespace {

std::string amount(double x) { return rt::Format(rt::Variant(x), "#,##0.00"); }

}  // namespace

void SavePaymentAgenda(finance::clsDocumentPaymentAgendas& agenda, const PaymentAgendaSaveFacts& facts,
                       const std::function<void(const std::string&)>& warn) {
    const bool noDate = facts.DateDocument.isNull() || facts.DateDocument.isEmpty() ||
                        (facts.DateDocument.isString() && facts.DateDocument.toString().empty());
    const rt::Variant date = noDate ? rt::Variant::date(rt::Today()) : facts.DateDocument;
    agenda.CurrencyID = facts.CurrencyID;
    const std::int32_t term = facts.PaymentTermID;

    if (term == kHandMadePaymentTerm) {
        // Typed by hand: there are no instalment rules to calculate from.
        double sum = 0;
        for (const auto& row : agenda) sum += row->Total;
        if (!rt::sameCents(sum, facts.Total) && warn)
            warn("La agenda de pagos capturada a mano suma " + amount(sum) + " y el total del documento es " +
                 amount(facts.Total) + ". Revise la agenda de pagos.");
        agenda.Save(facts.DocumentID);
        return;
    }
    // An edited agenda that still matches the total keeps its rows; calculating here would discard
    // the edits.
    if (rt::sameCents(agenda.Total, facts.Total) && agenda.Dirty && agenda.Count() > 0) {
        agenda.Save(facts.DocumentID);
        return;
    }
    // Nothing is written for a document already stored whose agenda still fits. With DocumentID 0
    // the agenda is calculated and saved even if CheckIfDirty finds no change.
    if (!(rt::sameCents(agenda.Total, facts.Total) && agenda.Dirty) && !agenda.CheckIfDirty(date, facts.Total, term) &&
        facts.DocumentID != 0)
        return;
    agenda.CalculatePaymentAgenda(date, facts.Total, term);
    agenda.Save(facts.DocumentID);
}

}  // namespace editor
