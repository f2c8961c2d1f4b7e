// Matrix entry without the dialog: the quantity grid of a product's matrices and the typed
// quantities merged into the lines.
#include <gtest/gtest.h>

#include "editor/MatrixCapture.h"
#include "model/ModelFixture.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"

namespace {

using editor::MatrixCapture;
using editor::MatrixGrid;

// Matrices: 1 Talla (S, M, L by OrderNbr, stored out of order), 2 Color (Rojo, Azul), 3 Vacía
// without values. Products: 10 Talla x Color, 11 Talla only, 12 none, 13 Vacía only, 14 Color only.
class MatrixCaptureDb : public ModelDb {
protected:
    // The values are inserted as M, L, S and Azul, Rojo, so neither insertion order nor
    // alphabetical order gives the expected S, M, L and Rojo, Azul. Only sorting by OrderNbr does.
    void SetUp() override {
        ModelDb::SetUp();
        exec("INSERT INTO engMatrix (MatrixID, MatrixName) VALUES (1, 'Talla'), (2, 'Color'), (3, 'Vacía')");
        exec(
            "INSERT INTO engMatrixItem (MatrixID, MatrixKey, OrderNbr) VALUES (1, 'M', 2), (1, 'L', 3), (1, 'S', 1), "
            "(2, 'Azul', 2), (2, 'Rojo', 1)");
        // A zero in MatrixID1 or MatrixID2 means that axis has no matrix. Product 14 fills only
        // the second slot, which puts its values on the columns.
        exec(
            "INSERT INTO orgProduct (ProductID, ProductName, MatrixID1, MatrixID2) VALUES (10, 'Playera', 1, 2), "
            "(11, 'Pantalón', 1, 0), (12, 'Gorra', 0, 0), (13, 'Bolsa', 3, 0), (14, 'Calcetín', 0, 2)");
    }
    // The returned pointer refers to the line held in the collection, so a test can keep it and
    // see what merge changed.
    std::shared_ptr<model::clsDocumentItem> addLine(std::int32_t product, const char* key1, const char* key2,
                                                    double qty) {
        std::string key = "IDNew";
        auto line = lines.Add(key);
        line->ProductID = product;
        line->MatrixKey1 = key1;
        line->MatrixKey2 = key2;
        line->Quantity = qty;
        line->UnitPrice = 80;
        line->Total = 80 * qty;
        return line;
    }
    // Reads the lines present at the time of the call, so a test adds its lines first. It also
    // fails the test on a reported error; the error case therefore calls MatrixCapture::build
    // directly.
    MatrixGrid build(std::int32_t product) {
        std::string failure;
        MatrixGrid g = MatrixCapture::build(*eng, product, lines, failure);
        EXPECT_EQ(failure, "");
        return g;
    }
    model::clsDocumentItems lines;
};

TEST_F(MatrixCaptureDb, RowsColumnsAndCornerOfEachKindOfProduct) {
    using Keys = std::vector<std::string>;
    // An axis without a matrix, or whose matrix has no values, still gets one blank key, so the
    // grid is never smaller than 1 x 1. Product 13 shows the difference in the corner: its matrix
    // name appears although it has no values.
    struct Case {
        std::int32_t product;
        Keys rows, columns;
        const char* corner;
    } cases[] = {
        {10, {"S", "M", "L"}, {"Rojo", "Azul"}, "Talla/Color"},
        {11, {"S", "M", "L"}, {""}, "Talla"},
        {12, {""}, {""}, ""},
        {13, {""}, {""}, "Vacía"},
        {14, {""}, {"Rojo", "Azul"}, "Color"},
    };
    for (const Case& c : cases) {
        const MatrixGrid g = build(c.product);
        EXPECT_EQ(g.RowKeys, c.rows) << c.product;
        EXPECT_EQ(g.ColumnKeys, c.columns) << c.product;
        EXPECT_EQ(g.Corner, c.corner) << c.product;
        // An assertion, because the next line reads the first row.
        ASSERT_EQ(g.Cells.size(), c.rows.size());
        EXPECT_EQ(g.Cells[0].size(), c.columns.size());
    }
}

TEST_F(MatrixCaptureDb, CellsShowTheQuantitiesAlreadyEntered) {
    addLine(10, "M", "Azul", 4);
    addLine(11, "M", "Azul", 9);  // another product
    addLine(10, "m", "Azul", 7);  // keys compare exactly
    const MatrixGrid g = build(10);
    // Cells are indexed row first: row 1 is M and column 1 is Azul.
    EXPECT_EQ(g.Cells[1][1], "4");
    EXPECT_EQ(g.Cells[0][0], "");
    EXPECT_EQ(g.Cells[2][1], "");
}

// A line with both keys blank is taken over by the first filled cell in row order, here S / Rojo
// with 3. The next filled cell, M / Rojo, finds no line left to use and gets a new one from the
// template.
TEST_F(MatrixCaptureDb, ThePlainLineTakesTheFirstQuantityAndNewLinesFollow) {
    auto plain = addLine(10, "", "", 1);
    editor::MatrixLineTemplate t;
    t.ProductID = 10;
    t.Description = "Playera";
    t.UnitPrice = 80;
    t.Total = 80;
    t.Unit = "PZA";
    t.TaxTypeID = 16;
    MatrixGrid g = build(10);
    g.Cells[0][0] = "3";  // S / Rojo
    g.Cells[1][0] = "2";  // M / Rojo
    MatrixCapture::merge(lines, t, g);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(plain->MatrixKey1, "S");
    EXPECT_EQ(plain->MatrixKey2, "Rojo");
    EXPECT_EQ(plain->Quantity, 3);
    // Quantity went from 1 to 3 at a price of 80, yet the total stays 80 and not 240.
    EXPECT_EQ(plain->Total, 80);  // amounts are not recomputed
    std::shared_ptr<model::clsDocumentItem> added;
    // Leaves the last line of the collection in added, which is the one merge appended.
    for (const auto& line : lines) added = line;
    EXPECT_EQ(added->MatrixKey1, "M");
    EXPECT_EQ(added->MatrixKey2, "Rojo");
    EXPECT_EQ(added->Quantity, 2);
    EXPECT_EQ(added->Description, "Playera");
    EXPECT_EQ(added->Total, 80);
    EXPECT_EQ(added->Unit, "PZA");
    EXPECT_EQ(added->TaxTypeID, 16);
    EXPECT_EQ(added->LineNumber, 2);
}

// A typed quantity replaces the old one: S / Azul goes from 5 to 8, not 13. A blank, a zero and a
// text that is no number are all skipped, so L / Rojo keeps its 6 and no line appears for M.
TEST_F(MatrixCaptureDb, EnteredCombinationsAreUpdatedAndEmptyCellsChangeNothing) {
    auto entered = addLine(10, "S", "Azul", 5);
    auto other = addLine(10, "L", "Rojo", 6);
    editor::MatrixLineTemplate t;
    t.ProductID = 10;
    MatrixGrid g = build(10);
    g.Cells[0][1] = "8";  // S / Azul
    g.Cells[2][0] = "";   // L / Rojo cleared
    g.Cells[1][1] = "0";
    g.Cells[1][0] = "x";
    MatrixCapture::merge(lines, t, g);
    EXPECT_EQ(lines.Count(), 2);
    EXPECT_EQ(entered->Quantity, 8);
    EXPECT_EQ(other->Quantity, 6);
}

// The 1 x 1 grid has blank row and column keys, which match the plain line's own blank keys, so
// its quantity becomes 4 without a second line.
TEST_F(MatrixCaptureDb, AProductWithoutMatrixUpdatesItsPlainLine) {
    auto plain = addLine(12, "", "", 1);
    editor::MatrixLineTemplate t;
    t.ProductID = 12;
    MatrixGrid g = build(12);
    g.Cells[0][0] = "4";
    MatrixCapture::merge(lines, t, g);
    EXPECT_EQ(lines.Count(), 1);
    EXPECT_EQ(plain->Quantity, 4);
}

TEST_F(MatrixCaptureDb, AnErrorStopsTheBuildingWithWhatWasBuilt) {
    // The engMatrix table stays, so only the reading of the values fails; the grid must still have
    // its one blank cell.
    exec("DROP TABLE engMatrixItem");
    std::string failure;
    const MatrixGrid g = MatrixCapture::build(*eng, 10, lines, failure);
    EXPECT_NE(failure, "");
    EXPECT_EQ(g.RowKeys.size(), 1u);
    ASSERT_EQ(g.Cells.size(), 1u);
    EXPECT_EQ(g.Cells[0].size(), 1u);
}

}  // namespace
