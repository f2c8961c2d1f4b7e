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
    // Stored as their decimals: 106.67 + 100 is 206.67000000000002 in doubles.
    EXPECT_EQ(number("SELECT TotalTax FROM docDocument WHERE DocumentID=70"), 176);
    EXPECT_EQ(number("SELECT TotalRetention FROM docDocument WHERE DocumentID=70"), 206.67);
    EXPECT_NEAR(number("SELECT SUM(Amount) FROM docDocumentTaxDetail WHERE DocumentID=70 AND Retention=0"), 176, 1e-9);
    // The stored withholding lines keep their third decimal (106.667 + 100).
    EXPECT_NEAR(number("SELECT SUM(Amount) FROM docDocumentTaxDetail WHERE DocumentID=70 AND Retention<>0"), 206.67,
                0.005);
    EXPECT_DOUBLE_EQ(number("SELECT Total FROM docDocument WHERE DocumentID=70"), 1234.5);

    // Run again, the stored tax lines are replaced, not added to.
    model::storeDocumentTotals(70);
    EXPECT_NEAR(number("SELECT SUM(Amount) FROM docDocumentTaxDetail WHERE DocumentID=70 AND Retention=0"), 176, 1e-9);
}

// A module's extra line field marked to multiply ("Largo*") is a factor of each line's amount:
// 2 x (100 x 2.5) = 500 and 1 x (40 x 0.5) = 20 under IVA 16 %: 83.20.
TEST_F(StoredDocumentTotalsDb, TheModulesMultiplyingFieldIsAFactorOfTheLinesAmounts) {
    exec(
        "INSERT INTO engDocumentExtraField (ModuleID, FieldName, FieldCaption, ColType, ColEditType, ColPosition) "
        "VALUES (21, 'Largo*', 'Largo', 0, 1, 10)");
    exec("ALTER TABLE docDocumentItem ADD COLUMN Largo REAL");
    storeDocument(71, 50, 0);
    exec("UPDATE docDocument SET ModuleID=21 WHERE DocumentID=71");
    storeLine(71, 1, 1, {.quantity = 2, .unitPrice = 100});
    storeLine(71, 2, 2, {.quantity = 1, .unitPrice = 40});
    exec("UPDATE docDocumentItem SET Largo = 2.5 WHERE DocumentItemID = 1");
    exec("UPDATE docDocumentItem SET Largo = 0.5 WHERE DocumentItemID = 2");

    model::storeDocumentTotals(71);

    EXPECT_NEAR(rt::CDbl(scalar("SELECT TotalTax FROM docDocument WHERE DocumentID=71")), 83.2, 1e-9);
}

}  // namespace
