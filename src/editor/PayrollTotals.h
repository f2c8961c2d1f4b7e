// The totals of a payroll receipt from its concept rows: perceptions add, deductions (a type
// whose text starts with "D") subtract; a deduction counts as a discount by its concept's factor
// (Custom2 of the "PayrollType" list) and as a withholding when that factor is 0. The factors of
// every concept are read in one query, whatever the number of rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class DataLayer;
}

namespace editor {

struct PayrollConceptRow {
    std::int32_t typeID = 0;  // PayrollTypeID
    std::string typeText;     // PayrollType: "P..." or "D..."
    double amount = 0;        // taxed plus exempt, each to the cent
};

struct PayrollSums {
    double subTotal = 0;
    double discounts = 0;
    double retentions = 0;
};

PayrollSums payrollTotals(engine::DataLayer& db, const std::vector<PayrollConceptRow>& rows);

}  // namespace editor
