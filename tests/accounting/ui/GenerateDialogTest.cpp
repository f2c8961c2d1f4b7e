// "&Generar" of "Saldos iniciales con XML " off screen: the options asked, the run with the
// dialog's controls disabled, the summary, the dialog emptied afterwards so that a second run
// finds nothing to pay again, and the amount boxes selecting their text on entry.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <sstream>

#include "accounting/OpeningBalanceFixture.h"
#include "accounting/ui/frmSaldosIniciales.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/UnboundGrid.h"

namespace {

using accounting::frmSaldosIniciales;

// Messages as the user reads them, and whether the dialog's controls were usable when each came.
class RunWatcher : public ui::IMessageService {
public:
    explicit RunWatcher(frmSaldosIniciales& dlg) : dlg_(dlg) {}
    // Every message leaves two traces: its title and text ending in "|", and four flags ending in
    // ";". A flag is a letter while that control is enabled and a dash while it is not, so "----;"
    // is one message shown with all four disabled.
    ui::MsgResult show(const ui::MessageRequest& request) override {
        shown += request.title + ": " + request.text + "|";
        enabledWhenShown += std::string(dlg_.cmdGenerate->isEnabled() ? "G" : "-") +
                            (dlg_.cmdCancel->isEnabled() ? "C" : "-") + (dlg_.SSTab->isEnabled() ? "T" : "-") +
                            (dlg_.cboRecipient->isEnabled() ? "R" : "-") + ";";
        return ui::defaultAnswer(request);
    }
    std::string input(std::string_view, std::string_view, std::string_view) override { return {}; }
    std::string shown;
    std::string enabledWhenShown;

private:
    frmSaldosIniciales& dlg_;
};

// Fixture with two issued invoices of one customer, for 1000 and 500, of which the second names an
// XML file that a run cannot find. The dialog is initialised after both rows are stored.
class GenerateDialog : public OpeningBalanceDb {
protected:
    void SetUp() override {
        OpeningBalanceDb::SetUp();
        RegisterRow open;
        open.tipoEmision = 1, open.kind = "I", open.rfc = "CNO081215AB1",
        open.name = rt::Variant("CONSTRUCTORA DEL NORTE"), open.total = 1000, open.fecha = "2024-03-20 10:00:00";
        opened = add(open);
        // Copied from the first row, so both share the customer and appear under the same
        // counterpart.
        RegisterRow gone = open;
        gone.total = 500, gone.fecha = "2024-03-10 10:00:00", gone.xmlFile = "GONE.xml";
        missing = add(gone);
        dlg.init();
        dlg.dtpDateDocument->setValue(QDateTime(QDate(2024, 3, 31), QTime(12, 0)));
    }
    void set(const std::string& name, const std::string& value) {
        ui::enterScriptValue(&dlg, *ui::parseControlName("frmSaldosIniciales." + name), value);
    }
    // Queues the press of OK for the options dialog. It must come before the click that starts the
    // run, because the options are asked inside that click, and once per run: with no step queued
    // the options count as cancelled.
    void confirmOptions() {
        user.addDialogStep({ui::ScriptedUser::DialogStep::Kind::Press,
                            *ui::parseControlName("frmSaldosInicialesParametros.cmdOk"), ""});
    }
    // Reads whatever single number the query gives, not just counts. The run test also reads a
    // DocumentID with it, where 0 means the register row has no document.
    std::int32_t count(const std::string& sql) { return rt::CLng(scalar(sql)); }

    // The members are built in this order and destroyed in reverse. The watcher keeps a reference
    // to the dialog, and the scripted user one to the stream, so dialog and stream must be
    // declared before them.
    frmSaldosIniciales dlg;
    std::ostringstream out;
    ui::ScriptedUser user{out};
    ui::ScopedScriptedUser scripted{user};
    RunWatcher watcher{dlg};
    ui::ScopedMessageService watching{watcher};
    std::int32_t opened = 0;
    std::int32_t missing = 0;
};

TEST_F(GenerateDialog, RunsWithTheControlsDisabledThenEmptiesTheDialog) {
    set("cboEntity", "Emitidos");
    set("cboRecipient", "CONSTRUCTORA DEL NORTE");
    ASSERT_EQ(dlg.jgdItems[1]->ItemCount(), 2);
    set("txtIngresosMonto(1)", "1500");
    // 1500 covers 1000 + 500 exactly, so both rows take part in the run, including the one whose
    // file is missing.
    dlg.cmdIngresosApplicarEnAutomatico[1]->click();
    ASSERT_EQ(dlg.lblTotal[1]->text().toStdString(), "1,500.00");

    confirmOptions();
    dlg.cmdGenerate->click();
    EXPECT_NE(out.str().find("[frmSaldosInicialesParametros] closed: pressed cmdOk"), std::string::npos) << out.str();
    // The missing file's message came during the run, the summary after it.
    EXPECT_EQ(watcher.shown.substr(0, watcher.shown.find(':')), "Importación de XML");
    EXPECT_NE(watcher.shown.find("Saldos iniciales: Elementos generados: \r\n\r\n1 Empresa(s)\r\n1 Documento(s)\r\n"),
              std::string::npos)
        << watcher.shown;
    // Two groups of flags mean two messages, the missing file's and the summary, both shown before
    // the controls came back.
    EXPECT_EQ(watcher.enabledWhenShown, "----;----;") << "disabled until the summary is read";
    EXPECT_TRUE(dlg.cmdGenerate->isEnabled() && dlg.cmdCancel->isEnabled() && dlg.SSTab->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 1);
    EXPECT_NE(count("SELECT DocumentID FROM docDocumentCFDiSAT WHERE DocSATID=" + std::to_string(opened)), 0);
    // The row without its file stays unlinked, which matches the single document in the summary.
    EXPECT_EQ(count("SELECT DocumentID FROM docDocumentCFDiSAT WHERE DocSATID=" + std::to_string(missing)), 0);

    // Emptied: nothing is left to pay twice.
    EXPECT_EQ(dlg.form().tab(1).Count(), 0);
    EXPECT_EQ(dlg.jgdItems[1]->ItemCount(), 0);
    // Emptying after a run leaves a bare "0" in the box, while the total label keeps two decimals.
    EXPECT_EQ(dlg.txtIngresosMonto[1]->text().toStdString(), "0");
    EXPECT_EQ(dlg.lblTotal[1]->text().toStdString(), "0.00");

    watcher.shown.clear();
    confirmOptions();
    dlg.cmdGenerate->click();
    // The whole text is compared, closing "|" included, so a second message such as the missing
    // file's would fail here.
    EXPECT_EQ(watcher.shown, "Saldos iniciales: Elementos generados: \r\n\r\n0 Empresa(s)\r\n0 Documento(s)\r\n|");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docFinancialOperation"), 0);
}

TEST_F(GenerateDialog, CancelledOptionsChangeNothing) {
    set("cboEntity", "Emitidos");
    set("cboRecipient", "CONSTRUCTORA DEL NORTE");
    // Applies to the invoice by its register id directly on the form, without going through the
    // grid, so there is a split that a run could have used.
    dlg.form().applyToSelection(1, {opened});
    EXPECT_FALSE(dlg.Generate());  // no step for the options dialog: it is cancelled
    EXPECT_EQ(dlg.form().tab(1).Count(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentCFDiSAT"), 2);
    EXPECT_TRUE(dlg.cmdGenerate->isEnabled());
}

TEST_F(GenerateDialog, AmountBoxesSelectTheirTextOnEntry) {
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        dlg.txtIngresosMonto[i]->setText(QStringLiteral("1,500.00"));
        dlg.txtIngresosMonto[i]->deselect();
        // With a mouse reason QLineEdit does not select its text by itself, as it does when
        // entered by Tab, so a selection found below comes from the dialog.
        QFocusEvent entry(QEvent::FocusIn, Qt::MouseFocusReason);
        QCoreApplication::sendEvent(dlg.txtIngresosMonto[i], &entry);
        // Lets queued events run first, so the check also holds if the selection is deferred to
        // the event loop.
        QCoreApplication::processEvents();
        EXPECT_EQ(dlg.txtIngresosMonto[i]->selectedText().toStdString(), "1,500.00");
    }
}

}  // namespace
