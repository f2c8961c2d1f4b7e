// The rules of the payment agenda dialog, apart from its window: which agenda columns the grid
// shows, the value exchange between grid lines and agenda rows, the term selection, percentage
// and amount kept in step, the proposals of the new-row line, the snapshot that tells whether
// the user changed anything, and the check of the whole agenda on OK.
//
// Amounts are counted with their interest (Amount + InterestAmount) wherever they are compared
// with the document total, so an agenda calculated with interest adds up to the total without a
// further row; rows added or changed by hand keep Total = Amount + InterestAmount.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/Variant.h"

namespace finance {

class clsDocumentPaymentAgendas;

class PaymentsAgendaSheet {
public:
    // The grid's columns, in order: each column's key is the agenda column it shows.
    static const std::vector<std::string>& columnKeys();

    // What the dialog is working on, as its opener set it.
    clsDocumentPaymentAgendas* agenda = nullptr;
    double Total = 0;          // document total, interest included
    rt::Variant DateDocument;  // used when the agenda is recalculated
    rt::Variant DatePayment;   // proposed due date of an instalment added by hand

    // ---- Snapshot ------------------------------------------------------------------------------
    // For every row: due date, percentage, amount, interest and rescheduled date, joined.
    std::string snapshotText() const;

    // ---- Term selection ------------------------------------------------------------------------
    // Remembers the term applied last (0 at the start).
    std::int32_t lastTerm = 0;
    // A term chosen: a term other than the last one applied empties the agenda; unless the id is
    // -1 the agenda is calculated from it (0: one instalment of 100 %).
    void applyTerm(std::int32_t termID);

    // ---- Value exchange (rows are 1-based, as the grid's lines) --------------------------------
    using LineValues = std::vector<std::pair<std::string, rt::Variant>>;  // by column key
    // The agenda column `key` of row `row`; Empty when there is no such row.
    rt::Variant value(int row, std::string_view key) const;
    // Writes the values into row `row` (a new row when there is none).
    void writeRow(int row, const LineValues& values);
    // Adds a row with the values.
    void addRow(const LineValues& values);
    void removeRow(int row);

    // ---- Percentage and amount in step ----------------------------------------------------------
    // After `editedKey` was edited on a line holding `amount` and `perc`: the new value of the
    // other column (TotalPerc for Amount, Amount for TotalPerc), or nothing (other columns, both
    // 0, or a document total of 0).
    std::optional<double> inStep(std::string_view editedKey, double amount, double perc) const;

    // ---- Proposals of the new-row line ---------------------------------------------------------
    struct Line {
        double perc = 0;
        double amount = 0;  // without interest; the row's interest is added from the agenda
    };
    struct Proposal {
        double perc = 0;
        double amount = 0;
        std::int16_t partiality = 1;
        std::string date;  // "YYYY-MM-DD"
    };
    // What is left of 100 % and of the total after the lines (line i is the agenda's row i).
    Proposal propose(const std::vector<Line>& lines) const;

    // ---- Check on OK ---------------------------------------------------------------------------
    struct Check {
        bool ok = false;
        bool tookProposal = false;  // the proposed line was added as a row
        std::string message;        // why the agenda was refused
    };
    Check check(const Proposal& proposal);

private:
    void writeValues(int row, const LineValues& values);
};

}  // namespace finance
