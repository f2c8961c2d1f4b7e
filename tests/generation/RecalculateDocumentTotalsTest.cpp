// The stored totals of a document rebuilt from its live lines: line and document-wide discounts,
// taxes rounded per line, retentions summed at 4 decimals, interest lines left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelFixture.h"
#include "generation/RecalculateDocumentTotals.h"
#include "platform/engine/Recordset.h"

namespace {

using rt::Variant;

// Stores documents with given lines, has their totals recalculated and compares the six stored
// amounts with figures worked out by hand. The defaults describe a live line without discount, tax
// or cost, so each case names only what it changes. All cases run in one test on one database,
// each under its own document ID.
struct Line {
    double total;
    Variant discount = Variant(0.0);  // DiscountPerc as stored: a fraction or a text with "%"
    std::int32_t taxType = 0;
    const char* key = "P1";
    int applyGlobal = 0;
    bool deleted = false;
    double cost = 0;
    // Multiplies the cost: 4 at 3 and 1 at 2.5 give the TotalCost of 14.5 in the last case.
    double quantity = 1;
};

struct Case {
    const char* name;
    double globalDiscount;
    std::vector<Line> lines;
    double subTotal, tax, retention, discount, cost, total;
};

// Tax type 900: 16 % tax and 10 % retention; 902: a 12.4 % tax; 903: a 12.4 % retention. The
// catalogue's 7 and 8: IEPS 8 % and 26.5 %, each with IVA 16 % charged on the IEPS too.
class Totals : public ModelDb {
protected:
    // The percentages of 12.4 are chosen for a line of 1, where they give 0.124 and the place of
    // the rounding shows.
    void SetUp() override {
        ModelDb::SetUp();
        exec("INSERT INTO engTax (TaxID, TaxName) VALUES (900, 'IVA'), (901, 'ISR')");
        tax(900, 9001, 900, 16, false);
        tax(900, 9002, 901, 10, true);
        tax(902, 9003, 900, 12.4, false);
        tax(903, 9004, 901, 12.4, true);
    }
    void tax(std::int32_t type, std::int32_t item, std::int32_t taxID, double perc, bool retention) {
        // Type 900 is built from two calls, one for the tax and one for the retention, so the type
        // may already exist.
        exec("INSERT OR IGNORE INTO engTaxType (TaxTypeID, TaxTypeName) VALUES (?, 'Tipo')", {Variant(type)});
        exec("INSERT INTO engTaxItem (TaxItemID, TaxID, TaxPerc, Retention) VALUES (?, ?, ?, ?)",
             {Variant(item), Variant(taxID), Variant(perc), Variant(retention ? -1 : 0)});
        exec("INSERT INTO engTaxTypeItem (TaxTypeID, TaxItemID, TaxPerc) VALUES (?, ?, ?)",
             {Variant(type), Variant(item), Variant(perc)});
    }
};

TEST_F(Totals, RebuiltFromTheLiveLinesAsTheCasesWorkOut) {
    // 100 less 10 % is 90; the tax on it is 14.40 and the retention 9.00, so the total is 90 +
    // 14.40 - 9.00 = 95.40.
    const Line taxed{.total = 100, .discount = Variant(0.1), .taxType = 900};
    Line global = taxed;
    // Without this flag the document-wide discount passes the line by. With it, 5 % is taken from
    // the 90 already discounted, not added to the 10 %, which leaves 85.50.
    global.applyGlobal = -1;
    Line percentText = taxed;
    percentText.discount = Variant("10%");
    const Line small{.total = 1, .taxType = 902};
    // Two retentions of 0.124 are summed to 0.248 and then rounded to 0.25, whereas two such taxes
    // give 0.24. The total is 2 - 0.25 = 1.75.
    const Line withheld{.total = 1, .taxType = 903};
    const Case cases[] = {
        {"no lines", 0, {}, 0, 0, 0, 0, 0, 0},
        {"discount, tax and retention", 0, {taxed}, 100, 14.40, 9.00, 10, 0, 95.40},
        // Net 85.5000: tax 13.68, retention 8.55, discount 14.50.
        {"document-wide discount on a line that takes it", 0.05, {global}, 100, 13.68, 8.55, 14.5, 0, 90.63},
        {"document-wide discount on a line that does not", 0.05, {taxed}, 100, 14.40, 9.00, 10, 0, 95.40},
        {"discount written as 10%", 0, {percentText}, 100, 14.40, 9.00, 10, 0, 95.40},
        // 0.124 each: rounded to 0.12 per line, not 0.248 rounded once.
        {"two taxes of 0.124", 0, {small, small}, 2, 0.24, 0, 0, 0, 2.24},
        {"two retentions of 0.124", 0, {withheld, withheld}, 2, 0, 0.25, 0, 0, 1.75},
        // IEPS 8 % of 100 is 8; IVA 16 % of 108 is 17.28: the line's tax is 25.28, as its CFDi.
        {"IEPS and the IVA on it", 0, {{.total = 100, .taxType = 7}}, 100, 25.28, 0, 0, 0, 125.28},
        // 90 after 10 %: IEPS 26.5 % is 23.85, IVA 16 % of 113.85 is 18.216; 42.066 to 42.07.
        {"IEPS 26.5 after a discount",
         0,
         {{.total = 100, .discount = Variant(0.1), .taxType = 8}},
         100,
         42.07,
         0,
         10,
         0,
         132.07},
        {"INTEREST left out", 0, {{.total = 100}, {.total = 50, .key = "INTEREST"}}, 100, 0, 0, 0, 0, 100},
        {"interest in lower case counted", 0, {{.total = 100}, {.total = 50, .key = "interest"}}, 150, 0, 0, 0, 0, 150},
        {"a soft-deleted line ignored", 0, {{.total = 100}, {.total = 70, .deleted = true}}, 100, 0, 0, 0, 0, 100},
        {"cost of the lines",
         0,
         {{.total = 40, .cost = 3, .quantity = 4}, {.total = 10, .cost = 2.5}},
         50,
         0,
         0,
         0,
         14.5,
         50},
    };
    std::int32_t id = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        // The stored Total of 999 is wrong on purpose: an amount left unwritten would show, above
        // all in the case without lines, which must end at 0.
        exec("INSERT INTO docDocument (DocumentID, ModuleID, DiscountGlobalPerc, Total) VALUES (?, 5, ?, 999)",
             {Variant(id), Variant(c.globalDiscount)});
        int number = 0;
        for (const Line& l : c.lines)
            exec(
                "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductKey, Quantity, Total, DiscountPerc, "
                "TaxTypeID, ApplyGlobalDiscount, CostPrice, DeletedOn) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {Variant(id), Variant(++number), Variant(l.key), Variant(l.quantity), Variant(l.total), l.discount,
                 Variant(l.taxType), Variant(l.applyGlobal), Variant(l.cost),
                 l.deleted ? Variant("2024-01-01 00:00:00") : Variant::null()});
        {
            // The recalculation puts the amounts in the caller's open row and the caller saves
            // them, so the row must be updatable and Update must follow.
            const auto row = db->GetRecordset("SELECT * FROM docDocument WHERE DocumentID=?", engine::Access::Updatable,
                                              {Variant(id)});
            generation::RecalculateDocumentTotals(*row);
            row->Update();
            db->Dispose(row);
        }
        // Read again from the table, so the check covers what was saved and not the values held by
        // the row above.
        const auto stored = db->GetRecordset(
            "SELECT SubTotal, TotalTax, TotalRetention, TotalDiscount, TotalCost, Total FROM docDocument WHERE "
            "DocumentID=?",
            {Variant(id)});
        ASSERT_FALSE(stored->eof());
        // Same order as the columns of the query and the names below, since the loop pairs the
        // three by position.
        const double expected[] = {c.subTotal, c.tax, c.retention, c.discount, c.cost, c.total};
        const char* names[] = {"SubTotal", "TotalTax", "TotalRetention", "TotalDiscount", "TotalCost", "Total"};
        // The tolerance only allows for binary fractions; a total that missed its rounding to
        // cents would fail.
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(rt::CDbl(stored->value(i)), expected[i], 1e-9) << names[i];
        db->Dispose(stored);
    }
}

}  // namespace
