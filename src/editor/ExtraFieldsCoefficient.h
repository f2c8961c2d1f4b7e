// The factor a line's numeric extra fields bring to its amount: the product of the row's cells
// of every definition marked as a factor, in the definitions' order (an empty cell reads 0).
// With no such definition it is 1.
#pragma once

namespace model {
class clsExtraFields;
}

namespace editor {

class ProductLineRow;

double GetExtraFieldsCoefficient(const model::clsExtraFields& definitions, const ProductLineRow& row);

}  // namespace editor
