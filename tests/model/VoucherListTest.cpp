// The accounting voucher list as an outside caller reaches it by ProgID, and a voucher printed
// through the suite's HTML report component.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "ModelFixture.h"
#include "model/HTMLReportSource.h"
#include "model/clsPoliza.h"
#include "model/clsPolizas.h"
#include "platform/ui/ScriptedUser.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"
#include "support/ServiceStandIns.h"

namespace fs = std::filesystem;
using rt::Variant;

namespace {

// Drives the accounting voucher list through late-bound calls and prints a voucher to an HTML page
// on disk. The list tests create their objects by ProgID and read generated keys back from the
// argument list. The print tests share a fixture that sets up a private temporary folder, the
// database rows and a report component before each test, and takes them down in reverse dependency
// order. A print then runs from the template in the data folder and the stored rows to a named
// page in the output folder, which a scripted user is asked to open.
TEST(VoucherList, NewKeysCountUpFromCountPlusOne) {
    // (A direct instance links the class into this test program, as the library links it whole.)
    EXPECT_EQ(rt::CreateObject("Document.clsPolizas")->className(), model::clsPolizas().className());
    Variant list(rt::CreateObject("Document.clsPolizas"));
    // The arguments need a named variable because Add writes the generated key back into the first
    // one; a braced temporary would take the key with it.
    rt::Args first{Variant("IDNew")};
    rt::callMethod(list, "Add", first);
    EXPECT_EQ(first[0].toString(), "ID1");

    Variant other(rt::CreateObject("Document.clsPolizas"));
    rt::callMethod(other, "Add", {Variant("ID1")});
    rt::callMethod(other, "Add", {Variant("ID3")});
    // Two entries make count plus one equal 3, but ID3 is taken, so the key moves on to ID4. The
    // unused ID2 is not filled in, which the Item lookup below confirms by returning nothing.
    rt::Args next{Variant("IDNew")};
    Variant entry = rt::callMethod(other, "Add", next);
    EXPECT_EQ(next[0].toString(), "ID4");
    EXPECT_EQ(rt::getProperty(entry, "Key").toString(), "ID4");
    EXPECT_TRUE(rt::callMethod(other, "Item", {Variant("ID2")}).isNothing());
    // A number is a position counted from 1, not a key: the entries are ID1, ID3, ID4, so position
    // 3 gives ID4.
    EXPECT_EQ(rt::getProperty(rt::callMethod(other, "Item", {Variant(3)}), "Key").toString(), "ID4");
    try {
        // Keys are compared without regard to case, so "id3" collides with the existing ID3.
        rt::callMethod(other, "Add", {Variant("id3")});
        ADD_FAILURE() << "a key in use must fail";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::DuplicateKey);
    }
    // "IDNew" is a key rule only when written exactly so.
    rt::Args lower{Variant("idnew")};
    rt::callMethod(other, "Add", lower);
    EXPECT_EQ(lower[0].toString(), "idnew");
}

class VoucherPrint : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // The process id keeps test programs running at the same time out of each other's folders;
        // the removal that follows clears leftovers from an earlier process with the same id.
        base = fs::temp_directory_path() / ("voucher-test-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base / "data");
        ::setenv("TMPDIR", base.c_str(), 1);
        ::setenv("DOCUMENTS_APP_DATA", (base / "data").c_str(), 1);
        // The lambda uses the fixture's engine through `this`, so the registration must not
        // outlive it. Holding the scope in an optional lets TearDown end it at a chosen moment.
        report.emplace(std::make_shared<testsupport::HTMLReportFn>([this] {
            rt::ObjectRef r = rt::CreateObject("BaltrumHTMLReport.clsMain");
            rt::setProperty(Variant(r), "BaltrumLib", Variant(rt::ObjectRef(eng)));
            return r;
        }));
        // The concept holds the template's own detail marker and a script tag, so a print that
        // treated field text as template or as raw HTML would change the expected page.
        exec(
            "INSERT INTO accPoliza (PolizaID, Tipo, Ejercicio, Periodo, Num, Concepto) VALUES "
            "(40, 3, 2017, 3, 12, 'Cobro <!--DETAIL--> & <script>x</script>')");
        // The second line's text looks like a placeholder; it has to come out literally as
        // "[Cuenta]" and not as 105.
        exec(
            "INSERT INTO accPolizaTransaccion (PolizaID, Cuenta, Concepto, Cargo, Abono) VALUES "
            "(40, '102', 'Bancos', 116, 0), (40, '105', 'Clientes [Cuenta]', 0, 116)");
        // Concepto is not set on the object, so the heading the print test expects can only come
        // from the row stored under PolizaID 40.
        voucher.PolizaID = 40;
        voucher.TipoPoliza = "Diario";
        voucher.Ejercicio = 2017;
        voucher.Periodo = 3;
        voucher.Num = 12;
    }
    void TearDown() override {
        // Dropped before ModelDb::TearDown because the factory still refers to the engine.
        report.reset();
        ::unsetenv("TMPDIR");
        ::unsetenv("DOCUMENTS_APP_DATA");
        fs::remove_all(base);
        ModelDb::TearDown();
    }
    fs::path output() const {
        // The period is padded to two digits and the number is not: 2017, 3 and 12 give "2017-03
        // No12".
        return base / ("documents-" + std::to_string(::getuid())) / "Polizas" / "Poliza Diario 2017-03 No12.htm";
    }
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before any print reads it.
    void writeTemplate(const std::string& text) { std::ofstream(base / "data" / "Poliza.htm") << text; }

    fs::path base;
    model::clsPoliza voucher;
    std::optional<document::ScopedService<document::HTMLReportService>> report;
};

TEST_F(VoucherPrint, WritesTheNamedPageWithEscapedFieldsAndOpensIt) {
    writeTemplate("<h1>[Concepto]</h1><!--DETAIL--><tr>[LineNumber] [Cuenta] [ConceptoMovimiento]</tr><!--/DETAIL-->");
    std::ostringstream seen;
    ui::ScriptedUser user(seen);
    ui::ScopedScriptedUser scripted(user);
    // The voucher is a member of the fixture, so the shared pointer gets a deleter that does
    // nothing; the default one would delete an object that was never allocated on its own.
    rt::callMethod(Variant(rt::ObjectRef(std::shared_ptr<model::clsPoliza>(&voucher, [](auto*) {}))), "Visualizar");
    std::ifstream in(output());
    std::stringstream page;
    page << in.rdbuf();
    EXPECT_EQ(page.str(),
              "<h1>Cobro &lt;!--DETAIL--&gt; &amp; &lt;script&gt;x&lt;/script&gt;</h1>"
              "<tr>1 102 Bancos</tr><tr>2 105 Clientes [Cuenta]</tr>");
    EXPECT_EQ(seen.str(), "[open] " + output().string() + "\n");
}

TEST_F(VoucherPrint, AMissingOrEmptyTemplateFailsAtOnceAndWritesNothing) {
    // The null case means no template file at all and has to come first, since the later passes
    // leave a file behind.
    for (const char* templ : {static_cast<const char*>(nullptr), "", "  \n"}) {
        if (templ) writeTemplate(templ);
        try {
            voucher.Visualizar();
            ADD_FAILURE() << "no page can be made";
        } catch (const rt::Error& e) {
            EXPECT_NE(e.description().find("plantilla"), std::string::npos) << e.description();
        }
        EXPECT_FALSE(fs::exists(output()));
    }
}

TEST_F(VoucherPrint, ATypeNameNeverLeavesTheOutputFolder) {
    voucher.TipoPoliza = "../../Diario";
    // Each slash becomes an underscore while the dots stay, so "../../Diario" turns into
    // ".._.._Diario", a single file name with no folder part.
    EXPECT_EQ(voucher.ReportFileName(), "Poliza .._.._Diario 2017-03 No12.htm");
    voucher.Periodo = 11;
    voucher.Ejercicio = 2024;
    voucher.Num = 7;
    voucher.TipoPoliza = "Ingresos";
    EXPECT_EQ(voucher.ReportFileName(), "Poliza Ingresos 2024-11 No7.htm");
}

TEST(VoucherReportSource, WithoutOneThePrintFailsAsAMissingComponent) {
    // This is a plain TEST without the fixture, so no report component is registered when the
    // print asks for one.
    model::clsPoliza p;
    try {
        p.Visualizar();
        FAIL() << "no report source";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::CannotCreateObject);
    }
}

}  // namespace
