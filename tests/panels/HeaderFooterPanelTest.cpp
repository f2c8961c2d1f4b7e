// The header and footer panel on a stand-in window over a small database: the template switch,
// the two template commands with their questions, the lock, the record's docDocumentExtra row
// and the templates written by the window's save (one unit with the editor's), a copy included.
#include <QComboBox>
#include <QPlainTextEdit>

#include "PanelWindowFixture.h"
#include "panels/ui/ucHeaderFooterModel.h"
#include "platform/ui/TagBinding.h"

namespace {

using panelstest::PanelWindowFixture;

// The window of a document whose CFDi data may be locked.
class CfdWindow : public panelstest::TestWindow {
public:
    // Read each time the name is asked for, so a test can change it on the same window up to the
    // moment the panel looks.
    bool LockCFDData = false;
    // Answers the exact name "LockCFDData" from the field, whatever the call kind or arguments;
    // every other name goes on to TestWindow.
    rt::Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        if (name == "LockCFDData") return rt::Variant(LockCFDData);
        return TestWindow::invoke(name, kind, args);
    }
};

// cfd and window point to one object: cfd reaches the lock field, window the members shared by all
// windows. source, a and b hold database keys, not positions in the list.
class HeaderFooterPanel : public PanelWindowFixture {
protected:
    panels::ucHeaderFooterModel* panel = nullptr;
    std::shared_ptr<CfdWindow> cfd;
    std::int32_t source = 0, a = 0, b = 0;

    // The base SetUp runs with the CfdWindow already in window, and the rows are written only
    // after it. The panel is placed but not shown, so a test can still change rows, lock or ID
    // before show loads them.
    void SetUp() override {
        cfd = std::make_shared<CfdWindow>();
        window = cfd;
        PanelWindowFixture::SetUp();
        source = addDocument("factura");
        // An UPDATE that matches no row changes nothing and reports nothing, so this relies on
        // source having its docDocumentExtra row already. The texts differ from those of A and B,
        // so a check can tell whose text is in the boxes.
        db->ExecuteNonQuery("UPDATE docDocumentExtra SET Header = 'propio', Footer = 'pie propio' WHERE DocumentID = ?",
                            {rt::Variant(source)});
        a = addTemplate("A", "encabezado A", "pie A");
        b = addTemplate("B", "encabezado B", "pie B");
        panel = place(new panels::ucHeaderFooterModel);
        window->ID = source;
    }
    // DeletedOn is left out of the insert, which makes the row a live template. The key is read
    // straight after the insert, before another insert can replace it.
    std::int32_t addTemplate(const char* name, const char* header, const char* footer) {
        db->ExecuteNonQuery(
            "INSERT INTO docDocumentHeaderFooterTemplate (TemplateName, Header, Footer, CreatedBy, DeletedBy) "
            "VALUES (?, ?, ?, 1, 0)",
            {rt::Variant(name), rt::Variant(header), rt::Variant(footer)});
        return static_cast<std::int32_t>(db->lastInsertId());
    }
    // findText matches the whole text with its capitals by default, so "a" and "A" are two
    // entries. Choosing the entry already selected sends no index change. The ASSERT leaves only
    // this helper, so after a missing name the test goes on with the old selection.
    void choose(const char* name) {
        const int at = panel->cboTemplates->findText(QString::fromUtf8(name));
        ASSERT_GE(at, 0) << name;
        panel->cboTemplates->setCurrentIndex(at);
    }
    void type(const std::string& header, const std::string& footer) {
        panel->txtHeader->setPlainText(QString::fromStdString(header));
        panel->txtFooter->setPlainText(QString::fromStdString(footer));
    }
    // Header and footer around one slash, so two empty boxes read "/".
    std::string boxes() const {
        return panel->txtHeader->toPlainText().toStdString() + "/" + panel->txtFooter->toPlainText().toStdString();
    }
    std::string chosen() const { return panel->cboTemplates->currentText().toStdString(); }
    std::string names() const {
        std::string out;
        for (int i = 0; i < panel->cboTemplates->count(); ++i)
            out += (i ? "," : "") + panel->cboTemplates->itemText(i).toStdString();
        return out;
    }
    // Joining a Null with || makes the whole result Null in SQL, so each column gets its own
    // IFNULL. It also tells a stored Null ("Null/pie") from an empty text ("/pie").
    std::string stored(std::int32_t id) {
        return value(
            "SELECT IFNULL(Header, 'Null') || '/' || IFNULL(Footer, 'Null') FROM docDocumentHeaderFooterTemplate "
            "WHERE DocumentHeaderFooterTemplateID = ?",
            {rt::Variant(id)});
    }
    // A Null moment comes back from value as the text "Null", which the tests read as "not
    // removed".
    std::string deletedOn(std::int32_t id) {
        return value("SELECT DeletedOn FROM docDocumentHeaderFooterTemplate WHERE DocumentHeaderFooterTemplateID = ?",
                     {rt::Variant(id)});
    }
    std::string record(std::int32_t id) {
        return value(
            "SELECT IFNULL(Header, 'Null') || '/' || IFNULL(Footer, 'Null') FROM docDocumentExtra WHERE "
            "DocumentID = ?",
            {rt::Variant(id)});
    }
    // The window's save as the Save command runs it: the validation, then the save.
    std::string validateAndSave() {
        // EXPECT, because ASSERT cannot be used in a function that returns a value; a refused
        // validation is reported and the save still runs. An empty result means the save went
        // through, other text is its failure.
        EXPECT_TRUE(panel->ValidData());
        return save();
    }
};

TEST_F(HeaderFooterPanel, OpensOnNoneWithTheRecordsTextsAndGivesThemBackAfterASwitch) {
    // Makes the record's texts the same as template A's before the load, so a panel that picked
    // its template by comparing texts would open on A.
    db->ExecuteNonQuery("UPDATE docDocumentExtra SET Header = 'encabezado A', Footer = 'pie A' WHERE DocumentID = ?",
                        {rt::Variant(source)});
    show("ucHeaderFooterModel");
    EXPECT_EQ(names(), "(Ninguno),A,B");
    EXPECT_EQ(chosen(), "(Ninguno)");  // even though the texts equal A's
    EXPECT_EQ(panel->templates().CurrentTemplateID, -1);
    EXPECT_EQ(boxes(), "encabezado A/pie A");
    // The two texts follow each other with no separator between them.
    EXPECT_EQ(panel->cadena(), "encabezado Apie A");
    choose("B");
    EXPECT_EQ(boxes(), "encabezado B/pie B");
    choose("(Ninguno)");
    EXPECT_EQ(boxes(), "encabezado A/pie A");
    // Going to B and back leaves the record's own texts in the boxes, so a mere switch must not
    // count as a change.
    EXPECT_FALSE(panel->DataHasChanged());
}

TEST_F(HeaderFooterPanel, TextTypedUnderATemplateComesBackAndTheSaveWritesItIntoTheTemplateAndTheRecord) {
    show("ucHeaderFooterModel");
    choose("A");
    EXPECT_EQ(boxes(), "encabezado A/pie A");
    type("A editado", "pie A editado");
    // Leaving A has to keep the typed text with A in memory, otherwise the return to A below would
    // show the loaded text again.
    choose("B");
    EXPECT_EQ(boxes(), "encabezado B/pie B");
    choose("A");
    EXPECT_EQ(boxes(), "A editado/pie A editado");
    EXPECT_EQ(stored(a), "encabezado A/pie A");  // nothing written before the save
    ASSERT_EQ(validateAndSave(), "");
    EXPECT_EQ(stored(a), "A editado/pie A editado");
    EXPECT_EQ(stored(b), "encabezado B/pie B");
    // The record takes the texts of the template selected at the save, here A, in place of its own
    // "propio/pie propio".
    EXPECT_EQ(record(source), "A editado/pie A editado");
    EXPECT_FALSE(panel->DataHasChanged());
}

TEST_F(HeaderFooterPanel, ANewTemplateNeedsANameNotYetInTheListAndIsStoredByTheSave) {
    show("ucHeaderFooterModel");
    struct Case {
        const char* answer;
        const char* message;
        const char* list;
    };
    // The cases share one panel and run in this order. The accepted name comes last because it
    // changes the list that the earlier rows expect.
    const Case cases[] = {
        {"", "", "(Ninguno),A,B"},                      // cancelled or empty: nothing
        {"A", "El modelo ya existe", "(Ninguno),A,B"},  // the same spelling
        {"(Ninguno)", "El modelo ya existe", "(Ninguno),A,B"},
        {"a", "", "(Ninguno),A,B,a"},  // other capitals: a new one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        // Clearing first makes the front entry this round's question. A second entry, if there is
        // one, is the refusal, so a count of 1 means that nothing was refused.
        messages.clear();
        messages.queueInput(c.answer);
        panel->InsertNewTemplate();
        ASSERT_GE(messages.count(), 1u);
        EXPECT_EQ(messages.entries().front().text, "Escriba el nombre del nuevo modelo");
        EXPECT_EQ(messages.entries().front().title, "Guardar modelo");
        EXPECT_EQ(messages.count() > 1 ? messages.last().text : std::string(), c.message);
        EXPECT_EQ(names(), c.list);
    }
    EXPECT_EQ(chosen(), "a");
    EXPECT_EQ(boxes(), "/");
    // "(Ninguno)" holds -1, so the first template added takes -2. The refused names before it used
    // up no number.
    EXPECT_EQ(panel->templates().CurrentTemplateID, -2);
    type("nuevo encabezado", "nuevo pie");
    // Still only A and B: the new template lives in memory until the save.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentHeaderFooterTemplate"), 2);
    ASSERT_EQ(validateAndSave(), "");
    // BINARY compares with capitals, so the row of "A" cannot answer for "a" whatever collation
    // the column has.
    EXPECT_EQ(value("SELECT Header || '/' || Footer || '/' || CreatedBy FROM docDocumentHeaderFooterTemplate WHERE "
                    "TemplateName = 'a' COLLATE BINARY"),
              "nuevo encabezado/nuevo pie/1");
    // A second save rewrites the same row.
    type("otra vez", "nuevo pie");
    ASSERT_EQ(validateAndSave(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentHeaderFooterTemplate"), 3);
}

TEST_F(HeaderFooterPanel, RemovingAsksFirstAndSoftDeletesAtOnce) {
    show("ucHeaderFooterModel");
    panel->RemoveTemplate();  // "(Ninguno)" selected: nothing asked
    EXPECT_EQ(messages.count(), 0u);
    choose("A");
    // With No, neither the list nor the row may change; the same command is then repeated with
    // Yes.
    messages.queueAnswer(ui::MsgResult::No);
    panel->RemoveTemplate();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "¿Está seguro de eliminar el modelo seleccionado?");
    EXPECT_EQ(messages.last().title, "Documento");
    EXPECT_EQ(names(), "(Ninguno),A,B");
    EXPECT_EQ(deletedOn(a), "Null");
    messages.queueAnswer(ui::MsgResult::Yes);
    panel->RemoveTemplate();
    EXPECT_NE(deletedOn(a), "Null");  // without waiting for the save
    EXPECT_EQ(names(), "(Ninguno),B");
    EXPECT_EQ(chosen(), "(Ninguno)");
    // After a removal the boxes are empty, while choosing "(Ninguno)" from the list brings back
    // the texts kept for it.
    EXPECT_EQ(boxes(), "/");
}

TEST_F(HeaderFooterPanel, AJustAddedTemplateRemovedLeavesTheListAndLaterSavesAndRemovalsWork) {
    show("ucHeaderFooterModel");
    messages.queueInput("Temporal");
    panel->InsertNewTemplate();
    ASSERT_EQ(chosen(), "Temporal");
    // "Temporal" has no row yet, and the record's SaveDelete throws when it finds none. The
    // removal therefore has to end without that failure reaching the user as a second message.
    messages.queueAnswer(ui::MsgResult::Yes);
    panel->RemoveTemplate();
    EXPECT_EQ(names(), "(Ninguno),A,B");
    EXPECT_EQ(messages.last().title, "Documento");  // the question, and no failure after it
    // Added and saved, then removed: its stored row is soft-deleted.
    messages.queueInput("Guardado");
    panel->InsertNewTemplate();
    ASSERT_EQ(validateAndSave(), "");
    // The row got its key during the save, so the test looks it up by name.
    const std::int32_t saved =
        rt::CLng(db->ExecuteScalar("SELECT DocumentHeaderFooterTemplateID FROM docDocumentHeaderFooterTemplate WHERE "
                                   "TemplateName = 'Guardado'"));
    choose("Guardado");
    messages.queueAnswer(ui::MsgResult::Yes);
    panel->RemoveTemplate();
    EXPECT_NE(deletedOn(saved), "Null");
    choose("B");
    messages.queueAnswer(ui::MsgResult::Yes);
    panel->RemoveTemplate();
    EXPECT_NE(deletedOn(b), "Null");
    EXPECT_EQ(names(), "(Ninguno),A");
    // A save after three removals must still work, and must not insert "Temporal", which was
    // dropped before it was ever stored.
    ASSERT_EQ(validateAndSave(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentHeaderFooterTemplate WHERE TemplateName = 'Temporal'"), 0);
}

TEST_F(HeaderFooterPanel, ASaveWritesOnlyWhatThisWindowChangedAndRemovesOnlyOnce) {
    show("ucHeaderFooterModel");
    choose("A");
    type("mío", "pie mío");
    // Meanwhile another window edits B and removes nothing.
    db->ExecuteNonQuery(
        "UPDATE docDocumentHeaderFooterTemplate SET Header = 'otra ventana' WHERE "
        "DocumentHeaderFooterTemplateID = ?",
        {rt::Variant(b)});
    // This window loaded B as "encabezado B" and did not touch it. Writing every loaded template
    // would put that old text over "otra ventana", so only A may be sent.
    ASSERT_EQ(validateAndSave(), "");
    EXPECT_EQ(stored(a), "mío/pie mío");
    EXPECT_EQ(stored(b), "otra ventana/pie B");
    // A removal here, then two saves: the row's removal moment stays the one of the removal.
    db->ExecuteNonQuery(
        "UPDATE docDocumentHeaderFooterTemplate SET DeletedOn = '2024-01-01 08:30:00', DeletedBy = 9 "
        "WHERE DocumentHeaderFooterTemplateID = ?",
        {rt::Variant(b)});  // another window removed B
    // B is still in this window's list as a live template. Saving a record writes all its columns,
    // DeletedOn included, so sending B here would bring the removed row back.
    ASSERT_EQ(validateAndSave(), "");
    EXPECT_EQ(deletedOn(b), "2024-01-01 08:30:00");  // not restored, not moved
    choose("A");
    messages.queueAnswer(ui::MsgResult::Yes);
    panel->RemoveTemplate();
    const std::string removedAt = deletedOn(a);
    ASSERT_NE(removedAt, "Null");
    // The date is a marker that a removal at the current time would not write. If it is gone after
    // a save, the save marked the row again; if it is still there, the save left the row alone.
    db->ExecuteNonQuery(
        "UPDATE docDocumentHeaderFooterTemplate SET DeletedOn = '2030-01-01 08:30:00' WHERE "
        "DocumentHeaderFooterTemplateID = ?",
        {rt::Variant(a)});
    ASSERT_EQ(validateAndSave(), "");  // the first save after the removal marks it again
    ASSERT_NE(deletedOn(a), "2030-01-01 08:30:00");
    // The marker is put back because the save above replaced it; this time it has to survive.
    db->ExecuteNonQuery(
        "UPDATE docDocumentHeaderFooterTemplate SET DeletedOn = '2030-01-01 08:30:00' WHERE "
        "DocumentHeaderFooterTemplateID = ?",
        {rt::Variant(a)});
    ASSERT_EQ(validateAndSave(), "");  // later saves leave it alone
    EXPECT_EQ(deletedOn(a), "2030-01-01 08:30:00");
}

TEST_F(HeaderFooterPanel, AfterClearingASwitchStoresTheEmptiedBoxesIntoNoTemplate) {
    show("ucHeaderFooterModel");
    choose("A");
    // Clearing has to reset the current template together with the list. If A stayed current, the
    // switch to B would keep the emptied boxes as A's texts, and the next save would write them
    // into A's row.
    panel->ClearData();
    EXPECT_EQ(chosen(), "(Ninguno)");
    EXPECT_EQ(panel->templates().CurrentTemplateID, -1);
    choose("B");
    EXPECT_EQ(boxes(), "encabezado B/pie B");
    choose("A");
    EXPECT_EQ(boxes(), "encabezado A/pie A");
    choose("(Ninguno)");
    // The cleared texts now belong to "(Ninguno)"; the record's "propio" does not come back.
    EXPECT_EQ(boxes(), "/");
    ASSERT_EQ(validateAndSave(), "");
    EXPECT_EQ(stored(a), "encabezado A/pie A");
    EXPECT_EQ(stored(b), "encabezado B/pie B");
}

TEST_F(HeaderFooterPanel, ALockedPanelRefusesTheTemplateCommands) {
    struct Case {
        bool lockCfd, allowEdit, newRecord, locked;
    };
    // The four rows fit one rule: a stored record is locked when LockCFDData is set or AllowEdit
    // is not, and a new record is not locked by either. The third row has both reasons to lock and
    // stays open because its ID is 0.
    const Case cases[] = {
        {true, true, false, true},
        {false, false, false, true},
        {true, false, true, false},  // a new record is never locked
        {false, true, false, false},
    };
    for (const Case& c : cases) {
        // Prints the three flags as digits, so the first case reads "110".
        SCOPED_TRACE(std::to_string(c.lockCfd) + std::to_string(c.allowEdit) + std::to_string(c.newRecord));
        reset();
        cfd->LockCFDData = c.lockCfd;
        cfd->AllowEdit = c.allowEdit;
        // ID 0 stands for a record not stored yet; it has to be set before show, as the lock is
        // checked right after it.
        if (c.newRecord) window->ID = 0;
        show("ucHeaderFooterModel");
        EXPECT_EQ(ui::isLocked(panel->txtHeader), c.locked);
        choose("A");
        messages.clear();
        // The name and the Yes are queued for the locked cases too. A panel that asked anyway
        // would then add "Nuevo" and remove A, and the checks below would fail.
        messages.queueInput("Nuevo");
        messages.queueAnswer(ui::MsgResult::Yes);
        panel->InsertNewTemplate();
        EXPECT_EQ(names(), c.locked ? "(Ninguno),A,B" : "(Ninguno),A,B,Nuevo");
        // An accepted new template becomes the selected one, so A is chosen again to be the one
        // removed.
        choose("A");
        panel->RemoveTemplate();
        // Compares two truths: A is still live exactly when the panel is locked.
        EXPECT_EQ(deletedOn(a) == "Null", c.locked);
        if (c.locked) {
            // Two messages, one refusal for each command and no question: "Nuevo modelo" first,
            // then "Suprimir modelo".
            ASSERT_EQ(messages.count(), 2u);
            EXPECT_EQ(messages.last().title, "Suprimir modelo");
            EXPECT_EQ(messages.entries().front().title, "Nuevo modelo");
        }
    }
}

TEST_F(HeaderFooterPanel, ACopyWritesItsTextsIntoItsOwnRowOnly) {
    show("ucHeaderFooterModel");
    // Turns the loaded record into a copy without loading again: the ID goes to 0 while CopyOfID
    // keeps the source's key. The save has to write under the new ID, as using CopyOfID would
    // replace the source's texts.
    window->CopyOfID = source;
    window->ID = 0;
    panel->UnlockFields();
    type("copia", "pie copia");
    ASSERT_EQ(validateAndSave(), "");
    ASSERT_NE(window->ID, source);
    // Exactly one row: the save may neither skip the copy's docDocumentExtra row nor add a second
    // one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentExtra WHERE DocumentID = ?", {rt::Variant(window->ID)}), 1);
    EXPECT_EQ(record(window->ID), "copia/pie copia");
    EXPECT_EQ(record(source), "propio/pie propio");
}

TEST_F(HeaderFooterPanel, AFailingTemplateWriteRollsTheWholeSaveBack) {
    show("ucHeaderFooterModel");
    messages.queueInput("Fallido");
    panel->InsertNewTemplate();
    type("texto", "pie");
    // Created after A and B were inserted, so it stops only the insert of "Fallido". Updates, such
    // as the one on the record's row, still pass, which gives the rollback something to undo.
    db->ExecuteNonQuery(
        "CREATE TRIGGER refuse_template BEFORE INSERT ON docDocumentHeaderFooterTemplate BEGIN SELECT "
        "RAISE(ABORT, 'plantilla rechazada'); END");
    EXPECT_NE(validateAndSave(), "");
    EXPECT_EQ(record(source), "propio/pie propio");  // the record's row is rolled back too
    // -2 finds the entry in the list, while the record's own id of 0 means it has no row. The id
    // must stay 0 after the rollback, or the next save would update a row that does not exist.
    EXPECT_EQ(panel->templates().templateOf(-2)->DocumentHeaderFooterTemplateID, 0);
    // The change must stay pending, so that the same texts can be saved again once the trigger is
    // gone.
    EXPECT_TRUE(panel->DataHasChanged());
    db->ExecuteNonQuery("DROP TRIGGER refuse_template");
    ASSERT_EQ(validateAndSave(), "");
    EXPECT_EQ(value("SELECT Header FROM docDocumentHeaderFooterTemplate WHERE TemplateName = 'Fallido'"), "texto");
    EXPECT_EQ(record(source), "texto/pie");
}

// A panel saved after this one whose save fails.
class FailingPanel : public ui::PanelBase {
public:
    FailingPanel() : ui::PanelBase(QStringLiteral("ucExtraFields"), QStringLiteral("19")) {}
    bool fail = true;
    // The error is raised while the save is running, after the template has been written. Setting
    // fail to false lets the next save pass with the same panel in place.
    void SaveData() override {
        if (fail) rt::raise(rt::err::ApplicationDefined, "campo extra rechazado");
    }
};

TEST_F(HeaderFooterPanel, ALaterFailureOfTheSaveLeavesTheNewTemplateToTheNextSave) {
    auto* later = place(new FailingPanel);
    // show names only the other panel, so this one's DataLoaded is set by hand.
    later->DataLoaded = true;
    show("ucHeaderFooterModel");
    messages.queueInput("Nuevo");
    panel->InsertNewTemplate();
    type("texto", "pie");
    EXPECT_NE(validateAndSave(), "");
    // Here the insert itself worked and was then undone with the rest of the save, so the count is
    // back to A and B.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentHeaderFooterTemplate"), 2);
    // The insert had given the record a key. It must return to 0 with the rollback, otherwise the
    // next save would try to rewrite a row that is gone.
    EXPECT_EQ(panel->templates().templateOf(-2)->DocumentHeaderFooterTemplateID, 0);
    later->fail = false;
    ASSERT_EQ(validateAndSave(), "");
    // One row, neither lost by the failed save nor inserted twice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentHeaderFooterTemplate WHERE TemplateName = 'Nuevo' AND Header = "
                    "'texto'"),
              1);
}

TEST_F(HeaderFooterPanel, NamesAndTextsAreStoredAsTyped) {
    show("ucHeaderFooterModel");
    // Quotes of both kinds, a doubled quote, a semicolon and a comment mark: all of it has to
    // arrive as plain characters, with none read as part of the SQL.
    const std::string quoted = "Pago \"contado\" 'O''Brien' ; DROP TABLE x --";
    // 300 letters, to show that a long name is neither cut nor refused.
    const std::string longName(300, 'n');
    for (const std::string& name : {quoted, longName}) {
        messages.queueInput(name);
        panel->InsertNewTemplate();
        type(name + " encabezado", "pie");
    }
    ASSERT_EQ(validateAndSave(), "");
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM docDocumentHeaderFooterTemplate WHERE TemplateName = ?", {rt::Variant(quoted)}), 1);
    EXPECT_EQ(value("SELECT TemplateName FROM docDocumentHeaderFooterTemplate WHERE length(TemplateName) = 300"),
              longName);
    // The name added last stays selected, so its texts are the ones the record takes.
    EXPECT_EQ(record(source), longName + " encabezado/pie");
}

}  // namespace
