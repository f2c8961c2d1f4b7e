// The documents the editor's save makes, through the window's Save on the demo documents: the
// quarantine transfer of a reception's damage, the production document of a sale's quoted lines
// and its package labels, the quotation plug-in (a recording plug-in of this test) and the load
// document of good lines; a failing step rolls the whole save back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTimeEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <optional>
#include <sstream>

#include "EditorWindowTest.h"
#include "editor/ui/frmGetLoadDate.h"
#include "host/ExecuteFunction.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/FormServices.h"
#include "platform/ui/EngineForms.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Registry.h"

namespace generationwindowtest {

using windowtest::kInvoices;

constexpr std::int32_t kReceptions = 31;
constexpr std::int32_t kOrders = 158;
// Not a module of the demo: LoadWindow's set-up adds it to engModule along with its parameters.
constexpr std::int32_t kLoads = 700;

// A quotation plug-in that writes down every member the editor reaches, in order, and reworks
// the lines: "Fn.Sub" doubles every quantity and adds a quoted line.
class RecordingQuotation : public rt::Object {
public:
    // Static because the plug-in object is created from its registered class name, so a test never
    // holds the instance. The list outlives the object and the test, and the fixture's set-up has
    // to empty it.
    static std::vector<std::string>& calls() {
        static std::vector<std::string> c;
        return c;
    }
    // Returned by reference so that a test can switch the failure on before the plug-in object
    // exists; the fixture's set-up switches it off again.
    static bool& failOnSave() {
        static bool fail = false;
        return fail;
    }
    // The calls in one string separated by semicolons, so one comparison checks the members
    // reached, their values and their order.
    static std::string joined() {
        std::string out;
        for (const std::string& c : calls()) out += (out.empty() ? "" : ";") + c;
        return out;
    }

    std::string className() const override { return "clsMain"; }
    const rt::MemberTable& memberTable() const override {
        using rt::CallKind;
        // Built once and shared by all instances. The handlers therefore capture nothing: each
        // gets the object as an argument and casts it back. The assigned value of a property is
        // read from the end of the argument list, a method's arguments by position.
        static const rt::MemberTable table{
            rt::Member{"BaltrumLib", CallKind::Set,
                       [](rt::Object&, rt::Args& a) {
                           // The question mark records a value that is not an object, or is
                           // Nothing, and makes the comparison of the call list fail.
                           calls().push_back(a.back().isObject() && !a.back().isNothing() ? "BaltrumLib"
                                                                                          : "BaltrumLib?");
                           return rt::Variant();
                       }},
            rt::Member{"SetDocumentItems", CallKind::Method,
                       [](rt::Object& o, rt::Args& a) {
                           auto& self = static_cast<RecordingQuotation&>(o);
                           // Keeps a reference to the collection it is handed, not a copy, so
                           // rework() changes those very lines. The cast gives null for an object
                           // of another type, and the count on the next line needs a real
                           // collection.
                           self.items_ = std::dynamic_pointer_cast<model::clsDocumentItems>(a.at(0).obj());
                           calls().push_back("SetDocumentItems(" + std::to_string(self.items_->Count()) + ")");
                           return rt::Variant();
                       }},
            rt::Member{"SetDocumentItemsDelete", CallKind::Method,
                       [](rt::Object& o, rt::Args& a) {
                           auto& self = static_cast<RecordingQuotation&>(o);
                           self.removed_ = std::dynamic_pointer_cast<model::clsDocumentItems>(a.at(0).obj());
                           calls().push_back("SetDocumentItemsDelete(" + std::to_string(self.removed_->Count()) + ")");
                           return rt::Variant();
                       }},
            rt::Member{"BusinessEntityID", CallKind::Let,
                       [](rt::Object&, rt::Args& a) {
                           calls().push_back("BusinessEntityID=" + rt::CStr(a.back()));
                           return rt::Variant();
                       }},
            rt::Member{"DepotID", CallKind::Let,
                       [](rt::Object&, rt::Args& a) {
                           calls().push_back("DepotID=" + rt::CStr(a.back()));
                           return rt::Variant();
                       }},
            rt::Member{"ModuleID", CallKind::Let,
                       [](rt::Object&, rt::Args& a) {
                           calls().push_back("ModuleID=" + rt::CStr(a.back()));
                           return rt::Variant();
                       }},
            rt::Member{"AllIDs", CallKind::Let,
                       [](rt::Object&, rt::Args& a) {
                           calls().push_back("AllIDs=" + rt::CStr(a.back()));
                           return rt::Variant();
                       }},
            rt::Member{"frmCorvane", CallKind::Set,
                       [](rt::Object&, rt::Args& a) {
                           // Reads ID through the late-bound property access, which shows that the
                           // object received is the open document and answers by name; document 7
                           // is recorded as frmCorvane(ID=7).
                           calls().push_back("frmCorvane(ID=" + rt::CStr(rt::getProperty(a.back(), "ID")) + ")");
                           return rt::Variant();
                       }},
            rt::Member{"ExecuteFunction", CallKind::Method,
                       [](rt::Object& o, rt::Args& a) {
                           auto& self = static_cast<RecordingQuotation&>(o);
                           const std::string name = rt::CStr(a.at(0));
                           calls().push_back("ExecuteFunction(" + name + ")");
                           // Fails just for the function the save step calls, so the same flag
                           // would leave the "Fn.Sub" command alone. The call is noted before the
                           // error is raised.
                           if (name == "CreateQuotationProducts" && failOnSave())
                               rt::raise(rt::err::ApplicationDefined, "el cotizador falló");
                           if (name == "Fn.Sub") self.rework();
                           return rt::Variant();
                       }},
            rt::Member{"GetDocumentItems", CallKind::Method,
                       [](rt::Object& o, rt::Args&) {
                           calls().push_back("GetDocumentItems");
                           // Hands back the collection received through SetDocumentItems, with the
                           // changes rework() made to it.
                           return rt::Variant(rt::ObjectRef(static_cast<RecordingQuotation&>(o).items_));
                       }},
            rt::Member{"GetDocumentItemsDelete", CallKind::Method,
                       [](rt::Object& o, rt::Args&) {
                           calls().push_back("GetDocumentItemsDelete");
                           return rt::Variant(rt::ObjectRef(static_cast<RecordingQuotation&>(o).removed_));
                       }},
        };
        return table;
    }

private:
    // Doubles the existing lines before adding the new one, so the quoted line keeps its quantity
    // of 1. A document with subtotal S ends at 2 * S + 100. SetDocumentItems must have been called
    // before, since items_ is null until then.
    void rework() {
        for (const auto& line : *items_) line->Quantity *= 2;
        std::string key = "IDNew";
        const auto quoted = items_->Add(key);
        quoted->ProductID = 1;
        quoted->Description = "Cotizado";
        quoted->Quantity = 1;
        quoted->UnitPrice = 100;
        quoted->QuotationData = "medidas 2x3";
    }
    std::shared_ptr<model::clsDocumentItems> items_;
    std::shared_ptr<model::clsDocumentItems> removed_;
};

// Base of the fixtures below. Its save() calls the save service directly and hands back the error,
// so ASSERT_FALSE(save()) means that the save went through.
class GenerationWindow : public editortest::EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        rt::registerClass("RecordingQuotation.clsMain",
                          [] { return rt::ObjectRef(std::make_shared<RecordingQuotation>()); });
        // The call list and the failure flag are static and would otherwise carry over from the
        // test before.
        RecordingQuotation::calls().clear();
        RecordingQuotation::failOnSave() = false;
    }
    void inModule(std::int32_t moduleID) { main = mainFor(moduleID, eng); }
    // Deletes before inserting, so exactly one row remains whether or not the demo data already
    // had the parameter.
    void parameter(std::int32_t moduleID, const char* key, const std::string& val) {
        exec("DELETE FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ?",
             {rt::Variant(moduleID), rt::Variant(key)});
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, ?, ?)",
             {rt::Variant(moduleID), rt::Variant(key), rt::Variant(val)});
    }
    // The window's Save (no checks before it); the failure it raised, if any.
    std::optional<rt::Error> save() {
        // Only the runtime's own error type is turned into a result; another exception leaves the
        // helper and fails the test.
        try {
            services->Save(rt::Variant(rt::ObjectRef(current())));
        } catch (const rt::Error& e) {
            return e;
        }
        return std::nullopt;
    }
    // For statements with a single placeholder, which takes the ID.
    std::string query(const std::string& sql, std::int32_t id) { return value(sql, {rt::Variant(id)}); }
    // Lines count from 1, in the collection's order.
    static std::shared_ptr<model::clsDocumentItem> line(editor::ucGeneral& p, int n) {
        return p.items().DocumentItems().Item(rt::Variant(n));
    }
    // Drops the window now open without asking anything (as the fixture's tear-down does).
    void discardWindow() {
        // The attribute is cleared so that the delete below is the window's one and only deletion.
        // The last call then runs the deletions still waiting in the event queue, so nothing of
        // the old window is left when the next one opens.
        QWidget* w = current()->widget();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Collects what the scripted user prints; saveAs empties it before each run.
    std::ostringstream out;
};

// ---- Quarantine transfer --------------------------------------------------------------------------

class QuarantineWindow : public GenerationWindow {
protected:
    void SetUp() override {
        GenerationWindow::SetUp();
        inModule(kReceptions);
        parameter(kReceptions, "CreateTransferToCuarentineBasedOnDamaged", "1");
        // Lines 1 and 2 of reception 1 hold product 1 of lot A7; line 4 a lot with a quote; a
        // removed line of the same product and lot carries damage that must not count.
        exec("UPDATE docDocumentItem SET ProductID = 1, Lote = 'A7' WHERE DocumentItemID IN (1, 2)");
        // The doubled quote is SQL for a single one. The lot must reach the transfer as O'Brien,
        // which a value pasted unescaped into a statement would not manage.
        exec("UPDATE docDocumentItem SET Lote = 'O''Brien' WHERE DocumentItemID = 4");
        // The lot is 'a7' in lower case with 9 damaged. If the removed line were counted under A7,
        // the transfer would show 14 instead of 5.
        exec(
            "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, ProductID, Quantity, Damaged, Lote, "
            "DeletedOn, DeletedBy) VALUES (90, 1, 7, 1, 5, 9, 'a7', '2025-01-01 00:00:00', 1)");
    }
    // Gives 0 when there is no transfer. MAX would hide a second one, which is why the test of the
    // steps also counts the documents of module 204.
    std::int32_t transfer() {
        return rt::CLng(
            db->ExecuteScalar("SELECT IFNULL(MAX(DocumentID), 0) FROM docDocument WHERE ModuleID = 204 AND "
                              "SourceDocumentID = 1"));
    }
    // product:lot:quantity:live of the transfer's lines, in the order made.
    std::string transferLines() {
        // Soft-deleted lines are listed too, with 0 as their last figure instead of -1. The lot is
        // not wrapped in IFNULL, so the "3::1" of the tests also shows that a missing lot is
        // stored as empty text: a null would drop the line from the list.
        return query(
            "SELECT group_concat(ProductID || ':' || Lote || ':' || CAST(Quantity AS INTEGER) || ':' || "
            "(DeletedOn IS NULL), ' ') FROM (SELECT * FROM docDocumentItem WHERE DocumentID = ? ORDER BY "
            "DocumentItemID)",
            transfer());
    }
    void damage(editor::ucGeneral& p, std::initializer_list<std::pair<int, double>> lines) {
        // As the grid stores a typed cell: through Value, which marks the line changed.
        for (const auto& [n, d] : lines) line(p, n)->setValue(rt::Variant("Damaged"), rt::Variant(d));
    }
};

TEST_F(QuarantineWindow, TheTransferFollowsTheDamageOfLiveLinesByProductAndLot) {
    // The same window stays open for the whole test, so each save builds on the damage entered
    // before it.
    editor::ucGeneral& p = open(1);
    ASSERT_FALSE(save());
    EXPECT_EQ(transfer(), 0) << "no damage, no transfer";

    damage(p, {{1, 2}, {2, 3}, {3, 1}, {4, 4}});
    ASSERT_FALSE(save());
    const std::int32_t id = transfer();
    ASSERT_GT(id, 0);
    EXPECT_EQ(transferLines(), "1:A7:5:-1 3::1:-1 4:O'Brien:4:-1");
    // The goods move from depot 1 to depot 3, the title takes its number from the reception's
    // folio, and the transfer itself gets no folio, hence the final -1.
    EXPECT_EQ(
        query("SELECT ModuleID || '|' || DocumentTypeID || '|' || DocRecipientID || '|' || Title || '|' || "
              "LanguageID || '|' || CurrencyID || '|' || Rate || '|' || DepotIDFrom || '|' || DepotIDTo || '|' || "
              "CreatedBy || '|' || (Folio IS NULL) FROM docDocument WHERE DocumentID = ?",
              id),
        "204|17|4|Traspaso a cuarentena Recibo No.1|3|3|1.0|1|3|1|-1");
    // A transfer line posts two stock movements, one out of the source depot and one into the
    // quarantine depot. Ordering by quantity puts the outgoing -1 first.
    EXPECT_EQ(query("SELECT group_concat(DepotID || ':' || CAST(Quantity AS INTEGER), ' ') FROM (SELECT * FROM "
                    "orgProductKardex WHERE DocumentID = ? AND ProductID = 3 ORDER BY Quantity)",
                    id),
              "1:-1 3:1");
    // The lowest ID is that of the A7 line. It must stay the same through the steps, which shows
    // that the line is reused and not replaced by a new row.
    const std::string firstLine = query("SELECT MIN(DocumentItemID) FROM docDocumentItem WHERE DocumentID = ?", id);

    struct Step {
        const char* what;
        std::initializer_list<std::pair<int, double>> damage;
        const char* lines;
    };
    const Step steps[] = {
        {"5 -> 4 rewrites the line", {{1, 1}}, "1:A7:4:-1 3::1:-1 4:O'Brien:4:-1"},
        {"gone: soft-deleted", {{1, 0}, {2, 0}}, "1:A7:4:0 3::1:-1 4:O'Brien:4:-1"},
        {"back: the same line revived", {{2, 2}}, "1:A7:2:-1 3::1:-1 4:O'Brien:4:-1"},
    };
    // The reception's folio changes after the transfer was made. The title checked at the end
    // still says No.1, so later saves update the lines and leave the title as it was.
    exec("UPDATE docDocument SET Folio = '99' WHERE DocumentID = 1");
    // The window takes the new folio as read, as a window opened again would (a save over an
    // outside change is refused otherwise).
    eng->formServices().rememberRecordVersion("docDocument", 1,
                                              engine::recordVersion(*eng, "docDocument", "DocumentID", 1));
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        damage(p, s.damage);
        ASSERT_FALSE(save());
        EXPECT_EQ(transfer(), id);
        EXPECT_EQ(transferLines(), s.lines);
        EXPECT_EQ(query("SELECT MIN(DocumentItemID) FROM docDocumentItem WHERE DocumentID = ?", id), firstLine);
        EXPECT_EQ(value("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 204"), "1");
    }
    EXPECT_EQ(query("SELECT Title FROM docDocument WHERE DocumentID = ?", id), "Traspaso a cuarentena Recibo No.1");
    // Reviving the line must clear who deleted it as well as the deletion date.
    EXPECT_EQ(query("SELECT IFNULL(DeletedBy, 0) FROM docDocumentItem WHERE DocumentID = ? AND ProductID = 1", id),
              "0");
    // The stock in quarantine matches the last state, 2 + 1 + 4 = 7; movements added on top of the
    // older ones would give more.
    EXPECT_EQ(
        query("SELECT CAST(SUM(Quantity) AS INTEGER) FROM orgProductKardex WHERE DocumentID = ? AND DepotID = 3", id),
        "7");
}

TEST_F(QuarantineWindow, WithoutAQuarantineDepotTheTransferHasNoDestination) {
    // With the depot of type 4 deleted there is no destination to find. The transfer is still
    // made, with a null destination.
    exec("UPDATE orgDepot SET DeletedOn = '2025-01-01 00:00:00' WHERE DepotTypeID = 4");
    editor::ucGeneral& p = open(1);
    line(p, 3)->setValue(rt::Variant("Damaged"), rt::Variant(1.0));
    ASSERT_FALSE(save());
    ASSERT_GT(transfer(), 0);
    EXPECT_EQ(query("SELECT IFNULL(DepotIDTo, 'Null') FROM docDocument WHERE DocumentID = ?", transfer()), "Null");
    EXPECT_EQ(transferLines(), "3::1:-1");
}

TEST_F(QuarantineWindow, AFailingTransferRollsTheWholeSaveBack) {
    editor::ucGeneral& p = open(1);
    const std::string before = query("SELECT Damaged FROM docDocumentItem WHERE DocumentItemID = ?", 3);
    line(p, 3)->setValue(rt::Variant("Damaged"), rt::Variant(1.0));
    // The trigger refuses the header of the transfer, a step that comes after the reception's own
    // changes, so the rollback has something to undo.
    exec(
        "CREATE TRIGGER failTransfer BEFORE INSERT ON docDocument WHEN NEW.ModuleID = 204 BEGIN SELECT "
        "RAISE(ABORT, 'traspaso rechazado'); END");
    const auto failure = save();
    ASSERT_TRUE(failure);
    // The error arrives with the save as its source, while its description still carries the text
    // of the trigger.
    EXPECT_EQ(failure->source(), "SaveData");
    EXPECT_NE(failure->description().find("traspaso rechazado"), std::string::npos) << failure->description();
    EXPECT_EQ(query("SELECT Damaged FROM docDocumentItem WHERE DocumentItemID = ?", 3), before);
    EXPECT_EQ(transfer(), 0);
    // The window still counts as changed, so the damage typed in is not taken for saved.
    EXPECT_TRUE(p.DataHasChanged());
}

// ---- Production document --------------------------------------------------------------------------

class ProductionWindow : public GenerationWindow {
protected:
    void SetUp() override {
        GenerationWindow::SetUp();
        inModule(kOrders);
        parameter(kOrders, "CreateProductionOrder", "1");
        // Order 4: line 15 quoted; a removed quoted line that must not be produced.
        exec("UPDATE docDocumentItem SET QuotationData = 'medidas 2x3' WHERE DocumentItemID = 15");
        // The removed line of product 2 is quoted as well. If deletion were ignored, it would
        // appear in the production document next to product 6.
        exec(
            "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, ProductID, Quantity, QuotationData, "
            "DeletedOn, DeletedBy) VALUES (91, 4, 3, 2, 7, 'borrada', '2025-01-01 00:00:00', 1)");
    }
    std::string productions() {
        // Leaves out the production document with folio OP 1 that the demo data brings, so the
        // count starts at 0 and covers just those made by the test.
        return value(
            "SELECT COUNT(*) FROM docDocument WHERE ModuleID = 294 AND DocumentID NOT IN (SELECT DocumentID FROM "
            "docDocument WHERE FolioPrefix = 'OP' AND Folio = '1')");
    }
    std::int32_t destination() {
        // The order keeps the link to the document made from it. The production step reads this
        // link to decide whether there is anything to do, and a new production document replaces
        // it.
        return rt::CLng(db->ExecuteScalar("SELECT DestinationDocumentID FROM docDocument WHERE DocumentID = 4"));
    }
    std::string labels() {
        // One entry for each label in the order made: code, text and barcode position, and -1
        // while the unit has no end-of-production date.
        return query(
            "SELECT group_concat(ProductCode || '@' || TextPositionX || '/' || BarcodePositionX || ':' || "
            "(EndProductionOn IS NULL), ' ') FROM (SELECT * FROM docPackageItem WHERE SaleOrderID = ? ORDER BY "
            "PackageItemID)",
            4);
    }
};

TEST_F(ProductionWindow, ALiveLinkedDocumentStopsTheStepADeletedOrCancelledOneIsReplaced) {
    editor::ucGeneral& p = open(4);
    ASSERT_FALSE(save());
    EXPECT_EQ(productions(), "0") << "order 4 names the live delivery 5";

    struct Case {
        const char* what;
        const char* unlink;  // what makes the linked document not live
    };
    const Case cases[] = {
        {"cancelled",
         "UPDATE docDocument SET CancelledOn = '2025-01-01 00:00:00', CancelledBy = 1 WHERE DocumentID = ?"},
        {"deleted", "UPDATE docDocument SET DeletedOn = '2025-01-01 00:00:00', DeletedBy = 1 WHERE DocumentID = ?"},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The link is read anew in each round. The first round cancels delivery 5, the second
        // deletes the production document that the first one made.
        exec(c.unlink, {rt::Variant(destination())});
        ASSERT_FALSE(save());
        EXPECT_EQ(productions(), std::to_string(++made));
        const std::int32_t id = destination();
        // The empty place between the last two bars is the title: a production document gets none.
        // Its party and depot are 3 and 1.
        EXPECT_EQ(
            query("SELECT ModuleID || '|' || DocumentTypeID || '|' || DocRecipientID || '|' || BusinessEntityID || "
                  "'|' || DepotID || '|' || CurrencyID || '|' || IFNULL(Title, '') || '|' || CreatedBy FROM "
                  "docDocument WHERE "
                  "DocumentID = ?",
                  id),
            "294|47|0|3|1|3||1");
        EXPECT_EQ(query("SELECT group_concat(LineNumber || ':' || ProductID || ':' || CAST(Quantity AS INTEGER), ' ') "
                        "FROM docDocumentItem WHERE DocumentID = ?",
                        id),
                  "1:6:20");
        // A live production document: a second save makes no other.
        ASSERT_FALSE(save());
        EXPECT_EQ(productions(), std::to_string(made));
    }
    (void)p;
}

TEST_F(ProductionWindow, ANonSaleMakesNothing) {
    // The parameter is on, the lines are quoted and the application is the one under which the
    // label test gets its rows, so what stops both steps here is the kind of document.
    parameter(kInvoices, "CreateProductionOrder", "1");
    exec("UPDATE docDocumentItem SET QuotationData = 'medidas' WHERE DocumentID = 7");
    eng->SaveDefaultValue("Application", rt::Variant("TALQ"));
    inModule(kInvoices);
    open(7);
    ASSERT_FALSE(save());
    EXPECT_EQ(productions(), "0");
    EXPECT_EQ(query("SELECT COUNT(*) FROM docPackageItem WHERE SaleOrderID = ?", 7), "0");
}

TEST_F(ProductionWindow, WithoutAProductionModuleTheUserIsToldOnceTheSaveIsOver) {
    // Module 294 no longer has document type 47, the type the other tests see on production
    // documents, so no module is found for the step.
    exec("UPDATE engModuleParameter SET Value = '48' WHERE ModuleID = 294 AND ParameterKey = 'DocumentTypeID'");
    // Without the link to delivery 5 the production step is free to run; otherwise it would stop
    // before looking for a module.
    exec("UPDATE docDocument SET DestinationDocumentID = 0 WHERE DocumentID = 4");
    editor::ucGeneral& p = open(4);
    // A real change to the order, to show that it is stored even though the production document
    // could not be made.
    line(p, 1)->Quantity = 21;
    // Cleared once the window is open, so the single message counted below comes from the save.
    messages.clear();
    const std::string documents = value("SELECT COUNT(*) FROM docDocument");
    ASSERT_FALSE(save());
    EXPECT_EQ(query("SELECT CAST(Quantity AS INTEGER) FROM docDocumentItem WHERE DocumentItemID = ?", 15), "21");
    EXPECT_EQ(value("SELECT COUNT(*) FROM docDocument"), documents);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Documento");
    EXPECT_NE(messages.last().text.find("órdenes de producción"), std::string::npos) << messages.last().text;
}

TEST_F(ProductionWindow, LabelRowsOfEveryWholeUnitWithRunningPositions) {
    eng->SaveDefaultValue("Application", rt::Variant("TALQ"));
    exec("UPDATE docDocument SET DestinationDocumentID = 0 WHERE DocumentID = 4");
    exec("UPDATE docDocumentItem SET Quantity = 2 WHERE DocumentItemID = 15");
    // 2.5 units give two labels: the half unit gets none.
    exec("UPDATE docDocumentItem SET Quantity = 2.5 WHERE DocumentItemID = 16");
    open(4);
    ASSERT_FALSE(save());
    // The unit number at the end of the code starts again at 001 for the second line, while the
    // positions run on over both lines in steps of 110: 50, 160, 270, 380. The quoted line's
    // labels have no end of production yet; those of the other line have one from the start.
    EXPECT_EQ(labels(),
              "0000400006001@50/40:-1 0000400006002@160/150:-1 0000400004001@270/260:0 0000400004002@380/370:0");
    EXPECT_EQ(productions(), "1");
    // Past 298 rows the places no longer fit 16 bits; every row is stored.
    exec("UPDATE docDocument SET DestinationDocumentID = 0 WHERE DocumentID = 4");
    exec("UPDATE docDocumentItem SET Quantity = 300 WHERE DocumentItemID = 15");
    // The open window still holds the quantity 2 it read before. It is dropped and the order
    // opened again so that the save works with 300.
    discardWindow();
    open(4);
    ASSERT_FALSE(save());
    // There are 300 + 2 = 302 rows, so the four labels of the first save were not kept beside the
    // new ones. The last text position is 50 + 301 * 110 = 33160, and the barcode stands 10 before
    // it.
    EXPECT_EQ(query("SELECT COUNT(*) || ':' || MAX(TextPositionX) || ':' || MAX(BarcodePositionX) FROM docPackageItem "
                    "WHERE SaleOrderID = ?",
                    4),
              "302:33160:33150");
}

TEST_F(ProductionWindow, AProductionModuleThatRequiresAFolioGivesOne) {
    // Without this parameter the production document goes without a folio of its own. With it the
    // folio starts at 1, and the prefix, which the module does not set, stays null.
    parameter(294, "FolioMandatory", "1");
    exec("UPDATE docDocument SET DestinationDocumentID = 0 WHERE DocumentID = 4");
    open(4);
    ASSERT_FALSE(save());
    EXPECT_EQ(query("SELECT IFNULL(FolioPrefix, 'Null') || '|' || IFNULL(Folio, 'Null') FROM docDocument WHERE "
                    "DocumentID = ?",
                    destination()),
              "Null|1");
}

// ---- Quotation plug-in ------------------------------------------------------------------------------

class QuotationWindow : public GenerationWindow {
protected:
    // Runs the command by its name through the same entry point the host uses, on the document now
    // open.
    void runCommand(const char* command) {
        std::int32_t module = kInvoices;
        document::ExecuteFunction(current(), command, module);
    }
};

TEST_F(QuotationWindow, WithoutAPartyTheUserIsToldAndNothingIsCreated) {
    // Set so that the missing party is the one thing in the way. The value is split at its first
    // dot: "RecordingQuotation" leads to the registered clsMain, and the rest, "Fn.Sub", is the
    // function passed on.
    parameter(kInvoices, "CreateDocQuotationDLLFunction", "RecordingQuotation.Fn.Sub");
    editor::ucGeneral& p = open(0);
    hideCfdiReceiverFields(p);
    qobject_cast<ui::ItemDataCombo*>(p.control("cboBusinessEntity"))->setListIndex(-1);
    messages.clear();
    runCommand("CreateDocQuotation");
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "Tiene que seleccionar un cliente");
    EXPECT_EQ(messages.last().title, "Documento");
    QWidget* party = p.control("cboBusinessEntity");
    // Asks the window for its focus widget, which works even when the window is not the active
    // one. The focus may sit in an inner editor of the combo, so a descendant counts too.
    QWidget* focus = party->window()->focusWidget();
    EXPECT_TRUE(focus == party || party->isAncestorOf(focus));
    EXPECT_TRUE(RecordingQuotation::calls().empty());
}

TEST_F(QuotationWindow, ThePlugInSeesTheMembersInOrderAndItsLinesReachTheGrid) {
    struct Case {
        const char* what;
        bool clearDepot;
        const char* calls;
    };
    // The order matters to a plug-in: both collections and the context arrive before the function
    // runs, and the lines are fetched back after it. A depot left unselected is handed over as 0,
    // not skipped.
    const Case cases[] = {
        {"depot 1", false,
         "BaltrumLib;SetDocumentItems(3);SetDocumentItemsDelete(0);BusinessEntityID=5;DepotID=1;ModuleID=21;"
         "frmCorvane(ID=7);ExecuteFunction(Fn.Sub);GetDocumentItems;GetDocumentItemsDelete"},
        {"no depot", true,
         "BaltrumLib;SetDocumentItems(3);SetDocumentItemsDelete(0);BusinessEntityID=5;DepotID=0;ModuleID=21;"
         "frmCorvane(ID=7);ExecuteFunction(Fn.Sub);GetDocumentItems;GetDocumentItemsDelete"},
    };
    parameter(kInvoices, "CreateDocQuotationDLLFunction", "RecordingQuotation.Fn.Sub");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingQuotation::calls().clear();
        editor::ucGeneral& p = open(7);
        if (c.clearDepot) qobject_cast<ui::ItemDataCombo*>(p.control("cboDepot"))->setListIndex(-1);
        // The subtotal is noted before the command because rework() doubles the lines in place.
        const double before = p.state().SubTotal;
        messages.clear();
        runCommand("CreateDocQuotation");
        for (const auto& m : messages.entries())
            EXPECT_EQ(m.text.find("todavía no está disponible"), std::string::npos);
        EXPECT_EQ(RecordingQuotation::joined(), c.calls);
        // The three lines plus the quoted one. Grid and collection are checked separately, since a
        // line added to the collection alone would not be visible to the user.
        EXPECT_EQ(p.grid().ItemCount(), 4);
        EXPECT_EQ(p.items().DocumentItems().Count(), 4);
        EXPECT_DOUBLE_EQ(line(p, 1)->Quantity, 4);
        // Twice the old subtotal plus the quoted line of 1 * 100; the margin of half a cent
        // absorbs floating-point noise.
        EXPECT_NEAR(p.state().SubTotal, 2 * before + 100, 0.005);
        // Dropped without saving, so the next case reads document 7 as stored, with three lines.
        discardWindow();
    }
}

TEST_F(QuotationWindow, TheSaveStepHandsThePlugInTheSavedID) {
    parameter(kInvoices, "CreateDocQuotationDLLFunction", "RecordingQuotation.Fn.Sub");
    open(7);
    ASSERT_FALSE(save());
    // The save step is shorter than the command: no lines go across, just the ID of the saved
    // document, and the function is a fixed name and not the "Fn.Sub" of the parameter.
    EXPECT_EQ(RecordingQuotation::joined(), "BaltrumLib;ModuleID=21;AllIDs=7;ExecuteFunction(CreateQuotationProducts)");
}

TEST_F(QuotationWindow, PointlessOrUnknownValuesRunNothingAndTheSaveStands) {
    struct Case {
        const char* value;
        const char* message;  // "" for none
    };
    // A value needs a class and a function on either side of a dot. The first four lack one or
    // both and are passed over silently; the last is well formed but names a class that is not
    // registered, so the user is told.
    const Case cases[] = {
        {"", ""},
        {"0", ""},
        {"RecordingQuotation", ""},
        {".Fn", ""},
        {"Desconocido.Fn", "El cotizador \"Desconocido\" no está instalado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        parameter(kInvoices, "CreateDocQuotationDLLFunction", c.value);
        editor::ucGeneral& p = open(7);
        // An ordinary change whose arrival in the table shows that the save stands whatever the
        // parameter holds.
        line(p, 1)->Quantity = 9;
        messages.clear();
        ASSERT_FALSE(save());
        EXPECT_EQ(query("SELECT CAST(Quantity AS INTEGER) FROM docDocumentItem WHERE DocumentItemID = ?", 21), "9");
        EXPECT_TRUE(RecordingQuotation::calls().empty());
        if (*c.message) {
            ASSERT_EQ(messages.count(), 1u);
            // Searching backwards from position 0 can only match at the start, so the message may
            // go on after the expected text.
            EXPECT_EQ(messages.last().text.rfind(c.message, 0), 0u) << messages.last().text;
        } else {
            EXPECT_EQ(messages.count(), 0u);
        }
        // The save of this case really stored 9; the quantity goes back to 2 so that the next case
        // starts from the same data.
        exec("UPDATE docDocumentItem SET Quantity = 2 WHERE DocumentItemID = 21");
        discardWindow();
    }
}

TEST_F(QuotationWindow, AnErrorOfThePlugInRollsTheSaveBack) {
    parameter(kInvoices, "CreateDocQuotationDLLFunction", "RecordingQuotation.Fn.Sub");
    // The plug-in fails inside the save, after the changed line has been written, so the stored
    // quantity of 2 at the end shows the rollback.
    RecordingQuotation::failOnSave() = true;
    editor::ucGeneral& p = open(7);
    line(p, 1)->Quantity = 9;
    const auto failure = save();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->source(), "SaveData");
    EXPECT_NE(failure->description().find("el cotizador falló"), std::string::npos) << failure->description();
    EXPECT_EQ(query("SELECT CAST(Quantity AS INTEGER) FROM docDocumentItem WHERE DocumentItemID = ?", 21), "2");
}

// ---- Load document ------------------------------------------------------------------------------------

class LoadWindow : public GenerationWindow {
protected:
    // Everything a load document needs: the setting that turns the step on, a module to hold it,
    // and that module's document type and recipient. A test that wants the step to do nothing
    // takes away one of these or leaves the lines without a good status.
    void SetUp() override {
        GenerationWindow::SetUp();
        eng->SaveDefaultValue("TransportAutomaticLoadBasedonUnload", rt::Variant("1"));
        exec("INSERT INTO engModule (ModuleID, ModuleName, DLL, ModuleIDBase) VALUES (700, 'Cargas', 'Document', 0)");
        parameter(kLoads, "DocumentTypeID", "61");
        parameter(kLoads, "DocRecipient", "7");
    }
    // Saves under a scripted user that answers the load date dialog (no steps: cancelled).
    std::string saveAs(std::vector<ui::ScriptedUser::DialogStep> steps) {
        // Empties the text of the save before, so the result covers this one alone; a test calls
        // the helper several times.
        out.str({});
        ui::ScriptedUser user(out);
        for (auto& s : steps) user.addDialogStep(std::move(s));
        // Declared after the user it refers to, so it ends first and the user is still there while
        // it is in force.
        ui::ScopedScriptedUser scope(user);
        const auto failure = save();
        EXPECT_FALSE(failure) << (failure ? failure->description() : std::string());
        return out.str();
    }
    // The control is named as window.control. The parsed name is dereferenced unchecked, so it
    // must be well formed.
    static ui::ScriptedUser::DialogStep step(ui::ScriptedUser::DialogStep::Kind kind, const char* control,
                                             std::string value = {}) {
        return {kind, *ui::parseControlName(control), std::move(value)};
    }
    // Counts by the link back to document 7, whatever the module, and so would also catch a load
    // document made under the wrong one.
    std::string loads() { return query("SELECT COUNT(*) FROM docDocument WHERE SourceDocumentID = ?", 7); }
};

TEST_F(LoadWindow, WithoutGoodLinesNothingIsAsked) {
    open(7);
    EXPECT_EQ(saveAs({}).find("frmGetLoadDate"), std::string::npos);
    EXPECT_EQ(loads(), "0");
}

TEST_F(LoadWindow, TheGoodLiveLinesMakeOneLoadDocumentOnTheChosenDate) {
    exec("UPDATE docDocumentItem SET ProductStatus = 'BUENO' WHERE DocumentItemID IN (21, 23)");
    exec("UPDATE docDocumentItem SET ProductStatus = 'MALO' WHERE DocumentItemID = 22");
    exec(
        "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, ProductID, Quantity, ProductStatus, "
        "DeletedOn, DeletedBy) VALUES (92, 7, 4, 3, 1, 'BUENO', '2025-01-01 00:00:00', 1)");
    open(7);
    using K = ui::ScriptedUser::DialogStep::Kind;
    // Cancelled: nothing, and the next save asks again.
    EXPECT_NE(saveAs({step(K::Press, "frmGetLoadDate.cmdCancel")}).find("[frmGetLoadDate] opened"), std::string::npos);
    EXPECT_EQ(loads(), "0");
    // Counted over the whole table, so that lines added to any other document would be noticed
    // too.
    const int lines = std::stoi(value("SELECT COUNT(*) FROM docDocumentItem"));
    EXPECT_NE(saveAs({step(K::Set, "frmGetLoadDate.dtpLoadDate", "2025-03-05"), step(K::Press, "frmGetLoadDate.cmdOK")})
                  .find("[frmGetLoadDate] opened"),
              std::string::npos);
    ASSERT_EQ(loads(), "1");
    const std::int32_t id =
        rt::CLng(db->ExecuteScalar("SELECT DocumentID FROM docDocument WHERE SourceDocumentID = 7"));
    EXPECT_EQ(query("SELECT ModuleID || '|' || DocumentTypeID || '|' || DocRecipientID || '|' || FolioPrefix || '|' || "
                    "Folio || '|' || BusinessEntityID || '|' || substr(DateDocument, 1, 10) FROM docDocument WHERE "
                    "DocumentID = ?",
                    id),
              "700|61|7|F|2|5|2025-03-05");
    EXPECT_EQ(
        query("SELECT group_concat(LineNumber || ':' || ProductID || ':' || (DeletedOn IS NULL), ' ') FROM (SELECT * "
              "FROM docDocumentItem WHERE DocumentID = ? ORDER BY LineNumber)",
              id),
        "1:1:-1 2:7:-1");
    EXPECT_EQ(std::stoi(value("SELECT COUNT(*) FROM docDocumentItem")), lines + 2) << "the good live lines only";
    // Named as a source now: no more questions, no second load document.
    EXPECT_EQ(saveAs({}).find("frmGetLoadDate"), std::string::npos);
    EXPECT_EQ(loads(), "1");
}

TEST_F(LoadWindow, WithoutALoadModuleTheUserIsToldAndNothingIsWritten) {
    // The row in engModule stays. What is gone is the document type and recipient, and without
    // them module 700 is no longer found as a load module.
    exec("DELETE FROM engModuleParameter WHERE ModuleID = 700");
    exec("UPDATE docDocumentItem SET ProductStatus = 'BUENO' WHERE DocumentItemID = 21");
    open(7);
    using K = ui::ScriptedUser::DialogStep::Kind;
    // The date is still asked and accepted here; the missing module is reported through the
    // scripted user, so its text is looked for in the printed output.
    const std::string printed = saveAs({step(K::Press, "frmGetLoadDate.cmdOK")});
    EXPECT_EQ(loads(), "0");
    EXPECT_NE(printed.find("módulo de cargas"), std::string::npos) << printed;
}

TEST_F(LoadWindow, TheLoadDateIsAskedBeforeTheSavesTransactionOpens) {
    exec("UPDATE docDocumentItem SET ProductStatus = 'BUENO' WHERE DocumentItemID = 21");
    open(7);
    // Empty until the dialog has been seen, which tells "never shown" apart from "shown outside a
    // transaction".
    std::optional<bool> inTransaction;
    // save() blocks while the dialog is open, so the check is queued beforehand and runs from the
    // event loop once the dialog is up. The locals captured by reference are still alive then,
    // because save() has not returned.
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<editor::frmGetLoadDate*>(w); d && d->isVisible()) {
                // Asked while the dialog waits. A transaction open at this point would stay open
                // for as long as the user takes to answer.
                inTransaction = db->inTransaction();
                d->dtpLoadDate->setDate(QDate(2025, 3, 5));
                // Closes the dialog; without it save() would not return.
                d->cmdOK->click();
            }
    });
    ASSERT_FALSE(save());
    ASSERT_TRUE(inTransaction.has_value()) << "the dialog was not shown";
    EXPECT_FALSE(*inTransaction);
    EXPECT_EQ(loads(), "1");
}

TEST(GetLoadDateDialog, TodayOnLoadAndCancelledUntilOK) {
    editor::frmGetLoadDate d;
    d.init();
    EXPECT_EQ(d.windowTitle().toStdString(), "Fecha de carga");
    EXPECT_EQ(d.cmdOK->text().toStdString(), "&Aceptar");
    EXPECT_EQ(d.cmdCancel->text().toStdString(), "&Cancelar");
    EXPECT_EQ(d.dtpLoadDate->date(), QDate::currentDate());
    // Cancelled is true from the start and only OK clears it, so a dialog closed in some other way
    // counts as cancelled.
    EXPECT_TRUE(d.Cancelled);
    d.cmdCancel->click();
    EXPECT_TRUE(d.Cancelled);
    d.cmdOK->click();
    EXPECT_FALSE(d.Cancelled);
}

}  // namespace generationwindowtest
