// Lines without a product on invoice 7 of StampableCompany (lines 1 and 2: 566.00, IVA 90.56),
// each case adding a third line of 100.00 at IVA 16 % (16.00) or a text line. A line a generator
// wrote (a note globalized into this invoice, an instalment whose agenda row this invoice pays)
// goes as the SAT's guide writes a global invoice's note: 01010101, ACT, quantity 1, the note's
// folio, the line's text, its amount. A text line is no concept and leaves the totals as they
// are. Any other line without a product (typed by a clerk, or naming a sale that does not make it
// a generated one) is refused before sending.
#include <gtest/gtest.h>

#include "StampableCompany.h"
#include "platform/stamping/VoucherCheck.h"
#include "platform/stamping/VoucherFromDocument.h"
#include "platform/stamping/VoucherXml.h"

namespace {

using namespace stampingtest;

// The sales the cases' lines name: 20, note R 6 of the invoice's customer 2, globalized into
// invoice 7; 21, sale R 7 of customer 2 whose second agenda row invoice 7 pays; 22, note R 8 of
// another customer (3) globalized into 7; 23, sale R 9 of customer 2 invoiced whole into 7 (not
// globalized); 24, note R 10 globalized into 7 but deleted; 25, sale R 11 whose agenda row paid
// with 7 is deleted.
constexpr const char* kSales =
    "INSERT INTO docDocument (DocumentID, OwnedBusinessEntityID, BusinessEntityID, FolioPrefix, Folio, "
    "DocumentTypeID, Globalized, DestinationDocumentID, DeletedOn) VALUES "
    "(20, 1, 2, 'R', '6', 4, -1, 7, Null), (21, 1, 2, 'R', '7', 4, 0, Null, Null), "
    "(22, 1, 3, 'R', '8', 4, -1, 7, Null), (23, 1, 2, 'R', '9', 4, 0, 7, Null), "
    "(24, 1, 2, 'R', '10', 4, -1, 7, '2026-12-01 10:00:00'), (25, 1, 2, 'R', '11', 4, 0, Null, Null)";
constexpr const char* kAgenda =
    "INSERT INTO docDocumentPaymentAgenda (DocumentID, PartialityNumber, Amount, PaidWithDocumentID, DeletedOn) "
    "VALUES (21, 1, 116, 9, Null), (21, 2, 116, 7, Null), (25, 1, 116, 7, '2026-12-01 10:00:00')";

struct LineCase {
    const char* what;
    const char* description;
    double quantity, unitPrice;
    int source;            // the line's SourceDocumentID, 0 for none
    const char* expected;  // the line's concept in the voucher, "" when it is left out
    const char* problem;   // what the check says, "" when the voucher goes
};

const char* const kRefused = "Concepto 3: falta la clave de producto o servicio del SAT (ClaveProdServ).";

const LineCase kLines[] = {
    {"a globalized note", "Nota R6", 1, 100, 20,
     "<cfdi:Concepto ClaveProdServ=\"01010101\" NoIdentificacion=\"R6\" Cantidad=\"1\" ClaveUnidad=\"ACT\" "
     "Descripcion=\"Nota R6\" ValorUnitario=\"100.00\" Importe=\"100.00\"><cfdi:Impuestos><cfdi:Traslados>"
     "<cfdi:Traslado Base=\"100.00\" Impuesto=\"002\" TipoFactor=\"Tasa\" TasaOCuota=\"0.160000\" "
     "Importe=\"16.00\"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto>",
     ""},
    // Two units of 50.00 are one activity of 100.00.
    {"an instalment", "Parcialidad 2 de la venta R7", 2, 50, 21,
     "<cfdi:Concepto ClaveProdServ=\"01010101\" Cantidad=\"1\" ClaveUnidad=\"ACT\" "
     "Descripcion=\"Parcialidad 2 de la venta R7\" ValorUnitario=\"100.00\" Importe=\"100.00\"><cfdi:Impuestos>"
     "<cfdi:Traslados><cfdi:Traslado Base=\"100.00\" Impuesto=\"002\" TipoFactor=\"Tasa\" "
     "TasaOCuota=\"0.160000\" Importe=\"16.00\"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto>",
     ""},
    {"a text line", "Pago límite el 12-ene-2027", 0, 0, 0, "", ""},
    {"a text line naming a sale", "Parcialidad 2 de 3", 0, 0, 21, "", ""},
    {"typed by a clerk", "Sin producto", 1, 100, 0, "", kRefused},
    {"a note of another customer", "Sin producto", 1, 100, 22, "", kRefused},
    {"a sale invoiced whole", "Sin producto", 1, 100, 23, "", kRefused},
    {"a deleted note", "Sin producto", 1, 100, 24, "", kRefused},
    {"a deleted agenda row", "Sin producto", 1, 100, 25, "", kRefused},
};

class GeneratedConcepts : public StampableCompany {};

// A text line keeps its place: a refused line after it is named as the clerk sees it.
TEST_F(GeneratedConcepts, ARefusedLineAfterATextLineIsNamedByItsPlace) {
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Description, Quantity, UnitPrice, TaxTypeID, "
        "TaxPerc, Total) VALUES (7, 4, Null, 'Gracias por su compra', Null, Null, Null, Null, Null), "
        "(7, 5, Null, 'Flete', 1, 100, 16, 0.16, 100)");
    db->ExecuteNonQuery("UPDATE docDocument SET SubTotal=666, TotalTax=106.56, Total=772.56 WHERE DocumentID=7");
    EXPECT_EQ(fiscora::voucherProblem(fiscora::voucherFromDocument(*db, 7, "I"), *db),
              "Concepto 4: falta la clave de producto o servicio del SAT (ClaveProdServ).");
}

TEST_F(GeneratedConcepts, GeneratedLinesGoAsTheSatsSummaryTextLinesAreLeftOutOthersAreRefused) {
    db->ExecuteNonQuery(kSales);
    db->ExecuteNonQuery(kAgenda);
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.what);
        db->ExecuteNonQuery("DELETE FROM docDocumentItem WHERE DocumentID=7 AND LineNumber=4");
        const bool text = c.quantity == 0;
        db->ExecuteNonQuery(
            "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Description, Quantity, UnitPrice, "
            "TaxTypeID, TaxPerc, Total, SourceDocumentID) VALUES (7, 4, Null, ?, ?, ?, ?, ?, ?, ?)",
            {rt::Variant(c.description), text ? rt::Variant::null() : rt::Variant(c.quantity),
             text ? rt::Variant::null() : rt::Variant(c.unitPrice), rt::Variant(text ? 0 : 16),
             rt::Variant(text ? 0.0 : 0.16), rt::Variant(c.quantity * c.unitPrice),
             c.source ? rt::Variant(c.source) : rt::Variant::null()});
        // The document's totals with the line: 566.00 + 100.00, IVA 90.56 + 16.00.
        db->ExecuteNonQuery("UPDATE docDocument SET SubTotal=?, TotalTax=?, Total=? WHERE DocumentID=7",
                            {rt::Variant(text ? 566.0 : 666.0), rt::Variant(text ? 90.56 : 106.56),
                             rt::Variant(text ? 656.56 : 772.56)});
        const fiscora::CfdiVoucher v = fiscora::voucherFromDocument(*db, 7, "I");
        EXPECT_EQ(fiscora::voucherProblem(v, *db), c.problem);
        if (*c.problem) continue;
        const std::string xml = fiscora::voucherXml(v);
        if (*c.expected) {
            EXPECT_EQ(v.concepts.size(), 3u);
            EXPECT_NE(xml.find(std::string("</cfdi:Concepto>") + c.expected + "</cfdi:Conceptos>"), std::string::npos)
                << xml;
            EXPECT_NE(xml.find(" SubTotal=\"666.00\" Moneda=\"MXN\" Total=\"772.56\""), std::string::npos) << xml;
            EXPECT_NE(xml.find("<cfdi:Impuestos TotalImpuestosTrasladados=\"106.56\">"), std::string::npos) << xml;
        } else {
            // Left out: lines 1 and 2 alone, with the document's totals.
            EXPECT_EQ(v.concepts.size(), 2u);
            EXPECT_EQ(xml.find(c.description), std::string::npos) << xml;
            EXPECT_NE(xml.find(" SubTotal=\"566.00\" Moneda=\"MXN\" Total=\"656.56\""), std::string::npos) << xml;
        }
    }
}

// A summary line stamps: the provider checks the seal over the voucher that carries it.
TEST_F(GeneratedConcepts, AnInvoiceWithAGlobalizedNoteAndATextLineStamps) {
    db->ExecuteNonQuery(kSales);
    db->ExecuteNonQuery(
        "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Description, Quantity, UnitPrice, TaxTypeID, "
        "TaxPerc, Total, SourceDocumentID) VALUES (7, 4, Null, 'Nota R6', 1, 100, 16, 0.16, 100, 20), "
        "(7, 5, Null, 'Gracias por su compra', Null, Null, Null, Null, Null, Null)");
    db->ExecuteNonQuery("UPDATE docDocument SET SubTotal=666, TotalTax=106.56, Total=772.56 WHERE DocumentID=7");
    ASSERT_TRUE(timbrar("7")) << cfdText("CFDStatusError", 7);
    const std::string stored = readText(cfdText("CFDFileXML", 7));
    EXPECT_NE(stored.find("ClaveProdServ=\"01010101\" NoIdentificacion=\"R6\""), std::string::npos) << stored;
    EXPECT_EQ(stored.find("Gracias por su compra"), std::string::npos) << stored;
    EXPECT_NE(stored.find(" Total=\"772.56\""), std::string::npos) << stored;
}

}  // namespace
