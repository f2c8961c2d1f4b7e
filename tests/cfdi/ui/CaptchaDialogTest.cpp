// The confirmation-key dialog under the offscreen platform with a fake fetch, and the editor's
// step that shows it for a document waiting for a key.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QToolButton>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../CancellationFixture.h"
#include "cfdi/ShowCaptcha.h"
#include "cfdi/ui/frmCaptcha.h"
#include "platform/ui/ScriptedUser.h"
#include "runtime/Error.h"
#include "support/StampWritten.h"

namespace {

using Kind = ui::ScriptedUser::DialogStep::Kind;

// Covers asking for a confirmation key, from the window to the row that stores it. The first tests
// fill frmCaptcha directly, with a fetch that records each address and returns a fixed page or
// fails. The next group runs the ShowCaptcha service on a waiting document and reads back the
// status and key. The last group replaces the whole dialog with a recording function to check when
// a question is asked. Both replacements are global, so each TearDown puts back what its SetUp
// found.
class CaptchaDialog : public CancellationDb {
protected:
    void SetUp() override {
        CancellationDb::SetUp();
        // setFetch returns the function that was in use, which is kept for TearDown. The new one
        // holds a pointer to this fixture, so leaving it installed would let a later fetch reach a
        // destroyed object.
        previous = cfdi::frmCaptcha::setFetch([this](const std::string& address) {
            fetched.push_back(address);
            // The flag is read at every fetch, so a test can let the first one fail and the
            // refresh succeed.
            if (fails) rt::raise(5, "Sin conexión con " + address);
            return std::string("<p>Clave: <b>X7Q</b></p><script>alert(1)</script>");
        });
    }
    void TearDown() override {
        cfdi::frmCaptcha::setFetch(previous);
        CancellationDb::TearDown();
    }
    static void step(ui::ScriptedUser& user, Kind kind, const std::string& control, const std::string& value = {}) {
        user.addDialogStep({kind, *ui::parseControlName("frmCaptcha." + control), value});
    }

    std::vector<std::string> fetched;
    bool fails = false;

private:
    cfdi::frmCaptcha::Fetch previous;
};

// init() already makes the first fetch, so one press of Refresh brings the count to two. The key
// typed so far survives the refresh.
TEST_F(CaptchaDialog, ShowsTheMessageAndThePageAndRefreshes) {
    cfdi::frmCaptcha dialog;
    dialog.Msg = "Se requiere confirmación";
    dialog.URL = "https://pac.example/clave";
    dialog.init();
    // Cancelled is true as soon as the dialog is filled, so leaving it without confirming counts
    // as a cancel.
    EXPECT_TRUE(dialog.Cancelled);
    EXPECT_EQ(dialog.lblMsg->text().toStdString(), "Se requiere confirmación");
    EXPECT_TRUE(dialog.WebBrowser->toPlainText().contains(QStringLiteral("Clave: X7Q")));
    // With openLinks off, a click on a link in the page does not load another page into the area.
    EXPECT_FALSE(dialog.WebBrowser->openLinks());
    dialog.txtCaptcha->setText(QStringLiteral("abc"));
    dialog.cmdRefresh->click();
    EXPECT_EQ(fetched, (std::vector<std::string>{"https://pac.example/clave", "https://pac.example/clave"}));
    EXPECT_EQ(dialog.txtCaptcha->text().toStdString(), "abc");
}

TEST_F(CaptchaDialog, AFailingFetchShowsErrorAndAnEmptyArea) {
    fails = true;
    cfdi::frmCaptcha dialog;
    dialog.Msg = "Se requiere confirmación";
    dialog.URL = "https://pac.example/clave";
    // The fetch error does not escape from init(): it is reported in one message and the dialog
    // stays usable, with its own text in place.
    dialog.init();
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().title, "Error");
    EXPECT_NE(messages.last().text.find("Sin conexión con https://pac.example/clave"), std::string::npos);
    EXPECT_TRUE(dialog.WebBrowser->toPlainText().isEmpty());
    EXPECT_EQ(dialog.lblMsg->text().toStdString(), "Se requiere confirmación");
    // Refresh tries again.
    fails = false;
    dialog.cmdRefresh->click();
    EXPECT_TRUE(dialog.WebBrowser->toPlainText().contains(QStringLiteral("X7Q")));
}

// The editor's step: a document waiting for a key, the dialog filled by a scripted user.
class WaitingDocument : public CaptchaDialog {
protected:
    // The row starts with the old key 'vieja', so that a key left alone, a key emptied and a key
    // replaced give three different results.
    void SetUp() override {
        CaptchaDialog::SetUp();
        doc(7, 5, 1);
        exec(
            "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDStatusError, CFDResponseValue, "
            "CFDClaveConfirmacion) VALUES (7, -2, 'Capture la clave', 'https://pac.example/c', 'vieja')");
    }
    // The result is status and key joined, such as "-2/X7Q". IFNULL keeps a Null key from turning
    // the whole value Null and lets it be told apart from an empty one, which gives "-2/".
    std::string run(const std::vector<std::pair<Kind, std::pair<std::string, std::string>>>& steps) {
        std::ostringstream out;
        ui::ScriptedUser user(out);
        for (const auto& [kind, s] : steps) step(user, kind, s.first, s.second);
        ui::ScopedScriptedUser scoped(user);
        document::services().get<cfdi::CaptchaService>()->ShowCaptcha(7);
        return value(
            "SELECT CFDStatusID || '/' || IFNULL(CFDClaveConfirmacion, 'Null') FROM docDocumentCFD "
            "WHERE DocumentID = 7");
    }
};

TEST_F(WaitingDocument, TheKeyTypedIsStoredAndTheStatusKept) {
    EXPECT_EQ(run({{Kind::Set, {"txtCaptcha", "X7Q"}}, {Kind::Press, {"cmdOK", ""}}}), "-2/X7Q");
    // The page is fetched once, from the address stored in the row.
    EXPECT_EQ(fetched, std::vector<std::string>{"https://pac.example/c"});
}

// Confirming an empty box is an answer: it overwrites the old key with an empty text.
TEST_F(WaitingDocument, OkWithNothingTypedStoresAnEmptyKey) { EXPECT_EQ(run({{Kind::Press, {"cmdOK", ""}}}), "-2/"); }

TEST_F(WaitingDocument, CancelAfterTypingStoresNothing) {
    EXPECT_EQ(run({{Kind::Set, {"txtCaptcha", "X7Q"}}, {Kind::Press, {"cmdCancel", ""}}}), "-2/vieja");
}

TEST_F(WaitingDocument, NothingIsAskedForADocumentNotWaiting) {
    // The update needs no WHERE because document 7 has the only row. The stamp's columns are set
    // together with status 3.
    exec(
        "UPDATE docDocumentCFD SET CFDStatusID = 3, CFDIFolioFiscal = 'UUID-7', CFDFileXML='/cfdi/prueba.xml', "
        "CFDISelloDigitalSAT='sello-sat'");
    // The queued press is never used, since no dialog opens; the empty fetch list below confirms
    // it.
    EXPECT_EQ(run({{Kind::Press, {"cmdOK", ""}}}), "3/vieja");
    EXPECT_TRUE(fetched.empty());
}

}  // namespace
namespace {

// The step's decisions with a recording dialog in place of the window: who is asked, with what,
// and what the answer leaves in CFDClaveConfirmacion.
class CaptchaDecisions : public CancellationDb {
protected:
    void SetUp() override {
        CancellationDb::SetUp();
        // set() returns the service it replaces. The recording function reads answer when it is
        // called, so a test sets it before ShowCaptcha.
        previous = document::services().set<cfdi::CaptchaDialogService>(
            std::make_shared<testsupport::CaptchaDialogFn>([this](const std::string& msg, const std::string& url) {
                asked.push_back(msg + "|" + url);
                return answer;
            }));
        doc(7, 5, 1);
    }
    void TearDown() override {
        // The earlier service goes back before the fixture ends, because the recording function
        // points into it.
        document::services().set<cfdi::CaptchaDialogService>(std::move(previous));
        CancellationDb::TearDown();
    }
    std::vector<std::string> asked;
    std::optional<std::string> answer;

private:
    std::shared_ptr<cfdi::CaptchaDialogService> previous;
};

// A question needs all three: a document id other than 0, status -2 and a non-empty address. Each
// refused case breaks just one of them and has "X" ready as the answer, so a wrong question would
// change the key. An empty optional is a cancel and keeps 'vieja', while an empty text is a
// confirmed answer and replaces it.
TEST_F(CaptchaDecisions, OnlyASavedDocumentWaitingWithAnAddressIsAsked) {
    struct Case {
        const char* name;
        std::int32_t id;
        int status;
        const char* address;  // nullptr: Null
        std::optional<std::string> answer;
        bool asked;
        const char* key;  // CFDClaveConfirmacion afterwards
    } const cases[] = {
        {"new document", 0, -2, "https://pac.example/c", "X", false, "vieja"},
        {"no address", 7, -2, nullptr, "X", false, "vieja"},
        {"empty address", 7, -2, "", "X", false, "vieja"},
        {"status 0", 7, 0, "https://pac.example/c", "X", false, "vieja"},
        {"cancelled", 7, -2, "https://pac.example/c", std::nullopt, true, "vieja"},
        {"confirmed empty", 7, -2, "https://pac.example/c", "", true, ""},
        {"confirmed", 7, -2, "https://pac.example/c", "K9", true, "K9"},
        // Last: a stamped row is not deleted for the next case.
        {"status 3", 7, 3, "https://pac.example/c", "X", false, "vieja"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is written anew for each case, so every one starts from the key 'vieja'.
        exec("DELETE FROM docDocumentCFD");
        const testsupport::StampWritten stamp = testsupport::stampWritten(c.status, 7);
        exec(
            "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDStatusError, CFDResponseValue, "
            "CFDClaveConfirmacion" +
                stamp.columns + ") VALUES (7, ?, 'Capture la clave', ?, 'vieja'" + stamp.values + ")",
            {rt::Variant(c.status), c.address ? rt::Variant(c.address) : rt::Variant::null()});
        asked.clear();
        answer = c.answer;
        cfdi::ShowCaptcha(c.id);
        // Message and address are joined with a bar, so a single comparison checks both values and
        // the number of questions.
        EXPECT_EQ(asked, c.asked ? std::vector<std::string>{"Capture la clave|https://pac.example/c"}
                                 : std::vector<std::string>{});
        EXPECT_EQ(value("SELECT CFDClaveConfirmacion || '/' || CFDStatusID FROM docDocumentCFD WHERE DocumentID = 7"),
                  std::string(c.key) + "/" + std::to_string(c.status));
    }
}

TEST_F(CaptchaDecisions, ADatabaseWithoutTheAddressColumnHasNoConfirmationStep) {
    // The row goes in while the column still exists, with the status and address that would lead
    // to a question. Only the missing column can then explain why nobody is asked.
    exec(
        "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDResponseValue) VALUES (7, -2, "
        "'https://pac.example/c')");
    // An older database: without the column, nor the rule that keeps a stamp's columns (made later).
    exec("DROP TRIGGER whole_docDocumentCFD");
    exec("ALTER TABLE docDocumentCFD DROP COLUMN CFDResponseValue");
    answer = "X";
    cfdi::ShowCaptcha(7);
    EXPECT_TRUE(asked.empty());
}

}  // namespace
