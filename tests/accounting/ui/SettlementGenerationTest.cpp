// The expense settlement built from the verification list, on register rows without XML files:
// the settlement and refund lines by payment method, a second run growing the same settlement,
// the rate and the amount paid in the line, rows skipped with their entries kept (unreadable or
// unsafe files, a vanished entry, a builder that fails), a UUID already documented linked to its
// document, a settlement kind that names no account refused before writing, and the limit on
// documents opened.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "accounting/ExpenseFixture.h"
#include "accounting/ExpenseSettlementGeneration.h"
#include "cfdi/Cfdi33Fixture.h"
#include "cfdi/CfdiFixture.h"
#include "host/DocumentWindowService.h"
#include "host/ModuleState.h"
#include "support/ServiceStandIns.h"
#include "support/VersionMoves.h"

#include <unistd.h>

namespace {

using accounting::ExpenseSettlementGeneration;
using accounting::SettlementAnswer;
using accounting::SettlementRow;

// Runs ExpenseSettlementGeneration::generate on the fixture's database and reads the outcome back
// as text. SetUp gives `answer` two accounts and a reference and points the received-files path at
// a scratch folder. row() and fileRow() then add register rows with the user's entry, and a test
// passes the SettlementRow values they return to generate() together with `answer`. lines(),
// headerTotal() and count() show what was written. Nothing is reset between two runs inside one
// test, so later expectations there include what earlier runs left.
class SettlementGeneration : public ExpenseDb {
protected:
    void SetUp() override {
        ExpenseDb::SetUp();
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (40, 'JUAN PEREZ')");
        // Entity 40 gets two accounts that differ just in type, 6 for the creditor and 7 for the
        // debtor. lastInsertId() reports the latest insert, so each id has to be taken before the
        // next exec().
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, "
            "FinancialBusinessEntityID, CurrencyID) VALUES ('JUAN PEREZ', 6, 1, 40, 3)");
        answer.AcreedorFinancialEntityID = static_cast<std::int32_t>(db->lastInsertId());
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, "
            "FinancialBusinessEntityID, CurrencyID) VALUES ('JUAN PEREZ', 7, 1, 40, 3)");
        answer.DeudorFinancialEntityID = static_cast<std::int32_t>(db->lastInsertId());
        answer.Referencia = "VIAJE MTY";
        // The process id keeps test processes running side by side out of each other's folder; the
        // removal below clears what an earlier process with the same id may have left.
        folder = std::filesystem::temp_directory_path() / ("settlement-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        exec("UPDATE orgBusinessEntityCFD SET RutaXMLRecibidos=? WHERE BusinessEntityID=1",
             {rt::Variant(folder.string() + "/")});
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        ExpenseDb::TearDown();
    }
    // A listed row whose received file holds `bytes`, paid by card.
    SettlementRow fileRow(const std::string& name, const std::string& bytes) {
        // The unnamed stream is destroyed at the end of this statement, so the file is flushed and
        // closed before anything reads it.
        std::ofstream(folder / name, std::ios::binary) << bytes;
        SettlementRow r = row(500, "Tarjeta de crédito");
        // Must follow row(), which sets XMLFileName to Null; the other way round the row would
        // lose its file.
        exec("UPDATE docDocumentCFDiSAT SET XMLFileName=?, TipoEmisionID=0 WHERE DocSATID=?",
             {rt::Variant(name), L(r.DocSATID)});
        return r;
    }
    // A receipt without XML paid by the user and listed.
    SettlementRow row(double total, const char* method, double rate = 1) {
        const std::int32_t id = registerRow("MXN", total);
        exec("UPDATE docDocumentCFDiSAT SET XMLFileName=Null WHERE DocSATID=?", {L(id)});
        // The entry stores the payment method as a number, 1 for cash and 4 for anything else,
        // while the SettlementRow carries its text. The std::string makes `==` compare characters,
        // not pointers.
        pending(id, kUser, std::string(method) == "Efectivo" ? 1 : 4);
        return {id, method, rate};
    }
    // "Type LineNumber UnitPrice Total Comments" of each line of the type-65 and type-67 headers.
    std::string lines() {
        std::string out;
        // Both kinds of header come out in one string, type 65 first, with their own line numbers.
        // A line whose SourceDocumentID is not above zero ends in "(sin gasto)", so an exact
        // comparison also checks that the lines point at a document.
        auto rs = db->GetRecordset(
            "SELECT d.DocumentTypeID, i.LineNumber, i.UnitPrice, i.Total, i.Comments, i.SourceDocumentID FROM "
            "docDocumentItem i INNER JOIN docDocument d ON d.DocumentID = i.DocumentID WHERE d.DocumentTypeID IN (65, "
            "67) ORDER BY d.DocumentTypeID, i.LineNumber");
        for (; !rs->eof(); rs->MoveNext()) {
            out += engine::textOf(rs->value(0)) + " " + engine::textOf(rs->value(1)) + " " +
                   engine::textOf(rs->value(2)) + " " + engine::textOf(rs->value(3)) + " " +
                   engine::textOf(rs->value(4)) + (rt::CLng(rs->value(5)) > 0 ? "" : " (sin gasto)") + "\n";
        }
        db->Dispose(rs);
        return out;
    }
    std::string headerTotal(int type) {
        // Meant for a single header of the type: the query has no order, so with two of them it is
        // not fixed which total comes back.
        return engine::textOf(scalar("SELECT Total FROM docDocument WHERE DocumentTypeID=?", {L(type)}));
    }
    SettlementAnswer answer;
    std::filesystem::path folder;
};

TEST_F(SettlementGeneration, LinesByMethodAndASecondRunGrowsTheSettlement) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, const char*>> rows;
        std::string lines;
        int refunds;
    };
    const Case cases[] = {
        {"all by card",
         {{100, "Tarjeta de crédito"}, {50, "Tarjeta de crédito"}},
         "65 1 100 100 Tarjeta de crédito\n65 2 50 50 Tarjeta de crédito\n",
         0},
        {"cash and card, the same reference again",
         {{30, "Efectivo"}, {20, "Tarjeta de crédito"}},
         "65 1 100 100 Tarjeta de crédito\n65 2 50 50 Tarjeta de crédito\n65 3 30 30 Efectivo\n65 4 20 20 Tarjeta de "
         "crédito\n67 1 30 30 Efectivo\n",
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SettlementRow> rows;
        for (const auto& [total, method] : c.rows) rows.push_back(row(total, method));
        const auto result = ExpenseSettlementGeneration::generate(rows, answer);
        EXPECT_FALSE(result.stopped);
        EXPECT_TRUE(result.skipped.empty());
        EXPECT_EQ(result.documents.size(), c.rows.size());
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(count("docDocument", "DocumentTypeID=65"), 1);
        EXPECT_EQ(count("docDocument", "DocumentTypeID=67"), c.refunds);
        EXPECT_EQ(count("docDocumentCFDiSATPorComprobar", "UserID=7"), 0);
        // One cash row is enough for cashPaid(): false for the two card rows, true for 30 in cash
        // beside 20 by card.
        EXPECT_EQ(ExpenseSettlementGeneration::cashPaid(rows), c.refunds > 0);
    }
    EXPECT_EQ(headerTotal(65), "200");
    EXPECT_EQ(headerTotal(67), "30");
    EXPECT_EQ(count("docDocument", "DocumentTypeID=39"), 4);
}

// A run writes every line and both totals under one move of each header's version, when it makes
// the headers and when it adds to them.
TEST_F(SettlementGeneration, EachRunMovesEachHeaderVersionOnce) {
    if (db->server()) GTEST_SKIP() << "counted by SQLite's temporary triggers";
    const struct {
        const char* name;
        std::vector<std::pair<double, const char*>> rows;
    } cases[] = {
        {"new headers", {{30, "Efectivo"}, {20, "Tarjeta de crédito"}, {15, "Efectivo"}, {5, "Efectivo"}}},
        {"the same reference again", {{40, "Efectivo"}, {60, "Tarjeta de crédito"}, {25, "Efectivo"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SettlementRow> rows;
        for (const auto& [total, method] : c.rows) rows.push_back(row(total, method));
        // Created after the rows and right before generate(), so the count covers the run and not
        // the setup. A fresh one per case makes 1 the right answer in both.
        testsupport::VersionMoves moves(*db);
        const auto result = ExpenseSettlementGeneration::generate(rows, answer);
        ASSERT_EQ(result.documents.size(), c.rows.size());
        EXPECT_EQ(moves.of(result.settlementID), 1);
        EXPECT_EQ(moves.of(result.refundID), 1);
        EXPECT_EQ(moves.holdsLeft(), 0);
    }
    // 30+20+15+5 and 40+60+25 on the settlement; the cash ones on the refund.
    EXPECT_EQ(lines(),
              "65 1 30 30 Efectivo\n65 2 20 20 Tarjeta de crédito\n65 3 15 15 Efectivo\n65 4 5 5 Efectivo\n"
              "65 5 40 40 Efectivo\n65 6 60 60 Tarjeta de crédito\n65 7 25 25 Efectivo\n"
              "67 1 30 30 Efectivo\n67 2 15 15 Efectivo\n67 3 5 5 Efectivo\n67 4 40 40 Efectivo\n"
              "67 5 25 25 Efectivo\n");
    EXPECT_EQ(headerTotal(65), "195");
    EXPECT_EQ(headerTotal(67), "115");
}

// A run that fails while settling leaves every entry listed and no line; the next run links the
// expense documents already built and settles each row once, with the right totals.
TEST_F(SettlementGeneration, ARunThatFailsWhileSettlingIsSettledWholeByTheNext) {
    // The row that will fail comes last, so the empty lines() after the failure shows that the 30
    // and the 20 ahead of it did not stay behind either.
    const std::vector<SettlementRow> rows = {row(30, "Efectivo"), row(20, "Tarjeta de crédito"), row(70, "Efectivo")};
    // Asking for a source document and for the method in Comments aims the trigger at settlement
    // and refund lines, not at the items of the expense documents, so all three expenses are built
    // before the 70 is refused.
    exec(
        "CREATE TRIGGER refuseSettlementLine BEFORE INSERT ON docDocumentItem WHEN NEW.UnitPrice = 70 AND "
        "NEW.SourceDocumentID > 0 AND NEW.Comments = 'Efectivo' BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    // A failure while settling leaves generate() as an exception, whereas a row whose expense
    // cannot be built is reported in `skipped` and the run goes on.
    EXPECT_ANY_THROW(ExpenseSettlementGeneration::generate(rows, answer));
    EXPECT_EQ(count("docDocumentCFDiSATPorComprobar", "UserID=7"), 3);
    EXPECT_EQ(lines(), "");
    EXPECT_EQ(count("docDocument", "DocumentTypeID=39"), 3);
    exec("DROP TRIGGER refuseSettlementLine");

    const auto result = ExpenseSettlementGeneration::generate(rows, answer);
    EXPECT_TRUE(result.skipped.empty());
    // Still 3: the expenses outlived the failed settlement and are linked now. Building them again
    // would give 6.
    EXPECT_EQ(count("docDocument", "DocumentTypeID=39"), 3);
    EXPECT_EQ(count("docDocumentCFDiSATPorComprobar", "UserID=7"), 0);
    EXPECT_EQ(lines(),
              "65 1 30 30 Efectivo\n65 2 20 20 Tarjeta de crédito\n65 3 70 70 Efectivo\n67 1 30 30 Efectivo\n"
              "67 2 70 70 Efectivo\n");
    EXPECT_EQ(headerTotal(65), "120");
    EXPECT_EQ(headerTotal(67), "100");
}

TEST_F(SettlementGeneration, RateAndAmountPaidMakeTheLine) {
    // 100 at 19.5 gives 1950 in both UnitPrice and Total. row() registers MXN and puts the rate in
    // the SettlementRow alone, so that rate is applied whatever the currency.
    const SettlementRow usd = row(100, "Tarjeta de crédito", 19.5);
    const SettlementRow over = row(80, "Tarjeta de crédito");
    // The amount paid is kept in the entry and not in the SettlementRow, so generate() has to read
    // it from the database: the 95 replaces the registered 80, and the header adds up to 1950 +
    // 95.
    exec("UPDATE docDocumentCFDiSATPorComprobar SET MontoPagado=95 WHERE DocSATID=?", {L(over.DocSATID)});
    ExpenseSettlementGeneration::generate({usd, over}, answer);
    EXPECT_EQ(lines(), "65 1 1950 1950 Tarjeta de crédito\n65 2 95 95 Tarjeta de crédito\n");
    EXPECT_EQ(headerTotal(65), "2045");
}

TEST_F(SettlementGeneration, UnreadableOrVanishedRowsAreSkippedAndTheirEntriesKept) {
    const SettlementRow good = row(10, "Efectivo");
    const SettlementRow missing = row(20, "Efectivo");
    exec("UPDATE docDocumentCFDiSAT SET XMLFileName='no-existe.xml' WHERE DocSATID=?", {L(missing.DocSATID)});
    const SettlementRow vanished = row(30, "Efectivo");
    // The entry goes after its SettlementRow was made, as when it is removed between listing and
    // generating.
    exec("DELETE FROM docDocumentCFDiSATPorComprobar WHERE DocSATID=?", {L(vanished.DocSATID)});
    // The good row goes last, so it is settled only if the run carries on past both skips.
    const auto result = ExpenseSettlementGeneration::generate({missing, vanished, good}, answer);
    ASSERT_EQ(result.skipped.size(), 2u);
    EXPECT_EQ(lines(), "65 1 10 10 Efectivo\n67 1 10 10 Efectivo\n");
    EXPECT_EQ(count("docDocumentCFDiSATPorComprobar", "UserID=7"), 1);  // the unreadable row's entry
    EXPECT_EQ(count("docDocumentCFDiSATPorComprobar", "DocSATID=" + std::to_string(missing.DocSATID)), 1);
}

TEST_F(SettlementGeneration, UnsafeOrBrokenFilesAndAFailingBuilderAreSkippedWithTheirEntriesKept) {
    const std::string invoice = cfdi33::invoice33();
    // Declares no entity, so this case shows that a document type is refused merely for being
    // there.
    const std::string doctype = "<!DOCTYPE cfdi:Comprobante [<!ELEMENT cfdi:Comprobante ANY>]>\n";
    const std::string entity = "<!DOCTYPE cfdi:Comprobante [<!ENTITY emisor SYSTEM \"file:///etc/hostname\">]>\n";
    // XML wants the document type ahead of the root element, so the invoice is cut where the root
    // begins and the declaration goes between the two parts.
    const std::size_t root = invoice.find("<cfdi:Comprobante");
    struct Case {
        const char* name;
        std::string bytes;  // the file; empty name: a row without file whose document cannot be written
        std::string reason;
    };
    // The external entity case also puts a reference into the text, so the entity is used and not
    // just declared; a reader that resolved it would bring in the content of a local file. Two
    // cases have empty bytes: "empty" gets a file of zero bytes, "builder failure" a row with no
    // file.
    const Case cases[] = {
        {"empty", "", "no se pudo leer su XML"},
        {"truncated", invoice.substr(0, invoice.size() / 2), "no se pudo leer su XML"},
        {"document type", invoice.substr(0, root) + doctype + invoice.substr(root), "no se pudo leer su XML"},
        {"external entity",
         cfdi_fixture::replaced(invoice.substr(0, root) + entity + invoice.substr(root), "Emisora de Prueba",
                                "&emisor;"),
         "no se pudo leer su XML"},
        {"builder failure", "", "no se pudo generar el documento de gasto"},
    };
    // The good row of each case adds one expense to the same database, so the expected number
    // climbs by one. The bad rows of earlier cases stay listed, which is why the entry checks
    // below go by DocSATID.
    int expenses = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool builderFails = std::string(c.name) == "builder failure";
        const SettlementRow bad = builderFails ? row(70, "Efectivo") : fileRow(std::string(c.name) + ".xml", c.bytes);
        // Total = 70 matches the bad row and not the good one at 10, which must still get its
        // document. No case follows, so the trigger can stay.
        if (builderFails)
            exec(
                "CREATE TRIGGER refuseExpense BEFORE INSERT ON docDocument WHEN NEW.DocumentTypeID = 39 AND "
                "NEW.Total = 70 BEGIN SELECT RAISE(ABORT, 'gasto rechazado'); END");
        const SettlementRow good = row(10, "Tarjeta de crédito");
        messages.clear();
        const auto result = ExpenseSettlementGeneration::generate({bad, good}, answer);
        ASSERT_EQ(result.skipped.size(), 1u);
        EXPECT_EQ(result.skipped[0], "Registro " + std::to_string(bad.DocSATID) + ": " + c.reason + ".");
        EXPECT_GE(messages.count(), 1u);  // the reader or the builder said why
        ASSERT_EQ(result.documents.size(), 1u);
        EXPECT_EQ(count("docDocument", "DocumentTypeID=39"), ++expenses);
        EXPECT_EQ(count("docDocumentCFDiSATPorComprobar", "DocSATID=" + std::to_string(bad.DocSATID)), 1);
        EXPECT_EQ(count("docDocumentCFDiSATPorComprobar", "DocSATID=" + std::to_string(good.DocSATID)), 0);
        EXPECT_EQ(lines().find("(sin gasto)"), std::string::npos);
    }
}

TEST_F(SettlementGeneration, AUUIDAlreadyDocumentedLinksItsDocument) {
    // The fixed id 900 makes the existing document recognisable, type 5 keeps it out of the
    // type-39 count, and its 1160 differs from the 500 that fileRow() registers.
    exec("INSERT INTO docDocument (DocumentID, DocumentTypeID, OwnedBusinessEntityID, Total) VALUES (900, 5, 1, 1160)");
    exec("INSERT INTO docDocumentCFD (DocumentID, CFDIFolioFiscal) VALUES (900, ?)", {rt::Variant(cfdi33::kUUID)});
    const SettlementRow known = fileRow("known.xml", cfdi33::invoice33());
    exec("UPDATE docDocumentCFDiSAT SET UUID=? WHERE DocSATID=?", {rt::Variant(cfdi33::kUUID), L(known.DocSATID)});
    const auto result = ExpenseSettlementGeneration::generate({known}, answer);
    EXPECT_TRUE(result.skipped.empty());
    ASSERT_EQ(result.documents.size(), 1u);
    EXPECT_EQ(result.documents[0]->DocumentID, 900);
    // No expense is built: the line takes the total of document 900 and points at it through
    // SourceDocumentID, and the register row gets 900 written back.
    EXPECT_EQ(count("docDocument", "DocumentTypeID=39"), 0);
    EXPECT_EQ(lines(), "65 1 1160 1160 Tarjeta de crédito\n");
    EXPECT_EQ(count("docDocumentItem", "SourceDocumentID=900"), 1);
    EXPECT_EQ(rt::CLng(scalar("SELECT DocumentID FROM docDocumentCFDiSAT WHERE DocSATID=?", {L(known.DocSATID)})), 900);
}

TEST_F(SettlementGeneration, SettlementKindThatNamesNoAccountWritesNothing) {
    exec(
        "UPDATE engModuleParameter SET Value='1' WHERE ParameterKey='DocRecipient' AND ModuleID IN (SELECT ModuleID "
        "FROM vwQTVDocumentMainParameters WHERE DocumentTypeID=65)");
    const SettlementRow r = row(10, "Efectivo");
    const auto result = ExpenseSettlementGeneration::generate({r}, answer);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(messages.count(), 1u);
    // Counted without a type filter, because expense documents are built ahead of the settlement
    // and would outlive its refusal; the account has to be checked before the first of them.
    EXPECT_EQ(count("docDocument"), 0);
    EXPECT_EQ(count("docDocumentCFDiSATPorComprobar"), 1);
}

TEST_F(SettlementGeneration, SixDocumentsOpenNone) {
    std::vector<SettlementRow> rows;
    // Six is the smallest number over the limit, as the next test opens five. With card rows alone
    // there is no refund, and the settlement is still offered although the expenses are too many.
    for (int i = 0; i < 6; ++i) rows.push_back(row(10 + i, "Tarjeta de crédito"));
    const auto result = ExpenseSettlementGeneration::generate(rows, answer);
    ASSERT_EQ(result.documents.size(), 6u);
    messages.clear();
    messages.queueAnswer(ui::MsgResult::No);
    ExpenseSettlementGeneration::openDocuments(result, false);
    ASSERT_EQ(messages.count(), 2u);
    EXPECT_EQ(messages.entries()[0].text.rfind("Hay demasiados documentos por abrir", 0), 0u);
    EXPECT_EQ(messages.entries()[1].text, "¿Desea abrir el documento de 'Comprobación de gastos'?");
}

TEST_F(SettlementGeneration, FiveDocumentsOpenFiveWindows) {
    document::moduleState().EngineObject = rt::Variant(rt::ObjectRef(eng));
    std::vector<std::string> opened;
    auto windows = testsupport::scoped<document::DocumentWindowService, testsupport::OpenFormFn>(
        [&](document::clsMain&, std::int32_t ID, const rt::Variant&, bool, std::int32_t) {
            // The module is not taken from an argument but from the shared state at the moment of
            // the call, so the test also proves that it was set before the window was asked for.
            opened.push_back(std::to_string(document::moduleState().ModuleID) + ":" + std::to_string(ID));
            return rt::ObjectRef{};
        });
    std::vector<SettlementRow> rows;
    for (int i = 0; i < 5; ++i) rows.push_back(row(10 + i, "Tarjeta de crédito"));
    const auto result = ExpenseSettlementGeneration::generate(rows, answer);
    ASSERT_EQ(result.documents.size(), 5u);
    messages.clear();
    messages.queueAnswer(ui::MsgResult::Yes);  // the settlement too
    ExpenseSettlementGeneration::openDocuments(result, false);
    ASSERT_EQ(messages.count(), 1u);
    EXPECT_EQ(messages.last().text, "¿Desea abrir el documento de 'Comprobación de gastos'?");
    // The order counts: expenses as they stand in `documents`, under module 1160, then the
    // settlement under 1161.
    std::vector<std::string> expected;
    for (const auto& doc : result.documents) expected.push_back("1160:" + std::to_string(doc->DocumentID));
    expected.push_back("1161:" + std::to_string(result.settlementID));
    EXPECT_EQ(opened, expected);
}

}  // namespace
