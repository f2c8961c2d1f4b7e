// The CFDi 3.3 reader's concepts and taxes: each concept's tax lines, the tax type chosen for the
// line from what it carries, where the IEPS goes, the record's tax totals, and the document's own
// tax lines.
#include <gtest/gtest.h>

#include "cfdi/Cfdi33Fixture.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentTaxDetail.h"

using namespace cfdi33;
using cfdi_fixture::replaced;

namespace {

class ConceptTaxes33 : public CfdiDb {
protected:
    // The company running the system, an IEPS taxpayer or not.
    void company(bool iepsTaxpayer) {
        // The flag is written as -1 for true. The record is only inserted here, so a second call
        // within the same database would add company 40 again.
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, ContribuyenteIEPS) VALUES (40, 'Empresa', "
            "?)",
            {rt::Variant(std::int32_t{iepsTaxpayer ? -1 : 0})});
        // The session is fetched as a copy, changed and set again; changing the copy alone would
        // not switch the company.
        engine::Session s = eng->session();
        s.OwnedBusinessEntityID = 40;
        eng->setSession(s);
    }
};

// An empty rate leaves the TasaOCuota attribute out altogether, as an exempt transfer has none.
// The rate must not be null, since its first character is read.
std::string transfer(const char* impuesto, const char* factor, const char* rate, const char* importe,
                     const char* base = "100") {
    return std::string(R"(<cfdi:Traslado Base=")") + base + R"(" Impuesto=")" + impuesto + R"(" TipoFactor=")" +
           factor + R"(")" + (rate[0] ? std::string(R"( TasaOCuota=")") + rate + R"(")" : "") + R"( Importe=")" +
           importe + R"("/>)";
}

// The base is fixed at 100 and the factor at Tasa, so the amount passed in should fit the rate, as
// 10.67 does for 0.106666.
std::string retention(const char* impuesto, const char* rate, const char* importe) {
    return std::string(R"(<cfdi:Retencion Base="100" Impuesto=")") + impuesto + R"(" TipoFactor="Tasa" TasaOCuota=")" +
           rate + R"(" Importe=")" + importe + R"("/>)";
}

// A concept of quantity, unit price and amount, with its transfers and retentions.
std::string conceptXml(const std::string& traslados, const std::string& retenciones, const char* cantidad = "1",
                       const char* valorUnitario = "100", const char* importe = "100") {
    // Empty groups are left out instead of written as empty elements, and with neither transfers
    // nor retentions the concept has no Impuestos element.
    std::string taxes;
    if (!traslados.empty()) taxes += "<cfdi:Traslados>" + traslados + "</cfdi:Traslados>";
    if (!retenciones.empty()) taxes += "<cfdi:Retenciones>" + retenciones + "</cfdi:Retenciones>";
    return std::string(R"(<cfdi:Concepto ClaveProdServ="01010101" Cantidad=")") + cantidad +
           R"(" ClaveUnidad="H87" Descripcion="Art" ValorUnitario=")" + valorUnitario + R"(" Importe=")" + importe +
           R"(">)" + (taxes.empty() ? "" : "<cfdi:Impuestos>" + taxes + "</cfdi:Impuestos>") + "</cfdi:Concepto>";
}

TEST_F(ConceptTaxes33, EachConceptGetsTheTaxTypeOfWhatItCarries) {
    // Tax types of the catalogue: 16 IVA 16 %, 5 IVA 16 % with 10.6667 % IVA and 10 % ISR withheld,
    // 6 IVA 16 % with 4 % IVA withheld, 1 "IVA 0%", 2 "IVA 0".
    struct Case {
        const char* name;
        bool iepsTaxpayer;
        // Statements run before the read, separated by "; ", so a literal containing that pair of
        // characters would be cut in two.
        std::string setup;
        std::string xml;
        int taxTypeID;
        // Values expected on the line, after the tax type.
        double taxPerc, ivaBase, unitPrice, total, iepsAmount;
        // Totals expected on the document. They are gathered from the taxes themselves, so they
        // can be filled even when the line falls back to a type with rate 0.
        double iva16, ieps, ivaRetenido, isrRetenido;
    };
    const std::string iva16 = transfer("002", "Tasa", "0.160000", "16");
    // The IEPS rows show the two treatments. With quantity 2, price 50 and IEPS 8, a taxpayer
    // keeps 50 and 100 with 8 apart; for others the price becomes 50 + 8 / 2 = 54 and the total 54
    // * 2 = 108. The IVA base stays 100 in both. In the rounding rows 3 * 33.333333 is 99.999999,
    // which replaces the file's 100.00 unless the company is a taxpayer. With quantity 0 neither
    // calculation is possible, so the file's figures stay.
    const Case cases[] = {
        {"IVA at 16 %", false, "", conceptXml(iva16, ""), 16, 0.16, 100, 100, 100, 0, 16, 0, 0, 0},
        {"IVA at 8 %", false, "", conceptXml(transfer("002", "Tasa", "0.080000", "8"), ""), 1, 0, 0, 100, 100, 0, 0, 0,
         0, 0},
        {"IVA exempt", false, "", conceptXml(transfer("002", "Exento", "", "0"), ""), 1, 0, 0, 100, 100, 0, 0, 0, 0, 0},
        {"IVA at 0", false, "", conceptXml(transfer("002", "Tasa", "0.000000", "0"), ""), 1, 0, 0, 100, 100, 0, 0, 0, 0,
         0},
        {"IVA withheld at 0.106666 and ISR at 10 %", false, "",
         conceptXml(iva16, retention("002", "0.106666", "10.67") + retention("001", "0.100000", "10")), 5, 0.16, 100,
         100, 100, 0, 16, 0, 10.67, 10},
        {"IVA withheld at 0.106667 and ISR at 10 %", false, "",
         conceptXml(iva16, retention("002", "0.106667", "10.67") + retention("001", "0.100000", "10")), 5, 0.16, 100,
         100, 100, 0, 16, 0, 10.67, 10},
        {"IVA withheld at 4 %", false, "", conceptXml(iva16, retention("002", "0.040000", "4")), 6, 0.16, 100, 100, 100,
         0, 16, 0, 4, 0},
        {"IVA withheld at another rate: no type, the IVA 0% fallback", false, "",
         conceptXml(iva16, retention("002", "0.100000", "10")), 1, 0, 100, 100, 100, 0, 16, 0, 10, 0},
        {"ISR withheld at 10 % alone: no type, the IVA 0% fallback", false, "",
         conceptXml(iva16, retention("001", "0.100000", "10")), 1, 0, 100, 100, 100, 0, 16, 0, 0, 10},
        {"ISR withheld at 1.25 % is not counted", false, "", conceptXml(iva16, retention("001", "0.012500", "1.25")),
         16, 0.16, 100, 100, 100, 0, 16, 0, 0, 0},
        {"no IVA 0% type: the view's zero-rate type", false,
         "UPDATE engTaxType SET TaxTypeName='Tasa cero' WHERE TaxTypeID=1; DELETE FROM engTaxTypeItem WHERE "
         "TaxTypeID=1",
         conceptXml(iva16, retention("002", "0.100000", "10")), 2, 0, 100, 100, 100, 0, 16, 0, 10, 0},
        {"IEPS of a taxpayer is kept apart", true, "",
         conceptXml(transfer("003", "Tasa", "0.080000", "8") + iva16, "", "2", "50", "100"), 16, 0.16, 100, 50, 100, 8,
         16, 8, 0, 0},
        {"IEPS of a non-taxpayer goes into the price", false, "",
         conceptXml(transfer("003", "Tasa", "0.080000", "8") + iva16, "", "2", "50", "100"), 16, 0.16, 100, 54, 108, 0,
         16, 8, 0, 0},
        {"IEPS exempt adds nothing", false, "", conceptXml(transfer("003", "Exento", "", "0"), "", "2", "50", "100"), 1,
         0, 0, 50, 100, 0, 0, 0, 0, 0},
        {"an Importe off by rounding follows the unit price", false, "",
         conceptXml(iva16, "", "3", "33.333333", "100.00"), 16, 0.16, 100, 33.333333, 33.333333 * 3, 0, 16, 0, 0, 0},
        {"a taxpayer's Importe off by rounding stays as read", true, "",
         conceptXml(iva16, "", "3", "33.333333", "100.00"), 16, 0.16, 100, 33.333333, 100, 0, 16, 0, 0, 0},
        {"a taxpayer's line without IEPS keeps price and amount", true, "", conceptXml(iva16, "", "2", "50", "100"), 16,
         0.16, 100, 50, 100, 0, 16, 0, 0, 0},
        {"quantity 0 keeps the file's price and amount", false, "", conceptXml(iva16, "", "0", "100", "100"), 16, 0.16,
         100, 100, 100, 0, 16, 0, 0, 0},
    };
    // When no type fits the taxes carried, the line takes the fallback with TaxPerc 0 but keeps
    // its IVA base of 100, and the document still counts the 16 of IVA. An 8 % or exempt transfer
    // also ends in type 1, but with base 0 and nothing counted.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh database, since company 40 is inserted every time and one case
        // alters the tax catalogue. Tearing down first and setting up again keeps the calls paired
        // with the ones the test framework makes before and after the body.
        TearDown();
        SetUp();
        company(c.iepsTaxpayer);
        // Runs after the set-up and before the read, so that the changed catalogue is the one the
        // reader sees.
        if (!c.setup.empty())
            for (const std::string& sql : rt::Split(c.setup, "; ")) exec(sql);
        model::clsDocument doc;
        ASSERT_TRUE(read(doc, invoice33(c.xml))) << shown();
        EXPECT_EQ(doc.UUID, kUUID) << "the reading went to its end";
        ASSERT_EQ(doc.DocumentItems()->Count(), 1);
        // Lines are addressed by position from 1; the integer Variant selects by position, not by
        // key.
        const auto line = doc.DocumentItems()->Item(rt::Variant(std::int32_t{1}));
        EXPECT_EQ(line->TaxTypeID, c.taxTypeID);
        EXPECT_DOUBLE_EQ(line->TaxPerc, c.taxPerc);
        EXPECT_DOUBLE_EQ(line->IVABase, c.ivaBase);
        EXPECT_DOUBLE_EQ(line->UnitPrice, c.unitPrice);
        // Compared with the same product the case computes, 33.333333 * 3, since the amount is not
        // rounded to cents.
        EXPECT_DOUBLE_EQ(line->Total, c.total);
        EXPECT_DOUBLE_EQ(line->IEPSAmount, c.iepsAmount);
        EXPECT_DOUBLE_EQ(doc.IVA16, c.iva16);
        EXPECT_DOUBLE_EQ(doc.IEPS, c.ieps);
        EXPECT_DOUBLE_EQ(doc.IVARetenido, c.ivaRetenido);
        EXPECT_DOUBLE_EQ(doc.ISRRetenido, c.isrRetenido);
    }
}

TEST_F(ConceptTaxes33, ConceptsBecomeLinesWithTheirOwnTaxLists) {
    // The concept carries every optional child, with a comment between its transfers. Parte has
    // its own quantity and description, 1 and "p", which must not overwrite the line's.
    const std::string first =
        R"(<cfdi:Concepto ClaveProdServ="31161500" NoIdentificacion="TOR-1" Cantidad="2" ClaveUnidad="H87")"
        R"( Unidad="Pieza" Descripcion=")" +
        std::string(300, 'x') +
        R"(" ValorUnitario="50" Importe="100" Descuento="5">)"
        R"(<cfdi:Impuestos><cfdi:Traslados>)" +
        transfer("002", "Tasa", "0.160000", "16") + "<!-- nota -->" + transfer("003", "Tasa", "0.080000", "8") +
        R"(</cfdi:Traslados></cfdi:Impuestos><cfdi:InformacionAduanera NumeroPedimento="10 47 3807 8003832"/>)"
        R"(<cfdi:CuentaPredial Numero="CP-1"/><cfdi:ComplementoConcepto/><cfdi:Parte Cantidad="1" Descripcion="p"/>)"
        R"(</cfdi:Concepto>)";
    const std::string second =
        conceptXml(transfer("002", "Tasa", "0.160000", "16"), retention("001", "0.100000", "10"));
    model::clsDocument doc;
    ASSERT_TRUE(read(doc, invoice33(first + second))) << shown();
    ASSERT_EQ(doc.DocumentItems()->Count(), 2);
    const auto line = doc.DocumentItems()->Item(rt::Variant(std::int32_t{1}));
    EXPECT_EQ(line->Key, "ID-1");
    // The file's NoIdentificacion fills both ProductKey and ProductKeyXML.
    EXPECT_EQ(line->ClaveProdServ + "|" + line->ProductKey + "|" + line->ProductKeyXML + "|" + line->ClaveUnidad + "|" +
                  line->Unit + "|" + line->Pedimento + "|" + line->CuentaPredial,
              "31161500|TOR-1|TOR-1|H87|Pieza|10 47 3807 8003832|CP-1");
    // The 300 characters of the file are cut to the first 255.
    EXPECT_EQ(line->Description, std::string(255, 'x'));
    EXPECT_EQ(line->Descuento, 5);
    const auto taxes = line->ImpuestosTrasladados();
    ASSERT_EQ(taxes->Count(), 2);
    std::string keys;
    for (const auto& t : *taxes)
        keys += t->Key + ":" + t->Impuesto + "/" + t->TipoFactor + "/" + rt::CStr(rt::Variant(t->TasaOCuota)) + "/" +
                rt::CStr(rt::Variant(t->Importe)) + "/" + rt::CStr(rt::Variant(t->Base)) + "/" +
                rt::CStr(rt::Variant(t->Amount)) + " ";
    // Keys count from ID-1 within the line's own list, in file order. The file's figure goes to
    // Importe, while Amount stays 0 for a concept's tax.
    EXPECT_EQ(keys, "ID-1:002/Tasa/0.16/16/100/0 ID-2:003/Tasa/0.08/8/100/0 ");
    const auto last = doc.DocumentItems()->Item(rt::Variant(std::int32_t{2}));
    // The lists are compared as pointers, so the record must hold the very list of the last line;
    // a copy with equal content would fail. The first concept's taxes are therefore reached only
    // through its own line.
    EXPECT_EQ(doc.ImpuestosTrasladados, last->ImpuestosTrasladados()) << "the last concept's own list";
    EXPECT_EQ(doc.ImpuestosRetenidos, last->ImpuestosRetenidos());
}

TEST_F(ConceptTaxes33, TheDocumentsTaxesBecomeTaxLines) {
    // The retentions stand before the transfers, and one transfer has a tax code without a known
    // name, so both the order and the naming of the lines can be checked.
    const std::string taxes =
        R"(<cfdi:Impuestos TotalImpuestosTrasladados="160.00" TotalImpuestosRetenidos="10.67"><cfdi:Retenciones>)"
        R"(<cfdi:Retencion Impuesto="002" Importe="10.67"/></cfdi:Retenciones><cfdi:Traslados>)"
        R"(<cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="160.00"/>)"
        R"(<cfdi:Traslado Impuesto="009" TipoFactor="Tasa" TasaOCuota="0.030000" Importe="3"/>)"
        R"(</cfdi:Traslados></cfdi:Impuestos>)";
    model::clsDocument doc;
    ASSERT_TRUE(read(doc, replaced(invoice33(), kDocumentTaxes, taxes))) << shown();
    // The transfers add up to 160 + 3 = 163, so 160 shows that the total is taken from the
    // attribute and not summed.
    EXPECT_EQ(doc.TotalTax, 160);
    EXPECT_EQ(doc.TotalRetention, 10.67);
    std::string lines;
    for (const auto& t : *doc.DocumentTaxDetails())
        lines += t->TaxName + "|" + t->Impuesto + "|" + t->TipoFactor + "|" + rt::CStr(rt::Variant(t->Tasa)) + "|" +
                 rt::CStr(rt::Variant(t->TasaOCuota)) + "|" + rt::CStr(rt::Variant(t->Amount)) + "|" +
                 rt::CStr(rt::Variant(t->Importe)) + (t->Retention ? "|R" : "") + " ";
    // Transfers come first although the file lists the retention first. Rates become percentages,
    // 0.16 to 16 and 0.03 to 3. Code 002 is named IVA on a transfer, the unknown 009 has an empty
    // name, and the retention uses its code as its name. Without a factor and rate the retention
    // gets an empty text and 0.
    EXPECT_EQ(lines, "IVA|002|Tasa|16|16|160|160 |009|Tasa|3|3|3|3 002|002||0|0|10.67|10.67|R ");
}

}  // namespace
