// SPEI transfer receipts read from files: a good one, and files that are not receipts, not XML,
// or that try to make the reader fetch something.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "finance/SpeiReceipt.h"

namespace {

namespace fs = std::filesystem;

// Writes small files to a temporary directory, has SpeiReceipt read them, and compares the three
// optional fields and the message. The directory also holds a text file and a DTD carrying the
// word SECRETO, which some cases refer to from their XML; the word must not turn up in a field.
// The path a file is written to is also the one expected in the load error, so the case loop
// builds that message itself.
class SpeiFiles : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("spei_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        // Output streams do not create directories, so this comes before the files are written.
        fs::create_directories(dir);
        std::ofstream(dir / "secret.txt") << "SECRETO";
        // Declares a default for the sello attribute. If the reader loaded this DTD, sello would
        // appear in a document that does not set it.
        std::ofstream(dir / "evil.dtd") << "<!ATTLIST SPEI_Tercero sello CDATA \"SECRETO\">";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string file(const std::string& name, const std::string& bytes) {
        const fs::path p = dir / name;
        // Binary mode keeps the line-ending bytes of the image case as given. The temporary stream
        // closes at the end of the statement, so the file is complete before it is read.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    fs::path dir;
};

std::string speiFields(const finance::SpeiReceipt& r) {
    // Keeps an absent attribute, "-", apart from one that is present but empty.
    auto f = [](const std::optional<std::string>& v) { return v ? *v : std::string("-"); };
    return f(r.sello) + "|" + f(r.numeroCertificado) + "|" + f(r.cadenaCDA);
}

TEST_F(SpeiFiles, ReceiptsAndFilesThatAreNot) {
    const std::string notSpei = "Error al cargar XML. Este XML no contiene información de SPEI.";
    // Well-formed XML with another root behind ten mebibytes of blanks, so it must be turned down
    // for its root and not fail to load.
    const std::string big = "<Otro>" + std::string(10 * 1024 * 1024, ' ') + "<x a=\"1\"/></Otro>";
    struct Case {
        const char* name;
        std::string bytes;
        std::string fields;   // sello|numeroCertificado|cadenaCDA ("-" not present)
        // A flag instead of the text, because the message contains the path, which the loop
        // builds.
        bool cannotLoad;      // "No se pudo cargar el archivo XML '...'"
        std::string message;  // other message
    };
    // In the good receipt the cadena has bars of its own, so one separator and two of its bars
    // give "|||1". Attribute names match by exact case: "Sello" leaves the field absent, yet the
    // root is right and no message follows. An external entity used in a value stops the load,
    // while an external DTD is merely left unread. The image passes its length, 20, because its
    // zero bytes would otherwise end the string.
    const Case cases[] = {
        {"good.xml",
         R"(<?xml version="1.0" encoding="UTF-8"?><SPEI_Tercero FechaOperacion="2024-03-01" sello="c2VsbG8=" )"
         R"(numeroCertificado="00001000000504465028" cadenaCDA="||1|01032024|RASTREO||"><Beneficiario/></SPEI_Tercero>)",
         "c2VsbG8=|00001000000504465028|||1|01032024|RASTREO||", false, ""},
        {"partial.xml", R"(<SPEI_Tercero sello="S"/>)", "S|-|-", false, ""},
        {"other-root.xml", R"(<CFDI sello="S" numeroCertificado="N" cadenaCDA="C"/>)", "-|-|-", false, notSpei},
        {"case.xml", R"(<SPEI_Tercero Sello="S" NumeroCertificado="N" CADENACDA="C"/>)", "-|-|-", false, ""},
        {"external-entity.xml",
         "<!DOCTYPE SPEI_Tercero [<!ENTITY x SYSTEM \"file://" + (dir / "secret.txt").string() +
             "\">]><SPEI_Tercero sello=\"&x;\"/>",
         "-|-|-", true, ""},
        {"external-dtd.xml",
         "<!DOCTYPE SPEI_Tercero SYSTEM \"file://" + (dir / "evil.dtd").string() + "\"><SPEI_Tercero cadenaCDA=\"C\"/>",
         "-|-|C", false, ""},
        {"network.xml",
         R"(<!DOCTYPE SPEI_Tercero SYSTEM "http://127.0.0.1:9/spei.dtd"><SPEI_Tercero numeroCertificado="N"/>)",
         "-|N|-", false, ""},
        {"empty.xml", "", "-|-|-", true, ""},
        {"truncated.xml", R"(<SPEI_Tercero sello="S" numeroCert)", "-|-|-", true, ""},
        {"encoding.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><SPEI_Tercero sello=\"\xF1\xE1\"/>", "-|-|-", true,
         ""},
        {"image.xml", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20), "-|-|-", true, ""},
        {"big.xml", big, "-|-|-", false, notSpei},
    };
    for (const Case& c : cases) {
        const std::string path = file(c.name, c.bytes);
        const finance::SpeiReceipt r = finance::SpeiReceipt::read(path);
        EXPECT_EQ(speiFields(r), c.fields) << c.name;
        const std::string expected = c.cannotLoad ? "No se pudo cargar el archivo XML '" + path + "'" : c.message;
        EXPECT_EQ(r.message, expected) << c.name;
        // Checked apart from the expected fields, so a mistaken expectation in the table cannot
        // hide it.
        EXPECT_EQ(speiFields(r).find("SECRETO"), std::string::npos) << c.name;
    }
}

}  // namespace
