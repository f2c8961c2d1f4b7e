// One expense type of the suite's expense catalogue: an engRefExpense row.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Record.h"

namespace model {

class clsExpense : public RecordOf<clsExpense> {
public:
    std::int32_t ExpenseID = 0;
    std::string CategoryName;
    // In a list made by clsExpenses::Load, the display name ("category - item").
    std::string ItemName;
    std::int32_t ItemOrder = 0;
    std::int16_t FinancialCoef = 0;
    std::int32_t TaxTypeID = 0;
    double DeductiblePerc = 0;
    std::int16_t AmortizationTypeID = 0;
    std::int16_t ClassificationID = 0;
    std::string Description;
    rt::Variant CreatedOn;
    std::int32_t CreatedBy = 0;
    rt::Variant DeletedOn;
    std::int32_t DeletedBy = 0;
    std::int32_t UserID = 0;

    // Inserts the row (ExpenseID 0 or less) and takes back its key, or updates it; only the
    // columns the record knows are written. An entry of a list made by clsExpenses::Load holds
    // only its id, category and display name: its Save writes only what was changed since the
    // list was loaded, so the stored item name and the other stored values stay.
    void Save();
    // Rereads the row of ExpenseID (nothing for 0 or less).
    void Load();

    // Remembers the values as the list's Load left them (see Save).
    void markListed();

    static const Columns<clsExpense>& columns();
    std::string className() const override { return "clsExpense"; }
    const rt::MemberTable& memberTable() const override;

private:
    std::vector<rt::Variant> listed_;  // Value of each ordinal when listed; empty otherwise
};

}  // namespace model
