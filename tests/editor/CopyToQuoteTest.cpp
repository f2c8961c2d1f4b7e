/*
 * Runs a source document through CopyToQuote and CopyToOpportunity and checks the messages shown,
 * the rows written and the windows opened. The three tests cover who may convert and to which
 * module, what the new header holds, and that a stopped conversion leaves nothing behind. The
 * tests loop over cases, calling SetUp and TearDown by hand around each one, so a case arranges
 * its data after SetUp and before run. Answers to the questions are queued before the conversion
 * starts, because it asks them while it is running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConversionFixture.h"
#include "editor/CopyToQuote.h"

using editor::ConversionSource;
using ui::MsgResult;

namespace quotetest {

constexpr MsgResult Yes = MsgResult::Yes;
constexpr MsgResult No = MsgResult::No;

// Quotations go to module 20 (the source module's parameter), opportunities to 970, the only one
// of type 36 for the company.
class QuoteConversion : public ConversionDb {
protected:
    // The base SetUp comes first, as the parameter and the module are added to what it prepares.
    // The quotation's destination is named by a parameter of source module 920, while the
    // opportunity's is found through its type 36, so the two need different arrangements.
    void SetUp() override {
        ConversionDb::SetUp();
        parameter(920, "CopyToQuoteModuleID", "20");
        module(970, "Oportunidades", 36, 0);
        stand(services);
    }
    // Queues the answers in the order the questions are expected, then calls one of the two
    // commands. The result is the new document's id, or 0 when none was made, which includes
    // opening an existing opportunity.
    std::int32_t run(bool opportunity, const ConversionSource& s, const std::vector<MsgResult>& answers) {
        for (MsgResult a : answers) messages.queueAnswer(a);
        return opportunity ? editor::CopyToOpportunity(s, services) : editor::CopyToQuote(s, services);
    }
    // Changes a copy of the session and hands it back, so everything but the group stays as SetUp
    // left it.
    void group(std::int32_t id) {
        engine::Session session = eng->session();
        session.GroupID = id;
        eng->setSession(session);
    }

public:
    editor::ConversionServices services;
};

using Sql = std::function<void(const std::string&)>;

// The expected text starts with a colon because this question has no title before it, unlike
// kExisting.
constexpr const char* kQuoteQuestion = ": ¿Está seguro de querer crear una nueva cotización?";
constexpr const char* kOpportunityQuestion = ": ¿Está seguro de querer crear una nueva oportunidad?";
constexpr const char* kExisting =
    "Copiar a oportunidad: Ya existe una oportunidad en relación con este documento. ¿Desea abrirla?";

TEST_F(QuoteConversion, DestinationRightsAndAnExistingOpportunity) {
    // With module 0 the case expects no document, and the opened member then lists the windows
    // still expected. With any other module that member is ignored, since the new document's own
    // window is expected.
    struct Case {
        const char* name;
        bool opportunity;
        std::int32_t group;
        std::function<void(const Sql&)> arrange;
        std::vector<MsgResult> answers;
        std::string shown;
        std::int32_t module;                                        // of the new document; 0: none made
        std::vector<std::pair<std::int32_t, std::int32_t>> opened;  // when none was made
    };
    const auto none = [](const Sql&) {};
    // One set of rows serves three cases. AllowAdd 0 stops group 4 on both destinations, while
    // group 1 still gets its quotation despite its own row for module 20.
    const auto forbidden = [](const Sql& f) {
        f("INSERT INTO engSecurityModule (BusinessEntityID, GroupID, ModuleID, AllowAdd) VALUES (0, 4, 20, 0), (0, 4, "
          "970, 0), "
          "(0, 1, 20, 0)");
    };
    // Puts document 60 in place as an earlier conversion of source document 10. The arguments are
    // spliced into the SQL as they are, so Null goes in bare and a date must bring its own quotes,
    // as day does.
    const auto earlier = [](const char* moduleID, const char* cancelled, const char* deleted) {
        return [=](const Sql& f) {
            f(std::string(
                  "INSERT INTO docDocument (DocumentID, ModuleID, SourceDocumentID, CancelledOn, DeletedOn) VALUES "
                  "(60, ") +
              moduleID + ", 10, " + cancelled + ", " + deleted + ")");
        };
    };
    const char* day = "'2024-01-01 00:00:00'";
    const std::string noRight = "Documento: El usuario no tiene permisos para realizar una copia.";
    const Case cases[] = {
        {"quotation", false, 4, none, {Yes}, kQuoteQuestion, 20, {}},
        {"quotation without a destination",
         false,
         4,
         [](const Sql& f) { f("DELETE FROM engModuleParameter WHERE ParameterKey = 'CopyToQuoteModuleID'"); },
         {},
         "Error: Se canceló la copia al documento de Cotización. No se realizará ningun acción.",
         0,
         {}},
        {"opportunity without a destination",
         true,
         4,
         [](const Sql& f) { f("DELETE FROM engModuleParameter WHERE ModuleID = 970"); },
         {},
         "Error: Se canceló la solicitud de copia a Oportunidad. No se realizará ningun acción.",
         0,
         {}},
        {"group 1 is never refused", false, 1, forbidden, {Yes}, kQuoteQuestion, 20, {}},
        {"a group without the right", false, 4, forbidden, {}, noRight, 0, {}},
        {"a group without the right to opportunities", true, 4, forbidden, {}, noRight, 0, {}},
        {"a right on another module only",
         false,
         4,
         [](const Sql& f) {
             // The row refuses group 4 on source module 920, not on destination 20. With no row
             // for the destination the copy goes ahead.
             f("INSERT INTO engSecurityModule (BusinessEntityID, GroupID, ModuleID, AllowAdd) VALUES (0, 4, 920, 0)");
         },
         {Yes},
         kQuoteQuestion,
         20,
         {}},
        {"No to the confirmation", false, 4, none, {No}, kQuoteQuestion, 0, {}},
        {"existing opportunity, Yes opens it",
         true,
         4,
         earlier("970", "Null", "Null"),
         {Yes},
         kExisting,
         0,
         {{970, 60}}},
        {"existing opportunity, No", true, 4, earlier("970", "Null", "Null"), {No}, kExisting, 0, {}},
        {"cancelled opportunity", true, 4, earlier("970", day, "Null"), {Yes}, kOpportunityQuestion, 970, {}},
        {"deleted opportunity", true, 4, earlier("970", "Null", day), {Yes}, kOpportunityQuestion, 970, {}},
        {"opportunity of another module",
         true,
         4,
         earlier("634", "Null", "Null"),
         {Yes},
         kOpportunityQuestion,
         970,
         {}},
        {"quotations are not looked for", false, 4, earlier("20", "Null", "Null"), {Yes}, kQuoteQuestion, 20, {}},
    };
    for (const Case& c : cases) {
        SetUp();
        group(c.group);
        // The arrange functions capture no fixture, so exec is passed to them as a callback.
        c.arrange([this](const std::string& sql) { exec(sql); });
        const std::int32_t id = run(c.opportunity, source(), c.answers);
        EXPECT_EQ(shown(), c.shown) << c.name;
        // An answer left in the queue means that an expected question was never asked.
        EXPECT_EQ(messages.unanswered(), 0U) << c.name;
        if (c.module == 0) {
            EXPECT_EQ(id, 0) << c.name;
            EXPECT_EQ(made(), 0) << c.name;
            // For Yes to the existing opportunity this is {970, 60}: the old document is opened
            // although run returns 0.
            EXPECT_EQ(opened, c.opened) << c.name;
        } else {
            ASSERT_GT(id, 0) << c.name;
            EXPECT_EQ(rows("SELECT ModuleID, DocumentTypeID, DocRecipientID, SourceDocumentID FROM docDocument WHERE "
                           "DocumentID = ?",
                           id),
                      std::to_string(c.module) + (c.opportunity ? ":36:1:10" : ":1:1:10"))
                << c.name;
            EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{c.module, id}})) << c.name;
        }
        TearDown();
    }
}

// An empty editor title falls back to Obra. Without a mandatory folio a quotation keeps 125 and an
// opportunity gets null; with one, both take 8. An empty prefix leaves A on a quotation and null
// on an opportunity.
TEST_F(QuoteConversion, TheNewHeader) {
    struct Case {
        bool opportunity;
        const char* title;    // in the editor
        const char* contact;  // engUser row of user 7, "" : none
        const char* mandatory;
        const char* prefix;
        const char* expected;  // FolioPrefix:Folio:Title:SalesRepContactID:DateDocDelivery
    } cases[] = {
        {false, "", "", "0", "", "A:125:Obra:0:null"},
        {false, "Nueva", "(7, 31)", "0", "Q", "Q:125:Nueva:31:null"},
        {true, "", "(7, 31)", "0", "", "null:null:Obra:31:null"},
        {true, "", "(7, Null)", "0", "O", "O:null:Obra:0:null"},
        {true, "", "", "1", "", "null:8:Obra:0:null"},
        {false, "", "", "1", "", "A:8:Obra:0:null"},
    };
    for (const Case& c : cases) {
        SetUp();
        // An empty contact inserts no engUser row, while "(7, Null)" inserts one without a
        // contact. Both must end as SalesRepContactID 0.
        if (*c.contact) exec(std::string("INSERT INTO engUser (UserID, ContactID) VALUES ") + c.contact);
        parameter(c.opportunity ? 970 : 20, "FolioMandatory", c.mandatory);
        folioPrefix = c.prefix;
        ConversionSource s = source();
        s.Title = c.title;
        s.DiscountGlobalPerc = 0.1;
        const std::int32_t id = run(c.opportunity, s, {Yes});
        // The source is document 10, so a larger id shows that a new document came back and not
        // the source itself.
        ASSERT_GT(id, 10);
        EXPECT_EQ(rows("SELECT FolioPrefix, Folio, Title, SalesRepContactID, DateDocDelivery FROM docDocument WHERE "
                       "DocumentID = ?",
                       id),
                  c.expected)
            << c.opportunity << c.title << c.contact << c.mandatory << c.prefix;
        EXPECT_EQ(
            rows("SELECT DiscountGlobalPerc, CreatedBy, MustBeSynchronized, StatusDeliveryID FROM docDocument WHERE "
                 "DocumentID = ?",
                 id),
            "0.1:7:True:0");
        // The amount in words is that of 123.45, even though the source carries a global discount
        // of 0.1.
        EXPECT_EQ(text("SELECT TotalLetter FROM docDocument WHERE DocumentID = ?", id), eng->GetTotalLetter(123.45, 3));
        EXPECT_EQ(lines(id), "1:7:2:20 2:9:1:5");
        TearDown();
    }
}

// A failure after the copy, or no folio where one is required, leaves nothing written.
TEST_F(QuoteConversion, NothingStaysWithoutAFolioOrAfterAFailure) {
    for (bool opportunity : {false, true}) {
        for (bool failure : {false, true}) {
            SetUp();
            parameter(opportunity ? 970 : 20, "FolioMandatory", "1");
            if (failure) {
                // The trigger fires on the header's update, after the copy has been inserted.
                // SQLite's ABORT undoes just the failing statement, so the conversion itself has
                // to take the copied rows back.
                raw("CREATE TRIGGER refuse BEFORE UPDATE OF SourceDocumentID ON docDocument BEGIN SELECT "
                    "RAISE(ABORT, 'cabecera rechazada'); END");
            } else {
                // A next folio of 0 stands for having none to give, which must stop a conversion
                // whose folio is mandatory.
                nextFolio = "0";
            }
            // Counted after the arrangement, so that the comparison covers just what run writes.
            const int before = written();
            EXPECT_EQ(run(opportunity, source(), {Yes}), 0);
            EXPECT_EQ(written(), before);
            // Folio 8 is the one a successful run would have taken, so no document may be left
            // holding it.
            EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE Folio = '8'"), 0);
            EXPECT_TRUE(opened.empty());
            if (failure) {
                EXPECT_EQ(messages.last().title, opportunity ? "CopyToOpportunity" : "CopyToQuote");
                EXPECT_NE(messages.last().text.find("cabecera rechazada"), std::string::npos);
            } else {
                EXPECT_EQ(messages.count(), 1U);
            }
            TearDown();
        }
    }
}

}  // namespace quotetest
