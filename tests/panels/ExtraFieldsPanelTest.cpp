// The extra-fields panel on real widgets over a small database: built from the module's
// definitions, filled from and saved into the module's extra-fields table inside the window's
// save, validated, laid out, and shown or hidden by other fields' values.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QResizeEvent>

#include "PanelWindowFixture.h"
#include "host/PanelProtocol.h"
#include "panels/ExtraFieldValues.h"
#include "panels/ui/ucExtraFields.h"
#include "platform/db/Demo.h"
#include "platform/engine/clsModuleExtraField.h"
#include "platform/engine/clsModuleExtraFields.h"
#include "platform/engine/clsValor.h"
#include "platform/engine/clsValores.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/QtConvert.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/Units.h"
#include "runtime/Registry.h"

namespace {

using panelstest::PanelWindowFixture;

// The test window with the module the panel reads its definitions for.
class ExtraFieldsWindow : public panelstest::TestWindow {
public:
    // The value 21 matches the ModuleID that setTable and define write, so the panel finds those
    // rows. A test that sets it to 0 leaves the panel without definitions.
    std::int32_t ModuleID = 21;
    // The panel asks its window for properties by name, so the test answers here instead of adding
    // a real member to the base window. The name is compared exactly, case included, and the call
    // kind is not looked at; other names fall through to TestWindow.
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        if (name == "ModuleID") return rt::Variant(ModuleID);
        return TestWindow::invoke(name, kind, args);
    }
};

// One row of engModuleExtraField in short form. The tests fill it by position, so the order of the
// members is part of its contract, and the trailing defaults let a test stop at the last member it
// needs. A null pointer is stored as SQL NULL.
struct ExtraDefinition {
    const char* name;
    const char* label;
    const char* section;
    // The tests read a field of control 1 through txt(), 2 through cbo() and 3 through dtp(), so
    // this code and the accessor used must agree.
    int control;
    // Type 2 makes a text box numeric: '12abc' is then refused with the "tiene que ser numérico"
    // message.
    int dataType;
    int dataSize;
    bool mandatory;
    // Entries are separated by semicolons, each either plain text or key=text, as in
    // "1=Uno;2=Dos".
    const char* simpleList = nullptr;
    // A field name in brackets, as in WHERE Grupo=[Grupo], stands for the current value of that
    // other field.
    const char* sql = nullptr;
    // Names the field that decides whether this one is visible; it is shown while that field holds
    // the value given in condition.
    const char* showField = nullptr;
    const char* condition = nullptr;
    const char* defaultValue = nullptr;
};

// Keeps null and empty apart: a null pointer becomes SQL NULL, while "" stays an empty string.
// Building a std::string from a null pointer would be undefined, hence the test first.
rt::Variant extraText(const char* s) { return s ? rt::Variant(std::string(s)) : rt::Variant::null(); }

// Base for the panel tests. A test usually names the table with setTable, describes the fields
// with define, and then calls show, which makes the panel load them. Fields are numbered from 1 in
// the order given to define.
class ExtraFieldsPanel : public PanelWindowFixture {
protected:
    // The same object as the base's window, kept under its own type so that a test can change
    // ModuleID.
    std::shared_ptr<ExtraFieldsWindow> extraWindow = std::make_shared<ExtraFieldsWindow>();
    panels::ucExtraFields* panel = nullptr;

    void SetUp() override {
        // The window is replaced before the base SetUp runs, so that what the base prepares
        // already belongs to the window that answers ModuleID.
        window = extraWindow;
        PanelWindowFixture::SetUp();
        panel = place(new panels::ucExtraFields);
        window->widget.resize(ui::twipsToPixels(8775), ui::twipsToPixels(8200));
        panel->resize(ui::twipsToPixels(8775), ui::twipsToPixels(7695));
    }
    // Deletes the old parameter first, so a test can call this several times and still leave a
    // single row. An empty name or "0" means that the module has no extra-fields table.
    void setTable(const char* name) {
        db->ExecuteNonQuery("DELETE FROM engModuleParameter WHERE ModuleID = 21 AND ParameterKey = 'TableExtraFields'");
        db->ExecuteNonQuery(
            "INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, ParameterCaption, Value) "
            "VALUES (21, 'Otro', 'TableExtraFields', 'Tabla Campos Extras', ?)",
            {rt::Variant(name)});
    }
    // Writes the definitions with OrderNbr 1, 2, 3 and so on, which is also the n of input(n) and
    // lbl(n). Numbering restarts at each call, so call it once per test and before show. Columns
    // missing from the statement, such as minLength and FieldFormat, are set by the tests with a
    // later UPDATE.
    void define(const std::vector<ExtraDefinition>& fields) {
        int order = 0;
        for (const ExtraDefinition& f : fields)
            db->ExecuteNonQuery(
                "INSERT INTO engModuleExtraField (ModuleID, OrderNbr, FieldName, Label, Section, ControlTypeID, "
                "DataTypeID, DataSize, FieldMandatory, SimpleList, SQL, ShowFieldCondition, ValueFieldCondition, "
                "DefaultValue) VALUES (21, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                {rt::Variant(++order), rt::Variant(f.name), rt::Variant(f.label), rt::Variant(f.section),
                 rt::Variant(f.control), rt::Variant(f.dataType), rt::Variant(f.dataSize), rt::Variant(f.mandatory),
                 extraText(f.simpleList), extraText(f.sql), extraText(f.showField), extraText(f.condition),
                 extraText(f.defaultValue)});
    }
    // This and the next three accessors give null when field n does not exist or is another kind
    // of widget, so a wrong number or control code shows up as a null pointer at the caller.
    QLineEdit* txt(int n) const { return qobject_cast<QLineEdit*>(panel->input(n)); }
    ui::ItemDataCombo* cbo(int n) const { return qobject_cast<ui::ItemDataCombo*>(panel->input(n)); }
    ui::NullableDateTimeEdit* dtp(int n) const { return qobject_cast<ui::NullableDateTimeEdit*>(panel->input(n)); }
    QCheckBox* chk(int n) const { return qobject_cast<QCheckBox*>(panel->input(n)); }
    // Picks the entry of that text as the user does (the combo's Click runs).
    void pick(int n, const char* text) {
        ui::ItemDataCombo* c = cbo(n);
        // A failed ASSERT leaves pick alone, not the test that called it, so the test goes on with
        // the combo unchanged.
        ASSERT_NE(c, nullptr);
        const int i = c->findText(QString::fromUtf8(text));
        ASSERT_GE(i, 0) << text;
        c->setListIndex(i);
    }
    // Returns the visible texts in list order, not the keys. Field n must be a combo, since the
    // pointer is not checked.
    std::vector<std::string> entries(int n) const {
        std::vector<std::string> out;
        for (int i = 0; i < cbo(n)->count(); ++i) out.push_back(cbo(n)->itemText(i).toStdString());
        return out;
    }
    // Joins the recorded messages, one per line, so that a failed check on their count also prints
    // what was said.
    std::string titles() const {
        std::string out;
        for (const auto& e : messages.entries()) out += "[" + e.title + "] " + e.text + "\n";
        return out;
    }
    // Uses the same conversion as SetUp, so expected positions are rounded the same way as the
    // sizes given to the panel.
    int px(int twips) const { return ui::twipsToPixels(twips); }
};

// ---- The demo invoices' fields -----------------------------------------------------------------------

class DemoExtraFields : public ExtraFieldsPanel {
protected:
    // The DocumentID of demo invoice F 1, which is also the IDExtra of its row in docDocumentExt.
    std::int32_t invoice = 0;
    void SetUp() override {
        ExtraFieldsPanel::SetUp();
        platform::db::addDemoData(db->nativeHandle());
        // The table is set here if the demo data brought no such parameter; value() gives the text
        // "Null" in that case.
        if (value("SELECT Value FROM engModuleParameter WHERE ModuleID = 21 AND ParameterKey = 'TableExtraFields'") ==
            "Null")
            setTable("docDocumentExt");
        invoice = rt::CLng(db->ExecuteScalar(
            "SELECT DocumentID FROM docDocument WHERE ModuleID = 21 AND FolioPrefix = 'F' AND Folio = '1'"));
        // A nonzero ID makes the panel open an existing record, so defaults for new records do not
        // come into play. A test for a new record sets it back to 0 before show.
        window->ID = invoice;
    }
};

// Follows one record through the whole cycle: build, edit each of the seven fields, save, check
// the stored row, reload into the same controls, and save again without changes.
TEST_F(DemoExtraFields, BuildEditSaveAndReloadGivesTheSavedValues) {
    show("ucExtraFields");
    ASSERT_EQ(messages.count(), 0U) << titles();
    ASSERT_TRUE(panel->DataLoaded);
    EXPECT_EQ(panel->lblSection(1)->text(), "  Entrega");
    EXPECT_EQ(panel->lblSection(2)->text(), "  Control");
    EXPECT_EQ(panel->lbl(1)->text(), "Referencia del cliente");
    // The input and its label carry the same tag, the field's name, so either can be traced back
    // to its definition.
    EXPECT_EQ(ui::controlTag(panel->input(1)), "ReferenciaCliente");
    EXPECT_EQ(ui::controlTag(panel->lbl(1)), "ReferenciaCliente");
    EXPECT_EQ(entries(2), (std::vector<std::string>{"A domicilio", "Recoge en tienda"}));
    EXPECT_TRUE(panel->input(3)->isHidden()) << "the address waits for a delivery to the door";
    EXPECT_EQ(cbo(5)->count(), count("SELECT COUNT(*) FROM orgDepot WHERE DeletedOn Is Null"));
    // The empty mandatory reference marks the panel changed at once, and the window's flag stays.
    EXPECT_TRUE(panel->DataHasChanged());
    EXPECT_FALSE(window->DataHasChanged);

    txt(1)->setText(QStringLiteral("PO-778"));
    // Picking this entry is what reveals field 3, the address, whose visibility hangs on field 2.
    pick(2, "A domicilio");
    EXPECT_FALSE(panel->input(3)->isHidden());
    qobject_cast<QPlainTextEdit*>(panel->input(3))->setPlainText(QString::fromUtf8("Av. Juárez 10"));
    dtp(4)->setValue(QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    pick(5, "Almacén general");
    chk(6)->click();
    txt(7)->setText(QStringLiteral("12"));
    ASSERT_EQ(save(), "");
    // The row shows what is stored rather than what is displayed: the delivery combo saves its key
    // 1, the ticked check box saves -1, and the text "12" is saved as a number, read back as 12.0.
    EXPECT_EQ(value("SELECT ReferenciaCliente || '|' || TipoEntrega || '|' || DireccionEntrega || '|' || FechaEntrega "
                    "|| '|' || Urgente || '|' || Bultos FROM docDocumentExt WHERE IDExtra = ?",
                    {rt::Variant(invoice)}),
              "PO-778|1|Av. Juárez 10|2024-03-05 00:00:00|-1|12.0");
    // The depot combo stores the DepotID, so the name has to be fetched through the join.
    EXPECT_EQ(value("SELECT d.DepotName FROM docDocumentExt AS x INNER JOIN orgDepot AS d ON d.DepotID = x.Almacen"),
              "Almacén general");
    EXPECT_FALSE(panel->DataHasChanged());

    // A second load reuses the controls: every list holds its entries once, with the saved values.
    panel->LoadData();
    EXPECT_EQ(entries(2), (std::vector<std::string>{"A domicilio", "Recoge en tienda"}));
    EXPECT_EQ(cbo(5)->count(), count("SELECT COUNT(*) FROM orgDepot WHERE DeletedOn Is Null"));
    EXPECT_EQ(txt(1)->text(), "PO-778");
    EXPECT_EQ(cbo(2)->currentText(), "A domicilio");
    EXPECT_FALSE(panel->input(3)->isHidden());
    EXPECT_EQ(dtp(4)->value()->date(), QDate(2024, 3, 5));
    EXPECT_EQ(cbo(5)->currentText(), QString::fromUtf8("Almacén general"));
    EXPECT_TRUE(chk(6)->isChecked());
    // The stored 12.0 comes back as "12", so reloading does not make the field look edited.
    EXPECT_EQ(txt(7)->text(), "12");
    EXPECT_FALSE(panel->DataHasChanged());
    // Saving again without a change writes nothing.
    db->ExecuteNonQuery("UPDATE docDocumentExt SET Bultos = 99");
    ASSERT_EQ(save(), "");
    EXPECT_EQ(value("SELECT Bultos FROM docDocumentExt"), "99");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentExt"), 1);
}

// No field is edited here. The empty mandatory reference alone counts as a change, and that is
// enough for the window to ask about saving.
TEST_F(DemoExtraFields, ClosingWithTheMandatoryFieldEmptyAsksAndShowsItsMessage) {
    window->widget.show();
    show("ucExtraFields");
    // The answer has to be queued before exitform, because the question is asked during that call.
    messages.queueAnswer(ui::MsgResult::Yes);
    EXPECT_EQ(services->exitform(win()), 1);
    EXPECT_EQ(messages.last().text, "¿Desea guardar los cambios?");
    EXPECT_FALSE(panel->ValidData());
    EXPECT_EQ(messages.last().text, "El campo 'Referencia del cliente' es obligatorio.");
    EXPECT_EQ(messages.last().title, "Validación");
    EXPECT_EQ(messages.last().icon, ui::MsgIcon::Information);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentExt"), 0);
}

// With ID 0 the panel fills in the default values. The default delivery type also has to drive
// visibility: the address appears although nobody picked an entry.
TEST_F(DemoExtraFields, ANewRecordTakesTheDefaults) {
    window->ID = 0;
    show("ucExtraFields");
    EXPECT_EQ(cbo(2)->currentText(), "A domicilio");
    EXPECT_FALSE(panel->input(3)->isHidden());
    ASSERT_TRUE(dtp(4)->value());
    EXPECT_EQ(dtp(4)->value()->date(), QDate::currentDate());
}

TEST_F(DemoExtraFields, AWindowThatDoesNotAllowEditingLocksANewRecordToo) {
    window->ID = 0;
    // Set before show, since the lock is checked on the controls as they come out of loading. Text
    // boxes become read-only, while check boxes are disabled.
    window->AllowEdit = false;
    show("ucExtraFields");
    EXPECT_TRUE(txt(1)->isReadOnly());
    EXPECT_FALSE(chk(6)->isEnabled());
}

TEST_F(DemoExtraFields, TenThousandCharactersGiveTheLengthMessageAndNothingIsSaved) {
    show("ucExtraFields");
    // The box accepts text far above the limit of 40, so it is ValidData that has to catch the
    // excess.
    txt(1)->setText(QString(10000, QLatin1Char('x')));
    EXPECT_FALSE(panel->ValidData());
    EXPECT_EQ(messages.last().text, "El campo 'Referencia del cliente' no puede tener más de 40 caracteres.");
    EXPECT_EQ(messages.last().title, "Validación");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentExt"), 0);
}

// ---- Definitions of a test module ----------------------------------------------------------------------

TEST_F(ExtraFieldsPanel, ValidationStopsAtTheFirstVisibleFailingFieldAndFocusesIt) {
    setTable("Extras");
    db->ExecuteNonQuery(
        "CREATE TABLE Extras (IDExtra int NOT NULL, Oculto TEXT, Combo INTEGER, Fecha DATETIME, "
        "Numero TEXT, Corto TEXT)");
    // Oculto is mandatory and empty, but it is shown only while Combo holds 9. The combo's keys
    // are 1 and 2, so it stays hidden and validation must pass over it.
    define({{"Oculto", "Oculto", "", 1, 1, 10, true, nullptr, nullptr, "Combo", "9"},
            {"Combo", "Combo", "", 2, 1, 0, true, "1=Uno;2=Dos"},
            {"Fecha", "Fecha", "", 3, 1, 0, true},
            {"Numero", "Número", "", 1, 2, 0, true},
            {"Corto", "Corto", "", 1, 1, 40, false}});
    db->ExecuteNonQuery("UPDATE engModuleExtraField SET minLength = 3 WHERE FieldName = 'Corto'");
    window->ID = addDocument("validar");
    // Qt gives a widget the focus only once it is visible, so the window is shown before the focus
    // checks.
    window->widget.show();
    show("ucExtraFields");
    ASSERT_TRUE(panel->input(1)->isHidden());
    // One stage of the validation: what the user does, the message then expected, and the field
    // that should get the focus. An empty message means that everything is valid, and focused is
    // then unused.
    struct Step {
        std::function<void()> act;
        const char* message;
        int focused;
    };
    // The steps build on each other, each curing the failure of the one before. After picking
    // "Dos", for example, the combo passes and the next complaint is about Fecha, field 3.
    // Reordering them would break the expected messages.
    const Step steps[] = {
        {[] {}, "El campo 'Combo' es obligatorio.", 2},
        {[&] { pick(2, "Dos"); }, "El campo 'Fecha' es obligatorio.", 3},
        {[&] { dtp(3)->setValue(QDateTime(QDate(2024, 1, 2), QTime(0, 0))); }, "El campo 'Número' es obligatorio.", 4},
        {[&] { txt(4)->setText(QStringLiteral("12abc")); }, "El campo 'Número' tiene que ser numérico.", 4},
        {[&] {
             txt(4)->setText(QStringLiteral("12"));
             txt(5)->setText(QStringLiteral("ab"));
         },
         "El campo 'Corto' no puede tener menos de 3 caracteres.", 5},
        {[&] { txt(5)->setText(QStringLiteral("abc")); }, "", 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.message);
        s.act();
        // Cleared after the action and before ValidData, so the count of one below proves that
        // validation stopped at the first failing field.
        messages.clear();
        const bool valid = panel->ValidData();
        EXPECT_EQ(valid, *s.message == '\0');
        if (valid) continue;
        ASSERT_EQ(messages.count(), 1U);
        EXPECT_EQ(messages.last().text, s.message);
        EXPECT_EQ(messages.last().title, "Validación");
        QWidget* focused = window->widget.focusWidget();
        QWidget* expected = panel->input(s.focused);
        // A date box or combo may pass the focus to an inner editor, so a child of the expected
        // input counts as well.
        EXPECT_TRUE(focused == expected || expected->isAncestorOf(focused));
    }
}

// Positions are in twips. Rows are 330 apart: labels at 120 and 450, inputs at 75 and 405. A third
// row's label would fall at 450 + 330 = 780; the section heading goes 30 below that, at 810, and
// its first label 405 further down, at 1215.
TEST_F(ExtraFieldsPanel, LaysOutFieldsAndResizes) {
    setTable("");
    define({{"A", "A", "", 1, 1, 40, false}, {"B", "B", "", 1, 1, 40, false}, {"C", "C", "Sección", 2, 1, 0, false}});
    show("ucExtraFields");
    EXPECT_EQ(panel->lbl(1)->y(), px(120));
    EXPECT_EQ(panel->input(1)->y(), px(75));
    EXPECT_EQ(panel->lbl(2)->y(), px(450));
    EXPECT_EQ(panel->input(2)->y(), px(405));
    EXPECT_EQ(panel->lblSection(1)->y(), px(780 + 30));
    EXPECT_EQ(panel->lbl(3)->y(), px(810 + 405));
    EXPECT_EQ(panel->contentHeightTwips(), 810 + 405 + 315 + 45);
    const QSize before = panel->size();
    panel->resize(px(9000), panel->height());
    // Qt holds back the resize event of a widget that is not visible, so it is sent by hand to
    // make the panel lay itself out again.
    QResizeEvent resized(panel->size(), before);
    QApplication::sendEvent(panel, &resized);
    // At a panel width of 9000 the input takes 9000 - 3470 = 5530 twips, while the section heading
    // is 10000 wide and so runs past the right edge.
    EXPECT_EQ(panel->input(1)->width(), px(5530));
    EXPECT_EQ(panel->lblSection(1)->width(), px(10000));
}

TEST_F(ExtraFieldsPanel, AnEmptyOrZeroParameterSendsNoStatement) {
    define({{"Texto", "Texto", "", 1, 1, 40, false, nullptr, nullptr, nullptr, nullptr, "hola"}});
    for (const char* parameter : {"", "0"}) {
        SCOPED_TRACE(parameter);
        setTable(parameter);
        // Back to a new record on each pass, so that the default "hola" applies the second time
        // too.
        window->ID = 0;
        show("ucExtraFields");
        EXPECT_EQ(txt(1)->text(), "hola");
        txt(1)->setText(QStringLiteral("otro"));
        ASSERT_EQ(save(), "");
        // An extra-fields table would have IDExtra in its CREATE statement, so finding none shows
        // that neither load nor save created one.
        EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name NOT LIKE 'sqlite%' AND sql LIKE '%IDExtra%'"),
                  0);
        // Makes the next show load the panel again with the second parameter value.
        panel->DataLoaded = false;
    }
}

TEST_F(ExtraFieldsPanel, AMissingTableIsCreatedWithItsKeyAndEachMissingColumnIsReported) {
    setTable("ExtrasNuevos");
    define({{"Texto", "Texto", "", 1, 1, 40, false}, {"Marca", "Marca", "", 4, 1, 0, false}});
    window->ID = addDocument("nuevo");
    show("ucExtraFields");
    // Loading creates the table with its key column alone; the defined fields are not added as
    // columns.
    EXPECT_EQ(value("SELECT group_concat(name) FROM pragma_table_info('ExtrasNuevos')"), "IDExtra");
    txt(1)->setText(QStringLiteral("abc"));
    ASSERT_EQ(save(), "");
    std::vector<std::string> reported;
    for (const auto& e : messages.entries()) reported.push_back("[" + e.title + "] " + e.text);
    // The missing columns do not fail the save. Each one is reported twice, in field order, and
    // the record's row is still written with its key.
    EXPECT_EQ(reported, (std::vector<std::string>{"[Error] No existe el campo 'Texto' en la tabla 'ExtrasNuevos'",
                                                  "[Error] No existe el campo 'Texto' en la tabla 'ExtrasNuevos'",
                                                  "[Error] No existe el campo 'Marca' en la tabla 'ExtrasNuevos'",
                                                  "[Error] No existe el campo 'Marca' en la tabla 'ExtrasNuevos'"}));
    EXPECT_EQ(value("SELECT group_concat(IDExtra) FROM ExtrasNuevos"), std::to_string(window->ID));
}

TEST_F(ExtraFieldsPanel, AFailedWriteFailsTheWindowsSaveAndKeepsTheSnapshot) {
    setTable("Extras");
    db->ExecuteNonQuery("CREATE TABLE Extras (IDExtra int NOT NULL, Texto TEXT)");
    // The trigger makes the insert into the extras table fail, while the write of the document
    // itself would succeed.
    db->ExecuteNonQuery(
        "CREATE TRIGGER ExtrasNo BEFORE INSERT ON Extras BEGIN SELECT RAISE(ABORT, 'Extras cerrada'); END");
    define({{"Texto", "Texto", "", 1, 1, 40, false}});
    window->ID = addDocument("original");
    show("ucExtraFields");
    txt(1)->setText(QStringLiteral("abc"));
    // Gives the same save a change in the document, so the test can see whether it survives the
    // failure. The title must still read "original" afterwards, because both writes stand or fall
    // together.
    general->title = "cambiado";
    EXPECT_NE(save().find("Extras cerrada"), std::string::npos);
    EXPECT_EQ(value("SELECT Title FROM docDocument WHERE DocumentID = ?", {rt::Variant(window->ID)}), "original");
    EXPECT_TRUE(panel->DataHasChanged()) << "the failed write keeps the change to save again";
    db->ExecuteNonQuery("DROP TRIGGER ExtrasNo");
    // The second save needs no retyping: the text is still pending and goes in once the trigger is
    // gone.
    ASSERT_EQ(save(), "");
    EXPECT_EQ(value("SELECT Texto FROM Extras"), "abc");
    EXPECT_FALSE(panel->DataHasChanged());
}

TEST_F(ExtraFieldsPanel, AQueryComboIsRefilledWithTheValueBound) {
    setTable("");
    db->ExecuteNonQuery("CREATE TABLE Colores (Grupo TEXT, Color TEXT)");
    db->ExecuteNonQuery("INSERT INTO Colores VALUES ('A', 'Rojo'), ('A', 'Verde'), ('B', 'Azul')");
    db->ExecuteNonQuery("CREATE TABLE Grupos (Grupo TEXT)");
    // The doubled quotes are SQL escapes, so the third group is the text x' OR '1'='1.
    db->ExecuteNonQuery("INSERT INTO Grupos VALUES ('A'), ('B'), ('x'' OR ''1''=''1')");
    define({{"Grupo", "Grupo", "", 2, 1, 0, false, nullptr, "SELECT Grupo FROM Grupos"},
            {"Color", "Color", "", 2, 1, 0, false, nullptr, "SELECT Color FROM Colores WHERE Grupo=[Grupo]"}});
    show("ucExtraFields");
    EXPECT_EQ(cbo(2)->count(), 0) << "no group yet: the query does not run";
    pick(1, "A");
    EXPECT_EQ(entries(2), (std::vector<std::string>{"Rojo", "Verde"}));
    // Pasted into the query, this value would make the condition true for every row and list all
    // three colours. Bound as a value, it is compared as plain text, matches no group and leaves
    // the list empty.
    pick(1, "x' OR '1'='1");
    EXPECT_EQ(entries(2), std::vector<std::string>{});
    EXPECT_EQ(messages.count(), 0U) << titles();
}

TEST_F(ExtraFieldsPanel, HostileNamesAreOneQuotedIdentifier) {
    // An empty table that the second name below would remove if it were ever run as a statement.
    db->ExecuteNonQuery("CREATE TABLE docDocumentKeep (x int)");
    for (const char* name : {"a]b", "x; DROP TABLE docDocumentKeep", "c`d"}) {
        SCOPED_TRACE(name);
        std::shared_ptr<engine::clsValores> values;
        // The table does not exist yet, so this first load creates it under the exact name; the
        // count below checks that.
        panels::loadExtraValues(*db, name, 7, values);
        EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?", {rt::Variant(name)}),
                  1);
        db->ExecuteNonQuery("ALTER TABLE " + panels::quoteExtraName(name) + " ADD COLUMN " +
                            panels::quoteExtraName(name) + " TEXT");
        // The result lists the columns that the table lacks, so an empty one means the value was
        // written.
        const auto missing = panels::saveExtraValues(*db, name, 7, {{name, true, rt::Variant("valor")}});
        EXPECT_TRUE(missing.empty());
        panels::loadExtraValues(*db, name, 7, values);
        ASSERT_TRUE(values->find(name));
        EXPECT_EQ(rt::CStr(values->find(name)->Valor), "valor");
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentKeep"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sqlite_master WHERE name = 'docDocumentKeep'"), 1);
    // Each of the two characters is accepted alone in the loop above, but a name holding both is
    // refused with an error.
    EXPECT_THROW(panels::quoteExtraName("a]b`c"), rt::Error);
}

TEST_F(ExtraFieldsPanel, TheValueTableReadsAndWritesEachKind) {
    db->ExecuteNonQuery("CREATE TABLE Valores (IDExtra int NOT NULL, Si BOOLEAN, Texto TEXT, Fecha DATETIME)");
    db->ExecuteNonQuery(
        "INSERT INTO Valores VALUES (1, 0, NULL, NULL), (2, 1, 'x', '2024-03-05 00:00:00'), "
        "(3, NULL, 'y', NULL)");
    // The expected reading of one row, as text. A null yesNo marks an ID without a row, for which
    // the loaded collection must be empty.
    struct Row {
        std::int32_t id;
        const char* yesNo;
        const char* text;
    };
    // A stored 1 reads as -1, and so does a NULL in the boolean column, while a NULL text reads as
    // an empty string. ID 4 was not inserted.
    for (const Row& r : {Row{1, "0", ""}, Row{2, "-1", "x"}, Row{3, "-1", "y"}, Row{4, nullptr, nullptr}}) {
        SCOPED_TRACE(r.id);
        std::shared_ptr<engine::clsValores> values;
        panels::loadExtraValues(*db, "Valores", r.id, values);
        if (!r.yesNo) {
            EXPECT_EQ(values->Count(), 0);
            continue;
        }
        // The key column is kept out of the values, so it cannot be taken for a field.
        EXPECT_FALSE(values->find("IDExtra"));
        EXPECT_EQ(rt::CStr(values->find("Si")->Valor), r.yesNo);
        EXPECT_EQ(rt::CStr(values->find("Texto")->Valor), r.text);
    }
    panels::saveExtraValues(*db, "Valores", 2,
                            {{"Si", true, rt::Variant(0)},
                             {"Texto", true, rt::Variant::null()},
                             {"Fecha", true, rt::Variant("2024-03-06 00:00:00")}});
    EXPECT_EQ(value("SELECT Si || '|' || IFNULL(Texto, 'Null') || '|' || Fecha FROM Valores WHERE IDExtra = 2"),
              "0|Null|2024-03-06 00:00:00");
    // Text that is no yes/no value raises an error, and the 0 written just before stays in the
    // row.
    EXPECT_THROW(panels::saveExtraValues(*db, "Valores", 2, {{"Si", true, rt::Variant("quizá")}}), rt::Error);
    EXPECT_EQ(value("SELECT Si || '' FROM Valores WHERE IDExtra = 2"), "0");
}

// Needs no window or database: the objects are created by name and their members are reached by
// name. Add returns the stored item itself, so setting its Valor is visible through Item, which
// ignores case and gives Nothing for an unknown name.
TEST(ExtraFieldClasses, AreCreatedByProgIDAndReachedLateBound) {
    const rt::Variant values(rt::CreateObject("BaltrumLib.clsValores"));
    const rt::Variant item = rt::callMethod(values, "Add", {rt::Variant("Color")});
    rt::letProperty(item, "Valor", rt::Variant("Rojo"));
    EXPECT_EQ(rt::CStr(rt::getProperty(rt::callMethod(values, "Item", {rt::Variant("color")}), "Valor")), "Rojo");
    EXPECT_TRUE(rt::callMethod(values, "Item", {rt::Variant("Talla")}).isNothing());
    const rt::Variant fields(rt::CreateObject("BaltrumLib.clsModuleExtraFields"));
    EXPECT_EQ(rt::CLng(rt::getProperty(fields, "Count")), 0);
    EXPECT_THROW(rt::callMethod(fields, "Load", {rt::Variant(21)}), rt::Error) << "Load needs the engine";
}

}  // namespace

namespace {

TEST_F(ExtraFieldsPanel, SimpleListsFillTheirCombosWithTheStoredValueSelected) {
    setTable("Listas");
    db->ExecuteNonQuery(
        "CREATE TABLE Listas (IDExtra int NOT NULL, SiNo INTEGER, Plana TEXT, Hueco TEXT, "
        "Mezcla TEXT, Mala TEXT)");
    // Covers the forms of a list: all keyed, plain with a trailing semicolon, plain with an empty
    // entry in the middle, mixed, and keyed with a key that is not a number.
    define({{"SiNo", "Sí o no", "", 2, 1, 0, false, "1=Sí;2=No"},
            {"Plana", "Plana", "", 2, 1, 0, false, "A;B;"},
            {"Hueco", "Hueco", "", 2, 1, 0, false, "A;;B"},
            {"Mezcla", "Mezcla", "", 2, 1, 0, false, "Uno;2=Dos"},
            {"Mala", "Mala", "", 2, 1, 0, false, "x=Equis;3=Tres"}});
    window->ID = addDocument("listas");
    // Inserted before show, so the lists load with saved values: 2 is matched by key and selects
    // "No", while 'B' is matched by its text.
    db->ExecuteNonQuery("INSERT INTO Listas (IDExtra, SiNo, Plana) VALUES (?, 2, 'B')", {rt::Variant(window->ID)});
    show("ucExtraFields");
    EXPECT_EQ(cbo(1)->currentText(), "No");
    EXPECT_EQ(cbo(1)->style(), ui::ItemDataCombo::DropDownList);
    // The trailing semicolon adds no entry, whereas the empty place in "A;;B" below does.
    EXPECT_EQ(entries(2), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(cbo(2)->style(), ui::ItemDataCombo::Editable);
    EXPECT_EQ(cbo(2)->currentText(), "B");
    EXPECT_EQ(entries(3), (std::vector<std::string>{"A", "", "B"}));
    // One keyed entry is enough to make the combo a closed list; a list without keys stays
    // editable.
    EXPECT_EQ(cbo(4)->style(), ui::ItemDataCombo::DropDownList);
    EXPECT_EQ(entries(5), (std::vector<std::string>{"Equis", "Tres"}));
    ASSERT_EQ(messages.count(), 1U);
    EXPECT_EQ(messages.last().title, "Error");
    EXPECT_NE(messages.last().text.find("'x'"), std::string::npos);
    EXPECT_FALSE(cbo(5)->itemData(0, Qt::UserRole).isValid()) << "an entry with a bad key has no key";
}

TEST_F(ExtraFieldsPanel, ANumberIsReadOnFocusAndFormattedWhenTheFocusLeaves) {
    setTable("");
    define({{"Bultos", "Bultos", "", 1, 2, 0, false}});
    db->ExecuteNonQuery("UPDATE engModuleExtraField SET FieldFormat = '#,##0.00'");
    show("ucExtraFields");
    txt(1)->setText(QStringLiteral("1200"));
    // The focus events are sent directly, so the test does not depend on the window being active.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(txt(1), &out);
    EXPECT_EQ(txt(1)->text(), "1,200.00");
    txt(1)->setText(QString());
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(txt(1), &in);
    // An empty number turns into 0 on entry and is selected, so that typing replaces it.
    EXPECT_EQ(txt(1)->text(), "0");
    EXPECT_EQ(txt(1)->selectedText(), "0");
}

TEST_F(ExtraFieldsPanel, AWindowWithoutAModuleShowsNoFields) {
    extraWindow->ModuleID = 0;
    // The field is defined for module 21 and mandatory, so ValidData would fail if the panel
    // loaded it despite the window's ModuleID of 0.
    define({{"Texto", "Texto", "", 1, 1, 40, true}});
    show("ucExtraFields");
    EXPECT_TRUE(panel->DataLoaded);
    EXPECT_EQ(panel->input(1), nullptr);
    EXPECT_FALSE(panel->DataHasChanged());
    EXPECT_TRUE(panel->ValidData());
}

}  // namespace
