// Lines of one document record appended to another in memory: net unit prices to 4 decimals and
// one tax line per tax item, its base rounded after every addition.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ModelFixture.h"
#include "generation/AppendDocumentItems.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetail.h"
#include "model/clsDocumentTaxDetails.h"

namespace {

// Lines built here carry only a TaxTypeID. The tax names, rates and retention flags the tests
// expect are not set in this fixture, so those literals must agree with the tax data behind each
// id.
class AppendLines : public ModelDb {
protected:
    struct Src {
        double quantity;
        double price;
        double discount;
        std::int16_t taxType;
    };
    // Total is stored before discount, so an expected net total can only come from the append.
    // Every line goes in under the same key "IDNew", and sources with several lines rely on Add
    // accepting that repeat.
    static void add(model::clsDocument& doc, const Src& s) {
        std::string key = "IDNew";
        const auto l = doc.DocumentItems()->Add(key);
        l->Quantity = s.quantity;
        l->UnitPrice = s.price;
        l->DiscountPerc = s.discount;
        l->Total = s.quantity * s.price;
        l->TaxTypeID = s.taxType;
        l->Description = "Artículo";
        l->ProductID = 9;
    }
    // Returns the first tax line for the item, or null when there is none, so callers assert the
    // pointer before reading it. A duplicate would go unnoticed here; the Count checks catch that.
    static std::shared_ptr<model::clsDocumentTaxDetail> tax(model::clsDocument& doc, std::int32_t item) {
        for (const auto& t : *doc.DocumentTaxDetails())
            if (t->TaxItemID == item) return t;
        return nullptr;
    }
};

TEST_F(AppendLines, PricesAreNetToFourDecimalsAndTotalsFollow) {
    struct Case {
        const char* name;
        Src line;
        double global;
        double price;
        double total;
    };
    // The two discounts compound instead of adding up: 200 x 0.9 x 0.95 = 171, where a summed 15 %
    // would give 170. In the first case 10.123456 x 0.9 = 9.1111104 becomes 9.1111, and three of
    // those make 27.3333.
    const Case cases[] = {
        {"line discount", {3, 10.123456, 0.1, 4}, 0, 9.1111, 27.3333},
        {"destination global discount", {2, 100, 0, 4}, 0.05, 95, 190},
        {"both", {1, 200, 0.1, 4}, 0.05, 171, 171},
        {"description only", {0, 0, 0, 4}, 0, 0, 0},
        // 3 x 10.03 is 30.089999999999996 in doubles; the line holds 30.09.
        {"three at 10.03", {3, 10.03, 0, 4}, 0, 10.03, 30.09},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::clsDocument dest, src;
        dest.DocumentID = 70;
        dest.DiscountGlobalPerc = c.global;
        add(src, c.line);
        generation::AppendDocumentItems(dest, src);
        // A failure here ends the whole test, so the remaining cases do not run.
        ASSERT_EQ(dest.DocumentItems()->Count(), 1);
        const auto n = dest.DocumentItems()->Item(rt::Variant(1));
        EXPECT_DOUBLE_EQ(n->UnitPrice, c.price);
        // The total as its decimal, as the line arithmetic gives it and a save stores it.
        EXPECT_EQ(n->Total, c.total);
        // The discount is already inside the unit price; a copied 0.1 would count it twice.
        EXPECT_DOUBLE_EQ(n->DiscountPerc, 0);
        EXPECT_EQ(n->Quantity, c.line.quantity);
        EXPECT_EQ(n->ProductID, 9);
        EXPECT_EQ(n->TaxTypeID, c.line.taxType);
    }
}

TEST_F(AppendLines, TaxLinesCollectEachItemOnceWithTheGlobalDiscount) {
    // Tax type 6 (freight): IVA 16 % (item 1) and IVA withheld 4 % (item 4).
    model::clsDocument dest, first, second;
    dest.DocumentID = 70;
    dest.DiscountGlobalPerc = 0.05;
    add(first, {1, 100, 0, 6});
    add(first, {2, 50.5, 0.1, 6});
    add(second, {1, 10, 0, 2});  // IVA 0 % (item 2)
    generation::AppendDocumentItems(dest, first);
    generation::AppendDocumentItems(dest, second);

    EXPECT_EQ(dest.DocumentItems()->Count(), 3);
    // One line per tax item, not per document line: the three lines would otherwise give 2 + 2 + 1
    // = 5.
    ASSERT_EQ(dest.DocumentTaxDetails()->Count(), 3);
    const auto iva = tax(dest, 1);
    const auto withheld = tax(dest, 4);
    const auto zero = tax(dest, 2);
    ASSERT_TRUE(iva && withheld && zero);
    // 100 x 0.95 = 95, then 101 x 0.9 x 0.95 = 86.355: base 181.355.
    EXPECT_DOUBLE_EQ(iva->TaxBase, 181.355);
    // Tax rates are whole percentages, hence the division by 100, while discounts are fractions
    // such as 0.05.
    EXPECT_NEAR(iva->Amount, 181.355 * 16 / 100, 1e-9);
    EXPECT_FALSE(iva->Retention);
    EXPECT_EQ(iva->TaxName, "IVA 16%");
    EXPECT_EQ(iva->DocumentID, 70);
    // A withheld tax keeps a positive base equal to that of the IVA line; only Retention tells
    // them apart.
    EXPECT_DOUBLE_EQ(withheld->TaxBase, 181.355);
    EXPECT_TRUE(withheld->Retention);
    EXPECT_DOUBLE_EQ(zero->TaxBase, 9.5);
}

TEST_F(AppendLines, TheBaseIsRoundedAfterEveryAddition) {
    model::clsDocument dest, src;
    // Each share is 0.333337: rounded after each addition the base is 0.9999, not 1.0000.
    for (int i = 0; i < 3; ++i) add(src, {1, 1.0 / 3 + 0.00000333, 0, 6});
    generation::AppendDocumentItems(dest, src);
    const auto iva = tax(dest, 1);
    ASSERT_TRUE(iva);
    // The tolerance must stay well below 0.0001, the gap between the two rounding orders.
    EXPECT_NEAR(iva->TaxBase, 0.9999, 1e-9);
}

TEST_F(AppendLines, ASourceWithoutLinesOrATaxTypeWithoutItemsAddsNoTaxLine) {
    model::clsDocument dest, empty, untaxed;
    generation::AppendDocumentItems(dest, empty);
    EXPECT_EQ(dest.DocumentItems()->Count(), 0);
    add(untaxed, {1, 10, 0, 99});
    generation::AppendDocumentItems(dest, untaxed);
    // The line itself is still copied when its tax type yields no tax items.
    EXPECT_EQ(dest.DocumentItems()->Count(), 1);
    EXPECT_EQ(dest.DocumentTaxDetails()->Count(), 0);
}

}  // namespace
