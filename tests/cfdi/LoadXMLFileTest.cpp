// Reading a CFDi file: where a bare name is looked for, the messages of missing and malformed
// files, a record already read, a reader that stops, hostile files and a large file.
#include <gtest/gtest.h>

#include <cstdlib>

#include "cfdi/Cfdi33Fixture.h"
#include "cfdi/CfdiFixture.h"
#include "cfdi/LoadXML.h"
#include "model/clsDocumentItems.h"
#include "platform/xml/XmlDocument.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

using namespace cfdi_fixture;

namespace {

// The one text expected for each unreadable file below, whether it is empty, truncated, wrongly
// encoded or carries a DOCTYPE. Only the missing file has a message of its own.
constexpr const char* kMalformed =
    "Importación de XML: El XML que desea importar está mal formado. Verifique la estructura.";

// Points DOCUMENTS_APP_DATA at the test's own folder, which is where LoadXMLFile looks for
// XMLRecibidos when it is given a name without a folder.
class LoadXMLFile : public CfdiDb {
protected:
    void SetUp() override {
        // The base fixture goes up first and comes down last, so the variable is set only while
        // the base is in place.
        CfdiDb::SetUp();
        ::setenv("DOCUMENTS_APP_DATA", dir.c_str(), 1);
    }
    // The environment belongs to the whole process; left set, the variable would send later tests
    // in the same program to this test's folder.
    void TearDown() override {
        ::unsetenv("DOCUMENTS_APP_DATA");
        CfdiDb::TearDown();
    }
};

TEST_F(LoadXMLFile, ABareNameIsReadFromTheReceivedFilesFolder) {
    std::filesystem::create_directories(dir / "XMLRecibidos");
    file("XMLRecibidos/F.xml", invoice());
    model::clsDocument doc;
    EXPECT_TRUE(cfdi::LoadXMLFile(doc, "F.xml")) << shown();
    // The record keeps the full path that was found, not the bare name it was given.
    EXPECT_EQ(doc.XMLFileName, (dir / "XMLRecibidos" / "F.xml").string());
    EXPECT_EQ(doc.UUID, "11111111-2222-3333-4444-555555555555");

    // A path that already has a folder is used as it stands, and both ways must leave the same
    // XMLFileName.
    model::clsDocument withFolder;
    EXPECT_TRUE(cfdi::LoadXMLFile(withFolder, (dir / "XMLRecibidos" / "F.xml").string()));
    EXPECT_EQ(withFolder.XMLFileName, doc.XMLFileName);
    EXPECT_EQ(messages.count(), 0u) << shown();
}

// Creates the record by its registered name and reaches its method and properties by text, so a
// member renamed or left unregistered would still compile and fail only when run.
TEST_F(LoadXMLFile, ALateBoundRecordReadsAFileThroughItsOwnMember) {
    rt::Variant doc(rt::CreateObject("Document.clsDocument"));
    rt::Variant result = rt::callMethod(doc, "LoadXMLFile", {rt::Variant(file("F.xml", invoice()))});
    EXPECT_TRUE(result.toBool());
    EXPECT_EQ(rt::getProperty(doc, "UUID").toString(), "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(rt::getProperty(rt::getProperty(doc, "DocumentItems"), "Count").toLong(), 2);
}

TEST_F(LoadXMLFile, ARecordThatHasAVersionIsNotReadAgain) {
    const std::string path = file("F.xml", invoice());
    model::clsDocument doc;
    // A filled Version marks the record as already read. LoadXMLFile then returns true and sets
    // XMLFileName but does not take the contents, which is why RFCEmisor stays empty although the
    // file has an issuer.
    doc.Version = "3.2";
    EXPECT_TRUE(cfdi::LoadXMLFile(doc, path));
    EXPECT_EQ(doc.XMLFileName, path);
    EXPECT_EQ(doc.RFCEmisor, "");
}

TEST_F(LoadXMLFile, AReaderThatStopsGivesFalseAfterItsMessage) {
    // The opening and closing tags are both renamed to keep the file well formed; otherwise the
    // parser would refuse it and the reader's own stop would not be tested.
    const std::string noReceptor =
        rt::Replace(rt::Replace(invoice(), R"(<cfdi:Receptor rfc="BBB020202BBB" nombre="Receptora">)", "<cfdi:Otro>"),
                    "</cfdi:Receptor>", "</cfdi:Otro>");
    model::clsDocument doc;
    EXPECT_FALSE(cfdi::LoadXMLFile(doc, file("F.xml", noReceptor)));
    EXPECT_EQ(shown(), "LoadXML: El CFDi no tiene el nodo Receptor");
    EXPECT_EQ(doc.RFCEmisor, "AAA010101AAA") << "what was read before stays";
}

TEST_F(LoadXMLFile, HostileFilesAreRefusedWithAMessageAndLeaveTheRecordUnchanged) {
    // The file really exists, so an external entity that was expanded would have text to bring
    // into the record, and the comparison with the earlier description could show it.
    const auto secret = dir / "secreto.txt";
    std::ofstream(secret) << "SECRETO";
    // The tag is left open on purpose: each row adds its own attributes or children and closes it.
    const std::string cfdiStart = R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" version="3.2")";
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;
    };
    // The three DOCTYPE rows cover an entity defined inside the file, one that points at a local
    // file and a DTD named by address, and expect the same refusal. In the latin-1 row the bytes
    // F1 and E1 are not valid UTF-8, which the declaration promises.
    const Case cases[] = {
        {"empty", "", kMalformed},
        {"cut off", invoice().substr(0, 900), kMalformed},
        {"latin-1 in utf-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + cfdiStart + " folio=\"\xF1\xE1\"/>",
         kMalformed},
        {"pdf", std::string("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n"), kMalformed},
        {"internal entity", "<!DOCTYPE cfdi:Comprobante [<!ENTITY e \"expandido\">]>" + cfdiStart + " folio=\"&e;\"/>",
         kMalformed},
        {"external entity",
         "<!DOCTYPE cfdi:Comprobante [<!ENTITY s SYSTEM \"file://" + secret.string() + "\">]>" + cfdiStart +
             "><cfdi:Emisor rfc=\"&s;\"/></cfdi:Comprobante>",
         kMalformed},
        {"network address", "<!DOCTYPE cfdi:Comprobante SYSTEM \"http://127.0.0.1:9/cfdi.dtd\">" + cfdiStart + "/>",
         kMalformed},
        {"missing", "", "Carga de XML: Archivo '" + (dir / "no-existe.xml").string() + "' no encontrado."},
    };
    for (const Case& c : cases) {
        messages.clear();
        // The missing row must not pass through file(), which would create it. The name is wrapped
        // in a std::string because comparing two char pointers would compare addresses, not text.
        const std::string path = std::string(c.name) == "missing" ? (dir / "no-existe.xml").string()
                                                                  : file(std::string(c.name) + ".xml", c.bytes);
        model::clsDocument doc;
        // Taken before the load and compared after it, so a refused file is checked against the
        // whole description and not just a few fields.
        const std::string before = describe(doc);
        EXPECT_FALSE(cfdi::LoadXMLFile(doc, path)) << c.name;
        EXPECT_EQ(shown(), c.message) << c.name;
        EXPECT_EQ(describe(doc), before) << c.name;
        EXPECT_EQ(doc.XMLFileName, "") << c.name;
    }
}

// A CFDi 4.0 is neither read as an empty record nor taken for an unstamped one: it is refused by
// its version, whatever namespace or prefix it is written with, and the record stays as it was.
TEST_F(LoadXMLFile, AVersionNoReaderReadsIsRefusedByName) {
    // Only the version changes here; the namespace is still that of 3.x, so in this row the
    // version number alone has to cause the refusal.
    const std::string v40 = replaced(cfdi33::invoice33(), R"(Version="3.3")", R"(Version="4.0")");
    const std::string ns4 = rt::Replace(v40, "http://www.sat.gob.mx/cfd/3", "http://www.sat.gob.mx/cfd/4");
    // Tags and declaration change together: dropping the declaration while a tag kept its prefix
    // would leave that prefix unbound.
    const std::string unprefixed =
        rt::Replace(rt::Replace(rt::Replace(ns4, "<cfdi:", "<"), "</cfdi:", "</"), "xmlns:cfdi=", "xmlns=");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"4.0 namespace", ns4}, {"4.0 default namespace", unprefixed}, {"4.0 under 3", v40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        const std::string path = file("v40.xml", c.bytes);
        model::clsDocument doc;
        const std::string before = describe(doc);
        EXPECT_FALSE(cfdi::LoadXMLFile(doc, path));
        EXPECT_EQ(shown(), "LoadXML: CFDi versión 4.0: esta versión no se lee todavía");
        EXPECT_EQ(describe(doc), before);
        EXPECT_EQ(doc.XMLFileName, "");

        // GetUUID takes an already loaded document and does not pass through LoadXMLFile, so its
        // refusal of the version is checked separately, on a new record.
        xml::XmlDocument parser;
        ASSERT_TRUE(parser.load(path));
        model::clsDocument stamp;
        // Without this the message from LoadXMLFile would still be listed, and the check below
        // could not tell what GetUUID itself said.
        messages.clear();
        EXPECT_FALSE(cfdi::GetUUID(stamp, parser));
        EXPECT_EQ(shown(), "LoadXML: CFDi versión 4.0: esta versión no se lee todavía");
        EXPECT_EQ(stamp.UUID, "");
    }
}

// The root carries version="3.2" like a CFDi, yet the file is passed over: the attribute alone
// does not make it one. The result is true with no message, unlike a version that is refused.
TEST_F(LoadXMLFile, AnXmlOfAnotherKindReadsNothing) {
    model::clsDocument doc;
    EXPECT_TRUE(cfdi::LoadXMLFile(doc, file("spei.xml", R"(<SPEI_Tercero sello="S" version="3.2"/>)")));
    EXPECT_EQ(doc.Version + doc.UUID, "");
    EXPECT_EQ(messages.count(), 0u);
}

TEST_F(LoadXMLFile, ALargeFileIsReadWhole) {
    std::string lines;
    // Room for 11 MiB at once, so the string does not grow step by step: 20000 lines of about 540
    // bytes come to some 10.8 million.
    lines.reserve(11u << 20);
    const std::string description(420, 'd');
    for (int i = 1; i <= 20000; ++i)
        lines += "<cfdi:Concepto cantidad=\"1\" unidad=\"PZA\" noIdentificacion=\"K" + std::to_string(i) +
                 "\" descripcion=\"" + description + "\" valorUnitario=\"0.05\" importe=\"0.05\"/>\n";
    const std::string xml = invoice(lines);
    // Guards the premise of the test: with shorter lines the file could slip under 10 MiB and the
    // rest would pass without proving anything about large files.
    ASSERT_GT(xml.size(), 10u << 20);
    model::clsDocument doc;
    EXPECT_TRUE(cfdi::LoadXMLFile(doc, file("big.xml", xml))) << shown();
    ASSERT_EQ(doc.DocumentItems()->Count(), 20000);
    // A number inside the Variant selects by position, counted from 1, so this is the last line;
    // its key shows that none was dropped or reordered on the way.
    EXPECT_EQ(doc.DocumentItems()->Item(rt::Variant(std::int32_t{20000}))->ProductKey, "K20000");
    EXPECT_EQ(doc.UUID, "11111111-2222-3333-4444-555555555555");
}

}  // namespace
