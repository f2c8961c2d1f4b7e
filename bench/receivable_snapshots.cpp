// The receivable snapshot and the instalments' paid amounts over 100,000 instalments (25,000 open
// customer documents of four instalments each, a fifth of them in dollars, each with one live
// payment), against the same work as raw SQLite statements prepared once: a DELETE and an
// INSERT … SELECT with an UPDATE whose window function gives each row its running total, and for
// the paid amounts a reset and one UPDATE of the same kind. In-memory database; every round checks
// the sums it leaves.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "finance/ReceivableSnapshots.h"
#include "platform/ui/MessageService.h"

namespace {

// The SQL that fills the tables has 25000 written out in three places; a change here must be made
// there too, or the item counts no longer match the data.
constexpr int kDocuments = 25000;
constexpr int kInstalments = 4 * kDocuments;

struct Database : bench::ModelDatabase {
    Database() {
        // The raw snapshot takes only documents whose module has a FinancialAffectation other than
        // zero, so module 901 needs this parameter for any row to appear.
        exec(
            "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (901, 'FinancialAffectation', '1'), "
            "(901, 'DocRecipient', '1')");
        // Total 1000 less 300 paid leaves 700, which keeps every document open. Every fifth
        // document has currency 1, the dollars, and the others have currency 3.
        exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 25000) "
            "INSERT INTO docDocument (DocumentID, DateDocument, ModuleID, DocRecipientID, Total, TotalPaid, "
            "CurrencyID) "
            "SELECT i, '2024-01-01 00:00:00', 901, 1, 1000, 300, CASE WHEN i % 5 = 0 THEN 1 ELSE 3 END FROM n");
        // The join without a condition pairs each document with j = 1 to 4, giving instalments of
        // 250 due on the first of February, March, April and May 2024.
        exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 25000), k(j) AS (VALUES (1), "
            "(2), (3), (4)) INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Amount, Total, TotalPerc) "
            "SELECT i, '2024-0' || (j + 1) || '-01 00:00:00', 250, 250, 25 FROM n, k");
        exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 25000) "
            "INSERT INTO docDocumentPayment (DocumentID, Amount, AmountPaidCurrency, Rate) SELECT i, 300, 0, 1 FROM n");
    }
    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db->nativeHandle(), sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // The message is copied before SQLite's buffer is freed, and it may be null.
            const std::string text = error ? error : "";
            sqlite3_free(error);
            throw std::runtime_error(text);
        }
    }
    // Turns the single row of an aggregate query into one string, each column printed with six
    // decimals and followed by a slash, so that two states of a table can be compared with one
    // string comparison. No row gives an empty string.
    std::string figures(const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db->nativeHandle(), sql, -1, &st, nullptr);
        std::string out;
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < sqlite3_column_count(st); ++i)
                out += std::to_string(sqlite3_column_double(st, i)) + "/";
        sqlite3_finalize(st);
        return out;
    }
    std::string snapshot() {
        // The count and the plain sums would not notice a payment applied to the wrong instalment,
        // so the last sum weights each amount by its date. For a peso document it is 250 × 341.5 +
        // 50 × 370.5 = 103,900; with the two amounts swapped it would be 109,700. Subtracting
        // 2460000 keeps the weights small.
        return figures(
            "SELECT COUNT(*), SUM(AmountBaseCurrency), SUM(PaymentApplied), SUM(PaymentApplied * "
            "(julianday(DatePayment) "
            "- 2460000)) FROM docDocumentAccountReceivableTmp");
    }
    std::string paid() {
        return figures(
            "SELECT COUNT(*), SUM(TotalPaid), SUM(TotalPaid * (julianday(DatePayment) - 2460000)) FROM "
            "docDocumentPaymentAgenda");
    }
};

// 4 rows per document; 250 then 50 applied in pesos, times 17 in dollars.
const std::string& expectedSnapshot() {
    // Worked out once, in a database of its own that is gone when the lambda returns. The figures
    // come from GenerateAccountReceivable itself, so the benchmarks check that later rounds and
    // the raw statements agree with its first run, not with numbers written by hand.
    static const std::string figures = [] {
        Database d;
        finance::GenerateAccountReceivable();
        return d.snapshot();
    }();
    return figures;
}

void BM_GenerateAccountReceivable(benchmark::State& state) {
    // Asked for before the benchmark's own Database is built, so the two databases do not exist at
    // the same time.
    const std::string kSnapshot = expectedSnapshot();
    Database d;
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped(messages);
    for (auto _ : state) {
        finance::GenerateAccountReceivable();
        // The check reads the whole snapshot table, so it is kept out of the measured time.
        state.PauseTiming();
        if (d.snapshot() != kSnapshot || messages.count() != 0) state.SkipWithError("the snapshot is not the same");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInstalments);
}
BENCHMARK(BM_GenerateAccountReceivable)->Unit(benchmark::kMillisecond);

// Holds a list of statements compiled once and runs them in order as one transaction. It finalizes
// them when destroyed, so it is declared after the Database whose connection it uses and goes
// first.
struct Prepared {
    explicit Prepared(sqlite3* h, const std::vector<const char*>& sql) : h_(h) {
        for (const char* s : sql) {
            sqlite3_stmt* st = nullptr;
            if (sqlite3_prepare_v2(h, s, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(h));
            statements.push_back(st);
        }
    }
    ~Prepared() {
        for (sqlite3_stmt* st : statements) sqlite3_finalize(st);
    }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    bool run() {
        sqlite3_exec(h_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        bool ok = true;
        for (sqlite3_stmt* st : statements) {
            // Each statement still stands at the end of its previous run and has to be reset
            // before it can run again.
            sqlite3_reset(st);
            // After the first failure the remaining statements are not stepped, and the whole
            // round is rolled back below.
            ok = ok && sqlite3_step(st) == SQLITE_DONE;
        }
        sqlite3_exec(h_, ok ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        return ok;
    }
    std::vector<sqlite3_stmt*> statements;

private:
    sqlite3* h_;
};

void BM_RawReceivable(benchmark::State& state) {
    const std::string kSnapshot = expectedSnapshot();
    Database d;
    // The order matters: empty the table, fill it, then spread the payments. Before is the running
    // total less the row's own amount, that is, what earlier instalments absorb. For a peso
    // document with 300 paid it is 0, 250, 500 and 750, leaving 300, 50, -200 and -450; the first
    // is capped at 250, the second takes 50 and the others are filtered out. In dollars, amounts
    // of 4,250 against 5,100 paid give 4,250 and 850. The rowid settles the order of equal dates.
    Prepared raw(
        d.db->nativeHandle(),
        {"DELETE FROM docDocumentAccountReceivableTmp WHERE DocumentID IS NOT NULL",
         "INSERT INTO docDocumentAccountReceivableTmp (DocumentID, DatePayment, AmountBaseCurrency, "
         "TotalPaidBaseCurrency) SELECT d.DocumentID, IFNULL(a.DatePayment, d.DateDocument), "
         "CASE WHEN a.DocumentPaymentAgendaID IS NULL THEN IFNULL(d.Total, 0) ELSE IFNULL(a.Amount, 0) END * "
         "c.Rate, IFNULL(d.TotalPaid, 0) * c.Rate FROM docDocument AS d INNER JOIN engRefCurrency AS c ON "
         "c.CurrencyID = d.CurrencyID LEFT JOIN docDocumentPaymentAgenda AS a ON a.DocumentID = d.DocumentID "
         "AND a.DeletedOn IS NULL INNER JOIN vwQTVDocumentMainParameters AS p ON p.ModuleID = d.ModuleID "
         "WHERE d.DeletedOn IS NULL AND d.CancelledOn IS NULL AND ROUND(IFNULL(d.Total, 0) - "
         "IFNULL(d.TotalPaid, 0), 2) > 0 AND d.DocRecipientID = 1 AND p.FinancialAffectation <> 0",
         "UPDATE docDocumentAccountReceivableTmp SET PaymentApplied = s.Applied FROM (SELECT r, CASE WHEN "
         "Paid - Before >= Amount THEN Amount ELSE Paid - Before END AS Applied FROM (SELECT rowid AS r, "
         "AmountBaseCurrency AS Amount, TotalPaidBaseCurrency AS Paid, SUM(AmountBaseCurrency) OVER (PARTITION "
         "BY DocumentID ORDER BY DatePayment, rowid ROWS UNBOUNDED PRECEDING) - AmountBaseCurrency AS Before "
         "FROM docDocumentAccountReceivableTmp) WHERE Paid - Before > 0.005) AS s WHERE "
         "docDocumentAccountReceivableTmp.rowid = s.r"});
    for (auto _ : state) {
        if (!raw.run()) state.SkipWithError("the raw statements failed");
        state.PauseTiming();
        if (d.snapshot() != kSnapshot) state.SkipWithError("the raw snapshot is not the same");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInstalments);
}
BENCHMARK(BM_RawReceivable)->Unit(benchmark::kMillisecond);

const std::string& expectedPaid() {
    // Same arrangement as expectedSnapshot, with the amounts GenerateCxCyCxP leaves on the
    // instalments as the reference.
    static const std::string figures = [] {
        Database d;
        finance::GenerateCxCyCxP();
        return d.paid();
    }();
    return figures;
}

void BM_GenerateCxCyCxP(benchmark::State& state) {
    const std::string kPaid = expectedPaid();
    Database d;
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped(messages);
    for (auto _ : state) {
        // Works on the same instalment rows each round, so a round must replace the paid amounts
        // of the one before and not add to them.
        finance::GenerateCxCyCxP();
        state.PauseTiming();
        if (d.paid() != kPaid || messages.count() != 0) state.SkipWithError("the paid amounts are not the same");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInstalments);
}
BENCHMARK(BM_GenerateCxCyCxP)->Unit(benchmark::kMillisecond);

void BM_RawCxCyCxP(benchmark::State& state) {
    const std::string kPaid = expectedPaid();
    Database d;
    // The first statement gives a document without live instalments a single one for its full
    // total; here all have four, so it adds none. The reset is needed because the last UPDATE
    // touches only instalments the payment reaches, and the rest would keep an old amount. With
    // 300 paid, the four instalments of 250 get 250, 50, 0 and 0.
    Prepared raw(d.db->nativeHandle(),
                 {"INSERT INTO docDocumentPaymentAgenda (DocumentID, DatePayment, Amount, TotalPerc, Total, CreatedOn) "
                  "SELECT d.DocumentID, d.DateDocument, d.Total, 100, d.Total, datetime('now') FROM docDocument AS d "
                  "WHERE NOT EXISTS (SELECT 1 FROM docDocumentPaymentAgenda AS a WHERE a.DocumentID = d.DocumentID "
                  "AND a.DeletedOn IS NULL)",
                  "UPDATE docDocumentPaymentAgenda SET TotalPaid = 0 WHERE DocumentID > 0",
                  "UPDATE docDocumentPaymentAgenda SET TotalPaid = s.Applied FROM (SELECT r, CASE WHEN Paid - Before > "
                  "Total THEN Total ELSE Paid - Before END AS Applied FROM (SELECT a.DocumentPaymentAgendaID AS r, "
                  "a.Total AS Total, p.Paid AS Paid, SUM(a.Total) OVER (PARTITION BY a.DocumentID ORDER BY "
                  "a.DatePayment, a.DocumentPaymentAgendaID ROWS UNBOUNDED PRECEDING) - a.Total AS Before FROM "
                  "docDocumentPaymentAgenda AS a INNER JOIN (SELECT DocumentID, SUM(IFNULL(TotalPaid, 0)) AS Paid "
                  "FROM vwQTVDocTotalPaidInvoice GROUP BY DocumentID) AS p ON p.DocumentID = a.DocumentID WHERE "
                  "a.DeletedOn IS NULL) WHERE Paid - Before > 0) AS s WHERE "
                  "docDocumentPaymentAgenda.DocumentPaymentAgendaID = s.r"});
    for (auto _ : state) {
        if (!raw.run()) state.SkipWithError("the raw statements failed");
        state.PauseTiming();
        // Compared with what GenerateCxCyCxP produced, so both benchmarks are held to the same
        // result.
        if (d.paid() != kPaid) state.SkipWithError("the raw paid amounts are not the same");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kInstalments);
}
BENCHMARK(BM_RawCxCyCxP)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
