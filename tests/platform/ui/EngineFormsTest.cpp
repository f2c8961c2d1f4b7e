// The engine's form services on real widgets: the ribbon built from a module's rows, the Tag
// binding round trip against a stored row, the close question and the window's Save.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/Ribbon.h"
#include "platform/ui/RibbonLoader.h"
#include "platform/ui/TagBinding.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "support/SchemaCopy.h"

using rt::Variant;

namespace {

// Runs an engine's form services on real widgets over an in-memory database, mostly by calling
// engine members by name. The base fixture applies the schema, opens a session and installs the
// services; its helpers insert the rows a ribbon is built from. Tag binding moves values between a
// stored row, the controls and a snapshot text that reveals edits. The window fixture adds a
// window with four panels that log their names as they save, so the order of saving and the effect
// of a failure can be read back.
constexpr std::int32_t kModule = 500;
constexpr std::int32_t kProduct = 7;

struct Fixture : ::testing::Test {
    // ":memory:" names a private SQLite database, and googletest builds a new fixture for each
    // test, so no rows carry over.
    std::shared_ptr<engine::DataLayer> db = engine::DataLayer::open(":memory:");
    std::shared_ptr<engine::Engine> eng;
    std::shared_ptr<ui::QtFormServices> services;
    QTemporaryDir dir;
    ui::MessageRecorder recorder;
    ui::ScopedMessageService scoped{recorder};

    void SetUp() override {
        // Comes first because the tables must exist before a test inserts its rows.
        testsupport::applySchema(*db);
        engine::Session s;
        // Later tests rely on these numbers: user 1 is the one whose mark is set on or released
        // from a record, and group 2 is the one refused a right.
        s.UserID = 1;
        s.GroupID = 2;
        s.ProductID = kProduct;
        s.OwnedBusinessEntityID = 1;
        eng = engine::Engine::create(db, s);
        services = ui::installFormServices(*eng);
        // Keeps saved layouts inside the temporary folder, so a run neither reads nor changes
        // settings outside it.
        services->setSettingsFile(dir.filePath("suite.ini").toStdString());
    }

    Variant engineObject() const { return Variant(rt::ObjectRef(eng)); }

    // Returns the id the database gave the row, which the tests use to place the control and to
    // find it again on the ribbon. The id must be read before the next insert replaces it.
    std::int32_t addControl(const char* caption, const char* command) {
        db->ExecuteNonQuery(
            "INSERT INTO engRibbonControl (ProductID, ModuleID, ControlCaption, ControlExecute) VALUES (?, ?, ?, ?)",
            {Variant(kProduct), Variant(kModule), Variant(caption), Variant(command)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    std::int32_t addGroup(std::int32_t tab, const char* caption, int order) {
        db->ExecuteNonQuery("INSERT INTO engRibbonGroup (RibbonTabID, GroupCaption, GroupOrder) VALUES (?, ?, ?)",
                            {Variant(tab), Variant(caption), Variant(order)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // Links a control to a group at a position; addControl alone puts a control in no group.
    void place(std::int32_t group, std::int32_t control, int order) {
        db->ExecuteNonQuery(
            "INSERT INTO engRibbonMenu (RibbonGroupID, ControlID, ControlOrder, ControlType) VALUES (?, ?, ?, 1)",
            {Variant(group), Variant(control), Variant(order)});
    }
};

// ---- Ribbon ---------------------------------------------------------------------------------

using RibbonFromRows = Fixture;

TEST_F(RibbonFromRows, RoutesAClickToItsCommandAndKeepsAHiddenControlAndItsGroupHidden) {
    db->ExecuteNonQuery(
        "INSERT INTO engRibbonTab (ProductID, ModuleID, TabCaption, TabOrder) VALUES (?, ?, 'General', 1)",
        {Variant(kProduct), Variant(kModule)});
    // Taken before addGroup inserts again, because lastInsertId() follows the latest insert.
    const auto tab = static_cast<std::int32_t>(db->lastInsertId());
    const auto files = addGroup(tab, "Archivos", 1);
    const auto tools = addGroup(tab, "Herramientas", 2);
    const auto save = addControl("Guardar", "Save");
    const auto saveNew = addControl("Guardar y nuevo", "SaveAndNew");
    const auto calc = addControl("Calculadora", "OpenCalculator");
    place(files, save, 1);
    place(files, saveNew, 2);
    place(tools, calc, 1);
    // A control of another module never shows.
    db->ExecuteNonQuery(
        "INSERT INTO engRibbonControl (ProductID, ModuleID, ControlCaption, ControlExecute) "
        "VALUES (?, 999, 'Ajeno', 'Delete')",
        {Variant(kProduct)});
    // Set before the ribbon is loaded, since the hidden mark is read back from the parameter of
    // the loaded control.
    services->setControlHidden(kModule, calc, true);

    ui::Ribbon ribbon;
    // The four Nothing slots receive results: after the call the test reads collections from
    // args[4] and args[5]. This is why invoke() is called directly with an Args that stays at
    // hand.
    rt::Args args{Variant(ui::commandBarsObject(&ribbon)),
                  Variant(kModule),
                  Variant::nothing(),
                  Variant::nothing(),
                  Variant::nothing(),
                  Variant::nothing()};
    rt::Variant engine = engineObject();
    engine.obj()->invoke("LoadRibbon", rt::CallKind::Method, args);
    const Variant controls = args[5];
    ASSERT_TRUE(controls.isObject());
    // Save, SaveAndNew and the hidden calculator make 3: hiding does not drop a control from the
    // collection, while the control of module 999 is left out. The other collection has one entry,
    // matching the single tab.
    EXPECT_EQ(rt::CLng(rt::getProperty(controls, "Count")), 3);
    EXPECT_EQ(rt::CLng(rt::getProperty(args[4], "Count")), 1);

    // The window's routing: "ID" & the parameter from its 21st character, then ControlExecute.
    std::vector<std::string> executed;
    QObject::connect(&ribbon, &ui::Ribbon::Execute, [&](ui::RibbonControl* c) {
        // Goes from the clicked control to its key, from the key to the row in the controls
        // collection, and from the row to the command text.
        const std::string key = ui::ribbonControlKey(c->Parameter());
        rt::Variant row = rt::callMethod(controls, "Item", {Variant(key)});
        executed.push_back(rt::CStr(rt::getProperty(row, "ControlExecute")));
    });
    ui::RibbonControl* saveControl = ribbon.findControl(save);
    ASSERT_NE(saveControl, nullptr);
    // Index 20 counts from zero, so it is the 21st character; from there to the end the parameter
    // is the control's id in decimal.
    EXPECT_EQ(saveControl->Parameter().substr(20), std::to_string(save));
    QToolButton* button = ribbon.buttonFor(saveControl);
    ASSERT_NE(button, nullptr);
    button->click();
    ASSERT_EQ(executed, std::vector<std::string>{"Save"});

    ui::RibbonControl* calcControl = ribbon.findControl(calc);
    // A hidden control is still built and can be found; it is only marked in its parameter and not
    // visible.
    ASSERT_NE(calcControl, nullptr);
    EXPECT_TRUE(ui::ribbonParameterHidden(calcControl->Parameter()));
    EXPECT_FALSE(calcControl->Visible());
    EXPECT_FALSE(ui::ribbonParameterHidden(saveControl->Parameter()));

    rt::callMethod(engine, "HideRibbonGroups", {Variant(ui::commandBarsObject(&ribbon))});
    // The tools group holds nothing but the hidden calculator, so it goes too, while the files
    // group still has visible controls.
    EXPECT_FALSE(ribbon.isGroupVisible(tools));
    EXPECT_TRUE(ribbon.isGroupVisible(files));

    // Group-edit mode shows every group; leaving it hides the empty group again.
    rt::callMethod(engine, "RibbonEditGroup", {Variant(ui::commandBarsObject(&ribbon)), Variant::nothing()});
    EXPECT_TRUE(rt::CBool(rt::getProperty(engine, "RibbonMenusEditGroup")));
    EXPECT_TRUE(ribbon.isGroupVisible(tools));
    // The same call with the same arguments now turns the mode off, so it works as a toggle.
    rt::callMethod(engine, "RibbonEditGroup", {Variant(ui::commandBarsObject(&ribbon)), Variant::nothing()});
    EXPECT_FALSE(rt::CBool(rt::getProperty(engine, "RibbonMenusEditGroup")));
}

TEST_F(RibbonFromRows, LayoutIsKeptUnderTheTitle) {
    ui::Ribbon first;
    services->LoadRibbon(&first, kModule);
    first.setMinimized(true);
    services->SaveLayoutCommandBars(&first, "Documentos");
    ui::Ribbon second;
    services->LoadRibbon(&second, kModule);
    services->LoadLayoutCommandBars(&second, "Otro");
    // Nothing was saved under "Otro", so the ribbon stays as built. This shows that the minimized
    // state below comes from the title "Documentos".
    EXPECT_FALSE(second.Minimized());
    services->LoadLayoutCommandBars(&second, "Documentos");
    EXPECT_TRUE(second.Minimized());
}

// ---- Tag binding ------------------------------------------------------------------------------

TEST(TagShapes, ReadEveryShape) {
    // The text before "|" is the query, the digit after it the number of list columns, the rest
    // the column, and a final "@" is dropped. So "SELECT CurrencyID, Currency FROM
    // engRefCurrency|2CurrencyID@" gives that query, 2 and "CurrencyID". Without "|" the whole
    // text is the column and the digit is 0. An empty tag and a lone "@" name no column and are
    // not bound.
    struct Case {
        const char* tag;
        bool bound;
        const char* query;
        int digit;
        const char* column;
    } cases[] = {
        {"Comments@", true, "", 0, "Comments"},
        {"Legend", true, "", 0, "Legend"},
        {"SELECT CurrencyID, Currency FROM engRefCurrency|2CurrencyID@", true,
         "SELECT CurrencyID, Currency FROM engRefCurrency", 2, "CurrencyID"},
        {"SELECT Distinct TransportOperator FROM docDocumentExtra ORDER BY TransportOperator|1TransportOperator@", true,
         "SELECT Distinct TransportOperator FROM docDocumentExtra ORDER BY TransportOperator", 1, "TransportOperator"},
        {"|2PaymentTermID@", true, "", 2, "PaymentTermID"},
        {"SELECT VehicleID, VehicleName FROM vwQTVVehicleList WHERE Deleted=0|2VehicleID", true,
         "SELECT VehicleID, VehicleName FROM vwQTVVehicleList WHERE Deleted=0", 2, "VehicleID"},
        {"", false, "", 0, ""},
        {"@", false, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        ui::TagSpec s = ui::parseTag(c.tag);
        EXPECT_EQ(s.bound, c.bound);
        EXPECT_EQ(s.query, c.query);
        EXPECT_EQ(s.listColumns, c.digit);
        EXPECT_EQ(s.column, c.column);
    }
}

// One panel with an input of each bound kind and one unbound box. The panel must stay the first
// member, because the others are created as its children; Qt deletes them with it, so the raw
// pointers need no cleanup.
struct BoundPanel {
    ui::PanelBase panel{"ucAdditionalInformation", "18"};
    QLineEdit* title = new QLineEdit(&panel);
    QPlainTextEdit* comments = new QPlainTextEdit(&panel);
    ui::ItemDataCombo* currency = new ui::ItemDataCombo(&panel);
    ui::NullableDateTimeEdit* date = new ui::NullableDateTimeEdit(&panel, ui::NullableDateTimeEdit::ShortDate, true);
    QCheckBox* globalized = new QCheckBox(&panel);
    QLineEdit* legend = new QLineEdit(&panel);
    QLineEdit* unbound = new QLineEdit(&panel);

    // The expected snapshot texts name the columns in the order in which these controls are
    // created.
    BoundPanel() {
        ui::setControlTag(title, "Title@");
        ui::setControlTag(comments, "Comments");  // without "@"
        ui::setControlTag(
            currency,
            "SELECT CurrencyID, Currency FROM engRefCurrency WHERE DeletedOn Is Null ORDER BY CurrencyID|2CurrencyID@");
        ui::setControlTag(date, "DateDocument@");
        ui::setControlTag(globalized, "Globalized@");
        legend->setProperty("dataField", "Legend");  // no Tag, a data field
    }
};

using TagBinding = Fixture;

TEST_F(TagBinding, FillSnapshotEditAndSaveBackIntoTheRow) {
    db->ExecuteNonQuery(
        "INSERT INTO docDocument (DocumentID, Title, Comments, CurrencyID, DateDocument, Globalized, "
        "Legend) VALUES (10, 'Pedido', 'nota', 2, '2026-03-05 00:00:00', -1, 'L1')");
    BoundPanel p;
    Variant engine = engineObject();
    Variant controls(ui::widgetObject(&p.panel));
    // Must be updatable, and row wraps this same recordset: SaveDataUC puts the values into it and
    // rs->Update() stores them.
    auto rs = db->GetUpdatableRecordset("SELECT * FROM docDocument WHERE DocumentID=10");
    Variant row{rt::ObjectRef(rs)};

    const std::string snapshot = rt::CStr(rt::callMethod(engine, "FillDataForm", {controls, row}));
    // Each bound control adds "Column=value;". The combo gives its id and not "Euro", the date
    // loses its time part, and a ticked box reads -1. The unbound box does not appear.
    EXPECT_EQ(snapshot, "Title=Pedido;Comments=nota;CurrencyID=2;DateDocument=2026-03-05;Globalized=-1;Legend=L1;");
    // The items come from the query in the tag, run against reference rows that the applied schema
    // supplies.
    EXPECT_EQ(p.currency->ListCount(), 3);
    EXPECT_EQ(p.currency->Text(), "Euro");
    EXPECT_EQ(p.unbound->text(), "");

    // Unchanged controls give the same text, also after filling again.
    EXPECT_EQ(rt::CStr(rt::callMethod(engine, "GetValuesForm", {controls})), snapshot);
    EXPECT_EQ(rt::CStr(rt::callMethod(engine, "FillDataForm", {controls, row})), snapshot);
    EXPECT_EQ(p.currency->ListCount(), 3);  // the list is filled once

    p.title->setText("Pedido urgente");
    // findItemData turns the id 1 into a list index, which is what setListIndex expects.
    p.currency->setListIndex(p.currency->findItemData(1));
    // Unticking the date means no date: it reads as an empty value in the snapshot and is stored
    // as NULL.
    p.date->setChecked(false);
    p.globalized->setChecked(false);
    p.legend->clear();
    const std::string edited = rt::CStr(rt::callMethod(engine, "GetValuesForm", {controls}));
    EXPECT_NE(edited, snapshot);
    EXPECT_EQ(edited, "Title=Pedido urgente;Comments=nota;CurrencyID=1;DateDocument=;Globalized=0;Legend=;");

    rt::callMethod(engine, "SaveDataUC", {controls, row});
    rs->Update();
    // Reads through a second recordset, so the checks see what reached the table and not what rs
    // still holds.
    auto back = db->GetRecordset(
        "SELECT Title, Comments, CurrencyID, DateDocument, Globalized, Legend FROM docDocument "
        "WHERE DocumentID=10");
    ASSERT_FALSE(back->eof());
    EXPECT_EQ(back->value("Title").toString(), "Pedido urgente");
    EXPECT_EQ(back->value("Comments").toString(), "nota");
    EXPECT_EQ(back->value("CurrencyID").toLong(), 1);
    // The emptied date and the emptied legend are stored as NULL, while the unticked box is stored
    // as 0.
    EXPECT_TRUE(back->value("DateDocument").isNull());
    EXPECT_EQ(back->value("Globalized").toLong(), 0);
    EXPECT_TRUE(back->value("Legend").isNull());
}

TEST_F(TagBinding, ANewRowFillsNothingAndAClearedPanelReadsEmpty) {
    BoundPanel p;
    p.title->setText("a mano");
    // No document has the id -1, so the recordset is at EOF from the start, as for a record not
    // saved yet.
    auto rs = db->GetUpdatableRecordset("SELECT * FROM docDocument WHERE DocumentID=-1");
    const std::string s = ui::FillDataForm(&p.panel, ui::RowAccess(*rs), &eng->db());
    EXPECT_EQ(p.title->text(), "a mano");  // at EOF the controls stay as they are
    // The returned text still describes the controls as they stand, here with the title typed by
    // hand, so it can serve as the snapshot of a new record.
    EXPECT_EQ(s, ui::GetValuesForm(&p.panel));
    ui::ClearData(&p.panel);
    // A cleared check box reads 0, since it has no empty state here; the other controls read as
    // empty.
    EXPECT_EQ(ui::GetValuesForm(&p.panel), "Title=;Comments=;CurrencyID=;DateDocument=;Globalized=0;Legend=;");
}

TEST_F(TagBinding, LockUnlockAndPaintWalkTheInputs) {
    BoundPanel p;
    ui::LockAllFields(&p.panel);
    // Locking takes a different form for each kind of input: text boxes become read-only, the
    // combo has its own locked state, and the date and the check box are disabled.
    EXPECT_TRUE(p.title->isReadOnly());
    EXPECT_TRUE(p.comments->isReadOnly());
    EXPECT_TRUE(ui::isLocked(p.currency));
    EXPECT_FALSE(p.date->isEnabled());
    EXPECT_FALSE(p.globalized->isEnabled());
    EXPECT_TRUE(p.unbound->isReadOnly());  // every input, bound or not
    // Painting is a step of its own that follows the lock state at the moment of the call, so it
    // has to be repeated after unlocking to bring back the white background.
    ui::PaintLockedControls(&p.panel);
    EXPECT_EQ(p.title->palette().color(QPalette::Base), QColor(240, 240, 240));
    ui::UnlockAllFields(&p.panel);
    EXPECT_FALSE(p.title->isReadOnly());
    EXPECT_TRUE(p.date->isEnabled());
    ui::PaintLockedControls(&p.panel);
    EXPECT_EQ(p.title->palette().color(QPalette::Base), QColor(Qt::white));
    // An empty collection is a no-op.
    rt::callMethod(engineObject(), "UnlockAllFields", {});
}

// ---- The window: close question and Save ----------------------------------------------------------

class TestPanel : public ui::PanelBase {
public:
    // The log is held by reference and shared by the panels of a window, so it must outlive them;
    // WindowFixture declares it before the window for that reason.
    TestPanel(const QString& name, const QString& tag, QWidget* parent, std::vector<std::string>& log)
        : ui::PanelBase(name, tag, parent), log_(log) {
        edit = new QLineEdit(this);
        ui::setControlTag(edit, "Title@");
    }
    // The name is logged before the hook runs, so a panel whose save raises still appears in the
    // log. Nothing is written to the row and no new snapshot is taken.
    void SaveData() override {
        log_.push_back(objectName().toStdString());
        if (onSave) onSave();
    }
    std::function<void()> onSave;
    QLineEdit* edit;

private:
    std::vector<std::string>& log_;
};

// A window that answers the engine's late-bound questions by comparing names, and gives it the
// real widget through FormWindow.
class TestWindow : public rt::Object, public ui::FormWindow {
public:
    QWidget widget;
    // A child of widget, which deletes it. Panels added to the stack become its children and go
    // the same way.
    QStackedWidget* stack = new QStackedWidget(&widget);
    std::int32_t ID = 5;
    bool AllowEdit = true;
    bool DataHasChanged = false;
    int cleared = 0;

    QWidget* formWidget() const override { return const_cast<QWidget*>(&widget); }
    std::string className() const override { return "frmMain"; }
    // Names must match exactly in case, and an unknown one raises MemberNotSupported. Only
    // DataHasChanged looks at the kind of call: a Let stores the argument, then the value is
    // returned. A Let on ID or AllowEdit changes nothing here.
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        if (name == "ID") return Variant(ID);
        if (name == "AllowEdit") return Variant(AllowEdit);
        if (name == "TableName") return Variant("docDocument");
        if (name == "PrimaryKey") return Variant("DocumentID");
        if (name == "ClearData") {
            ++cleared;
            return {};
        }
        if (name == "DataHasChanged") {
            if (kind == rt::CallKind::Let) DataHasChanged = rt::CBool(args.at(0));
            return Variant(DataHasChanged);
        }
        rt::raise(rt::err::MemberNotSupported);
    }
};

// Panels are added in the order 14, no tag, 1, 2, which differs from the order Save must use, so a
// save in stack order would be noticed.
struct WindowFixture : Fixture {
    std::vector<std::string> saved;
    std::shared_ptr<TestWindow> window = std::make_shared<TestWindow>();
    TestPanel* general = nullptr;
    TestPanel* files = nullptr;
    TestPanel* payments = nullptr;
    TestPanel* summary = nullptr;

    void SetUp() override {
        Fixture::SetUp();
        // The close question uses this title as its own.
        window->widget.setWindowTitle("Factura No.125");
        // The window's order: side panels first, the summary, then the editor and payments.
        files = new TestPanel("ucModuleFiles", "14", nullptr, saved);
        summary = new TestPanel("ucSummary", "", nullptr, saved);
        general = new TestPanel("ucGeneral", "1", nullptr, saved);
        payments = new TestPanel("ucPayment", "2", nullptr, saved);
        // Adding a panel to the stack hands its ownership to the window's widget; the pointers
        // kept in the fixture are for access only.
        for (TestPanel* p : {files, summary, general, payments}) window->stack->addWidget(p);
    }
    // A panel holds its window (Frm), and this window owns the panels' widgets: the link is cut
    // so that the window, its panels and their widgets are freed with the fixture.
    void TearDown() override {
        for (TestPanel* p : {files, summary, general, payments})
            if (p) p->Frm = {};
    }
    Variant win() const { return Variant(rt::ObjectRef(window)); }
};

using WindowServices = WindowFixture;

TEST_F(WindowServices, ExitformAsksOnlyWhenALoadedPanelChangedAndMapsEachAnswer) {
    Variant engine = engineObject();
    // Showing a panel by name loads it and brings it to the front; the other panels stay unloaded
    // until they are shown.
    rt::callMethod(engine, "ShowPanel", {win(), Variant("ucGeneral")});
    ASSERT_TRUE(general->DataLoaded);
    EXPECT_EQ(window->stack->currentWidget(), general);
    EXPECT_FALSE(files->DataLoaded);

    // Nothing changed: close without asking.
    EXPECT_EQ(rt::CLng(rt::callMethod(engine, "exitform", {win()})), 2);
    EXPECT_EQ(recorder.count(), 0u);

    // exitform does not save, so this edit stays pending and the question comes up again in each
    // case below.
    general->edit->setText("cambiado");
    // Yes gives 1, No gives 2 and Cancel gives 0. The 2 is also the result when nothing has
    // changed, so the caller may close in both cases.
    struct Case {
        ui::MsgResult answer;
        int expected;
    } cases[] = {{ui::MsgResult::Yes, 1}, {ui::MsgResult::No, 2}, {ui::MsgResult::Cancel, 0}};
    for (const auto& c : cases) {
        recorder.clear();
        recorder.queueAnswer(c.answer);
        EXPECT_EQ(rt::CLng(rt::callMethod(engine, "exitform", {win()})), c.expected);
        ASSERT_EQ(recorder.count(), 1u);
        EXPECT_EQ(recorder.last().text, "¿Desea guardar los cambios?");
        EXPECT_EQ(recorder.last().title, "Factura No.125");
        EXPECT_EQ(recorder.last().buttons, ui::MsgButtons::YesNoCancel);
        // The queued answer was used up, so it was this question that took it.
        EXPECT_EQ(recorder.unanswered(), 0u);
    }
    EXPECT_TRUE(window->DataHasChanged);  // the panel told the window

    // A window that may not be edited, or a negative id, closes without a question.
    recorder.clear();
    // The edit is still pending, so only the window's AllowEdit, and after it the negative id, can
    // explain why nothing is asked.
    window->AllowEdit = false;
    EXPECT_EQ(rt::CLng(rt::callMethod(engine, "exitform", {win()})), 2);
    window->AllowEdit = true;
    window->ID = -1;
    EXPECT_EQ(rt::CLng(rt::callMethod(engine, "exitform", {win()})), 2);
    EXPECT_EQ(recorder.count(), 0u);

    // After SaveAndClose the close that follows does not ask.
    window->ID = 5;
    // TestPanel's SaveData takes no new snapshot, so the silence of the next exitform cannot come
    // from the panel's own save.
    rt::callMethod(engine, "SaveAndClose", {win()});
    EXPECT_EQ(rt::CLng(rt::callMethod(engine, "exitform", {win()})), 2);
    EXPECT_EQ(recorder.count(), 0u);
}

TEST_F(WindowServices, PanelsByNameAndTag) {
    Variant engine = engineObject();
    // The id of a panel is its tag read as a number. A name that is not on the window gives 0, and
    // GetPanel returns Nothing for a number no panel carries.
    EXPECT_EQ(rt::CLng(rt::callMethod(engine, "GetPanelID", {win(), Variant("ucPayment")})), 2);
    EXPECT_EQ(rt::CLng(rt::callMethod(engine, "GetPanelID", {win(), Variant("ucComments")})), 0);
    EXPECT_TRUE(rt::callMethod(engine, "GetPanel", {win(), Variant(std::int32_t{99})}).isNothing());
    Variant panel = rt::callMethod(engine, "GetPanel", {win(), Variant(std::int32_t{14})});
    EXPECT_EQ(rt::CStr(rt::getProperty(panel, "Name")), "ucModuleFiles");

    rt::callMethod(engine, "ShowPanel", {win(), Variant("ucComments")});  // not on the window: nothing
    EXPECT_FALSE(general->DataLoaded);
    rt::callMethod(engine, "ShowPanelTab", {win(), Variant(std::int32_t{14})});
    EXPECT_TRUE(files->DataLoaded);
    EXPECT_EQ(window->stack->currentWidget(), files);
    // Showing a panel also gives it its window, which the panel needs to raise DataHasChanged
    // there.
    EXPECT_EQ(files->Frm, window);
    // No panel here carries the tag 0, and the call brings up ucGeneral, whose tag is 1.
    rt::callMethod(engine, "ShowPanelTab", {win(), Variant(std::int32_t{0})});
    EXPECT_EQ(window->stack->currentWidget(), general);
}

TEST_F(WindowServices, SaveRunsTheGeneralPanelFirstThenByTagInOneTransaction) {
    // All four are loaded by hand, because the order below is meant to cover every panel.
    for (TestPanel* p : {files, summary, general, payments}) p->LoadData();
    Variant engine = engineObject();
    rt::callMethod(engine, "Save", {win()});
    // Tags sort as numbers: 1, 2, 14, and the panel without a tag comes last.
    EXPECT_EQ(saved, (std::vector<std::string>{"ucGeneral", "ucPayment", "ucModuleFiles", "ucSummary"}));

    // A failing panel rolls back what the panels before it wrote.
    saved.clear();
    // The general panel saves first and writes row 77; the files panel, third in line, then
    // raises. The summary is not reached, and the insert must be undone.
    general->onSave = [&] { db->ExecuteNonQuery("INSERT INTO docDocument (DocumentID, Title) VALUES (77, 'x')"); };
    files->onSave = [] { rt::raise(rt::err::ApplicationDefined, "falla del panel"); };
    try {
        rt::callMethod(engine, "Save", {win()});
        FAIL() << "Save should raise";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.description(), "falla del panel");
    }
    EXPECT_EQ(saved, (std::vector<std::string>{"ucGeneral", "ucPayment", "ucModuleFiles"}));
    EXPECT_TRUE(db->ExecuteScalar("SELECT DocumentID FROM docDocument WHERE DocumentID=77").isNull());
    // A depth of 0 shows that the failed save closed its transaction and did not leave it open for
    // the next one.
    EXPECT_EQ(db->transactionDepth(), 0);
}

TEST_F(WindowServices, SaveAndNewReleasesTheMarkAndClearsTheWindow) {
    // UserID on the record is the in-use mark: document 5 is the window's record and is held by
    // user 1, the session's user. Saving and starting anew must set it back to NULL.
    db->ExecuteNonQuery("INSERT INTO docDocument (DocumentID, UserID) VALUES (5, 1)");
    rt::callMethod(engineObject(), "SaveAndNew", {win()});
    EXPECT_TRUE(db->ExecuteScalar("SELECT UserID FROM docDocument WHERE DocumentID=5").isNull());
    EXPECT_EQ(window->cleared, 1);
}

// ---- Rights and record marks (through the engine, late-bound) ------------------------------------

TEST_F(Fixture, SecurityFunctionalityByGroupPermissionAndParameter) {
    db->ExecuteNonQuery(
        "INSERT INTO engModuleParameter (ModuleParameterID, ModuleID, ParameterKey, Value) VALUES "
        "(901, 500, 'AllowAnyUserEdit', '1'), (902, 500, 'BlockUnitPrice', '0'), "
        "(903, 500, 'ShowCost', '1')");
    db->ExecuteNonQuery(
        "INSERT INTO engSecurityFunctionality (BusinessEntityID, FunctionalityID, GroupID, Permission) "
        "VALUES (1, 903, 2, 0)");
    // Group 1 gets true even for a key that does not exist. For group 2 the value decides, '1'
    // giving true and '0' false, an unknown key gives false, and the row with Permission 0 turns
    // ShowCost off although its value is '1'.
    struct Case {
        std::int32_t group;
        const char* key;
        bool expected;
    } cases[] = {
        {1, "ShowCost", true},        {2, "ShowCost", false},  {2, "AllowAnyUserEdit", true},
        {2, "BlockUnitPrice", false}, {2, "NoSuchKey", false}, {1, "NoSuchKey", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Works on a copy of the session and sets it back with the new group, leaving the user and
        // the product as they were.
        engine::Session s = eng->session();
        s.GroupID = c.group;
        eng->setSession(s);
        EXPECT_EQ(
            rt::CBool(rt::callMethod(engineObject(), "GetSecurityFunctionality", {Variant(c.key), Variant(kModule)})),
            c.expected);
    }
}

TEST_F(WindowServices, RecordInUseByAnotherUserIsToldAndLocksTheWindow) {
    db->ExecuteNonQuery("INSERT INTO engUser (UserID, UserName, GroupID) VALUES (4, 'Ana', 2)");
    // Document 5 is held by user 4 and document 6 by nobody, while the session belongs to user 1.
    db->ExecuteNonQuery("INSERT INTO docDocument (DocumentID, UserID) VALUES (5, 4), (6, NULL)");
    // TestWindow ignores a Let on AllowEdit, so this window stores it; otherwise the lock set by
    // the engine would not show. Other calls go on to TestWindow.
    struct FrmWindow : TestWindow {
        rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
            if (name == "AllowEdit" && kind == rt::CallKind::Let) {
                AllowEdit = rt::CBool(args.at(0));
                return {};
            }
            return TestWindow::invoke(name, kind, args);
        }
    };
    auto frm = std::make_shared<FrmWindow>();
    Variant engine = engineObject();
    // VerifyRecordUsage takes no arguments and finds the window through this property, so it must
    // be set first.
    rt::setProperty(engine, "Frm", Variant(rt::ObjectRef(frm)));
    rt::callMethod(engine, "VerifyRecordUsage");
    EXPECT_FALSE(frm->AllowEdit);
    ASSERT_EQ(recorder.count(), 1u);
    EXPECT_EQ(recorder.last().text, "El registro está siendo utilizado por Ana");
    EXPECT_EQ(recorder.last().title, "Documento");
    // The other user's mark stays: a refused window must not take the record over.
    EXPECT_EQ(db->ExecuteScalar("SELECT UserID FROM docDocument WHERE DocumentID=5").toLong(), 4);

    frm->ID = 6;
    // Raised again because the first check lowered it. The free record leaves it true and receives
    // the mark of user 1.
    frm->AllowEdit = true;
    rt::callMethod(engine, "VerifyRecordUsage");
    EXPECT_TRUE(frm->AllowEdit);
    EXPECT_EQ(db->ExecuteScalar("SELECT UserID FROM docDocument WHERE DocumentID=6").toLong(), 1);
}

}  // namespace

// RefreshGrid through the engine: the edited line of an unbound grid is handed to its owner,
// and what the owner changed meanwhile is shown.
TEST_F(Fixture, RefreshGridCommitsTheEditedLineAndShowsTheOwnersData) {
    // The owner's data lies outside the grid, which asks for it through UnboundRead and hands
    // edits back through UnboundWrite.
    std::vector<double> owner{1, 2};
    ui::UnboundGrid grid;
    grid.addColumn("Cantidad", "Qty").DataType = ui::GridDataType::Number;
    QObject::connect(&grid, &ui::UnboundGrid::UnboundRead, [&](int row, ui::GridRowValues& v) {
        // The grid counts rows from 1 and the vector from 0, so row 2 reads owner[1]. at() throws
        // on a row outside the data.
        v.setValue(1, Variant(owner.at(static_cast<std::size_t>(row - 1))));
    });
    QObject::connect(&grid, &ui::UnboundGrid::UnboundWrite, [&](int row, const ui::GridRowValues& v) {
        owner.at(static_cast<std::size_t>(row - 1)) = v.value(1).toDouble();
    });
    // Set after both handlers are connected, so the owner can answer as soon as the grid has rows
    // to read.
    grid.setItemCount(2);
    // Model indexes start at 0, so this makes the grid's row 1 current, the line that setValue(1,
    // ...) edits in its column 1.
    grid.setCurrentIndex(grid.model()->index(0, 0));
    grid.setValue(1, Variant(5.0));  // held in the line's buffer
    EXPECT_DOUBLE_EQ(grid.value(2, 1).toDouble(), 2);
    owner[1] = 9;
    EXPECT_DOUBLE_EQ(grid.value(2, 1).toDouble(), 2);  // as the grid read it
    EXPECT_DOUBLE_EQ(owner[0], 1);

    rt::Args args{Variant(ui::widgetObject(&grid))};
    // The pending 5 must reach the owner before the lines are read again, or the owner's old 1
    // would replace it. Afterwards owner[0] is 5 and row 2 shows the 9.
    eng->invoke("RefreshGrid", rt::CallKind::Method, args);
    EXPECT_DOUBLE_EQ(owner[0], 5);
    EXPECT_DOUBLE_EQ(grid.value(2, 1).toDouble(), 9);
}
