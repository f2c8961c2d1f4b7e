// The payment terms on the real editor of the demo invoice module (document 6: 7,134.00 for
// CONSTRUCCIONES DEL NORTE, term 3, no stored agenda): the term choice and its legend and
// interest line, the agenda dialog driven by a scripted user, the agenda's save step, and the
// payment-calendar mail through the report component into the compose layer.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "EditorWindowTest.h"
#include "editor/SendDocumentPaymentCalendar.h"
#include "editor/ui/ItemsGridController.h"
#include "editor/ui/PaymentTermsController.h"
#include "finance/clsDocumentPaymentAgenda.h"
#include "finance/clsDocumentPaymentAgendas.h"
#include "host/ExecuteFunction.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/office/MailMessage.h"
#include "platform/ui/NullableDateTimeEdit.h"
#include "platform/ui/ScriptControls.h"
#include "platform/ui/ScriptedUser.h"
#include "platform/ui/UnboundGrid.h"
#include "runtime/Convert.h"
#include "runtime/Format.h"
#include "support/ServiceStandIns.h"

namespace {

// Helpers for reaching the editor's controls by name and reading its agenda. The casts are
// unchecked, so a name passed in must belong to an existing control of the expected type.
class PaymentTerms : public editortest::EditorWindow {
protected:
    void SetUp() override {
        editortest::EditorWindow::SetUp();
        // The interest line carries no product: the demo's invoice module serves here as a company's that
        // does not stamp, whose save takes it.
        exec("UPDATE orgBusinessEntityCFD SET CFDIBusinessEntityID = 0");
    }
    ui::ItemDataCombo& combo(editor::ucGeneral& p, const char* name) {
        return *static_cast<ui::ItemDataCombo*>(p.control(name));
    }
    // Term 0 stands for no selection and becomes list index -1. Other values are looked up as item
    // data, so -1 here finds the "Personalizado" entry and does not clear the combo.
    void pickTerm(editor::ucGeneral& p, std::int32_t term) {
        ui::ItemDataCombo& c = combo(p, "cboPaymentTerms");
        c.setListIndex(term == 0 ? -1 : c.findItemData(term));
    }
    void setDate(editor::ucGeneral& p, const char* name, const char* date) {
        // A null pointer empties the date box, which is how a case says that there is no delivery
        // date.
        static_cast<ui::NullableDateTimeEdit*>(p.control(name))
            ->setVariantValue(date ? rt::Variant(date) : rt::Variant::null());
    }
    // A space follows every date, the last one included, so the expected strings end in a space
    // too.
    std::string agendaDates(editor::ucGeneral& p) {
        std::string out;
        for (const auto& row : p.paymentTerms().PaymentAgendas())
            out += rt::Format(row->DatePayment, "yyyy-mm-dd") + " ";
        return out;
    }
    double agendaSum(editor::ucGeneral& p) {
        double sum = 0;
        for (const auto& row : p.paymentTerms().PaymentAgendas()) sum += row->Total;
        return sum;
    }
    rt::Variant scalar(const std::string& sql) { return db->ExecuteScalar(sql); }
    bool windowFlag(const char* name) {
        return rt::CBool(rt::getProperty(rt::Variant(rt::ObjectRef(current())), name));
    }
    // Runs `action` with a scripted user following `steps` ("Owner.control=value", "!Owner.control"
    // to press, "?Owner.control" to print); returns what the user saw.
    std::string scripted(const std::vector<std::string>& steps, const std::function<void()>& action) {
        // "!frmPaymentsAgenda.cmdOK" becomes a Press of that control, a leading "?" a Print, and
        // anything else a Set that is split at the first "=", so a value may itself contain one.
        // With no steps the agenda dialog ends as cancelled.
        std::ostringstream out;
        ui::ScriptedUser user(out);
        using Kind = ui::ScriptedUser::DialogStep::Kind;
        for (const std::string& s : steps) {
            const Kind kind = s[0] == '!' ? Kind::Press : s[0] == '?' ? Kind::Print : Kind::Set;
            const std::string body = kind == Kind::Set ? s : s.substr(1);
            const std::size_t eq = body.find('=');
            // The parsed name is dereferenced without a check, so a step has to hold a well-formed
            // control name.
            user.addDialogStep({kind, *ui::parseControlName(kind == Kind::Set ? body.substr(0, eq) : body),
                                kind == Kind::Set ? body.substr(eq + 1) : ""});
        }
        // The scripted user is in force only while the action runs. A dialog opened outside this
        // scope is not answered by it.
        ui::ScopedScriptedUser scope(user);
        action();
        return out.str();
    }
};

TEST_F(PaymentTerms, TheTermChoiceCalculatesTheAgendaAndWritesTheInvoiceLegend) {
    editor::ucGeneral& p = open(6);
    // The date is fixed so the due dates can be worked out by hand: 30 days from 2026-03-02 is
    // 2026-04-01, and from the delivery date 2026-03-09 it is 2026-04-08. The three instalments
    // fall on the 2nd of the following months.
    setDate(p, "dtpDateDocument", "2026-03-02");
    struct Case {
        const char* name;
        std::int32_t term;
        const char* delivery;  // dtpDateDocDelivery
        const char* dates;
        const char* legend;
    };
    const Case cases[] = {
        {"no term: one instalment on the document date", 0, nullptr, "2026-03-02 ", "PAGO EN UNA SOLA EXHIBICION"},
        {"30 days from the document date", 3, nullptr, "2026-04-01 ", "PAGO EN UNA SOLA EXHIBICION"},
        {"30 days from the papers' delivery date", 3, "2026-03-09", "2026-04-08 ", "PAGO EN UNA SOLA EXHIBICION"},
        {"three instalments", 5, nullptr, "2026-04-02 2026-05-02 2026-06-02 ",
         "LA CONTRAPRESTACIÓN SE HACE EN PARCIALIDADES"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setDate(p, "dtpDateDocDelivery", c.delivery);
        p.control("txtLegend")->setProperty("text", QString());
        // Going through term 1 makes the next choice a real change. The document already has term
        // 3, and two neighbouring cases use it, so choosing it directly would leave the combo
        // where it is.
        pickTerm(p, 1);
        pickTerm(p, c.term);
        EXPECT_EQ(agendaDates(p), c.dates);
        // However many instalments there are, they have to add up to the document's total, here
        // within half a cent.
        EXPECT_NEAR(agendaSum(p), 7134, 0.005);
        EXPECT_EQ(text(p, "txtLegend"), c.legend);
    }
    // Another country, a supplier's document or another type: the legend stays.
    eng->SaveDefaultValue("CountryID", rt::Variant("840"));
    p.control("txtLegend")->setProperty("text", QStringLiteral("a mano"));
    pickTerm(p, 5);
    EXPECT_EQ(text(p, "txtLegend"), "a mano");
    // The country is put back before the next checks, so that one condition at a time keeps the
    // legend from being written.
    eng->SaveDefaultValue("CountryID", rt::Variant("412"));
    for (const auto& [member, value] : {std::pair{"DocRecipient", 2}, std::pair{"DocumentTypeID", 2}}) {
        SCOPED_TRACE(member);
        const rt::Variant before = rt::getProperty(rt::Variant(rt::ObjectRef(current())), member);
        rt::letProperty(rt::Variant(rt::ObjectRef(current())), member, rt::Variant(value));
        pickTerm(p, 1);
        EXPECT_EQ(text(p, "txtLegend"), "a mano");
        // The old value is restored so the next member is tested on an otherwise ordinary invoice.
        rt::letProperty(rt::Variant(rt::ObjectRef(current())), member, before);
    }
}

// The stored document's term sets the interest rate the load leaves, and a line keyed INTEREST
// tells the cell rule that the lines carry interest: both are read again on every open.
TEST_F(PaymentTerms, TheLoadTakesTheStoredTermsInterestAndTheInterestLine) {
    exec("UPDATE engPaymentTerm SET InterestPerc = 1.5 WHERE PaymentTermID = 5");
    exec("UPDATE engPaymentTerm SET InterestPerc = 3 WHERE PaymentTermID = 4");
    exec("UPDATE engPaymentTerm SET InterestPerc = 0 WHERE PaymentTermID = 1");
    // Term 5 appears with and without the interest line, which shows that the rate comes from the
    // term and the flag from the lines, each independent of the other.
    const struct {
        std::int32_t term;
        bool interestLine;
        double interest;
    } cases[] = {{5, true, 1.5}, {4, false, 3}, {1, false, 0}, {5, false, 1.5}};
    const std::string firstLine =
        "(SELECT MIN(DocumentItemID) FROM docDocumentItem WHERE DocumentID = 6 AND DeletedOn Is Null)";
    const std::string storedKey =
        rt::CStr(db->ExecuteScalar("SELECT ProductKey FROM docDocumentItem WHERE DocumentItemID = " + firstLine));
    // If the stored key were already INTEREST, the cases without an interest line would have one
    // after all.
    ASSERT_NE(storedKey, "INTEREST");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.term) + (c.interestLine ? " with" : " without") + " an interest line");
        exec("UPDATE docDocument SET PaymentTermID = ? WHERE DocumentID = 6", {rt::Variant(c.term)});
        // Writing the stored key back undoes what an earlier case left in the same row.
        exec("UPDATE docDocumentItem SET ProductKey = ? WHERE DocumentItemID = " + firstLine,
             {rt::Variant(c.interestLine ? std::string("INTEREST") : storedKey)});
        editor::ucGeneral& p = open(6);
        EXPECT_DOUBLE_EQ(p.InterestPerc(), c.interest);
        EXPECT_EQ(p.itemsGrid().cellEditState().UseInterest, c.interestLine);
        closeWindow(*current());
    }
}

TEST_F(PaymentTerms, ATermWithInterestKeepsTheFirstInterestLine) {
    exec("UPDATE engPaymentTerm SET InterestPerc = 1.5 WHERE PaymentTermID = 5");
    exec("UPDATE engPaymentTerm SET InterestPerc = 3 WHERE PaymentTermID = 4");
    {
        // None yet: one is appended with quantity 1.
        editor::ucGeneral& p = open(6);
        // Line numbers start at 1, so the appended line is found at before + 1.
        const std::int32_t before = p.items().DocumentItems().Count();
        pickTerm(p, 5);
        ASSERT_EQ(p.items().DocumentItems().Count(), before + 1);
        // The line object is kept and looked at again after the next terms. A changed description
        // on this same object proves that the line is rewritten in place and not replaced.
        const auto line = p.items().line(before + 1);
        EXPECT_EQ(line->ProductKey, "INTEREST");
        EXPECT_EQ(line->Quantity, 1);
        // The description ends in a space, which the comparison includes. The rate is written
        // without needless decimals: 1.5% here, 3% for the next term.
        EXPECT_EQ(line->Description, "Intereses 1.5% por financiamiento ");
        EXPECT_EQ(p.grid().ItemCount(), before + 1);
        EXPECT_DOUBLE_EQ(p.InterestPerc(), 1.5);
        // Another term with interest rewrites the same line; one without leaves it.
        pickTerm(p, 4);
        EXPECT_EQ(p.items().DocumentItems().Count(), before + 1);
        EXPECT_EQ(line->Description, "Intereses 3% por financiamiento ");
        pickTerm(p, 1);
        EXPECT_EQ(line->Description, "Intereses 3% por financiamiento ");
        EXPECT_DOUBLE_EQ(p.InterestPerc(), 0);
    }
    // The window is closed without saving, so the appended line does not reach the table and the
    // updates below work on the stored lines.
    closeWindow(*current());
    // Two stored lines keyed "interest": only the first is maintained.
    exec(
        "UPDATE docDocumentItem SET ProductKey = 'interest', Description = 'a' WHERE DocumentItemID = "
        "(SELECT MIN(DocumentItemID) FROM docDocumentItem WHERE DocumentID = 6)");
    exec(
        "UPDATE docDocumentItem SET ProductKey = 'Interest', Description = 'b' WHERE DocumentItemID = "
        "(SELECT MAX(DocumentItemID) FROM docDocumentItem WHERE DocumentID = 6)");
    editor::ucGeneral& p = open(6);
    const std::int32_t count = p.items().DocumentItems().Count();
    pickTerm(p, 4);
    // The keys are stored as "interest" and "Interest". An unchanged count shows that the search
    // ignores case; otherwise a new line would have been appended.
    ASSERT_EQ(p.items().DocumentItems().Count(), count);
    EXPECT_EQ(p.items().line(1)->Description, "Intereses 3% por financiamiento ");
    EXPECT_EQ(p.items().line(count)->Description, "b");
}

// The demo's term of three monthly payments charges 2 %: its interest line is the catalogue's
// service "INTEREST", so the invoice is saved with it (a line without product cannot be stamped).
TEST_F(PaymentTerms, TheInterestLineIsTheCataloguesInterestProductAndIsSaved) {
    const std::string product =
        rt::CStr(scalar("SELECT ProductID FROM orgProduct WHERE ProductKey = 'INTEREST' AND DeletedOn IS NULL"));
    editor::ucGeneral& p = open(6);
    pickTerm(p, 5);
    // saveWindow answers false when the save went through, so a true stops the test and prints the
    // last message.
    ASSERT_FALSE(saveWindow()) << messages.last().text;
    // Product, quantity and description are joined into one text so a single comparison covers
    // them. The cast makes the quantity read 1 and not 1.0.
    EXPECT_EQ(rt::CStr(scalar(
                  "SELECT ProductID || '/' || CAST(Quantity AS INTEGER) || '/' || Description FROM docDocumentItem "
                  "WHERE DocumentID = 6 AND ProductKey = 'INTEREST'")),
              product + "/1/Intereses 2% por financiamiento ");
}

TEST_F(PaymentTerms, ThePartialitiesBoxAndThePaymentConditionWriteTheLegend) {
    exec(
        "INSERT INTO engRefCombo (CboGroupName, ItemData, ItemValue, Custom1) VALUES "
        "('PaymentCondition', 71, 'Contado', 'PAGO DE CONTADO'), ('PaymentCondition', 72, 'Sin leyenda', NULL)");
    editor::ucGeneral& p = open(6);
    auto* box = static_cast<QCheckBox*>(p.control("chkPartialities"));
    // The expected legend follows the state the box has after the click, so the test does not
    // depend on how the box starts. Two clicks cover both texts.
    box->click();
    // The single-payment legend written by the box has an accent, while the one written by the
    // term choice has none. The texts are compared exactly, so the two are not interchangeable.
    EXPECT_EQ(text(p, "txtLegend"), box->isChecked() ? "PAGO EN PARCIALIDADES" : "PAGO EN UNA SOLA EXHIBICIÓN");
    box->click();
    EXPECT_EQ(text(p, "txtLegend"), box->isChecked() ? "PAGO EN PARCIALIDADES" : "PAGO EN UNA SOLA EXHIBICIÓN");

    ui::ItemDataCombo& condition = combo(p, "cboPaymentCondition");
    // The list is filled by hand with the ids of the two inserted rows; the legend is found
    // through that id. A row whose Custom1 is NULL empties the legend and does not keep the former
    // text.
    condition.Clear();
    condition.AddItem(QStringLiteral("Contado"), 71, -1);
    condition.AddItem(QStringLiteral("Sin leyenda"), 72, -1);
    condition.setListIndex(0);
    EXPECT_EQ(text(p, "txtLegend"), "PAGO DE CONTADO");
    condition.setListIndex(1);
    EXPECT_EQ(text(p, "txtLegend"), "");
    // "." and backspace clear the condition; other keys leave it.
    condition.setListIndex(0);
    int key = 'a';
    p.paymentTerms().cboPaymentCondition_KeyPress(key);
    EXPECT_EQ(condition.ListIndex(), 0);
    for (int clearing : {46, 8}) {
        // The condition is selected again in every round because the previous key has cleared it.
        condition.setListIndex(0);
        key = clearing;
        p.paymentTerms().cboPaymentCondition_KeyPress(key);
        EXPECT_EQ(condition.ListIndex(), -1);
        EXPECT_EQ(key, clearing);  // passed on unchanged
    }
}

TEST_F(PaymentTerms, TheAgendaDialogOpensOnceAndACancelKeepsAgendaAndTerm) {
    editor::ucGeneral& p = open(6);
    pickTerm(p, 5);
    const std::string dates = agendaDates(p);
    const auto firstRow = p.paymentTerms().PaymentAgendas().Item(rt::Variant(1));
    bool openDuring = false;
    // The zero timer runs once events are processed, which is expected to be inside the dialog's
    // own loop. If it ran at another time, openDuring would stay false and the check below would
    // fail.
    QTimer::singleShot(0, &p, [&] {
        openDuring = p.paymentTerms().agendaDialogOpen();
        p.paymentTerms().ShowPaymentsAgendaForm();  // the command again while it is open
        pickTerm(p, -1);                            // "Personalizado" while it is open
    });
    const std::string seen = scripted({}, [&] { p.paymentTerms().ShowPaymentsAgendaForm(); });
    EXPECT_TRUE(openDuring);
    // One opened and one closed line show that neither the repeated command nor the choice made
    // meanwhile brought up a second dialog.
    EXPECT_EQ(seen, "[frmPaymentsAgenda] opened\n[frmPaymentsAgenda] closed: cancelled\n");
    EXPECT_FALSE(p.paymentTerms().agendaDialogOpen());
    EXPECT_EQ(agendaDates(p), dates);
    // Comparing the row objects, and not just the dates, shows that the agenda was neither
    // calculated again nor copied back.
    EXPECT_EQ(p.paymentTerms().PaymentAgendas().Item(rt::Variant(1)), firstRow);
    EXPECT_EQ(combo(p, "cboPaymentTerms").ItemData(combo(p, "cboPaymentTerms").ListIndex()), -1);
}

TEST_F(PaymentTerms, TheDialogCalculatesAgainOnlyAnAgendaThatMissesTheTotalByMoreThanATenth) {
    std::vector<std::string> shown;
    for (double offBy : {0.0, 0.05, 5.0}) {
        editor::ucGeneral& p = open(6);
        pickTerm(p, 5);
        // Only the total is moved; the rows still add up to 7134. A gap of 0.05 lies within the
        // tolerated tenth and keeps the amounts, while 5.0 makes the dialog calculate them again.
        p.state().Total += offBy;
        shown.push_back(
            scripted({"?frmPaymentsAgenda.jgdItems[1].Amount"}, [&] { p.paymentTerms().ShowPaymentsAgendaForm(); }));
        closeWindow(*current());
    }
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_NE(shown[2], shown[0]);
    // Without this check three outputs that lack the amount could agree for the wrong reason.
    EXPECT_NE(shown[0].find("Amount="), std::string::npos) << shown[0];
}

TEST_F(PaymentTerms, AConfirmedDialogGivesBackOnlyRowsItChanged) {
    struct Case {
        const char* name;
        double offBy;  // the editor's total against the rows' sum
        bool copiedBack;
    };
    for (const Case& c :
         {Case{"unchanged: only the term is taken", 0, false}, Case{"calculated again in the dialog", 5, true}}) {
        SCOPED_TRACE(c.name);
        editor::ucGeneral& p = open(6);
        pickTerm(p, 5);
        const auto firstRow = p.paymentTerms().PaymentAgendas().Item(rt::Variant(1));
        // Choosing the term may have marked the agenda as changed. Clearing the mark first means
        // that a set one can only come from the dialog.
        p.paymentTerms().PaymentAgendas().Dirty = false;
        p.state().Total += c.offBy;
        const std::string seen =
            scripted({"!frmPaymentsAgenda.cmdOK"}, [&] { p.paymentTerms().ShowPaymentsAgendaForm(); });
        EXPECT_EQ(seen, "[frmPaymentsAgenda] opened\n[frmPaymentsAgenda] closed: pressed cmdOK\n");
        EXPECT_EQ(p.paymentTerms().PaymentAgendas().Dirty, c.copiedBack);
        // Rows copied back are new objects, so the first row stays the same one exactly when
        // nothing was returned.
        EXPECT_EQ(p.paymentTerms().PaymentAgendas().Item(rt::Variant(1)) == firstRow, !c.copiedBack);
        // In the second case the total is 7139, and the returned rows have to add up to that and
        // not to the former 7134.
        EXPECT_NEAR(agendaSum(p), p.state().Total, 0.005);
        EXPECT_EQ(combo(p, "cboPaymentTerms").ItemData(combo(p, "cboPaymentTerms").ListIndex()), 5);
        closeWindow(*current());
    }
}

TEST_F(PaymentTerms, TheSaveStepStoresTheChosenTermsAgendaForTheDocument) {
    editor::ucGeneral& p = open(6);
    pickTerm(p, 5);
    // The step is called directly, without saving the window, so the stored rows come from it
    // alone.
    p.paymentTerms().SavePaymentAgenda();
    EXPECT_EQ(
        rt::CLng(scalar("SELECT COUNT(*) FROM docDocumentPaymentAgenda WHERE DocumentID = 6 AND DeletedOn Is Null")),
        3);
    // This sum, unlike the count above, includes deleted rows. It holds because the document
    // starts without a stored agenda.
    EXPECT_NEAR(rt::CDbl(scalar("SELECT SUM(Total) FROM docDocumentPaymentAgenda WHERE DocumentID = 6")), 7134, 0.005);
}

// ---- The payment-calendar mail -------------------------------------------------------------------

class CalendarMail : public PaymentTerms {
protected:
    // Gives term 5 a mail template and a title and catches the composed mails in drafts. The base
    // set-up runs first because the statements here need its database.
    void SetUp() override {
        PaymentTerms::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The outbox path points into the temporary directory, so written mails disappear with it.
        // The folder itself is not created here.
        qputenv(office::kOutboxVariable, dir.filePath("outbox").toUtf8());
        templatePath = dir.filePath("contrato.htm").toStdString();
        // The stream is a temporary and closes at the end of this statement, so the template is
        // complete on disk before it is used. Fields in square brackets take values of the
        // document; the part between the detail0 marks is repeated for the agenda's rows and uses
        // braces.
        std::ofstream(templatePath)
            << "<h1>Contrato [DocumentNumber] de [BusinessEntityName]</h1>\n"
               "<table><!--detail0--><tr><td>{DatePayment}</td><td>{Total}</td><td>{Reference}</td></tr>"
               "<!--/detail0--></table>\n";
        exec("UPDATE engPaymentTerm SET HTMLFile = ? WHERE PaymentTermID = 5", {rt::Variant(templatePath)});
        // An existing title is removed first so that the inserted one is the only row with this
        // key.
        exec("DELETE FROM engModuleParameter WHERE ModuleID = 21 AND ParameterKey = 'PaymentTermContractTitle'");
        exec(
            "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (21, 'PaymentTermContractTitle', "
            "'Contrato de compraventa')");
        composer.emplace(std::make_shared<testsupport::PaymentCalendarMailFn>(
            [this](const editor::PaymentCalendarDraft& d) { drafts.push_back(d); }));
    }
    void TearDown() override {
        // Members are destroyed in reverse order, so drafts would go before composer. Resetting
        // here ends the registration while the list its callback writes to still exists.
        composer.reset();
        // The variable belongs to the whole process and would otherwise carry over into later
        // tests.
        qunsetenv(office::kOutboxVariable);
        PaymentTerms::TearDown();
    }
    // A sent document holds -1, the numeric form of True in this code's Basic-style values; 0
    // means not sent.
    int sent() { return rt::CLng(scalar("SELECT PaymentTermSent FROM docDocument WHERE DocumentID = 6")); }
    QTemporaryDir dir;
    std::string templatePath;
    // Being optional, the registration can be dropped inside a test, which then gets the mail
    // dialog in place of the capture.
    std::optional<document::ScopedService<editor::PaymentCalendarMailService>> composer;
    std::vector<editor::PaymentCalendarDraft> drafts;
};

TEST_F(CalendarMail, TheSavedAgendaIsMailedToThePartyThroughTheReportComponent) {
    editor::ucGeneral& p = open(6);
    pickTerm(p, 5);
    EXPECT_TRUE(windowFlag("SendContractPaymentTerm"));
    p.paymentTerms().SavePaymentAgenda();
    p.paymentTerms().SendDocumentPaymentCalendar(true);
    ASSERT_EQ(drafts.size(), 1u);
    const editor::PaymentCalendarDraft& d = drafts[0];
    EXPECT_EQ(d.Subject, "Contrato de compraventa");
    EXPECT_EQ(d.To, "compras@cnorte.mx");
    EXPECT_EQ(d.Cc, "");
    EXPECT_NE(d.Html.find("<h1>Contrato F1 de CONSTRUCCIONES DEL NORTE</h1>"), std::string::npos) << d.Html;
    std::size_t rowsSeen = 0;
    // The reference of document 6 appears once per instalment, so three hits mean three merged
    // rows. Stepping at past the hit keeps find from returning the same place for ever.
    for (std::size_t at = 0; (at = d.Html.find("<td>0000006</td>", at)) != std::string::npos; ++at) ++rowsSeen;
    EXPECT_EQ(rowsSeen, 3u) << d.Html;
    // A brace left in the text would be a row field that was not merged.
    EXPECT_EQ(d.Html.find('{'), std::string::npos);
    EXPECT_EQ(sent(), -1);

    // Not forced: the mailed document is left alone.
    p.paymentTerms().SendDocumentPaymentCalendar(false);
    EXPECT_EQ(drafts.size(), 1u);
}

TEST_F(CalendarMail, AValueThatLooksLikeAFieldIsNotMergedAgain) {
    exec("UPDATE orgBusinessEntity SET OfficialName = 'OBRAS {Total} [Reference]' WHERE BusinessEntityID = 3");
    editor::ucGeneral& p = open(6);
    pickTerm(p, 5);
    p.paymentTerms().SavePaymentAgenda();
    p.paymentTerms().SendDocumentPaymentCalendar(true);
    ASSERT_EQ(drafts.size(), 1u);
    // The brackets and braces of the name arrive as numeric character references (123 and 125, 91
    // and 93). They look the same in the mail, but a later merge pass finds no field in them.
    EXPECT_NE(drafts[0].Html.find("OBRAS &#123;Total&#125; &#91;Reference&#93;"), std::string::npos) << drafts[0].Html;
}

TEST_F(CalendarMail, AFailureIsShownTitledErrorAndLeavesTheFlag) {
    // The template is overwritten with the start of a PNG file. The length 11 is given because the
    // text contains zero bytes, at which a plain C string would end.
    std::ofstream(templatePath, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0", 11);
    editor::ucGeneral& p = open(6);
    pickTerm(p, 5);
    p.paymentTerms().SendDocumentPaymentCalendar(true);
    EXPECT_TRUE(drafts.empty());
    EXPECT_EQ(sent(), 0);
    ASSERT_FALSE(messages.entries().empty());
    EXPECT_EQ(messages.entries().back().title, "Error");
    // The outbox may be missing or empty; both mean that no mail was written.
    EXPECT_FALSE(QDir(dir.filePath("outbox")).exists() && !QDir(dir.filePath("outbox")).isEmpty());
}

TEST_F(CalendarMail, TheMailDialogWritesTheHtmlMessageToTheOutbox) {
    // Without the capturing service the mail goes to the real dialog, which the scripted user
    // fills in and sends.
    composer.reset();
    editor::ucGeneral& p = open(6);
    pickTerm(p, 5);
    const std::string seen = scripted({"frmMail.txtTo=obra@example.mx", "!frmMail.cmdSend"},
                                      [&] { p.paymentTerms().SendDocumentPaymentCalendar(true); });
    EXPECT_EQ(seen,
              "[frmMail] opened\n[mail] obra@example.mx Contrato de compraventa\n[frmMail] closed: pressed cmdSend\n");
    const QStringList files = QDir(dir.filePath("outbox")).entryList({QStringLiteral("*.eml")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    std::ifstream in(QDir(dir.filePath("outbox")).filePath(files[0]).toStdString());
    // The extra parentheses around the first iterator keep the compiler from reading the line as a
    // function declaration.
    const std::string eml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(eml.find("text/html"), std::string::npos);
    EXPECT_NE(eml.find("obra@example.mx"), std::string::npos);
    EXPECT_EQ(sent(), -1);
}

TEST_F(CalendarMail, TheCommandIsOfferedOnlyForATermWithATemplateFile) {
    editor::ucGeneral& p = open(6);
    struct Case {
        std::int32_t term;
        bool offered;
    };
    for (const Case c : {Case{5, true}, Case{3, false}, Case{-1, false}, Case{0, false}}) {
        SCOPED_TRACE(c.term);
        // The flag is first set to the opposite of what is expected, so a choice that does not
        // write it cannot pass by chance.
        rt::letProperty(rt::Variant(rt::ObjectRef(current())), "SendContractPaymentTerm", rt::Variant(!c.offered));
        // "Personalizado" opens the agenda dialog (cancelled here) instead of the term's steps.
        const std::string seen = scripted({}, [&] { pickTerm(p, c.term); });
        if (c.term == -1) {
            EXPECT_EQ(seen, "[frmPaymentsAgenda] opened\n[frmPaymentsAgenda] closed: cancelled\n");
            // The custom entry opened the dialog and skipped the term's own steps, so the flag is
            // worked out by an explicit call here.
            p.paymentTerms().SetSendContractPaymentTerm();
        }
        EXPECT_EQ(windowFlag("SendContractPaymentTerm"), c.offered);
    }
}

TEST_F(CalendarMail, TheWindowsCommandsReachTheAgendaAndTheMail) {
    open(6);
    rt::letProperty(rt::Variant(rt::ObjectRef(current())), "DefaultTab", rt::Variant(std::int16_t{1}));
    std::int32_t module = 21;
    // No term is chosen in this test, so the template goes to term 3, the one document 6 is stored
    // with.
    exec("UPDATE engPaymentTerm SET HTMLFile = ? WHERE PaymentTermID = 3", {rt::Variant(templatePath)});
    const std::string seen = scripted({}, [&] {
        document::ExecuteFunction(current(), "OpenPaymentsAgenda", module);
        document::ExecuteFunction(current(), "SendPaymentTerms", module);
    });
    EXPECT_EQ(seen, "[frmPaymentsAgenda] opened\n[frmPaymentsAgenda] closed: cancelled\n");
    EXPECT_EQ(seen.find("todavía no está disponible"), std::string::npos);
    ASSERT_EQ(drafts.size(), 1u);
    EXPECT_EQ(sent(), -1);
}

TEST_F(CalendarMail, RefundFollowsTheTypeAndTheCustomBox) {
    editor::ucGeneral& p = open(6);
    auto* box = static_cast<QCheckBox*>(p.control("chkCustom1"));
    // A ticked box is not enough while the document has another type. Refund needs type 26 and the
    // box together, and the steps below change one of them at a time.
    box->setChecked(true);
    EXPECT_FALSE(p.paymentTerms().Refund());
    rt::letProperty(rt::Variant(rt::ObjectRef(current())), "DocumentTypeID", rt::Variant(std::int16_t{26}));
    EXPECT_TRUE(p.paymentTerms().Refund());
    box->setChecked(false);
    EXPECT_FALSE(p.paymentTerms().Refund());
}

}  // namespace
