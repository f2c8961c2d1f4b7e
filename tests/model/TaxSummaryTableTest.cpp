// Hand-worked documents: each is stored, its tax lines are rebuilt from its stored lines, and
// its CFDi 3.3 tax summary is read from the database. The document's nodes must equal the sum of
// the lines' nodes (the SAT rule), and the total must follow from the subtotal, the discount and
// the nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "TaxFixture.h"
#include "model/DocumentBasicInfo.h"
#include "model/TaxLineRebuild.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"

namespace {

struct Rebuilt {
    std::string key;
    double taxBase;
    double amount;
};
struct SummaryNode {
    std::string key;
    double importe;
    std::string factor;  // "" when not checked (withheld document nodes)
    double tasa;
};
struct LocalTax {
    double amount;
    bool retention;
};

struct HandWorked {
    const char* name;
    double discountGlobal;
    std::int32_t businessEntityID;  // 50 breaks IEPS out; 51 has no customer row
    std::vector<TaxDb::StoredLine> lines;
    std::vector<LocalTax> localTaxes;
    // Rebuild.
    std::vector<Rebuilt> rebuilt;
    double taxAmountTotal;
    double retentionAmountTotal;
    // CFDi summary.
    std::vector<SummaryNode> trasladados;
    std::vector<SummaryNode> retenidos;
    double subTotal;
    double total;
};

void PrintTo(const HandWorked& c, std::ostream* os) { *os << c.name; }

TaxDb::StoredLine line(double qty, double price, std::int16_t type, double disc = 0, bool global = false,
                       rt::Variant coef = rt::Variant(1.0)) {
    TaxDb::StoredLine l;
    l.quantity = qty;
    l.unitPrice = price;
    l.taxTypeID = type;
    l.discountPerc = disc;
    l.applyGlobalDiscount = global;
    l.coefUnit = coef;
    return l;
}

const std::vector<HandWorked>& table() {
    static const std::vector<HandWorked> cases = {
        // 100 less 10 % and then 5 %: 85.50; a line without the global discount: 40.
        {"IVA16WithGlobalAndLineDiscounts",
         0.05,
         50,
         {line(2, 50, 16, 0.1, true), line(1, 40, 16)},
         {},
         {{"IVA 16%", 125.5, 20.08}},
         20.08,
         0,
         {{"IVA16", 20.08, "Tasa", 0.16}},
         {},
         140,
         145.58},
        // IEPS 8 % with IVA over it, broken out: IVA on 108.
        {"IEPSRateWithIVAOverIEPS",
         0,
         50,
         {line(1, 100, 7)},
         {},
         {{"IVA 16%", 108, 17.28}, {"IEPS 8%", 8, 8}},
         25.28,
         0,
         {{"IVA16", 17.28, "Tasa", 0.16}, {"IEPS8", 8, "Tasa", 0.08}},
         {},
         100,
         125.28},
        // The same for a customer who does not break IEPS out: the IEPS is in the unit value
        // (108) and IVA is charged on it once; the total is the same.
        {"IEPSRateFoldedIntoPrice",
         0,
         51,
         {line(1, 100, 7)},
         {},
         {{"IVA 16%", 108, 17.28}, {"IEPS 8%", 8, 8}},
         25.28,
         0,
         {{"IVA16", 17.28, "Tasa", 0.16}},
         {},
         108,
         125.28},
        // IEPS of 1.50 per unit on 10 units.
        {"IEPSQuota",
         0,
         50,
         {line(10, 10, 20)},
         {},
         {{"IVA 16%", 100, 16}, {"IEPS Cuota 1.50", 15, 15}},
         31,
         0,
         {{"IVA16", 16, "Tasa", 0.16}, {"IEPS1.5", 15, "Cuota", 1.5}},
         {},
         100,
         131},
        // A stored line without a unit coefficient counts one to one in the CFDi summary; the
        // rebuild takes the line's coefficient as it is.
        {"IEPSQuotaWithoutCoefficient",
         0,
         50,
         {line(5, 10, 20, 0, false, rt::Variant::null())},
         {},
         {{"IVA 16%", 50, 8}, {"IEPS Cuota 1.50", 0, 0}},
         8,
         0,
         {{"IVA16", 8, "Tasa", 0.16}, {"IEPS1.5", 7.5, "Cuota", 1.5}},
         {},
         50,
         65.5},
        // Exempt and 0 % lines: document nodes of 0, no line nodes.
        {"ExemptAndZeroRate",
         0,
         50,
         {line(1, 100, 3), line(1, 50, 1)},
         {},
         {{"IVA Exento", 150, 0}},
         0,
         0,
         {{"IVAExento", 0, "Exento", 0}, {"IVA0", 0, "Tasa", 0}},
         {},
         150,
         150},
        // A local tax: a rebuilt line of its own, no CFDi node; the stored local lines move the
        // total.
        {"LocalTaxes",
         0,
         50,
         {line(1, 200, 9)},
         {{6, false}, {2, true}},
         {{"IVA 16%", 200, 32}, {"ISH 3%", 6, 6}},
         38,
         0,
         {{"IVA16", 32, "Tasa", 0.16}},
         {},
         200,
         236},
        // Fees: IVA withheld at 10.6667 % and ISR withheld at 10 %.
        {"ISRAndIVAWithholdings",
         0,
         50,
         {line(1, 1000, 5)},
         {},
         {{"IVA 16%", 1000, 160}, {"IVA 10.67%R", 1000, 106.667}, {"ISR 10%R", 100, 100}},
         160,
         206.67,
         {{"IVA16", 160, "Tasa", 0.16}},
         {{"IVA10.6667", 106.667, "", 0}, {"ISR10", 100, "", 0}},
         1000,
         953.33},
        // The second line has no IVA: its IEPS does not raise the first line's IVA.
        {"SecondLineWithoutIVA",
         0,
         50,
         {line(1, 100, 16), line(1, 50, 21)},
         {},
         {{"IVA 16%", 100, 16}, {"IEPS 8%", 4, 4}},
         20,
         0,
         {{"IVA16", 16, "Tasa", 0.16}, {"IEPS8", 4, "Tasa", 0.08}},
         {},
         150,
         170},
    };
    return cases;
}

class HandWorkedDocuments : public TaxDb, public ::testing::WithParamInterface<HandWorked> {
protected:
    static constexpr std::int32_t kDocument = 900;

    void store(const HandWorked& c) {
        storeDocument(kDocument, c.businessEntityID, c.discountGlobal);
        std::int16_t n = 0;
        for (const auto& l : c.lines) {
            ++n;
            storeLine(kDocument, 9000 + n, n, l);
        }
        for (const auto& t : c.localTaxes) storeTaxLine(kDocument, "ISH 3%", t.amount, t.retention, 1);
    }
};

void expectNodes(const model::clsDocumentTaxDetails& nodes, const std::vector<SummaryNode>& expected,
                 const char* what) {
    ASSERT_EQ(nodes.Count(), static_cast<std::int32_t>(expected.size())) << what;
    std::int32_t i = 0;
    for (const SummaryNode& e : expected) {
        auto n = nodes.Item(rt::Variant(++i));
        ASSERT_TRUE(n);
        EXPECT_EQ(n->Key, e.key) << what;
        EXPECT_NEAR(n->Importe, e.importe, 1e-9) << what << " " << e.key;
        if (!e.factor.empty()) {
            EXPECT_EQ(n->TipoFactor, e.factor) << what << " " << e.key;
            EXPECT_NEAR(n->TasaOCuota, e.tasa, 1e-9) << what << " " << e.key;
        }
    }
}

}  // namespace

TEST_P(HandWorkedDocuments, RebuildFromTheStoredLines) {
    const HandWorked& c = GetParam();
    store(c);
    model::clsDocumentTaxDetails taxes;
    taxes.DocumentItems = std::make_shared<model::clsDocumentItems>();
    taxes.DocumentItems->Load(kDocument);
    taxes.NumDecimalesMoneda = 2;
    model::rebuildTaxLines(taxes, c.discountGlobal, false, false);

    ASSERT_EQ(taxes.Count(), static_cast<std::int32_t>(c.rebuilt.size()));
    for (const Rebuilt& e : c.rebuilt) {
        auto t = taxes.item(e.key);
        ASSERT_TRUE(t) << e.key;
        EXPECT_NEAR(t->TaxBase, e.taxBase, 1e-9) << e.key;
        EXPECT_NEAR(t->Amount, e.amount, 1e-9) << e.key;
    }
    EXPECT_NEAR(taxes.TaxAmountTotal, c.taxAmountTotal, 1e-9);
    EXPECT_NEAR(taxes.RetentionAmountTotal, c.retentionAmountTotal, 1e-9);
    EXPECT_EQ(messages.count(), 0u);
}

TEST_P(HandWorkedDocuments, CfdiSummaryOfTheStoredDocument) {
    const HandWorked& c = GetParam();
    store(c);
    model::clsDocument doc;
    doc.DocumentID = kDocument;
    doc.ImpuestosTrasladados = std::make_shared<model::clsDocumentTaxDetails>();
    doc.ImpuestosRetenidos = std::make_shared<model::clsDocumentTaxDetails>();
    model::loadDocumentBasicInfo(doc);

    expectNodes(*doc.ImpuestosTrasladados, c.trasladados, "transferred");
    expectNodes(*doc.ImpuestosRetenidos, c.retenidos, "withheld");
    EXPECT_NEAR(doc.SubTotal, c.subTotal, 1e-9);
    EXPECT_NEAR(doc.Total, c.total, 1e-9);
    EXPECT_EQ(doc.DocumentItems()->Count(), static_cast<std::int32_t>(c.lines.size()));

    // The SAT rule: each document node is the sum of the lines' nodes under its key, and the
    // total is the subtotal less the discount plus the transferred and less the withheld nodes
    // (plus the stored local taxes).
    std::map<std::string, double> transferred;
    std::map<std::string, double> withheld;
    double discount = 0;
    for (const auto& l : *doc.DocumentItems()) {
        for (const auto& n : *l->ImpuestosTrasladados()) {
            transferred[n->Key] += n->Importe;
            EXPECT_NEAR(n->Importe, n->Base * n->TasaOCuota, 5e-7) << "Importe = Base x TasaOCuota, " << n->Key;
        }
        for (const auto& n : *l->ImpuestosRetenidos()) withheld[n->Key] += n->Importe;
        discount += l->DescuentoMonto;
    }
    double nodes = 0;
    for (const auto& n : *doc.ImpuestosTrasladados) {
        EXPECT_NEAR(n->Importe, transferred[n->Key], 1e-9) << n->Key;
        nodes += std::round(n->Importe * 100) / 100;
    }
    for (const auto& n : *doc.ImpuestosRetenidos) {
        EXPECT_NEAR(n->Importe, withheld[n->Key], 1e-9) << n->Key;
        nodes -= std::round(n->Importe * 100) / 100;
    }
    double local = 0;
    for (const auto& t : c.localTaxes) local += t.retention ? -t.amount : t.amount;
    EXPECT_NEAR(doc.Total, doc.SubTotal - discount + nodes + local, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Table, HandWorkedDocuments, ::testing::ValuesIn(table()),
                         [](const auto& info) { return std::string(info.param.name); });
