// The tax catalogue loaded from its view.
#include <gtest/gtest.h>

#include "ModelFixture.h"
#include "model/clsTaxes.h"

// Loads the tax list from the database and sets one tax record field by field. The load test takes
// the view's own row count as its measure, then reads the list both by "ID-n" key and by walking
// it, so the key numbering and the order of the type 5 taxes both matter. The record test needs no
// database: it feeds nulls, numbers and unknown names to the setter and reads the fields back.
TEST_F(ModelDb, TaxCatalogueLoadsEveryTaxOfEveryTypeInOrder) {
    model::clsTaxes taxes;
    taxes.LoadAll();
    const std::int32_t rows = scalar("SELECT Count(*) FROM vwQTVTaxTypeDetail").toLong();
    ASSERT_EQ(taxes.Count(), rows);
    auto first = taxes.Item(rt::Variant("ID-1"));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->TaxTypeID, 1);

    // Fees (type 5): IVA 16 %, IVA withheld, ISR withheld, by tax item.
    std::vector<std::shared_ptr<model::clsTax>> fees;
    for (const auto& t : taxes)
        if (t->TaxTypeID == 5) fees.push_back(t);
    ASSERT_EQ(fees.size(), 3u);
    EXPECT_EQ(fees[0]->TypeTax, "IVA");
    EXPECT_DOUBLE_EQ(fees[0]->TaxPerc, 16);
    EXPECT_FALSE(fees[0]->Retention);
    EXPECT_TRUE(fees[1]->Retention);
    EXPECT_EQ(fees[2]->TypeTax, "ISR");
    EXPECT_EQ(fees[2]->TaxName, "Honorarios");

    // Loading again appends a copy under the keys that follow.
    taxes.LoadAll();
    EXPECT_EQ(taxes.Count(), 2 * rows);
    // Numbering goes on from the count: after n rows, the second load reaches key "ID-2n", which
    // would not exist if it began again at 1.
    EXPECT_TRUE(taxes.Item(rt::Variant("ID-" + std::to_string(2 * rows))));
    taxes.Clear();
    EXPECT_EQ(taxes.Count(), 0);
}

TEST(TaxRecord, ValueConvertsNullsAndIgnoresUnknownNames) {
    model::clsTax tax;
    tax.setValue(rt::Variant("Retention"), rt::Variant::null());
    tax.setValue(rt::Variant("IVASobreIEPS"), rt::Variant(std::int32_t{-1}));
    tax.setValue(rt::Variant("TaxPerc"), rt::Variant::null());
    tax.setValue(rt::Variant("TypeTax"), rt::Variant::null());
    // A field can also be reached by position: 9 sets TaxAmount, while 11 changes none of the
    // fields read below.
    tax.setValue(rt::Variant(9), rt::Variant(0.59));
    tax.setValue(rt::Variant("Nothing"), rt::Variant(1));
    tax.setValue(rt::Variant(11), rt::Variant(1));
    EXPECT_FALSE(tax.Retention);
    EXPECT_TRUE(tax.IVASobreIEPS);
    EXPECT_DOUBLE_EQ(tax.TaxPerc, 0);
    EXPECT_EQ(tax.TypeTax, "");
    EXPECT_DOUBLE_EQ(tax.TaxAmount, 0.59);
}
