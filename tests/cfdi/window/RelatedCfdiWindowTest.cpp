// The related-CFDi panel in the document window on the demo database (invoice 6 of Construcciones
// del Norte stamped here; 11 is that customer's unstamped credit note): the pickers it opens,
// the rows it lists, deletes and stores with the window's save, and its lock and copy states.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "EditorWindowTest.h"
#include "cfdi/ui/frmDocsPorRelacionar.h"
#include "cfdi/ui/frmTipoRelacion.h"
#include "cfdi/ui/ucDocRelacionados.h"
#include "host/ExecuteFunction.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/db/CatalogueApplier.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ReportListView.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Error.h"

namespace {

// Drives a document window through its related-CFDi panel with scripted clicks and compares the
// panel's rows, what the pickers offered and what the tables hold. A typical test calls
// openRelations, adds or deletes through asUser, calls saveWindow and reads the result back with
// stored and cfdColumns. The pickers are created and closed inside a click, so an application-wide
// event filter notes their contents as they show. Added relations stay in the panel until the
// save, while a deletion removes its table row at once and leaves the type and folio columns to
// the save.
constexpr std::int32_t kCreditNotes = 23;
// SetUp gives this folio to document 6, and the tests expect it back in CFDUUIDRelacionados of the
// document that relates 6.
constexpr const char* kUuid6 = "5FB2822E-396D-4725-8521-CDC4BDD20CCF";

// Writes down what each picker offered when it showed.
class PickerWatch : public QObject {
public:
    std::string types, documentTypes, offered;  // offered: the picker's rows at first
    std::string firstColumn;                    // the picker list's first header
    // -1 means that no document picker has shown since the last clear().
    int cancelado = -1;                         // "Cancelado" at first: 1 ticked, 0 cleared
    // Meaningful only when cancelado is not -1, as clear() leaves it alone.
    bool canceladoEnabled = false;
    void clear() {
        types.clear();
        documentTypes.clear();
        offered.clear();
        firstColumn.clear();
        cancelado = -1;
    }
    // Installed on the application, so it sees the events of all its objects and picks the two
    // dialogs out by type. It returns false throughout so that the event still reaches the dialog.
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show) return false;
        if (auto* t = dynamic_cast<cfdi::frmTipoRelacion*>(o)) types = items(*t->cboTipoRelacion);
        if (auto* d = dynamic_cast<cfdi::frmDocsPorRelacionar*>(o)) {
            documentTypes = items(*d->cboDocumentType);
            // Rows are appended to offered, unlike the assignments around it, so call clear()
            // before an add whose offer is to be compared if a picker has shown earlier in the
            // test.
            for (int i = 1; i <= d->lv->count(); ++i)
                offered += (offered.empty() ? "" : " ") + d->lv->item(i)->text(0).toStdString();
            firstColumn = d->lv->headerItem()->text(0).toStdString();
            cancelado = d->chkCancelado->isChecked() ? 1 : 0;
            canceladoEnabled = d->chkCancelado->isEnabled();
        }
        return false;
    }
    // The item data of a list, in order of the numbers.
    static std::string items(const ui::ItemDataCombo& c) {
        std::vector<int> ids;
        for (int i = 0; i < c.ListCount(); ++i) ids.push_back(c.ItemData(i));
        // Sorted as numbers, so the expected texts read "5 7 8 12 13"; sorted as text, 12 would
        // come before 5.
        std::sort(ids.begin(), ids.end());
        std::string out;
        for (int id : ids) out += (out.empty() ? "" : " ") + std::to_string(id);
        return out;
    }
};

class RelatedCfdiWindow : public editortest::EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        // Must come before a test opens its window, or openRelations would find no panel in it.
        cfdi::registerRelatedCfdiPanel();
        const rt::Variant library(newMain());
        // kCreditNotes is also the upper bound passed here, so changing that constant changes this
        // call as well as the module the tests open.
        platform::db::ApplyCatalogue(
            *db,
            [&](int i) {
                return rt::CStr(rt::callMethod(library, "AffectDB", {rt::Variant(static_cast<std::int16_t>(i))}));
            },
            1, kCreditNotes);
        // Invoice 6 of Construcciones del Norte is stamped.
        exec(
            "UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal=?, CFDFileXML='/cfdi/prueba.xml', "
            "CFDISelloDigitalSAT='sello-sat' WHERE DocumentID=6",
            {rt::Variant(kUuid6)});
        // Last in the set-up, so that only what the test itself shows is recorded.
        qApp->installEventFilter(&watch);
    }
    void TearDown() override {
        // Taken off before the base class tears down, while watch and the application both still
        // exist.
        qApp->removeEventFilter(&watch);
        EditorWindow::TearDown();
    }

    // Opens the document of the module and shows the panel as the ribbon's command does.
    cfdi::ucDocRelacionados& openRelations(std::int32_t module, std::int32_t id) {
        main = mainFor(module, eng);
        // An id of 0 opens a new, unsaved document.
        openForm(id);
        std::int32_t m = module;
        document::ExecuteFunction(current(), "OpenCFDIRelacionados", m);
        auto* p = dynamic_cast<cfdi::ucDocRelacionados*>(current()->widget()->panel("ucDocRelacionados"));
        // A missing panel and one of another class both give null here; throwing ends the test
        // with a readable message instead of a null dereference.
        if (!p) throw std::logic_error("the window carries no related-CFDi panel");
        return *p;
    }
    // Runs `action` with a scripted user: "dialog.control=value" enters, "!dialog.control" presses,
    // "yes"/"no" answer the next question. Gives what the user saw.
    template <class F>
    std::string asUser(const std::vector<std::string>& steps, F&& action) {
        std::ostringstream out;
        ui::ScriptedUser user(out);
        for (const std::string& s : steps) {
            // Answers are told apart before the '!' and '=' parsing, so "yes" and "no" are never
            // taken for control names.
            if (s == "yes" || s == "no") {
                user.addAnswer(s == "yes" ? ui::ScriptedUser::Answer::Yes : ui::ScriptedUser::Answer::No);
                continue;
            }
            const bool press = s[0] == '!';
            const std::string body = press ? s.substr(1) : s;
            const std::size_t eq = body.find('=');
            // Names carry their dialog, since one click can open two pickers in turn:
            // "frmTipoRelacion.cboTipoRelacion=4" enters 4 in the first, and
            // "!frmDocsPorRelacionar.cmdCancel" presses a button of the second.
            user.addDialogStep(
                {press ? ui::ScriptedUser::DialogStep::Kind::Press : ui::ScriptedUser::DialogStep::Kind::Set,
                 *ui::parseControlName(press ? body : body.substr(0, eq)), press ? "" : body.substr(eq + 1)});
        }
        // The script has to be complete and in force before the action runs, because a click that
        // opens a modal picker does not return until that picker is closed.
        ui::ScopedScriptedUser scoped(user);
        action();
        return out.str();
    }
    std::string add(cfdi::ucDocRelacionados& p, const std::vector<std::string>& steps) {
        return asUser(steps, [&] { p.cmdAdd->click(); });
    }
    static std::vector<std::string> relate(const char* type, const char* document) {
        // These four steps suit a panel with no rows. Once it has one, the type picker is skipped
        // and the first two steps would have no dialog to act on.
        return {std::string("frmTipoRelacion.cboTipoRelacion=") + type, "!frmTipoRelacion.cmdOk",
                std::string("frmDocsPorRelacionar.lv=") + document, "!frmDocsPorRelacionar.cmdRelacionar"};
    }
    static std::string listed(const cfdi::ucDocRelacionados& p) {
        std::string out;
        for (int i = 1; i <= p.lv->count(); ++i) out += (out.empty() ? "" : " ") + p.lv->item(i)->text(0).toStdString();
        return out;
    }
    std::string stored(std::int32_t id) {
        // ORDER BY 1 sorts by the source id, so "6 7 9" does not depend on the order in which the
        // save wrote the rows. No rows gives an empty text.
        return rows("SELECT SourceDocumentID FROM docDocumentCFDIRelacionados WHERE DocumentID=? ORDER BY 1",
                    {rt::Variant(id)});
    }
    std::string cfdColumns(std::int32_t id) {
        // In SQLite || with a NULL operand gives NULL, so each column is replaced first;
        // "Null/Null" is thus a row with both columns unset, while an empty text means there is no
        // row at all.
        return rows(
            "SELECT IFNULL(CFDTipoRelacion, 'Null') || '/' || IFNULL(CFDUUIDRelacionados, 'Null') FROM docDocumentCFD "
            "WHERE DocumentID=?",
            {rt::Variant(id)});
    }
    std::string rows(const std::string& sql, const engine::Params& params = {}) {
        auto rs = db->GetRecordset(sql, params);
        std::string out;
        // Only the first column is read, so a query that needs several must join them itself, as
        // cfdColumns does.
        for (; !rs->eof(); rs->MoveNext()) out += (out.empty() ? "" : " ") + rt::CStr(rs->value(0));
        db->Dispose(rs);
        return out;
    }
    void storeRelations(std::int32_t id, const char* type, std::initializer_list<int> sources) {
        // An UPDATE, so the document must already have its docDocumentCFD row for the type to be
        // stored. CFDUUIDRelacionados is left as it was, and a test that needs it sets it itself.
        exec("UPDATE docDocumentCFD SET CFDTipoRelacion=? WHERE DocumentID=?", {rt::Variant(type), rt::Variant(id)});
        for (int s : sources)
            exec("INSERT INTO docDocumentCFDIRelacionados (DocumentID, SourceDocumentID) VALUES (?, ?)",
                 {rt::Variant(id), rt::Variant(s)});
    }

    PickerWatch watch;
};

struct OfferCase {
    std::int32_t module, id;
    const char* type;
    const char* types;          // relation types offered
    const char* documentTypes;  // document types offered under `type`
};

// For the credit note, type 4 offers document type 6 alone, while for the invoice it offers the
// other five; type 7 offers both sets together. Type 1 is in the credit note's list but not in the
// invoice's.
const OfferCase kOffers[] = {
    {kCreditNotes, 11, "1", "1 4 7", "5 7 8 12 13"},         {kCreditNotes, 11, "4", "1 4 7", "6"},
    {kCreditNotes, 11, "7", "1 4 7", "5 6 7 8 12 13"},       {windowtest::kInvoices, 7, "4", "4 7", "5 7 8 12 13"},
    {windowtest::kInvoices, 7, "7", "4 7", "5 6 7 8 12 13"},
};

TEST_F(RelatedCfdiWindow, TypesOfferedByDocumentAndACancelledPickerResetsTheType) {
    for (const OfferCase& c : kOffers) {
        SCOPED_TRACE(std::to_string(c.id) + " type " + c.type);
        cfdi::ucDocRelacionados& p = openRelations(c.module, c.id);
        // Without this, values noted in the previous pass could satisfy the checks if a picker
        // failed to show.
        watch.clear();
        // The document picker is left by Cancel on the empty list.
        const std::string seen = add(p, {std::string("frmTipoRelacion.cboTipoRelacion=") + c.type,
                                         "!frmTipoRelacion.cmdOk", "!frmDocsPorRelacionar.cmdCancel"});
        EXPECT_EQ(watch.types, c.types) << seen;
        EXPECT_EQ(watch.documentTypes, c.documentTypes) << seen;
        // The type had already been accepted in the first picker; with no document chosen it must
        // not stay behind in an empty panel.
        EXPECT_EQ(p.TipoRelacionID, 0);
        EXPECT_EQ(p.lblTipoRelacion->text().toStdString(), "Por definir");
        closeWindow(*current());
    }
}

TEST_F(RelatedCfdiWindow, ACreditNoteRelatesTheInvoiceAndTheSaveStoresIt) {
    cfdi::ucDocRelacionados& p = openRelations(kCreditNotes, 11);
    EXPECT_TRUE(p.cmdAdd->isEnabled());
    const std::string seen = add(p, relate("1", "F 1"));
    // F 1 is invoice 6: its folio is what the pickers and the panel show, its id what the table
    // stores.
    EXPECT_EQ(watch.offered, "F 1");
    EXPECT_EQ(listed(p), "F 1") << seen;
    EXPECT_EQ(p.lblTipoRelacion->text().toStdString(), "01 - Nota de crédito de los documentos relacionados");
    // Nothing is written before the save.
    EXPECT_EQ(stored(11), "");
    // saveWindow gives something that tests true when the save fails, so false here means it went
    // through.
    ASSERT_FALSE(saveWindow(kCreditNotes));
    EXPECT_EQ(stored(11), "6");
    // The panel holds the type as the number 1; the column gets it as the two-digit text 01.
    EXPECT_EQ(cfdColumns(11), std::string("01/") + kUuid6);
    EXPECT_FALSE(p.DataHasChanged());
    // The type is not asked again while the list has rows; 6 is not offered twice.
    watch.clear();
    // With 6 already related the list is empty, so the script finds no F 1 to select and the
    // picker ends cancelled.
    const std::string again = add(p, {"frmDocsPorRelacionar.lv=F 1", "!frmDocsPorRelacionar.cmdRelacionar"});
    EXPECT_EQ(watch.types, "") << again;
    EXPECT_EQ(watch.documentTypes, "5 7 8 12 13");
    EXPECT_EQ(watch.offered, "");
    EXPECT_NE(again.find("[frmDocsPorRelacionar] closed: cancelled"), std::string::npos) << again;
    EXPECT_EQ(listed(p), "F 1");
}

TEST_F(RelatedCfdiWindow, ANewDocumentsRelationsAreWrittenByItsFirstSave) {
    // The new document needs a party, or the add would stop at a message. The old default is
    // deleted first so that the key has a single row, with party 3, the customer of invoice 6.
    exec("DELETE FROM engModuleParameter WHERE ModuleID = 21 AND ParameterKey = 'DefaultBusinessEntityID'");
    exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (21, 'DefaultBusinessEntityID', '3')");
    cfdi::ucDocRelacionados& p = openRelations(windowtest::kInvoices, 0);
    editor::ucGeneral& g = panel();
    hideCfdiReceiverFields(g);
    std::string key = "IDNew";
    auto line = g.items().DocumentItems().Add(key, 0);
    line->ProductID = 2;
    line->Description = "Desarmador";
    line->Quantity = 1;
    line->UnitPrice = 65;
    // The line was added to the items directly and not typed in the grid, so the grid's row count
    // is brought into step by hand.
    g.grid().setItemCount(g.items().count());
    EXPECT_EQ(p.lblTipoRelacion->text().toStdString(), "Por definir");
    add(p, relate("7", "F 1"));
    ASSERT_EQ(listed(p), "F 1");
    ASSERT_FALSE(saveWindow(windowtest::kInvoices));
    // The document had no id when the relation was added; the save assigns it, and the relation
    // row must carry this new one.
    const std::int32_t id = current()->ID;
    ASSERT_GT(id, 11);
    EXPECT_EQ(stored(id), "6");
    EXPECT_EQ(cfdColumns(id), std::string("07/") + kUuid6);
}

// A substitution (04) opens on the customer's live stamped invoices, named by their folios, with
// "Cancelado" cleared: an invoice carrying a folio fiscal it was never stamped with is no CFDi and
// is not offered, nor is a cancelled one.
TEST_F(RelatedCfdiWindow, ASubstitutionOpensOnTheStampedInvoicesByTheirFolios) {
    // Moved to customer 3, so that belonging to another party is not what keeps 7 and 9 out of the
    // list.
    exec("UPDATE docDocument SET BusinessEntityID=3 WHERE DocumentID IN (7, 9)");
    exec("UPDATE docDocumentCFD SET CFDStatusID=0, CFDIFolioFiscal='UUID-7' WHERE DocumentID=7");
    exec(
        "UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal='UUID-9', CFDFileXML='/cfdi/prueba.xml', "
        "CFDISelloDigitalSAT='sello-sat' WHERE DocumentID=9");
    cfdi::ucDocRelacionados& p = openRelations(windowtest::kInvoices, 7);
    watch.clear();
    const std::string seen =
        add(p, {"frmTipoRelacion.cboTipoRelacion=4", "!frmTipoRelacion.cmdOk", "!frmDocsPorRelacionar.cmdCancel"});
    EXPECT_EQ(watch.offered, "F 1") << seen;
    EXPECT_EQ(watch.firstColumn, "Documento");
    EXPECT_EQ(watch.cancelado, 0);
    EXPECT_TRUE(watch.canceladoEnabled);
    closeWindow(*current());
}

TEST_F(RelatedCfdiWindow, WithoutAPartyTheAddSaysSoAndOpensNothing) {
    cfdi::ucDocRelacionados& p = openRelations(windowtest::kInvoices, 0);
    // A precondition: a default customer in the demo data would make the add open the picker and
    // the test meaningless.
    ASSERT_EQ(current()->BusinessEntityID, 0);
    const std::string seen = add(p, {});
    // The whole output is compared, so an opened picker, which would leave lines of its own, fails
    // the test too.
    EXPECT_EQ(seen, "Validación: Tiene que escoger un cliente para poder crear una relación\n");
}

TEST_F(RelatedCfdiWindow, ThreeRelatedDocumentsOfWhichTwoAreStampedThenAnEmptyList) {
    exec("UPDATE docDocument SET BusinessEntityID=3 WHERE DocumentID IN (7, 9)");
    exec(
        "UPDATE docDocumentCFD SET CFDStatusID=3, CFDIFolioFiscal='UUID-7', CFDFileXML='/cfdi/prueba.xml', "
        "CFDISelloDigitalSAT='sello-sat' WHERE DocumentID=7");
    storeRelations(11, "01", {6, 7, 9});
    cfdi::ucDocRelacionados& p = openRelations(kCreditNotes, 11);
    EXPECT_EQ(listed(p), "F 1 F 2 F 3");
    EXPECT_EQ(p.TipoRelacionID, 1);
    // Items count from 1, so item 3 is the last row, F 3.
    EXPECT_EQ(p.lv->item(3)->foreground(0).color(), QColor(255, 0, 0));  // 9 is cancelled
    ASSERT_FALSE(saveWindow(kCreditNotes));
    EXPECT_EQ(stored(11), "6 7 9");
    // 6 and 7 are stamped, so their folios are joined with a comma and a space. 9 has none to
    // give: it keeps its relation row but adds nothing to this column.
    EXPECT_EQ(cfdColumns(11), std::string("01/") + kUuid6 + ", UUID-7");
    // Every row deleted (each at once), then saved: both columns Null.
    for (int i = 0; i < 3; ++i) {
        // The first row each time, because the list closes up after each deletion: F 1, then F 2,
        // then F 3.
        p.lv->setCurrentItem(p.lv->item(1));
        asUser({"yes"}, [&] { p.cmdDelete->click(); });
    }
    EXPECT_EQ(stored(11), "");
    EXPECT_EQ(p.lblTipoRelacion->text().toStdString(), "Por definir");
    EXPECT_EQ(cfdColumns(11), std::string("01/") + kUuid6 + ", UUID-7");  // until the save
    ASSERT_FALSE(saveWindow(kCreditNotes));
    EXPECT_EQ(cfdColumns(11), "Null/Null");
}

TEST_F(RelatedCfdiWindow, DeletingAsksFirstAndTheLastRowResetsTheType) {
    storeRelations(11, "01", {6});
    cfdi::ucDocRelacionados& p = openRelations(kCreditNotes, 11);
    // No row is current after opening, so the panel shows a message and asks nothing, with no
    // answer queued.
    EXPECT_EQ(asUser({}, [&] { p.cmdDelete->click(); }),
              "Suprimir Relación: Tiene que seleccionar un documento en la lista\n");
    p.lv->setCurrentItem(p.lv->item(1));
    const std::string no = asUser({"no"}, [&] { p.cmdDelete->click(); });
    EXPECT_NE(no.find("¿Está seguro de querer suprimir la relación entre este documento y el seleccionado?"),
              std::string::npos);
    EXPECT_EQ(stored(11), "6");
    EXPECT_EQ(listed(p), "F 1");
    asUser({"yes"}, [&] { p.cmdDelete->click(); });
    EXPECT_EQ(stored(11), "");
    EXPECT_EQ(listed(p), "");
    EXPECT_EQ(p.lblTipoRelacion->text().toStdString(), "Por definir");
    // The next add asks the type again.
    watch.clear();
    // Cancelling the type picker is enough, as the point is that it showed at all; with a row left
    // in the panel it would have been skipped.
    add(p, {"!frmTipoRelacion.cmdCancel"});
    EXPECT_EQ(watch.types, "1 4 7");
}

TEST_F(RelatedCfdiWindow, ADeletedRelatedDocumentIsNotListedAndItsRowGoesAtTheNextSave) {
    storeRelations(11, "01", {6, 10});  // 10 is deleted in the demo
    cfdi::ucDocRelacionados& p = openRelations(kCreditNotes, 11);
    EXPECT_EQ(listed(p), "F 1");
    // Nothing was edited, yet the save brings the table into line with the listed rows, and so the
    // row for 10 goes.
    ASSERT_FALSE(saveWindow(kCreditNotes));
    EXPECT_EQ(stored(11), "6");
}

TEST_F(RelatedCfdiWindow, StatusTwoAndThreeLockAddAndDeleteAndACopyEmptiesThePanel) {
    storeRelations(11, "01", {6});
    for (const auto& [status, locked] : std::vector<std::pair<int, bool>>{{0, false}, {2, true}, {3, true}}) {
        SCOPED_TRACE(status);
        // The other columns get the same values in each pass, so the status alone decides whether
        // the buttons lock.
        exec(
            "UPDATE docDocumentCFD SET CFDStatusID=?, CFDSentXML='<cfdi:Comprobante/>', CFDIFolioFiscal='UUID-11', "
            "CFDFileXML='/cfdi/prueba.xml', CFDISelloDigitalSAT='sello-sat', CFDUUIDRelacionados=? WHERE "
            "DocumentID=11",
            {rt::Variant(status), rt::Variant(kUuid6)});  // the relations as its last save wrote them
        cfdi::ucDocRelacionados& p = openRelations(kCreditNotes, 11);
        EXPECT_EQ(p.cmdAdd->isEnabled(), !locked);
        EXPECT_EQ(p.cmdDelete->isEnabled(), !locked);
        // Opening a related document changes nothing in this one, so the lock leaves it available.
        EXPECT_TRUE(p.cmdOpenDocument->isEnabled());
        if (status == 3) {
            std::int32_t m = kCreditNotes;
            // The copy is made in the same window, so p still refers to its panel. Starting from
            // status 3 shows that the lock does not pass to the copy.
            asUser({}, [&] { document::ExecuteFunction(current(), "CopyToNewItem", m); });
            EXPECT_EQ(listed(p), "");
            EXPECT_EQ(p.TipoRelacionID, 0);
            EXPECT_EQ(p.lblTipoRelacion->text().toStdString(), "Por definir");
            EXPECT_TRUE(p.cmdAdd->isEnabled());
            EXPECT_TRUE(p.cmdDelete->isEnabled());
        }
        // The next pass changes the row in the database, and a freshly opened window is what reads
        // it.
        closeWindow(*current());
    }
}

TEST_F(RelatedCfdiWindow, UnsavedRelationsMakeTheWindowAskOnClosing) {
    cfdi::ucDocRelacionados& p = openRelations(kCreditNotes, 11);
    add(p, relate("1", "F 1"));
    ASSERT_EQ(listed(p), "F 1");
    const std::string seen = asUser({"no"}, [&] { current()->widget()->close(); });
    EXPECT_NE(seen.find("¿Desea guardar los cambios?"), std::string::npos) << seen;
    // Answering no drops the relation, which until then existed in the panel alone.
    EXPECT_EQ(stored(11), "");
}

TEST_F(RelatedCfdiWindow, ADocumentWithoutItsCfdiRowSaves) {
    eng->SaveDefaultValue("CFDIAnexo20", rt::Variant("3.2"));  // the editor then writes no CFDi row
    exec("DELETE FROM docDocumentCFD WHERE DocumentID=11");
    cfdi::ucDocRelacionados& p = openRelations(kCreditNotes, 11);
    add(p, relate("1", "F 1"));
    ASSERT_FALSE(saveWindow(kCreditNotes));
    EXPECT_EQ(stored(11), "6");
    // The row deleted above exists again, so the panel's save created it rather than updating
    // nothing.
    EXPECT_EQ(cfdColumns(11), std::string("01/") + kUuid6);
}

TEST_F(RelatedCfdiWindow, AFailingRelationRowUndoesTheWholeSave) {
    // The trigger makes SQLite refuse each insert of a relation, a failure that comes only after
    // the save has begun writing.
    exec(
        "CREATE TRIGGER refuse_relation BEFORE INSERT ON docDocumentCFDIRelacionados BEGIN "
        "SELECT RAISE(ABORT, 'relación rechazada'); END");
    cfdi::ucDocRelacionados& p = openRelations(kCreditNotes, 11);
    add(p, relate("1", "F 1"));
    const auto failed = saveWindow(kCreditNotes);
    ASSERT_TRUE(failed);
    // The type written before the failing row is undone with the rest.
    EXPECT_EQ(stored(11), "");
    // Had the save committed in parts, this would read 01/ followed by a folio or Null.
    EXPECT_EQ(cfdColumns(11), "Null/Null");
}

TEST_F(RelatedCfdiWindow, ARelatedDocumentOpensInItsOwnModulesWindow) {
    storeRelations(11, "01", {6});
    cfdi::ucDocRelacionados& p = openRelations(kCreditNotes, 11);
    EXPECT_EQ(asUser({}, [&] { p.cmdOpenDocument->click(); }),
              "Abrir Documento: Tiene que seleccionar un documento en la lista\n");
    p.lv->setCurrentItem(p.lv->item(1));
    asUser({}, [&] { p.cmdOpenDocument->click(); });
    bool opened = false;
    // Both id and module are compared: the panel belongs to a credit-note window, and invoice 6
    // must open under the invoices module, not under that of the window it was opened from.
    for (const auto& w : document::loadedDocumentWindows())
        opened = opened || (w->ID == 6 && w->ModuleID() == windowtest::kInvoices);
    EXPECT_TRUE(opened);
}

}  // namespace
