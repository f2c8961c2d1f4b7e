// The CFDi 3.3 reader's voucher, related CFDi and parties: dates, the currency by its symbol,
// issuer and receiver names, the relation list, and a read that stops on a missing node or a value
// that does not convert.
#include <gtest/gtest.h>

#include <functional>

#include "cfdi/Cfdi33Fixture.h"
#include "model/clsDocuments.h"
#include "runtime/Format.h"

using namespace cfdi33;
using cfdi_fixture::replaced;

namespace {

using Header33 = CfdiDb;

// Gives the relation type, a colon, then " key=UUID" for each relation, as in "04: ID1=UUID-1
// ID2=UUID-2". A "!" follows an entry whose RFCEmisor is filled, so an expected text without it
// also checks that the relation carries no issuer. When the cast fails, the text ends at the colon
// and the comparison fails without a null being followed.
std::string related(const model::clsDocument& d) {
    std::string out = d.CfdiRelacionadosTipoRelacion + ":";
    if (auto list = std::dynamic_pointer_cast<model::clsDocuments>(d.CfdiRelacionados))
        for (const auto& r : *list) out += " " + r->Key + "=" + r->UUID + (r->RFCEmisor.empty() ? "" : "!");
    return out;
}

// Each row edits the sample invoice by text replacement, and the loop at the end reads it into a
// fresh record. A row states the result, the exact message and what the record holds afterwards,
// for stopped reads too.
TEST_F(Header33, ReadsTheVoucherPartiesAndRelations) {
    struct Case {
        const char* name;
        std::string xml;
        bool read;
        std::string message;
        std::function<void(model::clsDocument&)> check;
    };
    // Spliced in just before the Emisor tag by the rows that need relations. The XML comment sits
    // between the two nodes so that the expected keys ID1 and ID2 show it neither adds an entry
    // nor uses up a number.
    const std::string relacionados =
        R"(<cfdi:CfdiRelacionados TipoRelacion="04"><cfdi:CfdiRelacionado UUID="UUID-1"/>)"
        R"(<!-- a comment is not a relation --><cfdi:CfdiRelacionado UUID="UUID-2"/></cfdi:CfdiRelacionados>)";
    const Case cases[] = {
        {"a whole invoice", invoice33(), true, "",
         [](model::clsDocument& d) {
             EXPECT_EQ(d.Version + "|" + d.FolioPrefix + d.Folio + "|" + d.FormaDePago + "|" + d.NoCertificadoEmisor +
                           "|" + d.CondicionesDePago + "|" + d.TipoComprobante + "|" + d.MetodoDePago + "|" +
                           d.LugarExpedicion + "|" + d.SelloDigitalEmisor + "|" + d.CertificadoEmisor,
                       "3.3|A17|03|00001000000400000001|Contado|I|PUE|64000|SELLOEMISOR12345678|CERT");
             EXPECT_EQ(engine::textOf(d.DateDocument), "2018-01-10 09:08:07");
             EXPECT_EQ(d.SubTotal, 1000);
             EXPECT_EQ(d.Total, 1160);
             // The loop starts the record at 7.5, so a 1 here can only have come from the read.
             EXPECT_EQ(d.Rate, 1);
             EXPECT_EQ(d.Moneda, "MXN");
             EXPECT_EQ(d.CurrencyID, 3);
             EXPECT_EQ(d.RFCEmisor + "/" + d.RazonSocialEmisor + "/" + d.RegimenFiscal,
                       "AAA010101AAA/Emisora de Prueba/601");
             EXPECT_EQ(d.RFCReceptor + "/" + d.RazonSocialReceptor + "/" + d.ReceptorUsoCFDI,
                       "BBB020202BBB/Receptora/G03");
             EXPECT_EQ(d.ImpuestosLocalesRetenidos, 5.5);
         }},
        {"a Total with cents", invoice33(kConcept, replaced(kRoot, R"(Total="1160.00")", R"(Total="1160.57")")), true,
         "", [](model::clsDocument& d) { EXPECT_NEAR(d.Total, 1160.57, 1e-9); }},
        {"a Total under one peso", invoice33(kConcept, replaced(kRoot, R"(Total="1160.00")", R"(Total="0.99")")), true,
         "", [](model::clsDocument& d) { EXPECT_NEAR(d.Total, 0.99, 1e-9); }},
        {"a date with a fraction and Z",
         invoice33(kConcept, replaced(kRoot, "2018-01-10T09:08:07", "2018-01-10T09:08:07.123Z")), true, "",
         [](model::clsDocument& d) {
             // The fraction and the Z are dropped without moving the hour: 09:08:07.123Z stays
             // 09:08:07, with no shift to a local zone.
             EXPECT_EQ(engine::textOf(d.DateDocument), "2018-01-10 09:08:07");
             // In this format "nn" stands for minutes, because "mm" is the month.
             EXPECT_EQ(rt::Format(d.FechaEmision, "yyyy-mm-dd hh:nn:ss"), "2018-01-10 09:08:07");
         }},
        {"a currency the catalogue lacks",
         invoice33(kConcept, replaced(replaced(kRoot, R"(Moneda="MXN")", R"(Moneda="XXX")"), R"( TipoCambio="1")", "")),
         true, "",
         [](model::clsDocument& d) {
             // The symbol is kept as the file writes it even when no currency matches; the lookup
             // shows its miss only through the 0 in CurrencyID.
             EXPECT_EQ(d.Moneda, "XXX");
             EXPECT_EQ(d.CurrencyID, 0);
             EXPECT_EQ(d.Rate, 7.5) << "without TipoCambio the rate stays";
         }},
        {"a currency code with an apostrophe is a value, not SQL",
         invoice33(kConcept, replaced(kRoot, R"(Moneda="MXN")", R"(Moneda="MX' OR 'a'='a")")), true, "",
         [](model::clsDocument& d) { EXPECT_EQ(d.CurrencyID, 0); }},
        {"names in other letter case",
         invoice33(kConcept, replaced(replaced(kRoot, "Descuento=\"0\"", "DESCUENTO=\"12.5\""), "Moneda=", "moneda=")),
         true, "",
         [](model::clsDocument& d) {
             // DESCUENTO and moneda are found as Descuento and Moneda would be, so attribute names
             // match in any letter case. CurrencyID 3 shows that the currency lookup still
             // received its symbol.
             EXPECT_EQ(d.TotalDiscount, 12.5);
             EXPECT_EQ(d.CurrencyID, 3);
         }},
        {"parties without Nombre",
         replaced(replaced(invoice33(), R"( Nombre="Emisora de Prueba")", ""), R"(Nombre="Receptora")",
                  R"(Nombre="" ResidenciaFiscal="USA" NumRegIdTrib="121585958")"),
         true, "",
         [](model::clsDocument& d) {
             // An absent Nombre (issuer) and an empty one (receiver) end the same way: the RFC
             // takes the place of the name.
             EXPECT_EQ(d.RazonSocialEmisor, "AAA010101AAA");
             EXPECT_EQ(d.RazonSocialReceptor, "BBB020202BBB");
             EXPECT_EQ(d.ReceptorResidenciaFiscal + "/" + d.ReceptorNumRegIdTrib, "USA/121585958");
         }},
        {"two related CFDi", replaced(invoice33(), "<cfdi:Emisor", relacionados + "<cfdi:Emisor"), true, "",
         [](model::clsDocument& d) { EXPECT_EQ(related(d), "04: ID1=UUID-1 ID2=UUID-2"); }},
        {"a relation type under another name",
         replaced(replaced(invoice33(), "<cfdi:Emisor", relacionados + "<cfdi:Emisor"), "TipoRelacion=\"04\"",
                  R"(xmlns:x="urn:x" Tipo="07")"),
         true, "", [](model::clsDocument& d) { EXPECT_EQ(related(d), "07: ID1=UUID-1 ID2=UUID-2"); }},
        {"a SubTotal that is not a number",
         invoice33(kConcept, replaced(kRoot, R"(SubTotal="1000.00")", R"(SubTotal="mil")")), false,
         "LoadXML: El valor 'mil' del atributo SubTotal no es un número",
         [](model::clsDocument& d) {
             // The order of reading shows here: version, series and folio are taken before
             // SubTotal, while the concepts and the stamp's UUID come later and are never reached.
             // A stopped read does not roll back what it has already stored.
             EXPECT_EQ(d.Version + d.FolioPrefix + d.Folio, "3.3A17") << "what came before stays";
             EXPECT_EQ(d.DocumentItems()->Count(), 0);
             EXPECT_EQ(d.UUID, "");
         }},
        {"no Emisor", replaced(invoice33(), "<cfdi:Emisor", "<cfdi:Emisora"), false,
         "LoadXML: El CFDi no tiene el nodo Emisor",
         [](model::clsDocument& d) {
             // The voucher's attributes are in, but the stop at Emisor comes before the receiver,
             // so RFCReceptor is empty although the file still has that node.
             EXPECT_EQ(d.Folio, "17");
             EXPECT_EQ(d.RFCReceptor, "");
             EXPECT_EQ(d.DocumentItems()->Count(), 0);
         }},
        {"no Receptor", replaced(invoice33(), "<cfdi:Receptor", "<cfdi:Receptora"), false,
         "LoadXML: El CFDi no tiene el nodo Receptor",
         [](model::clsDocument& d) { EXPECT_EQ(d.RFCEmisor, "AAA010101AAA"); }},
        {"no Conceptos",
         replaced(replaced(invoice33(), "<cfdi:Conceptos>", "<cfdi:Lista>"), "</cfdi:Conceptos>", "</cfdi:Lista>"),
         false, "LoadXML: El CFDi no tiene el nodo Conceptos",
         [](model::clsDocument& d) {
             // Both parties are read before Conceptos is looked for, and the UUID after it. The
             // row renames the opening and the closing tag together, since a mismatched pair would
             // fail in the parser instead of reaching this message.
             EXPECT_EQ(d.ReceptorUsoCFDI, "G03");
             EXPECT_EQ(d.UUID, "");
         }},
    };
    for (const Case& c : cases) {
        // The checks are lambdas that do not know their row, so this trace is what names the row
        // when one of their expectations fails.
        SCOPED_TRACE(c.name);
        // The message list belongs to the fixture and outlives one round; without clearing it, the
        // text of an earlier stopped read would turn up in a later row's comparison.
        messages.clear();
        model::clsDocument doc;
        // A value no row's file contains, so a rate left alone (7.5) can be told from one that was
        // read (1).
        doc.Rate = 7.5;
        EXPECT_EQ(read(doc, c.xml), c.read);
        EXPECT_EQ(shown(), c.message);
        // Runs whatever the read returned, because the rows that stop also state what must remain
        // in the record.
        c.check(doc);
    }
}

// The prefix is still written cfdi but stands for another URI, so the nodes are not taken for a
// CFDi's. That counts as nothing to read, not as a failure: the result is true and no message is
// shown.
TEST_F(Header33, AFileWhoseCfdiPrefixIsBoundToAnotherNamespaceLeavesTheRecordUnchanged) {
    model::clsDocument doc;
    EXPECT_TRUE(read(doc, replaced(invoice33(), "http://www.sat.gob.mx/cfd/3", "urn:otro")));
    // Joined, the three are empty only if each of them is.
    EXPECT_EQ(doc.Version + doc.Folio + doc.RFCEmisor, "");
    EXPECT_EQ(messages.count(), 0u);
}

// The rows above go through the fixture's read; this one enters by the file loader, to show that
// the 3.3 reader's false and its message reach the caller of LoadXMLFile.
TEST_F(Header33, ALoadedFileOfVersion33GivesFalseWhenItsReaderStops) {
    const std::string path = file("F.xml", replaced(invoice33(), "<cfdi:Emisor", "<cfdi:Emisora"));
    model::clsDocument doc;
    EXPECT_FALSE(cfdi::LoadXMLFile(doc, path));
    EXPECT_EQ(shown(), "LoadXML: El CFDi no tiene el nodo Emisor");
}

}  // namespace
