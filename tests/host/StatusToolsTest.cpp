// The tools over the host's selection: extra status (with a stand-in dialog; the real one is
// tested under tests/host/ui), the two authorization levels and the reactivation of cancelled
// documents.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "ToolsTestSupport.h"
#include "host/StatusTools.h"
#include "support/ErrorNumber.h"
#include "support/ServiceStandIns.h"

using ui::MsgIcon;
using ui::MsgResult;

namespace {

// ---- Extra status ---------------------------------------------------------------------------------

class ChangeStatus : public toolstest::ToolsDatabase {
protected:
    void SetUp() override {
        ToolsDatabase::SetUp();
        for (int id : {1, 2, 3, 4})
            exec("INSERT INTO docDocument (DocumentID, ModuleID, StatusExtraID) VALUES (?, 21, 1)", {rt::Variant(id)});
        previous =
            document::services().set<document::StatusDialogService>(std::make_shared<testsupport::StatusDialogFn>(
                [this](const std::string& group) -> std::optional<std::int32_t> {
                    // The lambda reads answer when the dialog is called, so a test may set it
                    // after SetUp. The recorded groups show both whether the dialog was opened and
                    // with which text.
                    groups.push_back(group);
                    return answer;
                }));
    }
    void TearDown() override {
        document::services().set<document::StatusDialogService>(std::move(previous));
        ToolsDatabase::TearDown();
    }
    // The inner ordering puts the statuses in document order, so "7,1,7,7" reads as document 2
    // being left alone.
    std::string statuses() {
        return value(
            "SELECT GROUP_CONCAT(StatusExtraID, ',') FROM (SELECT StatusExtraID FROM docDocument "
            "ORDER BY DocumentID)");
    }
    void run(std::int32_t module = 21) { document::ChangeDocumentStatus(module); }

    std::shared_ptr<document::StatusDialogService> previous;
    std::vector<std::string> groups;
    // No value stands for a dialog closed without a choice.
    std::optional<std::int32_t> answer;
};

TEST_F(ChangeStatus, TheChosenStatusGoesToEverySelectedDocument) {
    parameter(21, "StatusExtraComboGroup", "Estatus O'Brien");
    // Blanks and the empty entry between the commas are passed over, which leaves documents 1, 3
    // and 4.
    document::moduleState().AllIDs = " 1, 3,,4 ";
    answer = 7;
    run();
    EXPECT_EQ(groups, std::vector<std::string>{"Estatus O'Brien"});  // the group reaches the dialog as written
    EXPECT_EQ(statuses(), "7,1,7,7");
    EXPECT_EQ(messages.count(), 0u);
    // The selection text is not tidied up or cleared, and MustRefreshList stays 0, unlike after a
    // reactivation, which sets it to -1.
    EXPECT_EQ(document::moduleState().AllIDs, " 1, 3,,4 ");
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

TEST_F(ChangeStatus, NothingWithoutSelectionParameterOrChoice) {
    struct Case {
        const char* name;
        std::string allIds;
        std::optional<std::string> group;  // the module parameter, when the module has it
        bool dialogShown;
        bool missingMessage;
    };
    // A list of blanks and commas counts as empty and ends without any message. A parameter that
    // is absent and one that is empty lead to the same message, and the dialog is not opened for
    // either.
    const std::vector<Case> cases = {
        {"empty selection", " , ", "Estatus", false, false},
        {"no parameter", "1,2", std::nullopt, false, true},
        {"empty parameter", "1,2", "", false, true},
        {"dialog closed", "1,2", "Estatus", true, false},
    };
    for (const Case& c : cases) {
        // Parameter rows outlast a case, so they are removed first; otherwise the "no parameter"
        // case would still find the group of the case before it.
        exec("DELETE FROM engModuleParameter");
        // A case without a group leaves the row out altogether, whereas an empty text writes a row
        // with an empty value.
        if (c.group) parameter(21, "StatusExtraComboGroup", *c.group);
        document::moduleState().AllIDs = c.allIds;
        groups.clear();
        messages.clear();
        answer.reset();
        run();
        EXPECT_EQ(groups.size(), c.dialogShown ? 1u : 0u) << c.name;
        EXPECT_EQ(statuses(), "1,1,1,1") << c.name;
        if (c.missingMessage) {
            // Exactly one message must exist before its text, title and icon are read.
            ASSERT_EQ(messages.count(), 1u) << c.name;
            EXPECT_EQ(messages.last().text, "No se han definido parámetros de estatus para el módulo");
            EXPECT_EQ(messages.last().title, "Documento");
            EXPECT_EQ(messages.last().icon, MsgIcon::Information);
        } else {
            EXPECT_EQ(messages.count(), 0u) << c.name;
        }
    }
}

TEST_F(ChangeStatus, TheParameterOfAnotherModuleDoesNotCount) {
    // The parameter belongs to module 22 and the tool runs for 21. The answer 7 is ready, so
    // opening the dialog by mistake would show up in the statuses.
    parameter(22, "StatusExtraComboGroup", "Estatus");
    document::moduleState().AllIDs = "1";
    answer = 7;
    run(21);
    EXPECT_TRUE(groups.empty());
    EXPECT_EQ(statuses(), "1,1,1,1");
    // The one message is the notice that the module has no status parameter.
    EXPECT_EQ(messages.count(), 1u);
}

// ---- Authorization --------------------------------------------------------------------------------

class Authorization : public toolstest::ToolsDatabase {
protected:
    void SetUp() override {
        ToolsDatabase::SetUp();
        // 10 and 13 hold nothing, 11 holds level 1, 12 holds level 2.
        const char* held = "'2026-01-01 00:00:00', 5";
        const char* none = "NULL, 0";
        // The texts held and none each fill two columns, the date and the user, so a row reads
        // flag, pair, flag, pair. Document 13 has no folio, which lets the tests grant an
        // authorization to a document without one.
        exec(std::string("INSERT INTO docDocument (DocumentID, ModuleID, Folio, Authorized, AuthorizedOn, "
                         "AuthorizedBy, Authorized2, Authorized2On, Authorized2By) VALUES ") +
             "(10, 21, 'A10', 0, " + none + ", 0, " + none + "), " + "(11, 21, 'A11', -1, " + held + ", 0, " + none +
             "), " + "(12, 21, 'A12', 0, " + none + ", -1, " + held + "), " + "(13, 21, NULL, 0, " + none + ", 0, " +
             none + ")");
    }
    // "<flag>/<on>/<by> <flag2>/<on2>/<by2>" with the dates as "-" (none), "old" or "now".
    std::string state(int id) {
        // A Null comes back from value as the text "NULL". A date equal to kNow was written by the
        // tool under test, while the seeded 2026-01-01 reads as "old", so a grant left alone can
        // be told from one written again.
        const auto date = [&](const std::string& column) {
            const std::string v =
                value("SELECT " + column + " FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)});
            return v == "NULL" ? std::string("-") : v == kNow ? std::string("now") : std::string("old");
        };
        // The suffix selects the column set: an empty one reads Authorized, AuthorizedOn and
        // AuthorizedBy, and "2" reads the Authorized2 columns. Document 11 starts as "True/old/5
        // False/-/0".
        const auto level = [&](const std::string& n) {
            return value("SELECT Authorized" + n + " FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)}) + "/" +
                   date("Authorized" + n + "On") + "/" +
                   value("SELECT Authorized" + n + "By FROM docDocument WHERE DocumentID = ?", {rt::Variant(id)});
        };
        return level("") + " " + level("2");
    }
};

TEST_F(Authorization, GrantsAndWithdrawsByTheTableAndCountsTheUpdatedDocuments) {
    const std::string untouched10 = "False/-/0 False/-/0", held11 = "True/old/5 False/-/0",
                      held12 = "False/-/0 True/old/5";
    const std::string q11 = "El documento A11 tiene autorización 1. ¿Desea quitar esta autorización?";
    const std::string q12 = "El documento A12 tiene autorización 2. ¿Desea quitar esta autorización?";
    struct Case {
        std::int16_t level;
        std::string allIds;
        std::vector<MsgResult> answers;
        std::vector<std::string> before;  // messages and questions before the summary
        std::string summary;
        std::map<int, std::string> states;
    };
    // The same command grants a level that is not held and, after a Yes, withdraws one that is.
    // For "10, 99 ,13,11" documents 10 and 13 are granted without a question, 99 has no row and 11
    // is withdrawn after the single Yes, which makes three updated. The summary has separate
    // wordings for none, one and several.
    const std::vector<Case> cases = {
        // Level 1 on a document holding level 2: told, unchanged, not counted.
        {1, "12", {}, {"El documento A12 cuenta con Autorización 2"}, "Ningún documento actualizado", {{12, held12}}},
        {1, "11", {MsgResult::No}, {q11}, "Ningún documento actualizado", {{11, held11}}},
        {1, "11", {MsgResult::Yes}, {q11}, "Un documento actualizado", {{11, "False/-/0 False/-/0"}}},
        // An id without a row is passed over silently; the rest count.
        {1,
         "10, 99 ,13,11",
         {MsgResult::Yes},
         {q11},
         "3 documentos actualizados",
         {{10, "True/now/1 False/-/0"}, {13, "True/now/1 False/-/0"}, {11, "False/-/0 False/-/0"}}},
        // Level 2 looks only at level 2.
        {2, "11", {}, {}, "Un documento actualizado", {{11, "True/old/5 True/now/1"}}},
        {2, "12", {MsgResult::No}, {q12}, "Ningún documento actualizado", {{12, held12}}},
        {2,
         "12,10",
         {MsgResult::Yes},
         {q12},
         "2 documentos actualizados",
         {{12, "False/-/0 False/-/0"}, {10, "False/-/0 True/now/1"}}},
        {2, "99", {}, {}, "Ningún documento actualizado", {{10, untouched10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + ": " + c.allIds);
        // The writes of one case stay in the table, so all documents are cleared first and then 11
        // and 12 get their levels back, as SetUp left them.
        exec(
            "UPDATE docDocument SET Authorized = 0, AuthorizedOn = NULL, AuthorizedBy = 0, Authorized2 = 0, "
            "Authorized2On = NULL, Authorized2By = 0");
        exec(
            "UPDATE docDocument SET Authorized = -1, AuthorizedOn = '2026-01-01 00:00:00', AuthorizedBy = 5 "
            "WHERE DocumentID = 11");
        exec(
            "UPDATE docDocument SET Authorized2 = -1, Authorized2On = '2026-01-01 00:00:00', Authorized2By = 5 "
            "WHERE DocumentID = 12");
        messages.clear();
        // Answers must be queued before the tool runs, because its questions are answered during
        // the call.
        for (MsgResult a : c.answers) messages.queueAnswer(a);
        document::moduleState().AllIDs = c.allIds;

        // Level 2 has its own entry point without an argument, while level 1 goes through
        // EditAuthorized with the level passed in.
        if (c.level == 2)
            document::EditAuthorized2();
        else
            document::EditAuthorized(c.level);

        // One summary follows the expected messages. The assertion also guards the indexing in the
        // loop below, which relies on that many entries being there.
        ASSERT_EQ(messages.count(), c.before.size() + 1);
        for (std::size_t i = 0; i < c.before.size(); ++i) {
            EXPECT_EQ(messages.entries()[i].text, c.before[i]);
            EXPECT_EQ(messages.entries()[i].title, "Documento");
            // The wording tells the two kinds apart: a text with "¿Desea" must be a Yes/No
            // question, and the others are plain information with an Ok button.
            const bool question = c.before[i].find("¿Desea") != std::string::npos;
            EXPECT_EQ(messages.entries()[i].icon, question ? MsgIcon::Question : MsgIcon::Information);
            EXPECT_EQ(messages.entries()[i].buttons, question ? ui::MsgButtons::YesNo : ui::MsgButtons::Ok);
        }
        EXPECT_EQ(messages.last().text, c.summary);
        EXPECT_EQ(messages.last().title, "Documento");
        EXPECT_EQ(messages.last().icon, MsgIcon::Information);
        // Both counts at zero mean that questions and queued answers matched one to one: no
        // question lacked an answer, and no expected question was left out.
        EXPECT_EQ(messages.unanswered(), 0u);
        EXPECT_EQ(messages.pendingAnswers(), 0u);
        for (const auto& [id, expected] : c.states) EXPECT_EQ(state(id), expected) << id;
        // The host's selection is left as the host set it.
        EXPECT_EQ(document::moduleState().AllIDs, c.allIds);
    }
}

TEST_F(Authorization, AnEmptySelectionDoesNothingAndABadIdChangesNothing) {
    // An empty list shows not even the summary, unlike a list whose ids have no row, which reports
    // that no document was updated.
    document::moduleState().AllIDs = "";
    document::EditAuthorized(1);
    EXPECT_EQ(messages.count(), 0u);

    // The bad id stands last, so documents 10 and 13 would already be authorized if the tool wrote
    // as it read the list.
    document::moduleState().AllIDs = "10,13,1x";
    try {
        document::EditAuthorized(1);
        // Reached only when no error is thrown. The number is checked in the handler, so another
        // kind of rt::Error fails the test as well.
        ADD_FAILURE() << "a non-numeric id must fail";
    } catch (const rt::Error& e) {
        EXPECT_EQ(e.number(), rt::err::TypeMismatch);
    }
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(state(10), "False/-/0 False/-/0");
    EXPECT_EQ(state(13), "False/-/0 False/-/0");
}

// In a collection module the selection names financial operations: the document tools refuse
// rather than change the documents of the same numbers.
TEST_F(Authorization, TheDocumentToolsRefuseTheSelectionOfACollectionModule) {
    document::moduleState().PrimaryKey = "FinancialOperationID";
    // Documents 10 and 11 do exist, so a tool that took these operation numbers for document ids
    // would visibly change them.
    document::moduleState().AllIDs = "10,11";
    std::int32_t module = 248;
    // With a Yes waiting, a tool that wrongly asked about document 11 would go on to withdraw its
    // authorization, and the state check would catch it.
    messages.queueAnswer(MsgResult::Yes);
    document::EditAuthorized(1);
    document::EditAuthorized2();
    document::ActivateMultipleDocument();
    document::ChangeDocumentStatus(module);
    // The key is set back before the checks, because a failing ASSERT leaves the function at once
    // and would skip a later reset.
    document::moduleState().PrimaryKey = "DocumentID";
    EXPECT_EQ(state(10), "False/-/0 False/-/0");
    EXPECT_EQ(state(11), "True/old/5 False/-/0");
    // Four tools were called, and each must refuse with exactly one message.
    ASSERT_EQ(messages.count(), 4u);
    for (const auto& e : messages.entries())
        EXPECT_EQ(e.text,
                  "Este comando trabaja con documentos; los registros de este módulo son operaciones "
                  "financieras.");
}

TEST_F(Authorization, AFailureAtTheSecondDocumentWritesNothingAndShowsNoSummary) {
    // The trigger makes the database reject the update of document 13, while document 10, which
    // comes first in the list, can be updated.
    exec(
        "CREATE TRIGGER refuseThirteen BEFORE UPDATE ON docDocument WHEN NEW.DocumentID = 13 BEGIN "
        "SELECT RAISE(ABORT, 'documento bloqueado'); END");
    document::moduleState().AllIDs = "10,13";
    // The failure reaches the caller as an error and is not turned into a message.
    EXPECT_EQ(errorOf([] { document::EditAuthorized(1); }), engine::DatabaseError);
    EXPECT_EQ(messages.count(), 0u);
    // Document 10 must be without authorization again, so the selection is written as a whole or
    // not at all.
    EXPECT_EQ(state(10), "False/-/0 False/-/0");
    EXPECT_EQ(state(13), "False/-/0 False/-/0");
}

// Answers the questions as the recorder does, but first lets another user change the documents:
// what changes between the question and the write.
class AnswerAfterAnotherUser : public ui::IMessageService {
public:
    // The recorder is held by reference, so it must outlive this object.
    AnswerAfterAnotherUser(ui::MessageRecorder& recorder, std::function<void()> meanwhile)
        : recorder_(recorder), meanwhile_(std::move(meanwhile)) {}
    ui::MsgResult show(const ui::MessageRequest& request) override {
        // Anything with buttons other than Ok counts as a question. The exchange empties the
        // callback before running it, so the other user's change happens once, at the first
        // question, and before the answer is given.
        if (request.buttons != ui::MsgButtons::Ok && meanwhile_) std::exchange(meanwhile_, {})();
        return recorder_.show(request);
    }
    std::string input(std::string_view prompt, std::string_view title, std::string_view text) override {
        return recorder_.input(prompt, title, text);
    }

private:
    ui::MessageRecorder& recorder_;
    std::function<void()> meanwhile_;
};

// The user is asked about document 11's level 1 and answers yes; while the question is open,
// another user changes the document. The write decides again on what the document holds then.
TEST_F(Authorization, ADocumentChangedWhileTheQuestionIsOpenIsDecidedAgain) {
    const std::string q11 = "El documento A11 tiene autorización 1. ¿Desea quitar esta autorización?";
    struct Case {
        const char* name;
        const char* meanwhile;  // what the other user writes
        std::vector<std::string> shown;
        std::string state11;
    };
    // In both cases the user has agreed to withdraw level 1, but by the time of the write it is no
    // longer there. The outcome follows the row as it stands then: the first document is granted
    // again by user 1, and the second keeps the level 2 given by user 7 and is not counted.
    const std::vector<Case> cases = {
        // Withdrawn meanwhile: nothing left to withdraw; decided again, it is granted.
        {"withdrawn",
         "UPDATE docDocument SET Authorized = 0, AuthorizedOn = NULL, AuthorizedBy = 0 WHERE DocumentID = 11",
         {q11, "Un documento actualizado"},
         "True/now/1 False/-/0"},
        // Moved to level 2 meanwhile: level 1 is left alone.
        {"moved to level 2",
         "UPDATE docDocument SET Authorized = 0, AuthorizedOn = NULL, AuthorizedBy = 0, Authorized2 = -1, "
         "Authorized2On = '2026-01-01 00:00:00', Authorized2By = 7 WHERE DocumentID = 11",
         {q11, "El documento A11 cuenta con Autorización 2", "Ningún documento actualizado"},
         "False/-/0 True/old/7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The row left by the case before is put back to level 1 held by user 5, which is what
        // makes the tool ask its question.
        exec(
            "UPDATE docDocument SET Authorized = -1, AuthorizedOn = '2026-01-01 00:00:00', AuthorizedBy = 5, "
            "Authorized2 = 0, Authorized2On = NULL, Authorized2By = 0 WHERE DocumentID = 11");
        // A trigger counts the writes that leave level 1 as it was.
        exec("CREATE TEMP TABLE IF NOT EXISTS idleWrites (DocumentID INTEGER)");
        // This must follow the reset above: from the second case on the trigger already exists, so
        // a reset that leaves the flag as it was would itself be counted.
        exec("DELETE FROM idleWrites");
        // Withdrawing an authorization that is already gone would write the flag over an equal
        // value. The final state alone might hide such a write, so the trigger records it. The
        // other user's updates turn -1 into 0 and are not counted.
        exec(
            "CREATE TEMP TRIGGER IF NOT EXISTS countIdleWrites AFTER UPDATE OF Authorized ON docDocument "
            "WHEN OLD.Authorized = NEW.Authorized BEGIN INSERT INTO idleWrites VALUES (NEW.DocumentID); END");
        messages.clear();
        messages.queueAnswer(MsgResult::Yes);
        const std::string meanwhile = c.meanwhile;
        // The callback refers to the local text, which is declared first and so lives longer than
        // the object using it.
        AnswerAfterAnotherUser answering(messages, [&] { exec(meanwhile); });
        // Declared after answering and therefore destroyed before it, so the scope ends while the
        // service it was given still exists.
        ui::ScopedMessageService scope(answering);
        document::moduleState().AllIDs = "11";
        document::EditAuthorized(1);
        std::vector<std::string> shown;
        for (const auto& e : messages.entries()) shown.push_back(e.text);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(messages.pendingAnswers(), 0u);
        EXPECT_EQ(state(11), c.state11);
        // Zero rows show that the tool made no write to level 1 that left its flag unchanged.
        EXPECT_EQ(value("SELECT Count(*) FROM idleWrites"), "0");
    }
}

// ---- Reactivation ---------------------------------------------------------------------------------

class Reactivation : public toolstest::ToolsDatabase {
protected:
    void SetUp() override {
        ToolsDatabase::SetUp();
        // Module 9021 issues customer invoices, module 9031 receives supplier invoices.
        parameter(9021, "DocumentTypeID", "5");
        parameter(9021, "DocRecipient", "1");
        parameter(9031, "DocumentTypeID", "5");
        parameter(9031, "DocRecipient", "2");
        // 1: cancelled customer invoice whose CFDi cancellation is in process (2), Comments Null.
        // 2: cancelled supplier invoice with comments. 3: CFDi cancelled for good (3).
        // 4: not cancelled. 5: not cancelled, without folio.
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, FolioPrefix, Folio, CancelledOn, "
            "CancelledBy, CancellationReasonID, Comments) VALUES "
            "(1, 9021, 5, 'F', '1', '2026-12-01 09:00:00', 3, 4, NULL), "
            "(2, 9031, 5, 'P', '2', '2026-12-01 09:00:00', 3, 2, 'Nota'), "
            "(3, 9021, 5, 'F', '3', '2026-12-01 09:00:00', 3, 4, NULL), "
            "(4, 9021, 5, NULL, 'F4', NULL, 0, 0, NULL), "
            "(5, 9021, 5, NULL, NULL, NULL, NULL, 0, NULL)");
        // Documents 1 and 2 share cancellation status 2, so a different outcome for them must come
        // from their modules. Document 5 has no row here.
        exec(
            "INSERT INTO docDocumentCFD (DocumentID, CFDCancelledStatusID, CFDStatusID, CFDIFolioFiscal, CFDFileXML, "
            "CFDISelloDigitalSAT) VALUES (1, 2, 0, Null, Null, Null), (2, 2, 0, Null, Null, Null), "
            "(3, 3, 3, '5F2A1C3E-0000-4000-8000-000000000003', '/cfdi/3.xml', 'sello-sat'), "
            "(4, 0, 0, Null, Null, Null)");
        // The serial numbers were cancelled along with documents 1 and 2, so a reactivation has to
        // release them too.
        exec(
            "INSERT INTO docDocumentSerialNumber (DocumentID, SerialNumber, CancelledOn, CancelledBy) VALUES "
            "(1, 'S-1', '2026-12-01 09:00:00', 3), (2, 'S-2', '2026-12-01 09:00:00', 3)");
    }
    // Gives documents and serial numbers as one text, so a single comparison shows any change to
    // them. A document reads as id:date/user/reason/comments, and the serial numbers follow after
    // a bar. The IFNULL calls are needed because joining a Null makes the whole row Null, and
    // GROUP_CONCAT would then drop it without a trace.
    std::string snapshot() {
        return value(
                   "SELECT GROUP_CONCAT(r, ';') FROM (SELECT DocumentID || ':' || IFNULL(CancelledOn, '-') || '/' || "
                   "IFNULL(CancelledBy, '-') || '/' || CancellationReasonID || '/' || IFNULL(Comments, '-') AS r "
                   "FROM docDocument ORDER BY DocumentID)") +
               " | " +
               value(
                   "SELECT GROUP_CONCAT(r, ';') FROM (SELECT SerialNumber || ':' || IFNULL(CancelledOn, '-') || '/' "
                   "|| IFNULL(CancelledBy, '-') AS r FROM docDocumentSerialNumber ORDER BY SerialNumber)");
    }
    // The apostrophe in the user name would break a statement that pasted the note in unescaped.
    std::string note() const { return std::string("Documento reactivado por Ana O'Neil Fecha: ") + kNow; }
};

TEST_F(Reactivation, RefusalsCoverTheWholeSelectionBeforeAnythingIsWritten) {
    struct Case {
        std::string allIds;
        bool cfdi;
        std::string text;
        std::string title;
    };
    // Document 2 can be reactivated by itself, so the lists that begin with it show that one
    // refused entry holds back the others. Refused documents are gathered into one message and
    // named by prefix and folio, or by id when there is no folio, as in "F4" and "ID: 5". Document
    // 1 is refused here because CFDi is switched on.
    const std::vector<Case> cases = {
        {"2,3", false,
         "Los siguientes documentos no se pueden reactivar porque el SAT ya canceló su CFDi:\r\n\r\nF3\r\n",
         "Documento"},
        {"2, 4,5", false,
         "Los siguientes documentos no se pueden reactivar porque NO están cancelados:\r\n\r\nF4\r\nID: 5\r\n",
         "Documento"},
        {"2,1", true, "No se puede reactivar el documento F1", "CFD"},
        {" , ", false, "Tiene que seleccionar al menos un documento", "Documento"},
        {"2,x", false, "El identificador \"x\" de la lista no es un número.", "Reactivar documentos cancelados"},
    };
    // Taken once for all cases: none of them may write, so they share the same starting point.
    const std::string before = snapshot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.allIds);
        messages.clear();
        tools->calls.clear();
        // Reset for each case so that the check at the end sees only what this run did.
        document::moduleState().MustRefreshList = 0;
        document::moduleState().CFDIEnabled = c.cfdi;
        document::moduleState().AllIDs = c.allIds;
        document::ActivateMultipleDocument();
        ASSERT_EQ(messages.count(), 1u);
        EXPECT_EQ(messages.last().text, c.text);
        EXPECT_EQ(messages.last().title, c.title);
        EXPECT_EQ(messages.last().icon, MsgIcon::Information);
        EXPECT_EQ(snapshot(), before);
        // A refusal must come before any stock is touched, not just before the documents are
        // written.
        EXPECT_TRUE(tools->calls.empty());
        EXPECT_EQ(document::moduleState().MustRefreshList, 0);
    }
}

TEST_F(Reactivation, ReactivatesAllWithTheNoteAndCountsTheirStockAgain) {
    // Without CFDi the customer invoice in cancellation comes back too.
    document::moduleState().CFDIEnabled = false;
    // Both documents lose their cancellation date and user, and the reason goes back to 0. The
    // note is joined straight onto "Nota" with no separator, and documents 3 to 5, which are not
    // in the list, keep their values.
    document::moduleState().AllIDs = "1, 2";
    document::ActivateMultipleDocument();
    EXPECT_EQ(messages.count(), 0u);
    // A Null Comments takes the note; the user name with its apostrophe is kept as written.
    EXPECT_EQ(snapshot(), "1:-/-/0/" + note() + ";2:-/-/0/Nota" + note() +
                              ";3:2026-12-01 09:00:00/3/4/-;4:-/0/0/-;5:-/-/0/- | S-1:-/-;S-2:-/-");
    // Stock is affected once for each document, in the order of the list.
    EXPECT_EQ(tools->calls, (std::vector<std::string>{"AffectStock(1)", "AffectStock(2)"}));
    // The value -1 appears after a successful reactivation; refusals and failures leave 0.
    EXPECT_EQ(document::moduleState().MustRefreshList, -1);
    EXPECT_EQ(document::moduleState().AllIDs, "1, 2");
}

// One sale, one invoice: a cancelled customer invoice stays cancelled while its sale has another
// live one, which the refusal names; once that one is cancelled too, it comes back.
TEST_F(Reactivation, ACancelledInvoiceOfASaleInvoicedAgainStaysCancelled) {
    // CFDi is off, so the refusal below can come only from the sale being invoiced again.
    document::moduleState().CFDIEnabled = false;
    exec("INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES (20, 9022, 3, 1)");
    // Documents 21 and 22 both name sale 20 as their source; 21 is cancelled and 22 is not.
    exec(
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, SourceDocumentID, FolioPrefix, "
        "Folio, CancelledOn, CancelledBy) VALUES (21, 9021, 5, 1, 20, 'F', '8', '2026-12-01 09:00:00', 3), (22, 9021, "
        "5, 1, 20, 'F', '9', NULL, NULL)");
    const std::string before = snapshot();
    document::moduleState().AllIDs = "21";
    document::ActivateMultipleDocument();
    ASSERT_EQ(messages.count(), 1u);
    // The start and the end of the text are compared, and the words between them are left open.
    EXPECT_TRUE(messages.last().text.starts_with("No se puede reactivar ")) << messages.last().text;
    EXPECT_TRUE(
        messages.last().text.ends_with(" F8 porque el documento de origen ya se copió a Factura F9 "
                                       "anteriormente."))
        << messages.last().text;
    EXPECT_EQ(snapshot(), before);

    messages.clear();
    // With 22 cancelled as well, no live invoice of the sale remains. The selection still holds
    // 21, so the second call repeats the first under the new conditions.
    exec("UPDATE docDocument SET CancelledOn = '2026-12-02 09:00:00', CancelledBy = 3 WHERE DocumentID = 22");
    document::ActivateMultipleDocument();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(value("SELECT CancelledOn FROM docDocument WHERE DocumentID = 21"), "NULL");
}

TEST_F(Reactivation, ASupplierInvoiceIsNotHeldByTheCfdiCancellation) {
    // Document 2 has the same cancellation status 2 that makes document 1 be refused with CFDi on,
    // yet it comes back because it is a supplier invoice.
    document::moduleState().CFDIEnabled = true;
    document::moduleState().AllIDs = "2";
    document::ActivateMultipleDocument();
    EXPECT_EQ(messages.count(), 0u);
    EXPECT_EQ(value("SELECT CancelledBy FROM docDocument WHERE DocumentID = 2"), "NULL");
}

TEST_F(Reactivation, TheEnginesStockMovementsOfAReactivatedSaleCountAgain) {
    // The real engine this time: its stock rebuild runs inside the reactivation.
    document::moduleState().EngineObject = rt::Variant(rt::ObjectRef(eng));
    // With -1 the document takes stock out: a quantity of 3 appears as -3 in the movements.
    parameter(9021, "StockAffectation", "-1");
    exec("INSERT INTO orgDepot (DepotID, DepotName) VALUES (1, 'A')");
    exec(
        "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, ProductTypeID, Unit) VALUES "
        "(1, 'T1', 'Tornillo', 1, 'Pieza')");
    // The item below carries depot 0 while the expected movement is in depot 1, the one set here
    // on the document.
    exec(
        "UPDATE docDocument SET DepotID = 1, DocRecipientID = 1, DateDocument = '2026-12-01 00:00:00' "
        "WHERE DocumentID = 1");
    exec(
        "INSERT INTO docDocumentItem (DocumentID, ProductID, Quantity, Unit, CostPrice, DepotID) "
        "VALUES (1, 1, 3, 'Pieza', 10, 0)");
    // The rows as the cancellation left them.
    exec(
        "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity, UnitCost, Cancelled) "
        "VALUES (1, 1, 1, -3, 10, -1)");
    document::moduleState().AllIDs = "1";
    document::ActivateMultipleDocument();
    EXPECT_EQ(messages.count(), 0u) << messages.last().text;
    // Exactly one row is expected: product 1, depot 1, quantity -3.0 and no longer cancelled. A
    // second movement beside the old one would lengthen the text and fail the comparison.
    EXPECT_EQ(value("SELECT GROUP_CONCAT(r, ';') FROM (SELECT ProductID || '/' || DepotID || '/' || Quantity || '/' "
                    "|| CAST(Cancelled AS INTEGER) AS r FROM orgProductKardex WHERE DocumentID = 1)"),
              "1/1/-3.0/0");
}

TEST_F(Reactivation, AFailureWhileWritingUndoesTheWholeReactivation) {
    // The failure comes at the second document, when the first has already had its turn.
    tools->failAffectStockOn = 2;
    document::moduleState().AllIDs = "1,2";
    const std::string before = snapshot();
    document::ActivateMultipleDocument();
    ASSERT_EQ(messages.count(), 1u);
    // Unlike the authorization tools, which let the error through, this one shows the error text
    // as a message under its own title.
    EXPECT_EQ(messages.last().text, "Fallo del kardex");
    EXPECT_EQ(messages.last().title, "Reactivar documentos cancelados");
    // An equal snapshot means that document 1 and its serial number are cancelled again too, so
    // the reactivation is kept or undone as a whole.
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(document::moduleState().MustRefreshList, 0);
}

}  // namespace
