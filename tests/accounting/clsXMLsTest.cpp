/*
 * Loads lists of fiscal vouchers from the register table and checks which rows are taken, in what
 * order and how they can be read back. The tests store RegisterRow records, call Load with an
 * emission type, a voucher kind, an RFC, a cut-off day and a name, and compare the result as one
 * line of text. Every filter is exercised by changing one aspect of an otherwise acceptable row.
 * The last test repeats the path through the runtime's late-bound calls, where the list is created
 * by its ProgID and its members are reached by name.
 */
#include "accounting/clsXMLs.h"

#include <functional>

#include "accounting/OpeningBalanceFixture.h"
#include "runtime/DateTime.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

namespace {

// Carries a day without a time. The whole day still counts: a row at 23:59 on 5 March is taken and
// one at 00:00 on 6 March is not.
rt::Variant cutOffDay() { return rt::Variant::date(rt::DateSerial(2024, 3, 5)); }

// "Folio MontoMN/Pagado/Saldo" of each row, in the list's order.
std::string shown(const accounting::clsXMLs& rows) {
    // An empty list gives an empty string, which is how the cases below express that a row was
    // left out. Since the rows are joined in list order, a comparison also checks the sorting.
    std::string out;
    for (const auto& row : rows)
        out += row->Folio + " " + rt::numberToString(row->MontoMN) + "/" + rt::numberToString(row->Pagado) + "/" +
               rt::numberToString(row->Saldo) + ";";
    return out;
}

}  // namespace

class ClsXMLsLoad : public OpeningBalanceDb {};

// Each case stores exactly one row, a default record altered by its function, and asks for it
// once. The expected text is therefore either that row or nothing.
TEST_F(ClsXMLsLoad, TakesTheCounterpartsUnlinkedRowsUpToTheCutOffNewestFirst) {
    struct Case {
        const char* what;
        std::function<void(RegisterRow&)> row;  // the row under test, folio "T"
        // The default row is found with 0 here and with 2 in the other tests, while an issued row,
        // stored as 1, is found only when 1 is asked for.
        std::int16_t tipoEmision;
        const char* kind;
        const char* rfc;
        const char* name;
        const char* expected;
    };
    // Amounts are shown in local currency: the default 1000 at a rate of 20 becomes 20000. The
    // paid amount equals the full amount, so the balance is 0. The folio is the series followed by
    // the number, "A" and "105" giving "A105". The voucher kind may be stored as a letter, a word
    // or a label, in either case, and a payment matches neither income nor expense.
    const Case cases[] = {
        {"23:59 of the cut-off day", [](RegisterRow& r) { r.fecha = "2024-03-05 23:59:00"; }, 0, "ingreso",
         "ACE010101AAA", "ACEROS Y TORNILLOS DE MEXICO", "T 1000/1000/0;"},
        {"00:00 of the next day", [](RegisterRow& r) { r.fecha = "2024-03-06 00:00:00"; }, 0, "ingreso", "ACE010101AAA",
         "ACEROS Y TORNILLOS DE MEXICO", ""},
        {"serie and folio", [](RegisterRow& r) { r.serie = rt::Variant("A"), r.folio = rt::Variant("105"); }, 0,
         "ingreso", "ACE010101AAA", "ACEROS Y TORNILLOS DE MEXICO", "A105 1000/1000/0;"},
        {"dollars at 20", [](RegisterRow& r) { r.moneda = "USD", r.tipoCambio = 20; }, 0, "ingreso", "ACE010101AAA",
         "ACEROS Y TORNILLOS DE MEXICO", "T 20000/20000/0;"},
        {"3.3 letter", [](RegisterRow& r) { r.kind = "i"; }, 0, "ingreso", "ACE010101AAA",
         "ACEROS Y TORNILLOS DE MEXICO", "T 1000/1000/0;"},
        {"3.2 word", [](RegisterRow& r) { r.kind = "ingreso"; }, 0, "ingreso", "ACE010101AAA",
         "ACEROS Y TORNILLOS DE MEXICO", "T 1000/1000/0;"},
        {"received 3.3 label of an expense", [](RegisterRow& r) { r.kind = "E - Egreso"; }, 0, "egreso", "ACE010101AAA",
         "ACEROS Y TORNILLOS DE MEXICO", "T 1000/1000/0;"},
        {"label in lower case", [](RegisterRow& r) { r.kind = "e - egreso"; }, 0, "egreso", "ACE010101AAA",
         "ACEROS Y TORNILLOS DE MEXICO", "T 1000/1000/0;"},
        {"an income is no expense", [](RegisterRow& r) { r.kind = "I - Ingreso"; }, 0, "egreso", "ACE010101AAA",
         "ACEROS Y TORNILLOS DE MEXICO", ""},
        {"a payment under income", [](RegisterRow& r) { r.kind = "P - Pago"; }, 0, "ingreso", "ACE010101AAA",
         "ACEROS Y TORNILLOS DE MEXICO", ""},
        {"a payment under expense", [](RegisterRow& r) { r.kind = "P - Pago"; }, 0, "egreso", "ACE010101AAA",
         "ACEROS Y TORNILLOS DE MEXICO", ""},
        {"linked", [](RegisterRow& r) { r.documentID = 9; }, 0, "ingreso", "ACE010101AAA",
         "ACEROS Y TORNILLOS DE MEXICO", ""},
        {"deleted", [](RegisterRow& r) { r.deleted = true; }, 0, "ingreso", "ACE010101AAA",
         "ACEROS Y TORNILLOS DE MEXICO", ""},
        {"another company", [](RegisterRow& r) { r.company = 2; }, 0, "ingreso", "ACE010101AAA",
         "ACEROS Y TORNILLOS DE MEXICO", ""},
        {"issued row asked as received", [](RegisterRow& r) { r.tipoEmision = 1; }, 0, "ingreso", "ACE010101AAA",
         "ACEROS Y TORNILLOS DE MEXICO", ""},
        {"issued row", [](RegisterRow& r) { r.tipoEmision = 1; }, 1, "ingreso", "ACE010101AAA",
         "ACEROS Y TORNILLOS DE MEXICO", "T 1000/1000/0;"},
        {"other name of an RFC that is not generic", [](RegisterRow& r) { r.name = rt::Variant("ACEROS SA"); }, 0,
         "ingreso", "ACE010101AAA", "ACEROS Y TORNILLOS DE MEXICO", "T 1000/1000/0;"},
        {"a name with an apostrophe", [](RegisterRow& r) { r.rfc = "XAXX010101000", r.name = rt::Variant("D'Angelo"); },
         0, "ingreso", "XAXX010101000", "D'Angelo", "T 1000/1000/0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this, rows accepted in earlier cases would still be in the table and appear in
        // the next result.
        exec("DELETE FROM docDocumentCFDiSAT");
        RegisterRow row;
        // Set before the case's function runs, so that a case may replace it, as the one with
        // serie and folio does.
        row.folio = rt::Variant("T");
        c.row(row);
        add(row);
        accounting::clsXMLs rows;
        rows.Load(c.tipoEmision, c.kind, c.rfc, cutOffDay(), c.name);
        EXPECT_EQ(shown(rows), c.expected);
    }
}

// The rows are stored as oldest, newest, middle, so neither the insertion order nor its reverse
// matches the expected one. Only sorting by date yields NEW, MID, OLD.
TEST_F(ClsXMLsLoad, OrdersNewestFirstAndKeysRowsByRegisterId) {
    RegisterRow old;
    old.fecha = "2024-01-10 09:00:00", old.folio = rt::Variant("OLD");
    RegisterRow recent;
    recent.fecha = "2024-03-01 09:00:00", recent.folio = rt::Variant("NEW");
    RegisterRow middle;
    middle.fecha = "2024-02-01 09:00:00", middle.folio = rt::Variant("MID");
    add(old);
    // The id returned by add is kept because the list's text keys are "ID" followed by it.
    const std::int32_t recentId = add(recent);
    add(middle);
    accounting::clsXMLs rows;
    rows.Load(2, "ingreso", "ACE010101AAA", cutOffDay(), "ACEROS Y TORNILLOS DE MEXICO");
    EXPECT_EQ(shown(rows), "NEW 1000/1000/0;MID 1000/1000/0;OLD 1000/1000/0;");
    // Item gives null for a key it does not have, so this has to stop the test before the next
    // line dereferences the result.
    ASSERT_TRUE(rows.Item(rt::Variant("ID" + std::to_string(recentId))));
    EXPECT_EQ(rows.Item(rt::Variant("ID" + std::to_string(recentId)))->Folio, "NEW");
    EXPECT_EQ(rows.Item(rt::Variant("ID0")), nullptr);
    // A number is taken as a position counted from 1, not as a register id. Position 9 lies beyond
    // the three rows and gives null, and position 1 is the first row.
    EXPECT_EQ(rows.Item(rt::Variant(9)), nullptr);
    EXPECT_EQ(rows.Item(rt::Variant(1))->TipoComprobante, "ingreso");
}

// The generic RFC is shared by unrelated counterparts, so the name has to tell them apart. For an
// ordinary RFC the name is ignored, as the case with "ACEROS SA" above shows.
TEST_F(ClsXMLsLoad, TheCounterpartsNameNarrowsOnlyTheGenericRFC) {
    for (const char* name : {"MOSTRADOR UNO", "MOSTRADOR DOS"}) {
        RegisterRow r;
        // The name doubles as the folio, so the expected text tells directly which counterpart's
        // row came back.
        r.rfc = "XAXX010101000", r.name = rt::Variant(name), r.folio = rt::Variant(name);
        add(r);
    }
    RegisterRow unnamed;
    // A null name is what an empty name argument finds: that case returns SIN alone and neither of
    // the named rows.
    unnamed.rfc = "XAXX010101000", unnamed.name = rt::Variant::null(), unnamed.folio = rt::Variant("SIN");
    add(unnamed);
    struct Case {
        const char* rfc;
        const char* name;
        const char* expected;
    };
    // The second case shows that the generic RFC is recognised in lower case too; the name still
    // narrows the result to one row.
    const Case cases[] = {
        {"XAXX010101000", "MOSTRADOR UNO", "MOSTRADOR UNO 1000/1000/0;"},
        {"xaxx010101000", "MOSTRADOR UNO", "MOSTRADOR UNO 1000/1000/0;"},
        {"XAXX010101000", "", "SIN 1000/1000/0;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rfc) + " " + c.name);
        accounting::clsXMLs rows;
        rows.Load(2, "ingreso", c.rfc, cutOffDay(), c.name);
        EXPECT_EQ(shown(rows), c.expected);
    }
    accounting::clsXMLs all;
    // A name made of "RFC: " and the RFC itself stands for no particular counterpart. The
    // narrowing is dropped and all three rows come back, the unnamed one included.
    all.Load(2, "ingreso", "XAXX010101000", cutOffDay(), "RFC: XAXX010101000");
    EXPECT_EQ(all.Count(), 3);
}

TEST_F(ClsXMLsLoad, IsCreatedByProgIDAndWalkedLateBound) {
    add(RegisterRow{});
    rt::ObjectRef list = rt::CreateObject("Document.clsXMLs");
    // Arguments are passed by position as Variants, so their order must match Load: emission type,
    // kind, RFC, cut-off day, name.
    rt::callMethod(rt::Variant(list), "Load",
                   {rt::Variant(std::int16_t{2}), rt::Variant("ingreso"), rt::Variant("ACE010101AAA"), cutOffDay(),
                    rt::Variant("ACEROS Y TORNILLOS DE MEXICO")});
    EXPECT_EQ(rt::CLng(rt::getProperty(rt::Variant(list), "Count")), 1);
    const rt::Variant first = rt::callMethod(rt::Variant(list), "Item", {rt::Variant(1)});
    EXPECT_DOUBLE_EQ(rt::CDbl(rt::getProperty(first, "Pagado")), 1000);
    EXPECT_EQ(rt::CStr(rt::getProperty(first, "Folio")), "1");
    // A missing key, which the typed call reports as a null pointer, arrives here as a Variant
    // holding Nothing.
    EXPECT_TRUE(rt::callMethod(rt::Variant(list), "Item", {rt::Variant("ID0")}).isNothing());
}
