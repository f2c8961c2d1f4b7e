// The header's depot and folio series on the editor of the demo invoice module (offscreen):
// the depot change on a document with lines, the series list that follows the depot, the
// series typed in upper case, and the party's branches.
#include <gtest/gtest.h>

#include <QTest>

#include "EditorWindowTest.h"
#include "WindowTestSupport.h"
#include "editor/ui/DepotController.h"
#include "editor/ui/ucGeneral.h"
#include "model/clsDocumentItem.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ScriptControls.h"
#include "platform/ui/UnboundGrid.h"

namespace {

using windowtest::kInvoices;

class DepotWindow : public editortest::EditorWindow {
protected:
    void SetUp() override {
        EditorWindow::SetUp();
        // The invoices' own series of this case in place of the demo's.
        exec("DELETE FROM engDocumentFolio WHERE ModuleID = 21");
        exec(
            "INSERT INTO engDocumentFolio (Serie, DepotID, ModuleID, OwnedBusinessEntityID) VALUES "
            "('A', 1, 21, 1), ('B', 1, 21, 1), ('A', 2, 21, 1), ('C', 2, 21, 1)");
    }
    static ui::ItemDataCombo* combo(editor::ucGeneral& p, const char* name) {
        return static_cast<ui::ItemDataCombo*>(p.control(name));
    }
    // Focus on the depot list, then a depot picked as a person picks it.
    void pickDepot(editor::ucGeneral& p, const char* depotName) {
        emit combo(p, "cboDepot")->GotFocus();
        ui::enterScriptValue(current()->widget(), *ui::parseControlName("ucGeneral.cboDepot"), depotName);
    }
    static std::vector<std::int32_t> lineDepots(editor::ucGeneral& p) {
        std::vector<std::int32_t> out;
        for (int i = 1; i <= p.items().count(); ++i) out.push_back(p.items().line(i)->DepotID);
        return out;
    }
    void parameter(const char* key, const char* value) {
        exec("DELETE FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ?",
             {rt::Variant(kInvoices), rt::Variant(key)});
        exec("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (?, ?, ?)",
             {rt::Variant(kInvoices), rt::Variant(key), rt::Variant(value)});
    }
};

TEST_F(DepotWindow, ADocumentWithLinesKeepsItsDepotUnlessTheInstallationAllowsIt) {
    struct Case {
        const char* what;
        bool xml;
        bool canSwitch;
        bool lineColumn;
        std::vector<ui::MsgResult> answers;
        std::string depotAfter;
        std::vector<std::int32_t> lines;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {"refused and restored",
         false,
         false,
         false,
         {},
         "Almacén general",
         {0, 0, 7},
         {"Documento: No puede cambiar de almacén si hay productos en la lista"}},
        {"a module of received XML", true, false, true, {}, "Sucursal Centro", {0, 0, 7}, {}},
        {"Yes: every line",
         false,
         true,
         true,
         {ui::MsgResult::Yes},
         "Sucursal Centro",
         {2, 2, 2},
         {"Cambio de almacén: Desea remplazar el almacén en todas las líneas?"}},
        {"No: lines without a depot",
         false,
         true,
         true,
         {ui::MsgResult::No},
         "Sucursal Centro",
         {2, 2, 7},
         {"Cambio de almacén: Desea remplazar el almacén en todas las líneas?"}},
        {"the line column hidden", false, true, false, {}, "Sucursal Centro", {0, 0, 7}, {}},
    };
    exec("UPDATE docDocumentItem SET DepotID = CASE WHEN DocumentItemID = 23 THEN 7 ELSE 0 END WHERE DocumentID = 7");
    exec("UPDATE docDocument SET DepotID = 1 WHERE DocumentID = 7");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        parameter("XMLRecibido", c.xml ? "1" : "0");
        eng->SaveDefaultValue("DocumentCanSwitchDepotWithProducts", rt::Variant(c.canSwitch ? "1" : "0"));
        editor::ucGeneral& p = open(7);
        p.grid().columnByKey(QStringLiteral("DepotID"))->setVisible(c.lineColumn);
        messages.clear();
        for (const ui::MsgResult a : c.answers) messages.queueAnswer(a);
        pickDepot(p, "Sucursal Centro");
        EXPECT_EQ(combo(p, "cboDepot")->Text().toStdString(), c.depotAfter);
        EXPECT_EQ(lineDepots(p), c.lines);
        std::vector<std::string> told;
        for (const auto& e : messages.entries()) told.push_back(e.title + ": " + e.text);
        EXPECT_EQ(told, c.messages);
        messages.queueAnswer(ui::MsgResult::No);
        closeWindow(*current());
    }
}

TEST_F(DepotWindow, TheSeriesFollowsTheDepotAndIsTypedInUpperCase) {
    editor::ucGeneral& p = open(0);
    ui::ItemDataCombo* series = combo(p, "cboFolioPrefix");
    // A new document in depot 1 lists its series and takes its default.
    EXPECT_EQ(series->ListCount(), 3);
    EXPECT_EQ(series->Text().toStdString(), "A");
    // Another depot keeps a series it also lists, compared without regard to case.
    series->setText(QStringLiteral("a"));
    pickDepot(p, "Sucursal Centro");
    EXPECT_EQ(series->ListIndex(), 1);
    EXPECT_EQ(series->Text().toStdString(), "A");
    EXPECT_EQ(series->List(2).toStdString(), "C");
    // Stored series: x selects X only after it is listed; Z is added.
    p.depot().SelectFolioPrefix("c");
    EXPECT_EQ(series->Text().toStdString(), "C");
    p.depot().SelectFolioPrefix("Z");
    EXPECT_EQ(series->ListCount(), 4);
    EXPECT_EQ(series->Text().toStdString(), "Z");
    // Typed: b, 1, - and c leave BC.
    series->setText(QString());
    series->setFocus();
    QTest::keyClicks(series, "b1-c");
    EXPECT_EQ(series->currentText().toStdString(), "BC");
    // An empty list: nothing is selected or added.
    series->Clear();
    p.depot().SelectFolioPrefix("A");
    EXPECT_EQ(series->ListCount(), 0);
}

TEST_F(DepotWindow, ProductionOrdersTakeTheFromDepotAndBranchesShowOnlyWhenThePartyHasSome) {
    editor::ucGeneral& p = open(7);
    ui::ItemDataCombo* from = combo(p, "cboDepotFrom");
    if (from->findItemData(2) < 0) from->AddItem(QStringLiteral("Sucursal Centro"), 2, -1);
    from->setListIndex(from->findItemData(2));
    const rt::Variant frm{rt::ObjectRef(current())};
    EXPECT_EQ(p.depot().DepotID(), 1);
    rt::letProperty(frm, "DocumentTypeID", rt::Variant(47));
    EXPECT_EQ(p.depot().DepotID(), 2);
    // Party 5 has no depots of its own: the branch list stays hidden; with one it shows.
    p.depot().LoadBusinessEntityDepots();
    EXPECT_TRUE(p.control("cboBusinessEntityDepot")->isHidden());
    exec(
        "INSERT INTO orgDepot (DepotID, DepotName, DepotTypeID, BusinessEntityID) VALUES (9, 'Obra Norte', 3, 5), "
        "(10, 'Propio', 1, 5)");
    p.depot().LoadBusinessEntityDepots();
    EXPECT_FALSE(p.control("cboBusinessEntityDepot")->isHidden());
    EXPECT_EQ(combo(p, "cboBusinessEntityDepot")->ListCount(), 1);
}

}  // namespace
