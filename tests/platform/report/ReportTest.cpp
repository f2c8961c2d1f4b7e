// The HTML report component: the template language, and GenerateReport on the engine's database
// as a late-bound caller reaches it by ProgID.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/report/AppFolders.h"
#include "platform/report/HTMLReport.h"
#include "platform/report/ReportTemplate.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"
#include "support/SchemaCopy.h"

namespace fs = std::filesystem;
using report::fillTemplate;
using report::ReportRows;
using rt::Variant;

namespace {

// One fill of kRows. The name becomes the last part of the test's name, so it must be unique and
// hold letters, digits or underscores, without spaces.
struct TemplateCase {
    const char* name;
    const char* templ;
    const char* expected;
};

class TemplateFill : public ::testing::TestWithParam<TemplateCase> {};

// Column names first, then the rows with their cells in the same order. The second row's values
// are themselves a block marker, a script and a field name: they must come out as text and not be
// filled again.
const ReportRows kRows{{"Cuenta", "Concepto", "Cargo"},
                       {{"101", "Caja & bancos", "10.5"}, {"<!--DETAIL-->", "<script>alert(1)</script>", "[Cuenta]"}}};

TEST_P(TemplateFill, FillsFieldsAndDetailRows) {
    EXPECT_EQ(fillTemplate(GetParam().templ, kRows), GetParam().expected);
}

// In RawFieldsAsTheyStand, [!Concepto] outside a block takes row 1 unescaped. The block then gives
// 101 for row 1 and the bare marker for row 2, and that marker opens no new block. [!Nada] stays
// because no column has that name.
INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateFill,
    ::testing::Values(
        TemplateCase{"HeaderTakesTheFirstRowEscaped", "<h1>[Concepto]</h1>", "<h1>Caja &amp; bancos</h1>"},
        TemplateCase{"NamesIgnoreCase", "[cuenta]/[CARGO]", "101/10.5"},
        TemplateCase{"DetailOncePerRowAndValuesStayText",
                     "<t><!--DETAIL--><r>[Cuenta]|[Concepto]|[Cargo]</r><!--/DETAIL--></t>",
                     "<t><r>101|Caja &amp; bancos|10.5</r><r>&lt;!--DETAIL--&gt;|&lt;script&gt;alert(1)&lt;/script&gt;|"
                     "[Cuenta]</r></t>"},
        TemplateCase{"BracketsThatNameNoColumnStay", "[Nada] [x[Cuenta]] [", "[Nada] [x101] ["},
        TemplateCase{"RawFieldsAsTheyStand", "<p>[!Concepto]</p><!--DETAIL-->[!Cuenta]<!--/DETAIL-->[!Nada]",
                     "<p>Caja & bancos</p>101<!--DETAIL-->[!Nada]"},
        TemplateCase{"TwoDetailBlocks", "<!--DETAIL-->[Cuenta];<!--/DETAIL-->-<!--DETAIL-->[Cargo];<!--/DETAIL-->",
                     "101;&lt;!--DETAIL--&gt;;-10.5;[Cuenta];"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TemplateFillRules, WithoutRowsFieldsAreEmptyAndDetailIsDropped) {
    // The column is known although there are no rows, so [Cuenta] becomes empty text instead of
    // staying as an unknown name: a, nothing, b, no block, c.
    const ReportRows none{{"Cuenta"}, {}};
    EXPECT_EQ(fillTemplate("a[Cuenta]b<!--DETAIL-->x[Cuenta]<!--/DETAIL-->c", none), "abc");
}

TEST(TemplateFillRules, AnUnclosedDetailFails) {
    try {
        fillTemplate("<!--DETAIL-->[Cuenta]", kRows);
        // FAIL leaves the test by returning, not by throwing, so the catch below never takes it
        // for the expected error.
        FAIL() << "an unclosed block must fail";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::InvalidProcedureCall);
    }
}

class GenerateReport : public ::testing::Test {
protected:
    void SetUp() override {
        // The component's engine is made on this same connection, so the report reads the rows
        // inserted here into the in-memory database.
        db = engine::DataLayer::open(":memory:");
        testsupport::applySchema(*db);
        eng = engine::Engine::create(db);
        // The process id keeps runs at the same time apart. Tests of one process share the name,
        // so what an earlier one left is removed first.
        dir = fs::temp_directory_path() / ("report-test-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        component = Variant(rt::CreateObject("BaltrumHTMLReport.clsMain"));
        rt::setProperty(component, "BaltrumLib", Variant(rt::ObjectRef(eng)));
        db->ExecuteNonQuery(
            "INSERT INTO accPoliza (PolizaID, Ejercicio, Periodo, Num, Concepto) VALUES (1, 2017, 3, 12, 'Venta')");
        db->ExecuteNonQuery(
            "INSERT INTO accPolizaTransaccion (PolizaID, Cuenta, Concepto, Cargo, Abono) VALUES "
            "(1, '105', 'Clientes', 116, 0), (1, '401', 'Ventas <netas>', 0, 100)");
    }
    void TearDown() override { fs::remove_all(dir); }

    // The stream is a temporary: it is closed at the end of the statement, so the text is on disk
    // before the component reads it.
    void write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }
    // A file that cannot be opened reads as empty text, so a missing page fails the comparison
    // instead of throwing.
    std::string read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Returns 0 when the page was made, otherwise the error's number, and expects each error to
    // carry a description. An empty connection stands for the fixture's own database.
    std::int32_t generate(const std::string& templ, const fs::path& out, std::string connection = {}) {
        if (connection.empty()) connection = db->ConnectionString();
        try {
            // The arguments go by position: connection, query, template path, output path. ORDER
            // BY fixes the order of the detail rows that the expected page relies on.
            rt::callMethod(
                component, "GenerateReport",
                {Variant(connection), Variant("SELECT * FROM vwAccPolizaPrint WHERE PolizaID=1 ORDER BY LineNumber"),
                 Variant(templ), Variant(out.string())});
            return 0;
        } catch (const rt::Error& e) {
            EXPECT_FALSE(e.description().empty());
            return e.number();
        }
    }

    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
    fs::path dir;
    Variant component;
};

TEST_F(GenerateReport, WritesThePageFromTheQueryRows) {
    // The line break after the opening marker belongs to the block, so it is repeated before each
    // item. [Concepto] is the voucher's text, [ConceptoMovimiento] the line's.
    write(dir / "t.htm",
          "<p>[Num] [Concepto]</p><!--DETAIL-->\n<li>[LineNumber] [Cuenta] [ConceptoMovimiento]</li><!--/DETAIL-->");
    ASSERT_EQ(generate((dir / "t.htm").string(), dir / "out.htm"), 0);
    EXPECT_EQ(read(dir / "out.htm"), "<p>12 Venta</p>\n<li>1 105 Clientes</li>\n<li>2 401 Ventas &lt;netas&gt;</li>");
}

TEST_F(GenerateReport, FailsAtOnceAndWritesNothing) {
    // A template of nothing but white space counts as empty and is refused.
    write(dir / "empty.htm", " \n");
    write(dir / "t.htm", "[Num]");
    struct Case {
        std::string templ;
        fs::path out;
        std::string connection;
        std::int32_t error;
    } cases[] = {
        {(dir / "missing.htm").string(), dir / "a.htm", {}, 53},
        {(dir / "empty.htm").string(), dir / "b.htm", {}, rt::err::InvalidProcedureCall},
        {(dir / "t.htm").string(), dir / "c.htm", "Driver=SQLite;Database=/otra.db", rt::err::InvalidProcedureCall},
        {(dir / "t.htm").string(), dir / "no-such-folder" / "d.htm", {}, rt::err::PathFileAccess},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(generate(c.templ, c.out, c.connection), c.error) << c.templ << " -> " << c.out;
        EXPECT_FALSE(fs::exists(c.out)) << c.out;
    }
    // Only the two templates are left in the folder: no half-written or temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 2);
}

TEST_F(GenerateReport, OpenReportRefusesAMissingFile) {
    try {
        rt::callMethod(component, "OpenReport", {Variant((dir / "none.htm").string())});
        FAIL() << "a missing page must fail";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), 53);
    }
}

TEST(AppFolders, OutputFolderIsCreatedForTheUserAlone) {
    const fs::path base = fs::temp_directory_path() / ("report-out-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base);
    ::setenv("TMPDIR", base.c_str(), 1);
    // TMPDIR now names base, so the user's folder is made beneath it.
    const fs::path out = report::userOutputFolder("Polizas");
    EXPECT_EQ(out, base / ("documents-" + std::to_string(::getuid())) / "Polizas");
    EXPECT_TRUE(fs::is_directory(out));
    // The whole mode is compared: one permission bit for the group or others would fail.
    EXPECT_EQ(fs::status(out.parent_path()).permissions(), fs::perms::owner_all);
    // A per-user folder that is a link elsewhere is refused.
    fs::remove_all(out.parent_path());
    // The link's target exists, so the refusal comes from the link itself and not from a missing
    // folder.
    fs::create_directories(base / "elsewhere");
    fs::create_directory_symlink(base / "elsewhere", out.parent_path());
    EXPECT_THROW(report::userOutputFolder("Polizas"), rt::Error);
    ::unsetenv("TMPDIR");
    fs::remove_all(base);
}

TEST(AppFolders, ShipsTheVoucherTemplate) {
    const std::string templ = report::applicationDataFile("Poliza.htm");
    std::ifstream in(templ);
    std::stringstream s;
    s << in.rdbuf();
    // A template that was not found reads as empty and fails here, with its path in the message.
    EXPECT_NE(s.str().find("<!--DETAIL-->"), std::string::npos) << templ;
    EXPECT_NE(s.str().find("[Cuenta]"), std::string::npos);
}

}  // namespace
