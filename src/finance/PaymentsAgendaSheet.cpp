/*
 * Keeps the agenda rows, the grid lines and the document total consistent while a payment agenda
 * is edited. Edits reach the rows through writeRow and addRow, which share writeValues so that
 * each row's Total is refreshed. propose works out what the lines leave open, and check may turn
 * that proposal into a last row before it judges the sums. The agenda belongs to the opener:
 * snapshotText, value and propose accept a null pointer, but the writing methods, applyTerm and
 * check need it set.
 */
#include "finance/PaymentsAgendaSheet.h"

#include <cmath>

#include "finance/clsDocumentPaymentAgendas.h"
#include "platform/engine/Values.h"
#include "runtime/Format.h"

namespace finance {

namespace {}  // namespace

const std::vector<std::string>& PaymentsAgendaSheet::columnKeys() {
    static const std::vector<std::string> keys{
        "DocumentPaymentAgendaID", "DocumentID",    "DatePayment", "TotalPerc", "Amount",
        "PartialityNumber",        "NewDatePayment"};
    return keys;
}

std::string PaymentsAgendaSheet::snapshotText() const {
    std::string text;
    if (!agenda) return text;
    // Column 20 is read after each of the four columns, so it appears four times per row. The text
    // serves only for comparison with another snapshot, and row order counts.
    for (const auto& r : *agenda)
        for (int i : {3, 4, 5, 6}) {
            text += r->Value(rt::Variant(i)).toString();
            text += r->Value(rt::Variant(20)).toString();
        }
    return text;
}

void PaymentsAgendaSheet::applyTerm(std::int32_t termID) {
    // lastTerm starts at 0, so choosing term 0 first recalculates without the Clear, as does
    // choosing the same term twice. Choosing -1 after another term just empties the agenda.
    if (termID != lastTerm) {
        lastTerm = termID;
        agenda->Clear();
    }
    if (termID != -1) agenda->CalculatePaymentAgenda(DateDocument, Total, termID);
}

rt::Variant PaymentsAgendaSheet::value(int row, std::string_view key) const {
    if (!agenda || row < 1 || row > agenda->Count()) return {};
    return agenda->Item(rt::Variant(row))->Value(rt::Variant(std::string(key)));
}

void PaymentsAgendaSheet::writeValues(int row, const LineValues& values) {
    auto r = agenda->Item(rt::Variant(row));
    for (const auto& [key, v] : values) r->setValue(rt::Variant(key), v);
    // Done after all values are in, so a Total passed among them is overwritten: Amount 950 with
    // interest 50 gives 1000.
    r->Total = engine::roundValue(r->Amount + r->InterestAmount, 2);
}

void PaymentsAgendaSheet::writeRow(int row, const LineValues& values) {
    if (row < 1 || row > agenda->Count()) {
        addRow(values);
        return;
    }
    writeValues(row, values);
}

void PaymentsAgendaSheet::addRow(const LineValues& values) {
    std::string key = "IDNew";
    agenda->Add(key);
    // Relies on Add placing the new row last, which makes Count() its 1-based number.
    writeValues(agenda->Count(), values);
}

void PaymentsAgendaSheet::removeRow(int row) { agenda->Remove(rt::Variant(row)); }

std::optional<double> PaymentsAgendaSheet::inStep(std::string_view editedKey, double amount, double perc) const {
    if (amount == 0 && perc == 0) return std::nullopt;
    // Guards the division below. With a Total of 2000, an Amount of 500 gives 25 %, and a
    // TotalPerc of 33.3333 gives 666.67.
    if (Total == 0) return std::nullopt;
    if (editedKey == "Amount") return engine::roundValue(amount * 100 / Total, 4);
    if (editedKey == "TotalPerc") return engine::roundValue(perc * Total / 100, 2);
    return std::nullopt;
}

PaymentsAgendaSheet::Proposal PaymentsAgendaSheet::propose(const std::vector<Line>& lines) const {
    double perc = 0;
    double amount = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        perc += lines[i].perc;
        amount += lines[i].amount;
        // Lines and agenda rows are matched by position; a line beyond the last row adds no
        // interest.
        if (agenda && static_cast<int>(i) < agenda->Count())
            amount += agenda->Item(rt::Variant(static_cast<int>(i + 1)))->InterestAmount;
    }
    Proposal p;
    p.perc = engine::roundValue(100 - perc, 4);
    // With a Total of 1000 and one line of 60 % and 600 carrying 50 of interest, the proposal is
    // 40 % and 350. Both figures turn negative when the lines exceed the document.
    p.amount = engine::roundValue(Total - amount, 2);
    p.partiality = static_cast<std::int16_t>((agenda ? agenda->Count() : 0) + 1);
    p.date = rt::Format(DatePayment, "YYYY-MM-DD");
    return p;
}

PaymentsAgendaSheet::Check PaymentsAgendaSheet::check(const Proposal& proposal) {
    Check result;
    auto sums = [this](double& perc, double& amount) {
        perc = 0;
        amount = 0;
        for (const auto& r : *agenda) {
            perc += r->TotalPerc;
            amount += r->Amount + r->InterestAmount;
        }
    };
    double perc = 0;
    double amount = 0;
    sums(perc, amount);
    // The proposal becomes a row only if it still holds something and the rows fall short of the
    // total, so a complete agenda gains no extra instalment.
    if ((engine::roundValue(proposal.amount, 2) > 0 || engine::roundValue(proposal.perc, 2) > 0) &&
        engine::roundValue(amount, 2) < engine::roundValue(Total, 2)) {
        addRow({{"DatePayment", rt::Variant(proposal.date)},
                {"Amount", rt::Variant(proposal.amount)},
                {"TotalPerc", rt::Variant(proposal.perc)},
                {"PartialityNumber", rt::Variant(proposal.partiality)}});
        // Stays true even if a later test refuses the agenda, because the row has been added by
        // then and is not taken back.
        result.tookProposal = true;
    } else if (engine::roundValue(proposal.perc, 2) < 0) {
        result.message = "La suma de los porcentajes no puede rebazar el 100.00%";
        return result;
    }
    // Summed again because the proposal may just have become a row.
    sums(perc, amount);
    // Rounding to two decimals lets three instalments of 33.3333 pass: 99.9999 counts as 100.
    if (engine::roundValue(perc, 2) != 100) {
        result.message = "La suma de los porcentajes tiene que ser 100.00%";
        return result;
    }
    // The editor recalculates an agenda that differs from the total by more than 0.1.
    if (engine::roundValue(std::fabs(Total - amount), 2) > 0.1) {
        // For a total of 1000.00, an agenda of 999.90 passes and one of 999.89 is refused.
        result.message = "El total por pagar no coincide con el total del documento";
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace finance
