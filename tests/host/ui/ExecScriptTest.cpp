// The exec script run in-process on the demo invoice module: a document window opened as the
// host opens it, a field of a panel changed, printed and saved through the ribbon, the close
// question answered, and names the window does not have refused with nothing written.
#include <gtest/gtest.h>

#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <sstream>

#include "WindowTestSupport.h"
#include "app/ExecArguments.h"
#include "app/ExecRun.h"
#include "app/ModuleHost.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/ScriptControls.h"
#include "platform/ui/ScriptedUser.h"

namespace {

using windowtest::testDb;

// The general panel's stand-in: the document's title in a text box.
class ScriptedTitlePanel : public ui::PanelBase {
public:
    // Object names set here are the part after the dot in the script words, as in
    // ucGeneral.txtTitle, so renaming one turns its cases into "Control desconocido". Each hidden
    // control reports use through hiddenClicks, which lets a test tell a refusal from a use that
    // went through and was then reported.
    explicit ScriptedTitlePanel(QWidget* parent)
        : ui::PanelBase("ucGeneral", {}, parent), txtTitle(new QLineEdit(this)) {
        txtTitle->setObjectName("txtTitle");
        auto* l = new QVBoxLayout(this);
        l->addWidget(txtTitle);
        connect(txtTitle, &QLineEdit::textEdited, this, [this] { ++edits; });
        // A date box with the control's own limits, and a button shown only in some states.
        auto* date = new QDateTimeEdit(this);
        // No range is set, so Qt's default one holds, 1752-09-14 to 9999-12-31. The refusal of
        // 0100-01-01 quotes these limits.
        date->setObjectName("dtpDate");
        l->addWidget(date);
        auto* hidden = new QPushButton("Oculto", this);
        hidden->setObjectName("cmdHidden");
        l->addWidget(hidden);
        // An explicit hide() keeps the button hidden when the panel around it is shown.
        hidden->hide();
        connect(hidden, &QPushButton::clicked, this, [] { ++hiddenClicks; });
        // A box shown only in some states, with a text box and a button inside.
        auto* box = new QGroupBox("Oculta", this);
        box->setObjectName("fraHidden");
        auto* boxLayout = new QVBoxLayout(box);
        auto* inBox = new QLineEdit(box);
        inBox->setObjectName("txtInHiddenBox");
        boxLayout->addWidget(inBox);
        auto* pressInBox = new QPushButton("En la caja", box);
        pressInBox->setObjectName("cmdInHiddenBox");
        boxLayout->addWidget(pressInBox);
        l->addWidget(box);
        // Only the box is hidden. The text box and button inside get no hide() of their own, so
        // refusing them means looking at their ancestors too.
        box->hide();
        // textChanged also fires for text set from code, where textEdited would stay silent, so a
        // value put straight into the hidden box is counted as well.
        connect(inBox, &QLineEdit::textChanged, this, [] { ++hiddenClicks; });
        connect(pressInBox, &QPushButton::clicked, this, [] { ++hiddenClicks; });
        // Tabs: one behind the first (one click away) and one whose tab is not shown.
        auto* tabs = new QTabWidget(this);
        tabs->setObjectName("SSTab1");
        tabs->addTab(new QWidget(tabs), "Datos");
        auto* behind = new QWidget(tabs);
        (new QLineEdit(behind))->setObjectName("txtOnTabBehind");
        // The first page added becomes the current one, so this page is not on display when the
        // window opens, though its tab can be clicked.
        tabs->addTab(behind, "Otros");
        auto* notShown = new QWidget(tabs);
        auto* onHiddenTab = new QLineEdit(notShown);
        onHiddenTab->setObjectName("txtOnHiddenTab");
        connect(onHiddenTab, &QLineEdit::textChanged, this, [] { ++hiddenClicks; });
        tabs->addTab(notShown, "Sin pestaña");
        // The index counts from 0, so 2 is the third page, and the call has to follow the addTab
        // that creates it. Without a tab to click, a user has no way to reach this page.
        tabs->setTabVisible(2, false);
        l->addWidget(tabs);
    }
    QLineEdit* txtTitle;
    int edits = 0;
    // Static, so a test can read it after the run without holding a panel. It carries over from
    // one panel to the next, so a test that checks it must first set it to 0.
    static inline int hiddenClicks = 0;  // every use of a control the user cannot see

    std::int32_t id() const { return rt::CLng(rt::getProperty(rt::Variant(Frm), "ID")); }
    // Fills the box from the stored title of the window's document. setText emits textChanged but
    // not textEdited, and the addenda test relies on the first of these to act on loading.
    void LoadData() override {
        txtTitle->setText(QString::fromStdString(
            testDb()
                ->ExecuteScalar("SELECT Title FROM docDocument WHERE DocumentID = ?", {rt::Variant(id())})
                .toString()));
        // Has to come after setText: cadena() reads the box, so an earlier snapshot would hold the
        // text from before the load.
        setSnapshot(cadena());
        DataLoaded = true;
    }
    // The panel's state as one string, used for the snapshot and as the title that SaveData
    // stores. It covers the title only; the date, the tabs and the hidden controls do not alter
    // it.
    std::string cadena() override { return txtTitle->text().toStdString(); }
    // Stores the box's text, then takes it as the new snapshot. If the update throws, the snapshot
    // line is not reached and the old snapshot stays, so the edit does not pass for saved.
    void SaveData() override {
        testDb()->ExecuteNonQuery("UPDATE docDocument SET Title = ? WHERE DocumentID = ?",
                                  {rt::Variant(cadena()), rt::Variant(id())});
        setSnapshot(cadena());
    }
};

// Each test hands run() the words of a command line, then checks three things: the exit code
// returned, the text left in out and err, and what the database holds.
class ExecScript : public windowtest::WindowTest<> {
protected:
    // The base goes first because it provides the engine used on the next line. The panel is
    // registered for each test, since the base's TearDown replaces every registered panel with an
    // empty one.
    void SetUp() override {
        WindowTest::SetUp();
        suite::installDatabaseUpgrader(*eng);
        document::registerWindowPanel("ucGeneral", [](QWidget* parent) { return new ScriptedTitlePanel(parent); });
    }

    // Runs "exec" with these words on the fixture's engine.
    int run(const std::vector<std::string>& words) {
        // Tests call run() more than once, and each check must see the text of its own run only.
        out.str({});
        err.str({});
        suite::ExecScript script;
        // The parser returns an empty text when the words make a script. Otherwise its message
        // goes to err with code 2, the same code the tests expect when a running script names
        // something unknown.
        const std::string wrong = suite::parseExecArguments(words, script);
        if (!wrong.empty()) {
            err << wrong;
            return 2;
        }
        const int rc = suite::runExecScript(eng, script, out, err);
        // deleteLater only posts an event, and no event loop runs here to deliver it. Sending
        // these events now destroys the closed widgets before the test looks at what is left.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return rc;
    }
    // Reads the row and not the window, so an edit that was never saved does not show here.
    std::string title() { return value("SELECT Title FROM docDocument WHERE DocumentID = 6"); }

    std::ostringstream out, err;
};

}  // namespace

TEST_F(ExecScript, AFieldSetOnAPanelIsPrintedAndSavedThroughTheRibbon) {
    // Steps run in the order written: the first print shows the new text before Save, the second
    // the caption after it. No --answer is given, so the script has no reply ready for a close
    // question.
    const int rc = run({"--module", "21", "--open", "6", "--set", "ucGeneral.txtTitle=Obra Cumbres II", "--print",
                        "ucGeneral.txtTitle", "Save", "--print", "Window.Caption"});
    EXPECT_EQ(rc, 0) << err.str() << out.str();
    EXPECT_EQ(title(), "Obra Cumbres II");
    EXPECT_NE(out.str().find("ucGeneral.txtTitle=Obra Cumbres II\n"), std::string::npos) << out.str();
    // Only the name is checked; the caption's text is left open.
    EXPECT_NE(out.str().find("Window.Caption="), std::string::npos) << out.str();
    // Saved: the close asked nothing, and the window is gone.
    EXPECT_EQ(out.str().find("¿Desea guardar los cambios?"), std::string::npos) << out.str();
    EXPECT_TRUE(document::loadedDocumentWindows().empty());
}

// Neither script has a Save step, so the title can change only through the answer given at the
// close: "no" leaves the row as it was, "yes" stores "Cambiado".
TEST_F(ExecScript, TheCloseQuestionOfAChangedWindowTakesTheScriptsAnswer) {
    const std::string before = title();
    EXPECT_EQ(run({"--module", "21", "--open", "6", "--answer", "no", "--set", "ucGeneral.txtTitle=Cambiado"}), 0)
        << err.str();
    EXPECT_NE(out.str().find("¿Desea guardar los cambios?"), std::string::npos) << out.str();
    EXPECT_EQ(title(), before);
    EXPECT_TRUE(document::loadedDocumentWindows().empty());

    EXPECT_EQ(run({"--module", "21", "--open", "6", "--answer", "yes", "--set", "ucGeneral.txtTitle=Cambiado"}), 0)
        << err.str();
    EXPECT_EQ(title(), "Cambiado");
}

TEST_F(ExecScript, BadNamesAndLeftoverAnswersStopWithNothingWritten) {
    // Code 2 is for a name, record or selection the run refuses, 3 for answers nobody asked for.
    // The first two cases change the title and hold a "yes" ready: if the stopped run still put
    // the close question, X would be stored and the title check would fail. The leftover case
    // lists each unused answer with its own --answer, although two were given after one. With
    // "6,4242" only the missing 4242 is named.
    const struct {
        std::vector<std::string> words;
        int code;
        const char* message;
    } cases[] = {
        {{"--module", "21", "--open", "6", "--answer", "yes", "--set", "ucGeneral.txtTitle=X", "--set",
          "ucGeneral.txtNope=1", "Save"},
         2,
         "Control desconocido: ucGeneral.txtNope"},
        {{"--module", "21", "--open", "6", "--answer", "yes", "--set", "ucGeneral.txtTitle=X", "NoSuchCommand"},
         2,
         "Comando desconocido: NoSuchCommand"},
        {{"--module", "21", "--open", "6", "--print", "ucGeneral.txtTitle", "--answer", "yes", "cancel", "--input",
          "F"},
         3,
         "Respuestas sin usar: --answer yes --answer cancel --input F"},
        {{"--module", "21", "--open", "999", "Save"}, 2, "No existe el documento 999 en el módulo 21"},
        {{"--module", "21", "--ids", "6,4242", "EditAuthorized1"}, 2, "No son registros vivos del módulo 21: 4242"},
        {{"--module", "21", "NoSuchCommand"}, 2, "Comando desconocido: NoSuchCommand"},
        {{"--module", "21", "EditAuthorized1"}, 2, "Seleccione registros"},
    };
    // The cases share one database, so the title is read afresh before each. A run that stops
    // early must also leave no window loaded.
    for (const auto& c : cases) {
        const std::string before = title();
        EXPECT_EQ(run(c.words), c.code) << c.message << "\n" << out.str() << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(title(), before) << c.message;
        EXPECT_TRUE(document::loadedDocumentWindows().empty());
    }
}

// The command works only once ShowAddenda is set, so the panel registered in SetUp is replaced,
// under the same name, by one that sets it while loading.
TEST_F(ExecScript, AddendaOpensTheEntryWindowOverTheDocumentAndStoresNothing) {
    // The general panel switches the addenda command on when it loads, as the editor does for a
    // party that requires an addenda.
    document::registerWindowPanel("ucGeneral", [](QWidget* parent) {
        auto* p = new ScriptedTitlePanel(parent);
        // textChanged is needed here: LoadData fills the box with setText, which does not emit
        // textEdited. It fires because the stored title differs from the empty box.
        QObject::connect(p->txtTitle, &QLineEdit::textChanged, p,
                         [p] { rt::letProperty(rt::Variant(p->Frm), "ShowAddenda", rt::Variant(true)); });
        return p;
    });
    // A row that is already there lets the last check notice a change or a deletion as well as an
    // insertion.
    exec("INSERT INTO orgAddendaValor (ModuleTypeID, ID, AddendaDefinicionItemID, Valor) VALUES (2, 6, 1, 'PO-6')");
    EXPECT_EQ(run({"--module", "21", "--open", "6", "Addenda"}), 0) << err.str();
    // The two lines must follow each other directly, so nothing else was reported between opening
    // and closing.
    EXPECT_NE(out.str().find("[frmAddenda] opened\n[frmAddenda] closed: cancelled\n"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("no está disponible"), std::string::npos) << out.str();
    // Count and value are read as one text, "1:PO-6". A second row would give "2:...", and an
    // emptied table gives Null, because MAX over no rows is Null and so is anything joined to it.
    EXPECT_EQ(value("SELECT COUNT(*) || ':' || MAX(Valor) FROM orgAddendaValor"), "1:PO-6");
}

// Needs no engine or window: only the words are read. "NO" passes as an answer and
// "executefunction" is refused, so case does not matter in either. "1e1" is not taken as 10, and
// 99999999999 is beyond a 32-bit integer. Opening a document is enough for a script, but an answer
// alone is not. Words after --host belong to the member, so "--file" passes there while "--bogus"
// elsewhere is unknown.
TEST(ExecArguments, ReadTheScriptOrSayWhatIsWrong) {
    using Answer = ui::ScriptedUser::Answer;
    const struct {
        std::vector<std::string> words;
        const char* error;  // "" when the words make a script
    } cases[] = {
        {{"--module", "21", "--ids", "6,7", "--answer", "yes", "NO", "cancel", "EditAuthorized1"}, ""},
        {{"--module", "21", "--open", "6"}, ""},
        {{"--module", "21", "--new", "--set", "ucGeneral.txtTitle=a=b", "Save"}, ""},
        {{"--module", "21", "--host", "AbrirRepresentacionGrafica", "5", "--file"}, ""},
        {{"--module", "1e1", "Save"}, "--module 1e1: no es un número entero"},
        {{"--module", "99999999999", "Save"}, "--module 99999999999: es demasiado grande"},
        {{"--module", "0", "Save"}, "--module 0: tiene que ser mayor que cero"},
        {{"--module", "21", "--open", "-3"}, "--open -3: tiene que ser mayor que cero"},
        {{"--module", "21", "--open", "x"}, "--open x: no es un número entero"},
        {{"--module", "21", "--answer", "maybe", "Save"}, "--answer espera yes, no o cancel"},
        {{"--module", "21", "--set", "frm.txt", "Save"}, "Falta el valor en --set frm.txt (NOMBRE=VALOR)"},
        {{"--module", "21", "--press", "cmdOK", "Save"}, "Nombre de control no válido: cmdOK"},
        {{"--module", "21", "--print", "Window.Title", "Save"},
         "De la ventana solo se leen Window.Caption y Window.Panel: Window.Title"},
        {{"--module", "21", "--open", "6", "--new"}, "--open y --new no van juntos"},
        {{"--module", "21", "Save", "--host", "ImportarXMLEmitidos"}, "--host no va con comandos ni con --open/--new"},
        // A host member's dialogs take their steps; a document window's controls do not exist there.
        {{"--module", "21", "--set", "frmEmailPreview.txtTo=a@b.mx", "--press", "frmEmailPreview.cmdOk", "--host",
          "EmailPreview", "aviso.htm"},
         ""},
        {{"--module", "21", "--set", "ucGeneral.txtTitle=X", "--host", "EmailPreview", "aviso.htm"},
         "--host no va con comandos ni con --open/--new"},
        {{"--module", "21", "--answer", "yes"}, "Falta el comando"},
        {{"--module", "21", "--ids", "7", "--host", "executefunction", "DeleteDocument"},
         "ExecuteFunction no se llama con --host: escriba el comando como paso (suite exec --module N [--ids LISTA] "
         "COMANDO)"},
        {{"--ids", "1", "Save"}, "Falta --module"},
        {{"--module", "21", "Save", "--bogus"}, "Argumento desconocido: --bogus"},
    };
    // A new script for each case keeps steps or answers of an earlier one from leaking in. The
    // last word labels a failure.
    for (const auto& c : cases) {
        suite::ExecScript script;
        EXPECT_EQ(suite::parseExecArguments(c.words, script), c.error) << c.words.back();
    }

    suite::ExecScript script;
    // ASSERT stops the test if the words are refused, since the checks below read the script they
    // should have filled.
    ASSERT_EQ(suite::parseExecArguments(
                  {"--module", "21", "--answer", "yes", "no", "--input", "F-1", "--open", "6", "OpenExtraFields",
                   "--set", "ucExtraFields.txtColor=Rojo", "--press", "frmX.cmdOK", "Save", "--answer", "cancel"},
                  script),
              "");
    // --answer takes words up to the next option, and a later --answer adds to the list: "yes no"
    // and then "cancel" give three answers in that order.
    EXPECT_EQ(script.answers, (std::vector<Answer>{Answer::Yes, Answer::No, Answer::Cancel}));
    EXPECT_EQ(script.inputs, std::vector<std::string>{"F-1"});
    // Four words or options make steps: OpenExtraFields, --set, --press and Save. Answers, inputs
    // and --open do not. ASSERT protects the indexing below.
    ASSERT_EQ(script.steps.size(), 4u);
    EXPECT_EQ(script.steps[0].command, "OpenExtraFields");
    EXPECT_TRUE(script.steps[1].forWindow());
    EXPECT_EQ(script.steps[1].value, "Rojo");
    EXPECT_FALSE(script.steps[2].forWindow());  // a dialog's: waits for it to open
    EXPECT_EQ(script.steps[3].command, "Save");
}

// A save that fails is told to the user, and the script's run fails with it (exit 1).
TEST_F(ExecScript, ASaveThatFailedEndsTheRunWithExit1) {
    const std::string before = title();
    // The trigger fires on updates that name Title, so it aborts the statement in SaveData and
    // supplies the text the user is told.
    exec(
        "CREATE TRIGGER fullDisk BEFORE UPDATE OF Title ON docDocument "
        "BEGIN SELECT RAISE(ABORT, 'No queda espacio en el disco'); END");
    EXPECT_EQ(run({"--module", "21", "--open", "6", "--set", "ucGeneral.txtTitle=Obra Cumbres II", "Save"}), 1)
        << out.str() << err.str();
    // Told under the caption the user clicked.
    EXPECT_NE(out.str().find("Guardar: No queda espacio en el disco"), std::string::npos) << out.str();
    EXPECT_EQ(title(), before);
    // The same words must succeed once the trigger is gone, which shows that the failed run left
    // nothing behind to block a later one.
    exec("DROP TRIGGER fullDisk");
    EXPECT_EQ(run({"--module", "21", "--open", "6", "--set", "ucGeneral.txtTitle=Obra Cumbres II", "Save"}), 0)
        << out.str() << err.str();
}

// What no person could do at the screen is refused (exit 2), naming the control, with nothing
// written and nothing printed for it.
TEST_F(ExecScript, WhatNoUserCouldDoIsRefusedNamingTheControl) {
    // Longer than the 32767 characters a QLineEdit holds by default. The box would cut the text
    // without a word, and Save would then store a shortened title.
    const std::string longTitle(100000, 'x');
    const struct {
        std::vector<std::string> words;
        const char* message;
    } cases[] = {
        {{"--module", "21", "--open", "6", "--press", "ucGeneral.cmdHidden", "Save"},
         "Control oculto: ucGeneral.cmdHidden"},
        {{"--module", "21", "--open", "6", "--set", "ucGeneral.cmdHidden=1", "Save"},
         "Control oculto: ucGeneral.cmdHidden"},
        {{"--module", "21", "--open", "6", "--set", "ucGeneral.txtInHiddenBox=Obra", "Save"},
         "Control oculto: ucGeneral.txtInHiddenBox"},
        {{"--module", "21", "--open", "6", "--type", "ucGeneral.txtInHiddenBox=Obra", "Save"},
         "Control oculto: ucGeneral.txtInHiddenBox"},
        {{"--module", "21", "--open", "6", "--press", "ucGeneral.cmdInHiddenBox", "Save"},
         "Control oculto: ucGeneral.cmdInHiddenBox"},
        {{"--module", "21", "--open", "6", "--set", "ucGeneral.txtOnHiddenTab=Obra", "Save"},
         "Control oculto: ucGeneral.txtOnHiddenTab"},
        {{"--module", "21", "--open", "6", "--set", "ucGeneral.dtpDate=0100-01-01", "Save"},
         "La fecha 0100-01-01 está fuera de las que admite el control (1752-09-14 a 9999-12-31): ucGeneral.dtpDate"},
        {{"--module", "21", "--open", "6", "--set", "ucGeneral.txtTitle=" + longTitle, "Save"},
         "El texto tiene 100000 caracteres y el control admite 32767: ucGeneral.txtTitle"},
        {{"--module", "21", "--open", "6", "--print", "ucGeneral.txtNope"}, "Control desconocido: ucGeneral.txtNope"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string before = title();
        // The counter is shared by all panels, so a use in one case would otherwise count against
        // the next.
        ScriptedTitlePanel::hiddenClicks = 0;
        EXPECT_EQ(run(c.words), 2) << out.str() << err.str();
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
        EXPECT_EQ(ScriptedTitlePanel::hiddenClicks, 0);
        EXPECT_EQ(title(), before);
        // The refusal itself names the control in err. Here the name with "=" is sought in out,
        // where a printed value would appear.
        EXPECT_EQ(out.str().find("ucGeneral.txtNope="), std::string::npos) << out.str();
    }
}

// A page behind another tab is one click away: its controls take values.
TEST_F(ExecScript, AControlOnATabBehindTheFirstIsReachable) {
    // Sets a box that cadena() leaves out, so the run ends with 0 without a Save or an answer.
    EXPECT_EQ(run({"--module", "21", "--open", "6", "--set", "ucGeneral.txtOnTabBehind=Rojo", "--print",
                   "ucGeneral.txtOnTabBehind"}),
              0)
        << out.str() << err.str();
    EXPECT_NE(out.str().find("ucGeneral.txtOnTabBehind=Rojo\n"), std::string::npos) << out.str();
}

// A document another user holds opens read-only: its save writes nothing, says so, and the
// scripted run fails (exit 1).
TEST_F(ExecScript, ASaveOfADocumentTheUserCannotEditFailsWithExit1) {
    // Holds the document for another user before the window opens, so the run meets a record
    // already in use.
    exec("UPDATE docDocument SET UserID = 2 WHERE DocumentID = 6");
    const std::string before = title();
    EXPECT_EQ(run({"--module", "21", "--open", "6", "--set", "ucGeneral.txtTitle=Obra Cumbres II", "Save"}), 1)
        << out.str() << err.str();
    EXPECT_NE(out.str().find("El registro está siendo utilizado por Vendedor"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("Guardar: No tiene permiso para modificar este documento: no se guardó ningún cambio."),
              std::string::npos)
        << out.str();
    EXPECT_EQ(title(), before);
    // The failed save and the close must leave the other user's hold in place.
    EXPECT_EQ(value("SELECT UserID FROM docDocument WHERE DocumentID = 6"), "2");
}

TEST(ScriptOutput, ControlCharactersOfAPrintedValueAreEscaped) {
    // Line breaks and tabs become their short escapes, other control characters \x and two capital
    // hex digits: byte 1 gives \x01, DEL gives \x7F. The bytes of "ñ" and other UTF-8 letters stay
    // as they are. The explicit length 10 is 8 characters of text and tab plus the 2 control
    // bytes.
    const struct {
        std::string value;
        std::string printed;
    } cases[] = {
        {"ana@example.com", "ana@example.com"},
        {"a@x.com\nBcc: b@y.com", "a@x.com\\nBcc: b@y.com"},
        {"a@x.com\r\nBcc: b@y.com", "a@x.com\\r\\nBcc: b@y.com"},
        {std::string("Fac\ttura\x01\x7f", 10), "Fac\\ttura\\x01\\x7F"},
        {"Año ñandú", "Año ñandú"},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::printableText(c.value), c.printed) << c.value;

    // What the desktop would send is one line, whatever the address and subject hold.
    std::ostringstream printed;
    ui::ScriptedUser user(printed);
    user.outside("[mail] a@x.com\nBcc: b@y.com Factura\r\n1");
    // The final line break is the only real one; those inside the message are escaped, so one
    // event cannot look like two.
    EXPECT_EQ(printed.str(), "[mail] a@x.com\\nBcc: b@y.com Factura\\r\\n1\n");
}
