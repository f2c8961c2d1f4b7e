// Quick capture run as the host's list runs it: the dialog filled by a scripted user, and what
// the selected documents hold afterwards.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "ModelFixture.h"
#include "generation/ui/frmQuickCapture.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/ItemDataCombo.h"
#include "runtime/Convert.h"
#include "runtime/DateTime.h"

namespace {

using rt::Variant;

// Runs the CapturaRapida command through the tool registry, with a scripted user answering the
// dialog, and compares the documents before and after. The selection travels in the shared
// moduleState(): AllIDs goes in, and MustRefreshList comes back as -1 once the dialog has been
// shown. SetUp() stores the depots, projects, cost centres and documents, run() plays the steps,
// and heads() turns the documents into one string to compare with kUnchanged or an expected text.
// Document 22 is never selected, so a change to it would reveal a write outside the selection.
class QuickCapture : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        // Centro has owner 0 and Norte is shared though its owner is 99, so both are offered.
        // Ajena is neither shared nor of owner 0, and Cerrada is deleted, so both stay out.
        exec(
            "INSERT INTO orgDepot (DepotID, DepotName, DepotShared, OwnedBusinessEntityID, DeletedOn) VALUES "
            "(2, 'Centro', 0, 0, NULL), (3, 'Norte', -1, 99, NULL), (4, 'Ajena', 0, 99, NULL), "
            "(5, 'Cerrada', -1, 0, '2024-01-01 00:00:00')");
        // The project dates are relative to today so that the test does not age. Vigente begins
        // and ends today, which checks that both limits are inclusive; an empty date sets no limit
        // on its side.
        const double today = rt::Today();
        exec(
            "INSERT INTO orgProject (ProjectID, ProjectName, DateBegin, DateEnd) VALUES (7, 'Abierto', NULL, NULL), "
            "(8, 'Vigente', ?, ?), (9, 'Terminado ayer', NULL, ?), (10, 'Empieza mañana', ?, NULL)",
            {Variant(rt::isoDateTime(today)), Variant(rt::isoDateTime(today)),
             Variant(rt::isoDateTime(rt::DateAdd("d", -1, today))),
             Variant(rt::isoDateTime(rt::DateAdd("d", 1, today)))});
        exec("INSERT INTO orgCostCenter (CostCenterID, CostCenterName) VALUES (11, 'Obra'), (0, 'Ninguno')");
        // Two documents with their own values (one stamped and cancelled), and one outside the selection.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DepotID, SalesRepContactID, CostCenterID, ProjectID, "
            "CancelledOn) VALUES (20, 21, 1, 30, 40, 50, NULL), (21, 21, 6, 31, 41, 51, '2024-02-01 00:00:00'), "
            "(22, 21, 1, 30, 40, 50, NULL)");
        document::moduleState().MustRefreshList = 0;
        document::moduleState().AllIDs = "20, 21";
    }
    // Runs the command with the steps; what the scripted user printed.
    std::string run(const std::vector<std::string>& steps) {
        // The stream is declared before the user that prints into it, so it outlives that user.
        std::ostringstream out;
        ui::ScriptedUser user(out);
        addDialogSteps(user, "frmQuickCapture", steps);
        ui::ScopedScriptedUser scoped(user);
        // The tool is expected to return true even when it refuses the selection; the refusal
        // shows in the printed text.
        EXPECT_TRUE(document::commands::runTool("CapturaRapida"));
        return out.str();
    }
    std::string heads() {
        std::string out;
        const auto rs = db->GetRecordset(
            "SELECT DocumentID, DepotID, SalesRepContactID, CostCenterID, ProjectID FROM docDocument ORDER BY "
            "DocumentID");
        // Column 4 is the last of the five, so it ends the document with a space and the others
        // end with a colon. Each document therefore leaves a trailing space, which the expected
        // strings carry too; another column in the query would need this index changed.
        for (; !rs->eof(); rs->MoveNext())
            for (int i = 0; i < rs->fieldCount(); ++i) out += rt::CStr(rs->value(i)) + (i == 4 ? " " : ":");
        db->Dispose(rs);
        return out;
    }
    int count(const std::string& sql) { return rt::CLng(scalar(sql)); }
    static std::vector<std::string> texts(const ui::ItemDataCombo* combo) {
        std::vector<std::string> out;
        for (int i = 0; i < combo->count(); ++i) out.push_back(combo->itemText(i).toStdString());
        return out;
    }
    static constexpr const char* kUnchanged = "20:1:30:40:50 21:6:31:41:51 22:1:30:40:50 ";
};

TEST_F(QuickCapture, OnlyThePickedListsAreWritten) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        const char* expected;
    };
    // A list left alone keeps each document's own value. With Norte and Obra picked, document 21
    // goes from 6:31:41:51 to 3:31:11:51: its depot and cost centre change, its sales
    // representative and project do not.
    const std::vector<Case> cases = {
        {"project only", {"cboProject=Vigente", "!cmdOK"}, "20:1:30:40:8 21:6:31:41:8 22:1:30:40:50 "},
        {"depot and cost centre",
         {"cboDepot=Norte", "cboCostCenter=Obra", "!cmdOK"},
         "20:3:30:11:50 21:3:31:11:51 22:1:30:40:50 "},
        {"a key of 0 counts as no choice", {"cboCostCenter=Ninguno", "!cmdOK"}, kUnchanged},
        {"nothing picked", {"!cmdOK"}, kUnchanged},
        {"cancel", {"cboDepot=Norte", "cboProject=Abierto", "!cmdCancel"}, kUnchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so the seeded values are put back first: the same values
        // for all documents, then those of 21.
        exec("UPDATE docDocument SET DepotID = 1, SalesRepContactID = 30, CostCenterID = 40, ProjectID = 50");
        exec(
            "UPDATE docDocument SET DepotID = 6, SalesRepContactID = 31, CostCenterID = 41, ProjectID = 51 "
            "WHERE DocumentID = 21");
        document::moduleState().MustRefreshList = 0;
        const std::string out = run(c.steps);
        EXPECT_EQ(out.find("Etapa"), std::string::npos) << out;
        EXPECT_EQ(heads(), c.expected);
        // The list refreshes after a cancel too.
        EXPECT_EQ(document::moduleState().MustRefreshList, -1);
    }
}

TEST_F(QuickCapture, TheListsOfferLiveDepotsAndProjectsRunningToday) {
    generation::frmQuickCapture dialog;
    dialog.init();
    EXPECT_EQ(texts(dialog.cboDepot), (std::vector<std::string>{"Centro", "Norte"}));
    EXPECT_EQ(texts(dialog.cboProject), (std::vector<std::string>{"Abierto", "Vigente"}));
    // Nothing is preselected, so pressing OK at once changes nothing.
    EXPECT_EQ(dialog.cboProject->ListIndex(), -1);
    EXPECT_TRUE(dialog.Cancelled);
}

TEST_F(QuickCapture, ASelectionThatIsNotIdsIsRefusedBeforeTheDialog) {
    for (const char* selection : {"20,x", ""}) {
        SCOPED_TRACE(selection);
        messages.clear();
        document::moduleState().AllIDs = selection;
        // No dialog step: a dialog shown would be left without an answer.
        const std::string out = run({});
        EXPECT_EQ(out.find("[frmQuickCapture] opened"), std::string::npos) << out;
        // rfind with position 0 matches at the start or not at all, so the refusal must be the
        // first thing printed.
        EXPECT_EQ(out.rfind("Captura Rápida: ", 0), 0u) << out;
        // With "20,x" the message must name the bad part; an empty selection has no part to name.
        if (*selection) {
            EXPECT_NE(out.find("x"), std::string::npos) << out;
        }
        EXPECT_EQ(heads(), kUnchanged);
        // Unlike a cancel, a refusal before the dialog asks for no refresh: the flag keeps the 0
        // from SetUp().
        EXPECT_EQ(document::moduleState().MustRefreshList, 0);
    }
}

TEST_F(QuickCapture, TheThreeToolsAreRegistered) {
    for (const char* name : {"NuevoSusceptible", "CapturaRapida", "QuickOpportunity"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(document::commands::findTool(name), nullptr);
    }
    // A bad selection reaches the susceptible tool itself, which refuses it.
    document::moduleState().AllIDs = "6,x";
    // No scripted user is in scope here, so the refusal is read from messages instead of from
    // printed output.
    EXPECT_TRUE(document::commands::runTool("NuevoSusceptible"));
    ASSERT_EQ(messages.entries().size(), 1u);
    EXPECT_NE(messages.entries()[0].text.find("x"), std::string::npos);
    // This text would mean that a placeholder answered in place of the real tool.
    EXPECT_EQ(messages.entries()[0].text.find("todavía no está disponible"), std::string::npos);
    // The three seeded documents are still all there is, so the refused call created none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), 3);
}

}  // namespace
