// The SAT register's commands open these windows: the payment of the selected received CFDi and
// then the verification list, or the list alone; a selection that is no list of ids is refused
// before any window opens.
#include <gtest/gtest.h>

#include <sstream>

#include "accounting/ExpenseFixture.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "model/Services.h"
#include "model/services/ExpenseVerificationService.h"
#include "platform/ui/ScriptedUser.h"

namespace {

// Fixture that starts a command as the host does: the selection goes into the shared module state,
// runTool() runs the command by name, and a scripted user answers the windows and records them as
// text.
class RegisterCommands : public ExpenseDb {
protected:
    void SetUp() override {
        ExpenseDb::SetUp();
        document::moduleState().ModuleID = 60;
        // Module state outlives a single test, so it is put back to 0 here; the -1 checked later
        // can then come only from the command under test.
        document::moduleState().MustRefreshList = 0;
    }
    // Runs the list command on the selection as a scripted user; what the user saw.
    std::string run(const char* command, const std::string& ids, const std::vector<std::string>& steps) {
        std::ostringstream out;
        ui::ScriptedUser user(out);
        using Kind = ui::ScriptedUser::DialogStep::Kind;
        for (const std::string& s : steps) {
            // "!" presses, "?" prints a control's value into the output, anything else sets a
            // value. Steps carry the window's name as well, because one command can open two
            // windows in turn.
            const Kind kind = s[0] == '!' ? Kind::Press : s[0] == '?' ? Kind::Print : Kind::Set;
            const std::string body = kind == Kind::Set ? s : s.substr(1);
            const std::size_t eq = body.find('=');
            user.addDialogStep(
                {kind, *ui::parseControlName(body.substr(0, eq)), kind == Kind::Set ? body.substr(eq + 1) : ""});
        }
        ui::ScopedScriptedUser scoped(user);
        // Set before runTool(), since the command takes no ids as an argument.
        document::moduleState().AllIDs = ids;
        EXPECT_TRUE(document::commands::runTool(command));
        return out.str();
    }
};

TEST_F(RegisterCommands, ThePaymentOfTheSelectionOpensTheListWithIt) {
    const auto invoice = registerRow("MXN", 4408);
    const auto other = registerRow("MXN", 100);
    pending(other, 3, 1);  // on another user's list only
    const std::string seen = run("AbrirGastosPorResponsable", std::to_string(invoice),
                                 {"frmGastoPorComprobarPago.cboMetodoDePago=Efectivo",
                                  "!frmGastoPorComprobarPago.cmdOK", "?frmGastosPorResponsable.lblTotal"});
    // The script has no step that closes the list, so its window ends as cancelled. The total of
    // $4,408.00 leaves out the 100 pending for user 3.
    EXPECT_EQ(seen,
              "[frmGastoPorComprobarPago] opened\n[frmGastoPorComprobarPago] closed: pressed cmdOK\n"
              "[frmGastosPorResponsable] opened\nfrmGastosPorResponsable.lblTotal=$4,408.00\n"
              "[frmGastosPorResponsable] closed: cancelled\n");
    // The payment takes the invoice's full 4408 for user 7 with method 1, while the other user's
    // entry stays as it was.
    EXPECT_EQ(entries(), std::to_string(invoice) + " 7 " + kNow + " 4408 1 - 0 -\n" + std::to_string(other) +
                             " 3 - 100 1 - - -\n");
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
}

TEST_F(RegisterCommands, ACancelledPaymentOpensNoListAndStoresNothing) {
    const auto invoice = registerRow("MXN", 4408);
    const std::string seen =
        run("AbrirGastosPorResponsable", std::to_string(invoice), {"!frmGastoPorComprobarPago.cmdCancel"});
    // The output ends with the first window: cancelling the payment also skips the list.
    EXPECT_EQ(seen, "[frmGastoPorComprobarPago] opened\n[frmGastoPorComprobarPago] closed: pressed cmdCancel\n");
    EXPECT_EQ(entries(), "");
}

TEST_F(RegisterCommands, PuttingRowsOnTheListOpensTheList) {
    const auto invoice = registerRow("USD", 10);
    // 10 dollars at rate 18 make the $180.00 printed below.
    pending(invoice, kUser, 4, rt::Variant(18.0));
    const std::string seen =
        run("AnadirADocumentPorComprobar", std::to_string(invoice), {"?frmGastosPorResponsable.lblTotal"});
    EXPECT_EQ(seen,
              "[frmGastosPorResponsable] opened\nfrmGastosPorResponsable.lblTotal=$180.00\n"
              "[frmGastosPorResponsable] closed: cancelled\n");
    EXPECT_EQ(count("docDocumentCFDiSAT", "PorComprobar<>0"), 1);
}

TEST_F(RegisterCommands, ASelectionWithAnEntryThatIsNoIdIsRefusedBeforeTheDialog) {
    const auto invoice = registerRow("MXN", 100);
    // One bad entry refuses the whole selection, the valid id before it included.
    const std::string seen = run("AbrirGastosPorResponsable", std::to_string(invoice) + ",x", {});
    EXPECT_EQ(seen, "AbrirGastosPorResponsable: El identificador \"x\" de la lista no es un número.\n");
    EXPECT_EQ(entries(), "");
    // The window's own entry refuses it too, before showing anything.
    std::ostringstream out;
    // A fresh script without steps: a window that opened would leave its "opened" line in out, so
    // an empty text proves that none did.
    ui::ScriptedUser user(out);
    ui::ScopedScriptedUser scoped(user);
    auto* windows = document::services().get<registration::ExpenseVerificationService>();
    ASSERT_NE(windows, nullptr);
    // Called directly, the service throws; through the command the refusal arrived as a line of
    // text and runTool() still returned true.
    EXPECT_THROW(windows->PayGastoPorComprobar(std::to_string(invoice) + ",x"), std::exception);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
