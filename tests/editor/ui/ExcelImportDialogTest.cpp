// The Excel line import dialog offscreen: its lists filled from a workbook the test writes, the
// pairing buttons, the import, and the editor's "ImportExcelFile" through it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "EditorWindowTest.h"
#include "editor/ui/frmImportExcelFIle.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Values.h"
#include "platform/office/WorkbookWriter.h"
#include "platform/ui/ListBoxes.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/UnboundGrid.h"

namespace excelimportdialogtest {

namespace fs = std::filesystem;
using windowtest::kInvoices;

// Exercises the Excel line import twice over: on the dialog alone, where a test sets sFile, calls
// init and clicks the buttons, and through the editor's ImportExcelFile command, where a scripted
// user is given the file and the button press before the command runs. The fixture writes a small
// workbook that both ways read. Failing paths also look at the ImportDocumentItem table to see
// what the run left there. Lists are compared as flat text: an entry "Nota" with item data 4 reads
// "Nota#4|", and item data of 0 is left out.
std::string listed(const ui::ItemList& list) {
    std::string out;
    for (int i = 0; i < list.ListCount(); ++i)
        out += list.List(i).toStdString() + (list.ItemData(i) ? "#" + std::to_string(list.ItemData(i)) : "") + "|";
    return out;
}

class ExcelImportDialog : public editortest::EditorWindow {
protected:
    // The base setup comes first because it registers the panel and prepares what the test window
    // needs. The dialog is then installed so that the editor's command can reach it.
    void SetUp() override {
        EditorWindow::SetUp();
        editor::installExcelImportDialog();
        workbook = (fs::path(settingsDir.path().toStdString()) / "lineas.xlsx").string();
        office::WorkbookWriter w(workbook, "Hoja1");
        // The first three headings have a counterpart among the import fields and "Nota" has none,
        // which gives the pairing test both outcomes. Rows and columns count from 0, so (1, 0) is
        // cell A2.
        w.row(0, {"Clave", "Cantidad", "Precio Unitario", "Nota"});
        w.textCell(1, 0, "CAB-12");
        w.numberCell(1, 1, 3);
        w.numberCell(1, 2, 10);
        w.textCell(2, 0, "CEM-50");
        w.numberCell(2, 1, 2);
        // A price of 0 is deliberate: the import test expects the product's list price in its
        // place.
        w.numberCell(2, 2, 0);
        w.close();
    }
    // Returns all that the test has printed so far, not just this command's share, since the
    // stream belongs to the fixture and is never emptied.
    std::string runScripted(const char* command, ui::ScriptedUser& user) {
        ui::ScopedScriptedUser scope(user);
        std::int32_t module = kInvoices;
        document::ExecuteFunction(current(), command, module);
        return out.str();
    }
    void press(ui::ScriptedUser& user, const char* control) {
        user.addDialogStep({ui::ScriptedUser::DialogStep::Kind::Press, *ui::parseControlName(control), {}});
    }
    std::string workbook;
    std::ostringstream out;
};

TEST_F(ExcelImportDialog, TheListsPairByNameAndTheButtonsPairAndUnpair) {
    editor::frmImportExcelFIle dialog;
    dialog.sFile = workbook;
    dialog.init();
    EXPECT_FALSE(dialog.closedOnLoad);
    EXPECT_EQ(listed(*dialog.List1), "Nota#4|");
    // Pairing ignores case: "Precio Unitario" in the sheet meets "Precio unitario". The number is
    // the sheet column counted from 1, which is why the unmatched fourth heading is listed as
    // "Nota#4".
    EXPECT_EQ(listed(*dialog.List3), "Clave = Clave#1|Cantidad = Cantidad#2|Precio Unitario = Precio unitario#3|");
    // The staging columns but ID, by caption or by name.
    const std::string catalogue = "|" + listed(*dialog.List2);
    // The bar put in front of the list lets "|ID|" match a whole entry even in first place, and
    // keeps it from matching names that merely contain ID.
    EXPECT_EQ(catalogue.find("|ID|"), std::string::npos);
    EXPECT_NE(catalogue.find("Descripción|"), std::string::npos);
    EXPECT_NE(catalogue.find("|Pedimento|"), std::string::npos);

    dialog.List3->setListIndex(0);
    dialog.cmdUnmapFields->click();
    // Unpairing sends each half to the end of its own list, and the sheet half keeps its column
    // number. "Nota" therefore stays first and is the one paired next.
    EXPECT_EQ(listed(*dialog.List1), "Nota#4|Clave#1|");
    EXPECT_EQ(dialog.List2->List(dialog.List2->ListCount() - 1).toStdString(), "Clave");
    // Pair "Nota" (first, selected) with the first catalogue entry.
    const std::string first = dialog.List2->List(0).toStdString();
    dialog.cmdMapField->click();
    EXPECT_EQ(dialog.List3->List(dialog.List3->ListCount() - 1).toStdString(), "Nota = " + first);
    EXPECT_EQ(listed(*dialog.List1), "Clave#1|");
}

TEST_F(ExcelImportDialog, ImportWithoutPairsSaysSoAndStaysOpen) {
    editor::frmImportExcelFIle dialog;
    dialog.sFile = workbook;
    dialog.init();
    // Each click removes the selected pair, so selecting index 0 again and again empties the list.
    while (dialog.List3->ListCount() > 0) {
        dialog.List3->setListIndex(0);
        dialog.cmdUnmapFields->click();
    }
    dialog.cmdImport->click();
    EXPECT_EQ(messages.last().text,
              "Tiene que relacionar los campos entre ellos con el boton '=' para poder importar la información");
    // Cancelled still true and DocumentItems still empty are how the dialog shows that nothing was
    // imported; the button stays enabled for another try.
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_TRUE(dialog.cmdImport->isEnabled());
    EXPECT_FALSE(dialog.DocumentItems);
}

TEST_F(ExcelImportDialog, AFailedRunIsToldAndTheDialogStaysOpenWithItsPairs) {
    // A row that was there beforehand reveals whether the failed run touched the table: "antes"
    // alone at the end means nothing was added and nothing cleared.
    exec("INSERT INTO ImportDocumentItem (Description, LineNumber) VALUES ('antes', 1)");
    editor::frmImportExcelFIle dialog;
    dialog.sFile = workbook;
    dialog.init();
    // The workbook goes away between the opening and the import.
    std::ofstream(workbook, std::ios::trunc) << "no es un libro";
    dialog.cmdImport->click();
    EXPECT_FALSE(messages.entries().empty());
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_TRUE(dialog.cmdImport->isEnabled());
    // The three automatic pairs survive the failure, so they need not be made again before a
    // retry.
    EXPECT_EQ(dialog.List3->ListCount(), 3);
    EXPECT_FALSE(dialog.DocumentItems);
    EXPECT_EQ(value("SELECT group_concat(Description) FROM ImportDocumentItem"), "antes");
}

TEST_F(ExcelImportDialog, TheEditorsImportBringsTheRowsInAsLinesWithTheTotals) {
    editor::ucGeneral& p = open(7);
    const int before = p.grid().ItemCount();
    const double total = p.state().Total;
    ui::ScriptedUser user(out);
    // The file answers the file prompt and the press answers the dialog; both are queued before
    // the command, which runs through to the end in one call.
    user.addFile(workbook);
    press(user, "frmImportExcelFIle.cmdImport");
    const std::string printed = runScripted("ImportExcelFile", user);
    // An ASSERT, because the lines below are fetched by position. Items count from 1, so the two
    // new ones are at before + 1 and before + 2.
    ASSERT_EQ(p.grid().ItemCount(), before + 2) << printed;
    const auto& lines = p.items().DocumentItems();
    const auto cab = lines.Item(rt::Variant(before + 1));
    const auto cem = lines.Item(rt::Variant(before + 2));
    EXPECT_EQ(cab->ProductID, 4);
    EXPECT_EQ(cab->Quantity, 3);
    EXPECT_EQ(cab->UnitPrice, 10);
    EXPECT_EQ(cem->ProductID, 6);
    EXPECT_EQ(cem->Description, "Cemento gris 50 kg");
    EXPECT_EQ(cem->UnitPrice, 235);  // 0 in the sheet: the list price
    // The lines are worth 3 x 10 = 30 and 2 x 235 = 470, so the total must grow by at least 500.
    // It is a lower bound only, with half a cent of slack for rounding.
    EXPECT_GT(p.state().Total, total + 30 + 470 - 0.005);
}

TEST_F(ExcelImportDialog, CancelAndABadWorkbookAddNoLine) {
    editor::ucGeneral& p = open(7);
    const int before = p.grid().ItemCount();
    {
        ui::ScriptedUser user(out);
        user.addFile(workbook);
        press(user, "frmImportExcelFIle.cmdCancel");
        runScripted("ImportExcelFile", user);
        EXPECT_EQ(p.grid().ItemCount(), before);
    }
    // Empties the table after the cancelled run, so the count of 0 at the end speaks for the bad
    // workbook alone.
    exec("DELETE FROM ImportDocumentItem");
    const std::string text = (fs::path(settingsDir.path().toStdString()) / "texto.xlsx").string();
    std::ofstream(text) << "Clave,Cantidad\nCAB-12,1\n";
    ui::ScriptedUser user(out);
    user.addFile(text);
    // The count of failures runs on, so the check compares it with its value just before the
    // command: exactly one more is expected.
    const long failures = ui::failuresTold();
    const std::string printed = runScripted("ImportExcelFile", user);
    // The reader says what is wrong with the file, naming it; nothing imported is a failure told.
    EXPECT_NE(printed.find("El archivo '" + text + "'"), std::string::npos) << printed;
    EXPECT_EQ(ui::failuresTold(), failures + 1);
    EXPECT_EQ(p.grid().ItemCount(), before);
    EXPECT_EQ(value("SELECT COUNT(*) FROM ImportDocumentItem"), "0");
}

// A workbook beyond the cells a sheet is read to is refused naming the cap, as a failure.
TEST_F(ExcelImportDialog, AWorkbookBeyondTheCellCapIsRefusedNamingTheCap) {
    editor::ucGeneral& p = open(7);
    const int before = p.grid().ItemCount();
    const std::string far = (fs::path(settingsDir.path().toStdString()) / "lejos.xlsx").string();
    office::WorkbookWriter w(far, "Datos");
    w.row(0, {"Clave", "Cantidad"});
    // Only three cells are written, yet the sheet is refused: the cap goes by how far the sheet
    // reaches, not by how many cells are filled.
    w.numberCell(999998, 1, 1);  // B999999: a million places and one more
    w.close();
    ui::ScriptedUser user(out);
    user.addFile(far);
    const long failures = ui::failuresTold();
    const std::string printed = runScripted("ImportExcelFile", user);
    EXPECT_NE(printed.find("El archivo '" + far +
                           "' tiene en la hoja \"Datos\" más de 1,000,000 celdas, lo más que se lee de una hoja"),
              std::string::npos)
        << printed;
    // The refusal carries its own text naming file, sheet and cap, and must not come wrapped in
    // the general "Hubo un problema" message.
    EXPECT_EQ(printed.find("Hubo un problema"), std::string::npos) << printed;
    EXPECT_EQ(ui::failuresTold(), failures + 1);
    EXPECT_EQ(p.grid().ItemCount(), before);
}

}  // namespace excelimportdialogtest
