// What the tax detail window shows, worked out without a window.
#include <gtest/gtest.h>

#include "DocumentFixture.h"
#include "model/TaxDetailView.h"

namespace {
// Formatter handed to the view builder, which leaves the text of amounts to its caller; with this
// one 16 becomes "16", with no currency sign or fixed decimals.
std::string plain(double amount) { return rt::CStr(rt::Variant(amount)); }
}  // namespace

TEST(TaxDetailView, ListsOnlyPositiveLinesOfTheKindAskedWithTheCollectionsTotal) {
    // The total of 99 is not the sum of any of these lines, so finding it in TotalText shows that
    // the view takes the total it is given and does not add up its rows.
    const model::TaxDetailLines details{{{"A", "IVA 16%", false, 16},
                                         {"B", "IVA 0%", false, 0},
                                         {"C", "Devolución", false, -3},
                                         {"D", "ISR Retenido 10%", true, 10}},
                                        99};
    const model::TaxDetailView taxes = model::buildTaxDetailView(details, 1, plain);
    EXPECT_EQ(taxes.Caption, "Detalle de impuestos");
    ASSERT_EQ(taxes.Rows.size(), 1u);
    EXPECT_EQ(taxes.Rows[0].Key, "IDA");
    EXPECT_EQ(taxes.Rows[0].Amount, "16");
    EXPECT_EQ(taxes.TotalText, "99");

    // Only kind 1 means taxes; 2, 0 and 7 all give the retentions, here line D alone.
    for (std::int16_t other : {std::int16_t{2}, std::int16_t{0}, std::int16_t{7}}) {
        const model::TaxDetailView retentions = model::buildTaxDetailView(details, other, plain);
        EXPECT_EQ(retentions.Caption, "Detalle de retenciones");
        ASSERT_EQ(retentions.Rows.size(), 1u);
        EXPECT_EQ(retentions.Rows[0].Name, "ISR Retenido 10%");
    }
    // With no lines the total text is absent, which is not the same as a text of "0".
    EXPECT_FALSE(model::buildTaxDetailView({}, 1, plain).TotalText.has_value());
}

TEST(TaxDetailView, FromStoredTaxLinesTotalsTheKindOfTheView) {
    model::clsDocumentTaxDetails list;
    addTaxLine(list, "IVA 16%", 1, 16, "IVA");
    addTaxLine(list, "IEPS 8%", 7, 8, "IEPS");
    addTaxLine(list, "ISR Retenido 10%", 6, 10, "ISR", true);
    // The kind chooses what is totalled, not which lines are kept: all three lines come back for
    // kind 1 with 16 + 8 = 24, and kind 2 totals the withheld 10.
    const model::TaxDetailLines transferred = model::taxDetailLinesOf(list, 1);
    ASSERT_EQ(transferred.Lines.size(), 3u);
    EXPECT_DOUBLE_EQ(transferred.Total, 24);
    EXPECT_DOUBLE_EQ(model::taxDetailLinesOf(list, 2).Total, 10);
    EXPECT_EQ(transferred.Lines[2].Key, "ID-3");
    EXPECT_TRUE(transferred.Lines[2].Retention);
}
