// Setting a module up from the library's catalogue, as the suite does, and the suite program's
// end-to-end commands: a new database with its documents modules set up, and exec.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostTestSupport.h"
#include "app/ConsoleMessages.h"
#include "platform/db/CatalogueApplier.h"

using hosttest::HostDatabase;

namespace {

platform::db::CatalogueApplyResult applyThroughHost(engine::DataLayer& db, std::int32_t module) {
    const rt::Variant library(rt::CreateObject("Document.clsMain"));
    return platform::db::ApplyCatalogue(
        db,
        [&](int i) {
            return rt::CStr(rt::callMethod(library, "AffectDB", {rt::Variant(static_cast<std::int16_t>(i))}));
        },
        1, module);
}

}  // namespace

TEST_F(HostDatabase, CatalogueSetsUpANewModuleOnceAndKeepsItsValues) {
    exec("INSERT INTO engModule (ModuleID, ModuleName, DLL) VALUES (9500, 'Prueba', 'Document')");
    const auto first = applyThroughHost(*db, 9500);
    EXPECT_EQ(first.inserted, 156 + 68 + 1 + 4 + 48 + 11);
    EXPECT_EQ(count("SELECT COUNT(*) FROM engModuleParameter WHERE ModuleID = 9500"), 156);
    EXPECT_EQ(count("SELECT COUNT(*) FROM engRibbonControl WHERE ModuleID = 9500 AND ProductID = 1"), 68);
    EXPECT_EQ(count("SELECT COUNT(*) FROM engRibbonTab WHERE ModuleID = 9500"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM engRibbonGroup g JOIN engRibbonTab t ON t.RibbonTabID = g.RibbonTabID "
                    "WHERE t.ModuleID = 9500"),
              4);
    EXPECT_EQ(value("SELECT Value FROM engModuleParameter WHERE ModuleID = 9500 AND ParameterKey = 'TableExtraFields'"),
              "docDocumentExt");
    EXPECT_EQ(value("SELECT ParameterCaption FROM engModuleParameter WHERE ModuleID = 9500 AND ParameterKey = "
                    "'AlwaysDeliver'"),
              "Marcar partida como 'Entregar'");

    // An administrator's value survives a second application, which adds nothing.
    exec("UPDATE engModuleParameter SET Value = '1' WHERE ModuleID = 9500 AND ParameterKey = 'ShowSerie'");
    const auto second = applyThroughHost(*db, 9500);
    EXPECT_EQ(second.inserted, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM engModuleParameter WHERE ModuleID = 9500"), 156);
    EXPECT_EQ(count("SELECT COUNT(*) FROM engRibbonControl WHERE ModuleID = 9500"), 68);
    EXPECT_EQ(value("SELECT Value FROM engModuleParameter WHERE ModuleID = 9500 AND ParameterKey = 'ShowSerie'"), "1");
}

TEST(ConsoleMessages, PrintsEachBoxAndAnswersQuestionsInOrder) {
    std::ostringstream out;
    suite::ConsoleMessageService service(out, {true, false});
    ui::ScopedMessageService scoped(service);
    EXPECT_EQ(ui::MsgBox("Listo", 64, "Documento"), ui::MsgResult::Ok);
    EXPECT_TRUE(ui::askYesNo("¿Generar?", "Generar factura"));
    EXPECT_FALSE(ui::askYesNo("¿Seguro?", "Generar factura"));
    EXPECT_FALSE(ui::askYesNo("¿Otra?", "Generar factura"));  // no answer left: No
    EXPECT_EQ(ui::InputBox("Folio", "Captura"), "");
    ui::showInfo("3 documentos creados.", "");  // no title of its own: the text alone
    EXPECT_EQ(out.str(),
              "Documento: Listo\nGenerar factura: ¿Generar?\nGenerar factura: ¿Seguro?\nGenerar factura: ¿Otra?\n"
              "Captura: Folio\n3 documentos creados.\n");
}

#ifdef SUITE_PATH

namespace {

struct SuiteRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the suite program with these arguments (no shell), capturing both outputs.
SuiteRun runSuite(const std::vector<std::string>& args) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path();
    const std::string tag = std::to_string(::getpid());
    const fs::path outFile = dir / ("suite_out_" + tag), errFile = dir / ("suite_err_" + tag);
    SuiteRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        std::FILE* o = std::freopen(outFile.c_str(), "w", stdout);
        std::FILE* e = std::freopen(errFile.c_str(), "w", stderr);
        if (!o || !e) ::_exit(127);
        std::vector<char*> argv{const_cast<char*>(SUITE_PATH)};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(SUITE_PATH, argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    auto slurp = [](const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    };
    run.out = slurp(outFile);
    run.err = slurp(errFile);
    fs::remove(outFile);
    fs::remove(errFile);
    return run;
}

class SuiteProgram : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() / ("suite_host_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        file = (dir / "demo.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
    std::string file;
};

}  // namespace

TEST_F(SuiteProgram, NewDemoDatabaseHasEveryDocumentsModuleSetUp) {
    const SuiteRun created = runSuite({"--new-database", file, "--demo"});
    ASSERT_EQ(created.status, 0) << created.err;
    // Every documents module: its 156 parameters and its 68 ribbon controls; none missing.
    const SuiteRun parameters =
        runSuite({"--database", file, "sql",
                  "SELECT COUNT(*) AS Modules, MIN(n) AS Least, MAX(n) AS Most FROM (SELECT m.ModuleID, "
                  "(SELECT COUNT(*) FROM engModuleParameter p WHERE p.ModuleID = m.ModuleID) AS n FROM engModule m "
                  "WHERE m.DLL = 'Document')"});
    ASSERT_EQ(parameters.status, 0) << parameters.err;
    // 38 document modules, the demo's purchase requests (module 1141) and the lists of the SAT
    // register (module 60) and of the payment agendas (module 61); the demo's orders also name the
    // modules of their invoices and deliveries and their commission type (partners).
    EXPECT_EQ(parameters.out, "Modules\tLeast\tMost\n41\t156\t159\n");
    const SuiteRun ribbons =
        runSuite({"--database", file, "sql",
                  "SELECT MIN(n) AS Least, MAX(n) AS Most FROM (SELECT (SELECT COUNT(*) FROM engRibbonControl c WHERE "
                  "c.ModuleID = m.ModuleID AND c.ProductID = 1) AS n FROM engModule m WHERE m.DLL = 'Document')"});
    EXPECT_EQ(ribbons.out, "Least\tMost\n68\t68\n") << ribbons.err;
    const SuiteRun versions =
        runSuite({"--database", file, "sql",
                  "SELECT COUNT(*) AS n FROM engDLLVersion WHERE DLL = 'Document' AND Version = '2.1.3'"});
    EXPECT_EQ(versions.out, "n\n41\n") << versions.err;
    // The seeded values of a module are kept.
    const SuiteRun kind =
        runSuite({"--database", file, "sql",
                  "SELECT Value FROM engModuleParameter WHERE ModuleID = 248 AND ParameterKey = 'TableName'"});
    EXPECT_EQ(kind.out, "Value\ndocFinancialOperation\n");
}

TEST_F(SuiteProgram, ExecRefusesUnknownCommandsAndSelectionCommandsWithoutIds) {
    ASSERT_EQ(runSuite({"--new-database", file}).status, 0);
    const SuiteRun unknown =
        runSuite({"--database", file, "exec", "--module", "21", "--ids", "1,2", "--answer", "yes", "NoSuchCommand"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "");
    EXPECT_EQ(unknown.err, "Comando desconocido: NoSuchCommand\n");
    const SuiteRun noIds = runSuite({"--database", file, "exec", "--module", "21", "EditAuthorized1"});
    EXPECT_EQ(noIds.status, 2);
    EXPECT_EQ(noIds.err, "Seleccione registros\n");
}

// The scripted user on the demo company, through the program: a list command over a selection
// with its question answered, records of another module refused, a dialog filled and confirmed,
// a document opened and a window command run on it, and scripts that disagree with the program.
TEST_F(SuiteProgram, ExecDrivesTheDemoCompanyAsAUserWould) {
    ASSERT_EQ(runSuite({"--new-database", file, "--demo"}).status, 0);
    const auto sql = [&](const std::string& statement) { return runSuite({"--database", file, "sql", statement}).out; };
    const std::string authorized =
        "SELECT DocumentID, Authorized FROM docDocument WHERE DocumentID IN (3, 6, 7) ORDER BY 1";
    const auto exec = [&](std::vector<std::string> words) {
        words.insert(words.begin(), {"--database", file, "exec", "--module", "21"});
        return runSuite(words);
    };

    SuiteRun run = exec({"--ids", "6,7", "EditAuthorized1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Documento: 2 documentos actualizados\n");
    run = exec({"--ids", "7", "--answer", "yes", "EditAuthorized1"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Documento: El documento F2 tiene autorización 1. ¿Desea quitar esta autorización?\n"
              "Documento: Un documento actualizado\n");
    EXPECT_EQ(sql(authorized), "DocumentID\tAuthorized\n3\t0\n6\t-1\n7\t0\n");

    // A quotation (module 20) in the selection: refused by id before anything is written.
    run = exec({"--ids", "6, 3", "EditAuthorized1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "No son registros vivos del módulo 21: 3\n");
    // An answer the program never asked for: the script and the program disagree.
    run = exec({"--ids", "6", "--answer", "no", "no", "EditAuthorized1"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, "Respuestas sin usar: --answer no\n");
    EXPECT_EQ(sql(authorized), "DocumentID\tAuthorized\n3\t0\n6\t-1\n7\t0\n");

    // The status dialog, filled and confirmed.
    sql("UPDATE engModuleParameter SET Value = 'CheckStatus' WHERE ModuleID = 21 AND ParameterKey = "
        "'StatusExtraComboGroup'");
    run = exec({"--ids", "6,7", "--set", "frmChangeDocumentStatus.cboNewDocumentStatus=Depositado", "--press",
                "frmChangeDocumentStatus.cmdOK", "ChangeDocumentStatus"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "[frmChangeDocumentStatus] opened\n[frmChangeDocumentStatus] closed: pressed cmdOK\n");
    EXPECT_EQ(sql("SELECT DocumentID, StatusExtraID FROM docDocument WHERE DocumentID IN (6, 7) ORDER BY 1"),
              "DocumentID\tStatusExtraID\n6\t203\n7\t203\n");
    // A value the combo does not hold: exit 2 and the dialog cancelled.
    run = exec({"--ids", "6", "--set", "frmChangeDocumentStatus.cboNewDocumentStatus=Perdido", "--press",
                "frmChangeDocumentStatus.cmdOK", "ChangeDocumentStatus"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "[frmChangeDocumentStatus] opened\n[frmChangeDocumentStatus] closed: cancelled\n");
    EXPECT_EQ(run.err, "Valor que la lista no tiene (Perdido): frmChangeDocumentStatus.cboNewDocumentStatus\n");

    // A document opened off screen, a ribbon command run on it, its caption read back.
    // The checks before the save ask about the CFDi 3.3 use and the payment method PUE with 99 (the
    // load selects the stored codes, so the document is given PUE and no use first).
    sql("UPDATE docDocumentCFD SET MetodoPago = 'PUE', ReceptorUsoCFDI = NULL WHERE DocumentID = 6");
    run = exec({"--open", "6", "--answer", "yes", "yes", "Save", "--print", "Window.Caption"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        run.out,
        "CFDI 3.3: No seleccionó un uso de CFDI Receptor ¿Desea usar el predeterminado?\n"
        "Validación: Se ha seleccionado el método de pago PUE (Pago en una sola exhibición) y la forma de pago 99 "
        "(Por definir) las cuales no se recomiendan ya que se considerará que el CFDI ya está pagado.\r\n"
        "¿Desea continuar?\n"
        "Window.Caption=Factura No.1 (Serie F)\n");
    const std::string row = sql("SELECT * FROM docDocument WHERE DocumentID = 6");
    run = exec({"--open", "6", "--set", "ucGeneral.txtNope=1", "Save"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "Control desconocido: ucGeneral.txtNope\n");  // the window carries the editor
    run = exec({"--open", "6", "NoSuchCommand"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "Comando desconocido: NoSuchCommand\n");
    EXPECT_EQ(sql("SELECT * FROM docDocument WHERE DocumentID = 6"), row);
    run = exec({"--new", "--print", "Window.Caption"});
    EXPECT_EQ(run.out, "Window.Caption=Nueva factura\n") << run.err;

    // The host's own tools, late-bound on Document.clsMain: the opening-balance import asks for its
    // workbook, and a file dialog left without answer ends it with no message.
    run = exec({"--host", "ImportarSaldosIniciales"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "[file] Importar archivo Excel: cancelled\n");
    run = exec({"--host", "NoSuchTool", "1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "Document.clsMain no tiene el miembro NoSuchTool\n");
}

TEST_F(SuiteProgram, ExecRefusesWhatItCannotRun) {
    ASSERT_EQ(runSuite({"--new-database", file}).status, 0);
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{"--database", file, "exec", "--module", "9999", "Save"}, 1},  // no such module
        {{"--database", file, "exec", "--module", "1", "Save"}, 1},     // customers: not a documents module
        {{"--database", file, "exec", "Save"}, 2},                      // no module
        {{"--database", file, "exec", "--module", "21"}, 2},            // no command
        {{"--database", file, "exec", "--module", "21", "--answer", "maybe", "Save"}, 2},
        {{"--database", (dir / "missing.db").string(), "exec", "--module", "21", "Save"}, 1},
    };
    for (const auto& c : cases) {
        const SuiteRun run = runSuite(c.args);
        EXPECT_EQ(run.status, c.status) << c.args.back() << " " << run.err;
        EXPECT_FALSE(run.err.empty());
    }
}

#endif
