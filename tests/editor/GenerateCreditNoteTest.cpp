/*
 * Makes a credit note from document 10 in a test database and compares the rows written, the
 * module and document opened and the message shown. The fixture shapes the source and module 23
 * and then prepares the services, so a test that swaps nextFolio does it after SetUp. Two tests
 * walk a table and call SetUp and TearDown themselves for each case; gtest calls them as well, so
 * both have to bear running twice in a row.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConversionFixture.h"
#include "editor/GenerateCreditNote.h"

using editor::ConversionSource;

namespace creditnotetest {

// The source is a globalized supplier-looking quotation (type 1, recipient 2) with three payment
// applications, one of them deleted; the installation's credit-note module of customers is 23,
// here with stock entering.
class CreditNote : public ConversionDb {
protected:
    void SetUp() override {
        ConversionDb::SetUp();
        exec("UPDATE docDocument SET Globalized = -1, DocRecipientID = 2 WHERE DocumentID = 10");
        exec("UPDATE engModuleParameter SET Value = '1' WHERE ModuleID = 23 AND ParameterKey = 'StockAffectation'");
        // Id 15 is inserted before id 11, so the expected amounts 3 then 7 show that the copies
        // follow the ids and not the order of insertion. The deleted 99 must not be copied.
        exec(
            "INSERT INTO docDocumentPayment (DocumentPaymentID, DocumentID, Amount, DeletedOn) VALUES (15, 10, 7, "
            "Null), "
            "(11, 10, 3, Null), (12, 10, 99, '2024-01-01 00:00:00')");
        stand(services);
    }
    std::int32_t run() { return editor::GenerateCreditNote(source(), services); }

    editor::ConversionServices services;
};

TEST_F(CreditNote, AGlobalizedDocumentMakesACreditNoteOfItsModulesKind) {
    const std::int32_t id = run();
    ASSERT_GT(id, 10);
    // The source has recipient 2 and the note gets 1, so the recipient is not simply copied.
    EXPECT_EQ(
        rows("SELECT ModuleID, DocumentTypeID, DocRecipientID, FolioPrefix, IFNULL(Folio, 'null'), SourceDocumentID, "
             "StatusPaidID, MustBeSynchronized, CreatedBy FROM docDocument WHERE DocumentID = ?",
             id),
        "23:6:1:A:null:10:0:True:7");
    EXPECT_EQ(lines(id), "1:7:2:20 2:9:1:5");
    // The same products and quantities as the two lines: 2 of product 7 and 1 of product 9.
    EXPECT_EQ(rows("SELECT ProductID, Quantity FROM orgProductKardex WHERE DocumentID = ? ORDER BY ProductID", id),
              "7:2 9:1");
    EXPECT_EQ(rows("SELECT Amount FROM docDocumentPayment WHERE DocumentID = ? ORDER BY DocumentPaymentID", id), "3 7");
    EXPECT_EQ(opened, (std::vector<std::pair<std::int32_t, std::int32_t>>{{23, id}}));
    EXPECT_EQ(messages.count(), 0U);
    // Each run makes a further note; the source keeps its own rows.
    EXPECT_GT(run(), id);
    EXPECT_EQ(made(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentPayment WHERE DocumentID = 10"), 3);
}

TEST_F(CreditNote, NothingIsMadeOrDrawnWhenItCannotBe) {
    struct Case {
        const char* name;
        const char* arrange;
        const char* shown;
    } cases[] = {
        {"not globalized", "UPDATE docDocument SET Globalized = 0 WHERE DocumentID = 10", ""},
        {"no credit-note module",
         "DELETE FROM engModuleParameter WHERE ModuleID = 23 AND ParameterKey = 'DocumentTypeID'",
         "No existe un módulo de notas de crédito de clientes. No se realizará ninguna acción."},
        {"no folio", "UPDATE docDocument SET Globalized = -1 WHERE DocumentID = 10", ""},
    };
    for (const Case& c : cases) {
        SetUp();
        int drawn = 0;
        // A folio of 0 counts as none, which is what stops the third case; its own arrange
        // statement changes nothing.
        services.nextFolio = [&](std::int32_t, std::string&, std::int32_t) {
            ++drawn;
            return std::string("0");
        };
        parameter(23, "FolioMandatory", "1");
        exec(c.arrange);
        // Counted after arrange, so that the case's own statement does not show up as a
        // difference.
        const int before = written();
        EXPECT_EQ(run(), 0) << c.name;
        EXPECT_EQ(written(), before) << c.name;
        EXPECT_EQ(messages.count() == 0 ? std::string() : messages.last().text, c.shown) << c.name;
        // The first two cases must stop before the draw, or a folio would be used up without a
        // note.
        EXPECT_EQ(drawn, std::string(c.name) == "no folio" ? 1 : 0) << c.name;
        EXPECT_TRUE(opened.empty()) << c.name;
        TearDown();
    }
}

TEST_F(CreditNote, TheSeriesAndFolioAreDrawnBeforeTheCopy) {
    struct Case {
        const char* mandatory;
        const char* prefix;
        const char* stored;
    } cases[] = {{"0", "", "A:null"}, {"0", "N", "N:null"}, {"1", "N", "N:8"}, {"1", "", "A:8"}};
    for (const Case& c : cases) {
        SetUp();
        std::int32_t askedFor = -1;
        parameter(23, "FolioMandatory", c.mandatory);
        folioPrefix = c.prefix;
        services.nextFolio = [&](std::int32_t, std::string&, std::int32_t) {
            // Counts the documents at the moment of the draw; a count equal to the one before the
            // run shows that the copy was not inserted yet.
            askedFor = count("SELECT COUNT(*) FROM docDocument");
            return std::string("8");
        };
        const int documents = count("SELECT COUNT(*) FROM docDocument");
        const std::int32_t id = run();
        EXPECT_EQ(rows("SELECT FolioPrefix, IFNULL(Folio, 'null') FROM docDocument WHERE DocumentID = ?", id),
                  c.stored);
        if (std::string(c.mandatory) == "1") {
            EXPECT_EQ(askedFor, documents);
        }
        TearDown();
    }
}

TEST_F(CreditNote, AFailureAfterTheCopyLeavesNothing) {
    parameter(23, "FolioMandatory", "1");
    // Accepts payments of the source but refuses those of the note, so the failure comes after the
    // document row was inserted and the unchanged count proves the rollback.
    raw("CREATE TRIGGER refuse BEFORE INSERT ON docDocumentPayment WHEN NEW.DocumentID <> 10 BEGIN SELECT "
        "RAISE(ABORT, 'pago rechazado'); END");
    const int before = written();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(written(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE Folio = '8'"), 0);
    EXPECT_EQ(messages.last().title, "GenerateCreditNote");
    EXPECT_NE(messages.last().text.find("pago rechazado"), std::string::npos);
    EXPECT_TRUE(opened.empty());
}

}  // namespace creditnotetest
