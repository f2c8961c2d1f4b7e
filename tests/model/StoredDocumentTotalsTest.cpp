// The totals library's entry for a stored document: its live lines computed as the editor
// computes them, the tax lines stored, TotalTax and TotalRetention written, amounts untouched.
#include <gtest/gtest.h>

#include "TaxFixture.h"
#include "model/StoredDocumentTotals.h"
#include "runtime/Convert.h"

namespace {

class StoredDocumentTotalsDb : public TaxDb {};

TEST_F(StoredDocumentTotalsDb, TaxesOfTheLiveLinesAreStoredAndTheAmountsKept) {
    storeDocument(70, 50, 0);
    exec("UPDATE docDocument SET SubTotal=1100, Total=1234.5 WHERE DocumentID=70");
    storeLine(70, 1, 1, {.unitPrice = 100});                   // IVA 16 %: 16
    storeLine(70, 2, 2, {.unitPrice = 1000, .taxTypeID = 5});  // fees: IVA 160, withheld 106.67 + 100
    storeLine(70, 3, 3, {.unitPrice = 5000}, /*deleted=*/true);

    model::storeDocumentTotals(70);

    auto number = [&](const char* sql) { return rt::CDbl(scalar(sql)); };
    EXPECT_NEAR(number("SELECT TotalTax FROM docDocument WHERE DocumentID=70"), 176, 1e-9);
    EXPECT_NEAR(number("SELECT TotalRetention FROM docDocument WHERE DocumentID=70"), 206.67, 1e-9);
    EXPECT_NEAR(number("SELECT SUM(Amount) FROM docDocumentTaxDetail WHERE DocumentID=70 AND Retention=0"), 176, 1e-9);
    // The stored withholding lines keep their third decimal (106.667 + 100).
    EXPECT_NEAR(number("SELECT SUM(Amount) FROM docDocumentTaxDetail WHERE DocumentID=70 AND Retention<>0"), 206.67,
                0.005);
    EXPECT_DOUBLE_EQ(number("SELECT Total FROM docDocument WHERE DocumentID=70"), 1234.5);

    // Run again, the stored tax lines are replaced, not added to.
    model::storeDocumentTotals(70);
    EXPECT_NEAR(number("SELECT SUM(Amount) FROM docDocumentTaxDetail WHERE DocumentID=70 AND Retention=0"), 176, 1e-9);
}

}  // namespace
