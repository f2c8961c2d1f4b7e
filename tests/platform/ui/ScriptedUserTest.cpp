// The scripted user of the window kit: control names, values entered through the controls with
// their events, dialogs filled and pressed or cancelled, answers taken in order, file dialogs,
// the desktop's outside programs and what is printed for each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/ui/DialogBase.h"
#include "platform/ui/FileDialogs.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MailDialog.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"

namespace {

using Answer = ui::ScriptedUser::Answer;

// A name that does not parse becomes an exception carrying the text, so a mistyped name in a test
// stops that test instead of reading an empty optional.
ui::ControlName nameOf(const std::string& text) {
    auto n = ui::parseControlName(text);
    if (!n) throw std::runtime_error("bad name " + text);
    return *n;
}

// A dialog with one control of each kind the scripts fill, counting the events they raise.
class frmSample : public ui::DialogBase {
public:
    // Every control takes the dialog as parent, so Qt deletes them with it and the raw pointers
    // need no cleanup. A script reaches a control by its object name, as in frmSample.txtName, so
    // renaming one here breaks the names in the tests.
    frmSample() {
        setObjectName("frmSample");
        txtName = new QLineEdit(this);
        txtName->setObjectName("txtName");
        cboKind = new ui::ItemDataCombo(this);
        cboKind->setObjectName("cboKind");
        // Text and item data differ on purpose: a script may pick "Dos" by its text or "Uno" by
        // its data, 1.
        cboKind->AddItem("Uno", 1, -1);
        cboKind->AddItem("Dos", 2, -1);
        chkActive = new QCheckBox(this);
        chkActive->setObjectName("chkActive");
        txtLocked = new QLineEdit(this);
        txtLocked->setObjectName("txtLocked");
        txtLocked->setEnabled(false);
        lstRows = new QListWidget(this);
        lstRows->setObjectName("lstRows");
        for (const char* t : {"Norte", "Sur"}) {
            auto* item = new QListWidgetItem(t, lstRows);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Qt draws a check box on a list item only once a check state is set, so the flag
            // alone would leave the row without one.
            item->setCheckState(Qt::Unchecked);
        }
        auto* opt0 = new QCheckBox(this);
        // The index is part of the object name itself. The name parser likewise keeps "(0)" in the
        // control name rather than treating it as a row.
        opt0->setObjectName("optMode(0)");
        grid = new ui::UnboundGrid(this);
        grid->setObjectName("grdLines");
        // Columns count from 1 in the order they are added: Quantity 1, Code 2, Deliver 3. A
        // script may name one by heading or by key, so "Cantidad" and "Quantity" both lead to
        // column 1.
        grid->addColumn("Cantidad", "Quantity");
        grid->addColumn("Clave interna", "Code").setVisible(false);  // a column the form keeps hidden
        grid->addColumn("Entregar", "Deliver", ui::GridEditType::CheckBox);
        grid->setAllowAddNew(true);
        // The form locks the "Entregar" tick, as a document that delivers nothing does.
        connect(grid, &ui::UnboundGrid::BeforeColEdit, this, [](int colIndex, bool& cancel) {
            // The hidden column still counts, so the tick stays column 3 although only two columns
            // show.
            if (colIndex == 3) cancel = true;
        });
        txtHidden = new QLineEdit(this);
        txtHidden->setObjectName("txtHidden");
        txtHidden->hide();
        // Grid rows start at 1 and the vector at 0, so row 2 reads rows[1]. A row past the end of
        // the vector is left without a value.
        connect(grid, &ui::UnboundGrid::UnboundRead, this, [this](int row, ui::GridRowValues& v) {
            if (row <= static_cast<int>(rows.size()))
                v.setValue(1, rt::Variant(rows[static_cast<std::size_t>(row - 1)]));
        });
        // Copies column 1 back as text into the same slot. There is no bounds check here: the row
        // must be one the vector already holds, from 1 to rows.size().
        connect(grid, &ui::UnboundGrid::UnboundWrite, this, [this](int row, const ui::GridRowValues& v) {
            rows[static_cast<std::size_t>(row - 1)] = rt::CStr(v.value(1));
        });
        rows = {"1", "2"};
        // The count has to match the vector and comes after both the handlers and the rows, so any
        // read it brings about finds data.
        grid->setItemCount(2);
        lblFound = new QLabel(this);
        lblFound->setObjectName("lblFound");
        // A search that fires a moment after the typing stops.
        search = new QTimer(this);
        // Starting a running QTimer restarts it, so each edit puts the lookup off by another 150
        // ms and only the final text is looked up.
        search->setSingleShot(true);
        search->setInterval(150);
        connect(search, &QTimer::timeout, this, [this] { lblFound->setText("encontrado: " + txtName->text()); });
        cmdOK = new QPushButton("Aceptar", this);
        cmdOK->setObjectName("cmdOK");
        cmdCancel = new QPushButton("Cancelar", this);
        cmdCancel->setObjectName("cmdCancel");
        // Qt emits textEdited for a user's editing but not for setText, so this count shows
        // whether a value went in as typing would.
        connect(txtName, &QLineEdit::textEdited, this, [this] {
            ++edits;
            search->start();
        });
        connect(cboKind, &ui::ItemDataCombo::UserPicked, this, [this] { ++picks; });
        // The flag is left untouched, so validation refuses nothing and is merely counted.
        connect(cboKind, &ui::ItemDataCombo::Validate, this, [this](bool&) { ++validations; });
        // The click is counted before confirm() ends the dialog, which lets a test tell a real
        // press of the button from a dialog closed some other way.
        connect(cmdOK, &QPushButton::clicked, this, [this] {
            ++okClicks;
            confirm();
        });
        connect(cmdCancel, &QPushButton::clicked, this, &frmSample::cancel);
    }
    QLineEdit* txtName;
    ui::ItemDataCombo* cboKind;
    QCheckBox* chkActive;
    QLineEdit* txtLocked;
    QLineEdit* txtHidden;
    QListWidget* lstRows;
    ui::UnboundGrid* grid;
    QLabel* lblFound;
    QTimer* search;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    std::vector<std::string> rows;
    // The counters start at zero with each dialog and are never reset, so a test's expected
    // figures cover everything done to that one instance.
    int edits = 0, picks = 0, validations = 0, okClicks = 0, loads = 0;

protected:
    void onLoad() override { ++loads; }
};

}  // namespace

// Rows are written from 1, so "[0]" is rejected, while "[new]" parses to hasRow true with row 0.
// That makes row 0 ambiguous on its own: hasRow tells the new line from a name without any row.
TEST(ScriptControlNames, ParseTheShapesAScriptWrites) {
    const struct {
        const char* text;
        bool ok;
        const char* owner;
        const char* control;
        bool hasRow;
        int row;
        const char* column;
    } cases[] = {
        {"frmMassivePayment.txtAmount", true, "frmMassivePayment", "txtAmount", false, 0, ""},
        {"ucGeneral.optStatusDelivery(0)", true, "ucGeneral", "optStatusDelivery(0)", false, 0, ""},
        {"ucGeneral.grdItems[3].Quantity", true, "ucGeneral", "grdItems", true, 3, "Quantity"},
        {"ucGeneral.grdItems[new].Quantity", true, "ucGeneral", "grdItems", true, 0, "Quantity"},
        {"frmX.lvDocs[2]", true, "frmX", "lvDocs", true, 2, ""},
        {"frmX.lvDocs[2].Checked", true, "frmX", "lvDocs", true, 2, "Checked"},
        {"Window.Caption", true, "Window", "Caption", false, 0, ""},
        {"txtAmount", false, "", "", false, 0, ""},
        {"frmX.", false, "", "", false, 0, ""},
        {"frmX.grd[0].A", false, "", "", false, 0, ""},
        {"frmX.grd[x]", false, "", "", false, 0, ""},
        {"frmX.grd[2", false, "", "", false, 0, ""},
        {"frmX.opt(a)", false, "", "", false, 0, ""},
        {"frm-X.txt", false, "", "", false, 0, ""},
        {"frmX.grd[1]Quantity", false, "", "", false, 0, ""},
    };
    for (const auto& c : cases) {
        const auto n = ui::parseControlName(c.text);
        // A mismatch ends the whole test here, because the checks below read through the optional.
        // For rejected names the other fields of the table are not compared.
        ASSERT_EQ(n.has_value(), c.ok) << c.text;
        if (!n) continue;
        EXPECT_EQ(n->owner, c.owner) << c.text;
        EXPECT_EQ(n->control, c.control) << c.text;
        EXPECT_EQ(n->hasRow, c.hasRow) << c.text;
        EXPECT_EQ(n->row, c.row) << c.text;
        EXPECT_EQ(n->column, c.column) << c.text;
        EXPECT_EQ(n->text, c.text);
    }
}

// The cases run in order on one dialog and share its state, and the event counts at the end add up
// over all of them. Adding a case that succeeds on txtName or cboKind changes those counts.
TEST(ScriptControlNames, ValuesGoInThroughTheControlsOrNameWhatIsWrong) {
    frmSample dlg;
    // Qt reports the children of an unshown window as not visible. With the dialog shown,
    // txtHidden is hidden because of its own hide() and not because of its parent.
    dlg.show();
    const struct {
        const char* name;
        const char* value;
        const char* read;   // what --print shows afterwards
        const char* error;  // the start of the error, "" for none
    } cases[] = {
        {"frmSample.txtName", "Ana", "Ana", ""},
        {"frmSample.cboKind", "Dos", "Dos", ""},
        {"frmSample.cboKind", "1", "Uno", ""},  // by item data
        {"frmSample.chkActive", "1", "1", ""},
        {"frmSample.chkActive", "0", "0", ""},
        {"frmSample.optMode(0)", "1", "1", ""},
        {"frmSample.lstRows", "Sur", "Sur", ""},
        {"frmSample.lstRows[1].Checked", "1", "1", ""},
        {"frmSample.grdLines[2].Quantity", "7", "7", ""},
        {"frmSample.grdLines[1].Cantidad", "5", "5", ""},
        {"frmSample.txtMissing", "x", "", "Control desconocido: frmSample.txtMissing"},
        {"frmSample.txtLocked", "x", "", "Control deshabilitado: frmSample.txtLocked"},
        {"frmSample.cboKind", "Tres", "", "Valor que la lista no tiene (Tres): frmSample.cboKind"},
        {"frmSample.chkActive", "quizá", "", "Se espera 1 o 0"},
        {"frmSample.lstRows", "Este", "", "Valor que la lista no tiene"},
        {"frmSample.lstRows[9].Checked", "1", "", "No existe la fila"},
        {"frmSample.grdLines[1].Price", "1", "", "No existe la columna"},
        // What a person can neither see nor change is refused, naming it.
        {"frmSample.grdLines[1].Code", "X1", "", "Columna oculta: frmSample.grdLines[1].Code"},
        {"frmSample.grdLines[1].Entregar", "1", "", "Celda que no se puede modificar: frmSample.grdLines[1].Entregar"},
        {"frmSample.txtHidden", "x", "", "Control oculto: frmSample.txtHidden"},
    };
    for (const auto& c : cases) {
        const ui::ControlName n = nameOf(c.name);
        if (*c.error) {
            try {
                ui::enterScriptValue(&dlg, n, c.value);
                ADD_FAILURE() << c.name << " took " << c.value;
            } catch (const ui::ScriptError& e) {
                // rfind with position 0 can match only at the very start, so this is a prefix
                // test; the message may go on to name the control.
                EXPECT_EQ(std::string(e.what()).rfind(c.error, 0), 0u) << e.what();
            }
            continue;
        }
        ui::enterScriptValue(&dlg, n, c.value);
        EXPECT_EQ(ui::readScriptValue(&dlg, n), c.read) << c.name;
    }
    try {
        // Typing is a separate entry point from entering a value, so it has to refuse the hidden
        // column by itself.
        ui::typeScriptValue(&dlg, nameOf("frmSample.grdLines[2].Code"), "X");
        ADD_FAILURE() << "a hidden column took typing";
    } catch (const ui::ScriptError& e) {
        EXPECT_STREQ(e.what(), "Columna oculta: frmSample.grdLines[2].Code");
    }
    EXPECT_FALSE(dlg.grid->value(1, 3).toBool());
    // The events a person's typing and picking raise ran, each once per entry.
    EXPECT_EQ(dlg.edits, 1);
    // Two entries succeeded, "Dos" and "1"; the refused "Tres" must raise neither a pick nor a
    // validation.
    EXPECT_EQ(dlg.picks, 2);
    EXPECT_EQ(dlg.validations, 2);
    // Script rows count from 1 and Qt's items from 0, so lstRows[1] is item(0).
    EXPECT_EQ(dlg.lstRows->item(0)->checkState(), Qt::Checked);
    // The grid's edits reached its rows when the row was left.
    dlg.grid->Update();
    EXPECT_EQ(dlg.rows, (std::vector<std::string>{"5", "7"}));
    dlg.hide();
}

TEST(ScriptedUser, FillsAndPressesAKitDialogThenPrintsWhatHappened) {
    std::ostringstream out;
    ui::ScriptedUser user(out);
    user.addDialogStep({ui::ScriptedUser::DialogStep::Kind::Set, nameOf("frmSample.txtName"), "Rojo"});
    user.addDialogStep({ui::ScriptedUser::DialogStep::Kind::Set, nameOf("frmSample.cboKind"), "Dos"});
    user.addDialogStep({ui::ScriptedUser::DialogStep::Kind::Print, nameOf("frmSample.lblFound"), ""});
    user.addDialogStep({ui::ScriptedUser::DialogStep::Kind::Press, nameOf("frmSample.cmdOK"), ""});
    // Must be in place before exec(), which blocks until the dialog closes: the queued steps run
    // inside that call. Being declared after the user, it is also destroyed before it.
    ui::ScopedScriptedUser scoped(user);
    frmSample dlg;
    EXPECT_EQ(dlg.exec(), QDialog::Accepted);
    EXPECT_FALSE(dlg.Cancelled);
    EXPECT_EQ(dlg.loads, 1);
    // "Rojo" has four letters but counts as one edit: the value goes in whole, not key by key.
    EXPECT_EQ(dlg.edits, 1);
    EXPECT_EQ(dlg.picks, 1);
    EXPECT_EQ(dlg.okClicks, 1);
    EXPECT_EQ(dlg.cboKind->ItemData(dlg.cboKind->ListIndex()), 2);
    EXPECT_FALSE(dlg.isVisible());
    // The search timer fired before the next step, as it would for a person who waits a moment.
    EXPECT_EQ(out.str(),
              "[frmSample] opened\nfrmSample.lblFound=encontrado: Rojo\n[frmSample] closed: pressed cmdOK\n");
    EXPECT_TRUE(user.unused().empty());
}

// The queued press belongs to frmOther, so frmSample finds nothing that would close it and is
// cancelled, which keeps exec() from waiting forever. The step stays queued and is reported in the
// form it has on the command line.
TEST(ScriptedUser, ADialogWithNoPressLeftIsCancelledAndLaterStepsWaitForTheNextOne) {
    std::ostringstream out;
    ui::ScriptedUser user(out);
    user.addDialogStep({ui::ScriptedUser::DialogStep::Kind::Press, nameOf("frmOther.cmdOK"), ""});
    ui::ScopedScriptedUser scoped(user);
    frmSample dlg;
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_TRUE(dlg.Cancelled);
    EXPECT_EQ(dlg.okClicks, 0);
    EXPECT_EQ(out.str(), "[frmSample] opened\n[frmSample] closed: cancelled\n");
    EXPECT_EQ(user.unused(), std::vector<std::string>{"--press frmOther.cmdOK"});
}

TEST(ScriptedUser, ABadNameInADialogGivesUpAndCancelsIt) {
    std::ostringstream out;
    ui::ScriptedUser user(out);
    user.addDialogStep({ui::ScriptedUser::DialogStep::Kind::Set, nameOf("frmSample.txtLocked"), "x"});
    user.addDialogStep({ui::ScriptedUser::DialogStep::Kind::Press, nameOf("frmSample.cmdOK"), ""});
    // Queued to show that giving up outranks it: the later question gets No although a Yes is
    // still waiting.
    user.addAnswer(Answer::Yes);
    ui::ScopedScriptedUser scoped(user);
    frmSample dlg;
    EXPECT_EQ(dlg.exec(), QDialog::Rejected);
    EXPECT_EQ(dlg.okClicks, 0);
    EXPECT_EQ(user.failure(), "Control deshabilitado: frmSample.txtLocked");
    // Having given up, the user says No to whatever is asked afterwards.
    EXPECT_FALSE(ui::askYesNo("¿Guardar?", "Documento"));
}

TEST(ScriptedUser, TheMailDialogLeavesTheMessageInTheOutboxAndTellsWhatItWouldSend) {
    QTemporaryDir outbox;
    std::ostringstream out;
    ui::ScriptedUser user(out);
    user.addDialogStep({ui::ScriptedUser::DialogStep::Kind::Set, nameOf("frmMail.txtTo"), "ana@ejemplo.mx"});
    user.addDialogStep({ui::ScriptedUser::DialogStep::Kind::Set, nameOf("frmMail.txtSubject"), "Factura 7"});
    user.addDialogStep({ui::ScriptedUser::DialogStep::Kind::Press, nameOf("frmMail.cmdSend"), ""});
    ui::ScopedScriptedUser scoped(user);
    ui::MailDialog dlg;
    dlg.OutboxFolder = outbox.path().toStdString();
    int sends = 0;
    QObject::connect(dlg.cmdSend, &QPushButton::clicked, [&] { ++sends; });
    dlg.exec();
    EXPECT_FALSE(dlg.Cancelled);
    EXPECT_EQ(sends, 1);
    // Nothing is sent: the message waits in the outbox for "suite mail --send-outbox".
    EXPECT_FALSE(dlg.Sent);
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(outbox.path().toStdString()))
        files.push_back(entry.path());
    // Stops the test unless there is exactly one file, since files[0] is read next.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].extension(), ".eml");
    EXPECT_EQ(dlg.WrittenPath, files[0].string());
    EXPECT_EQ(out.str(), "[frmMail] opened\n[mail] ana@ejemplo.mx Factura 7\n[frmMail] closed: pressed cmdSend\n");
}

// Yes takes the affirmative button of whichever set is shown, so it becomes Ok or Retry. No and
// Cancel differ only where the box offers both; on YesNo a Cancel comes back as No, and on
// OkCancel a No comes back as Cancel.
TEST(ScriptedUser, AnswersEachKindInTheOrderAsked) {
    const struct {
        Answer answer;
        ui::MsgButtons buttons;
        ui::MsgResult result;
    } cases[] = {
        {Answer::Yes, ui::MsgButtons::YesNo, ui::MsgResult::Yes},
        {Answer::No, ui::MsgButtons::YesNo, ui::MsgResult::No},
        {Answer::Cancel, ui::MsgButtons::YesNo, ui::MsgResult::No},
        {Answer::Cancel, ui::MsgButtons::YesNoCancel, ui::MsgResult::Cancel},
        {Answer::No, ui::MsgButtons::YesNoCancel, ui::MsgResult::No},
        {Answer::Yes, ui::MsgButtons::OkCancel, ui::MsgResult::Ok},
        {Answer::No, ui::MsgButtons::OkCancel, ui::MsgResult::Cancel},
        {Answer::Yes, ui::MsgButtons::RetryCancel, ui::MsgResult::Retry},
    };
    for (const auto& c : cases) {
        // A new user for each case keeps answers and output from carrying over into the next.
        std::ostringstream out;
        ui::ScriptedUser user(out);
        user.addAnswer(c.answer);
        ui::ScopedScriptedUser scoped(user);
        ui::MessageRequest r;
        r.title = "Documento";
        r.text = "¿Seguro?";
        r.buttons = c.buttons;
        EXPECT_EQ(ui::messages().show(r), c.result) << static_cast<int>(c.buttons);
        EXPECT_EQ(out.str(), "Documento: ¿Seguro?\n");
    }

    std::ostringstream out;
    ui::ScriptedUser user(out);
    // Two are queued but a single question is asked, and the information box takes none, so one
    // Yes must remain at the end.
    user.addAnswer(Answer::Yes);
    user.addAnswer(Answer::Yes);
    user.addInput("F-12");
    user.addFile("/no/existe.xml");
    ui::ScopedScriptedUser scoped(user);
    ui::showInfo("Listo", "Documento");  // an OK box takes no answer
    EXPECT_TRUE(ui::askYesNo("¿Generar?", "Generar"));
    EXPECT_EQ(ui::InputBox("Folio", "Captura"), "F-12");
    // Answers, inputs and files are kept apart: the Yes still queued does not serve as input here.
    EXPECT_EQ(ui::InputBox("Serie", "Captura"), "");  // none left: cancelled
    // The path goes to the command as typed, whether or not it exists.
    EXPECT_EQ(ui::CmdlgShowOpen("Importar XML", "", "XML|*.xml"), "/no/existe.xml");
    EXPECT_EQ(ui::CmdlgShowOpen("Importar XML", "", "XML|*.xml"), "");
    EXPECT_EQ(out.str(),
              "Documento: Listo\nGenerar: ¿Generar?\nCaptura: Folio\nCaptura: Serie\n[file] Importar XML: "
              "/no/existe.xml\n[file] Importar XML: cancelled\n");
    EXPECT_EQ(user.unused(), std::vector<std::string>{"--answer yes"});
}

// The spaces are refused with the validation message and " 12 " is then taken with its own spaces
// kept. The second box refuses "" and finds the queue empty. Each prompt is printed once, however
// many inputs the box goes through.
TEST(ScriptedUser, ABlankInputIsRefusedAsTheBoxRefusesItAndTheNextOneTaken) {
    std::ostringstream out;
    ui::ScriptedUser user(out);
    user.addInput("   ");
    user.addInput(" 12 ");
    user.addInput("");
    ui::ScopedScriptedUser scoped(user);
    EXPECT_EQ(ui::InputBox("Descuento Global", ""), " 12 ");
    EXPECT_EQ(ui::InputBox("Descuento Global", ""), "");  // refused, then none left: cancelled
    EXPECT_EQ(out.str(),
              ": Descuento Global\nValidación: Tiene que capturar alguna información\n"
              ": Descuento Global\nValidación: Tiene que capturar alguna información\n");
    EXPECT_TRUE(user.unused().empty());
}

TEST(ScriptedUser, TheDesktopOpenerIsWrittenDownInsteadOfStarted) {
    QTemporaryDir dir;
    const std::string file = dir.filePath("factura.pdf").toStdString();
    { std::ofstream(file) << "%PDF"; }
    ui::setDesktopOpener({"/bin/false-opener-that-does-not-exist"});
    std::ostringstream out;
    ui::ScriptedUser user(out);
    {
        // The inner block removes the scripted user before the last check, which expects none to
        // be installed. The missing file throws and leaves no line in the output.
        ui::ScopedScriptedUser scoped(user);
        ui::RunShellExecute("open", file);
        EXPECT_THROW(ui::RunShellExecute("open", dir.filePath("falta.pdf").toStdString()), rt::Error);
    }
    // The opener is shared by the whole process, so it is emptied again for the tests that follow.
    ui::setDesktopOpener({});
    EXPECT_EQ(out.str(), "[open] " + file + "\n");
    EXPECT_EQ(ui::scriptedUser(), nullptr);
}

// A marked timer is waited for until it stops itself, here 30 ticks of 10 ms or about 300 ms. An
// unmarked one is still running when settling returns.
TEST(SettleEvents, ARepeatingTimerThatStopsItselfRunsToItsEnd) {
    struct Case {
        bool settling;
        int expectedTicks;
    };
    for (const Case& c : {Case{true, 30}, Case{false, 0}}) {
        SCOPED_TRACE(c.settling);
        QWidget owner;
        auto* timer = new QTimer(&owner);
        timer->setInterval(10);
        // The mark is a dynamic property on the timer and must be set before settleEvents() runs.
        if (c.settling) timer->setProperty(ui::kSettlingTimer, true);
        int ticks = 0;
        QObject::connect(timer, &QTimer::timeout, [&] {
            if (++ticks == 30) timer->stop();
        });
        timer->start();
        ui::settleEvents(&owner);
        // Without the mark the moment does not wait for a repeating timer.
        EXPECT_EQ(ticks == 30, c.expectedTicks == 30) << ticks;
        EXPECT_EQ(timer->isActive(), !c.settling);
    }
}
