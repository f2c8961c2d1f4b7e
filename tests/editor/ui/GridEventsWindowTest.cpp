// The item grid's own events on the editor's real grid (offscreen, demo invoice 7: 2 x 185,
// 3 x 65 and 1 x 230 with IVA 16 %; invoice 6 for a customer with two addenda line fields):
// percentages typed as whole numbers, the totals after a delivery tick and after a deletion, the
// quick quantity entry, the grid's errors told, the
// addenda columns, the tab change locking the CFDi lists of a stamped document and the paint.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QTabWidget>
#include <sstream>

#include "EditorWindowTest.h"
#include "WindowTestSupport.h"
#include "editor/ui/GridEventsController.h"
#include "editor/ui/LayoutController.h"
#include "editor/ui/WindowMembers.h"
#include "editor/ui/ucGeneral.h"
#include "model/clsAddendaValores.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Values.h"
#include "platform/ui/ScriptControls.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/UnboundGrid.h"
#include "platform/ui/Units.h"
#include "runtime/Convert.h"

namespace {

class GridEventsWindow : public editortest::EditorWindow {
protected:
    void type(int row, const char* column, const std::string& value) {
        const std::string name = std::string("ucGeneral.jgdItems[") + std::to_string(row) + "]." + column;
        ui::enterScriptValue(current()->widget(), *ui::parseControlName(name), value);
        QCoreApplication::processEvents();
    }
    static int col(editor::ucGeneral& p, const char* key) { return p.grid().columnIndex(QString::fromUtf8(key)); }
    static double number(editor::ucGeneral& p, int row, const char* key) {
        return engine::toNumber(engine::getValue(p.grid().value(row, col(p, key))));
    }
    static void goTo(editor::ucGeneral& p, int row, const char* key) {
        ui::UnboundGrid& g = p.grid();
        g.setRow(row);
        g.setCol(g.columnPosition(col(p, key)));
    }
    // The editor of the current cell as F2 opens it (nullptr when it opens none).
    static QLineEdit* openEditor(ui::UnboundGrid& g) {
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QApplication::sendEvent(&g, &f2);
        for (QLineEdit* line : g.viewport()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly))
            if (line->isVisible()) return line;
        return g.cellEditor();
    }
    // The text the cell's editor shows when the user starts editing; the edit is then left.
    static std::string shownWhenEditing(editor::ucGeneral& p, int row, const char* key) {
        goTo(p, row, key);
        ui::UnboundGrid& g = p.grid();
        QLineEdit* editor = openEditor(g);
        if (!editor)
            return "(no editor: edit type " + std::to_string(static_cast<int>(g.column(col(p, key)).EditType())) + ")";
        const std::string text = editor->text().toStdString();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(editor, &escape);
        QCoreApplication::processEvents();
        return text;
    }
    void closeUnsaved() {
        messages.queueAnswer(ui::MsgResult::No);
        closeWindow(*current());
    }
};

TEST_F(GridEventsWindow, PercentagesAreTypedAsWholeNumbersAndKeptAsFractions) {
    // The module shows the four percentage columns (a person types only into what is shown).
    for (const char* column : {"ItemExpenseTypeID", "ItemIEPS", "ItemDiscountPerc", "ItemTaxPerc"})
        moduleParameter(column, "1");
    editor::ucGeneral& p = open(7);
    ui::UnboundGrid& g = p.grid();
    // The rate is typed in modules whose layout lets the user edit it.
    g.columnByKey(QStringLiteral("TaxPerc"))->setEditType(ui::GridEditType::Text);
    // Deductible: the column default 1 shows as it is, 0.5 shows 50; 30 typed is 0.3 in the cell
    // and in the line.
    goTo(p, 1, "DeductiblePerc");
    g.setValue(col(p, "DeductiblePerc"), rt::Variant(1));
    EXPECT_EQ(shownWhenEditing(p, 1, "DeductiblePerc"), "1");
    g.setValue(col(p, "DeductiblePerc"), rt::Variant(0.5));
    EXPECT_EQ(shownWhenEditing(p, 1, "DeductiblePerc"), "50");
    EXPECT_DOUBLE_EQ(number(p, 1, "DeductiblePerc"), 0.5);  // leaving the edit keeps the fraction
    type(1, "DeductiblePerc", "30");
    EXPECT_DOUBLE_EQ(number(p, 1, "DeductiblePerc"), 0.3);
    EXPECT_DOUBLE_EQ(p.items().line(1)->DeductiblePerc, 0.3);
    // Discount and tax are not multiplied when the edit starts; 16 typed is 0.16.
    goTo(p, 1, "TaxPerc");
    EXPECT_EQ(shownWhenEditing(p, 1, "TaxPerc"), "0.16");
    for (const char* key : {"DiscountPerc", "TaxPerc"}) {
        SCOPED_TRACE(key);
        type(3, key, "16");
        EXPECT_DOUBLE_EQ(number(p, 3, key), 0.16);
    }
    // The discounted line in the totals: 230 less 16 %, with its 16 % tax.
    EXPECT_EQ(text(p, "lblTotal"), eng->FormatCurrency((370 + 195 + 230 * 0.84) * 1.16, 3));
    closeUnsaved();

    // IEPS: its column shows on a document that carries it. 0.08 shows 8; 8 typed is 0.08 in the
    // line too.
    exec("UPDATE docDocumentItem SET IEPSPerc = 0.01 WHERE DocumentID = 7 AND LineNumber = 1");
    editor::ucGeneral& q = open(7);
    ui::UnboundGrid& h = q.grid();
    goTo(q, 2, "IEPSPerc");
    h.setValue(col(q, "IEPSPerc"), rt::Variant(0.08));
    EXPECT_EQ(shownWhenEditing(q, 2, "IEPSPerc"), "8");
    type(2, "IEPSPerc", "8");
    EXPECT_DOUBLE_EQ(q.items().line(2)->IEPSPerc, 0.08);
    closeUnsaved();
}

TEST_F(GridEventsWindow, TickingMustBeDeliveredRecomputesTheTotals) {
    moduleParameter("ItemMustBeDelivered", "1");  // the "Entregar" column shown
    editor::ucGeneral& p = open(7);
    for (int row = 1; row <= 3; ++row) type(row, "MustBeDelivered", "0");
    EXPECT_FALSE(rt::CBool(editor::windowMember(rt::ObjectRef(current()), "ProductToDeliver")));
    const auto calculator = p.state().Calculator;
    type(2, "MustBeDelivered", "1");
    EXPECT_NE(p.state().Calculator, calculator);
    EXPECT_TRUE(rt::CBool(editor::windowMember(rt::ObjectRef(current()), "ProductToDeliver")));
    closeUnsaved();
}

TEST_F(GridEventsWindow, LinesGoOnlyAfterYesAndTheTotalsFollow) {
    editor::ucGeneral& p = open(7);
    ui::UnboundGrid& g = p.grid();
    const std::string before = text(p, "lblTotal");
    g.selectAll();
    messages.queueAnswer(ui::MsgResult::No);
    g.Delete();
    EXPECT_EQ(g.ItemCount(), 3);
    EXPECT_EQ(p.items().count(), 3);
    EXPECT_EQ(text(p, "lblTotal"), before);
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_EQ(messages.entries()[0].text, "¿Está seguro de querer suprimir estos elementos?");
    EXPECT_EQ(messages.entries()[0].title, "Suprimir línea");
    EXPECT_TRUE(g.Redraw());
    g.selectAll();
    messages.queueAnswer(ui::MsgResult::Yes);
    g.Delete();
    EXPECT_EQ(p.items().count(), 0);
    EXPECT_EQ(p.items().DocumentItemsDelete().Count(), 3);
    EXPECT_EQ(text(p, "lblTotal"), eng->FormatCurrency(0, 3));
    EXPECT_TRUE(g.Redraw());
    closeUnsaved();
}

TEST_F(GridEventsWindow, AClickOnTheQuantitySelectsItForTyping) {
    editor::ucGeneral& p = open(7);
    ui::UnboundGrid& g = p.grid();
    goTo(p, 1, "Description");
    p.gridEvents().jgdItems_Click();
    EXPECT_FALSE(g.EditMode());
    goTo(p, 1, "Quantity");
    ASSERT_EQ(g.Col(), 5);
    p.gridEvents().jgdItems_Click();
    ASSERT_TRUE(g.EditMode());
    QLineEdit* editor = g.cellEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "2");
    EXPECT_EQ(editor->selectedText(), editor->text());
    // A second click while the cell is edited changes nothing.
    editor->setCursorPosition(1);
    p.gridEvents().jgdItems_Click();
    EXPECT_EQ(editor->selectedText(), QString());
    closeUnsaved();
}

TEST_F(GridEventsWindow, AValueTheGridCannotTakeIsToldOnceAndChangesNothing) {
    // A number column of the module's own: the grid itself refuses text in it.
    exec(
        "INSERT INTO engDocumentExtraField (ModuleID, FieldName, FieldCaption, ColType, ColEditType, ColPosition, "
        "ColWidth, ColFormat, SQLValueList) VALUES (21, 'Damaged', 'Dañados', 1, 1, 10, 1000, '', '')");
    editor::ucGeneral& p = open(7);
    const std::string total = text(p, "lblTotal");
    struct Case {
        const char* key;
        std::string told;  // the start of the one message
    };
    const std::vector<Case> cases = {
        {"Quantity", "El valor \"abc\" de la columna Cantidad"},
        {"UnitPrice", "El valor \"abc\" de la columna Precio Unitario"},
        {"Damaged",
         "El valor capturado no es válido para la columna \"Dañados\" (error 13: Los tipos de dato no coinciden)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const double before = number(p, 1, c.key);
        messages.clear();
        type(1, c.key, "abc");
        p.grid().Update();
        ASSERT_EQ(messages.entries().size(), 1u);
        EXPECT_EQ(messages.entries()[0].text.substr(0, c.told.size()), c.told);
        EXPECT_DOUBLE_EQ(number(p, 1, c.key), before);
        EXPECT_EQ(text(p, "lblTotal"), total);
    }
    EXPECT_DOUBLE_EQ(p.items().line(1)->Quantity, 2);
    closeUnsaved();
}

TEST_F(GridEventsWindow, TheCustomersAddendaLineFieldsAreGridColumns) {
    editor::ucGeneral& p = open(6);
    ui::UnboundGrid& g = p.grid();
    ui::GridColumn& order = *g.columnByKey(QStringLiteral("Addenda1"));
    ui::GridColumn& dock = *g.columnByKey(QStringLiteral("Addenda2"));
    EXPECT_TRUE(order.Visible());
    EXPECT_EQ(order.Caption().toStdString(), "Orden de compra");
    EXPECT_EQ(order.EditType(), ui::GridEditType::Text);
    EXPECT_TRUE(dock.Visible());
    EXPECT_EQ(dock.Caption().toStdString(), "Andén");
    EXPECT_EQ(dock.EditType(), ui::GridEditType::ValueList);
    ASSERT_EQ(dock.valueListCount(), 2);
    EXPECT_EQ(dock.valueListText(1).toStdString(), "Andén 2");
    EXPECT_TRUE(g.columnByKey(QStringLiteral("Addenda"))->Visible());
    EXPECT_FALSE(g.columnByKey(QStringLiteral("Addenda3"))->Visible());
    const rt::ObjectRef window = rt::ObjectRef(current());
    EXPECT_TRUE(rt::CBool(editor::windowMember(window, "ShowAddendaPreview")));
    // The customer's addenda also has a header field: the window offers the addenda's own dialog.
    EXPECT_TRUE(rt::CBool(editor::windowMember(window, "ShowAddenda")));
    // A picked dock is the line's field.
    type(1, "Addenda2", "Andén 2");
    EXPECT_EQ(engine::textOf(g.value(1, g.columnIndex(QStringLiteral("Addenda2")))), "A2");
    closeUnsaved();
    // An invoice of a customer without definition hides them.
    editor::ucGeneral& other = open(7);
    EXPECT_FALSE(other.grid().columnByKey(QStringLiteral("Addenda1"))->Visible());
    EXPECT_FALSE(other.grid().columnByKey(QStringLiteral("Addenda"))->Visible());
    EXPECT_FALSE(rt::CBool(editor::windowMember(rt::ObjectRef(current()), "ShowAddendaPreview")));
    closeUnsaved();
}

// The button of a line's Addenda cell opens the entry window over the line values; a document
// that loaded none starts from a new list of the line's (none for this line).
TEST_F(GridEventsWindow, TheAddendaButtonOpensTheEntryOfTheLinesValues) {
    editor::ucGeneral& p = open(6);
    ui::UnboundGrid& g = p.grid();
    ASSERT_EQ(g.columnByKey(QStringLiteral("Addenda"))->EditType(), ui::GridEditType::Button);
    p.state().AddendaValores.reset();
    goTo(p, 1, "Addenda");
    std::ostringstream out;
    ui::ScriptedUser user(out);
    {
        ui::ScopedScriptedUser scope(user);
        emit g.ButtonClick(col(p, "Addenda"));
    }
    EXPECT_NE(out.str().find("[frmAddenda] opened"), std::string::npos) << out.str();
    ASSERT_NE(p.state().AddendaValores, nullptr);
    EXPECT_EQ(p.state().AddendaValores->Count(), 0);
    closeUnsaved();
}

TEST_F(GridEventsWindow, ATabChangeLocksTheCfdiListsOfAStampedDocument) {
    exec(
        "UPDATE docDocumentCFD SET CFDStatusID = 3, CFDIFolioFiscal = 'UUID-7', CFDFileXML='/cfdi/prueba.xml', "
        "CFDISelloDigitalSAT='sello-sat' WHERE DocumentID = 7");
    exec("DELETE FROM docDocumentCFD WHERE DocumentID = 6");
    struct Case {
        const char* what;
        std::int32_t id;
        bool enabled;
    };
    for (const Case& c : std::vector<Case>{{"stamped", 7, false}, {"new", 0, true}, {"without CFDi row", 6, true}}) {
        SCOPED_TRACE(c.what);
        editor::ucGeneral& p = open(c.id);
        auto* tabs = qobject_cast<QTabWidget*>(p.control("SSTab1"));
        tabs->setCurrentIndex(8);
        tabs->setCurrentIndex(1);
        for (const char* list : {"lstFormOfPayment", "lstBankAccount"})
            EXPECT_EQ(p.control(list)->isEnabled(), c.enabled);
        EXPECT_EQ(p.controls().at("txtCustom3").Left, 2010);
        EXPECT_EQ(p.controls().at("lblCustom4").Left, 180);
        closeUnsaved();
    }
}

TEST_F(GridEventsWindow, TheLayoutWaitsForTheLoadAndThePaintLeavesTheEditorsName) {
    editor::ucGeneral loose;
    loose.resize(loose.width() + 300, loose.height());
    const editor::EditorControls before = loose.controls();
    loose.layout().UserControl_Resize();
    for (const char* name : {"SSTab1", "picTotals", "picFooter", "picTitle(0)", "jgdItems"})
        EXPECT_EQ(loose.controls().at(name).Width, before.at(name).Width) << name;
    EXPECT_EQ(loose.controls().at("picTotals").Left, before.at("picTotals").Left);

    editor::ucGeneral& p = open(7);
    const rt::ObjectRef window = rt::ObjectRef(current());
    editor::setWindowMember(window, "LastTabDisplayed", rt::Variant(std::string("ucSummary")));
    QPaintEvent paint(p.rect());
    QApplication::sendEvent(&p, &paint);
    EXPECT_EQ(rt::CStr(editor::windowMember(window, "LastTabDisplayed")), "ucGeneral");
    // Loaded, it fits its width: the tab strip ends 250 inside the editor.
    const std::int32_t width = p.controls().at("SSTab1").Left + p.controls().at("SSTab1").Width + 250;
    EXPECT_EQ(width, ui::pixelsToTwips(p.width()));
    closeUnsaved();
}

}  // namespace
