// The due list of periodical templates and the documents made from it: templates of the sales
// notes module 22 that generate into the customer invoices module 21 or into module 22 itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CopierFixture.h"
#include "generation/AutoGeneratePeriodicalDocument.h"
#include "generation/GeneratePeriodicalDocument.h"
#include "runtime/DateTime.h"

namespace {

using rt::Variant;

// Follows a periodical template from its row to the documents made from it, on a test database. A
// template is inserted, a rebuild writes its due dates to TempDocumentPeriodical, and generation
// turns the chosen rows into documents and removes them from that table. The order matters, since
// generation works on the rows the last rebuild left. Results are read back as short texts, so one
// comparison covers the rows, their order and their values. Clock and folio service give fixed
// answers, and the list refresh only counts its calls.
class Periodical : public CopierDb {
protected:
    void SetUp() override {
        CopierDb::SetUp();
        // Today is 20 March 2025, after 08:00, so a day-20 template that starts at 08:00 is due
        // this very day. The expected month names and row counts depend on this date.
        rt::setClock([] { return rt::DateSerial(2025, 3, 20) + rt::TimeSerial(9, 30, 0); });
        // A document that was given a new folio reads P:500, while one that kept the template's
        // own reads R:3.
        services.folioPrefix = [](std::int32_t, std::int32_t) { return std::string("P"); };
        services.nextFolio = [](std::int32_t, const std::string&, std::int32_t, std::int32_t) {
            return std::string("500");
        };
        services.refreshList = [this] { ++refreshed; };
    }
    void TearDown() override {
        // The clock is set outside the fixture, so the fixed date would otherwise outlast the
        // test.
        rt::setClock({});
        CopierDb::TearDown();
    }
    // A template of module 22 with one line and a commission partner, generating monthly on
    // `day` into `target` from `start`.
    void periodical(std::int32_t id, const char* title, std::int32_t target, int day, const char* start,
                    int disabled = 0, const Variant& finish = Variant::null()) {
        exec(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
            "FolioPrefix, Folio, Title, DepotID, DateDocument) VALUES (?, 22, 3, 1, 44, 'R', '3', ?, 1, "
            "'2025-01-01 00:00:00')",
            {Variant(id), *title ? Variant(title) : Variant::null()});
        line(id, 1, {.quantity = 1, .price = 100, .total = 100, .taxType = 0});
        exec("INSERT INTO docDocumentCommissionPartner (DocumentID, EmployeeID, CommissionPerc) VALUES (?, 3, 0.05)",
             {Variant(id)});
        // ModuleID here is the module to generate into, not the template's own 22. Only the day of
        // the month is filled in, which makes the rule monthly.
        exec(
            "INSERT INTO docDocumentPeriodical (DocumentID, ModuleID, DayOfMonthID, PeriodTypeID, StartOn, FinishOn, "
            "DocumentPeriodicalDisabled) VALUES (?, ?, ?, 3, ?, ?, ?)",
            {Variant(id), Variant(target), Variant(day), Variant(start), finish, Variant(disabled)});
    }
    std::string dueList() {
        std::string out;
        const auto rs = db->GetRecordset(
            "SELECT PeriodicalDocumentID, DateDocument, ModuleID, Title FROM TempDocumentPeriodical ORDER BY "
            "PeriodicalDocumentID, DateDocument");
        for (; !rs->eof(); rs->MoveNext())
            out += (out.empty() ? "" : " | ") + rt::CStr(rs->value(0)) + " " + rt::CStr(rs->value(1)) + " " +
                   rt::CStr(rs->value(2)) + " " + (rs->value(3).isNull() ? "null" : rt::CStr(rs->value(3)));
        db->Dispose(rs);
        return out;
    }
    // A rebuild gives its rows new IDs, so comparing this text before and after tells a rewritten
    // list from an untouched one, even when dates and titles are equal.
    std::string tempIDs() {
        return rows("SELECT DocumentTempID FROM TempDocumentPeriodical WHERE PeriodicalDocumentID >= ? ORDER BY 1", 0);
    }
    // Finds documents by their source, in the order they were made. An invoice with a counterpart
    // sale is not found this way, because its source then names the sale.
    std::string made(std::int32_t templateID) {
        return rows(
            "SELECT ModuleID, Title, IFNULL(FolioPrefix, ''), IFNULL(Folio, '') FROM docDocument WHERE "
            "SourceDocumentID = ? ORDER BY DocumentID",
            templateID);
    }
    std::string shown() {
        std::string out;
        for (const auto& e : messages.entries()) out += (out.empty() ? "" : " | ") + e.title + ": " + e.text;
        return out;
    }

    generation::PeriodicalGenerationServices services;
    int refreshed = 0;
};

// Template 100 gives 20 January, February and March, and 101 gives 15 March: four rows. Template
// 103 ended yesterday and is left out whole, although its day 1 came round before FinishOn. The
// title of an occurrence on the 20th names the following month, hence "febrero" for January.
TEST_F(Periodical, RebuildListsEachActiveTemplatesOccurrences) {
    periodical(100, "Renta de [mmmm]", 21, 20, "2025-01-05 08:00:00");
    periodical(101, "", 21, 15, "2025-03-01 08:00:00");
    periodical(102, "Deshabilitada", 21, 1, "2025-01-01 00:00:00", -1);
    periodical(103, "Terminada", 21, 1, "2025-01-01 00:00:00", 0, Variant("2025-03-19 00:00:00"));
    EXPECT_EQ(generation::RebuildPeriodicalDueList(rt::Now()), 4);
    const std::string list = dueList();
    EXPECT_EQ(list,
              "100 2025-01-20 08:00:00 21 Renta de febrero | 100 2025-02-20 08:00:00 21 Renta de marzo | "
              "100 2025-03-20 08:00:00 21 Renta de abril | 101 2025-03-15 08:00:00 21 null");
    // The second rebuild must give the same rows under other IDs, which shows that the list was
    // replaced and not added to.
    const std::string first = tempIDs();
    generation::AutoGeneratePeriodicalDocument();
    EXPECT_EQ(dueList(), list);
    EXPECT_NE(tempIDs(), first);
    EXPECT_EQ(shown(), "");
}

TEST_F(Periodical, FailedRebuildLeavesTheListAsItWas) {
    periodical(100, "Renta", 21, 20, "2025-01-05 08:00:00");
    generation::AutoGeneratePeriodicalDocument();
    const std::string before = tempIDs();
    // Two empty lists would also compare equal, so the list must hold something before the
    // failure.
    ASSERT_NE(before, "");
    // The rebuild needs this view, so the next run fails. The old rows must survive with their
    // IDs, and the failure is told in a message.
    exec("DROP VIEW vwQTVDocDocumentPeriodicalLastGenerated");
    generation::AutoGeneratePeriodicalDocument();
    EXPECT_EQ(tempIDs(), before);
    EXPECT_NE(shown().find(generation::kPeriodicalListTitle), std::string::npos) << shown();
}

TEST_F(Periodical, GenerationMakesOneDocumentPerChosenDueRowOnce) {
    periodical(100, "Renta de [mmmm]", 22, 20, "2025-01-05 08:00:00");
    periodical(200, "Otra", 22, 20, "2025-03-01 08:00:00");
    generation::AutoGeneratePeriodicalDocument();

    // A column name that is not known chooses nothing: no document, no refresh and, as the last
    // check shows, no message.
    EXPECT_EQ(generation::GeneratePeriodicalDocument("100", "Otra", services), 0);
    EXPECT_EQ(made(100), "");
    EXPECT_EQ(refreshed, 0);

    // Template 200 starts on 1 March and so has a single due row, chosen here by the row's own ID.
    const std::string otherRow =
        rows("SELECT DocumentTempID FROM TempDocumentPeriodical WHERE PeriodicalDocumentID=?", 200);
    EXPECT_EQ(generation::GeneratePeriodicalDocument(otherRow, "DocumentTempID", services), 1);
    EXPECT_EQ(made(200), "22:Otra:R:3");

    // Choosing by DocumentID takes all due rows of the template, oldest first. Three documents of
    // 100 each give the sum of 300 below, and the used rows leave the list.
    EXPECT_EQ(generation::GeneratePeriodicalDocument("100", "DocumentID", services), 3);
    EXPECT_EQ(made(100), "22:Renta de febrero:R:3 22:Renta de marzo:R:3 22:Renta de abril:R:3");
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TempDocumentPeriodical WHERE PeriodicalDocumentID >= ?", 0), "0");
    EXPECT_EQ(text("SELECT SUM(Total) FROM docDocument WHERE SourceDocumentID = ?", 100), "300");

    EXPECT_EQ(generation::GeneratePeriodicalDocument("100", "", services), 0);
    EXPECT_EQ(made(100), "22:Renta de febrero:R:3 22:Renta de marzo:R:3 22:Renta de abril:R:3");
    // Four documents were made but three refreshes counted: the refresh goes by run, not by
    // document. The number matches the three runs after the refused one, the last of which made
    // nothing.
    EXPECT_EQ(refreshed, 3);
    EXPECT_EQ(shown(), "");
}

TEST_F(Periodical, FolioWhenTheTargetAsksButNeverForAnInvoice) {
    parameter(22, "FolioMandatory", "1");
    parameter(21, "FolioMandatory", "1");
    // Makes the invoice generate a counterpart, a sale of document type 2.
    setDefault("AutoGenerateSale", Variant("1"));
    periodical(100, "Nota", 22, 20, "2025-03-01 08:00:00");
    periodical(200, "Factura", 21, 20, "2025-03-01 08:00:00");
    generation::AutoGeneratePeriodicalDocument();
    EXPECT_EQ(generation::GeneratePeriodicalDocument("100,200", "DocumentID", services), 2);
    EXPECT_EQ(made(100), "22:Nota:P:500");
    // The sale carries the title Factura too, so the query can return both. Only the first eight
    // characters are compared: module 21, type 5, empty prefix and folio, and a source above 200,
    // that is, no longer the template.
    const std::string invoice = rows(
        "SELECT ModuleID, DocumentTypeID, IFNULL(FolioPrefix, ''), IFNULL(Folio, ''), CASE WHEN SourceDocumentID > 200 "
        "THEN 1 ELSE 0 END "
        "FROM docDocument WHERE Title='Factura' AND DocumentID <> ?",
        200);
    // The invoice's source now names its counterpart, a sale made from it.
    EXPECT_EQ(invoice.substr(0, 8), "21:5:::1") << invoice;
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument WHERE DocumentTypeID=2 AND Title='Factura'"), 1);
}

TEST_F(Periodical, CommissionPartnersFollowTheCommissionComparison) {
    struct Case {
        const char* name;
        const char* templateModule;  // "" for no parameter
        const char* target;
        // Partners expected on the generated document; the template has one.
        int kept;
    };
    const Case cases[] = {
        {"same value", "1", "1", 1},
        {"different values", "1", "0", 0},
        {"missing counts 0", "", "0", 1},
        {"missing against 1", "", "1", 0},
    };
    // The step of 1000 leaves room between the templates' fixed IDs for the documents generated in
    // between.
    std::int32_t id = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so a value left by the case before would spoil those that
        // need the parameter missing.
        exec("DELETE FROM engModuleParameter WHERE ParameterKey='Commission'");
        if (*c.templateModule) parameter(22, "Commission", c.templateModule);
        parameter(21, "Commission", c.target);
        periodical(id, c.name, 21, 20, "2025-03-01 08:00:00");
        generation::AutoGeneratePeriodicalDocument();
        ASSERT_EQ(generation::GeneratePeriodicalDocument(std::to_string(id), "DocumentID", services), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM docDocumentCommissionPartner p INNER JOIN docDocument d ON "
                        "d.DocumentID = p.DocumentID WHERE d.SourceDocumentID = " +
                        std::to_string(id)),
                  c.kept);
        id += 1000;
    }
}

// The invoice keeps its partner because modules 22 and 21 both have 1. The test sets no Commission
// for the sale's module, which counts as 0 against 1, so the sale loses the partner.
TEST_F(Periodical, CounterpartLosesItsPartnersOnItsOwnModulesComparison) {
    setDefault("AutoGenerateSale", Variant("1"));
    const std::int32_t saleModule = eng->GetModuleIDDocumentType(2, 1);
    parameter(22, "Commission", "1");
    parameter(21, "Commission", "1");
    periodical(100, "Factura", 21, 20, "2025-03-01 08:00:00");
    generation::AutoGeneratePeriodicalDocument();
    ASSERT_EQ(generation::GeneratePeriodicalDocument("100", "DocumentID", services), 1);
    // Template 100 keeps its own partner row and is left out of the count.
    const auto partnersOf = [this](const std::string& where) {
        return count(
            "SELECT COUNT(*) FROM docDocumentCommissionPartner p INNER JOIN docDocument d ON d.DocumentID = "
            "p.DocumentID WHERE d.DocumentID <> 100 AND " +
            where);
    };
    EXPECT_EQ(partnersOf("d.ModuleID = 21"), 1);
    EXPECT_EQ(partnersOf("d.ModuleID = " + std::to_string(saleModule)), 0);
}

TEST_F(Periodical, FailureInTheSecondRowKeepsTheFirstAndEndsTheRun) {
    periodical(100, "Renta de [mmmm]", 22, 20, "2025-01-05 08:00:00");
    generation::AutoGeneratePeriodicalDocument();
    // Refuses only the March document, the second of three. February stays made and its row is
    // gone, March and April stay listed for a later run, and April is not tried. The result is 1,
    // yet no refresh follows.
    raw("CREATE TRIGGER refuse BEFORE INSERT ON docDocument WHEN NEW.Title = 'Renta de marzo' BEGIN SELECT "
        "RAISE(ABORT, 'rechazado'); END");
    EXPECT_EQ(generation::GeneratePeriodicalDocument("100", "DocumentID", services), 1);
    EXPECT_EQ(made(100), "22:Renta de febrero:R:3");
    EXPECT_EQ(
        rows("SELECT Title FROM TempDocumentPeriodical WHERE PeriodicalDocumentID = ? ORDER BY DateDocument", 100),
        "Renta de marzo Renta de abril");
    EXPECT_NE(shown().find(generation::kGeneratePeriodicalTitle), std::string::npos) << shown();
    EXPECT_EQ(refreshed, 0);
}

// One bad piece refuses the whole selection, so template 100 is not generated although its ID is
// valid. The message quotes the piece.
TEST_F(Periodical, BadSelectionIsRefusedWithoutWriting) {
    periodical(100, "Renta", 22, 20, "2025-01-05 08:00:00");
    generation::AutoGeneratePeriodicalDocument();
    const int before = count("SELECT COUNT(*) FROM docDocument");
    EXPECT_EQ(generation::GeneratePeriodicalDocument("100,x", "DocumentID", services), 0);
    EXPECT_NE(shown().find("\"x\""), std::string::npos) << shown();
    EXPECT_EQ(generation::GeneratePeriodicalDocument("", "DocumentID", services), 0);
    EXPECT_NE(shown().find("Tiene que seleccionar un documento"), std::string::npos) << shown();
    EXPECT_EQ(count("SELECT COUNT(*) FROM docDocument"), before);
    EXPECT_EQ(refreshed, 0);
}

}  // namespace
