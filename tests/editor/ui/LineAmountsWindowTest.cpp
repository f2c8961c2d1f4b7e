// One line's amounts as the user meets them on demo invoice 6 (20 x 235.00 and 100 x 14.50, both
// IVA 16 %): what the cell rule and the live totals leave in the line, the totals the window
// saves, and the CFDi concept built from what was saved. Every figure is worked by hand from the
// rules (the SAT's: a tax is its base times its rate rounded to cents; IVA is charged over the
// IEPS the catalogue marks; local taxes go to the implocal complement).
#include <gtest/gtest.h>

#include <string>

#include "EditorWindowTest.h"
#include "WindowTestSupport.h"
#include "editor/ui/ucGeneral.h"
#include "model/clsDocumentItem.h"
#include "platform/engine/Values.h"
#include "platform/stamping/VoucherFromDocument.h"
#include "platform/ui/ScriptControls.h"
#include "platform/ui/UnboundGrid.h"

namespace {

class LineAmounts : public editortest::EditorWindow {
protected:
    // Types `value` into a cell of a row as a person does.
    void type(int row, const char* column, const std::string& value) {
        const std::string name = "ucGeneral.jgdItems[" + std::to_string(row) + "]." + column;
        ui::enterScriptValue(current()->widget(), *ui::parseControlName(name), value);
    }
    // Saves the open window and builds the invoice's voucher from what the database holds.
    fiscora::CfdiVoucher saveAndBuildVoucher(editor::ucGeneral& p) {
        hideCfdiReceiverFields(p);
        const auto failure = saveWindow();
        EXPECT_FALSE(failure) << (messages.count() ? messages.last().text : std::string());
        return fiscora::voucherFromDocument(*db, 6, "I");
    }
    static double sum(const std::vector<fiscora::VoucherTax>& taxes, bool retention) {
        double total = 0;
        for (const auto& t : taxes)
            if (t.retention == retention) total += t.importe;
        return total;
    }
    static double localSum(const std::vector<fiscora::VoucherLocalTax>& taxes, bool retention) {
        double total = 0;
        for (const auto& t : taxes)
            if (t.retention == retention) total += t.importe;
        return total;
    }
};

// The first line's quantity typed as 4 (4 x 235.00 = 940.00) under each of the demo's tax types;
// the second line stays 1,450.00 with IVA 232.00.
TEST_F(LineAmounts, TheCellRuleTheLiveTotalsAndTheConceptAgreeUnderEveryTaxType) {
    struct Case {
        const char* name;
        std::int32_t taxTypeID;
        double lineTaxes, lineWithheld;  // of the first line, at the cent
        double tax, retention, total;    // of the document
    };
    const Case cases[] = {
        {"IVA 16 %: 150.40", 16, 150.40, 0, 382.40, 0, 2772.40},
        {"IVA 0 %", 1, 0, 0, 232, 0, 2622},
        {"IVA exempt", 3, 0, 0, 232, 0, 2622},
        {"no IVA", 4, 0, 0, 232, 0, 2622},
        // IVA 150.40; IVA withheld 940 x 10.6667 % = 100.266980, 100.27; ISR 10 % 94.00.
        {"fees", 5, 150.40, 194.27, 382.40, 194.27, 2578.13},
        // IVA 150.40; IVA withheld 4 % 37.60.
        {"freight", 6, 150.40, 37.60, 382.40, 37.60, 2734.80},
        // IEPS 8 % 75.20; IVA over 1,015.20: 162.432, 162.43; the document's IVA over 2,465.20:
        // 394.432, 394.43.
        {"IEPS 8 %", 7, 237.63, 0, 469.63, 0, 2859.63},
        // IEPS 26.5 % 249.10; IVA over 1,189.10: 190.256, 190.26; the document's over 2,639.10:
        // 422.256, 422.26.
        {"IEPS 26.5 %", 8, 439.36, 0, 671.36, 0, 3061.36},
        // IVA 150.40 and the state's 3 % on lodging 28.20.
        {"IVA and a local tax", 9, 178.60, 0, 410.60, 0, 2800.60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE docDocumentItem SET TaxTypeID = ? WHERE DocumentItemID = 19", {rt::Variant(c.taxTypeID)});
        editor::ucGeneral& p = open(6);
        messages.clear();
        type(1, "Quantity", "4");
        const model::clsDocumentItem& line = *p.items().line(1);
        EXPECT_NEAR(line.Total, 940, 1e-9);
        EXPECT_NEAR(line.AmountWithTax, 940 + c.lineTaxes - c.lineWithheld, 0.005);
        EXPECT_NEAR(p.state().SubTotal, 2390, 1e-9);
        EXPECT_NEAR(p.state().TotalTax, c.tax, 0.005);
        EXPECT_NEAR(p.state().TotalRetention, c.retention, 0.005);
        EXPECT_NEAR(p.state().Total, c.total, 0.005);

        const fiscora::CfdiVoucher v = saveAndBuildVoucher(p);
        ASSERT_EQ(v.concepts.size(), 2u);
        const fiscora::VoucherConcept& first = v.concepts[0];
        EXPECT_NEAR(first.cantidad * first.valorUnitario, 940, 1e-9);
        EXPECT_NEAR(first.importe, 940, 1e-9);
        EXPECT_NEAR(sum(first.taxes, false) + localSum(first.localTaxes, false), c.lineTaxes, 1e-9);
        EXPECT_NEAR(sum(first.taxes, true) + localSum(first.localTaxes, true), c.lineWithheld, 1e-9);
        EXPECT_NEAR(v.subTotal, 2390, 1e-9);
        EXPECT_NEAR(v.totalTransferred + v.totalLocalTransferred, c.tax, 1e-9);
        EXPECT_NEAR(v.totalRetained + v.totalLocalRetained, c.retention, 1e-9);
        EXPECT_NEAR(v.total, c.total, 1e-9);
        closeWindow(*current());
    }
}

// A module's extra line field marked to multiply ("Largo*") is a factor of the line's price: the
// cell rule, the live totals, the saved document and the concept all take 20 x (235.00 x 2.5) =
// 11,750.00. The second line holds 1 there (1,450.00). A line keeps no exchange rate of its own,
// so a rate typed into its row changes no figure anywhere.
TEST_F(LineAmounts, AMultiplyingExtraFieldIsAFactorOfTheLineEverywhere) {
    exec(
        "INSERT INTO engDocumentExtraField (ModuleID, FieldName, FieldCaption, ColType, ColEditType, ColPosition, "
        "ColWidth, ColFormat, SQLValueList) VALUES (21, 'Largo*', 'Largo', 0, 1, 10, 800, '', '')");
    exec("ALTER TABLE docDocumentItem ADD COLUMN Largo REAL");
    exec("UPDATE docDocumentItem SET Largo = 1 WHERE DocumentID = 6");
    moduleParameter("ItemRate", "1");
    editor::ucGeneral& p = open(6);
    // Opened as stored: the factors of 1 change nothing.
    EXPECT_NEAR(p.items().line(1)->Total, 4700, 1e-9);
    EXPECT_NEAR(p.state().SubTotal, 6150, 1e-9);
    type(1, "Largo", "2.5");
    const model::clsDocumentItem& line = *p.items().line(1);
    EXPECT_NEAR(line.Total, 11750, 1e-9);
    // IVA 16 % of 11,750.00 is 1,880.00.
    EXPECT_NEAR(line.AmountWithTax, 13630, 1e-9);
    messages.queueAnswer(ui::MsgResult::No);  // the price is not kept for the customer
    type(1, "Rate", "2");
    EXPECT_NEAR(line.Total, 11750, 1e-9);
    // 11,750.00 + 1,450.00; IVA 1,880.00 + 232.00.
    EXPECT_NEAR(p.state().SubTotal, 13200, 1e-9);
    EXPECT_NEAR(p.state().TotalTax, 2112, 0.005);
    EXPECT_NEAR(p.state().Total, 15312, 0.005);

    const fiscora::CfdiVoucher v = saveAndBuildVoucher(p);
    EXPECT_NEAR(rt::CDbl(db->ExecuteScalar("SELECT Total FROM docDocumentItem WHERE DocumentItemID = 19")), 11750,
                1e-9);
    EXPECT_NEAR(rt::CDbl(db->ExecuteScalar("SELECT Total FROM docDocument WHERE DocumentID = 6")), 15312, 1e-9);
    ASSERT_EQ(v.concepts.size(), 2u);
    EXPECT_NEAR(v.concepts[0].cantidad, 20, 1e-9);
    EXPECT_NEAR(v.concepts[0].valorUnitario, 587.5, 1e-9);
    EXPECT_NEAR(v.concepts[0].importe, 11750, 1e-9);
    EXPECT_NEAR(sum(v.concepts[0].taxes, false), 1880, 1e-9);
    EXPECT_NEAR(v.concepts[1].importe, 1450, 1e-9);
    EXPECT_NEAR(v.subTotal, 13200, 1e-9);
    EXPECT_NEAR(v.total, 15312, 1e-9);
}

}  // namespace
