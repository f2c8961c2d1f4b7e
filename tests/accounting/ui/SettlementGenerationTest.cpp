// The expense settlement built from the verification list, on register rows without XML files:
// the settlement and refund lines by payment method, a second run growing the same settlement,
// the rate and the amount paid in the line, rows skipped with their entries kept, a settlement
// kind that names no account refused before writing, and the limit on documents opened.
#include <gtest/gtest.h>

#include "accounting/ExpenseFixture.h"
#include "accounting/ExpenseSettlementGeneration.h"

namespace {

using accounting::ExpenseSettlementGeneration;
using accounting::SettlementAnswer;
using accounting::SettlementRow;

class SettlementGeneration : public ExpenseDb {
protected:
    void SetUp() override {
        ExpenseDb::SetUp();
        exec("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (40, 'JUAN PEREZ')");
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, "
            "FinancialBusinessEntityID, CurrencyID) VALUES ('JUAN PEREZ', 6, 1, 40, 3)");
        answer.AcreedorFinancialEntityID = static_cast<std::int32_t>(db->lastInsertId());
        exec(
            "INSERT INTO orgFinancialEntity (FinancialEntityName, FinancialEntityTypeID, BusinessEntityID, "
            "FinancialBusinessEntityID, CurrencyID) VALUES ('JUAN PEREZ', 7, 1, 40, 3)");
        answer.DeudorFinancialEntityID = static_cast<std::int32_t>(db->lastInsertId());
        answer.Referencia = "VIAJE MTY";
    }
    // A receipt without XML paid by the user and listed.
    SettlementRow row(double total, const char* method, double rate = 1) {
        const std::int32_t id = registerRow("MXN", total);
        exec("UPDATE docDocumentCFDiSAT SET XMLFileName=Null WHERE DocSATID=?", {L(id)});
        pending(id, kUser, std::string(method) == "Efectivo" ? 1 : 4);
        return {id, method, rate};
    }
    // "Type LineNumber UnitPrice Total Comments" of each line of the type-65 and type-67 headers.
    std::string lines() {
        std::string out;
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
        return engine::textOf(scalar("SELECT Total FROM docDocument WHERE DocumentTypeID=?", {L(type)}));
    }
    SettlementAnswer answer;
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
        EXPECT_EQ(ExpenseSettlementGeneration::cashPaid(rows), c.refunds > 0);
    }
    EXPECT_EQ(headerTotal(65), "200");
    EXPECT_EQ(headerTotal(67), "30");
    EXPECT_EQ(count("docDocument", "DocumentTypeID=39"), 4);
}

TEST_F(SettlementGeneration, RateAndAmountPaidMakeTheLine) {
    const SettlementRow usd = row(100, "Tarjeta de crédito", 19.5);
    const SettlementRow over = row(80, "Tarjeta de crédito");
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
    exec("DELETE FROM docDocumentCFDiSATPorComprobar WHERE DocSATID=?", {L(vanished.DocSATID)});
    const auto result = ExpenseSettlementGeneration::generate({missing, vanished, good}, answer);
    ASSERT_EQ(result.skipped.size(), 2u);
    EXPECT_EQ(lines(), "65 1 10 10 Efectivo\n67 1 10 10 Efectivo\n");
    EXPECT_EQ(count("docDocumentCFDiSATPorComprobar", "UserID=7"), 1);  // the unreadable row's entry
    EXPECT_EQ(count("docDocumentCFDiSATPorComprobar", "DocSATID=" + std::to_string(missing.DocSATID)), 1);
}

TEST_F(SettlementGeneration, SettlementKindThatNamesNoAccountWritesNothing) {
    exec(
        "UPDATE engModuleParameter SET Value='1' WHERE ParameterKey='DocRecipient' AND ModuleID IN (SELECT ModuleID "
        "FROM vwQTVDocumentMainParameters WHERE DocumentTypeID=65)");
    const SettlementRow r = row(10, "Efectivo");
    const auto result = ExpenseSettlementGeneration::generate({r}, answer);
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(messages.count(), 1u);
    EXPECT_EQ(count("docDocument"), 0);
    EXPECT_EQ(count("docDocumentCFDiSATPorComprobar"), 1);
}

TEST_F(SettlementGeneration, SixDocumentsOpenNone) {
    std::vector<SettlementRow> rows;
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

}  // namespace
