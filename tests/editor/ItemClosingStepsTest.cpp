// The item grid's closing column steps over small databases: the matrix columns follow the
// products' matrices (and keep the stored layout where the product table lacks the column), the
// IEPS columns follow the taxes flag, the company's IEPS mark, the supplier side and the open
// document's lines.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "editor/ItemColumnRules.h"

using editor::ItemGridColumns;
using rt::Variant;

namespace {

// Runs closeItemColumns on a fresh set of grid columns and checks which of them end up visible. A
// test first shapes the tables with exec or product(), then calls close(), since visibility is
// decided from the data present at that moment. Texts passed to the report callback gather in
// reports, so an empty vector means that no step reported a failure.
class ItemClosingSteps : public ModelDb {
public:
    ItemGridColumns close(const editor::ItemGridContext& ctx, bool taxes) {
        // Starts from the stock layout each time, so a column shown by an earlier call cannot
        // carry over.
        ItemGridColumns columns = editor::itemGridColumns();
        editor::ParameterState state;
        state.Taxes = taxes;
        editor::closeItemColumns(columns, ctx, *db, state,
                                 [this](const std::string& text) { reports.push_back(text); });
        return columns;
    }
    // The values are bound as parameters, so a null Variant is stored as NULL: no matrix, or a
    // product that is not deleted.
    void product(int id, const Variant& matrix, const Variant& deletedOn = Variant::null()) {
        exec("INSERT INTO orgProduct (ProductID, ProductName, MatrixID1, DeletedOn) VALUES (?, 'P', ?, ?)",
             {Variant(id), matrix, deletedOn});
    }
    std::vector<std::string> reports;
};

TEST_F(ItemClosingSteps, MatrixColumnsFollowTheLiveProductsMatrices) {
    struct Case {
        const char* what;
        std::function<void(ItemClosingSteps&)> data;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"no product above 0",
         [](ItemClosingSteps& t) {
             // Null, 0 and a matrix on a deleted product all have to count as no matrix.
             t.product(1, Variant::null());
             t.product(2, Variant(0));
             t.product(3, Variant(5), Variant("2024-01-01"));  // deleted
         },
         false},
        {"one live product with matrix 3", [](ItemClosingSteps& t) { t.product(1, Variant(3)); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database and reuse product id 1, so the rows of the previous case
        // must go first.
        exec("DELETE FROM orgProduct");
        c.data(*this);
        const ItemGridColumns columns = close({}, false);
        EXPECT_EQ(columns.visible("MatrixKey1"), c.shown);
        // product() fills only MatrixID1, so the second column has no reason to appear.
        EXPECT_FALSE(columns.visible("MatrixKey2"));
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(ItemClosingSteps, WithoutTheProductsMatrixColumnTheGridKeepsItsLayout) {
    // The missing column is treated as a case of its own and not as a failure: the grid stays as
    // it was and nothing is reported.
    exec("ALTER TABLE orgProduct DROP COLUMN MatrixID1");
    const ItemGridColumns columns = close({}, false);
    EXPECT_FALSE(columns.visible("MatrixKey1"));
    EXPECT_TRUE(reports.empty());
}

TEST_F(ItemClosingSteps, IepsColumnsFollowTaxesContributorSupplierSideAndTheDocumentsLines) {
    // Clears the two ids so that the inserts below cannot collide with existing rows.
    exec("DELETE FROM orgBusinessEntity WHERE BusinessEntityID IN (1, 2)");
    exec("INSERT INTO orgBusinessEntity (BusinessEntityID, ContribuyenteIEPS) VALUES (1, 1), (2, 0)");
    // Document 5 has a line with IEPS and document 6 a line at 0, so having lines alone is not
    // enough to show IEPSPerc.
    exec("INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, IEPSPerc) VALUES (1, 5, 1, 0.08)");
    exec("INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, IEPSPerc) VALUES (2, 6, 1, 0)");
    struct Case {
        const char* what;
        bool taxes;
        std::int32_t company, recipient, id;
        // With taxes on, the amount needs a contributor company and a supplier document, the base
        // only a supplier document, and the percentage only a document line with IEPS. That is why
        // the customer document 5 shows the percentage alone.
        bool amount, base, perc;
    };
    for (const Case& c : {
             Case{"contributor, supplier document with an IEPS line", true, 1, 2, 5, true, true, true},
             Case{"new document", true, 1, 2, 0, true, true, false},
             Case{"document without IEPS lines", true, 1, 2, 6, true, true, false},
             Case{"customer document", true, 1, 1, 5, false, false, true},
             Case{"company not a contributor", true, 2, 2, 5, false, true, true},
             Case{"taxes flag off", false, 1, 2, 5, false, false, false},
         }) {
        SCOPED_TRACE(c.what);
        editor::ItemGridContext ctx;
        ctx.OwnedBusinessEntityID = c.company;
        ctx.DocRecipient = c.recipient;
        ctx.ID = c.id;
        const ItemGridColumns columns = close(ctx, c.taxes);
        EXPECT_EQ(columns.visible("IEPSAmount"), c.amount);
        EXPECT_EQ(columns.visible("IVABase"), c.base);
        EXPECT_EQ(columns.visible("IEPSPerc"), c.perc);
    }
    EXPECT_TRUE(reports.empty());
}

TEST_F(ItemClosingSteps, AStepThatFailsIsReportedAndTheNextStepsFollow) {
    // Without this table the company's IEPS mark cannot be read, so IEPSAmount stays hidden.
    // IVABase depends only on the taxes flag and the supplier side and must still appear.
    exec("DROP TABLE orgBusinessEntity");
    editor::ItemGridContext ctx;
    ctx.DocRecipient = 2;
    const ItemGridColumns columns = close(ctx, true);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_TRUE(columns.visible("IVABase")) << "the IEPS columns still follow";
    EXPECT_FALSE(columns.visible("IEPSAmount"));
}

}  // namespace
