/*
 * Distributes an amount over payment rows, or takes applied amounts back, on copies of the rows'
 * figures. Each call builds a new PaymentSpreader, turns the position text into indexes, runs
 * apply or clear on the copies and finally calls store to write the touched ones back. Bad
 * positions and missing rates raise before store assigns anything, so a refused call leaves the
 * list unchanged. The copies point at the list's rows without owning them, so rows must not be
 * added or removed meanwhile.
 */
#include "finance/PaymentSpread.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "finance/clsPaymentTransactions.h"
#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "platform/engine/Engine.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace finance {

namespace {

// The figures of one row as the walk changes them; written to the row once the walk is through.
struct SpreadFigures {
    clsPaymentTransaction* row = nullptr;
    double factor = 0;
    double paid = 0, balance = 0, base = 0, applied = 0;
    // Set only when a walk recalculates the row; store skips the others, which keep their figures
    // and texts.
    bool touched = false;
    std::string paidText, balanceText;
};

class PaymentSpreader {
public:
    explicit PaymentSpreader(clsPaymentTransactions& list) : list_(list) {
        for (const auto& row : list) {
            SpreadFigures f;
            f.row = row.get();
            f.paid = row->DocTransPaid;
            f.balance = row->DocTransBalance;
            f.base = row->AmountBaseCurrency;
            f.applied = row->DocPayAmount;
            figures_.push_back(f);
        }
    }

    // The 0-based rows of a comma list of 1-based positions, all checked.
    std::vector<std::size_t> positions(std::string_view text) const {
        std::vector<std::size_t> out;
        for (const std::int32_t p : document::ParseIdList(text)) {
            // Tested before 1 is subtracted, since a position of 0 would otherwise wrap round to a
            // huge unsigned index.
            if (p < 1 || p > static_cast<std::int32_t>(figures_.size()))
                rt::raise(rt::err::SubscriptOutOfRange,
                          "La posición " + std::to_string(p) + " no corresponde a ninguna fila de la lista.");
            out.push_back(static_cast<std::size_t>(p - 1));
        }
        return out;
    }

    // With bases of 100, 50 and 80 and an amount of 120 over the whole list, the first row takes
    // 100, the second the remaining 20, and the walk breaks at the third without touching it.
    void apply(double amount, const std::vector<std::size_t>& listed) {
        const bool whole = listed.empty();
        std::vector<std::size_t> walk = listed;
        if (whole)
            for (std::size_t i = 0; i < figures_.size(); ++i) walk.push_back(i);
        double rest = amount;
        for (const std::size_t i : walk) {
            SpreadFigures& f = figures_[i];
            // The order of the tests matters: a row whose base is not above what is left takes it all.
            bool stop = false;
            // A row with base 0 passes here even when nothing is left, so it does not end the
            // walk. A negative base adds to the rest: 50 less -10 leaves 60 for the rows that
            // follow.
            if (rest >= f.base) {
                f.applied = f.base;
                rest -= f.base;
            } else if (rest > 0) {
                f.applied = rest;
                rest = 0;
            } else if (rest == 0) {
                if (whole) break;
                stop = true;  // the listed row is recalculated as it stands, and the walk ends
            }
            // Dividing by the factor brings the applied amount into the row's currency, and
            // multiplying by it rebuilds the base. With balance 8, factor 20 and 100 applied, 5 is
            // converted, the balance falls to 3 and the base becomes 60.
            const double converted = f.applied / factorOf(f);
            if (whole) {
                f.paid = converted;
                f.balance -= f.paid;
            } else {
                f.paid += converted;
                f.balance -= converted;
            }
            f.base = f.balance * factorOf(f);
            f.touched = true;
            if (stop) break;
        }
    }

    // A position listed twice gives back nothing the second time, because the first pass has
    // already set the applied amount to 0.
    void clear(const std::vector<std::size_t>& listed) {
        for (const std::size_t i : listed) {
            SpreadFigures& f = figures_[i];
            f.balance += f.applied;
            f.paid -= f.applied;
            f.base = f.balance * factorOf(f);
            f.applied = 0;
            f.touched = true;
        }
    }

    // Writes what the walk changed into the rows, with the texts in the list's currency.
    void store() {
        // All texts are built before the first row is assigned, so an error while formatting
        // cannot leave some rows changed and others not. The engine is fetched only if a row was
        // touched.
        engine::Engine* eng = nullptr;
        for (SpreadFigures& f : figures_) {
            if (!f.touched) continue;
            if (!eng) eng = &model::currentEngine();
            f.paidText = eng->FormatCurrency(f.paid, list_.CurrencyID);
            f.balanceText = eng->FormatCurrency(f.balance, list_.CurrencyID);
        }
        for (SpreadFigures& f : figures_) {
            if (!f.touched) continue;
            f.row->DocTransPaid = f.paid;
            f.row->DocTransBalance = f.balance;
            f.row->AmountBaseCurrency = f.base;
            f.row->DocPayAmount = f.applied;
            f.row->DocTransPaidFormated = std::move(f.paidText);
            f.row->DocTransBalanceFormated = std::move(f.balanceText);
        }
    }

private:
    // The row's conversion factor; a row without a rate cannot convert.
    static double factorOf(const SpreadFigures& f) {
        // Only rows the walk recalculates get here, so a row without a rate beyond the point where
        // the walk ends does not matter.
        if (f.row->DocPayRate == 0)
            rt::raise(rt::err::DivisionByZero, "La fila \"" + f.row->Key + "\" no tiene tipo de cambio.");
        return f.row->conversionFactor();
    }

    clsPaymentTransactions& list_;
    std::vector<SpreadFigures> figures_;
};

}  // namespace

void applyPayment(clsPaymentTransactions& list, double amount, std::string_view positions) {
    PaymentSpreader spread(list);
    const bool whole = rt::Trim(std::string(positions)).empty();
    std::vector<std::size_t> listed;
    if (!whole) {
        listed = spread.positions(positions);
        // Apply reads an empty vector as every row, so text that is not blank but names no row has
        // to be stopped here.
        if (listed.empty()) rt::raise(rt::err::InvalidProcedureCall, "La lista de filas no nombra ninguna fila.");
    }
    spread.apply(amount, listed);
    spread.store();
}

void clearPayments(clsPaymentTransactions& list, std::string_view positions) {
    PaymentSpreader spread(list);
    const std::vector<std::size_t> listed = spread.positions(positions);
    // Clearing has no whole-list form: blank text is refused instead of giving back every row.
    if (listed.empty()) rt::raise(rt::err::InvalidProcedureCall, "Indique al menos una fila de la lista.");
    spread.clear(listed);
    spread.store();
}

}  // namespace finance
