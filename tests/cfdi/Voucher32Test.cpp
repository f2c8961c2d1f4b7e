// The first half of the 3.2 reader: the currency rule with the remembered choices and the dialog,
// lines and their keys, withholdings, and the nodes a read needs.
#include <gtest/gtest.h>

#include "cfdi/CfdiFixture.h"
#include "model/clsDocumentItems.h"

using namespace cfdi_fixture;

namespace {

// Reads altered copies of the fixture's sample invoice and checks what ends up in the document.
// The tests take the text of invoice(), usually swap one fragment with rt::Replace, and pass the
// result to read() together with a clsDocument. The fragment has to match the sample letter for
// letter, or the case would test the plain invoice instead. Two fixture fields stand for the
// currency dialog: answer is set before a read and asked collects the questions put during it.
class Voucher32 : public CfdiDb {
protected:
    // The invoice with the voucher's currency attributes replaced ("" leaves one out).
    static std::string withCurrency(const std::string& moneda, const std::string& rate) {
        // Both attributes go in one replacement, so they must stand in the sample in this order
        // and with this spacing.
        std::string xml = rt::Replace(invoice(), " TipoCambio=\"1\" Moneda=\"MXN\"", "");
        std::string attributes;
        // An attribute left out is a different case from one written empty: an empty total, for
        // example, is refused as not being a number.
        if (!rate.empty()) attributes += " TipoCambio=\"" + rate + "\"";
        if (!moneda.empty()) attributes += " Moneda=\"" + moneda + "\"";
        // The rebuilt attributes go in just before total, so "EUROS" with "21.5" gives
        // TipoCambio="21.5" Moneda="EUROS" total="1110.00".
        return rt::Replace(xml, " total=\"1110.00\"", attributes + " total=\"1110.00\"");
    }
};

// The answer 0 in rows that expect no question is a check in itself: a needless question to a
// dollar text would be cancelled and give MXN/3/1. The second EUROS row works the same way, since
// only the remembered 2 can give EUR there. Cancelling LIBRAS also drops its rate, so 25 becomes
// 1. O'Higgins carries a quote, which would end a string literal early if the text were pasted
// into SQL.
TEST_F(Voucher32, TheCurrencyRuleAsksOncePerTextAndRemembersTheChoice) {
    struct Case {
        const char* moneda;
        const char* rate;
        std::int32_t answer;   // the dialog's answer, 0 cancels
        const char* expected;  // Moneda/CurrencyID/Rate after the read
        int asked;
    };
    // Catalogue: 1 USD, 2 EUR, 3 MXN. The cases run in order, sharing the remembered choices.
    const Case cases[] = {
        {"Dólares", "17.5", 0, "USD/1/17.5", 0},
        {"dólar americano", "17.5", 0, "USD/1/17.5", 0},
        {"DOLAR AMERICANO", "17.5", 0, "USD/1/17.5", 0},
        {"DOLARES", "17.5", 1, "USD/1/17.5", 1},  // no accent: not a dollar text, so the user is asked
        {"MXN", "1", 0, "MXN/3/1", 0},
        {"Pesos", "", 0, "MXN/3/1", 0},
        {"Pesos", "1", 0, "MXN/3/1", 0},
        {"EUROS", "21.5", 2, "EUR/2/21.5", 1},
        {"EUROS", "21.5", 0, "EUR/2/21.5", 0},
        {"euros", "21.5", 0, "EUR/2/21.5", 0},  // letter case aside, the choice is remembered
        {"LIBRAS", "25", 0, "MXN/3/1", 1},      // cancelled: national currency, nothing remembered
        {"LIBRAS", "25", 0, "MXN/3/1", 1},
        {"O'Higgins", "3", 2, "EUR/2/3", 1},
    };
    for (const Case& c : cases) {
        answer = c.answer;
        asked.clear();
        // A new document for each case shows that the remembered choice does not live in the
        // document.
        model::clsDocument doc;
        EXPECT_TRUE(read(doc, withCurrency(c.moneda, c.rate))) << c.moneda << " " << shown();
        // Going through CStr prints a rate of 1 as "1"; std::to_string would give "1.000000" and
        // match no row.
        EXPECT_EQ(doc.Moneda + "/" + std::to_string(doc.CurrencyID) + "/" + rt::CStr(rt::Variant(doc.Rate)), c.expected)
            << c.moneda;
        EXPECT_EQ(static_cast<int>(asked.size()), c.asked) << c.moneda;
        if (!asked.empty()) {
            EXPECT_EQ(asked.front(), std::string("Divisa no reconocida: ") + c.moneda);
        }
    }
    // A cancelled dialog is a normal outcome and leaves no error message.
    EXPECT_EQ(messages.count(), 0u) << shown();
}

// The catalogue ends at 3, so 77 stands for a choice that leads to no row. The empty issuer shows
// that the currency is settled before the issuer is read.
TEST_F(Voucher32, AChosenCurrencyWithoutCatalogueRowStopsTheRead) {
    answer = 77;
    model::clsDocument doc;
    EXPECT_FALSE(read(doc, withCurrency("YENES", "0.15")));
    EXPECT_NE(shown().find("LoadXML: La divisa 77 no existe"), std::string::npos) << shown();
    EXPECT_EQ(doc.RFCEmisor, "") << "the steps after the failing one do not run";
}

TEST_F(Voucher32, LinesAreAppendedWithNewKeysAndLongDescriptionsAreCut) {
    const std::string long300(300, 'x');
    // The ñ and 300 x make 301 characters but 302 bytes in UTF-8. A cut at 255 bytes would leave
    // only 254 characters, so the expected 255 proves that characters are counted.
    const std::string lines = R"(<cfdi:Concepto cantidad="1" noIdentificacion="A" descripcion="ñ)" + long300 +
                              R"(" valorUnitario="1" importe="1"/>
    <cfdi:Concepto cantidad="2" noIdentificacion="B" descripcion="Dos" valorUnitario="1" importe="2"/>
    <cfdi:Concepto cantidad="3" descripcion="Tres" valorUnitario="1" importe="3"/>)";
    model::clsDocument doc;
    ASSERT_TRUE(read(doc, invoice(lines)));
    std::string got;
    for (const auto& l : *doc.DocumentItems())
        got += l->Key + "/" + std::to_string(l->DocumentItemID) + "/" + l->ProductKey + "=" + l->ProductKeyXML + "/" +
               std::to_string(rt::Len(l->Description)) + ";";
    // New lines are numbered downwards from -1 in file order, and the key repeats that number. The
    // third line has no noIdentificacion and leaves both product keys empty.
    EXPECT_EQ(got, "ID-1/-1/A=A/255;ID-2/-2/B=B/3;ID-3/-3/=/4;");
    // substr counts bytes: ñ takes two and x one, so three bytes cover both characters.
    EXPECT_EQ(doc.DocumentItems()->Item(rt::Variant(std::int32_t{1}))->Description.substr(0, 3), "ñx");
}

TEST_F(Voucher32, WithholdingsAddOnlyTheirExactNamesToTheSums) {
    const std::string retentions = R"(<cfdi:Retenciones>
      <cfdi:Retencion impuesto="IVA" importe="10.50"/>
      <cfdi:Retencion impuesto="IVA" importe="5.25"/>
      <cfdi:Retencion impuesto="iva" importe="100"/>
      <cfdi:Retencion impuesto="ISR" importe="7"/>
    </cfdi:Retenciones>
  </cfdi:Impuestos>)";
    model::clsDocument doc;
    // The block ends with the closing tag it replaces, so the withholdings land inside Impuestos
    // and the XML stays well formed.
    ASSERT_TRUE(read(doc, rt::Replace(invoice(), "</cfdi:Impuestos>", retentions)));
    // 10.50 + 5.25 = 15.75; the 100 under lowercase "iva" is left out of the sum, though its line
    // is still kept below.
    EXPECT_DOUBLE_EQ(doc.IVARetenido, 15.75);
    EXPECT_DOUBLE_EQ(doc.ISRRetenido, 7);
    std::string lines;
    for (const auto& t : *doc.DocumentTaxDetails())
        lines += t->Key + ":" + t->TaxName + (t->Retention ? "R" : "") + ";";
    EXPECT_EQ(lines, "ID-1:IVA;ID-2:IVAR;ID-3:IVAR;ID-4:ivaR;ID-5:ISRR;");
}

TEST_F(Voucher32, TheTotalIsReadWithItsCents) {
    const struct {
        const char* total;
        double read;
    } cases[] = {{"1110.57", 1110.57}, {"0.99", 0.99}, {"-179.50", -179.5}, {"1110.999999", 1110.999999}};
    for (const auto& c : cases) {
        model::clsDocument doc;
        ASSERT_TRUE(read(doc, rt::Replace(invoice(), R"(total="1110.00")", std::string("total=\"") + c.total + "\"")))
            << c.total << ": " << shown();
        // The tolerance is far below a cent, so rounding 1110.999999 to 1111 would fail.
        EXPECT_NEAR(doc.Total, c.read, 1e-9) << c.total;
    }
}

// The kept column shows how far each read got. A bad total or date stops it before the issuer, a
// missing Receptor after the issuer, a bad amount after one line, and a missing Impuestos after
// both lines.
TEST_F(Voucher32, AMissingNodeOrABadNumberStopsTheReadKeepingWhatWasRead) {
    struct Case {
        const char* name;
        std::string xml;
        const char* message;
        const char* kept;  // RFCEmisor / RFCReceptor / lines
    };
    // Opening and closing tags are renamed together; otherwise the XML would be malformed and the
    // read could fail for another reason.
    const std::string noReceptor =
        rt::Replace(rt::Replace(invoice(), R"(<cfdi:Receptor rfc="BBB020202BBB" nombre="Receptora">)", "<cfdi:Otro>"),
                    "</cfdi:Receptor>", "</cfdi:Otro>");
    const Case cases[] = {
        {"no Receptor", noReceptor, "El CFDi no tiene el nodo Receptor", "AAA010101AAA//0"},
        {"no Impuestos",
         rt::Replace(rt::Replace(invoice(), "<cfdi:Impuestos ", "<cfdi:Otros "), "</cfdi:Impuestos>", "</cfdi:Otros>"),
         "El CFDi no tiene el nodo Impuestos", "AAA010101AAA/BBB020202BBB/2"},
        {"bad amount", rt::Replace(invoice(), R"(importe="500"/>)", R"(importe="5O0"/>)"),
         "El valor '5O0' del atributo importe no es un número", "AAA010101AAA/BBB020202BBB/1"},
        {"empty total", rt::Replace(invoice(), R"(total="1110.00")", R"(total="")"),
         "El valor '' del atributo Total no es un número", "//0"},
        {"bad date", rt::Replace(invoice(), "2017-05-04T10:11:12", "2017-02-30T10:11:12"),
         "El valor '2017-02-30 10:11:12' del atributo fecha no es una fecha", "//0"},
    };
    for (const Case& c : cases) {
        // Without this, shown() could still hold the previous case's message.
        messages.clear();
        model::clsDocument doc;
        EXPECT_FALSE(read(doc, c.xml)) << c.name;
        EXPECT_NE(shown().find(std::string("LoadXML: ") + c.message), std::string::npos) << c.name << ": " << shown();
        EXPECT_EQ(doc.RFCEmisor + "/" + doc.RFCReceptor + "/" + std::to_string(doc.DocumentItems()->Count()), c.kept)
            << c.name;
        EXPECT_EQ(doc.UUID, "") << c.name << ": the stamp is not read";
    }
}

TEST_F(Voucher32, AnIssuerWithoutNameTakesItsRfcAndRecordsAreNotReset) {
    model::clsDocument doc;
    doc.Comments = "kept";
    ASSERT_TRUE(read(doc, rt::Replace(invoice(), R"( nombre="Emisora de Prueba")", "")));
    EXPECT_EQ(doc.RazonSocialEmisor, "AAA010101AAA");
    EXPECT_EQ(doc.Comments, "kept");
    doc.Version.clear();
    // The second read goes into the same document, whose two lines stay, so two more make four.
    ASSERT_TRUE(read(doc, invoice()));
    EXPECT_EQ(doc.DocumentItems()->Count(), 4) << "a second file adds its lines";
}

}  // namespace
