// How the readers find nodes and attributes: whatever prefixes or default namespace a file uses for
// the SAT namespaces, comments and processing instructions among children, nodes of other
// namespaces, a stamp under an unprefixed Complemento, attribute names in any case and versions
// that run no reader.
#include <gtest/gtest.h>

#include "cfdi/Cfdi33Fixture.h"
#include "cfdi/CfdiFixture.h"
#include "cfdi/CfdiReadingRules.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"

using namespace cfdi_fixture;

namespace {

// The tests rewrite the standard sample files in one respect at a time and compare the resulting
// record with that of the untouched file, mostly through describe(), which puts a record into one
// text. Three outcomes are kept apart: a file that is read, a file of another kind or version that
// returns true but fills little or nothing, and a file that is refused with a message. The
// fixture's messages collect what the user would see, and ui::failuresTold() counts failures
// separately.
class ReadingRules : public CfdiDb {};

TEST_F(ReadingRules, FilesReadAlikeWhateverPrefixesOrDefaultNamespaceTheyUse) {
    // The temporary list lives until the loop ends, so the reference to each text stays valid.
    for (const std::string& original : {invoice(), payroll()}) {
        model::clsDocument standard;
        ASSERT_TRUE(read(standard, original)) << shown();
        const std::string expected = describe(standard);
        // Without this check two records that were both left blank would compare as equal and the
        // test would prove nothing.
        EXPECT_NE(standard.UUID, "");
        // Only the prefixes and namespace declarations differ between the variants. The last one
        // combines both changes: no prefix on the voucher's own nodes and other prefixes on the
        // complements.
        const std::pair<const char*, std::string> variants[] = {
            {"ns2/ns3", withPrefixes(original, "ns2", "ns")},
            {"default namespace", withDefaultNamespace(original)},
            {"default namespace, other complement prefixes", withDefaultNamespace(withPrefixes(original, "cfdi", "q"))},
        };
        for (const auto& [name, xml] : variants) {
            model::clsDocument doc;
            // A failed expectation does not stop the loop, so the remaining variants are still
            // tried and each is named in its message.
            EXPECT_TRUE(read(doc, xml)) << name << " " << shown();
            EXPECT_EQ(describe(doc), expected) << name;
        }
    }
    EXPECT_EQ(messages.count(), 0u) << shown();
}

TEST_F(ReadingRules, AStandardInvoiceFillsVoucherPartiesLinesTaxesAndStamp) {
    model::clsDocument doc;
    ASSERT_TRUE(read(doc, invoice()));
    // The amounts can be checked by hand: 16% of 1000 is 160, and 1000 + 160 - 50 gives the total
    // of 1110.
    EXPECT_EQ(describe(doc),
              "3.2|ingreso|2017-05-04 10:11:12|1110|1000|MXN/3/1|AAA010101AAA/Emisora de Prueba/General de Ley/Uno|"
              "BBB020202BBB/Dos|A17|160/160/50|11111111-2222-3333-4444-555555555555/2017-05-04 10:15:00|"
              "ID-1:Tornillo/2/500/PZA/0.16/16;ID-2:Instalación/1/500/SERV/0.16/16;IVA@16=160;");
    EXPECT_EQ(engine::textOf(doc.FechaEmision), "2017-05-04 10:11:12");
    // Several fields are joined into one text, so an empty or swapped one breaks the comparison.
    EXPECT_EQ(doc.DireccionPais + doc.DireccionCodigoPostal + doc.ReceptorPais, "México64000México");
    EXPECT_EQ(doc.SelloDigitalEmisor + doc.NoCertificadoEmisor + doc.CertificadoEmisor, "SELLO0001CERT");
    EXPECT_EQ(doc.selloCFD + doc.noCertificadoSAT + doc.selloSAT, "SCFD0002SSAT");
    EXPECT_EQ(doc.DocumentItems()->Item(rt::Variant(std::int32_t{1}))->ProductKeyXML, "TOR-1");
}

TEST_F(ReadingRules, CommentsAndProcessingInstructionsAmongChildrenChangeNothing) {
    model::clsDocument plain;
    ASSERT_TRUE(read(plain, invoice()));
    std::string xml = rt::Replace(invoice(), "<cfdi:Concepto cantidad=\"1\"",
                                  "<!-- segunda partida --><?procesador nota?>\n<cfdi:Concepto cantidad=\"1\"");
    // The space after Traslado keeps the enclosing Traslados element from matching.
    xml = rt::Replace(xml, "<cfdi:Traslado ", "<!-- traslado --><cfdi:Traslado ");
    model::clsDocument commented;
    EXPECT_TRUE(read(commented, xml)) << shown();
    EXPECT_EQ(describe(commented), describe(plain));
}

TEST_F(ReadingRules, APrefixedRootOfAnotherNamespaceIsNotRead) {
    model::clsDocument doc;
    // Only the namespace address changes; the node names and version 3.2 stay. The read still
    // returns true and raises no message, but the record stays blank.
    EXPECT_TRUE(read(doc, rt::Replace(invoice(), "http://www.sat.gob.mx/cfd/3", "urn:otra:factura")));
    EXPECT_EQ(doc.Version, "");
    EXPECT_EQ(doc.DocumentItems()->Count(), 0);
    model::clsDocument other;
    EXPECT_TRUE(read(other, R"(<Factura version="3.2"><Emisor rfc="X"/></Factura>)"));
    EXPECT_EQ(describe(other), describe(doc));
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(ReadingRules, AStampUnderAnUnprefixedComplementIsFoundWhileLocalTaxesThereAreNot) {
    // Opening and closing tag must change together or the text would no longer be well-formed. The
    // nodes inside keep their prefixes.
    const std::string xml = rt::Replace(rt::Replace(invoice(), "<cfdi:Complemento>", "<Complemento>"),
                                        "</cfdi:Complemento>", "</Complemento>");
    xml::XmlDocument parser;
    ASSERT_TRUE(parser.loadText(xml));
    model::clsDocument uuidOnly;
    // GetUUID and LoadXML work on the same parsed document, so looking up the UUID first must not
    // disturb the full read that follows.
    EXPECT_TRUE(cfdi::GetUUID(uuidOnly, parser));
    EXPECT_EQ(uuidOnly.UUID, "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(uuidOnly.Version + uuidOnly.RFCEmisor, "") << "nothing else is read";

    model::clsDocument doc;
    EXPECT_TRUE(cfdi::LoadXML(doc, parser));
    EXPECT_EQ(doc.UUID, "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(doc.ImpuestosLocalesRetenidos, 0) << "implocal under an unprefixed Complemento counts as missing";
}

TEST_F(ReadingRules, AttributeNamesMatchInAnyCaseAndOnlyTheExactVersionRunsAReader) {
    struct Case {
        const char* attribute;
        const char* version;
        // Whether a reader is expected to run for this version text.
        bool read;
    };
    // The version is compared as text, not as a number: 3.20 and a 3.2 with a leading space run no
    // reader.
    const Case cases[] = {{"version", "3.2", true},   {"VERSION", "3.2", true},   {"Version", "3.2", true},
                          {"version", "3.20", false}, {"version", " 3.2", false}, {"version", "", false}};
    for (const Case& c : cases) {
        std::string xml =
            rt::Replace(invoice(), "version=\"3.2\"", std::string(c.attribute) + "=\"" + c.version + "\"");
        xml = rt::Replace(xml, "rfc=\"AAA010101AAA\"", "RFC=\"AAA010101AAA\"");
        model::clsDocument doc;
        EXPECT_TRUE(read(doc, xml));
        // Version is filled even when no reader runs, and read() returns true in both cases. The
        // empty RFC and UUID are what show that nothing else was read.
        EXPECT_EQ(doc.Version, c.version) << c.attribute;
        EXPECT_EQ(doc.RFCEmisor, c.read ? "AAA010101AAA" : "") << c.attribute << "=" << c.version;
        EXPECT_EQ(doc.UUID.empty(), !c.read);
    }
}

// A file whose numbers no double holds, or that does not convert, or lacks a node, is refused like
// any file that cannot be read: its message is shown and no failure is counted, so the command
// that read it ends well. A failure that is not the file's still counts.
TEST_F(ReadingRules, AFileWithOddNumbersIsRefusedNotFailed) {
    using cfdi_fixture::replaced;
    // The first two values exceed the largest double, about 1.8e308, and get the out-of-range
    // message; "mil" is no number at all and gets the other one.
    const struct {
        const char* from;
        const char* to;
        const char* message;
    } cases[] = {
        {R"(SubTotal="1000.00")", R"(SubTotal="-1e309")",
         "LoadXML: El valor '-1e309' del atributo SubTotal está fuera de rango"},
        {R"(SubTotal="1000.00")", R"(SubTotal="1e400")",
         "LoadXML: El valor '1e400' del atributo SubTotal está fuera de rango"},
        {R"(SubTotal="1000.00")", R"(SubTotal="mil")", "LoadXML: El valor 'mil' del atributo SubTotal no es un número"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        // Messages add up across the loop, so they are cleared to let shown() hold this case's
        // text alone.
        messages.clear();
        // The count is compared with its own earlier value because other tests may already have
        // raised it.
        const long before = ui::failuresTold();
        model::clsDocument doc;
        EXPECT_FALSE(read(doc, cfdi33::invoice33(cfdi33::kConcept, replaced(cfdi33::kRoot, c.from, c.to))));
        EXPECT_EQ(shown(), c.message);
        EXPECT_EQ(ui::failuresTold(), before);
    }
    const long before = ui::failuresTold();
    // An overflow raised in a calculation is handed over directly, with no file involved, and has
    // to add exactly one to the count.
    cfdi::reading::reportReaderFailure(rt::Error(rt::err::Overflow, "Desbordamiento en un cálculo"));
    EXPECT_EQ(ui::failuresTold(), before + 1);
}

}  // namespace
