// The lines' IVA and IEPS of a 3.2 voucher rebuilt from its totals: hand-worked vouchers with the
// result, error text, every line's rate and tax type and the messages shown; the issuer's party
// and the supplier's history on a small database; a second run; the reading of a file.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "cfdi/CfdiFixture.h"
#include "cfdi/RetrieveTaxes.h"
#include "support/OwnCompany.h"

namespace {

// One voucher line as a case feeds it in. The defaults let most cases give just key, description
// and total: one unit, and no rate read yet.
struct TaxLine {
    std::string productKey;
    std::string description;
    double total = 0;
    double quantity = 1;
    double taxPerc = 0;
};

class RetrieveTaxesDb : public CfdiDb {
protected:
    // The base SetUp must run first because it provides the engine. The session is then read,
    // changed and set back, so that the own company is the one whose IEPS flag iepsTaxpayer
    // switches.
    void SetUp() override {
        CfdiDb::SetUp();
        engine::Session session = eng->session();
        session.OwnedBusinessEntityID = kOwnCompany;
        eng->setSession(session);
    }
    // Yes is stored as -1 and no as 0. The flag lives in the database and outlasts a single
    // voucher, so a test that depends on it has to set it before the call.
    void iepsTaxpayer(bool yes) {
        exec("UPDATE orgBusinessEntity SET ContribuyenteIEPS = ? WHERE BusinessEntityID = ?",
             {rt::Variant(yes ? -1 : 0), rt::Variant(kOwnCompany)});
    }
    // Lines are added in the order given, and lineTaxes reads them back in that same order, so
    // expected results can be compared position by position.
    static void addLines(model::clsDocument& doc, const std::vector<TaxLine>& lines) {
        for (const TaxLine& l : lines) {
            std::string key = "IDNew";
            auto line = doc.DocumentItems()->Add(key, 0);
            line->ProductKey = l.productKey;
            line->Description = l.description;
            line->Total = l.total;
            line->Quantity = l.quantity;
            line->TaxPerc = l.taxPerc;
        }
    }
    // "t<type> <rate> <total>", then the IEPS amount, IEPS rate, unit price and IVA base when set.
    static std::vector<std::string> lineTaxes(model::clsDocument& doc) {
        // Rounding to six decimals keeps floating-point residue out of the expected strings. The
        // checks for zero below look at the unrounded value, so a tiny leftover IEPS amount would
        // still print as "ieps 0" and fail the comparison.
        const auto num = [](double x) { return rt::CStr(rt::Variant(engine::roundValue(x, 6))); };
        std::vector<std::string> out;
        for (const auto& l : *doc.DocumentItems()) {
            // Type, rate and total are printed even when zero. The optional parts have a letter or
            // word in front, so an expected string without "ieps" also asserts that the line holds
            // no IEPS amount.
            std::string s = "t" + std::to_string(l->TaxTypeID) + " " + num(l->TaxPerc) + " " + num(l->Total);
            if (l->IEPSAmount != 0) s += " ieps " + num(l->IEPSAmount);
            if (l->IEPSPerc != 0) s += " p " + num(l->IEPSPerc);
            if (l->UnitPrice != 0) s += " u " + num(l->UnitPrice);
            if (l->IVABase != 0) s += " b " + num(l->IVABase);
            out.push_back(s);
        }
        return out;
    }
    // Every message shown: "i" for the information icon, the title, the text.
    std::string boxes() const {
        // Messages are joined with " | " in the order shown. An expected text that starts with ":
        // " therefore stands for a message with an empty title and without the information icon.
        std::string out;
        for (const auto& e : messages.entries())
            out += (out.empty() ? "" : " | ") + std::string(e.icon == ui::MsgIcon::Information ? "i " : "") + e.title +
                   ": " + e.text;
        return out;
    }
};

// Each line gets its own key, K1 to Kn, and its own description, so no two of them can be grouped
// and n lines give n entries to choose from.
std::vector<TaxLine> distinctLines(int n, double each) {
    std::vector<TaxLine> lines;
    for (int i = 1; i <= n; ++i) lines.push_back({"K" + std::to_string(i), "Artículo " + std::to_string(i), each});
    return lines;
}

std::vector<std::string> repeated(int n, const std::string& text) { return std::vector<std::string>(n, text); }

// Each case is one voucher run through RetrieveTaxes on a fresh document. The names carry the
// branch: A for IVA alone, B for IVA with IEPS, C for neither, D for IEPS alone, with fuel and the
// combination search between them.
TEST_F(RetrieveTaxesDb, HandWorkedVouchers) {
    struct Case {
        const char* name;
        // In the simple A case 16 % of 1000 is 160 and the voucher says 160.05, which is still
        // accepted. In "combination unique" 160 is far from 16 % of 1500 (240) but is exactly 16 %
        // of the 1000 line, so that line is taxed and the 500 line gets type 1. A non-zero iva0
        // ends in false with neither error text nor message.
        double subTotal, total, totalTax, iva16, iva0, ieps;
        // Lines with the same key count as one entry: 600 and 400 under "A" make 1000, whose 16 %
        // is the 160 sought. With three entries of 500 and an IVA of 80 any one of them fits, so
        // the lines stay untouched. A zero-total line adds nothing to the IVA and must not count
        // as a second option; it comes out taxed at 16 %.
        std::vector<TaxLine> lines;
        // Whether the own company pays IEPS decides if the line is split. For fuel at 956 against
        // a subtotal of 900, a taxpayer's line becomes 900 plus 56 IEPS, at 900 / 40 = 22.5 a
        // unit. Otherwise the line stays at 956 and 956 / 40 = 23.9, with the IVA base at 900 in
        // both cases.
        bool taxpayer;
        // This also decides where a division by zero is reported. When messages are shown it
        // appears as a message and the error text stays as passed; in a quiet run it goes into the
        // error text instead.
        bool showMsg;
        // False means the voucher could not be settled. A message alone doesn't imply that: "tax
        // squaring only informs" reports 170 against 160 and still returns true.
        bool result;
        std::string errorMsg;  // "antes" when left as passed
        // Checked for failed runs as well, because lines may already have changed by then. In "A2
        // subtotal off" both lines carry the 16 % rate although the result is false. With a
        // quantity of 0 the total (1000 - 80 = 920) and the IVA base (1080) are written before the
        // unit price fails, while type and rate are not.
        std::vector<std::string> lines_after;
        std::string boxes;
        // The document's IEPS after the call. It differs from the input for a single fuel line,
        // where the voucher states none and 956 - 900 = 56 is filled in, even when the own company
        // is not an IEPS taxpayer.
        double iepsAfter;
    };
    // Expected for the fuel line of 956 under a subtotal of 900. The difference is the IEPS
    // contained in the line, so the message informs and the run still succeeds.
    const std::string squaring956 =
        "i Error de cuadratura: Hay un problema en el cálculo del SubTotal: \r\nSubtotal del documento $900.00\r\n"
        "Subtotal de los conceptos $956.00";
    // Both failing B cases with several lines have the same IEPS of 80 on 1000; the IVA tells them
    // apart. 160 is 16 % of the full 1000, a gap of 0, and gives the "no se puede reconstituir"
    // text. 128 is 16 % of 800, a gap of 200 or 0.2 of the subtotal, and gives this text with the
    // lines left untouched.
    const std::string byHand =
        "Este CFDI tiene IEPS pero los montos de impuestos no cuadran. Se tiene que cuadrar el documento manualmente.";
    // For several B lines the case fits when the IVA base falls short of the subtotal by the IEPS:
    // 147.2 / 0.16 = 920, and 1000 - 920 = 80, so each line gets the share 80 / 1000 = 0.08. The
    // share is kept to four decimals, 0.123456 becoming 0.1235. A single B line equal to the
    // subtotal gives up the 80 (920); a line of 990 is set to the subtotal of 1000 instead.
    const Case cases[] = {
        {"A1 lines already taxed",
         1000,
         1160,
         160,
         160,
         0,
         0,
         {{"A", "Uno", 600, 1, 0.16}, {"B", "Dos", 400, 1, 0.16}},
         false,
         true,
         true,
         "antes",
         {"t0 0.16 600", "t0 0.16 400"},
         "",
         0},
        {"A1 to the cent",
         1000,
         1160,
         160,
         160,
         0,
         0,
         {{"A", "Uno", 835.09, 1, 0.16}, {"B", "Dos", 164.91, 1, 0.16}},
         false,
         true,
         true,
         "antes",
         {"t0 0.16 835.09", "t0 0.16 164.91"},
         "",
         0},  // their IVA adds up to 160.00000000000003
        {"A2 simple",
         1000,
         1160.05,
         160.05,
         160.05,
         0,
         0,
         {{"A", "Uno", 600}, {"B", "Dos", 400}},
         false,
         true,
         true,
         "antes",
         {"t16 0.16 600", "t16 0.16 400"},
         ": Caso 16% IVA Sencillo",
         0},
        {"A2 subtotal off",
         1000,
         1160.05,
         160.05,
         160.05,
         0,
         0,
         {{"A", "Uno", 599.95}, {"B", "Dos", 400}},
         false,
         true,
         false,
         "El Subtotal no cuadra",
         {"t16 0.16 599.95", "t16 0.16 400"},
         ": El Subtotal no cuadra",
         0},
        {"combination unique",
         1500,
         1660,
         160,
         160,
         0,
         0,
         {{"A", "Uno", 1000}, {"B", "Dos", 500}},
         false,
         true,
         true,
         "antes",
         {"t16 0.16 1000", "t1 0 500"},
         ": IVA Exento reconstituido\r\nDos\r\n",
         0},
        {"two lines of one key",
         1500,
         1660,
         160,
         160,
         0,
         0,
         {{"A", "Uno", 600}, {"B", "Dos", 500}, {"A", "Uno", 400}},
         false,
         false,
         true,
         "antes",
         {"t16 0.16 600", "t1 0 500", "t16 0.16 400"},
         "",
         0},
        {"several options",
         1500,
         1580,
         80,
         80,
         0,
         0,
         {{"A", "Uno", 500}, {"B", "Dos", 500}, {"C", "Tres", 500}},
         false,
         true,
         false,
         "No se pudo determinar la combinación de IVA exento/gravado (existe varias opciones)",
         repeated(3, "t0 0 500"),
         ": Varias opciones posible. No se puede saber exactamente cual aplica IVA y cual No.",
         0},
        {"ten keys, no search", 1000, 1016, 16, 16, 0, 0, distinctLines(10, 100), false, true, false,
         "No se pudo determinar la combinación de IVA exento/gravado", repeated(10, "t0 0 100"),
         ": No se encontro una combinación", 0},
        {"100 keys", 10000, 10016, 16, 16, 0, 0, distinctLines(100, 100), false, true, false, "Más de 100 artículos",
         repeated(100, "t0 0 100"), "", 0},
        {"zero-total line",
         1500,
         1660,
         160,
         160,
         0,
         0,
         {{"A", "Uno", 1000}, {"Z", "Cero", 0}, {"B", "Dos", 500}},
         false,
         false,
         true,
         "antes",
         {"t16 0.16 1000", "t16 0.16 0", "t1 0 500"},
         "",
         0},
        {"fuel single line, taxpayer",
         900,
         1100,
         144,
         144,
         0,
         0,
         {{"", "GASOLINA MAGNA 87", 956, 40}},
         true,
         true,
         true,
         "antes",
         {"t16 0.16 900 ieps 56 u 22.5 b 900"},
         squaring956,
         56},
        {"fuel single line, not taxpayer",
         900,
         1100,
         144,
         144,
         0,
         0,
         {{"", "Gasolina Magna 87", 956, 40}},
         false,
         false,
         true,
         "antes",
         {"t16 0.16 956 u 23.9 b 900"},
         "",
         56},
        {"fuel several lines",
         1000,
         1144,
         144,
         144,
         0,
         0,
         {{"", "Diesel", 600}, {"", "Premium", 400}},
         false,
         true,
         true,
         "antes",
         {"t16 0.16 600 p 0.1", "t16 0.16 400 p 0.1"},
         "",
         0},
        {"fuel several lines, no subtotal",
         0,
         16,
         16,
         16,
         0,
         0,
         {{"", "Diesel", 0}, {"", "Premium", 0}},
         false,
         true,
         false,
         "antes",
         {"t0 0 0", "t0 0 0"},
         "i RetrieveTaxes: División por cero",
         0},
        {"B single line, taxpayer",
         1000,
         1252.8,
         252.8,
         172.8,
         0,
         80,
         {{"", "Refresco", 1000, 4}},
         true,
         true,
         true,
         "antes",
         {"t16 0.16 920 ieps 80 u 230 b 1080"},
         "",
         80},
        {"B single line, not taxpayer",
         1000,
         1252.8,
         252.8,
         172.8,
         0,
         80,
         {{"", "Refresco", 1000, 4}},
         false,
         true,
         true,
         "antes",
         {"t16 0.16 1000 b 1080"},
         "",
         80},
        {"B single line, other total, taxpayer",
         1000,
         1252.8,
         252.8,
         172.8,
         0,
         80,
         {{"", "Refresco", 990, 4}},
         true,
         false,
         true,
         "antes",
         {"t16 0.16 1000 ieps 80 u 250 b 1080"},
         "",
         80},
        {"B single line equal to the cent, taxpayer",
         1000,
         1252.8,
         252.8,
         172.8,
         0,
         80,
         {{"", "Refresco", 999.9999999999999, 4}},
         true,
         false,
         true,
         "antes",
         {"t16 0.16 920 ieps 80 u 230 b 1080"},
         "",
         80},
        {"B several lines, share of four decimals",
         1000,
         1140.24704,
         263.70304,
         140.24704,
         0,
         123.456,
         {{"", "Uno", 600}, {"", "Dos", 400}},
         false,
         true,
         true,
         "antes",
         {"t16 0.16 600 p 0.1235", "t16 0.16 400 p 0.1235"},
         "",
         123.456},
        {"B several lines fit",
         1000,
         1227.2,
         227.2,
         147.2,
         0,
         80,
         {{"", "Uno", 600}, {"", "Dos", 400}},
         false,
         true,
         true,
         "antes",
         {"t16 0.16 600 p 0.08", "t16 0.16 400 p 0.08"},
         "",
         80},
        {"B several lines, share below 0.1",
         1000,
         1240,
         240,
         160,
         0,
         80,
         {{"", "Uno", 600}, {"", "Dos", 400}},
         false,
         true,
         false,
         "El XML tiene IEPS pero no se puede reconstituir",
         {"t16 0.16 600", "t16 0.16 400"},
         "",
         80},
        {"B several lines, share 0.1 or more",
         1000,
         1208,
         208,
         128,
         0,
         80,
         {{"", "Uno", 600}, {"", "Dos", 400}},
         false,
         true,
         false,
         byHand,
         {"t0 0 600", "t0 0 400"},
         "i Error de cuadratura: " + byHand,
         80},
        {"B several lines, no subtotal, quiet",
         0,
         100,
         100,
         20,
         0,
         80,
         {{"", "Uno", 0}, {"", "Dos", 0}},
         false,
         false,
         false,
         "División por cero",
         {"t0 0 0", "t0 0 0"},
         "",
         80},
        {"B single line, no quantity, quiet",
         1000,
         1252.8,
         252.8,
         172.8,
         0,
         80,
         {{"", "Refresco", 1000, 0}},
         true,
         false,
         false,
         "División por cero",
         {"t0 0 920 b 1080"},
         "",
         80},
        {"C total equal",
         1000,
         1000,
         0,
         0,
         0,
         0,
         {{"", "Uno", 600, 1, 0.16}, {"", "Dos", 400}},
         false,
         true,
         true,
         "antes",
         {"t1 0 600", "t1 0 400"},
         ": Caso IVA Exento",
         0},
        {"C total above",
         1000,
         1000.01,
         0,
         0,
         0,
         0,
         {{"", "Uno", 600}, {"", "Dos", 400}},
         false,
         true,
         false,
         "No cuadra la formula: Total = SubTotal + IVA",
         {"t1 0 600", "t1 0 400"},
         "i : No cuadra la formula: Total = SubTotal + IVA\r\nTotal = $1000.01\r\nSubTotal = $1000\r\nIVA = $0",
         0},
        {"D IEPS only",
         1000,
         1080,
         80,
         0,
         0,
         80,
         {{"", "Uno", 1000}},
         false,
         true,
         false,
         "Error al cuadrar el IEPS. Favor de corregir manualmente el documento.",
         {"t0 0 1000"},
         ": Revisar este caso (ejemplo: AAAA-1111)",
         80},
        {"IVA0 not 0",
         1000,
         1160,
         160,
         150,
         10,
         0,
         {{"", "Uno", 1000}},
         false,
         true,
         false,
         "antes",
         {"t0 0 1000"},
         "",
         0},
        {"tax squaring only informs",
         1000,
         1160,
         170,
         160,
         0,
         0,
         {{"", "Uno", 1000}},
         false,
         true,
         true,
         "antes",
         {"t16 0.16 1000"},
         "i Error de cuadratura: Hay un problema en los impuestos trasladados: \r\nEl total de impuestos trasladados "
         "es $170.00\r\nEl Total del detalle de impuestos trasladados es de $160.00 | : Caso 16% IVA Sencillo",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The message list and the taxpayer flag are shared by the whole test, so both are reset
        // for each case; otherwise one voucher's messages would be counted for the next.
        messages.clear();
        iepsTaxpayer(c.taxpayer);
        model::clsDocument doc;
        doc.SubTotal = c.subTotal;
        doc.Total = c.total;
        doc.TotalTax = c.totalTax;
        doc.IVA16 = c.iva16;
        doc.IVA0 = c.iva0;
        doc.IEPS = c.ieps;
        // Case D shows this identifier in its message, so it needs a known value.
        doc.UUID = "AAAA-1111";
        addLines(doc, c.lines);
        // A marker that no branch produces, which distinguishes an error text left alone from one
        // that was emptied.
        std::string error = "antes";
        EXPECT_EQ(cfdi::RetrieveTaxes(doc, c.showMsg, error), c.result);
        EXPECT_EQ(error, c.errorMsg);
        EXPECT_EQ(lineTaxes(doc), c.lines_after);
        // A quiet run must show nothing at all, whatever the case lists.
        EXPECT_EQ(boxes(), c.showMsg ? c.boxes : "");
        // Compared with a tolerance because the fuel IEPS is the result of a subtraction.
        EXPECT_NEAR(doc.IEPS, c.iepsAfter, 1e-9);
    }
}

}  // namespace

namespace {

// A supplier with history, a bank that is a financial entity, both found by their RFC.
class PartyAndHistory : public RetrieveTaxesDb {
protected:
    // The parent's SetUp goes first, since these rows are added to the database and session it
    // prepares. Entity 20 is the supplier, 30 the bank and 40 a company marked as deleted below.
    void SetUp() override {
        RetrieveTaxesDb::SetUp();
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (20, 'Proveedor'), (30, 'Banco'),"
            " (40, 'Borrado')");
        exec("UPDATE orgBusinessEntity SET DeletedOn = '2020-01-01 00:00:00' WHERE BusinessEntityID = 40");
        // The supplier's RFC contains an apostrophe, doubled here for SQL. The lookup by RFC must
        // cope with it, and so must the lookup of the description "Tornillo d'acero" in the
        // history.
        exec(
            "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES"
            " (20, 'PR''O010101AAA'), (30, 'BAN010101AAA'), (40, 'BOR010101AAA')");
        // This row makes entity 30 a financial entity with the number 9. A voucher from that RFC
        // should thus end with business entity 30 and financial entity 9.
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, FinancialBusinessEntityID,"
            " FinancialEntityTypeID) VALUES (9, 1, 30, 1)");
        exec("INSERT INTO docDocument (DocumentID, BusinessEntityID, ModuleID) VALUES (100, 20, 21), (101, 20, 21)");
        exec(
            "INSERT INTO docDocument (DocumentID, BusinessEntityID, ModuleID, DeletedOn) VALUES"
            " (102, 20, 21, '2020-01-01 00:00:00')");
        // The earlier rates: 0.16 for the screw, 0 for the exempt service and 0.08 for "Otro", the
        // last being neither of the two rates the history can settle.
        exec(
            "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Description, TaxPerc) VALUES"
            " (1, 100, 'Tornillo d''acero', 0.16), (2, 100, 'Servicio exento', 0), (3, 101, 'Otro', 0.08),"
            " (4, 102, 'Borrado', 0.16)");
        exec(
            "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, Description, TaxPerc, DeletedOn) VALUES"
            " (5, 101, 'Línea borrada', 0.16, '2020-01-01 00:00:00')");
    }
    // A voucher of 1500 whose IVA (160) is the 16 % of its first line alone.
    model::clsDocument voucher(const std::string& rfc, const std::string& second) {
        model::clsDocument doc;
        doc.RFCEmisor = rfc;
        doc.SubTotal = 1500;
        doc.Total = 1660;
        doc.TotalTax = 160;
        doc.IVA16 = 160;
        addLines(doc, {{"A", "Tornillo d'acero", 1000}, {"B", second, 500}});
        return doc;
    }
};

// The first line takes its earlier 0.16 in all three cases, and 16 % of 1000 covers the whole IVA
// of 160. The second line gets type 1 only if its earlier rate was 0; otherwise it keeps type 0,
// and the call still returns true.
TEST_F(PartyAndHistory, TheSuppliersEarlierRatesSettleTheLines) {
    struct Case {
        const char* second;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Servicio exento", {"t16 0.16 1000", "t1 0 500"}},  // history rates 0.16 and 0
        {"Otro", {"t16 0.16 1000", "t0 0 500"}},             // another rate leaves the line
        {"Línea borrada", {"t16 0.16 1000", "t0 0 500"}},    // a deleted line is no history
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        messages.clear();
        model::clsDocument doc = voucher("PR'O010101AAA", c.second);
        std::string error = "antes";
        EXPECT_TRUE(cfdi::RetrieveTaxes(doc, true, error));
        EXPECT_EQ(error, "antes");
        EXPECT_EQ(doc.BusinessEntityID, 20);
        EXPECT_EQ(doc.FinancialEntityID, 0);
        // A plain supplier gives recipient kind 2, while the financial entity in the next test
        // gives 5.
        EXPECT_EQ(doc.DocRecipientID, 2);
        EXPECT_EQ(lineTaxes(doc), c.lines);
        EXPECT_EQ(boxes(), "");  // settled by the history, not by the combination search
        EXPECT_EQ(doc.IVAExentoItems()->Count(), 0);
    }
}

// The second description would count as fuel for another issuer, and the first has an earlier rate
// with the supplier. Neither may matter here, so the result has to come from 160 being 16 % of the
// 1000 line.
TEST_F(PartyAndHistory, AFinancialEntitysVoucherSkipsHistoryAndFuel) {
    model::clsDocument doc = voucher("BAN010101AAA", "Gasolina magna");
    std::string error = "antes";
    EXPECT_TRUE(cfdi::RetrieveTaxes(doc, true, error));
    EXPECT_EQ(doc.FinancialEntityID, 9);
    EXPECT_EQ(doc.BusinessEntityID, 30);
    EXPECT_EQ(doc.DocRecipientID, 5);
    // No fuel IEPS: the combination search decides, and says so.
    EXPECT_EQ(lineTaxes(doc), (std::vector<std::string>{"t16 0.16 1000", "t1 0 500"}));
    EXPECT_EQ(boxes(), ": IVA Exento reconstituido\r\nGasolina magna\r\n");
}

// Values already on the document win over the lookup: 77 and 1 stay although the RFC belongs to
// entity 30. The empty financial entity is still filled in with 9.
TEST_F(PartyAndHistory, KnownPartiesAndDeletedCompaniesAreLeftAsTheyAre) {
    model::clsDocument known = voucher("BAN010101AAA", "Dos");
    known.BusinessEntityID = 77;
    known.DocRecipientID = 1;
    std::string error;
    cfdi::RetrieveTaxes(known, false, error);
    EXPECT_EQ(known.BusinessEntityID, 77);
    EXPECT_EQ(known.FinancialEntityID, 9);
    EXPECT_EQ(known.DocRecipientID, 1);

    // Entity 40 has this RFC but is deleted, so the document must keep its zeros.
    model::clsDocument deleted = voucher("BOR010101AAA", "Dos");
    cfdi::RetrieveTaxes(deleted, false, error);
    EXPECT_EQ(deleted.BusinessEntityID, 0);
    EXPECT_EQ(deleted.DocRecipientID, 0);
}

// With "IVA 0%" in the catalogue an untaxed voucher gets type 1, as in "C total equal". Renaming
// that row forces the fallback to type 2.
TEST_F(RetrieveTaxesDb, ACatalogueWithoutIVA0PercentGivesTheOlderZeroType) {
    exec("UPDATE engTaxType SET TaxTypeName = 'IVA cero antiguo' WHERE TaxTypeName = 'IVA 0%'");
    model::clsDocument doc;
    doc.SubTotal = 1000;
    doc.Total = 1000;
    addLines(doc, {{"", "Uno", 1000}});
    std::string error;
    EXPECT_TRUE(cfdi::RetrieveTaxes(doc, false, error));
    EXPECT_EQ(lineTaxes(doc), std::vector<std::string>{"t2 0 1000"});  // "IVA 0"
}

// The first run rewrites its own input, so a repeat must not calculate again. The fuel line drops
// from 956 to 900, and a second calculation would no longer find the 56 between line and subtotal.
TEST_F(RetrieveTaxesDb, ALaterRunHandsBackTheFirstRunsOutcomeAndChangesNothing) {
    iepsTaxpayer(true);
    model::clsDocument fuel;
    fuel.SubTotal = 900;
    fuel.Total = 1100;
    fuel.TotalTax = 144;
    fuel.IVA16 = 144;
    addLines(fuel, {{"", "GASOLINA MAGNA 87", 956, 40}});
    std::string error;
    for (int run = 1; run <= 3; ++run) {
        SCOPED_TRACE(run);
        EXPECT_TRUE(cfdi::RetrieveTaxes(fuel, false, error));
        EXPECT_EQ(lineTaxes(fuel), std::vector<std::string>{"t16 0.16 900 ieps 56 u 22.5 b 900"});
        EXPECT_EQ(fuel.IEPS, 56);
    }

    model::clsDocument mixed;
    mixed.SubTotal = 1500;
    mixed.Total = 1660;
    mixed.TotalTax = 160;
    mixed.IVA16 = 160;
    addLines(mixed, {{"A", "Uno", 600}, {"B", "Dos", 500}, {"A", "Uno", 400}});
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        EXPECT_TRUE(cfdi::RetrieveTaxes(mixed, false, error));
        // Three lines make two entries, because both "A" lines share one. A repeated search that
        // appended to the list would leave four.
        ASSERT_EQ(mixed.IVAExentoItems()->Count(), 2);
        // The integer selects the entry by position, counted from 1; its total is 600 + 400. The
        // combination "1" in the next check names the same position.
        EXPECT_EQ(mixed.IVAExentoItems()->Item(rt::Variant(std::int32_t{1}))->Total, 1000);
        EXPECT_EQ(mixed.IVACombinations, std::vector<std::string>{"1"});
    }

    model::clsDocument ieps;
    ieps.SubTotal = 1000;
    ieps.Total = 1080;
    ieps.TotalTax = 80;
    ieps.IEPS = 80;
    addLines(ieps, {{"", "Uno", 1000}});
    const std::string caseD = "Error al cuadrar el IEPS. Favor de corregir manualmente el documento.";
    for (int run = 1; run <= 2; ++run) {
        // Reset on every pass, so the second run has to supply the stored error text itself and
        // can't pass on what the first one left.
        std::string text = "antes";
        EXPECT_FALSE(cfdi::RetrieveTaxes(ieps, false, text));
        EXPECT_EQ(text, caseD) << run;
    }
}

// The leftover entry is chosen to do harm: its 1000 would also give an IVA of 160, so a search
// that kept it would find two options instead of one.
TEST_F(RetrieveTaxesDb, ARunStartsFromEmptyListsWhateverTheRecordHeld) {
    model::clsDocument doc;
    doc.SubTotal = 1500;
    doc.Total = 1660;
    doc.TotalTax = 160;
    doc.IVA16 = 160;
    addLines(doc, {{"A", "Uno", 1000}, {"B", "Dos", 500}});
    // What an earlier search over this record left behind.
    std::string key = "old";
    doc.IVAExentoItems()->Add(key, 0)->Total = 1000;
    doc.IVACombinations = {"2"};
    std::string error = "antes";
    EXPECT_TRUE(cfdi::RetrieveTaxes(doc, false, error)) << error;
    EXPECT_EQ(doc.IVACombinations, std::vector<std::string>{"1"});
    EXPECT_EQ(lineTaxes(doc), (std::vector<std::string>{"t16 0.16 1000", "t1 0 500"}));
}

// Calls the search directly, with entries built by hand. It sets rates only, so every line keeps
// type 0, and it matches lines by key: the lines stand in the order B, A, A and the entries in the
// order A, B.
TEST_F(RetrieveTaxesDb, AsignaIVAaPartidasSetsTheRateOfEachEntrysLinesByKey) {
    model::clsDocument doc;
    doc.IVA16 = 160;
    addLines(doc, {{"B", "Dos", 500, 1, 0.16}, {"A", "Uno", 600}, {"A", "Uno", 400}});
    for (const auto& [product, description, total] : {std::tuple{"A", "Uno", 1000.0}, std::tuple{"B", "Dos", 500.0}}) {
        std::string key = "IDNew";
        auto entry = doc.IVAExentoItems()->Add(key, 0);
        entry->ProductKey = product;
        entry->Description = description;
        entry->Total = total;
    }
    EXPECT_TRUE(cfdi::AsignaIVAaPartidas(doc));
    // 160 is 16 % of entry 1, so both "A" lines are taxed. The 0.16 that line "B" came with is
    // reset to 0, which shows that entries outside the combination are written too.
    EXPECT_EQ(lineTaxes(doc), (std::vector<std::string>{"t0 0 500", "t0 0.16 600", "t0 0.16 400"}));
    EXPECT_TRUE(cfdi::AsignaIVAaPartidas(doc));  // the matches do not pile up
    EXPECT_EQ(doc.IVACombinations.size(), 1u);

    doc.IVA16 = 80;  // both entries alone: 160 and 80 — only {2} matches 80
    EXPECT_TRUE(cfdi::AsignaIVAaPartidas(doc));
    EXPECT_EQ(lineTaxes(doc), (std::vector<std::string>{"t0 0.16 500", "t0 0 600", "t0 0 400"}));

    // The possible sums are 160, 80 and 240, none of them near 1.
    doc.IVA16 = 1;  // nothing matches
    EXPECT_FALSE(cfdi::AsignaIVAaPartidas(doc));

    // Any single entry of 100 would give the 16 sought, so the empty combination list shows that
    // no search took place, not that it found nothing.
    model::clsDocument ten;
    ten.IVA16 = 16;
    for (int i = 1; i <= 10; ++i) {
        std::string key = "IDNew";
        auto entry = ten.IVAExentoItems()->Add(key, 0);
        entry->ProductKey = "K" + std::to_string(i);
        entry->Total = 100;
    }
    EXPECT_FALSE(cfdi::AsignaIVAaPartidas(ten));  // no search from 10 entries on
    EXPECT_TRUE(ten.IVACombinations.empty());
}

// Covers the whole path from file to settled lines: LoadXMLFile itself must run the tax step, as
// the test never calls it.
TEST_F(RetrieveTaxesDb, AFileReadByLoadXMLFileLeavesWithItsLinesReconstituted) {
    using namespace cfdi_fixture;
    std::string xml = invoice(
        R"(<cfdi:Concepto cantidad="2" unidad="PZA" noIdentificacion="TOR-1" descripcion="Tornillo" valorUnitario="500" importe="1000"/>
    <cfdi:Concepto cantidad="1" unidad="SERV" descripcion="Instalación" valorUnitario="500" importe="500"/>)");
    // Subtotal and total both rise by 500 to make room for the second concept, so the difference
    // of 110 between them stays as it was.
    xml = replaced(xml, R"(subTotal="1000.00")", R"(subTotal="1500.00")");
    xml = replaced(xml, R"(total="1110.00")", R"(total="1610.00")");
    std::vector<std::string> read;
    // The same voucher is read twice, the second time with other namespace prefixes. Both readings
    // must give the same description below, so elements can't be recognised by the literal prefix.
    for (const std::string& text : {xml, withPrefixes(xml, "ns2", "ns")}) {
        model::clsDocument doc;
        ASSERT_TRUE(cfdi::LoadXMLFile(doc, file("F.xml", text))) << boxes();
        EXPECT_TRUE(doc.taxesRetrieved.done);
        EXPECT_TRUE(doc.taxesRetrieved.result);
        read.push_back(describe(doc));
        // The unit price of 500 comes from the file, since 2 x 500 = 1000 on the first line. The
        // tax step adds type and rate and leaves that price alone.
        EXPECT_EQ(lineTaxes(doc), (std::vector<std::string>{"t16 0.16 1000 u 500", "t1 0 500 u 500"}));
    }
    EXPECT_EQ(read[0], read[1]);
    EXPECT_EQ(boxes(), "");
}

}  // namespace
