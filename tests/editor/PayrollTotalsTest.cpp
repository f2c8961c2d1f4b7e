// A payroll receipt's totals from its concept rows over the concepts' discount factors.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "editor/PayrollTotals.h"

namespace {

class PayrollTotals : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // Concept 901 discounts whole, 902 is a withholding (factor 0), 903 counts half; 909 has
        // no row. A second list holds concept 902 with a factor, which must not count.
        exec(
            "INSERT INTO engRefCombo (cboGroupName, ItemData, ItemValue, Custom2) VALUES "
            "('PayrollType', 901, 'D001', '1'), ('PayrollType', 902, 'D002', '0'), "
            "('PayrollType', 903, 'D003', '0.5'), ('OtherList', 902, 'X', '1')");
    }
};

TEST_F(PayrollTotals, DeductionsSubtractAndSplitByTheirConceptsFactor) {
    struct Case {
        const char* what;
        std::vector<editor::PayrollConceptRow> rows;
        double subTotal, discounts, retentions;
    };
    const Case cases[] = {
        {"no rows", {}, 0, 0, 0},
        {"perceptions only", {{901, "P001", 1000}, {902, "P002", 250.5}}, 1250.5, 0, 0},
        {"a whole discount", {{0, "P001", 1000}, {901, "D001", 100}}, 900, 100, 0},
        {"a withholding", {{0, "P001", 1000}, {902, "D002", 160}}, 840, 0, 160},
        {"half a discount", {{0, "P001", 1000}, {903, "D003", 80}}, 920, 40, 0},
        {"a concept without a row withholds", {{0, "P001", 1000}, {909, "D009", 30}}, 970, 0, 30},
        {"every kind at once",
         {{0, "P001", 1000}, {901, "D001", 10}, {902, "D002", 20}, {903, "D003", 40}, {902, "D002", 5}},
         925,
         30,
         25},
        {"a type not starting with D adds", {{901, "d001", 10}, {901, "", 5}}, 15, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const editor::PayrollSums sums = editor::payrollTotals(*db, c.rows);
        EXPECT_NEAR(sums.subTotal, c.subTotal, 0.005);
        EXPECT_NEAR(sums.discounts, c.discounts, 0.005);
        EXPECT_NEAR(sums.retentions, c.retentions, 0.005);
    }
}

}  // namespace
