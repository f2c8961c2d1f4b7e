// A line's CFDi tax nodes from its candidate taxes, checked against amounts worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

#include "model/clsDocumentItem.h"
#include "model/clsDocumentTaxDetails.h"
#include "platform/ui/MessageService.h"

using model::clsDocumentItem;
using model::clsDocumentTaxDetail;
using model::clsDocumentTaxDetails;

namespace {

// Fields are filled by position in the case table, so a field added anywhere but at the end shifts
// the values of the existing cases. The defaults describe a transferred, non-regional tax whose
// type matches the one prepare() gives the line.
struct Base {
    const char* name;
    const char* typeName;
    // In percent: 16 becomes a TasaOCuota of 0.16.
    double perc;
    // Quota per unit, used by the case whose perc is 0. Ten units at 0.2988 give 2.988, rounded to
    // 2.99.
    double amount = 0;
    bool retention = false;
    std::int16_t regional = 0;
    std::int16_t show = 0;
    // Set on the IEPS, not on the IVA: it puts the IEPS amount into the base of the IVA, even when
    // the IEPS itself gets no node.
    bool ivaSobreIEPS = false;
    std::int32_t taxType = 1;
};

// Also filled by position. The defaults make a line of 1000 for 10 units without discount, so a 16
// % tax gives 160.
struct Line {
    double importe = 1000;
    double descuentoMonto = 0;
    // Goes together with descuentoMonto: the discounted case has 100 off 1000 and a rate of 10.
    double descuentoTasa = 0;
    double cantidad = 10;
    double coefUnit = 1;
    // When not 0 it replaces the amount as IVA base and takes the sign of importe: -500 with a
    // base of 300 is taxed on -300, giving -48.
    double ivaBase = 0;
    double iepsAmount = 0;
    // A fraction, unlike Base::perc: 0.08 stands for 8 %. When it is set together with iepsAmount,
    // the amount is ignored.
    double iepsPerc = 0;
    double cuota = 0;
    // Rounds rates as well as amounts. With 2 decimals 10.5 % is applied as 0.11, so a line of 200
    // pays 22 and not 21.
    std::int16_t decimals = 2;
};

// Where a node is expected: D/R the document's transferred/retained nodes, t/r the line's.
struct Node {
    char where;
    const char* key;
    const char* name;
    // Despite the name this is the tax's numeric code, not its rate: 1 for ISR, 2 for IVA, 3 for
    // IEPS and 0 for local taxes.
    double tasa;
    const char* factor;  // nullptr: not written
    double tasaOCuota;
    // Expected as 0 in document nodes. In line nodes it is the taxed amount, or the quantity when
    // the factor is "Cuota".
    double base;
    double importe;
};

struct TaxCase {
    const char* what;
    Line line;
    std::vector<Base> bases;
    bool desglosarIEPS;
    std::vector<Node> nodes;  // every node of the four lists, by list
};

// The key is made anew for each tax, so every Add receives the same "IDNew". Taxes sharing that
// key must stay separate entries, since several cases pass two of them and expect both to be
// applied.
std::shared_ptr<clsDocumentTaxDetails> basesOf(const std::vector<Base>& bases) {
    auto list = std::make_shared<clsDocumentTaxDetails>();
    for (const Base& b : bases) {
        std::string key = "IDNew";
        auto t = list->Add(key);
        t->TaxName = b.name;
        t->TaxTypeName = b.typeName;
        t->TaxPerc = b.perc;
        t->TaxAmount = b.amount;
        t->Retention = b.retention;
        t->RegionalTaxID = b.regional;
        t->ShowTaxID = b.show;
        t->IVASobreIEPS = b.ivaSobreIEPS;
        t->TaxTypeID = b.taxType;
    }
    return list;
}

// The type is fixed at 1 because LoadImpuestos skips candidates of another type; the case with
// taxType 2 relies on it and expects no nodes.
void prepare(clsDocumentItem& item, const Line& l) {
    item.TaxTypeID = 1;
    item.Importe = l.importe;
    item.DescuentoMonto = l.descuentoMonto;
    item.DescuentoTasa = l.descuentoTasa;
    item.Cantidad = l.cantidad;
    item.CoefUnit = l.coefUnit;
    item.IVABase = l.ivaBase;
    item.IEPSAmount = l.iepsAmount;
    item.IEPSPerc = l.iepsPerc;
    item.Cuota = l.cuota;
    item.NumDecimalesConceptos = l.decimals;
}

class TaxBreakdown : public ::testing::TestWithParam<TaxCase> {};

TEST_P(TaxBreakdown, NodesMatchTheHandWorkedAmounts) {
    const TaxCase& c = GetParam();
    clsDocumentItem item;
    prepare(item, c.line);
    auto docRet = std::make_shared<clsDocumentTaxDetails>();
    auto docTras = std::make_shared<clsDocumentTaxDetails>();
    ui::MessageRecorder messages;
    // Declared after the recorder so that it is destroyed first and never outlives the object it
    // refers to.
    ui::ScopedMessageService scoped(messages);
    // The retained list comes before the transferred one. Both have the same type, so the compiler
    // would not notice a swap.
    item.LoadImpuestos(basesOf(c.bases), docRet, docTras, c.desglosarIEPS);
    ASSERT_EQ(messages.count(), 0u) << messages.last().text;

    // Raw pointers, usable only while docTras, docRet and item live.
    std::map<char, clsDocumentTaxDetails*> lists{{'D', docTras.get()},
                                                 {'R', docRet.get()},
                                                 {'t', item.ImpuestosTrasladados().get()},
                                                 {'r', item.ImpuestosRetenidos().get()}};
    std::map<char, int> expectedCount;
    for (const Node& n : c.nodes) {
        ++expectedCount[n.where];
        auto node = lists[n.where]->item(n.key);
        // Has to be an ASSERT: the checks below dereference the node.
        ASSERT_NE(node, nullptr) << c.what << ": no node " << n.where << " " << n.key;
        EXPECT_EQ(node->TaxName, n.name) << c.what << " " << n.key;
        EXPECT_EQ(node->Tasa, n.tasa) << c.what << " " << n.key;
        if (n.factor) {
            EXPECT_EQ(node->TipoFactor, n.factor) << c.what << " " << n.key;
        }
        // The tolerance only absorbs binary rounding; a difference of one cent still fails.
        EXPECT_NEAR(node->TasaOCuota, n.tasaOCuota, 1e-9) << c.what << " " << n.key;
        EXPECT_NEAR(node->Base, n.base, 1e-9) << c.what << " " << n.key;
        EXPECT_NEAR(node->Importe, n.importe, 1e-9) << c.what << " " << n.key;
        EXPECT_EQ(node->Retention, n.where == 'R' || n.where == 'r') << c.what << " " << n.key;
    }
    // A list no Node mentions gets 0 from expectedCount, so an unexpected node fails here. For a
    // case with an empty node list this is the only check on the lists.
    for (auto& [where, list] : lists) EXPECT_EQ(list->Count(), expectedCount[where]) << c.what << " list " << where;
}

const Base IVA16{"IVA", "IVA 16%", 16};

// Keys join rate and tax name, as in "16IVA", while retentions use the name alone. With IVA
// charged on IEPS, a line of 100 gives 8 of IEPS and then 108 * 0.16 = 17.28 of IVA. Extra IEPS is
// written as a quota per unit: 5 over 2 units is 2.5, and with a rate of 0.08 it is 100 * 0.08 =
// 8, or 4 per unit.
INSTANTIATE_TEST_SUITE_P(
    HandWorked, TaxBreakdown,
    ::testing::Values(
        TaxCase{"IVA 16 %",
                Line{},
                {IVA16},
                false,
                {{'D', "16IVA", "IVA 16%", 2, "Tasa", 0.16, 0, 160},
                 {'t', "16IVA", "IVA 16%", 2, "Tasa", 0.16, 1000, 160}}},
        TaxCase{
            "IVA 16 % on a discounted line",
            Line{1000, 100, 10},
            {IVA16},
            false,
            {{'D', "16IVA", "IVA 16%", 2, "Tasa", 0.16, 0, 144}, {'t', "16IVA", "IVA 16%", 2, "Tasa", 0.16, 900, 144}}},
        TaxCase{"IVA 0 %: document node, no line node",
                Line{},
                {{"IVA", "IVA 0%", 0}},
                false,
                {{'D', "0IVA", "IVA 0%", 2, "Tasa", 0, 0, 0}}},
        TaxCase{"exempt", Line{}, {{"IVA", "IVA Exento", 0}}, false, {{'D', "0IVA", "IVA 0%", 2, "Exento", 0, 0, 0}}},
        TaxCase{"IVA 10.5 % keeps its decimals in the name",
                Line{200, 0, 0, 1},
                {{"IVA", "IVA", 10.5}},
                false,
                {{'D', "10.5IVA", "IVA 10.50%", 2, "Tasa", 0.11, 0, 22},
                 {'t', "10.5IVA", "IVA 10.50%", 2, "Tasa", 0.11, 200, 22}}},
        TaxCase{"IEPS rate with IVA charged on it",
                Line{100, 0, 0, 1},
                {{"IEPS", "IEPS", 8, 0, false, 0, 1, true}, IVA16},
                true,
                {{'D', "8IEPS", "IEPS 8%", 3, "Tasa", 0.08, 0, 8},
                 {'t', "8IEPS", "IEPS 8%", 3, "Tasa", 0.08, 100, 8},
                 {'D', "16IVA", "IVA 16%", 2, "Tasa", 0.16, 0, 17.28},
                 {'t', "16IVA", "IVA 16%", 2, "Tasa", 0.16, 108, 17.28}}},
        TaxCase{"IEPS not broken down for the customer: left out, IVA still on it",
                Line{100, 0, 0, 1},
                {{"IEPS", "IEPS", 8, 0, false, 0, 1, true}, IVA16},
                false,
                {{'D', "16IVA", "IVA 16%", 2, "Tasa", 0.16, 0, 17.28},
                 {'t', "16IVA", "IVA 16%", 2, "Tasa", 0.16, 108, 17.28}}},
        TaxCase{"IEPS quota per unit",
                Line{200, 0, 0, 10},
                {{"IEPS", "IEPS", 0, 0.2988, false, 0, 1}},
                true,
                {{'D', "0.2988IEPS", "IEPS Cuota 0.2988", 3, "Cuota", 0.2988, 0, 2.99},
                 {'t', "0.2988IEPS", "IEPS Cuota 0.2988", 3, "Cuota", 0.2988, 10, 2.99}}},
        TaxCase{"ISR and IVA retentions, the IVA rate rounded to the line's decimals",
                Line{},
                {{"ISR", "ISR", 10, 0, true}, {"IVA", "IVA", 10.6667, 0, true}},
                false,
                {{'R', "ISR", "ISR Retenido", 1, nullptr, 0, 0, 100},
                 {'r', "ISR", "ISR Retenido", 1, "Tasa", 0.1, 1000, 100},
                 {'R', "IVA", "IVA Retenido", 2, nullptr, 0, 0, 110},
                 {'r', "IVA", "IVA Retenido", 2, "Tasa", 0.11, 1000, 110}}},
        TaxCase{"local taxes",
                Line{},
                {{"ISH", "Hospedaje", 3, 0, false, 1}, {"Cedular", "Cedular", 2, 0, true, 1}},
                false,
                {{'D', "3ISH", "Trasladado Local", 0, nullptr, 0, 0, 30},
                 {'t', "3ISH", "Trasladado Local", 0, "Tasa", 0.03, 1000, 30},
                 {'R', "Cedular", "Cedular", 0, nullptr, 0, 0, 20},
                 {'r', "Cedular", "Cedular", 0, "Tasa", 0.02, 1000, 20}}},
        TaxCase{
            "a tax of another tax type is skipped", Line{}, {{"IVA", "IVA", 16, 0, false, 0, 0, false, 2}}, false, {}},
        TaxCase{"fixed IVA base, negated for a negative line",
                Line{-500, 0, 0, 1, 1, 300},
                {IVA16},
                false,
                {{'D', "16IVA", "IVA 16%", 2, "Tasa", 0.16, 0, -48},
                 {'t', "16IVA", "IVA 16%", 2, "Tasa", 0.16, -300, -48}}},
        TaxCase{"extra IEPS by amount",
                Line{100, 0, 0, 2, 1, 0, 5},
                {},
                false,
                {{'D', "IEPSExtra", "IEPS", 3, nullptr, 0, 0, 5}, {'t', "IEPSExtra", "IEPS", 3, "Cuota", 2.5, 2, 5}}},
        TaxCase{"extra IEPS by amount and rate: the rate decides, once, in both nodes",
                Line{100, 0, 0, 2, 1, 0, 5, 0.08},
                {},
                false,
                {{'D', "IEPSExtra", "IEPS", 3, nullptr, 0, 0, 8}, {'t', "IEPSExtra", "IEPS", 3, "Cuota", 4, 2, 8}}}),
    [](const ::testing::TestParamInfo<TaxCase>& info) { return "case" + std::to_string(info.index); });

// Both lines share the candidate list and the two document lists, but each item keeps line nodes
// of its own.
TEST(TaxBreakdownDocument, LinesAddUpInTheDocumentNodes) {
    auto bases = basesOf({IVA16, {"ISR", "ISR", 10, 0, true}});
    auto docRet = std::make_shared<clsDocumentTaxDetails>();
    auto docTras = std::make_shared<clsDocumentTaxDetails>();
    clsDocumentItem a, b;
    prepare(a, Line{});
    // This line adds 250 * 0.16 = 40 of IVA to the other's 160, and 25 of ISR to its 100.
    prepare(b, Line{250, 0, 0, 1});
    a.LoadImpuestos(bases, docRet, docTras, false);
    b.LoadImpuestos(bases, docRet, docTras, false);
    EXPECT_NEAR(docTras->item("16IVA")->Importe, 200, 1e-9);
    EXPECT_NEAR(docRet->item("ISR")->Importe, 125, 1e-9);

    a.LoadImpuestos(bases, docRet, docTras, false);  // the same line once more
    // 200 plus the same 160 again. Whoever recalculates a line must therefore start from fresh
    // document lists, or its taxes count twice.
    EXPECT_NEAR(docTras->item("16IVA")->Importe, 360, 1e-9) << "document nodes add again";
    EXPECT_NEAR(a.ImpuestosTrasladados()->item("16IVA")->Importe, 160, 1e-9) << "line nodes are overwritten";
    // One node only, because the ISR went to the retained list.
    EXPECT_EQ(a.ImpuestosTrasladados()->Count(), 1);
}

// The extra IEPS quota is the amount divided by the quantity, which a quantity of 0 leaves
// undefined. The call must report that once through the message service and add nothing to the
// document's transferred taxes.
TEST(TaxBreakdownDocument, ZeroQuantityWithExtraIEPSIsReported) {
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped(messages);
    auto docRet = std::make_shared<clsDocumentTaxDetails>();
    auto docTras = std::make_shared<clsDocumentTaxDetails>();
    clsDocumentItem item;
    prepare(item, Line{100, 0, 0, 0, 1, 0, 5});
    item.LoadImpuestos(basesOf({}), docRet, docTras, false);
    // Stops the test when nothing was recorded, before last() is read.
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "LoadImpuestos");
    EXPECT_EQ(docTras->Count(), 0);
}

TEST(TaxBreakdownDocument, TaxCodeOfANameIsCaseSensitive) {
    EXPECT_EQ(clsDocumentItem::GetClaveImpuesto("ISR"), "001");
    EXPECT_EQ(clsDocumentItem::GetClaveImpuesto("IVA"), "002");
    EXPECT_EQ(clsDocumentItem::GetClaveImpuesto("IEPS"), "003");
    // A name that is not matched exactly yields "0" instead of an error, so a wrongly cased name
    // goes unnoticed unless the caller checks for it.
    EXPECT_EQ(clsDocumentItem::GetClaveImpuesto("iva"), "0");
}

}  // namespace
