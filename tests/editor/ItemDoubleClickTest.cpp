// The double-click on a line with recording modules: the source document opened through the class
// registry (also from the Comments column), the comments dialog, and the document-item module's
// pair text both ways (only differing cells change, a last pair without ";" is ignored, an unknown
// key is skipped, a value holding ";" travels whole, a missing module changes nothing).
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ModelFixture.h"
#include "PlainLineRow.h"
#include "editor/ItemDoubleClick.h"
#include "platform/modules/DocumentItemModule.h"
#include "platform/modules/ItemPairText.h"
#include "runtime/Convert.h"
#include "runtime/Error.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"

using rt::Variant;

namespace {

// Feeds the double-click functions a plain row and checks the calls that reach the modules as well
// as the cells that change. The registry creates the document module's object itself, so
// RecordingDocumentMain writes to the static list returned here, where a test can read it. The
// document-item side goes through a ScriptedDocumentItemScreen, which returns queued answers and
// keeps the text it received. These recordings and the installed screen outlive a test, so SetUp
// starts them afresh and TearDown puts the former screen back.
std::vector<std::string>& openedDocuments() {
    static std::vector<std::string> calls;
    return calls;
}

// The documents module's host class as the double-click uses it: what it was given is recorded.
class RecordingDocumentMain : public rt::Object {
public:
    std::string className() const override { return "clsMain"; }
    // Turns a call into text: a Let becomes "ModuleID = 20" and a method "OpenForm(40, 1)", with
    // its arguments joined by commas. It returns an empty value, so the caller gets nothing back
    // to work with.
    Variant invoke(std::string_view name, rt::CallKind kind, rt::Args& args) override {
        std::string call(name);
        if (kind == rt::CallKind::Let) call += " = " + rt::CStr(args.at(0));
        if (kind == rt::CallKind::Method) {
            call += "(";
            for (std::size_t i = 0; i < args.size(); ++i) call += (i ? ", " : "") + rt::CStr(args[i]);
            call += ")";
        }
        // Object assignments are left out, so the expected lists need only name the plain values
        // and the method calls.
        if (kind != rt::CallKind::Set) openedDocuments().push_back(call);
        return {};
    }
};

class ItemDoubleClick : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // The factory makes a new object for each request; the calls still end up together,
        // because all objects write to openedDocuments().
        rt::registerClass("Document.clsMain", [] { return rt::ObjectRef(std::make_shared<RecordingDocumentMain>()); });
        openedDocuments().clear();
        modules::clearDocumentItemCalls();
        screen = std::make_shared<modules::ScriptedDocumentItemScreen>();
        // The call returns the screen installed before, which TearDown needs.
        previous = modules::setDocumentItemScreen(screen);
        // The source document belongs to module 20 while the line's own module in ctx is 21. A
        // recorded "ModuleID = 20" therefore proves that the module was read from the document.
        exec("INSERT INTO docDocument (DocumentID, ModuleID) VALUES (40, 20)");
        ctx.eng = eng.get();
        ctx.engineObject = rt::Variant(rt::ObjectRef(eng));
        ctx.ModuleID = 21;
    }
    void TearDown() override {
        // Runs after a failed test too, so later tests do not meet this fixture's screen.
        modules::setDocumentItemScreen(previous);
        ModelDb::TearDown();
    }
    std::shared_ptr<modules::ScriptedDocumentItemScreen> screen;
    std::shared_ptr<modules::DocumentItemScreen> previous;
    editor::ItemDoubleClickContext ctx;
};

TEST_F(ItemDoubleClick, TheSourceDocumentOpensInAWindowOfItsOwnThenTheComments) {
    struct Case {
        const char* what;
        // Given once as 40 and once as 40.0, and both have to open document 40. Null and 0 mean
        // that there is no source.
        Variant source;
        std::string column;
        bool cancelled;
        std::vector<std::string> opened;
        std::string comments;
    };
    const std::vector<Case> cases = {
        {"a line from document 40", Variant(40), "Quantity", false, {"ModuleID = 20", "OpenForm(40, 1)"}, "nota"},
        {"the same from the Comments column",
         Variant(40.0),
         "Comments",
         false,
         {"ModuleID = 20", "OpenForm(40, 1)"},
         "nota editada"},
        {"no source, comments cancelled", Variant::null(), "Comments", true, {}, "nota"},
        {"a source of 0", Variant(0), "Description", false, {}, "nota"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openedDocuments().clear();
        linetest::PlainRow row({"SourceDocumentID", "Comments", "Quantity"});
        row.cells["SourceDocumentID"] = c.source;
        row.cells["Comments"] = Variant("nota");
        int refreshed = 0;
        std::string shown;
        // The text is changed even when the answer is a cancel, so a caller that took it over
        // regardless would be caught by the "nota" expected in the row.
        ctx.editComments = [&](std::string& text) {
            shown = text;
            text += " editada";
            return !c.cancelled;
        };
        ctx.refreshGrid = [&] { ++refreshed; };
        // Opening the document does not depend on the clicked column, so only the comments call is
        // given it.
        editor::openSourceDocument(row, ctx);
        editor::editLineComments(row, c.column, ctx);
        EXPECT_EQ(openedDocuments(), c.opened);
        EXPECT_EQ(row.text("Comments"), c.comments);
        // shown stays empty when the dialog was not called, which is expected for any column but
        // Comments.
        EXPECT_EQ(shown, c.column == "Comments" ? "nota" : "");
        // The grid is refreshed once for a changed comment and not at all after a cancel.
        EXPECT_EQ(refreshed, c.comments != "nota" ? 1 : 0);
    }
}

TEST_F(ItemDoubleClick, TheDocumentItemModuleGetsTheRowAndItsEditedPairsComeBack) {
    struct Case {
        const char* what;
        Variant parameter;   // CallDocumentItemOnDblClick
        // The text uses the pair form "column=value;", where "\;" stands for a semicolon inside a
        // value.
        std::string answer;  // the module's Value after EditItem ("" = as received)
        std::string quantity, comments, description;
        bool called;
    };
    // In the last case only the first "=" separates name and value, so "Comments=x=y\;z;" gives
    // "x=y;z". "Quantity" without "=" is passed over and the cell keeps its 2. In the case before
    // it, Description=Pinza lacks its closing ";" and is dropped, while the quantity of 5 ahead of
    // it still counts.
    const std::vector<Case> cases = {
        {"parameter 0", Variant(0), "Quantity=9;", "2", "a;b=c", "Martillo", false},
        {"parameter missing", Variant(), "Quantity=9;", "2", "a;b=c", "Martillo", false},
        {"unchanged pairs", Variant(1), "", "2", "a;b=c", "Martillo", true},
        {"a changed quantity, the rest as it was", Variant(1), "Quantity=5;Comments=a\\;b=c;Description=Martillo;", "5",
         "a;b=c", "Martillo", true},
        {"a last pair without ;", Variant(1), "Quantity=5;Description=Pinza", "5", "a;b=c", "Martillo", true},
        {"an unknown key, an empty part, a part without =", Variant(1), "Nope=1;;Quantity;Comments=x=y\\;z;", "2",
         "x=y;z", "Martillo", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        modules::clearDocumentItemCalls();
        // A new screen per case, because an answer queued for a case that never calls the module
        // would otherwise wait for the next one.
        screen = std::make_shared<modules::ScriptedDocumentItemScreen>();
        modules::setDocumentItemScreen(screen);
        if (!c.answer.empty()) screen->addAnswer(c.answer);
        linetest::PlainRow row({"Quantity", "Comments", "Description"});
        row.cells = {{"Quantity", Variant(2)}, {"Comments", Variant("a;b=c")}, {"Description", Variant("Martillo")}};
        // A missing parameter is turned into 0 and so behaves as switched off.
        ctx.CallDocumentItemOnDblClick = rt::CLng(c.parameter.isEmpty() ? Variant(0) : c.parameter);
        editor::exchangeWithDocumentItemModule(row, {"Quantity", "Comments", "Description"}, ctx);
        EXPECT_EQ(row.text("Quantity"), c.quantity);
        EXPECT_EQ(row.text("Comments"), c.comments);
        EXPECT_EQ(row.text("Description"), c.description);
        if (!c.called) {
            EXPECT_TRUE(modules::documentItemCalls().empty());
            continue;
        }
        // The module got the whole row, the ";" of the comments escaped so that it travels whole.
        ASSERT_EQ(screen->received().size(), 1u);
        EXPECT_EQ(screen->received()[0], "Quantity=2;Comments=a\\;b=c;Description=Martillo;");
        // Parsing the sent text gives the original comment back, without the escape; index 1 is
        // Comments, second in the column list.
        EXPECT_EQ(modules::parseItemPairs(screen->received()[0])[1].second, "a;b=c");
        // The order matters: ModuleID and Value have to be in place before EditItem works on them.
        EXPECT_EQ(modules::documentItemCalls(),
                  (std::vector<std::string>{"Varnok.clsMain: Set BaltrumLib", "Varnok.clsMain: ModuleID = 21",
                                            "Varnok.clsMain: Value = Quantity=2;Comments=a\\;b=c;Description=Martillo;",
                                            "Varnok.clsMain: ExecuteFunction(EditItem)"}));
    }
    // Unchanged cells are not written again: the quantity keeps its number.
    linetest::PlainRow row({"Quantity"});
    // The answer brings the 2 back as text. Writing it would turn the number into a string, so a
    // cell that still is a number shows that equal values are left alone.
    row.cells["Quantity"] = Variant(2);
    screen->addAnswer("Quantity=2;");
    ctx.CallDocumentItemOnDblClick = 1;
    editor::exchangeWithDocumentItemModule(row, {"Quantity"}, ctx);
    EXPECT_TRUE(row.cell("Quantity").isNumber());
}

TEST_F(ItemDoubleClick, AMissingDocumentItemModuleChangesNothing) {
    // The factory raises the error of a class that cannot be created, which is how a missing
    // module looks to the caller.
    rt::registerClass(modules::kDocumentItemProgId, []() -> rt::ObjectRef { rt::raise(rt::err::CannotCreateObject); });
    linetest::PlainRow row({"Quantity"});
    row.cells["Quantity"] = Variant(2);
    // Queued so that reaching the module after all would change the quantity to 7.
    screen->addAnswer("Quantity=7;");
    ctx.CallDocumentItemOnDblClick = 1;
    EXPECT_NO_THROW(editor::exchangeWithDocumentItemModule(row, {"Quantity"}, ctx));
    // The registry outlives the test, so the usual registration is put back before the checks.
    modules::registerDocumentItemModule();
    EXPECT_EQ(row.text("Quantity"), "2");
    EXPECT_TRUE(screen->received().empty());
}

}  // namespace
