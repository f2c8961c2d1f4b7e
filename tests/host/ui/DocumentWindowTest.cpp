// The document window under Qt's offscreen platform, opened the way the suite opens it: through
// "Document.clsMain" with the engine and the demo invoice module. Two stand-in panels take the
// places of the editor and the payments panel, so that changes, saves and refusals can be seen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "WindowTestSupport.h"
#include "host/OpenForms.h"
#include "platform/engine/Recordset.h"
#include "platform/modules/CloudSync.h"
#include "platform/ui/PanelBase.h"
#include "platform/ui/Ribbon.h"
#include "runtime/MemberHelpers.h"
#include "support/ServiceStandIns.h"

namespace {

using windowtest::kInvoices;
using windowtest::testDb;

// A panel with one text box holding the document's Title; it saves through the data layer.
class TitlePanel : public ui::PanelBase {
public:
    // column: the docDocument column the panel edits.
    TitlePanel(const QString& name, std::string column, QWidget* parent)
        : ui::PanelBase(name, {}, parent), edit(new QLineEdit(this)), column_(std::move(column)) {
        // The parent pointers give Qt ownership of both the box and the layout, so the panel needs
        // no destructor.
        auto* l = new QVBoxLayout(this);
        l->addWidget(edit);
    }
    // Tests type straight into this box to stand for a user's edit.
    QLineEdit* edit;
    std::string column_;
    // ValidData() returns this as it stands; setting it to false makes the panel refuse.
    bool valid = true;
    // Makes SaveData() raise before it touches the database.
    bool failSave = false;
    // Counts attempts, failed ones included, so zero proves that SaveData() was never reached.
    int saves = 0;

    // The record ID is read from the owning form by name at load time. An ID of 0, a new record,
    // gives an empty box without running a query.
    void LoadData() override {
        const std::int32_t id = rt::CLng(rt::getProperty(rt::Variant(Frm), "ID"));
        edit->setText(id > 0 ? QString::fromStdString(
                                   testDb()
                                       ->ExecuteScalar("SELECT " + column_ + " FROM docDocument WHERE DocumentID = ?",
                                                       {rt::Variant(id)})
                                       .toString())
                             : QString());
        // Taken after the text is set, so it equals what cadena() returns until someone edits the
        // box.
        setSnapshot(cadena());
        DataLoaded = true;
    }
    // The panel's whole state as one string, used both for the snapshot and as the value written
    // to the column.
    std::string cadena() override { return edit->text().toStdString(); }
    bool ValidData() override { return valid; }
    // The order matters: count the attempt, raise if told to, write the row, and only then move
    // the snapshot. An error on the way leaves the old snapshot in place.
    void SaveData() override {
        ++saves;
        if (failSave) rt::raise(rt::err::ApplicationDefined, "No se pudo guardar el pago");
        // Written every time: a save that was rolled back must write again.
        const std::int32_t id = rt::CLng(rt::getProperty(rt::Variant(Frm), "ID"));
        // A column name cannot be a bound parameter, so it is joined into the text; it comes from
        // the literals in the fixture's SetUp(). The value and the ID are bound.
        testDb()->ExecuteNonQuery("UPDATE docDocument SET " + column_ + " = ? WHERE DocumentID = ?",
                                  {rt::Variant(cadena()), rt::Variant(id)});
        // From here the snapshot matches the box even if the surrounding transaction is rolled
        // back later, so a match does not prove that the row holds the text.
        setSnapshot(cadena());
    }
    // Members that can be looked up by name, answered with fixed values. The table is static
    // because a reference to it is returned; the lambdas capture nothing, so all panels can share
    // it.
    const rt::MemberTable& extraMembers() const override {
        static const rt::MemberTable t{
            {"SearchControlsVisible", rt::CallKind::Method, [](rt::Object&, rt::Args&) { return rt::Variant(false); }},
            {"ShowOpenBusinessEntity", rt::CallKind::Get, [](rt::Object&, rt::Args&) { return rt::Variant(true); }},
            {"UserControl_Resize", rt::CallKind::Method, [](rt::Object&, rt::Args&) { return rt::Variant(); }},
            {"ShowCaptcha", rt::CallKind::Method, [](rt::Object&, rt::Args&) { return rt::Variant(); }},
        };
        return t;
    }
};

class DocumentWindow : public windowtest::WindowTest<> {
protected:
    // Registers factories rather than panels: a panel exists only once a window asks for it. Each
    // run overwrites the fixture's pointer, so after a second window builds its panels the
    // pointers no longer lead to the first window's.
    void SetUp() override {
        WindowTest::SetUp();
        document::registerWindowPanel("ucGeneral", [this](QWidget* parent) {
            general = new TitlePanel("ucGeneral", "Title", parent);
            return general;
        });
        // Edits a different column of the same row, so a test can tell which panel's save reached
        // the database.
        document::registerWindowPanel("ucPayment", [this](QWidget* parent) {
            payment = new TitlePanel("ucPayment", "Comments", parent);
            return payment;
        });
    }

    // Reads the expected caption from module 21's own row, so the caption checks follow the demo
    // data instead of repeating its text.
    std::string parameter(const std::string& key) {
        return value("SELECT Value FROM engModuleParameter WHERE ModuleID = 21 AND ParameterKey = '" + key + "'");
    }

    // Neither pointer owns its panel. They are null until the factory runs and must not be used
    // once the panel's window has been destroyed.
    TitlePanel* general = nullptr;
    TitlePanel* payment = nullptr;
};

}  // namespace

TEST_F(DocumentWindow, NewRecordOpensWithTheModulesCaptionRibbonAndPanels) {
    // Plants a mark for user 1 on a record this test does not open, so that its release can be
    // seen.
    db->ExecuteNonQuery("UPDATE docDocument SET UserID = 1 WHERE DocumentID = 7");
    openForm(0);
    auto w = current();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->widget());
    EXPECT_TRUE(w->widget()->isVisible());
    EXPECT_EQ(w->widget()->windowTitle().toStdString(), parameter("DocumentNameNew"));
    EXPECT_EQ(w->PanelOpened, "ucGeneral");
    EXPECT_EQ(w->ID, 0);
    EXPECT_EQ(w->ModuleName, "Documento");
    EXPECT_EQ(w->TableName, "docDocument");
    EXPECT_TRUE(general->DataLoaded);
    // The second panel has been created but not loaded; loading waits until it is shown.
    EXPECT_FALSE(payment->DataLoaded);
    // The ribbon carries the module's rows, and each click finds its command.
    ui::Ribbon* ribbon = w->widget()->ribbon();
    ASSERT_NE(ribbon->findByCommand("Save"), nullptr);
    EXPECT_GT(ribbon->tabCount(), 0);
    // With no window open before, the user's stale record-in-use marks were released.
    EXPECT_EQ(value("SELECT UserID FROM docDocument WHERE DocumentID = 7"), "NULL");
    EXPECT_EQ(document::NbrFormsOpened(), 1);
    // The streamed text is evaluated only if the check fails, so last() is not called on an empty
    // list when the test passes.
    EXPECT_EQ(messages.count(), 0u) << messages.last().text;
}

TEST_F(DocumentWindow, ExistingRecordIsMarkedInUseReusedAndReleasedOnClose) {
    openForm(6);
    auto first = current();
    ASSERT_TRUE(first && first->widget());
    EXPECT_EQ(first->widget()->windowTitle().toStdString(), parameter("DocumentName") + " No.1 (Serie F)");
    EXPECT_EQ(value("SELECT UserID FROM docDocument WHERE DocumentID = 6"), "1");
    EXPECT_EQ(general->edit->text().toStdString(), value("SELECT Title FROM docDocument WHERE DocumentID = 6"));

    // The same record again: the open window comes back, no second window.
    rt::letProperty(main, "BusinessEntityID", rt::Variant(std::int32_t{99}));
    openForm(6);
    EXPECT_EQ(current(), first);
    EXPECT_EQ(document::loadedDocumentWindows().size(), 1u);
    // The 99 set on the main form before the second call must not leak into the window that is
    // reused.
    EXPECT_NE(first->BusinessEntityID, 99);

    // A new record never matches an open window.
    openForm(0);
    EXPECT_NE(current(), first);
    EXPECT_EQ(document::loadedDocumentWindows().size(), 2u);

    // Closes through the saved pointer, because current() is now the new record's window.
    closeWindow(*first);
    EXPECT_EQ(value("SELECT UserID FROM docDocument WHERE DocumentID = 6"), "NULL");
    EXPECT_TRUE(document::moduleState().FormClosed);
    EXPECT_EQ(document::loadedDocumentWindows().size(), 1u);
}

TEST_F(DocumentWindow, NewFormBasedOnHoldsANewCopyOfTheRecord) {
    rt::callMethod(main, "OpenNewFormBasedOn", {rt::Variant(std::int32_t{6})});
    auto w = current();
    ASSERT_TRUE(w && w->widget());
    // The copy counts as a new record, with ID 0 and the new-record caption; the source, 6, is
    // kept only in CopyOfID.
    EXPECT_EQ(w->ID, 0);
    EXPECT_EQ(w->CopyOfID, 6);
    EXPECT_EQ(w->widget()->windowTitle().toStdString(), parameter("DocumentNameNew"));
    EXPECT_EQ(w->ModuleID(), kInvoices);
}

TEST_F(DocumentWindow, EscClosesAnUnchangedWindowWithoutAsking) {
    openForm(6);
    auto w = current();
    // QPointer turns null when the widget is destroyed, so deletion can be checked without
    // touching freed memory.
    QPointer<QWidget> widget = w->widget();
    QTest::keyClick(widget.data(), Qt::Key_Escape);
    // Deferred deletions wait for the event loop, which does not run here, so they are delivered
    // by hand.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.isNull());
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_TRUE(document::loadedDocumentWindows().empty());
}

TEST_F(DocumentWindow, ChangedPanelOnCloseIsSavedWhenTheUserSaysSoInOneTransaction) {
    openForm(6);
    auto w = current();
    // The value is split at the dot: "Ventas.Documentos" arrives in the recorded sync call as the
    // separate arguments Ventas and Documentos.
    db->ExecuteNonQuery(
        "UPDATE engModuleParameter SET Value = 'Ventas.Documentos' WHERE ModuleID = 21 AND "
        "ParameterKey = 'SyncDocumentToAzure'");
    // The window is already open, so its parameters are loaded again to pick up the changed row.
    w->ModuleParameters()->Load(kInvoices);
    // Must come before the edits: showing the panel loads it, and LoadData() would overwrite text
    // typed earlier.
    services->ShowPanel(w->self(), "ucPayment");
    general->edit->setText("Título cambiado");
    payment->edit->setText("Pago cambiado");
    payment->failSave = true;

    // Yes to the engine's question: the save fails as a whole and the window stays open.
    messages.queueAnswer(ui::MsgResult::Yes);
    w->widget()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w->widget());
    // The general panel has no failure of its own, yet its column keeps the old title, because one
    // panel's error undoes the whole save.
    EXPECT_EQ(value("SELECT Title FROM docDocument WHERE DocumentID = 6"), "Material para obra Cumbres");
    EXPECT_EQ(messages.last().text, "No se pudo guardar el pago");
    EXPECT_EQ(messages.last().title, "QueryUnload");

    // Now both save, in one go, and the window closes, syncing the changed document.
    kr22::registerCloudSync();
    kr22::clearRecordedCalls();
    payment->failSave = false;
    // Drops the first round's messages, so the count of one below covers only the second question.
    messages.clear();
    messages.queueAnswer(ui::MsgResult::Yes);
    closeWindow(*w);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.entries().front().text, "¿Desea guardar los cambios?");
    EXPECT_EQ(value("SELECT Title FROM docDocument WHERE DocumentID = 6"), "Título cambiado");
    EXPECT_EQ(value("SELECT Comments FROM docDocument WHERE DocumentID = 6"), "Pago cambiado");
    EXPECT_FALSE(w->widget());
    EXPECT_EQ(kr22::recordedCalls(),
              (std::vector<std::string>{"conn = Connection", "SyncDocumentToAzure(6, 21, Ventas, Documentos)"}));
}

TEST_F(DocumentWindow, InvalidChangedPanelKeepsTheWindowOpenAndCancelDoesToo) {
    openForm(6);
    auto w = current();
    general->edit->setText("otro");
    general->valid = false;
    messages.queueAnswer(ui::MsgResult::Yes);
    closeWindow(*w);
    ASSERT_TRUE(w->widget());
    // Validation comes before saving: after a Yes, the refusing panel's SaveData() is not called
    // at all.
    EXPECT_EQ(general->saves, 0);

    messages.queueAnswer(ui::MsgResult::Cancel);
    closeWindow(*w);
    ASSERT_TRUE(w->widget());
    // A window that stays open keeps its record marked as in use.
    EXPECT_EQ(value("SELECT UserID FROM docDocument WHERE DocumentID = 6"), "1");

    // No: closes without saving; the unchanged sync parameter ("0") asks nothing more.
    messages.clear();
    messages.queueAnswer(ui::MsgResult::No);
    closeWindow(*w);
    EXPECT_FALSE(w->widget());
    EXPECT_EQ(messages.count(), 1u);
    EXPECT_EQ(value("SELECT Title FROM docDocument WHERE DocumentID = 6"), "Material para obra Cumbres");
}

TEST_F(DocumentWindow, RibbonClicksReachTheDispatcherAndFailuresAreShownUnderTheCommand) {
    // Declared before the dispatcher that captures it by reference, so it is destroyed after it.
    std::vector<std::string> dispatched;
    auto dispatcher = testsupport::scoped<document::CommandDispatchService, testsupport::CommandDispatchFn>(
        [&](const rt::ObjectRef& form, const std::string& name, std::int32_t module) {
            // Joins command, module and form class, as in "Save/0/frmMain", so one comparison
            // checks all three arguments.
            dispatched.push_back(name + "/" + std::to_string(module) + "/" + (form ? form->className() : "none"));
            if (name == "Save") rt::raise(rt::err::ApplicationDefined, "Falta el cliente");
        });
    openForm(0);
    auto w = current();
    ui::Ribbon* ribbon = w->widget()->ribbon();
    ribbon->execute(ribbon->findByCommand("Save"));
    ASSERT_EQ(dispatched.size(), 1u);
    EXPECT_EQ(dispatched[0], "Save/0/frmMain");
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Falta el cliente");
    // Under the caption the user clicked ("&Guardar"), not the command's internal name.
    EXPECT_EQ(messages.last().title, "Guardar");

    // The ribbon's state follows the window: Delete is disabled on a new record.
    ui::RibbonControl* del = ribbon->findByCommand("Delete");
    ASSERT_NE(del, nullptr);
    // States are recomputed here before Enabled() is read.
    ribbon->refreshStates();
    EXPECT_FALSE(del->Enabled());
    // The control's caption keeps its ampersand, while the message title above is shown without
    // one.
    EXPECT_EQ(del->Caption(), "&Suprimir");
}

TEST_F(DocumentWindow, RecipeModuleSaysItsWindowIsNotAvailable) {
    // Changed before the form is opened, since the document type decides whether a window is
    // created.
    db->ExecuteNonQuery(
        "UPDATE engModuleParameter SET Value = '102' WHERE ModuleID = 21 AND ParameterKey = 'DocumentTypeID'");
    openForm(0);
    EXPECT_FALSE(current());
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, document::kRecipesNotAvailableText);
    EXPECT_TRUE(document::loadedDocumentWindows().empty());
}
