// The account statement commands run as the host's list runs them: the filter dialog offscreen,
// its checks, filter and OK rule, and the workbook written to the user's export folder; the
// progress window closed on every way out.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../FinanceFixture.h"
#include "MassiveScript.h"
#include "finance/BusinessEntityFilter.h"
#include "finance/ExportEstadoDeCuenta.h"
#include "finance/ui/InstallFinanceWindows.h"
#include "finance/ui/frmFilterBusinessEntity.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/ProgressWindow.h"
#include "runtime/Error.h"
#include "support/XlsxReader.h"

namespace fs = std::filesystem;

namespace {

// Runs the statement commands against three customers, 10, 11 and 12, each with one open invoice
// of 1,000. SetUp installs the form services and the tools, run() drives a command with a scripted
// user, and workbooks() and progressOpen() tell what it left behind.
class StatementDialog : public FinanceDb {
protected:
    void SetUp() override {
        FinanceDb::SetUp();
        services = ui::installFormServices(*eng);
        finance::installStatementTools();
        // A private export folder for this test.
        oldTmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        // The path is worked out before TMPDIR changes, because temp_directory_path() reads that
        // variable. The process id keeps parallel test programs apart; tests within one process
        // share the name, so leftovers are removed first.
        tmp = fs::temp_directory_path() / ("stmt-ui-" + std::to_string(::getpid()));
        fs::remove_all(tmp);
        fs::create_directories(tmp);
        ::setenv("TMPDIR", tmp.c_str(), 1);
        exec("INSERT INTO engModule (ModuleID, ModuleName, DLL) VALUES (803, 'Facturas', 'Document')");
        exec("INSERT INTO engModule (ModuleID, ModuleName) VALUES (901, 'Factura')");
        exec(
            "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES "
            "(901, 'DocRecipient', '1'), (901, 'FinancialAffectation', '1')");
        exec(
            "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (100, 'Alfa Uno'), "
            "(101, 'Beta Dos'), (102, 'Gama Tres')");
        exec(
            "INSERT INTO orgCustomer (CustomerID, BusinessEntityID, OwnedBusinessEntityID) VALUES (10, 100, 1), "
            "(11, 101, 1), (12, 102, 1)");
        // Braced initialisers are evaluated left to right, so id++ in the last one runs after the
        // first has read id: party 100 gets document 50 with folio 50, 101 gets 51 and 102 gets
        // 52.
        int id = 50;
        for (int party : {100, 101, 102})
            exec(
                "INSERT INTO docDocument (DocumentID, OwnedBusinessEntityID, BusinessEntityID, ModuleID, "
                "DateDocument, Total, Rate, CurrencyID, Balance, TotalPaid, FolioPrefix, Folio, DocRecipientID, "
                "StatusPaidID) VALUES (?, 1, ?, 901, '2026-03-02 00:00:00', 1000, 1, 1, 1000, 0, 'F', ?, 1, 2)",
                {rt::Variant(id), rt::Variant(party), rt::Variant(std::to_string(id++))});
    }
    // The module state and the environment outlive the fixture, so ids or a folder left here would
    // reach the next test.
    void TearDown() override {
        services->CloseFrmStatusActivity();
        document::moduleState().AllIDs.clear();
        document::moduleState().ModuleID = 0;
        if (oldTmp.empty())
            ::unsetenv("TMPDIR");
        else
            ::setenv("TMPDIR", oldTmp.c_str(), 1);
        fs::remove_all(tmp);
        FinanceDb::TearDown();
    }
    // Looks where the export writes under the private TMPDIR: documents-1000/Excel for user id
    // 1000. A missing folder, or a plain file in its place, gives an empty list, so callers can
    // ask for no workbook without preparing anything.
    std::vector<fs::path> workbooks() const {
        std::vector<fs::path> out;
        const fs::path dir = tmp / ("documents-" + std::to_string(::getuid())) / "Excel";
        if (fs::is_directory(dir))
            for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path());
        return out;
    }
    // Puts the list's module and selected ids where the command reads them, then returns the log
    // of dialogs, messages and opened files. The check is EXPECT because ASSERT needs a function
    // returning void.
    std::string run(const char* command, MassiveScript& script, std::int32_t module, const std::string& ids) {
        document::moduleState().ModuleID = module;
        document::moduleState().AllIDs = ids;
        ui::ScopedScriptedUser scoped(script.user);
        EXPECT_TRUE(document::commands::runTool(command));
        return script.seen();
    }
    bool progressOpen() const {
        ui::ProgressWindow* w = services->progressWindow();
        return w && w->isVisible();
    }
    static std::vector<std::string> checked(const finance::frmFilterBusinessEntity& dlg) {
        std::vector<std::string> out;
        for (int i = 0; i < dlg.lstBusinessEntities->ListCount(); ++i)
            if (dlg.lstBusinessEntities->isChecked(i)) out.push_back(dlg.lstBusinessEntities->List(i).toStdString());
        return out;
    }

    std::shared_ptr<ui::QtFormServices> services;
    std::string oldTmp;
    fs::path tmp;
};

}  // namespace

// The ids are CustomerID values, not parties: 10 and 12 lead to entities 100 and 102. They arrive
// checked, so the script presses OK without checking anything.
TEST_F(StatementDialog, FromTheCustomersModuleTwoSelectedCustomersMakeTwoBlocks) {
    MassiveScript script;
    script.steps("frmFilterBusinessEntity", {"cboTipoReporte=Por fecha", "!cmdOK"});
    const std::string seen = run("ExportEstadoDeCuentaCliente", script, 1, "10, 12");
    // The dialog, then the workbook opened, and no message.
    EXPECT_EQ(
        seen.rfind("[frmFilterBusinessEntity] opened\n[frmFilterBusinessEntity] closed: pressed cmdOK\n[open] ", 0), 0u)
        << seen;
    // Opened, closed and the opened workbook make three lines; a message would add a fourth.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), '\n'), 3) << seen;
    EXPECT_FALSE(progressOpen());
    const auto books = workbooks();
    ASSERT_EQ(books.size(), 1u);
    const xlsxtest::Sheet sheet = xlsxtest::readFirstSheet(books[0].string());
    // Party names and the grand total are both looked up in column C, and has() counts cells equal
    // to the whole text, so a 1 means one block and no repeat.
    std::vector<std::string> columnC;
    for (int r = 1; r <= sheet.rows; ++r) columnC.push_back(sheet.at(r, 3));
    const auto has = [&](const std::string& t) { return std::count(columnC.begin(), columnC.end(), t); };
    EXPECT_EQ(has("Alfa Uno"), 1);
    EXPECT_EQ(has("Gama Tres"), 1);
    EXPECT_EQ(has("Beta Dos"), 0);
    EXPECT_EQ(has("Total General: "), 1);
    EXPECT_EQ(sheet.at(1, 1), "Estado de cuenta Cliente: ");
    // Nothing was saved: the stored status stays.
    EXPECT_EQ(rt::CLng(scalar("SELECT StatusPaidID FROM docDocument WHERE DocumentID=50")), 2);
}

TEST_F(StatementDialog, PreselectionOnlyFromTheCustomersModule) {
    for (std::int32_t module : {1, 803}) {
        SCOPED_TRACE(module);
        // The blanks and the trailing comma are part of the case: they must still read as
        // customers 10 and 11, whose parties are Alfa Uno and Beta Dos. With module 803 the same
        // text gives no preselection.
        finance::BusinessEntityFilter filter("Cliente", finance::statementPreselection("Cliente", module, " 10 , 11,"));
        finance::frmFilterBusinessEntity dlg(filter);
        dlg.init();
        EXPECT_EQ(checked(dlg),
                  module == 1 ? (std::vector<std::string>{"Alfa Uno", "Beta Dos"}) : std::vector<std::string>{});
    }
}

// Follows the checks through a filter and back. The list in name order is Alfa Uno, Beta Dos,
// Cliente por identificar, Gama Tres.
TEST_F(StatementDialog, ChecksSurviveTheFilterAndMakeTheSelection) {
    finance::BusinessEntityFilter filter("Cliente", "");
    finance::frmFilterBusinessEntity dlg(filter);
    dlg.init();
    dlg.show();
    ASSERT_EQ(dlg.lstBusinessEntities->ListCount(), 4);  // with "Cliente por identificar"
    dlg.cmdBusinessEntitySelectAll->click();
    EXPECT_EQ(dlg.choice().parties, "*");
    dlg.txtFilter->setText("Tres");
    // Only shown rows count: Tres leaves Gama Tres, entity 102, and even with all shown rows
    // checked a filtered list gives ids, not the star.
    EXPECT_EQ(dlg.choice().parties, "102");
    // Unselecting under the filter clears Gama Tres alone; the three hidden checks come back with
    // the full list.
    dlg.cmdBusinessEntityUnselectAll->click();
    dlg.txtFilter->setText("");
    EXPECT_EQ(checked(dlg), (std::vector<std::string>{"Alfa Uno", "Beta Dos", "Cliente por identificar"}));
    EXPECT_EQ(dlg.choice().parties, "100,101,2");
    EXPECT_FALSE(dlg.choice().from.has_value());
    EXPECT_FALSE(dlg.choice().to.has_value());
    // Both bounds start without a value. Once the start date is set and its box checked, bound()
    // writes 1 March 2026 as 20260301.
    dlg.dtpFechaStart->setValue(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
    dlg.dtpFechaStart->setChecked(true);
    EXPECT_EQ(finance::BusinessEntityFilter::bound(dlg.choice().from), "20260301");
    dlg.close();
}

TEST_F(StatementDialog, OkWithNoPartyCheckedIsRefusedAndTheDialogStays) {
    finance::BusinessEntityFilter filter("Cliente", "");
    finance::frmFilterBusinessEntity dlg(filter);
    dlg.init();
    dlg.show();
    // Nothing is checked yet, so OK has to leave Cancelled at true: a caller reading it must not
    // take the dialog for accepted.
    dlg.cmdOK->click();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_TRUE(dlg.Cancelled);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Estado de cuenta");
    dlg.lstBusinessEntities->setChecked(0, true);
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_FALSE(dlg.Cancelled);
}

namespace {

// A party filter whose refill or check fails on demand, as a failing lookup would.
class StatementFailingFilter : public finance::BusinessEntityFilter {
public:
    using BusinessEntityFilter::BusinessEntityFilter;
    // Read at each call, so a test can switch a failure on and off while the dialog is open.
    bool failFill = false, failMark = false;
    std::vector<Entry> fill(std::string_view filter) const override {
        if (failFill) rt::raise(rt::err::PathFileAccess, "Lista de empresas no disponible");
        return BusinessEntityFilter::fill(filter);
    }
    void setMarked(std::int32_t BusinessEntityID, bool marked) override {
        if (failMark) rt::raise(rt::err::PathFileAccess, "Marca no guardada");
        BusinessEntityFilter::setMarked(BusinessEntityID, marked);
    }
};

}  // namespace

TEST_F(StatementDialog, AFailingHandlerIsToldAndTheDialogKeepsItsListAndChecks) {
    // The dialog works on this very object, which is why the flags set below reach it; it is
    // declared first so that it outlives the dialog.
    StatementFailingFilter filter("Cliente", "");
    finance::frmFilterBusinessEntity dlg(filter);
    dlg.init();
    dlg.show();
    dlg.lstBusinessEntities->setChecked(1, true);  // Beta Dos

    // A refill that fails: told under the dialog's title, the list and its checks stay.
    filter.failFill = true;
    // Setting the text triggers the refill. Had it worked, only Alfa Uno would be listed, so four
    // rows below show that the old list was kept.
    dlg.txtFilter->setText("Alfa");
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Estado de cuenta");
    EXPECT_NE(messages.last().text.find("Lista de empresas no disponible"), std::string::npos);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.lstBusinessEntities->ListCount(), 4);
    EXPECT_EQ(checked(dlg), std::vector<std::string>{"Beta Dos"});

    // A check that cannot be kept is told too.
    filter.failFill = false;
    filter.failMark = true;
    dlg.lstBusinessEntities->setChecked(0, true);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_NE(messages.last().text.find("Marca no guardada"), std::string::npos);
    filter.failMark = false;
    // Row 0 is unchecked with the failure off, so that the final selection depends only on Beta
    // Dos and the check made next.
    dlg.lstBusinessEntities->setChecked(0, false);
    messages.clear();

    // Still usable: a check made now survives the next refills.
    dlg.lstBusinessEntities->setChecked(3, true);  // Gama Tres
    dlg.txtFilter->setText("a");
    dlg.txtFilter->setText("");
    EXPECT_EQ(checked(dlg), (std::vector<std::string>{"Beta Dos", "Gama Tres"}));
    EXPECT_EQ(messages.count(), 0u);
    dlg.cmdOK->click();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.choice().parties, "101,102");
}

TEST_F(StatementDialog, CancelInTheProgressWindowWritesNoFileAndClosesIt) {
    // The user presses Cancel once the writer (not the loader) announces its second row.
    bool writing = false, pressed = false;
    QTimer watcher;
    // The command blocks inside run(), so the press has to come from a timer that fires when the
    // progress window lets events through.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        ui::ProgressWindow* w = services->progressWindow();
        if (!w) return;
        // writing stays set because the same label goes on to show the row count looked for below.
        if (w->messageLabel()->text() == "Creando archivo Excel...") writing = true;
        // The trailing blank and the start of the text matter: 12 de would not match. pressed
        // keeps later ticks from clicking again.
        if (writing && !pressed && w->messageLabel()->text().startsWith("2 de ") && w->cancelButton()->isVisible()) {
            pressed = true;
            w->cancelButton()->click();
        }
    });
    watcher.start(0);
    MassiveScript script;
    script.steps("frmFilterBusinessEntity", {"cboTipoReporte=Por fecha", "!cmdBusinessEntitySelectAll", "!cmdOK"});
    const std::string seen = run("ExportEstadoDeCuentaCliente", script, 803, "");
    watcher.stop();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(seen, "[frmFilterBusinessEntity] opened\n[frmFilterBusinessEntity] closed: pressed cmdOK\n");
    EXPECT_TRUE(workbooks().empty());
    EXPECT_FALSE(progressOpen());
}

TEST_F(StatementDialog, AWorkbookThatCannotBeMadeIsToldAndLeavesNoFile) {
    // The export folder's place is taken by a file.
    const fs::path mine = tmp / ("documents-" + std::to_string(::getuid()));
    fs::create_directories(mine);
    // With a plain file named Excel in the way, no folder of that name can be made for the
    // workbook.
    std::ofstream(mine / "Excel") << "x";
    MassiveScript script;
    script.steps("frmFilterBusinessEntity", {"!cmdBusinessEntitySelectAll", "!cmdOK"});
    const std::string seen = run("ExportEstadoDeCuentaCliente", script, 803, "");
    EXPECT_EQ(seen.find("[open]"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\nEstado de Cuenta: No se pudo crear el libro"), std::string::npos) << seen;
    EXPECT_TRUE(workbooks().empty());
    EXPECT_FALSE(progressOpen());
}

TEST_F(StatementDialog, CancelInTheDialogLoadsNothing) {
    MassiveScript script;
    script.steps("frmFilterBusinessEntity", {"!cmdCancel"});
    const std::string seen = run("ExportEstadoDeCuentaProveedor", script, 803, "");
    EXPECT_EQ(seen, "[frmFilterBusinessEntity] opened\n[frmFilterBusinessEntity] closed: pressed cmdCancel\n");
    EXPECT_TRUE(workbooks().empty());
    EXPECT_FALSE(progressOpen());
}
