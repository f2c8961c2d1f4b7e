// The voucher's taxes come from each line's tax type in the catalogue, as the SAT's rules write
// them, and its amounts are the document's. Every expectation is worked by hand from the rules
// (c_TasaOCuota, a tax's amount the base times the rate rounded to cents, the voucher's sums those
// of the concepts' rounded amounts, IVA over the base plus the IEPS the law puts in it, local taxes
// in the implocal 1.0 complement) for invoice 7 of StampableCompany: line 1, 2 × 185.50 = 371.00,
// under the tax type of the case; line 2, 3 × 65.00 = 195.00, under IVA 16 % (IVA 31.20).
#include <gtest/gtest.h>

#include "StampableCompany.h"
#include "platform/engine/Settings.h"
#include "platform/stamping/VoucherCheck.h"
#include "platform/stamping/VoucherFromDocument.h"
#include "platform/stamping/VoucherXml.h"

namespace {

using namespace stampingtest;

struct TaxTypeCase {
    const char* name;
    int taxTypeID;  // the demo's tax types
    // The document as its window stores it: transferred taxes (local ones included), withholdings
    // and total.
    double tax, retention, total;
    const char* line1;   // line 1's concept from its Importe on
    const char* taxes;   // the voucher's cfdi:Impuestos, "" for none
    const char* locals;  // the implocal complement, "" for none
    const char* totalAttr;
};

const TaxTypeCase kTaxTypes[] = {
    {"IVA 16", 16, 90.56, 0, 656.56,
     "Importe=\"371.00\"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"371.00\" Impuesto=\"002\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"59.36\"/></cfdi:Traslados></cfdi:Impuestos>"
     "</cfdi:Concepto>",
     "<cfdi:Impuestos TotalImpuestosTrasladados=\"90.56\"><cfdi:Traslados><cfdi:Traslado Impuesto=\"002\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"90.56\"/></cfdi:Traslados></cfdi:Impuestos>",
     "", "656.56"},
    {"IVA 0", 1, 31.20, 0, 597.20,
     "Importe=\"371.00\"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"371.00\" Impuesto=\"002\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.000000\" Importe=\"0.00\"/></cfdi:Traslados></cfdi:Impuestos>"
     "</cfdi:Concepto>",
     "<cfdi:Impuestos TotalImpuestosTrasladados=\"31.20\"><cfdi:Traslados><cfdi:Traslado Impuesto=\"002\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.000000\" Importe=\"0.00\"/><cfdi:Traslado Impuesto=\"002\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"31.20\"/></cfdi:Traslados></cfdi:Impuestos>",
     "", "597.20"},
    {"IVA Exento", 3, 31.20, 0, 597.20,
     "Importe=\"371.00\"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"371.00\" Impuesto=\"002\" "
     "TipoFactor=\"Exento\"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto>",
     "<cfdi:Impuestos TotalImpuestosTrasladados=\"31.20\"><cfdi:Traslados><cfdi:Traslado Impuesto=\"002\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"31.20\"/></cfdi:Traslados></cfdi:Impuestos>",
     "", "597.20"},
    {"IVA N/A", 4, 31.20, 0, 597.20, "Importe=\"371.00\"/>",
     "<cfdi:Impuestos TotalImpuestosTrasladados=\"31.20\"><cfdi:Traslados><cfdi:Traslado Impuesto=\"002\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"31.20\"/></cfdi:Traslados></cfdi:Impuestos>",
     "", "597.20"},
    // Fees: IVA withheld 10.6667 % (371.00 × 0.106667 = 39.573457) and ISR withheld 10 %.
    {"Honorarios", 5, 90.56, 76.67, 579.89,
     "Importe=\"371.00\"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"371.00\" Impuesto=\"002\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"59.36\"/></cfdi:Traslados><cfdi:Retenciones>"
     "<cfdi:Retencion Base=\"371.00\" Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"0.106667\" "
     "Importe=\"39.57\"/><cfdi:Retencion Base=\"371.00\" Impuesto=\"001\" TipoFactor=\"Tasa\" "
     "TasaOCuota=\"0.100000\" Importe=\"37.10\"/></cfdi:Retenciones></cfdi:Impuestos></cfdi:Concepto>",
     "<cfdi:Impuestos TotalImpuestosRetenidos=\"76.67\" TotalImpuestosTrasladados=\"90.56\"><cfdi:Retenciones>"
     "<cfdi:Retencion Impuesto=\"002\" Importe=\"39.57\"/><cfdi:Retencion Impuesto=\"001\" Importe=\"37.10\"/>"
     "</cfdi:Retenciones><cfdi:Traslados><cfdi:Traslado Impuesto=\"002\" TipoFactor=\"Tasa\" "
     "TasaOCuota=\"0.160000\" Importe=\"90.56\"/></cfdi:Traslados></cfdi:Impuestos>",
     "", "579.89"},
    // Freight: IVA withheld 4 %.
    {"Flete", 6, 90.56, 14.84, 641.72,
     "Importe=\"371.00\"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"371.00\" Impuesto=\"002\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"59.36\"/></cfdi:Traslados><cfdi:Retenciones>"
     "<cfdi:Retencion Base=\"371.00\" Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"0.040000\" "
     "Importe=\"14.84\"/></cfdi:Retenciones></cfdi:Impuestos></cfdi:Concepto>",
     "<cfdi:Impuestos TotalImpuestosRetenidos=\"14.84\" TotalImpuestosTrasladados=\"90.56\"><cfdi:Retenciones>"
     "<cfdi:Retencion Impuesto=\"002\" Importe=\"14.84\"/></cfdi:Retenciones><cfdi:Traslados><cfdi:Traslado "
     "Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"90.56\"/></cfdi:Traslados>"
     "</cfdi:Impuestos>",
     "", "641.72"},
    // IEPS 8 %: 29.68; IVA over 371.00 + 29.68 = 400.68: 64.1088; the voucher's IVA 64.11 + 31.20.
    {"IEPS 8", 7, 124.99, 0, 690.99,
     "Importe=\"371.00\"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"371.00\" Impuesto=\"003\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.080000\" Importe=\"29.68\"/><cfdi:Traslado Base=\"400.68\" "
     "Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"64.11\"/></cfdi:Traslados>"
     "</cfdi:Impuestos></cfdi:Concepto>",
     "<cfdi:Impuestos TotalImpuestosTrasladados=\"124.99\"><cfdi:Traslados><cfdi:Traslado Impuesto=\"003\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.080000\" Importe=\"29.68\"/><cfdi:Traslado Impuesto=\"002\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"95.31\"/></cfdi:Traslados></cfdi:Impuestos>",
     "", "690.99"},
    // IEPS 26.5 %: 98.315, 98.32; IVA over 469.32: 75.0912.
    {"IEPS 26.5", 8, 204.61, 0, 770.61,
     "Importe=\"371.00\"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"371.00\" Impuesto=\"003\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.265000\" Importe=\"98.32\"/><cfdi:Traslado Base=\"469.32\" "
     "Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"75.09\"/></cfdi:Traslados>"
     "</cfdi:Impuestos></cfdi:Concepto>",
     "<cfdi:Impuestos TotalImpuestosTrasladados=\"204.61\"><cfdi:Traslados><cfdi:Traslado Impuesto=\"003\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.265000\" Importe=\"98.32\"/><cfdi:Traslado Impuesto=\"002\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"106.29\"/></cfdi:Traslados></cfdi:Impuestos>",
     "", "770.61"},
    // IVA 16 % and the local ISH 3 %: 11.13, outside cfdi:Impuestos, in the total.
    {"IVA 16 ISH 3", 9, 101.69, 0, 667.69,
     "Importe=\"371.00\"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base=\"371.00\" Impuesto=\"002\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"59.36\"/></cfdi:Traslados></cfdi:Impuestos>"
     "</cfdi:Concepto>",
     "<cfdi:Impuestos TotalImpuestosTrasladados=\"90.56\"><cfdi:Traslados><cfdi:Traslado Impuesto=\"002\" "
     "TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" Importe=\"90.56\"/></cfdi:Traslados></cfdi:Impuestos>",
     "<cfdi:Complemento><implocal:ImpuestosLocales version=\"1.0\" TotaldeRetenciones=\"0.00\" "
     "TotaldeTraslados=\"11.13\"><implocal:TrasladosLocales ImpLocTrasladado=\"ISH\" TasadeTraslado=\"3.00\" "
     "Importe=\"11.13\"/></implocal:ImpuestosLocales></cfdi:Complemento>",
     "667.69"},
};

class VoucherTaxes : public StampableCompany, public ::testing::WithParamInterface<TaxTypeCase> {};

TEST_P(VoucherTaxes, AreTheLinesTaxTypeAsTheSatWritesItAndTheDocumentsAmounts) {
    const TaxTypeCase& c = GetParam();
    db->ExecuteNonQuery("UPDATE docDocumentItem SET TaxTypeID=? WHERE DocumentID=7 AND LineNumber=1",
                        {rt::Variant(c.taxTypeID)});
    db->ExecuteNonQuery("UPDATE docDocument SET TotalTax=?, TotalRetention=?, Total=? WHERE DocumentID=7",
                        {rt::Variant(c.tax), rt::Variant(c.retention), rt::Variant(c.total)});
    const fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*db, 7, "I");
    EXPECT_EQ(fiscora::voucherProblem(v, *db), "");
    const std::string xml = fiscora::voucherXml(v);
    const auto has = [&](const std::string& part) {
        EXPECT_NE(xml.find(part), std::string::npos) << part << "\n" << xml;
    };
    has(std::string("Descripcion=\"Tornillo 1/4\" ValorUnitario=\"185.50\" ") + c.line1);
    has("<cfdi:Concepto ClaveProdServ=\"30111601\" NoIdentificacion=\"CEM-50\" Cantidad=\"3\" ClaveUnidad=\"KGM\" "
        "Unidad=\"Kilo\" Descripcion=\"Cemento gris\" ValorUnitario=\"65.00\" Importe=\"195.00\"><cfdi:Impuestos>"
        "<cfdi:Traslados><cfdi:Traslado Base=\"195.00\" Impuesto=\"002\" TipoFactor=\"Tasa\" "
        "TasaOCuota=\"0.160000\" Importe=\"31.20\"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto>");
    has(std::string(" SubTotal=\"566.00\" Moneda=\"MXN\" Total=\"") + c.totalAttr + "\"");
    has(std::string("</cfdi:Conceptos>") + c.taxes + c.locals + "</cfdi:Comprobante>");

    // Stamped: the provider finds the seal good and the stored file is the voucher sent.
    ASSERT_TRUE(timbrar("7")) << cfdText("CFDStatusError", 7);
    const std::string stored = readText(cfdText("CFDFileXML", 7));
    EXPECT_NE(stored.find(std::string("</cfdi:Conceptos>") + c.taxes), std::string::npos) << stored;
    EXPECT_NE(stored.find(std::string(" Total=\"") + c.totalAttr + "\""), std::string::npos) << stored;
}

INSTANTIATE_TEST_SUITE_P(DemoTaxTypes, VoucherTaxes, ::testing::ValuesIn(kTaxTypes), [](const auto& info) {
    std::string name;
    for (const char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

class VoucherAmounts : public StampableCompany {};

// Three lines of 10.03 at 16 %. The document rounds its IVA once over the lines: 30.09 x 0.16 =
// 4.8144, stored 4.81, Total 34.90. Each concept's IVA may be any amount within the SAT's limits:
// 10.025 x 0.16 = 1.604, truncated 1.60, up to 10.035 x 0.16 = 1.6056, rounded up 1.61. So the CFDi
// carries 1.61 + 1.60 + 1.60 = 4.81 (the cent on the first of three equal concepts) and the
// document's own totals.
TEST_F(VoucherAmounts, TheConceptsTaxesArePlacedWithinTheLimitsToTheDocumentsTotal) {
    db->ExecuteNonQuery("DELETE FROM docDocumentItem WHERE DocumentID=8");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Description, Quantity, UnitPrice, TaxTypeID, "
        "TaxPerc, Total, ProductKey, Unit) VALUES (8, 1, 2, 'Cemento gris', 1, 10.03, 16, 0.16, 10.03, 'CEM-50', "
        "'Kilo'), (8, 2, 2, 'Cemento blanco', 1, 10.03, 16, 0.16, 10.03, 'CEM-50', 'Kilo'), (8, 3, 2, 'Cemento "
        "rojo', 1, 10.03, 16, 0.16, 10.03, 'CEM-50', 'Kilo')");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, ReceptorUsoCFDI, MetodoPago, FormaPago) VALUES "
        "(8, 0, 'G03', 'PUE', '01')");
    db->ExecuteNonQuery("UPDATE docDocument SET SubTotal=30.09, TotalTax=4.81, Total=34.90 WHERE DocumentID=8");
    fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*db, 8, "I");
    ASSERT_EQ(v.concepts.size(), 3u);
    const char* expected[] = {"1.61", "1.60", "1.60"};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(v.concepts[i].taxes.size(), 1u);
        EXPECT_EQ(fiscora::amountText(v.concepts[i].taxes[0].base, 2), "10.03");
        EXPECT_EQ(fiscora::amountText(v.concepts[i].taxes[0].importe, 2), expected[i]);
    }
    ASSERT_EQ(v.transfers.size(), 1u);
    EXPECT_EQ(fiscora::amountText(v.transfers[0].importe, 2), "4.81");
    EXPECT_EQ(fiscora::amountText(v.totalTransferred, 2), "4.81");
    EXPECT_EQ(fiscora::amountText(v.total, 2), "34.90");
    EXPECT_EQ(fiscora::voucherProblem(v, *db), "");

    // Sealed over the original string written here by hand and stamped.
    const std::string fecha = issuedAt.substr(0, 10) + "T" + issuedAt.substr(11);
    const std::string original = "||3.3|F|3|" + fecha +
                                 "|01|30001000000400002434|30.09|MXN|34.90|I|PUE|64000"
                                 "|EKU9003173C9|ESCUELA KEMPER URGATE|601"
                                 "|CNO081215AB1|CONSTRUCCIONES DEL NORTE|G03"
                                 "|30111601|CEM-50|1|KGM|Kilo|Cemento gris|10.03|10.03|10.03|002|Tasa|0.160000|1.61"
                                 "|30111601|CEM-50|1|KGM|Kilo|Cemento blanco|10.03|10.03|10.03|002|Tasa|0.160000|1.60"
                                 "|30111601|CEM-50|1|KGM|Kilo|Cemento rojo|10.03|10.03|10.03|002|Tasa|0.160000|1.60"
                                 "|002|Tasa|0.160000|4.81|4.81||";
    provider().expectOriginal(original);
    ASSERT_TRUE(timbrar("8")) << cfdText("CFDStatusError", 8);
    EXPECT_EQ(cfdText("CFDCadenaOriginal", 8), original);
}

// A document total no placement within the limits reaches is refused before sending, naming the
// document's amount and the limit: three concepts of 10.03 carry at most 3 x 1.61 = 4.83 of IVA
// and at least 3 x 1.60 = 4.80.
TEST_F(VoucherAmounts, ATotalBeyondTheConceptsLimitsIsRefusedNamingTheLimit) {
    db->ExecuteNonQuery("DELETE FROM docDocumentItem WHERE DocumentID=8");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Description, Quantity, UnitPrice, TaxTypeID, "
        "TaxPerc, Total, ProductKey, Unit) VALUES (8, 1, 2, 'Cemento gris', 1, 10.03, 16, 0.16, 10.03, 'CEM-50', "
        "'Kilo'), (8, 2, 2, 'Cemento blanco', 1, 10.03, 16, 0.16, 10.03, 'CEM-50', 'Kilo'), (8, 3, 2, 'Cemento "
        "rojo', 1, 10.03, 16, 0.16, 10.03, 'CEM-50', 'Kilo')");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, ReceptorUsoCFDI, MetodoPago, FormaPago) VALUES "
        "(8, 0, 'G03', 'PUE', '01')");
    struct Row {
        double tax, total;
        const char* message;
    };
    const Row rows[] = {
        {4.84, 34.93,
         "El total de impuestos trasladados del documento (4.84) no cabe en un CFDi: con el impuesto de cada "
         "concepto dentro de los límites del SAT llega a lo más a 4.83 (TotalImpuestosTrasladados)."},
        {4.79, 34.88,
         "El total de impuestos trasladados del documento (4.79) no cabe en un CFDi: con el impuesto de cada "
         "concepto dentro de los límites del SAT llega a lo menos a 4.80 (TotalImpuestosTrasladados)."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tax);
        db->ExecuteNonQuery("UPDATE docDocument SET SubTotal=30.09, TotalTax=?, Total=? WHERE DocumentID=8",
                            {rt::Variant(row.tax), rt::Variant(row.total)});
        EXPECT_FALSE(timbrar("8"));
        EXPECT_EQ(cfdText("CFDStatusError", 8), std::string("No se envió el CFDi: ") + row.message);
    }
    EXPECT_TRUE(service.requests().empty());
}

// The same three lines with their taxes in stored per-line rows, each amount kept as the line worked
// it out (10.03 × 0.16 = 1.6048): each concept's IVA is written 1.60 and the voucher's is the sum
// of those, 4.80, not the unrounded 4.8144 rounded to 4.81.
TEST_F(VoucherAmounts, TheVoucherSumsTheStoredLineTaxesRounded) {
    db->ExecuteNonQuery("DELETE FROM docDocumentItem WHERE DocumentID=8");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Description, Quantity, UnitPrice, TaxTypeID, "
        "TaxPerc, Total, ProductKey, Unit) VALUES (8, 1, 2, 'Cemento gris', 1, 10.03, 16, 0.16, 10.03, 'CEM-50', "
        "'Kilo'), (8, 2, 2, 'Cemento blanco', 1, 10.03, 16, 0.16, 10.03, 'CEM-50', 'Kilo'), (8, 3, 2, 'Cemento "
        "rojo', 1, 10.03, 16, 0.16, 10.03, 'CEM-50', 'Kilo')");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentTaxDetail (DocumentID, DocumentItemID, TaxName, Retention, Base, Impuesto, TipoFactor, "
        "TasaOCuota, Importe) SELECT 8, DocumentItemID, 'IVA', 0, 10.03, '002', 'Tasa', 0.16, 1.6048 FROM "
        "docDocumentItem WHERE DocumentID=8");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, ReceptorUsoCFDI, MetodoPago, FormaPago) VALUES "
        "(8, 0, 'G03', 'PUE', '01')");
    db->ExecuteNonQuery("UPDATE docDocument SET SubTotal=30.09, TotalTax=4.80, Total=34.89 WHERE DocumentID=8");
    const fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*db, 8, "I");
    ASSERT_EQ(v.concepts.size(), 3u);
    for (const fiscora::VoucherConcept& c : v.concepts) {
        ASSERT_EQ(c.taxes.size(), 1u);
        EXPECT_EQ(fiscora::amountText(c.taxes[0].importe, 2), "1.60");
    }
    ASSERT_EQ(v.transfers.size(), 1u);
    EXPECT_EQ(fiscora::amountText(v.transfers[0].importe, 2), "4.80");
    EXPECT_EQ(fiscora::amountText(v.totalTransferred, 2), "4.80");
    EXPECT_EQ(fiscora::amountText(v.total, 2), "34.89");
    EXPECT_EQ(fiscora::voucherProblem(v, *db), "");
}

// The CFDi says what the stored document says: invoice 7 with line 1 under fees (IVA 90.56,
// withholdings 39.57 + 37.10 = 76.67, total 566.00 + 90.56 − 76.67 = 579.89) is not sent when one
// of its stored amounts alone is another than any CFDi within the SAT's limits can carry.
TEST_F(VoucherAmounts, ADocumentWhoseStoredAmountDiffersFromTheCfdisIsNotSent) {
    const struct {
        const char* name;
        const char* set;  // the stored amounts, every other one as the voucher works it out
        const char* reason;
    } cases[] = {
        {"as worked out", "SubTotal=566.00, TotalDiscount=0, TotalTax=90.56, TotalRetention=76.67, Total=579.89", ""},
        // A cent less fits inside the concepts' limits (one withholding placed a cent lower), so the
        // total that follows from it is the one compared.
        {"withholdings a cent less, the total kept",
         "SubTotal=566.00, TotalDiscount=0, TotalTax=90.56, TotalRetention=76.66, Total=579.89",
         "El total del CFDi (579.90) no es el del documento (579.89) (Total)."},
        {"withholdings a cent less with their total",
         "SubTotal=566.00, TotalDiscount=0, TotalTax=90.56, TotalRetention=76.66, Total=579.90", ""},
        {"no withholdings stored", "SubTotal=566.00, TotalDiscount=0, TotalTax=90.56, TotalRetention=0, Total=579.89",
         "El total de impuestos retenidos del documento (0.00) no cabe en un CFDi: con el impuesto de cada concepto "
         "dentro de los límites del SAT llega a lo menos a 76.66 (TotalImpuestosRetenidos)."},
        {"a subtotal a cent more",
         "SubTotal=566.01, TotalDiscount=0, TotalTax=90.56, TotalRetention=76.67, Total=579.89",
         "El subtotal del CFDi (566.00) no es el del documento (566.01): los importes de los conceptos son la "
         "cantidad por el precio unitario (SubTotal)."},
        {"a discount the lines do not have",
         "SubTotal=566.00, TotalDiscount=0.01, TotalTax=90.56, TotalRetention=76.67, Total=579.89",
         "El descuento del CFDi (0.00) no es el del documento (0.01) (Descuento)."},
        {"a total a cent more", "SubTotal=566.00, TotalDiscount=0, TotalTax=90.56, TotalRetention=76.67, Total=579.90",
         "El total del CFDi (579.89) no es el del documento (579.90) (Total)."},
    };
    db->ExecuteNonQuery("UPDATE docDocumentItem SET TaxTypeID=5 WHERE DocumentID=7 AND LineNumber=1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db->ExecuteNonQuery(std::string("UPDATE docDocument SET ") + c.set + " WHERE DocumentID=7");
        EXPECT_EQ(fiscora::voucherProblem(fiscora::voucherFromDocument(*db, 7, "I"), *db), c.reason);
    }
    // Through the stamping: refused before anything goes to the provider, the reason kept.
    db->ExecuteNonQuery(std::string("UPDATE docDocument SET ") + cases[1].set + " WHERE DocumentID=7");
    EXPECT_FALSE(timbrar("7"));
    EXPECT_EQ(cfdText("CFDStatusError", 7), std::string("No se envió el CFDi: ") + cases[1].reason);
    EXPECT_TRUE(service.requests().empty());
}

// Unit prices of sales documents have the installation's decimals (2 here): 3 × 33.333 is priced
// 3 × 33.33 = 99.99, as the invoice priced it, not 100.00.
TEST_F(VoucherAmounts, AConceptsAmountFollowsTheDocumentsPriceRule) {
    engine::SaveDefaultValue(*db, "DocSalesUnitPriceDecimals", rt::Variant("2"));
    db->ExecuteNonQuery(
        "UPDATE docDocumentItem SET Quantity=3, UnitPrice=33.333, Total=99.99, TaxTypeID=1 WHERE "
        "DocumentID=8");
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, ReceptorUsoCFDI, MetodoPago, FormaPago) VALUES "
        "(8, 0, 'G03', 'PUE', '01')");
    db->ExecuteNonQuery("UPDATE docDocument SET SubTotal=99.99, TotalTax=0, Total=99.99 WHERE DocumentID=8");
    const fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*db, 8, "I");
    EXPECT_EQ(fiscora::voucherProblem(v, *db), "");
    const std::string xml = fiscora::voucherXml(v);
    EXPECT_NE(xml.find("Cantidad=\"3\" ClaveUnidad=\"KGM\" Unidad=\"Kilo\" Descripcion=\"Cemento gris\" "
                       "ValorUnitario=\"33.33\" Importe=\"99.99\""),
              std::string::npos)
        << xml;
    EXPECT_NE(xml.find(" SubTotal=\"99.99\" Moneda=\"MXN\" Total=\"99.99\""), std::string::npos) << xml;
}

// The provider checks the seal over the original string worked out here by hand from the SAT's
// rules, not over one our stylesheet makes: invoice 7 with line 1 under fees (IVA 16 %, IVA
// withheld 10.6667 %, ISR withheld 10 %) and line 2 under IVA 16 % + ISH 3 % (195.00 × 0.03 =
// 5.85). Total 566.00 + 90.56 − 76.67 + 5.85 = 585.74. The voucher's retentions come with their
// total, then the transfers with theirs; the local taxes' complement after them.
TEST_F(VoucherAmounts, TheSealHoldsOverTheSatsOriginalString) {
    db->ExecuteNonQuery("UPDATE docDocumentItem SET TaxTypeID=5 WHERE DocumentID=7 AND LineNumber=1");
    db->ExecuteNonQuery("UPDATE docDocumentItem SET TaxTypeID=9 WHERE DocumentID=7 AND LineNumber=2");
    db->ExecuteNonQuery("UPDATE docDocument SET TotalTax=96.41, TotalRetention=76.67, Total=585.74 WHERE DocumentID=7");
    const std::string fecha = issuedAt.substr(0, 10) + "T" + issuedAt.substr(11);
    const std::string expected = "||3.3|F|2|" + fecha +
                                 "|01|30001000000400002434|566.00|MXN|585.74|I|PUE|64000"
                                 "|EKU9003173C9|ESCUELA KEMPER URGATE|601"
                                 "|CNO081215AB1|CONSTRUCCIONES DEL NORTE|G03"
                                 "|31161500|TOR-01|2|H87|Pieza|Tornillo 1/4|185.50|371.00"
                                 "|371.00|002|Tasa|0.160000|59.36"
                                 "|371.00|002|Tasa|0.106667|39.57|371.00|001|Tasa|0.100000|37.10"
                                 "|30111601|CEM-50|3|KGM|Kilo|Cemento gris|65.00|195.00"
                                 "|195.00|002|Tasa|0.160000|31.20"
                                 "|002|39.57|001|37.10|76.67"
                                 "|002|Tasa|0.160000|90.56|90.56"
                                 "|1.0|0.00|5.85|ISH|3.00|5.85||";
    provider().expectOriginal(expected);
    ASSERT_TRUE(timbrar("7")) << cfdText("CFDStatusError", 7);
    EXPECT_EQ(cfdText("CFDCadenaOriginal", 7), expected);
    EXPECT_EQ(service.requests().size(), 1u);
}

}  // namespace

namespace {

// Invoice 7 in each currency of the catalogue, at the rate its document stores: pesos go without a
// rate; another currency goes with its stored rate, the catalogue's own (the dollar's 17); a
// document of another currency without a rate, or at 1, is refused before anything is sent,
// naming TipoCambio.
TEST_F(VoucherAmounts, ADocumentInAnotherCurrencyGoesAtItsOwnRate) {
    const auto catalogue = [&](const char* symbol, const char* column) {
        return db->ExecuteScalar(std::string("SELECT ") + column + " FROM engRefCurrency WHERE IntlSymbol=?",
                                 {rt::Variant(symbol)});
    };
    const double dollar = engine::toNumber(catalogue("USD", "Rate"));
    ASSERT_EQ(dollar, 17);
    const struct {
        const char* currency;
        double rate;
        const char* attributes;  // what follows SubTotal; "" for a voucher refused
        const char* refusal;
    } cases[] = {
        {"MXN", 1, " Moneda=\"MXN\" Total=", ""},
        {"MXN", 0, " Moneda=\"MXN\" Total=", ""},
        {"USD", dollar, " Moneda=\"USD\" TipoCambio=\"17\" Total=", ""},
        {"EUR", 18.5, " Moneda=\"EUR\" TipoCambio=\"18.5\" Total=", ""},
        {"USD", 0, "",
         "Falta el tipo de cambio del documento en USD: el CFDi lleva el valor de un USD en pesos (TipoCambio)."},
        {"USD", 1, "",
         "El tipo de cambio del documento en USD es 1: el CFDi lleva el valor de un USD en pesos (TipoCambio)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.currency) + " " + std::to_string(c.rate));
        db->ExecuteNonQuery("UPDATE docDocument SET CurrencyID=?, Rate=? WHERE DocumentID=7",
                            {catalogue(c.currency, "CurrencyID"), rt::Variant(c.rate)});
        db->ExecuteNonQuery("UPDATE docDocumentCFD SET CFDStatusID=0, CFDStatusError=Null WHERE DocumentID=7");
        const fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*db, 7, "I");
        EXPECT_EQ(fiscora::voucherProblem(v, *db), c.refusal);
        if (*c.refusal) {
            const std::size_t sent = service.requests().size();
            EXPECT_FALSE(timbrar("7"));
            EXPECT_EQ(service.requests().size(), sent);  // nothing left for the provider
            EXPECT_NE(cfdText("CFDStatusError", 7).find(c.refusal), std::string::npos) << cfdText("CFDStatusError", 7);
            continue;
        }
        const std::string xml = fiscora::voucherXml(v);
        EXPECT_NE(xml.find(std::string(" SubTotal=\"566.00\"") + c.attributes), std::string::npos) << xml;
    }
    // The dollar invoice stamped: the stored CFDi carries the rate.
    db->ExecuteNonQuery("UPDATE docDocument SET CurrencyID=?, Rate=? WHERE DocumentID=7",
                        {catalogue("USD", "CurrencyID"), rt::Variant(dollar)});
    ASSERT_TRUE(timbrar("7")) << cfdText("CFDStatusError", 7);
    const std::string stored = readText(cfdText("CFDFileXML", 7));
    EXPECT_NE(stored.find(" Moneda=\"USD\" TipoCambio=\"17\" "), std::string::npos) << stored;
}

// A voucher of no currency (XXX) carries no rate.
TEST(VoucherCurrency, NoCurrencyTakesNoRate) {
    fiscora::CfdiVoucher v;
    v.tipoDeComprobante = "I";
    v.moneda = "XXX";
    v.tipoCambio = 0;
    const std::string xml = fiscora::voucherXml(v);
    EXPECT_NE(xml.find(" Moneda=\"XXX\" "), std::string::npos) << xml;
    EXPECT_EQ(xml.find("TipoCambio"), std::string::npos) << xml;
}

// A payment received in another currency goes with its rate; without one, or at 1, it is refused,
// naming TipoCambioP. The receipt is otherwise one the SAT takes (the check passes at 17).
TEST_F(VoucherAmounts, APaymentInAnotherCurrencyNeedsItsRate) {
    fiscora::CfdiVoucher v;
    v.tipoDeComprobante = "P";
    v.isPayment = true;
    v.decimals = 0;
    v.moneda = "XXX";
    v.usoCFDI = "P01";
    v.fecha = issuedAt.substr(0, 10) + "T" + issuedAt.substr(11);
    v.emisorRfc = kIssuerRfc;
    v.regimenFiscal = "601";
    v.lugarExpedicion = "64000";
    v.receptorRfc = kCustomerRfc;
    fiscora::VoucherConcept c;
    c.line = 1;
    c.claveProdServ = "84111506";
    c.cantidad = 1;
    c.claveUnidad = "ACT";
    c.descripcion = "Pago";
    v.concepts.push_back(c);
    v.payment.formaDePagoP = "03";
    v.payment.monedaP = "USD";
    v.payment.monto = 100;
    fiscora::VoucherRelatedPayment paid;
    paid.idDocumento = "5FB2822E-396D-4725-8521-CDC4BDD20CCF";
    paid.impSaldoAnt = 100;
    paid.impPagado = 100;
    v.payment.related.push_back(paid);
    const struct {
        double rate;
        const char* problem;
    } cases[] = {
        {17, ""},
        {0, "Pago: falta el tipo de cambio del pago en USD: el CFDi lleva el valor de un USD en pesos (TipoCambioP)."},
        {1, "Pago: el tipo de cambio del pago en USD es 1: el CFDi lleva el valor de un USD en pesos (TipoCambioP)."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.rate);
        v.payment.tipoCambioP = k.rate;
        EXPECT_EQ(fiscora::voucherProblem(v, *db), k.problem);
    }
}

}  // namespace
