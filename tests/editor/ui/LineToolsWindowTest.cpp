// The editor's line tools in the document window of the demo invoice (document 7, three stored
// lines), run through the dispatcher as the ribbon runs them: the recovery date dialog, the
// colour mix of a line, the grid out to a workbook read back, lines in from the import dialog and
// lot labels into the printer's test file.
#include <gtest/gtest.h>

#include <map>

#include <QApplication>
#include <QDateTimeEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

#include "EditorWindowTest.h"
#include "editor/ImportFromExcel.h"
#include "editor/ui/ItemsGridController.h"
#include "editor/ui/frmRecoveringDate.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Values.h"
#include "platform/office/LabelPrinter.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/DateTime.h"
#include "support/ServiceStandIns.h"
#include "support/XlsxReader.h"

namespace linetoolswindowtest {

namespace fs = std::filesystem;
using windowtest::kInvoices;

// Each test opens a document window through the base fixture, changes the grid or the lines in
// memory, sends one ribbon command through run or runScripted, and then checks up to four places:
// the grid, the line collection, the stored rows and the text in out. The collection and the grid
// are separate, so a line changed directly in memory needs BindItemsToGrid before the grid is
// used. The stored rows change with the lines' Save, so a test can check memory first and the
// database afterwards.
class LineToolsWindow : public editortest::EditorWindow {
protected:
    // The job file is set through a free function, outside the fixture, so it is cleared here to
    // keep one test's path from reaching the next.
    void TearDown() override {
        office::setLabelJobFile("");
        EditorWindow::TearDown();
    }
    void run(const char* command) {
        std::int32_t module = kInvoices;
        document::ExecuteFunction(window ? window : current(), command, module);
    }
    // Runs a command with a scripted user; what it printed.
    std::string runScripted(const char* command, ui::ScriptedUser& user) {
        // The scripted user is in force for this one command. The result is everything in out so
        // far, so a test that runs several commands and searches the text has to empty out in
        // between.
        ui::ScopedScriptedUser scope(user);
        run(command);
        return out.str();
    }
    ui::ScriptedUser::DialogStep step(ui::ScriptedUser::DialogStep::Kind kind, const char* control,
                                      std::string value = {}) {
        // The control name must parse, because the result is dereferenced without a check.
        return {kind, *ui::parseControlName(control), std::move(value)};
    }
    std::string storedDates() {
        // The inner query sorts the rows before they are joined, which gives one comparable string
        // such as "1=2025-03-05 2=-". The substr drops any time part, and a line without a date
        // shows as "-".
        return value(
            "SELECT group_concat(LineNumber || '=' || IFNULL(substr(RecoveringDate, 1, 10), '-'), ' ') FROM "
            "(SELECT * FROM docDocumentItem WHERE DocumentID = 7 ORDER BY LineNumber)");
    }
    std::string memoryDates(editor::ucGeneral& p) {
        // This local hides the fixture's out stream. Each line adds its date or "-" and then a
        // space, so three undated lines give "- - - " with a trailing space.
        std::string out;
        for (const auto& l : p.items().DocumentItems())
            out += (l->RecoveringDate.isNull() || l->RecoveringDate.isEmpty()
                        ? std::string("-")
                        : rt::isoDate(rt::CDate(l->RecoveringDate))) +
                   " ";
        return out;
    }
    // Adds a line that exists in memory and not in the database. The rebind at the end gives it
    // its grid row: on document 7, with three stored lines, it becomes row 4.
    void addNewLine(editor::ucGeneral& p, std::int32_t product) {
        std::string key = "IDNew";
        auto l = p.items().DocumentItems().Add(key);
        l->ProductID = product;
        l->Quantity = 1;
        l->Description = "Nueva";
        p.itemsGrid().BindItemsToGrid();
    }
    // Whether a document window of the module shows the record.
    static bool windowShows(std::int32_t moduleID, std::int32_t id) {
        for (const auto& w : document::loadedDocumentWindows())
            if (w->ModuleID() == moduleID && w->ID == id) return true;
        return false;
    }
    // Searches the recorded messages as well as the printed text, since a notice could turn up in
    // either. A caller that ran without a scripted user passes an empty text, and then the
    // messages alone count.
    static void noNotAvailable(const ui::MessageRecorder& messages, const std::string& printed, const char* command) {
        for (const auto& e : messages.entries())
            EXPECT_EQ(e.text.find("todavía no está disponible"), std::string::npos) << command;
        EXPECT_EQ(printed.find("todavía no está disponible"), std::string::npos) << command;
    }
    std::ostringstream out;
    // The window the commands run in (the last one opened when none is set).
    std::shared_ptr<document::frmMainObject> window;
};

// ---- Recovery date ------------------------------------------------------------------------------

TEST_F(LineToolsWindow, ApplyingTheDateReachesEveryLineKeepsTheRowAndIsSavedWithTheLines) {
    editor::ucGeneral& p = open(7);
    addNewLine(p, 1);
    // A row other than the first, so that a command which reset the selection would show in the
    // Row check below.
    p.grid().setRow(2);
    ui::ScriptedUser user(out);
    using K = ui::ScriptedUser::DialogStep::Kind;
    // The steps are queued before the command runs, because they are played while its dialog is
    // open.
    user.addDialogStep(step(K::Set, "frmRecoveringDate.dtpRecoveringDate", "2025-03-05"));
    user.addDialogStep(step(K::Press, "frmRecoveringDate.cmdRecoveringDate"));
    const std::string printed = runScripted("RecoveryDate", user);
    noNotAvailable(messages, printed, "RecoveryDate");
    EXPECT_EQ(memoryDates(p), "2025-03-05 2025-03-05 2025-03-05 2025-03-05 ");
    EXPECT_EQ(p.grid().Row(), 2);
    EXPECT_EQ(p.grid().ItemCount(), 4);
    // The lines' own save writes the dates.
    p.items().DocumentItems().Save(7);
    // The line added in memory is stored as number 4, with the same date as the three older ones.
    EXPECT_EQ(storedDates(), "1=2025-03-05 2=2025-03-05 3=2025-03-05 4=2025-03-05");
}

TEST_F(LineToolsWindow, CancelAndTheCloseBoxChangeNothing) {
    editor::ucGeneral& p = open(7);
    {
        ui::ScriptedUser user(out);
        using K = ui::ScriptedUser::DialogStep::Kind;
        // A date is chosen before Cancel is pressed, so the unchanged lines show that the choice
        // was dropped and not merely that none was made.
        user.addDialogStep(step(K::Set, "frmRecoveringDate.dtpRecoveringDate", "2025-03-05"));
        user.addDialogStep(step(K::Press, "frmRecoveringDate.cmdCancel"));
        runScripted("RecoveryDate", user);
    }
    EXPECT_EQ(memoryDates(p), "- - - ");
    // The frame's close box, as a person would close it.
    bool closed = false;
    // The timer is set before the command because run returns after the dialog has closed; the
    // callback fires inside the dialog's event loop. If no such dialog is visible at that moment,
    // closed stays false and the check after run fails.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<editor::frmRecoveringDate*>(w); d && d->isVisible()) {
                d->dtpRecoveringDate->setDate(QDate(2025, 3, 5));
                closed = d->close();
            }
    });
    run("RecoveryDate");
    EXPECT_TRUE(closed);
    EXPECT_EQ(memoryDates(p), "- - - ");
    // Saving afterwards shows that no date was waiting in the lines to be written later.
    p.items().DocumentItems().Save(7);
    EXPECT_EQ(storedDates(), "1=- 2=- 3=-");
}

TEST(RecoveringDateDialog, CaptionsAndTheCurrentDateOnLoad) {
    editor::frmRecoveringDate d;
    d.init();
    EXPECT_EQ(d.windowTitle().toStdString(), "Recuperación de mercancía");
    EXPECT_EQ(d.lblRecoveringDate->text().toStdString(), "Fecha de recuperación");
    EXPECT_EQ(d.cmdRecoveringDate->text().toStdString(), "&Aplicar fecha");
    EXPECT_EQ(d.cmdCancel->text().toStdString(), "&Cancelar");
    EXPECT_EQ(d.dtpRecoveringDate->date(), QDate::currentDate());
    // The flag is already true after init, before any button has been pressed.
    EXPECT_TRUE(d.Cancelled);
    // The buttons in order from left to right.
    EXPECT_LT(d.cmdRecoveringDate->x(), d.cmdCancel->x());
}

// ---- Colour mix -------------------------------------------------------------------------------------

// Product 1 (line 1 of the invoice) is a colour mix of products 2 and 7; the sub-documents go to
// module 977 "Coloraciones" and their windows open under module 20.
class ColorMixWindow : public LineToolsWindow {
protected:
    void SetUp() override {
        LineToolsWindow::SetUp();
        exec("INSERT INTO engModule (ModuleID, ModuleName, DLL) VALUES (977, 'Coloraciones', 'Document')");
        // Two modules are set up: 977 gets the parameters for the mix documents themselves, while
        // module 21 names 20 as the module whose window shows them.
        exec(
            "INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, Value) VALUES (977, 'General', "
            "'DocumentTypeID', '47'), (977, 'General', 'DocRecipient', '0'), (21, 'General', 'ColorMixModuleID', "
            "'20')");
        // The category has the same text as the name of module 977, the module in which the test
        // expects the mix.
        exec("UPDATE orgProduct SET Category1 = 'Coloraciones' WHERE ProductID = 1");
        exec(
            "INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity, Description, UnitPrice, Total, "
            "ProductKey) VALUES (1, 2, 3, 'Desarmador', 5, 15, 'DES-PH2'), (1, 7, 1, 'Kit', 20, 20, 'KIT-BAS')");
    }
    // Reads the stored link of row 21, the invoice's first line. A missing link reads as 0, so a
    // result above 0 means that a mix was linked.
    std::int32_t link() {
        return std::stoi(value("SELECT IFNULL(ColorMixDocumentID, 0) FROM docDocumentItem WHERE DocumentItemID = 21"));
    }
    std::string mixes() { return value("SELECT COUNT(*) FROM docDocument WHERE Title = 'Coloración'"); }
    // Reads the property by name from the panel's object; its answer follows the grid's current
    // row.
    static bool can(editor::ucGeneral& p) {
        return rt::CBool(rt::getProperty(rt::Variant(p.object()), "CanOpenColorMix"));
    }
};

TEST_F(ColorMixWindow, TheLineOfAMixProductMakesLinksAndOpensItsMixOnce) {
    editor::ucGeneral& p = open(7);
    // The command opens a second window, which would then be current(). Holding on to the
    // invoice's window makes the second call below run on the invoice again.
    window = current();
    p.grid().setRow(2);
    EXPECT_FALSE(can(p));
    p.grid().setRow(1);
    EXPECT_TRUE(can(p));

    run("OpenColorMix");
    noNotAvailable(messages, "", "OpenColorMix");
    const std::int32_t mix = link();
    ASSERT_GT(mix, 0);
    // The expected text has the form module:party:products. The mix lies in 977, takes the party
    // of document 7, and has one line for each component, products 2 and 7.
    EXPECT_EQ(value("SELECT ModuleID || ':' || BusinessEntityID || ':' || (SELECT group_concat(ProductID) FROM "
                    "docDocumentItem WHERE DocumentID = ?) FROM docDocument WHERE DocumentID = ?",
                    {rt::Variant(mix), rt::Variant(mix)}),
              "977:" + value("SELECT BusinessEntityID FROM docDocument WHERE DocumentID = 7") + ":2,7");
    // Opened under the module of the window's parameter, on its own window.
    EXPECT_TRUE(windowShows(20, mix));
    // The line in memory holds the link: the lines' next save keeps it.
    EXPECT_EQ(p.items().line(1)->ColorMixDocumentID, mix);
    p.items().DocumentItems().Save(7);
    EXPECT_EQ(link(), mix);

    // The second call opens the same mix and makes nothing.
    run("OpenColorMix");
    EXPECT_EQ(mixes(), "1");
}

TEST_F(ColorMixWindow, ALineNotSavedYetMakesNothing) {
    editor::ucGeneral& p = open(7);
    addNewLine(p, 1);
    p.grid().setRow(4);
    // The product alone decides whether the command is offered, so it is true for the unsaved line
    // too; the refusal comes when the command runs.
    EXPECT_TRUE(can(p));
    run("OpenColorMix");
    EXPECT_EQ(messages.last().text, "Guarde el documento antes de abrir la coloración de esta línea.");
    EXPECT_EQ(mixes(), "0");
    EXPECT_EQ(p.items().line(4)->ColorMixDocumentID, 0);
}

// ---- Excel export and import ------------------------------------------------------------------------

TEST_F(LineToolsWindow, TheExportedWorkbookHoldsTheVisibleColumnsAsTheGridShowsThem) {
    // Document 7 has three lines and 0 is a new document, which covers the export of a grid
    // without stored lines.
    for (std::int32_t id : {7, 0}) {
        editor::ucGeneral& p = open(id);
        // Without this the second pass would find the "[open] " entry of the first one and look
        // for a file already removed.
        out.str("");
        ui::ScriptedUser user(out);
        const std::string printed = runScripted("ExportExcelFile", user);
        noNotAvailable(messages, printed, "ExportExcelFile");
        const auto at = printed.find("[open] ");
        ASSERT_NE(at, std::string::npos) << printed;
        // Skips the seven characters of "[open] " and takes the rest of that printed line as the
        // path.
        std::string path = printed.substr(at + 7);
        path = path.substr(0, path.find('\n'));
        ASSERT_TRUE(fs::exists(path)) << path;
        EXPECT_EQ(fs::path(path).extension(), ".xlsx");

        const xlsxtest::Sheet sheet = xlsxtest::readFirstSheet(path);
        const ui::UnboundGrid& g = p.grid();
        const std::vector<int> visible = g.visibleColumns();
        ASSERT_FALSE(visible.empty());
        EXPECT_EQ(sheet.columns, static_cast<int>(visible.size()));
        // The extra row is the header with the captions, so grid row r is found in sheet row r +
        // 1.
        EXPECT_EQ(sheet.rows, 1 + g.ItemCount()) << id;
        // Numbers where the grid holds numbers (lists and check boxes show words: their text),
        // in the format the grid shows them with; everything else as the grid shows it.
        int numbers = 0;
        std::map<std::string, std::string> formats;  // by caption
        for (std::size_t c = 0; c < visible.size(); ++c) {
            // Sheet columns count from 1 over the visible columns alone, while visible[c] is the
            // grid's own column index. The two drift apart as soon as a column is hidden.
            const int column = static_cast<int>(c) + 1;
            const ui::GridColumn& col = g.column(visible[c]);
            const std::string caption = g.columnCaption(visible[c]).toStdString();
            EXPECT_EQ(sheet.at(1, column), caption);
            const bool words =
                col.HasValueList() || col.EditType() == ui::GridEditType::CheckBox || g.columnDropDown(visible[c]);
            for (int r = 1; r <= g.ItemCount(); ++r) {
                const rt::Variant raw = g.value(r, visible[c]);
                if (raw.isNumber() && raw.type() != rt::VarType::Boolean && !words) {
                    ASSERT_TRUE(sheet.isNumber(r + 1, column))
                        << caption << " row " << r << ": " << sheet.at(r + 1, column);
                    EXPECT_NEAR(std::stod(sheet.at(r + 1, column)), raw.toDouble(), 1e-9) << caption;
                    formats[caption] = sheet.formatAt(r + 1, column);
                    ++numbers;
                } else {
                    EXPECT_EQ(sheet.at(r + 1, column), g.formattedValue(r, visible[c]).toStdString()) << r << "," << c;
                }
            }
        }
        if (id == 7) {
            // At least four numeric columns in each of the three rows, so the number branch above
            // cannot have been skipped unnoticed.
            EXPECT_GE(numbers, 3 * 4);
            EXPECT_EQ(formats["Cantidad"], "General");
            EXPECT_EQ(formats["Precio Unitario"], "#,##0.00");
            EXPECT_EQ(formats["Total"], "#,##0.00");
            EXPECT_EQ(formats["Descuento"], "0.00%");
            EXPECT_EQ(g.ItemCount(), 3);
            bool found = false;
            for (const auto& [cell, text] : sheet.cells) found = found || text == "Martillo de uña 16 oz";
            EXPECT_TRUE(found);
        }
        fs::remove(path);
        closeWindow(*current());
    }
}

class ExcelImportWindow : public LineToolsWindow {
protected:
    void SetUp() override {
        LineToolsWindow::SetUp();
        workbook = (fs::path(settingsDir.path().toStdString()) / "lineas.xlsx").string();
        // A two-byte stub is enough, because the service below builds its lines itself and does
        // not read the file.
        std::ofstream(workbook) << "PK";
        // Stands in for the import dialog: it counts its calls, keeps the request, and returns two
        // lines of 2 x 100. They carry a tax type but no TaxPerc, which the import has to fill in.
        dialog.emplace(
            std::make_shared<testsupport::ExcelImportDialogFn>([this](const editor::ExcelImportRequest& request) {
                ++shown;
                asked = request;
                auto list = std::make_shared<model::clsDocumentItems>();
                for (int product : {2, 7}) {
                    std::string key = "IDNew";
                    auto l = list->Add(key);
                    l->ProductID = product;
                    l->TaxTypeID = 16;
                    l->Quantity = 2;
                    l->UnitPrice = 100;
                    l->Total = 200;
                    l->Description = "Importado";
                }
                return list;
            }));
    }
    std::string workbook;
    editor::ExcelImportRequest asked;
    int shown = 0;
    // Declared last, so it is destroyed before the members its callback writes to. It is optional
    // so that SetUp can create it after the base fixture is ready.
    std::optional<document::ScopedService<editor::ExcelImportDialogService>> dialog;
};

TEST_F(ExcelImportWindow, TheDialogsLinesAreAppendedAndTheTotalsFollow) {
    editor::ucGeneral& p = open(7);
    const double before = p.state().Total;
    ui::ScriptedUser user(out);
    user.addFile(workbook);
    const std::string printed = runScripted("ImportExcelFile", user);
    noNotAvailable(messages, printed, "ImportExcelFile");
    EXPECT_NE(printed.find("[file] Importar archivo Excel: " + workbook), std::string::npos) << printed;
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(asked.sFile, workbook);
    EXPECT_EQ(asked.SupplierID, 0);
    ASSERT_EQ(p.grid().ItemCount(), 5);
    std::string ids;
    for (const auto& l : p.items().DocumentItems())
        ids += std::to_string(l->DocumentItemID) + ":" + engine::textOf(rt::Variant(l->TaxPerc)) + " ";
    // The stored lines keep their identifiers, while the two new ones carry the negative numbers
    // -1 and -2. All five show 0.16, including the imported lines that came without a rate.
    EXPECT_EQ(ids, "21:0.16 22:0.16 23:0.16 -1:0.16 -2:0.16 ");
    // Two lines of 200 make 400, and 16 % tax adds 64, hence 464.
    EXPECT_NEAR(p.state().Total, before + 464, 0.005);
}

TEST_F(ExcelImportWindow, ACancelledFileChoiceOnlyRebindsTheGrid) {
    editor::ucGeneral& p = open(7);
    // No file is queued for this user, so the file choice ends as cancelled.
    ui::ScriptedUser user(out);
    const std::string printed = runScripted("ImportExcelFile", user);
    EXPECT_NE(printed.find("[file] Importar archivo Excel: cancelled"), std::string::npos) << printed;
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(p.grid().ItemCount(), 3);
    EXPECT_EQ(p.items().DocumentItems().Count(), 3);
}

// ---- Lot labels --------------------------------------------------------------------------------------

TEST_F(LineToolsWindow, TwoSelectedRowsPrintTheirLabelsFromTheTemplatesFolder) {
    const fs::path folder = fs::path(settingsDir.path().toStdString()) / "plantillas";
    fs::create_directories(folder);
    std::ofstream(folder / "lote.prn", std::ios::binary) << "[ProductKey];[Lot];[BarcodeLote]";
    const std::string job = (folder / "job.prn").string();
    office::setLabelJobFile(job);
    const char* previous = std::getenv("DOCUMENTS_APP_DATA");
    // The value is copied because the pointer from getenv may no longer be valid once setenv has
    // changed the variable.
    const std::string kept = previous ? previous : "";
    ::setenv("DOCUMENTS_APP_DATA", folder.c_str(), 1);
    exec(
        "INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, Value) VALUES (21, 'General', "
        "'PrintBarcodeFileName', 'lote.prn')");
    editor::ucGeneral& p = open(7);
    // Unsaved values of the grid are what prints.
    p.items().line(1)->Lot = "L-7";
    p.items().line(1)->ExpirationDate = rt::Variant("2025-03-05");
    p.items().line(3)->Lot = "K-1";
    p.itemsGrid().BindItemsToGrid();
    ui::UnboundGrid& g = p.grid();
    g.setMultiSelect(true);
    g.setRow(1);
    // Model rows count from 0, so 0 and 2 are grid rows 1 and 3. Row 2 stays unselected between
    // them, which shows that the selection decides what prints and not the range.
    g.selectionModel()->select(g.model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    g.selectionModel()->select(g.model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ui::ScriptedUser user(out);
    user.addInput("2");
    const std::string printed = runScripted("PrintBarcodeProduct", user);
    // The variable belongs to the whole process, so it is put back right after the command, or
    // removed if it was not set before.
    if (previous)
        ::setenv("DOCUMENTS_APP_DATA", kept.c_str(), 1);
    else
        ::unsetenv("DOCUMENTS_APP_DATA");
    noNotAvailable(messages, printed, "PrintBarcodeProduct");
    EXPECT_NE(printed.find("Cantidad de copias:"), std::string::npos) << printed;
    std::ifstream in(job, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string first = "MAR-16;L-7;1.L-7.20250305\r\n", third = "KIT-BAS;K-1;7.K-1.\r\n";
    // With two copies each label is repeated before the next one starts, so the order is 1, 1, 3,
    // 3.
    EXPECT_EQ(bytes, first + first + third + third);
}

TEST_F(ExcelImportWindow, ADocumentWithoutItsPartyAsksForItBeforeAnyFile) {
    open(0);
    ui::ScriptedUser user(out);
    // A file is ready in the script, so the missing "[file]" entry below means that the command
    // stopped before asking for one.
    user.addFile(workbook);
    const std::string printed = runScripted("ImportExcelFile", user);
    EXPECT_NE(printed.find("Documento: Tiene que escoger un cliente antes de seleccionar un producto en la lista."),
              std::string::npos)
        << printed;
    EXPECT_EQ(printed.find("[file]"), std::string::npos) << printed;
    EXPECT_EQ(shown, 0);
}

}  // namespace linetoolswindowtest
