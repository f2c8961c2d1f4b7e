// The quick opportunity dialog filled by a scripted user: the advice of the scores, the order of
// the required fields, and the rows "Aceptar" writes (or does not).
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <sstream>
#include <string>
#include <vector>

#include "DialogSteps.h"
#include "ModelFixture.h"
#include "generation/ui/frmQuickOpportunity.h"
#include "platform/engine/Recordset.h"
#include "platform/ui/ItemDataCombo.h"
#include "runtime/Convert.h"

namespace {

using rt::Variant;

// Fills the quick opportunity dialog and checks both what the user is told and which rows are left
// in the contact, entity, channel and document tables. Most tests go through show(), which runs
// scripted steps on a new dialog and passes two callbacks: one records the opened document in
// opened, the other supplies the folio OP7. The scoring and focus tests build the dialog
// themselves, to reach its widgets. Steps come from filled(), changed through with(), and results
// are read by all(), count() and written(). The database and opened last for a whole test, so
// tests with several cases must allow for earlier ones.
class QuickOpportunity : public ModelDb {
protected:
    void SetUp() override {
        ModelDb::SetUp();
        exec("INSERT INTO orgCampaign (CampaignID, CampaignName) VALUES (3, 'Expo'), (4, NULL)");
        // Only the parties a case writes.
        for (const char* table :
             {"orgCommunicationChannel", "orgBusinessEntityMainInfo", "orgBusinessEntity", "orgContact", "docDocument"})
            exec(std::string("DELETE FROM ") + table);
    }
    // The steps run on a fresh dialog shown as the command shows it; what the user saw.
    std::string show(const std::vector<std::string>& steps) {
        std::ostringstream out;
        ui::ScriptedUser user(out);
        addDialogSteps(user, "frmQuickOpportunity", steps);
        ui::ScopedScriptedUser scoped(user);
        // The first callback receives the module and the id of the document to open. An empty
        // opened afterwards therefore means that no creation succeeded.
        generation::showQuickOpportunity(
            [this](std::int32_t module, std::int32_t id) { opened.emplace_back(module, id); },
            [] { return std::string("OP7"); });
        return out.str();
    }
    // A complete set that OK accepts, with a score of 4+4+4+4+5 = 21. Campaign and follow-up date
    // are left out because they are optional.
    static std::vector<std::string> filled(const std::string& razon = "Aceros del Norte",
                                           const std::string& contacto = "Juan Pérez López") {
        return {"txtRazonSocial=" + razon,      "txtContacto=" + contacto, "txtTelefono=8112345678",
                "txtEmail=juan@aceros.mx",      "txtTitulo=Techos",        "txtComments=Visita",
                "dtpCierreProbable=2026-12-20", "cboEvaluation(1)=4",      "cboEvaluation(2)=4",
                "cboEvaluation(3)=4",           "cboEvaluation(4)=4",      "cboEvaluation(5)=5"};
    }
    // The extra steps run after the given ones, so a later step for the same field wins:
    // "txtComments=" empties the comment that filled() typed. The list is taken by value, so the
    // caller's own steps stay as they were.
    static std::vector<std::string> with(std::vector<std::string> steps, const std::vector<std::string>& more) {
        steps.insert(steps.end(), more.begin(), more.end());
        return steps;
    }
    // Joins the fields with colons and the rows with spaces, and writes NULL as "null" to tell it
    // from an empty text. Comparing the whole string also checks the number of rows.
    std::string all(const std::string& sql) {
        std::string out;
        const auto rs = db->GetRecordset(sql);
        for (; !rs->eof(); rs->MoveNext()) {
            if (!out.empty()) out += " ";
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const Variant v = rs->value(i);
                out += (i ? ":" : "") + (v.isNull() ? std::string("null") : rt::CStr(v));
            }
        }
        db->Dispose(rs);
        return out;
    }
    int count(const std::string& sql) { return rt::CLng(scalar(sql)); }
    // Sums the rows of the six tables that a creation can write to, so 0 proves that not even a
    // part of one remained.
    int written() {
        return count(
            "SELECT (SELECT COUNT(*) FROM orgContact) + (SELECT COUNT(*) FROM orgBusinessEntity) + (SELECT COUNT(*) "
            "FROM orgCommunicationChannel) + (SELECT COUNT(*) FROM orgBusinessEntityMainInfo) + (SELECT COUNT(*) FROM "
            "docDocument) + (SELECT COUNT(*) FROM docDocumentExtra)");
    }
    // The newest opportunity is the one with the highest DocumentID, which matters when earlier
    // cases of the same test have left theirs behind.
    std::int32_t opportunity() {
        return rt::CLng(scalar("SELECT MAX(DocumentID) FROM docDocument WHERE ModuleID = 634"));
    }

    std::vector<std::pair<std::int32_t, std::int32_t>> opened;
};

TEST_F(QuickOpportunity, TheScoresGiveTheirAdvice) {
    generation::frmQuickOpportunity dialog;
    dialog.init();
    struct Case {
        std::vector<int> scores;  // 0: the empty entry
        const char* total;
        const char* advice;
        QColor color;
    };
    // The advice changes above 15 and above 20, and the points asked for are 21 minus the total:
    // 16 asks for 5 and 20 asks for 1, with the word in the singular. The cases run in order on
    // one dialog, so each starts from the scores of the one before.
    const std::vector<Case> cases = {
        {{3, 3, 3, 3, 3}, "15", "ABANDONAR el seguimiento", QColor(255, 0, 0)},
        {{4, 3, 3, 3, 3}, "16", "Van bien pero hay que ganar 5 puntos para cerrar", QColor(255, 128, 0)},
        {{4, 4, 4, 4, 4}, "20", "Van bien pero hay que ganar 1 punto para cerrar", QColor(255, 128, 0)},
        {{5, 4, 4, 4, 4}, "21", "La venta está por cerrarse muy pronto", QColor(0, 128, 0)},
        {{5, 5, 5, 5, 5}, "25", "La venta está por cerrarse muy pronto", QColor(0, 128, 0)},
        // All emptied one by one (the total passing through 1 to 15): the text goes, the last colour stays.
        {{0, 0, 0, 0, 0}, "0", "", QColor(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.total);
        // The score is looked up by its text, and 0 looks up the empty entry. The total is
        // recalculated as each combo changes, so in-between totals also set the advice and its
        // colour.
        for (std::size_t i = 0; i < 5; ++i)
            dialog.cboEvaluation[i]->setCurrentIndex(
                dialog.cboEvaluation[i]->findText(c.scores[i] ? QString::number(c.scores[i]) : QString()));
        EXPECT_EQ(dialog.lblTotal->text().toStdString(), c.total);
        EXPECT_EQ(dialog.lblEvaluationResult->text().toStdString(), c.advice);
        EXPECT_EQ(dialog.lblEvaluationResult->palette().color(QPalette::WindowText), c.color);
    }
}

TEST_F(QuickOpportunity, TheFirstEmptyFieldIsToldAndFocused) {
    struct Case {
        const char* name;
        std::vector<std::string> steps;
        const char* message;
    };
    // In the first case nearly everything is missing, but the legal name is the one reported. The
    // cmdCancel step is needed because a refused OK leaves the dialog open.
    const std::vector<Case> cases = {
        {"legal name and contact empty", {"txtTelefono=1", "!cmdOK", "!cmdCancel"}, "Tiene que llenar la razón social"},
        {"score 3 empty", with(filled(), {"cboEvaluation(3)=", "!cmdOK", "!cmdCancel"}),
         "Tiene que llenar todas las evaluaciones"},
        {"comments empty", with(filled(), {"txtComments=", "!cmdOK", "!cmdCancel"}), "Tiene que llenar el comentario"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string out = show(c.steps);
        EXPECT_NE(out.find(std::string("Validación: ") + c.message + "\n"), std::string::npos) << out;
        // The first and the last match are at the same place, so exactly one validation message
        // was printed.
        EXPECT_EQ(out.find("Validación: "), out.rfind("Validación: ")) << out;
        EXPECT_EQ(written(), 0);
        EXPECT_TRUE(opened.empty());
    }
}

TEST_F(QuickOpportunity, ValidationFocusesTheField) {
    generation::frmQuickOpportunity dialog;
    dialog.init();
    dialog.show();
    // Index 0 is the empty entry, so the third score is the one left out. The array counts from 0
    // while the step names count from 1: cboEvaluation[2] here is cboEvaluation(3) in a script.
    for (std::size_t i = 0; i < 5; ++i) dialog.cboEvaluation[i]->setCurrentIndex(i == 2 ? 0 : 3);
    dialog.txtRazonSocial->setText("A");
    dialog.txtContacto->setText("B");
    dialog.txtTelefono->setText("C");
    dialog.txtEmail->setText("D");
    dialog.txtTitulo->setText("E");
    dialog.txtComments->setPlainText("F");
    EXPECT_FALSE(dialog.ValidateOpportunity());
    EXPECT_EQ(dialog.focusWidget(), static_cast<QWidget*>(dialog.cboEvaluation[2]));
    // The third score is still empty, so moving the focus to the legal name proves that it is
    // checked before the scores, and before the contact.
    dialog.txtRazonSocial->clear();
    dialog.txtContacto->clear();
    EXPECT_FALSE(dialog.ValidateOpportunity());
    EXPECT_EQ(dialog.focusWidget(), static_cast<QWidget*>(dialog.txtRazonSocial));
    EXPECT_EQ(messages.entries().size(), 2u);
    EXPECT_EQ(messages.entries().back().text, "Tiene que llenar la razón social");
    dialog.hide();
}

TEST_F(QuickOpportunity, ANewProspectGetsItsContactEntityChannelsAndOpportunity) {
    // The apostrophes in both names must reach the tables intact, which fails if they end an SQL
    // text early.
    const std::string out = show(
        with(filled("Aceros O'Brien", "Ana O'Neil"), {"cboCampaign=Expo", "dtpFechaSeguimiento=2026-12-01", "!cmdOK"}));
    const std::int32_t id = opportunity();
    ASSERT_GT(id, 0) << out;
    EXPECT_NE(out.find("Nueva oportunidad: Oportunidad OP7 creada con éxito\n"), std::string::npos) << out;
    // A name of two words fills the first name and the father's name and leaves the mother's name
    // NULL: "Ana O'Neil" gives Ana, O'Neil, null.
    EXPECT_EQ(all("SELECT FirstName, LastNameFather, LastNameMother, GenderID, NationalityID, CreatedBy FROM "
                  "orgContact"),
              "Ana:O'Neil:null:1:412:7");
    EXPECT_EQ(all("SELECT e.OfficialName, e.BusinessEntityTypeID, e.CountryID, c.FirstName FROM orgBusinessEntity e "
                  "JOIN orgContact c ON c.ContactID = e.ContactID"),
              "Aceros O'Brien:1:412:Ana");
    EXPECT_EQ(all("SELECT ChannelTypeID, ChannelName, ChannelValue, IsMainChannel FROM orgCommunicationChannel ORDER "
                  "BY ChannelTypeID"),
              "1:eMail:juan@aceros.mx:True 2:Teléfono:8112345678:True");
    EXPECT_EQ(all("SELECT BusinessEntityPhone, BusinessEntityEmail, MainContactName FROM orgBusinessEntityMainInfo"),
              "8112345678:juan@aceros.mx:Ana O'Neil");
    // The probable closing date becomes DateDocument and the follow-up date becomes
    // DateDocDelivery. substr keeps the ten characters of the date and drops any time.
    EXPECT_EQ(all("SELECT ModuleID, DocumentTypeID, DocRecipientID, CampaignID, SalesRepContactID, "
                  "substr(DateDocument, 1, 10), substr(DateDocDelivery, 1, 10), Title, Folio, Comments, CurrencyID "
                  "FROM docDocument"),
              "634:36:1:3:null:2026-12-20:2026-12-01:Techos:OP7:Visita:3");
    EXPECT_EQ(all("SELECT Evaluation1, Evaluation2, Evaluation3, Evaluation4, Evaluation5, EvaluationTotal FROM "
                  "docDocumentExtra WHERE DocumentID = " +
                  std::to_string(id)),
              "4:4:4:4:5:21");
    // The document is opened exactly once, with the id of the row just written.
    EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{634, id}}));
}

TEST_F(QuickOpportunity, ExistingContactsAndEntitiesAreReused) {
    exec(
        "INSERT INTO orgContact (ContactID, FirstName, LastNameFather, LastNameMother) VALUES (5, 'Juan', 'Pérez', "
        "'López'), (6, 'Ana', 'O''Neil', NULL), (9, 'Otro', NULL, NULL)");
    // Four entities to choose from: 40 has the name but is deleted, 41 is live without a contact,
    // 42 has the same name with contact 9, and 50 has another name with contact 9.
    exec(
        "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName, ContactID, DeletedOn) VALUES "
        "(40, 'Aceros O''Brien', NULL, '2024-01-01 00:00:00'), (41, 'Aceros O''Brien', NULL, NULL), "
        "(42, 'Aceros O''Brien', 9, NULL), (50, 'Con contacto', 9, NULL)");
    struct Case {
        const char* name;
        std::string razon;
        std::string contacto;
        const char* entity;  // the opportunity's entity and its contact afterwards
        int contacts;        // orgContact rows afterwards
    };
    // The order of the cases matters. The first adds Luis, taking the contacts from 3 to 4, and
    // links him to entity 41; the second finds Ana as contact 6, adds nobody, and must leave Luis
    // on 41. The third finds Juan by all three parts of his name, and entity 50 keeps Otro.
    const std::vector<Case> cases = {
        // The lowest live entity of the name, which had no contact, gets the one just created.
        {"new contact, existing entity without contact", "Aceros O'Brien", "Luis Mora", "41:Luis", 4},
        {"existing contact with an apostrophe", "Aceros O'Brien", "Ana O'Neil", "41:Luis", 4},
        {"an entity with a contact keeps it", "Con contacto", "Juan Pérez López", "50:Otro", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        messages.clear();
        show(with(filled(c.razon, c.contacto), {"!cmdOK"}));
        const std::int32_t id = opportunity();
        // The LEFT JOIN keeps the row when the entity has no contact, so a missing link would show
        // as "41:null" and not as an empty result.
        EXPECT_EQ(all("SELECT d.BusinessEntityID, c.FirstName FROM docDocument d JOIN orgBusinessEntity e ON "
                      "e.BusinessEntityID = d.BusinessEntityID LEFT JOIN orgContact c ON c.ContactID = e.ContactID "
                      "WHERE d.DocumentID = " +
                      std::to_string(id)),
                  c.entity);
        EXPECT_EQ(count("SELECT COUNT(*) FROM orgContact"), c.contacts);
        EXPECT_EQ(count("SELECT COUNT(*) FROM orgBusinessEntity"), 4);
        // Channels and main info are written for a new entity; a reused one gets neither, although
        // the phone and e-mail were typed.
        EXPECT_EQ(count("SELECT COUNT(*) FROM orgCommunicationChannel"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM orgBusinessEntityMainInfo"), 0);
        EXPECT_EQ(opened.size(), 1u);
    }
}

TEST_F(QuickOpportunity, WithoutFollowUpOrOnCancelNothingExtraIsWritten) {
    // Every required field is filled, so the cancel alone keeps the rows from being written.
    show(with(filled(), {"!cmdCancel"}));
    EXPECT_EQ(written(), 0);
    EXPECT_TRUE(opened.empty());
    show(with(filled(), {"!cmdOK"}));
    // The fields left alone are stored as NULL, and the single pair shows that the cancelled run
    // added no document.
    EXPECT_EQ(all("SELECT CampaignID, DateDocDelivery FROM docDocument"), "null:null");
}

TEST_F(QuickOpportunity, AFailingCreationLeavesNothingAndTheDialogOpen) {
    // The trigger makes the insert into docDocumentExtra fail, a row that belongs to a document
    // and comes at the end of the chain of contact, entity and opportunity.
    exec("CREATE TRIGGER failExtra BEFORE INSERT ON docDocumentExtra BEGIN SELECT RAISE(ABORT, 'sin espacio'); END");
    // The cmdCancel step closes the dialog, which stays open after the error.
    const std::string out = show(with(filled(), {"!cmdOK", "!cmdCancel"}));
    EXPECT_NE(out.find("Oportunidad: "), std::string::npos) << out;
    EXPECT_NE(out.find("sin espacio"), std::string::npos) << out;
    EXPECT_EQ(out.find("creada"), std::string::npos) << out;
    // A zero here covers the contact, the entity and the channels too, so the whole creation is
    // undone and not just the row that failed.
    EXPECT_EQ(written(), 0);
    EXPECT_TRUE(opened.empty());
}

}  // namespace
