// The depot choice dialog off screen: the company's live depots by name, OK only with a depot
// selected; and the production commands run as the host's list runs them, the dialog answered by
// a scripted user.
#include <gtest/gtest.h>

#include <QPushButton>
#include <sstream>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "ModelFixture.h"
#include "generation/ui/frmGetDepot.h"
#include "host/HostHooks.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/ItemDataCombo.h"
#include "runtime/Convert.h"

namespace {

using rt::Variant;

// Tests frmGetDepot directly, then through the commands that runTool finds by name. The fixture
// stores one order and the stock it needs. For a command, run puts the selected ids in
// moduleState().AllIDs, queues the dialog's answers and returns the text written by the scripted
// user, in which the tests look for opened dialogs and messages. That module state outlives a
// test, so TearDown empties it.
class DepotDialog : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        document::moduleState().EngineObject = Variant(rt::ObjectRef(eng));
        // Depot 3 belongs to another entity and depot 4 is deleted, which leaves 2 and 5. Their
        // names sort opposite to their ids, so ordering by id would be noticed.
        exec(
            "INSERT INTO orgDepot (DepotID, DepotName, BusinessEntityID, DeletedOn) VALUES (2, 'Planta', 0, NULL), "
            "(3, 'Ajena', 99, NULL), (4, 'Cerrada', 0, '2024-01-01 00:00:00'), (5, 'Bodega', 0, NULL)");
        // An order of module 294 for 2 of product 10, made of 3 of the raw material 12, stocked
        // only in depot 2.
        exec(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (10, 'M', 'Mesa'), (12, 'T', "
            "'Tornillo')");
        exec("INSERT INTO orgProductComponent (ProductID, ComponentProductID, Quantity) VALUES (10, 12, 3)");
        // Exactly enough stock: 2 pieces of product 10 x 3 of product 12 each = 6.
        exec(
            "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity, Cancelled) VALUES (0, 12, 2, 6, "
            "0)");
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DepotID, StatusExtraID, FolioPrefix, Folio) VALUES (7, "
            "294, 2, 0, 'OP', '7')");
        exec("INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity) VALUES (7, 1, 10, 2)");
    }
    void TearDown() override {
        // The reference to the engine is dropped before the base fixture is taken down.
        document::moduleState().EngineObject = Variant();
        document::moduleState().AllIDs.clear();
        ModelDb::TearDown();
    }
    std::string run(const char* tool, const std::string& ids, const std::vector<std::string>& steps) {
        document::moduleState().AllIDs = ids;
        std::ostringstream out;
        ui::ScriptedUser user(out);
        // The answers are queued before the command starts, because the dialog opens while runTool
        // is still running.
        addDialogSteps(user, "frmGetDepot", steps);
        ui::ScopedScriptedUser scoped(user);
        // True is expected even when the command refuses its selection; the refusal is read from
        // the text.
        EXPECT_TRUE(document::commands::runTool(tool, {{}, 294}));
        return out.str();
    }
    // Each id is followed by a blank, so "2 " means a single document of module 41, in depot 2.
    std::string exitDepots() {
        std::string out;
        const auto rs = db->GetRecordset("SELECT DepotID FROM docDocument WHERE ModuleID = 41 ORDER BY DocumentID");
        for (; !rs->eof(); rs->MoveNext()) out += rt::CStr(rs->value(0)) + " ";
        db->Dispose(rs);
        return out;
    }
};

TEST_F(DepotDialog, ListsTheCompanysLiveDepotsAndNeedsOneSelected) {
    generation::frmGetDepot dialog;
    dialog.init();
    std::vector<std::string> names;
    for (int i = 0; i < dialog.cboDepot->count(); ++i) names.push_back(dialog.cboDepot->itemText(i).toStdString());
    EXPECT_EQ(names, (std::vector<std::string>{"Bodega", "Planta"}));
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Seleccionar sucursal");
    EXPECT_EQ(dialog.cboDepot->ListIndex(), -1);

    dialog.show();
    // With nothing selected, OK must neither close the dialog nor clear Cancelled, which stays
    // true until an OK is accepted.
    dialog.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Cancelled);

    // This is a list position, not an id: position 1 is Planta, whose DepotID is 2.
    dialog.cboDepot->setListIndex(1);
    dialog.findChild<QPushButton*>("cmdOK")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.Cancelled);
    EXPECT_EQ(dialog.DepotID(), 2);
}

TEST_F(DepotDialog, CancelLeavesItCancelled) {
    generation::frmGetDepot dialog;
    dialog.init();
    dialog.show();
    // A depot is selected first, to show that a selection alone does not count as acceptance.
    dialog.cboDepot->setListIndex(0);
    dialog.findChild<QPushButton*>("cmdCancel")->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(dialog.Cancelled);
}

TEST_F(DepotDialog, StartProductionTakesTheSuppliesFromTheChosenDepot) {
    const std::string out = run("StartProduction", "7", {"cboDepot=Planta", "!cmdOK"});
    EXPECT_NE(out.find("[frmGetDepot] opened"), std::string::npos) << out;
    EXPECT_NE(out.find("Documento: Una orden iniciada"), std::string::npos) << out;
    EXPECT_EQ(exitDepots(), "2 ");
    EXPECT_EQ(rt::CLng(scalar("SELECT StatusExtraID FROM docDocument WHERE DocumentID = 7")), 2);
}

TEST_F(DepotDialog, ProductionCommandsRefuseASelectionThatIsNotIds) {
    for (const char* tool : {"StartProduction", "EndProduction"}) {
        SCOPED_TRACE(tool);
        // No answers are queued, since the ids must be refused before the dialog opens.
        const std::string out = run(tool, "7,x", {});
        EXPECT_EQ(out.find("[frmGetDepot] opened"), std::string::npos) << out;
        EXPECT_NE(out.find("\"x\""), std::string::npos) << out;
        // The order itself is the one document, so no document was added before the refusal.
        EXPECT_EQ(rt::CLng(scalar("SELECT COUNT(*) FROM docDocument")), 1);
        EXPECT_EQ(rt::CLng(scalar("SELECT StatusExtraID FROM docDocument WHERE DocumentID = 7")), 0);
    }
}

TEST_F(DepotDialog, TheFourProductionCommandsAreBuilt) {
    for (const char* name : {"StartProduction", "EndProduction", "CreateProductionOrder", "CreateStoreEntrance"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(document::commands::findTool(name), nullptr);
    }
    messages.clear();
    document::moduleState().AllIDs.clear();
    EXPECT_TRUE(document::commands::runTool("StartProduction", {{}, 294}));
    EXPECT_TRUE(document::commands::runTool("EndProduction", {{}, 294}));
    // Other messages are acceptable for an empty selection; only the not-available text would mean
    // that the command has no implementation.
    for (const auto& e : messages.entries()) EXPECT_NE(e.text, document::kNotAvailableText);
}

}  // namespace
