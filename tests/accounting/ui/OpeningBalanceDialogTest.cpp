// "Saldos iniciales con XML " and its generation options off screen: the rows of a counterpart,
// the split changed by typing, by selection and by one amount, the refusals, "Abrir XML", and
// the options panel of each kind.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QToolButton>
#include <filesystem>
#include <fstream>
#include <vector>

#include "accounting/OpeningBalanceFixture.h"
#include "accounting/ui/frmSaldosIniciales.h"
#include "accounting/ui/frmSaldosInicialesParametros.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/ScriptControls.h"
#include "platform/ui/UnboundGrid.h"

namespace {

using accounting::frmSaldosIniciales;
using accounting::frmSaldosInicialesParametros;

// Drives the opening balance dialog through its controls and compares what the grid, the amount
// box and the total label show with the rows held by the form behind them. The fixture stores
// three invoices of one counterpart and one of another, then each test picks a kind and a
// counterpart, which loads the rows, and changes the split. Saldo is the part of a row left open
// and Pagado the part already paid, so the total label is the sum of the Saldo values. The options
// dialog is tested apart, without a database, since its panels depend just on the kind set before
// init.
class OpeningBalanceDialog : public OpeningBalanceDb {
protected:
    void SetUp() override {
        OpeningBalanceDb::SetUp();
        // The dates fall from the first row to the last, and the rows are listed in this same
        // order, so row 1 is the 1000, row 2 the 800 and row 3 the 300.
        const char* days[] = {"2024-03-20 10:00:00", "2024-03-10 10:00:00", "2024-03-01 10:00:00"};
        const double totals[] = {1000, 800, 300};
        for (int i = 0; i < 3; ++i) {
            RegisterRow r;
            r.fecha = days[i], r.total = totals[i];
            add(r);
        }
        RegisterRow other;
        other.rfc = "HER010101AAA", other.name = rt::Variant("HERRAMIENTAS PROFESIONALES"), other.total = 50;
        add(other);
        dlg.init();
        dlg.dtpDateDocument->setValue(QDateTime(QDate(2024, 3, 31), QTime(12, 0)));
    }
    // Enters a value the way a script would, by control name, for example "jgdItems(1)[1].Pagado"
    // for a cell of row 1. The parsed name is dereferenced unchecked, so the name must be well
    // formed.
    void set(const std::string& name, const std::string& value) {
        ui::enterScriptValue(&dlg, *ui::parseControlName("frmSaldosIniciales." + name), value);
    }
    // Gives the text the control shows, such as "400.00", where saldos() gives the form's own
    // numbers.
    std::string read(const std::string& name) {
        return ui::readScriptValue(&dlg, *ui::parseControlName("frmSaldosIniciales." + name));
    }
    // The kind goes first: changing it empties the grid, so a counterpart chosen before it would
    // lose its rows.
    void chooseAceros() {
        set("cboEntity", "Recibidos");
        set("cboRecipient", "ACEROS Y TORNILLOS DE MEXICO");
    }
    // Written in list order from the form's rows and not from the grid, so "1000;500;0;" means
    // 1000 open on row 1, 500 on row 2 and nothing on row 3.
    std::string saldos() {
        std::string out;
        for (const auto& row : dlg.form().tab(1)) out += rt::numberToString(row->Saldo) + ";";
        return out;
    }
    frmSaldosIniciales dlg;
};

TEST_F(OpeningBalanceDialog, SpreadsTypedAmounts) {
    chooseAceros();
    ASSERT_EQ(dlg.jgdItems[1]->ItemCount(), 3);
    struct Case {
        const char* amount;
        const char* saldos;
        const char* total;
    };
    // The cases share one dialog, so each spread has to replace the one before it. 1500 fills row
    // 1 with its whole 1000, puts the remaining 500 on row 2 and leaves nothing for row 3; 0 then
    // clears them all.
    for (const Case& c : {Case{"1500", "1000;500;0;", "1,500.00"}, Case{"0", "0;0;0;", "0.00"},
                          Case{"1,500.00", "1000;500;0;", "1,500.00"}}) {
        SCOPED_TRACE(c.amount);
        dlg.txtIngresosMonto[1]->setText(QString::fromUtf8(c.amount));
        dlg.cmdIngresosApplicarEnAutomatico[1]->click();
        EXPECT_EQ(saldos(), c.saldos);
        EXPECT_EQ(dlg.lblTotal[1]->text().toStdString(), c.total);
        // The box keeps the amount as typed, "1500" without separators, while the label shows the
        // standard format.
        EXPECT_EQ(dlg.txtIngresosMonto[1]->text().toStdString(), c.amount);
    }
    messages.clear();
    dlg.txtIngresosMonto[1]->setText(QStringLiteral("abc"));
    dlg.cmdIngresosApplicarEnAutomatico[1]->click();
    ASSERT_EQ(messages.count(), 1u);
    // The refused text leaves the split of the last good case in place, and the box keeps the text
    // so that the user can correct it.
    EXPECT_EQ(saldos(), "1000;500;0;");
    EXPECT_EQ(dlg.txtIngresosMonto[1]->text().toStdString(), "abc");
}

TEST_F(OpeningBalanceDialog, TypedCellsFollowOrAreRefused) {
    chooseAceros();
    dlg.jgdItems[1]->setRow(1);
    // Applying to the selection opens the selected row in full and writes the new total into the
    // amount box, here 1,000.00.
    dlg.cmdIngresosAplicarASeleccion[1]->click();
    EXPECT_EQ(saldos(), "1000;0;0;");
    EXPECT_EQ(dlg.txtIngresosMonto[1]->text().toStdString(), "1,000.00");

    set("jgdItems(1)[1].Pagado", "400");
    // Pagado and Saldo add up to the row's amount: 1000 less 400 paid leaves 600 open, and the box
    // and the label follow.
    EXPECT_EQ(saldos(), "600;0;0;");
    EXPECT_EQ(dlg.txtIngresosMonto[1]->text().toStdString(), "600.00");
    EXPECT_EQ(dlg.lblTotal[1]->text().toStdString(), "600.00");

    struct Refused {
        const char* cell;
        const char* typed;
    };
    // Values a cell must refuse: more than the row's 1000, text that is no number, a negative, and
    // 1e400, which is beyond the range of a double. The checks below need the state from the 400
    // typed before, so one accepted value would also upset the cases after it.
    for (const Refused& r :
         {Refused{"Pagado", "1200"}, Refused{"Pagado", "abc"}, Refused{"Pagado", "-1"}, Refused{"Pagado", "1e400"},
          Refused{"TipoCambio", "abc"}, Refused{"TipoCambio", "-1"}, Refused{"TipoCambio", "1e400"}}) {
        SCOPED_TRACE(std::string(r.cell) + " " + r.typed);
        messages.clear();
        set(std::string("jgdItems(1)[1].") + r.cell, r.typed);
        EXPECT_EQ(messages.count(), 1u);
        EXPECT_EQ(saldos(), "600;0;0;");
        EXPECT_EQ(dlg.txtIngresosMonto[1]->text().toStdString(), "600.00");
        // The cell goes back to the last accepted value and does not keep the refused text.
        EXPECT_EQ(read("jgdItems(1)[1].Pagado"), "400.00");
    }

    // A fully paid row follows a new rate whole.
    set("jgdItems(1)[2].TipoCambio", "2");
    const auto paid = dlg.form().tab(1).Item(rt::Variant(2));
    // Row 2 is 800 with nothing open, so at a rate of 2 both its amount and its paid part become
    // 1600. Its Saldo stays 0 and the total stays at the 600 of row 1.
    EXPECT_DOUBLE_EQ(paid->MontoMN, 1600);
    EXPECT_DOUBLE_EQ(paid->Pagado, 1600);
    EXPECT_EQ(read("jgdItems(1)[2].MontoMN"), "1,600.00");
    EXPECT_EQ(dlg.txtIngresosMonto[1]->text().toStdString(), "600.00");

    dlg.jgdItems[1]->setRow(1);
    // Taking the application away returns the selected row to fully paid, even though its Saldo
    // came from a typed cell.
    dlg.cmdIngresosQuitarAplicacion[1]->click();
    EXPECT_EQ(saldos(), "0;0;0;");
    EXPECT_EQ(dlg.lblTotal[1]->text().toStdString(), "0.00");
}

TEST_F(OpeningBalanceDialog, KindAndCounterpartResetWhatTheyShould) {
    set("cboEntity", "Emitidos");
    // isHidden is used because the dialog is never shown: isVisible would be false for every
    // child, whatever the dialog had set.
    EXPECT_TRUE(dlg.cboDocumentTypeIngreso->isHidden());
    chooseAceros();
    EXPECT_FALSE(dlg.cboDocumentTypeIngreso->isHidden());
    EXPECT_EQ(dlg.lblRecipient->text().toStdString(), "Emisor");
    dlg.txtIngresosMonto[1]->setText(QStringLiteral("1500"));
    dlg.cmdIngresosApplicarEnAutomatico[1]->click();
    EXPECT_EQ(dlg.lblTotal[1]->text().toStdString(), "1,500.00");

    set("cboRecipient", "HERRAMIENTAS PROFESIONALES");
    // Another counterpart starts from nothing applied. The 1,500.00 belonged to the rows that were
    // just replaced.
    EXPECT_EQ(dlg.lblTotal[1]->text().toStdString(), "0.00");
    EXPECT_EQ(dlg.txtIngresosMonto[1]->text().toStdString(), "0.00");
    EXPECT_EQ(dlg.jgdItems[1]->ItemCount(), 1);

    set("cboEntity", "Emitidos");
    // A change of kind leaves the grid empty until a counterpart is chosen again.
    EXPECT_EQ(dlg.jgdItems[1]->ItemCount(), 0);
    EXPECT_TRUE(dlg.cboDocumentTypeIngreso->isHidden());
}

TEST_F(OpeningBalanceDialog, OpensTheXMLFromTheProcessedFolderOrSaysItIsMissing) {
    // A folder of this run's own: two runs at once never share it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("saldos-xml-test-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left behind.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "Procesado");
    // The configured folder is the parent, and moved.xml exists just under its Procesado
    // subfolder, so finding it proves the second place is searched. The rows are told apart by
    // their totals and changed before the counterpart is chosen.
    exec("UPDATE orgBusinessEntityCFD SET RutaXMLRecibidos=? WHERE BusinessEntityID=1", {rt::Variant(folder.string())});
    exec("UPDATE docDocumentCFDiSAT SET XMLFileName='moved.xml' WHERE Total=1000");
    exec("UPDATE docDocumentCFDiSAT SET XMLFileName='gone.xml' WHERE Total=800");
    std::ofstream(folder / "Procesado" / "moved.xml") << "<x/>";
    // In the command below "opener" fills $0 of the shell, so the path handed over by the dialog
    // arrives as $1 and ends up in this record.
    const std::filesystem::path record = folder / "opened.txt";
    // The record appears whole (written aside, then renamed), so it is never read half written.
    ui::setDesktopOpener({"/bin/sh", "-c",
                          "printf '%s' \"$1\" > '" + record.string() + ".part' && mv '" + record.string() + ".part' '" +
                              record.string() + "'",
                          "opener"});
    chooseAceros();

    dlg.jgdItems[1]->setRow(1);
    dlg.cmdOpenXML[1]->click();
    // The opener is a process of its own: on busy cores it may take seconds to start.
    for (int i = 0; i < 1500 && !std::filesystem::exists(record); ++i) QThread::msleep(20);
    std::ifstream in(record);
    std::string opened((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(opened, (folder / "Procesado" / "moved.xml").string());

    messages.clear();
    // Row 2 is the 800 whose gone.xml is in neither folder, so a message comes in place of the
    // opener.
    dlg.jgdItems[1]->setRow(2);
    dlg.cmdOpenXML[1]->click();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Abrir XML");
    EXPECT_NE(messages.last().text.find("gone.xml' no encontrado."), std::string::npos);
    // The opener is set through a free function and not on the dialog, so it is put back for the
    // tests that follow.
    ui::setDesktopOpener({});
    std::filesystem::remove_all(folder);
}

TEST(OpeningBalanceOptions, ShowsThePanelOfTheKindAndItsDependentBoxes) {
    // Kind 1 gets the issued panel and the other two the received one. TipoXML is set before init,
    // which chooses the panel from it.
    for (int kind : {1, 2, 7}) {
        SCOPED_TRACE(kind);
        frmSaldosInicialesParametros dlg;
        dlg.TipoXML = kind;
        dlg.init();
        EXPECT_EQ(!dlg.picXMLEmitidos->isHidden(), kind == 1);
        EXPECT_EQ(!dlg.picXMLRecibidos->isHidden(), kind != 1);
        // The dialog counts as cancelled from the start, so closing it by any way other than OK
        // needs no handling of its own.
        EXPECT_TRUE(dlg.Cancelled);
    }
    frmSaldosInicialesParametros dlg;
    dlg.TipoXML = 1;
    dlg.init();
    dlg.chkXMLEmitidosCrearReceptor->setChecked(true);
    // The first click turns the option off and hides the boxes that depend on it; the second
    // brings them back.
    dlg.chkXMLEmitidosGeneraDocumentos->click();
    EXPECT_TRUE(dlg.chkXMLEmitidosCrearReceptor->isHidden());
    EXPECT_TRUE(dlg.chkXMLEmitidosCrearProducto->isHidden());
    EXPECT_TRUE(dlg.picHelpEmitidos[2]->isHidden());
    dlg.chkXMLEmitidosGeneraDocumentos->click();
    EXPECT_FALSE(dlg.chkXMLEmitidosCrearReceptor->isHidden());
    // Hiding the box did not clear it: the tick set before the first click is still there.
    EXPECT_TRUE(dlg.chkXMLEmitidosCrearReceptor->isChecked());

    dlg.picHelpEmitidos[2]->click();
    EXPECT_FALSE(dlg.picInfo->isHidden());
    EXPECT_NE(dlg.lblInfo->text().indexOf(QStringLiteral("catálogo")), -1);
    // The same help button closes the text it opened.
    dlg.picHelpEmitidos[2]->click();
    EXPECT_TRUE(dlg.picInfo->isHidden());

    dlg.reject();
    EXPECT_TRUE(dlg.Cancelled);
}

}  // namespace
