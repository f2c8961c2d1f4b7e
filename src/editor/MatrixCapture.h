// Matrix entry of a product: the quantity grid of its two matrices (rows the first matrix's
// values, columns the second's, both by OrderNbr) prefilled from the lines already entered, and
// the typed quantities merged into the line list, one line per combination. A missing matrix,
// or one without values, gives one unnamed row or column. Nothing here recomputes amounts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "editor/ProductLineFill.h"

namespace engine {
class Engine;
}
namespace model {
class clsDocumentItems;
}

namespace editor {

struct MatrixGrid {
    std::string Corner;                           // the matrices' names joined by "/"
    std::vector<std::string> RowKeys;             // the first matrix's values ("" for none)
    std::vector<std::string> ColumnKeys;          // the second matrix's values ("" for none)
    std::vector<std::vector<std::string>> Cells;  // [row][column]: the quantity text, "" for none
};

class ProductLineRow;

// The new-line fields of the matrix dialog from a grid row's cells of the same names (ProductID
// included; Null texts read as "").
MatrixLineTemplate matrixLineOf(const ProductLineRow& row);

class MatrixCapture {
public:
    // Builds the grid of the product over the lines. An error stops the building: the grid keeps
    // what was built so far and `failure` gets the error's description ("" when none).
    static MatrixGrid build(engine::Engine& eng, std::int32_t productID, const model::clsDocumentItems& lines,
                            std::string& failure);
    // Column by column, row by row: a cell with a quantity (not empty, not 0) updates the line of
    // its keys, else takes over the product's plain line (no keys), else adds a line from the
    // template at the end of the list.
    static void merge(model::clsDocumentItems& lines, const MatrixLineTemplate& line, const MatrixGrid& grid);
};

}  // namespace editor
