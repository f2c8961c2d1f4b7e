// The tax-line rebuild on lines held in memory (new lines, a line's own IEPS, grouping) and the
// queries over the system taxes as a list.
#include <gtest/gtest.h>

#include "TaxFixture.h"
#include "model/TaxLineRebuild.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"
#include "model/clsTax.h"

namespace {

// The tests fill this by position, so the field order matters: {100, 16, 0.08, 0, 57} is a total
// of 100 of tax type 16 with an own IEPS of 8 % and stored id 57. The rate is a fraction here, and
// an id of 0 stands for a line not stored yet.
struct MemoryLine {
    double total;
    std::int16_t taxTypeID = 16;
    double iepsPerc = 0;
    double iepsAmount = 0;
    std::int32_t documentItemID = 0;
};

class Rebuild : public TaxDb {
protected:
    // Carries both sides of a rebuild: its DocumentItems are the lines read, and its own items and
    // totals are the result.
    model::clsDocumentTaxDetails taxes;

    void SetUp() override {
        TaxDb::SetUp();
        // Must be set before add() is called, which puts its lines into this list.
        taxes.DocumentItems = std::make_shared<model::clsDocumentItems>();
        taxes.NumDecimalesMoneda = 2;
    }
    void add(const MemoryLine& m) {
        std::string key = "IDNew";
        auto l = taxes.DocumentItems->Add(key);
        l->Total = m.total;
        l->TaxTypeID = m.taxTypeID;
        l->ProductID = 1;
        l->IEPSPerc = m.iepsPerc;
        l->IEPSAmount = m.iepsAmount;
        l->DocumentItemID = m.documentItemID;
    }
};

}  // namespace

TEST_F(Rebuild, TwoNewLinesWithTheirOwnIEPSKeepTheirOwnTaxLines) {
    // Lines read from a CFDi carry no id yet.
    add({100, 16, 0.08});
    add({50, 16, 0.08});
    model::rebuildTaxLines(taxes, 0, false, true);

    // With both ids at 0, the line part of the key comes from the line's place, "ID-1" and "ID-2";
    // otherwise the two lines would share one key and their IEPS would merge. The ending "--1"
    // goes with an own rate.
    auto first = taxes.item("ID-1--1");
    auto second = taxes.item("ID-2--1");
    ASSERT_TRUE(first);
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(first->TaxBase, 100);
    EXPECT_DOUBLE_EQ(first->Amount, 8);
    EXPECT_DOUBLE_EQ(second->TaxBase, 50);
    EXPECT_DOUBLE_EQ(second->Amount, 4);
    EXPECT_EQ(first->TaxItemID, 999);
    EXPECT_EQ(first->TaxName, "IEPS");
    // Holds the second line's IEPS alone, 50 x 0.08 = 4, not the 12 of both lines.
    EXPECT_DOUBLE_EQ(taxes.IEPSExtra, 4);
    // IVA on 150 and on both IEPS amounts at 16 %.
    auto iva = taxes.item("IVA 16%");
    ASSERT_TRUE(iva);
    EXPECT_NEAR(iva->TaxBase, 162, 1e-9);
    EXPECT_NEAR(iva->Amount, 25.92, 1e-9);
    EXPECT_NEAR(taxes.TaxAmountTotal, 25.92 + 12, 1e-9);
}

TEST_F(Rebuild, StoredLinesAreKeyedByTheirIds) {
    add({100, 16, 0.08, 0, 57});
    add({10, 16, 0, 3, 58});
    model::rebuildTaxLines(taxes, 0, false, false);
    ASSERT_TRUE(taxes.item("ID57--1"));
    // The ending "--2" goes with an own IEPS amount, where "--1" goes with a rate.
    ASSERT_TRUE(taxes.item("ID58--2"));
    // An own IEPS amount adds the line's base to the CFDi base of IVA 16 %.
    EXPECT_DOUBLE_EQ(taxes.item("IVA 16%")->Base, 10);
    // IVA over IEPS is off, so the IEPS of 8 and 3 stay out of the base: 16 % of 100 + 10 is 17.6.
    EXPECT_DOUBLE_EQ(taxes.item("IVA 16%")->Amount, 17.6);
}

// Grouping drops the line from the key, leaving one IEPS line per kind. By rate, its base is the
// lines' 150 and its amount 8 + 4 = 12; by amount, the base is the sum of the amounts themselves,
// 3 + 4 = 7.
TEST_F(Rebuild, GroupedOwnIEPSAddsUpEveryLine) {
    const struct {
        const char* what;
        std::vector<MemoryLine> lines;
        const char* key;
        double taxBase;
        double amount;
    } cases[] = {
        {"rate", {{100, 16, 0.08}, {50, 16, 0.08}}, "ID-1", 150, 12},
        {"amount", {{100, 16, 0, 3}, {50, 16, 0, 4}}, "ID-2", 7, 7},
    };
    for (const auto& c : cases) {
        // Only the document lines are cleared between cases. The rebuild itself replaces the
        // earlier tax lines, or the second case would count the first one's IEPS as well.
        taxes.DocumentItems->Clear();
        for (const auto& l : c.lines) add(l);
        model::rebuildTaxLines(taxes, 0, true, false);
        auto t = taxes.item(c.key);
        ASSERT_TRUE(t) << c.what;
        EXPECT_DOUBLE_EQ(t->TaxBase, c.taxBase) << c.what;
        EXPECT_DOUBLE_EQ(t->Amount, c.amount) << c.what;
        EXPECT_EQ(taxes.Count(), 2) << c.what;
    }
}

TEST_F(Rebuild, OwnIEPSRaisesOnlyIVAAt16PercentByExactly16Percent) {
    add({100, 22, 0.5});
    add({100, 16, 0.5});
    model::rebuildTaxLines(taxes, 0, false, true);
    // IVA 8 %: untouched by either line's own IEPS.
    EXPECT_DOUBLE_EQ(taxes.item("IVA 8%")->TaxBase, 100);
    EXPECT_DOUBLE_EQ(taxes.item("IVA 8%")->Amount, 8);
    // IVA 16 %: 100 plus the second line's IEPS of 50 at 16 %.
    EXPECT_DOUBLE_EQ(taxes.item("IVA 16%")->TaxBase, 150);
    EXPECT_DOUBLE_EQ(taxes.item("IVA 16%")->Amount, 24);
}

TEST_F(Rebuild, ExplicitIVABaseAndGlobalDiscountOfLinesWithoutProduct) {
    add({100, 5});
    // Lines are reached by position, counted from 1. From here on IVABase 80 stands in for the
    // line's total of 100.
    taxes.DocumentItems->Item(rt::Variant(1))->IVABase = 80;
    add({100, 16});
    taxes.DocumentItems->Item(rt::Variant(2))->ProductID = 0;  // takes the global discount
    model::rebuildTaxLines(taxes, 0.1, false, false);
    // The first line gives its explicit 80; it has a product and no global discount flag, so the
    // 10 % passes it by. The second gives 100 less 10 %, 90, and together they make 170.
    EXPECT_DOUBLE_EQ(taxes.item("IVA 16%")->TaxBase, 170);
    // Withholdings follow the explicit base too: 10 % of 80 is 8, and 10.6667 % of 80 is 8.53336,
    // kept unrounded on the tax line.
    EXPECT_DOUBLE_EQ(taxes.item("ISR 10%R")->Amount, 8);
    EXPECT_NEAR(taxes.item("IVA 10.67%R")->Amount, 8.53336, 1e-9);
}

// The rebuild can read line records or plain inputs, and both ways must agree in keys, order,
// figures and totals. A change to how one of them reads a line has to be made in the other.
TEST_F(Rebuild, LinesHandedAsInputsGiveTheSameTaxLinesAsLineRecords) {
    struct Case {
        const char* what;
        double globalDiscount;
        bool grouped;
        bool ivaOverIEPS;
    };
    const Case cases[] = {{"plain", 0, false, false},
                          {"global discount, IVA over IEPS", 0.1, false, true},
                          {"grouped own IEPS", 0.05, true, false}};
    // New and stored lines, withholdings (type 5), quotas (20), own IEPS by rate and by amount, an
    // explicit IVA base, a line without product and one that skips the global discount.
    add({100, 16, 0.08});
    add({50, 5, 0, 3});
    add({40, 20, 0, 0, 57});
    add({70, 16, 0.06, 2, 58});
    add({30, 22});
    auto& lines = *taxes.DocumentItems;
    lines.Item(rt::Variant(2))->IVABase = 45;
    lines.Item(rt::Variant(3))->Quantity = 4;
    lines.Item(rt::Variant(3))->CoefUnit = 2;
    lines.Item(rt::Variant(4))->ProductID = 0;
    lines.Item(rt::Variant(5))->ApplyGlobalDiscount = true;
    lines.Item(rt::Variant(5))->DiscountPerc = 0.25;
    // Filled only after the lines have their final values, and by position, so the list below must
    // follow the field order of TaxLineInput.
    std::vector<model::TaxLineInput> inputs;
    for (const auto& l : lines)
        inputs.push_back({l->Key, l->DocumentItemID, l->ProductID, l->TaxTypeID, l->ApplyGlobalDiscount,
                          l->DiscountPerc, l->Total, l->IVABase, l->Quantity, l->CoefUnit, l->IEPSPerc, l->IEPSAmount});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        model::rebuildTaxLines(taxes, c.globalDiscount, c.grouped, c.ivaOverIEPS);
        // A new list for each case, with no DocumentItems, so its result can come only from the
        // inputs; the other list is reused and rebuilt.
        model::clsDocumentTaxDetails fromInputs;
        fromInputs.NumDecimalesMoneda = 2;
        model::rebuildTaxLines(fromInputs, inputs, c.globalDiscount, c.grouped, c.ivaOverIEPS);
        // Keeps the comparison from passing on two empty or nearly empty lists.
        ASSERT_GE(taxes.Count(), 6);
        ASSERT_EQ(fromInputs.Count(), taxes.Count());
        // The two lists are walked side by side, so order counts as well. The equal counts
        // asserted above keep this iterator from running past its end.
        auto other = fromInputs.begin();
        for (const auto& t : taxes) {
            const auto& u = **other++;
            SCOPED_TRACE(t->Key);
            EXPECT_EQ(u.Key, t->Key);
            EXPECT_EQ(u.DocumentItemID, t->DocumentItemID);
            EXPECT_EQ(u.TaxItemID, t->TaxItemID);
            EXPECT_EQ(u.Retention, t->Retention);
            EXPECT_DOUBLE_EQ(u.TaxBase, t->TaxBase);
            EXPECT_DOUBLE_EQ(u.Base, t->Base);
            EXPECT_DOUBLE_EQ(u.Amount, t->Amount);
        }
        EXPECT_DOUBLE_EQ(fromInputs.TaxAmountTotal, taxes.TaxAmountTotal);
        EXPECT_DOUBLE_EQ(fromInputs.RetentionAmountTotal, taxes.RetentionAmountTotal);
        EXPECT_DOUBLE_EQ(fromInputs.IEPSExtra, taxes.IEPSExtra);
    }
}

TEST_F(Rebuild, WithoutLinesTheListIsEmptiedAndTheFailureShown) {
    add({100, 16});
    model::rebuildTaxLines(taxes, 0, false, false);
    ASSERT_GT(taxes.Count(), 0);
    taxes.DocumentItems = nullptr;
    // The reporting variant turns the failure into a message instead of letting it reach the
    // caller, and leaves the tax lines empty rather than out of date.
    model::refreshTaxLinesReported(taxes, 0, false, false);
    EXPECT_EQ(taxes.Count(), 0);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "DocumentTaxDetails.Refresh");
    // The totals stay as the last rebuild left them.
    EXPECT_DOUBLE_EQ(taxes.TaxAmountTotal, 16);
}

// The name follows the rate at two decimals at most. At rate 0 the tax type decides: IVA becomes
// exempt, while IEPS is named by its quota, which shows at least two decimals (1.5 as 1.50) but
// keeps further ones (0.29885).
TEST_F(Rebuild, NamesOfRebuiltLines) {
    model::clsTax t;
    t.TypeTax = "IVA";
    t.TaxPerc = 16;
    EXPECT_EQ(model::rebuiltTaxName(t), "IVA 16%");
    t.TaxPerc = 10.6667;
    EXPECT_EQ(model::rebuiltTaxName(t), "IVA 10.67%");
    t.TaxPerc = 0;
    EXPECT_EQ(model::rebuiltTaxName(t), "IVA Exento");
    t.TypeTax = "IEPS";
    t.TaxAmount = 1.5;
    EXPECT_EQ(model::rebuiltTaxName(t), "IEPS Cuota 1.50");
    t.TaxAmount = 0.29885;
    EXPECT_EQ(model::rebuiltTaxName(t), "IEPS Cuota 0.29885");
}

TEST_F(TaxDb, SystemTaxesAndTheirQueries) {
    model::clsDocumentTaxDetails all;
    model::appendSystemTaxes(all);
    // The list holds one item per pairing of a tax type with a tax, so a tax used by several types
    // appears several times.
    const std::int32_t rows = scalar("SELECT Count(*) FROM engTaxTypeItem").toLong();
    ASSERT_EQ(all.Count(), rows);
    auto first = all.item("ID-1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->TaxTypeID, 1);
    EXPECT_EQ(first->TaxName, "IVA");
    EXPECT_EQ(first->TaxTypeName, "IVA 0%");
    model::appendSystemTaxes(all);
    EXPECT_EQ(all.Count(), 2 * rows);
    // The list was just doubled; emptying it gives the queries below a single copy of each tax.
    all.Clear();
    model::appendSystemTaxes(all);

    // Folded IEPS by quota and by rate, per unit.
    EXPECT_DOUBLE_EQ(model::iepsCuotaNoDesglosado(all, 20, 2), 3);
    // Type 7 has IEPS at 8 %, so 50 gives 4; type 16 has no IEPS and gives 0. The quota above is
    // 1.5 x 2 = 3.
    EXPECT_DOUBLE_EQ(model::iepsTasaNoDesglosado(all, 7, 50), 4);
    EXPECT_DOUBLE_EQ(model::iepsTasaNoDesglosado(all, 16, 50), 0);
    // IVA base: the amount plus the IEPS IVA is charged on.
    EXPECT_DOUBLE_EQ(model::montoBaseIVA(all, 7, 100, 1, 1), 108);
    // The last argument leaves the IEPS out, so 108 falls back to 100.
    EXPECT_DOUBLE_EQ(model::montoBaseIVA(all, 7, 100, 1, 1, true), 100);
    // The quota of 1.5 x 10 is not added, because that tax is stored with IVASobreIEPS 0.
    EXPECT_DOUBLE_EQ(model::montoBaseIVA(all, 20, 100, 1, 10), 100);

    // Node candidates: IEPS only for a customer who breaks it out; local taxes never.
    auto plain = model::impuestosBasesPartida(all, 7, false);
    ASSERT_EQ(plain->Count(), 1);
    EXPECT_EQ(plain->Item(rt::Variant(1))->TaxName, "IVA");
    EXPECT_EQ(model::impuestosBasesPartida(all, 7, true)->Count(), 2);
    // Type 9 pairs IVA with a local tax, and only the IVA is returned.
    EXPECT_EQ(model::impuestosBasesPartida(all, 9, true)->Count(), 1);
    auto none = model::impuestosBasesPartida(all, 4, true);
    // No candidates gives an empty list, not a null one, so callers can walk it directly.
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Count(), 0);
}

TEST(TaxNodeTotals, LocalFederalAndAllRoundedToTheListsDecimals) {
    model::clsDocumentTaxDetails nodes;
    nodes.NumDecimalesMoneda = 2;
    const struct {
        double importe;
        std::int16_t region;
    } rows[] = {{10.004, 0}, {5.005, 1}, {1.111, 2}};
    for (const auto& r : rows) {
        std::string key = "IDNew";
        auto n = nodes.Add(key);
        n->Importe = r.importe;
        n->RegionalTaxID = r.region;
    }
    EXPECT_NEAR(model::importeFederal(nodes), 10, 1e-9);
    EXPECT_NEAR(model::importeLocal(nodes), 5.01 + 1.11, 1e-9);
    EXPECT_NEAR(model::importeTotal(nodes), 16.12, 1e-9);
}
