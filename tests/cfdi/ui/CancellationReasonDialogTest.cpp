// The cancellation-reason dialog under the offscreen platform, shown as its callers show it (the
// shared instance), filled by a scripted user; and a cancellation run through it.
#include <gtest/gtest.h>

#include <QDate>
#include <QDateEdit>
#include <sstream>
#include <string>
#include <vector>

#include "../CancellationFixture.h"
#include "cfdi/ui/frmCancellationReason.h"
#include "platform/ui/ItemDataCombo.h"
#include "platform/ui/ScriptedUser.h"

namespace {

using Kind = ui::ScriptedUser::DialogStep::Kind;

// Drives the cancellation-reason dialog with a scripted user and checks the choice it hands back.
// show() turns short step texts into dialog steps, calls showCancellationReason and returns its
// result, which is empty after a cancel. The shared dialog remembers the last reason, so it is
// reset before and after every test; otherwise one test's pick would be preselected in the next.
// The last two tests reach the same dialog through CancelMultipleDocument and look at the database
// afterwards.
class ReasonDialog : public CancellationDb {
protected:
    void SetUp() override {
        CancellationDb::SetUp();
        cfdi::resetCancellationReason();
        // The dialog itself, as the library installs it.
        cfdi::installCancellationReasonDialog();
    }
    void TearDown() override {
        cfdi::resetCancellationReason();
        CancellationDb::TearDown();
    }
    // Steps: "control=value" enters a value, "!control" presses it.
    std::optional<cfdi::CancellationReasonChoice> show(const std::vector<std::string>& steps,
                                                       std::optional<std::int32_t> preset = std::nullopt,
                                                       std::int32_t documentID = 0) {
        std::ostringstream out;
        ui::ScriptedUser user(out);
        for (const std::string& s : steps) {
            const bool press = s[0] == '!';
            const std::string body = press ? s.substr(1) : s;
            // The split is at the first equals sign. A step that enters a value must have one:
            // without it, npos + 1 wraps to 0 and the whole text would be entered as the value.
            // For a press the position is not used.
            const std::size_t eq = body.find('=');
            user.addDialogStep({press ? Kind::Press : Kind::Set,
                                *ui::parseControlName("frmCancellationReason." + (press ? body : body.substr(0, eq))),
                                press ? "" : body.substr(eq + 1)});
        }
        ui::ScopedScriptedUser scoped(user);
        return cfdi::showCancellationReason(preset, documentID);
    }
    // The date carries no time part, so it can be compared exactly with CancelledOn.
    static double today() {
        const QDate d = QDate::currentDate();
        return rt::DateSerial(d.year(), d.month(), d.day());
    }
};

TEST_F(ReasonDialog, APresetReasonIsSelectedAndHandedBack) {
    const auto r = show({"!cmdOK"}, 3);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->CancellationReasonID, 3);
    EXPECT_EQ(r->CancellationReasonName, "Sustitución por otro documento");
    EXPECT_EQ(r->CancelledOn, today());
}

// Reason 3 is the SAT's 01: the dialog offers the stamped CFDi that substitute the document
// cancelled (invoice 1, stamped; invoices 8 and 9 stamped with relation 04 naming it).
TEST_F(ReasonDialog, TheSubstitutesAreOfferedForReason01) {
    const char* u1 = "AAAAAAAA-1111-4111-8111-111111111111";
    doc(1, 5, 1);
    exec(
        "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDIFolioFiscal, CFDFileXML, CFDISelloDigitalSAT) "
        "VALUES (1, 3, ?, '/cfdi/1.xml', 'sello-sat')",
        {rt::Variant(u1)});
    for (const auto& [id, uuid] :
         {std::pair{8, "BBBBBBBB-2222-4222-8222-222222222222"}, std::pair{9, "CCCCCCCC-3333-4333-8333-333333333333"}}) {
        doc(id, 5, 1);
        exec(
            "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDIFolioFiscal, CFDTipoRelacion, "
            "CFDUUIDRelacionados, CFDFileXML, CFDISelloDigitalSAT) VALUES (?, 3, ?, '04', ?, '/cfdi/sustituto.xml', "
            "'sello-sat')",
            {rt::Variant(id), rt::Variant(uuid), rt::Variant(u1)});
        // Each substitute points at invoice 1 in two ways, by UUID in CFDUUIDRelacionados and by
        // document id in this table.
        exec("INSERT INTO docDocumentCFDIRelacionados (DocumentID, SourceDocumentID) VALUES (?, 1)", {rt::Variant(id)});
    }
    struct Case {
        std::vector<std::string> steps;
        std::int32_t documentID;
        const char* substitute;
    };
    const Case cases[] = {
        {{"cboCancellationReason=3", "cboSubstitute=9", "!cmdOK"}, 1, "CCCCCCCC-3333-4333-8333-333333333333"},
        {{"cboCancellationReason=3", "!cmdOK"}, 1, "BBBBBBBB-2222-4222-8222-222222222222"},            // the oldest
        {{"cboCancellationReason=3", "cboSubstitute=9", "cboCancellationReason=2", "!cmdOK"}, 1, ""},  // not 01
        {{"cboCancellationReason=3", "!cmdOK"}, 8, ""},  // nothing substitutes invoice 8
    };
    for (const Case& c : cases) {
        // Naming steps[1] relies on every case having at least two steps.
        SCOPED_TRACE(c.steps.front() + " " + std::to_string(c.documentID) + " " + c.steps[1]);
        const auto r = show(c.steps, std::nullopt, c.documentID);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->SubstituteUUID, c.substitute);
    }
}

// OK without a reason still returns a choice. A caller therefore tells the two apart by looking at
// the result: id 0 means no reason was available, an empty optional means the dialog was
// cancelled.
TEST_F(ReasonDialog, OkWithoutAReasonGivesReasonZero) {
    // A list whose only reason was removed: nothing to choose.
    exec(
        "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder, DeletedOn) VALUES "
        "('DocumentCancellationReason', 1, 'Quitado', 1, '2024-01-01 00:00:00')");
    const auto r = show({"!cmdOK"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->CancellationReasonID, 0);
    EXPECT_EQ(r->CancellationReasonName, "");
    EXPECT_EQ(r->CancelledOn, today());
}

TEST_F(ReasonDialog, TheNameIsTrimmedAndAChangedDateKept) {
    // The installation's own reasons take the place of the standard ones.
    exec(
        "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, cboOrder) VALUES "
        "('DocumentCancellationReason', 9, '  Con blancos  ', 9)");
    // Checking the view first shows that 9 is the only reason on offer, before the dialog is
    // involved.
    EXPECT_EQ(rows("SELECT ID FROM vwcboDocumentCancellationReason"), "9");
    const auto r = show({"cboCancellationReason=9", "dtpDateCancellation=2024-02-10", "!cmdOK"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->CancellationReasonID, 9);
    // The stored name has two blanks at each end; the choice returns it without them.
    EXPECT_EQ(r->CancellationReasonName, "Con blancos");
    EXPECT_EQ(r->CancelledOn, rt::DateSerial(2024, 2, 10));
}

// A reason is picked before cancelling, so the empty result shows that the pick is thrown away.
TEST_F(ReasonDialog, CancelHandsNothingBack) { EXPECT_FALSE(show({"cboCancellationReason=2", "!cmdCancel"})); }

TEST_F(ReasonDialog, TheCloseBoxHidesTheDialogAsCancel) {
    // This dialog is a local object, not the shared one, so its fields can still be read after it
    // closes.
    cfdi::frmCancellationReason dialog;
    dialog.init();
    dialog.show();
    // An entry is picked first; otherwise the zero id at the end would prove nothing about
    // closing.
    dialog.cboCancellationReason->setListIndex(1);
    EXPECT_TRUE(dialog.close());
    EXPECT_TRUE(dialog.isHidden());
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(dialog.CancellationReasonID, 0);
}

// The reason carries over from the first showing but the date does not: 4 comes back, while
// 2024-02-10 gives way to today.
TEST_F(ReasonDialog, ASecondShowingSelectsTheLastReasonWithTodaysDate) {
    ASSERT_TRUE(show({"cboCancellationReason=4", "dtpDateCancellation=2024-02-10", "!cmdOK"}));
    const auto r = show({"!cmdOK"});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->CancellationReasonID, 4);
    EXPECT_EQ(r->CancelledOn, today());
}

TEST_F(ReasonDialog, ACancellationTakesTheReasonFromTheDialog) {
    doc(1, 5, 1);
    std::ostringstream out;
    ui::ScriptedUser user(out);
    user.addDialogStep({Kind::Set, *ui::parseControlName("frmCancellationReason.cboCancellationReason"), "1"});
    user.addDialogStep({Kind::Press, *ui::parseControlName("frmCancellationReason.cmdOK"), ""});
    // The steps must be in place before the cancellation starts, because it opens the dialog
    // itself and waits for the answer.
    ui::ScopedScriptedUser scoped(user);
    bool atSat = false;
    ASSERT_TRUE(cfdi::CancelMultipleDocument("1", atSat));
    // The reason's name stands directly after "Nota" in the legend, with no separator. Were either
    // column Null, the joined value would be Null too and the check would fail.
    EXPECT_EQ(value("SELECT CancellationReasonID || '/' || Legend FROM docDocument WHERE DocumentID = 1"),
              "1/NotaError en los datos del documento");
}

TEST_F(ReasonDialog, ACancellationLeftAtTheDialogWritesNothing) {
    doc(1, 5, 1);
    std::ostringstream out;
    ui::ScriptedUser user(out);
    user.addDialogStep({Kind::Press, *ui::parseControlName("frmCancellationReason.cmdCancel"), ""});
    ui::ScopedScriptedUser scoped(user);
    bool atSat = false;
    // Leaving the dialog makes the call return false, and the document must still be among the
    // live ones.
    EXPECT_FALSE(cfdi::CancelMultipleDocument("1", atSat));
    EXPECT_EQ(liveDocuments(), "1");
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
}

}  // namespace
