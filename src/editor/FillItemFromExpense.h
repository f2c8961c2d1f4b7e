// Putting an expense into a line: the expense catalogue's fiscal settings copied into one grid
// row (expense type, deductible share and tax as fractions, tax type, the global discount
// applied) and the row's amount before tax worked out again. An id without a catalogue row only
// recomputes the amount, without the extra fields' factor. No document total is recomputed and
// no error is handled here: a failed read reaches the caller.
#pragma once

#include <cstdint>
#include <functional>

namespace engine {
class DataLayer;
}

namespace editor {

class ProductLineRow;

// `extraFieldsCoefficient` gives the factor of the row's multiplying extra fields (1 when empty).
void FillItemFromExpense(engine::DataLayer& db, ProductLineRow& row, std::int32_t expenseID,
                         const std::function<double()>& extraFieldsCoefficient = {});

}  // namespace editor
