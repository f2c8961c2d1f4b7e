/*
 * Builds a product's quantity grid from the document's lines and writes the edited grid back into
 * them. A line belongs to a cell when its product and both matrix keys match exactly, and both
 * directions use the same search for this. Building reports an error as text and still returns a
 * rectangular grid; merging lets errors through. The template read from a grid row supplies the
 * fields of lines that merging has to add.
 */
#include "editor/MatrixCapture.h"

#include "editor/ProductLineRow.h"

#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/engine/Values.h"
#include "runtime/Error.h"

namespace editor {

namespace {

// The column name goes into the lookup as it is, so callers pass a fixed name; only the product is
// a parameter.
std::int16_t matrixOf(engine::Engine& eng, const char* column, std::int32_t productID) {
    return static_cast<std::int16_t>(
        engine::toId(engine::getValue(eng.DLookup(column, "orgProduct", "ProductID=?", {rt::Variant(productID)}))));
}

std::string matrixName(engine::Engine& eng, std::int16_t matrixID) {
    return engine::textOf(eng.DLookup("MatrixName", "engMatrix", "MatrixID=?", {rt::Variant(std::int32_t{matrixID})}));
}

// The matrix's values by OrderNbr; one unnamed value when it has none or there is no matrix.
std::vector<std::string> matrixKeys(engine::Engine& eng, std::int16_t matrixID) {
    std::vector<std::string> keys;
    if (matrixID >= 1) {
        engine::DataLayer& db = eng.db();
        engine::RecordsetRef rs = db.GetRecordset("SELECT * FROM engMatrixItem WHERE MatrixID=? ORDER BY OrderNbr",
                                                  {rt::Variant(std::int32_t{matrixID})});
        try {
            engine::requireOpen(db, rs);
            for (; !rs->eof(); rs->MoveNext()) keys.push_back(engine::textOf(rs->value("MatrixKey")));
        } catch (...) {
            // Released here as well, since the error goes on to build, which only turns it into
            // text.
            db.Dispose(rs);
            throw;
        }
        db.Dispose(rs);
    }
    // The list is never empty, so a product without matrices still gets a grid of one cell, keyed
    // by two empty texts.
    if (keys.empty()) keys.emplace_back();
    return keys;
}

// Returns the first match in list order, or null. Two empty keys find the product's plain line,
// which merge relies on.
std::shared_ptr<model::clsDocumentItem> lineOf(const model::clsDocumentItems& lines, std::int32_t productID,
                                               const std::string& key1, const std::string& key2) {
    for (const auto& line : lines)
        if (line->ProductID == productID && line->MatrixKey1 == key1 && line->MatrixKey2 == key2) return line;
    return nullptr;
}

}  // namespace

MatrixLineTemplate matrixLineOf(const ProductLineRow& row) {
    auto number = [&](const char* key) { return engine::toNumber(engine::getValue(row.cell(key))); };
    auto text = [&](const char* key) { return engine::textOf(row.cell(key)); };
    MatrixLineTemplate t;
    t.ProductID = engine::toId(engine::getValue(row.cell("ProductID")));
    t.Description = text("Description");
    t.UnitPrice = number("UnitPrice");
    t.TaxTypeID = engine::toId(engine::getValue(row.cell("TaxTypeID")));
    t.TaxPerc = number("TaxPerc");
    t.CostPrice = number("CostPrice");
    t.DiscountPerc = number("DiscountPerc");
    t.IsBusinessOperation = number("IsBusinessOperation") != 0;
    t.IsConsigned = number("IsConsigned") != 0;
    t.MustBeDelivered = number("MustBeDelivered") != 0;
    t.ProductKey = text("ProductKey");
    t.Total = number("Total");
    t.TotalCost = number("TotalCost");
    t.TotalWithDiscount = number("TotalWithDiscount");
    t.Unit = text("Unit");
    return t;
}

MatrixGrid MatrixCapture::build(engine::Engine& eng, std::int32_t productID, const model::clsDocumentItems& lines,
                                std::string& failure) {
    MatrixGrid grid;
    // One unnamed row and column stand from the start, so a failure in the first lookups still
    // leaves a grid of one cell.
    grid.RowKeys.emplace_back();
    grid.ColumnKeys.emplace_back();
    failure.clear();
    try {
        const std::int16_t first = matrixOf(eng, "MatrixID1", productID);
        const std::int16_t second = matrixOf(eng, "MatrixID2", productID);
        grid.RowKeys = matrixKeys(eng, first);
        grid.ColumnKeys = matrixKeys(eng, second);
        const std::string a = matrixName(eng, first), b = matrixName(eng, second);
        // The slash appears only between two names: "A" and "B" give "A/B", "A" alone gives "A".
        grid.Corner = a + (!a.empty() && !b.empty() ? "/" : "") + b;
        grid.Cells.assign(grid.RowKeys.size(), std::vector<std::string>(grid.ColumnKeys.size()));
        for (std::size_t r = 0; r < grid.RowKeys.size(); ++r)
            for (std::size_t c = 0; c < grid.ColumnKeys.size(); ++c)
                if (const auto line = lineOf(lines, productID, grid.RowKeys[r], grid.ColumnKeys[c]))
                    grid.Cells[r][c] = engine::textOf(rt::Variant(line->Quantity));
    } catch (const std::exception& e) {
        failure = rt::describe(e);
    }
    // Gives the cells the shape of the keys after a failure too. If reading the second matrix
    // fails when the first gave 5 values, Cells is still empty and becomes 5 rows of one blank
    // cell. After a full run this changes nothing.
    grid.Cells.resize(grid.RowKeys.size());
    for (auto& row : grid.Cells) row.resize(grid.ColumnKeys.size());
    return grid;
}

void MatrixCapture::merge(model::clsDocumentItems& lines, const MatrixLineTemplate& t, const MatrixGrid& grid) {
    // The outer loop over columns sets the order of added lines: rows S, M and columns 1, 2 give
    // S/1, M/1, S/2, M/2.
    for (std::size_t c = 0; c < grid.ColumnKeys.size(); ++c)
        for (std::size_t r = 0; r < grid.RowKeys.size(); ++r) {
            // Cells may be smaller than the key lists; a position outside them counts as 0.
            const double q = r < grid.Cells.size() && c < grid.Cells[r].size()
                                 ? engine::toNumber(engine::getValue(rt::Variant(grid.Cells[r][c])))
                                 : 0;
            // A blank or 0 cell is passed over, so a line already entered for it keeps its
            // quantity and is not removed.
            if (q == 0) continue;
            const std::string& key1 = grid.RowKeys[r];
            const std::string& key2 = grid.ColumnKeys[c];
            std::shared_ptr<model::clsDocumentItem> line = lineOf(lines, t.ProductID, key1, key2);
            if (!line) {
                // The plain line can be taken over only once per keyed combination: it gets that
                // cell's keys below, so the next new combination no longer finds it and adds a
                // line. It keeps its own price, tax and description, as the template fills added
                // lines only.
                line = lineOf(lines, t.ProductID, "", "");
                if (!line) {
                    std::string key = "IDNew";
                    line = lines.Add(key);
                    line->ProductID = t.ProductID;
                    line->Description = t.Description;
                    line->UnitPrice = t.UnitPrice;
                    line->TaxTypeID = static_cast<std::int16_t>(t.TaxTypeID);
                    line->TaxPerc = t.TaxPerc;
                    line->CostPrice = t.CostPrice;
                    line->DiscountPerc = t.DiscountPerc;
                    line->IsBusinessOperation = t.IsBusinessOperation;
                    line->IsConsigned = t.IsConsigned;
                    line->ProductKey = t.ProductKey;
                    // The amounts are copied as the template has them and are not worked out for
                    // the cell's quantity; that is left to a later calculation.
                    line->Total = t.Total;
                    line->TotalCost = t.TotalCost;
                    line->TotalWithDiscount = t.TotalWithDiscount;
                    line->Unit = t.Unit;
                    line->MustBeDelivered = t.MustBeDelivered;
                    // Counted after the add, so the new line is included: the fourth line gets
                    // number 4.
                    line->LineNumber = static_cast<std::int16_t>(lines.Count());
                }
                line->MatrixKey1 = key1;
                line->MatrixKey2 = key2;
                line->ProductID = t.ProductID;
            }
            line->Quantity = q;
            // Set for every line written here, even when the quantity is the same as before.
            line->isDirty = true;
        }
}

}  // namespace editor
