// 1,000 payments turned into operations (an operation and a payment row each) through the payment
// list, and the soft delete of the payment rows of 1,000 documents, against the same rows written
// with raw prepared SQLite statements in one transaction. The database is in memory, so the
// figures are the cost of the code between the caller and SQLite, not of a disk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "finance/DeleteDocumentPayments.h"
#include "finance/clsDocumentPayments.h"
#include "model/EngineAccess.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"

namespace {

// Compares the finance code with hand-written SQL on two jobs, writing payments and soft-deleting
// them. Each benchmark builds its own Database, so no rows pass from one to another. Inside a
// round the tables are put back with the timer paused, then only the writing is timed. The raw
// versions repeat the values the finance code is given, so a change to an amount, date or id on
// one side has to be made on the other too.
constexpr int kRows = 1000;

// Adds documents 1 to 1000, with parties 101 to 1100. The 1000 in the SQL has to follow kRows, and
// the raw insert relies on the same 100 + n rule.
struct Database : bench::ModelDatabase {
    Database() {
        // The paid documents, each of its own party.
        sqlite3_exec(db->nativeHandle(),
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                     "INSERT INTO docDocument (DocumentID, BusinessEntityID) SELECT i, 100 + i FROM n",
                     nullptr, nullptr, nullptr);
    }
    void exec(const char* sql) { sqlite3_exec(db->nativeHandle(), sql, nullptr, nullptr, nullptr); }
};

// Runs from 100.25 for n = 1 to 350 for n = 1000. Quarters are exact in binary; resetPayments
// repeats this formula in SQL.
double amountOf(int n) { return 100 + n * 0.25; }

void BM_SaveFinancialTransactions(benchmark::State& state) {
    Database d;
    for (auto _ : state) {
        state.PauseTiming();
        d.exec("DELETE FROM docFinancialOperation; DELETE FROM docDocumentPayment;");
        finance::clsDocumentPayments list;
        list.FinancialOperationModuleID = 248;
        for (int n = 1; n <= kRows; ++n) {
            // Made afresh for each payment, so nothing Add may do to the key carries over to the
            // next one.
            std::string key = "IDNew";
            auto p = list.Add(key);
            p->DocumentID = n;
            p->DateOperation = rt::Variant("2024-04-10 12:00:00");
            p->Amount = amountOf(n);
            p->Rate = 1;
            p->FinancialEntityID = 1;
            p->CurrencyID = 3;
            p->PaymentMethodID = 1;
            p->DebitCreditCoef = 1;
        }
        state.ResumeTiming();
        // The list was filled while the timer was paused. It is destroyed at the end of the loop
        // body with the timer running, so releasing the 1,000 payments is counted too.
        list.SaveFinancialTransactions();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_SaveFinancialTransactions)->Unit(benchmark::kMillisecond);

// The same rows through two prepared INSERTs; each row's party and amount in words are taken
// before timing.
void BM_RawInsertOperationsAndPayments(benchmark::State& state) {
    Database d;
    sqlite3* h = d.db->nativeHandle();
    std::vector<std::string> letters;
    // Worked out once, outside the loop, with the same currency 3 as the rows. The vector also
    // keeps the strings alive for the bindings that point into it.
    for (int n = 1; n <= kRows; ++n) letters.push_back(d.eng->GetTotalLetter(amountOf(n), 3));
    sqlite3_stmt* op = nullptr;
    sqlite3_stmt* pay = nullptr;
    sqlite3_prepare_v2(h,
                       "INSERT INTO docFinancialOperation (OwnedBusinessEntityID, BusinessEntityID, DateOperation, "
                       "FinancialEntityID, Amount, CurrencyID, PaymentMethodID, DebitCreditCoef, Rate, "
                       "FinancialEntityAmount, ModuleID, TotalLetter) VALUES (1, ?, '2024-04-10 12:00:00', 1, ?, 3, 1, "
                       "1, 1, ?, 248, ?)",
                       -1, &op, nullptr);
    sqlite3_prepare_v2(h,
                       "INSERT INTO docDocumentPayment (DocumentID, DateOperation, Amount, Rate, FinancialOperationID, "
                       "AmountPaidCurrency) VALUES (?, '2024-04-10 12:00:00', ?, 1, ?, ?)",
                       -1, &pay, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        d.exec("DELETE FROM docFinancialOperation; DELETE FROM docDocumentPayment;");
        state.ResumeTiming();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (int n = 1; n <= kRows; ++n) {
            // A statement that has been stepped must be reset before it takes new bindings; on the
            // first row, not yet run, the reset does nothing.
            sqlite3_reset(op);
            sqlite3_bind_int(op, 1, 100 + n);
            sqlite3_bind_double(op, 2, amountOf(n));
            sqlite3_bind_double(op, 3, amountOf(n));
            // SQLITE_STATIC makes SQLite use the string without copying it, which holds because
            // letters is not changed after it is filled. Rows count from 1, hence n - 1.
            sqlite3_bind_text(op, 4, letters[static_cast<std::size_t>(n - 1)].c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(op) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(h));
            sqlite3_reset(pay);
            sqlite3_bind_int(pay, 1, n);
            sqlite3_bind_double(pay, 2, amountOf(n));
            // Ties the payment to the operation inserted just above. It has to be read before pay
            // is stepped, since that insert replaces the last rowid.
            sqlite3_bind_int64(pay, 3, sqlite3_last_insert_rowid(h));
            sqlite3_bind_double(pay, 4, amountOf(n));
            if (sqlite3_step(pay) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(h));
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(op);
    sqlite3_finalize(pay);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawInsertOperationsAndPayments)->Unit(benchmark::kMillisecond);

// One live payment row for each of the 1,000 documents, put back before each round.
void resetPayments(Database& d) {
    // The audit log is emptied along with the payments so that it does not grow from round to
    // round. Payment, document and operation share the number i, which lets the raw updates
    // address the rows simply as 1 to 1000.
    d.exec(
        "DELETE FROM docDocumentPayment; DELETE FROM engTableLog;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "INSERT INTO docDocumentPayment (DocumentPaymentID, DocumentID, FinancialOperationID, Amount, Rate, "
        "AmountPaidCurrency) SELECT i, i, i, 100 + i * 0.25, 1, 100 + i * 0.25 FROM n");
}

std::string allDocuments() {
    std::string ids;
    // The comma goes before each id except the first, giving "1,2,3" with none at the end.
    for (int n = 1; n <= kRows; ++n) ids += (n > 1 ? "," : "") + std::to_string(n);
    return ids;
}

void BM_DeleteDocumentPayments(benchmark::State& state) {
    Database d;
    const std::string ids = allDocuments();
    for (auto _ : state) {
        state.PauseTiming();
        resetPayments(d);
        state.ResumeTiming();
        finance::DeleteDocumentPayments(ids);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_DeleteDocumentPayments)->Unit(benchmark::kMillisecond);

// The soft delete of one payment row as a prepared UPDATE.
sqlite3_stmt* prepareSoftDelete(sqlite3* h) {
    sqlite3_stmt* upd = nullptr;
    // SQLite works out the right-hand sides from the old row, so Amount can be saved and zeroed in
    // one SET: payment 4 goes from Amount 101 to DeletedAmount 101 and Amount 0. Run again, the
    // CASE sees 0 and keeps the saved 101. A reason already present is kept as well. The caller
    // has to finalize the statement.
    sqlite3_prepare_v2(h,
                       "UPDATE docDocumentPayment SET DeletedAmount = CASE WHEN Amount <> 0 THEN Amount ELSE "
                       "DeletedAmount END, DeletedAmountPaidCurrency = CASE WHEN AmountPaidCurrency <> 0 THEN "
                       "AmountPaidCurrency ELSE DeletedAmountPaidCurrency END, DeletedReason = CASE WHEN "
                       "IFNULL(DeletedReason, '') = '' THEN 'Document.modMain.DeleteDocumentPayments' ELSE "
                       "DeletedReason END, Amount = 0, AmountPaidCurrency = 0, DeletedOn = '2024-04-10 12:00:00', "
                       "DeletedBy = 1 WHERE DocumentPaymentID = ?",
                       -1, &upd, nullptr);
    return upd;
}

// One prepared UPDATE per row doing the same soft delete, in one transaction.
void BM_RawUpdatePerRow(benchmark::State& state) {
    Database d;
    sqlite3* h = d.db->nativeHandle();
    sqlite3_stmt* upd = prepareSoftDelete(h);
    for (auto _ : state) {
        state.PauseTiming();
        // Needed in each round: after the first, the amounts are already zero and the update would
        // take the other CASE branches.
        resetPayments(d);
        state.ResumeTiming();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (int n = 1; n <= kRows; ++n) {
            sqlite3_reset(upd);
            sqlite3_bind_int(upd, 1, n);
            if (sqlite3_step(upd) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(h));
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(upd);
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawUpdatePerRow)->Unit(benchmark::kMillisecond);

// The same, with the audit row each soft-deleted row also gets, as one prepared INSERT per row.
void BM_RawUpdateAndAuditPerRow(benchmark::State& state) {
    Database d;
    sqlite3* h = d.db->nativeHandle();
    sqlite3_stmt* log = nullptr;
    sqlite3_stmt* upd = prepareSoftDelete(h);
    sqlite3_prepare_v2(h,
                       "INSERT INTO engTableLog (LogDate, UserID, [Action], WhereText, LibraryName, ObjectName, "
                       "ProcedureName) VALUES ('2024-04-10 12:00:00', 1, 'Delete', ?, 'Document', 'modMain', "
                       "'DeletePaymentSQL')",
                       -1, &log, nullptr);
    for (auto _ : state) {
        state.PauseTiming();
        resetPayments(d);
        state.ResumeTiming();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (int n = 1; n <= kRows; ++n) {
            sqlite3_reset(upd);
            sqlite3_bind_int(upd, 1, n);
            if (sqlite3_step(upd) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(h));
            const std::string text = "docDocumentPayment.DocumentPaymentID=" + std::to_string(n) +
                                     " (Document.modMain.DeleteDocumentPayments)";
            sqlite3_reset(log);
            // SQLITE_TRANSIENT has SQLite copy the text, because the string dies at the end of
            // this loop turn while the statement keeps its binding.
            sqlite3_bind_text(log, 1, text.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(log) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(h));
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(upd);
    sqlite3_finalize(log);
    // Counts payments, not statements: 1,000 items for 2,000 writes.
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RawUpdateAndAuditPerRow)->Unit(benchmark::kMillisecond);

}  // namespace

// Supplies main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
