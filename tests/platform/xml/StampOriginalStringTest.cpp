// Stylesheets: the stamp's original string from the shipped stylesheet, each stylesheet compiled
// once, and what a stylesheet may not do (read outside its folder, reach the network, write files).
#include <gtest/gtest.h>

#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/xml/StampOriginalString.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XsltStylesheets.h"
#include "support/ErrorNumber.h"

namespace {

namespace fs = std::filesystem;

// The shipped stamp stylesheet, from the source tree's data folder.
const std::string kShipped = std::string(DOCUMENTS_SOURCE_DIR) + "/data/cadenaoriginal_TFD_1_1.xslt";

// The literals join into one line with no breaks, so each continuation inside a tag must begin
// with its own blank. The stamp also carries `schemaLocation` and `SelloSAT`, which the expected
// strings below leave out.
const std::string kStampedCfdi =
    R"(<?xml version="1.0" encoding="UTF-8"?>)"
    R"(<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital")"
    R"( xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" Version="3.3"><cfdi:Emisor Rfc="AAA010101AAA"/>)"
    R"(<cfdi:Complemento><tfd:TimbreFiscalDigital xsi:schemaLocation="http://www.sat.gob.mx/TimbreFiscalDigital x.xsd")"
    R"( Version="1.1" UUID="6F2C1E1B-1111-4222-8333-0123456789AB" FechaTimbrado="2018-01-15T10:20:30")"
    R"( RfcProvCertif="SAT970701NN3" SelloCFD="SELLOCFD==" NoCertificadoSAT="00001000000403258748")"
    R"( SelloSAT="SELLOSAT=="/></cfdi:Complemento></cfdi:Comprobante>)";

// Each test gets its own folder tree. Stylesheets go into "hojas", the folder they may read; files
// placed directly in `dir` stand for everything outside it.
class Stylesheets : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // Test name plus process id keeps tests that run at the same time out of each other's
        // files.
        dir = fs::temp_directory_path() / ("xslt_" + std::string(info->name()) + "_" + std::to_string(::getpid()));
        // Clears what an aborted run with the same process id may have left; a folder that does
        // not exist is no error.
        fs::remove_all(dir);
        fs::create_directories(dir / "hojas");
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string write(const fs::path& path, const std::string& text) {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before its path is handed on. Binary mode keeps the bytes as given.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }
    // A text stylesheet in the "hojas" folder whose template on the root is `body`.
    std::string stylesheet(const std::string& name, const std::string& body, const char* version = "1.0") {
        // `body` is pasted in unescaped, so it has to be well-formed markup. Text output keeps an
        // XML declaration out of the result, which lets tests compare plain strings.
        return write(dir / "hojas" / name,
                     std::string(R"(<xsl:stylesheet version=")") + version +
                         R"(" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"><xsl:output method="text"/>)"
                         R"(<xsl:template match="/">)" +
                         body + "</xsl:template></xsl:stylesheet>");
    }
    std::string run(const std::string& xsltPath) {
        xml::XmlDocument doc;
        // EXPECT, not ASSERT, because ASSERT can only be used in functions returning void. An
        // error raised by the transform passes through to the caller.
        EXPECT_TRUE(doc.loadText("<a>uno</a>"));
        return xml::XsltStylesheets::transform(doc.native(), xsltPath);
    }
    fs::path dir;
};

TEST_F(Stylesheets, TheStampsOriginalStringFollowsThePublishedFieldOrder) {
    EXPECT_EQ(xml::stampOriginalString(kStampedCfdi, kShipped),
              "||1.1|6F2C1E1B-1111-4222-8333-0123456789AB|2018-01-15T10:20:30|SAT970701NN3|SELLOCFD==|"
              "00001000000403258748||");
    // Another prefix for the stamp's namespace, and a legend.
    std::string other = kStampedCfdi;
    // Replaces "tfd:" by a prefix of the same length until none is left; the new text holds no
    // "tfd:", so the loop ends. The declaration reads "tfd=" and is missed here, hence the next
    // statement.
    for (std::size_t p; (p = other.find("tfd:")) != std::string::npos;) other.replace(p, 4, "ns3:");
    other.replace(other.find("xmlns:tfd="), 10, "xmlns:ns3=");
    // A replacement of length 0 is an insertion, in front of `SelloCFD`. The legend's blanks must
    // come out collapsed, as "Con leyenda", between `RfcProvCertif` and `SelloCFD`.
    other.replace(other.find(R"( SelloCFD=)"), 0, R"( Leyenda=" Con  leyenda ")");
    EXPECT_EQ(xml::stampOriginalString(other, kShipped),
              "||1.1|6F2C1E1B-1111-4222-8333-0123456789AB|2018-01-15T10:20:30|SAT970701NN3|Con leyenda|SELLOCFD==|"
              "00001000000403258748||");
    // A voucher without a stamp gives an empty string, not bare separators, while text that is not
    // well-formed raises an error.
    EXPECT_EQ(xml::stampOriginalString("<cfdi:Comprobante xmlns:cfdi=\"http://www.sat.gob.mx/cfd/3\"/>", kShipped), "");
    EXPECT_NE(errorOf([] { xml::stampOriginalString("<cfdi:Comprobante", kShipped); }), 0);
}

TEST_F(Stylesheets, EachStylesheetIsCompiledOnceAndAMissingOneRaises) {
    const std::string path = stylesheet("uno.xslt", "<xsl:value-of select=\"/a\"/>");
    // The counter spans the whole process and other tests may have raised it, so only the
    // difference is checked: two runs, one compilation.
    const int before = xml::XsltStylesheets::compiledCount();
    EXPECT_EQ(run(path), "uno");
    EXPECT_EQ(run(path), "uno");
    EXPECT_EQ(xml::XsltStylesheets::compiledCount(), before + 1);
    EXPECT_EQ(errorOf([&] { run((dir / "hojas" / "no-existe.xslt").string()); }), rt::err::PathFileAccess);
    // A file that exists but does not parse raises the same error number as a missing one.
    EXPECT_EQ(errorOf([&] { run(write(dir / "hojas" / "rota.xslt", "<xsl:stylesheet")); }), rt::err::PathFileAccess);
}

TEST_F(Stylesheets, AStylesheetReadsOnlyInsideItsFolderNeverTheNetworkAndWritesNothing) {
    write(dir / "secreto.xml", "<s>SECRETO</s>");
    write(dir / "hojas" / "propio.xml", "<s>PROPIO</s>");
    write(dir / "otra.xslt", R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
                             R"(<xsl:template name="t">FUERA</xsl:template></xsl:stylesheet>)");
    // Its own folder is readable.
    EXPECT_EQ(run(stylesheet("propio.xslt", "<xsl:value-of select=\"document('propio.xml')/s\"/>")), "PROPIO");

    // Accepts either outcome: an error, or output without the forbidden text. If `run` raises, the
    // assignment never happens and `out` stays empty.
    const auto refusedOrEmpty = [&](const std::string& path, const char* what) {
        std::string out;
        const std::int32_t error = errorOf([&] { out = run(path); });
        EXPECT_TRUE(error != 0 || out.find(what) == std::string::npos) << out;
    };
    refusedOrEmpty(stylesheet("fuera.xslt", "<xsl:value-of select=\"document('../secreto.xml')/s\"/>"), "SECRETO");
    refusedOrEmpty(
        stylesheet("absoluta.xslt", "<xsl:value-of select=\"document('" + (dir / "secreto.xml").string() + "')/s\"/>"),
        "SECRETO");
    // The marker is the single letter "s", so nothing containing it may appear in the output.
    refusedOrEmpty(stylesheet("red.xslt", "<xsl:value-of select=\"document('http://127.0.0.1:9/s.xml')/s\"/>"), "s");

    // Version 1.1 is passed because `xsl:document` belongs to that draft of XSLT, which libxslt
    // supports.
    const std::string writes = stylesheet(
        "escribe.xslt",
        "<xsl:document href=\"" + (dir / "escrito.txt").string() + "\" method=\"text\">x</xsl:document>", "1.1");
    // The result is dropped on purpose: raising or carrying on are both fine, as long as no file
    // appears.
    errorOf([&] { run(writes); });
    EXPECT_FALSE(fs::exists(dir / "escrito.txt"));

    const std::string includes =
        write(dir / "hojas" / "incluye.xslt",
              R"(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
              R"(<xsl:include href="../otra.xslt"/><xsl:output method="text"/>)"
              R"(<xsl:template match="/"><xsl:call-template name="t"/></xsl:template>)"
              R"(</xsl:stylesheet>)");
    // An include is resolved while the stylesheet is compiled, so the refusal shows as a failed
    // compilation, before template "t" could write FUERA.
    EXPECT_EQ(errorOf([&] { run(includes); }), rt::err::PathFileAccess);
}

// The rules hold for the module's own stylesheets only: once they have compiled and run, other
// code of the process still compiles and runs a stylesheet of its own with libxslt's defaults.
TEST_F(Stylesheets, OtherUsersOfLibxsltInTheProcessKeepTheirDefaults) {
    // Remembers the process-wide default by pointer. It must be unchanged after the module has
    // run, so the module's rules have to be attached to its own transforms.
    const xsltSecurityPrefsPtr before = xsltGetDefaultSecurityPrefs();
    EXPECT_EQ(run(stylesheet("propia.xslt", "<xsl:value-of select=\"/a\"/>")), "uno");
    EXPECT_EQ(xsltGetDefaultSecurityPrefs(), before);
    // A stylesheet of another folder, compiled and run by hand after the module's.
    const std::string other =
        write(dir / "ajena.xslt", R"(<xsl:stylesheet version="1.0" )"
                                  R"(xmlns:xsl="http://www.w3.org/1999/XSL/Transform">)"
                                  R"(<xsl:output method="text"/><xsl:template match="/">)"
                                  R"(<xsl:value-of select="/a"/></xsl:template></xsl:stylesheet>)");
    xsltStylesheetPtr sheet = xsltParseStylesheetFile(reinterpret_cast<const xmlChar*>(other.c_str()));
    ASSERT_NE(sheet, nullptr);
    xml::XmlDocument doc;
    ASSERT_TRUE(doc.loadText("<a>dos</a>"));
    // `native()` hands out an untyped pointer, hence the cast. The result is a new document that
    // this test must free, while the source still belongs to `doc`.
    xmlDocPtr out = xsltApplyStylesheet(sheet, static_cast<xmlDocPtr>(doc.native()), nullptr);
    ASSERT_NE(out, nullptr);
    xmlChar* text = nullptr;
    int size = 0;
    EXPECT_EQ(xsltSaveResultToString(&text, &size, out, sheet), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size)), "dos");
    // libxml2 allocated the text, so `xmlFree` must release it. Freeing the stylesheet also frees
    // the document it was parsed from.
    xmlFree(text);
    xmlFreeDoc(out);
    xsltFreeStylesheet(sheet);
}

}  // namespace
