// The cheque-number checks of the new transaction dialog on an account with 10,000 cheques, each
// against a raw SQLite query of the same numbers on the same connection.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "BenchDatabase.h"
#include "finance/clsPaymentTransactions.h"

namespace {

// Both accounts get the numbers 1 to kCheques, so kCheques + 1 is a number that no cheque has.
constexpr int kCheques = 10000;
constexpr std::int32_t kAccount = 1;

// Stores each number twice, for kAccount and for account 2, which makes 20,000 cheques; a query
// has to filter by account to get the right half. The single transaction spares a commit per
// insert.
struct ChequeDatabase : bench::ModelDatabase {
    ChequeDatabase() {
        engine::Transaction tx(*db);
        for (int i = 1; i <= kCheques; ++i) {
            for (std::int32_t account : {kAccount, 2}) {
                db->ExecuteNonQuery(
                    "INSERT INTO docFinancialOperation (FinancialEntityID, PaymentMethodID) VALUES (?, 2)",
                    {rt::Variant(account)});
                // lastInsertId() is read as an argument, before this insert runs, so it still
                // gives the key of the operation just written. Numbers below 1000 get one leading
                // zero: 7 becomes "07", 999 becomes "0999", 1000 stays "1000". Text order is
                // therefore not number order, and the raw queries cast the column.
                db->ExecuteNonQuery(
                    "INSERT INTO docCheck (FinancialOperationID, FinancialEntityID, CheckNumber) VALUES (?, ?, ?)",
                    {rt::Variant(static_cast<std::int32_t>(db->lastInsertId())), rt::Variant(account),
                     rt::Variant(std::string(i < 1000 ? "0" : "") + std::to_string(i))});
            }
        }
        tx.commit();
    }
};

// Filled on the first call and then shared by the benchmarks, which only read it.
ChequeDatabase& database() {
    static ChequeDatabase d;
    return d;
}

// Binds kAccount to ?1 and number to ?2 and returns the first column of the first row, or 0 when
// there is no row. The statement is prepared and finalized on each call, so that cost is part of
// the raw timings.
double rawScalar(const char* sql, double number) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(database().db->nativeHandle(), sql, -1, &st, nullptr);
    sqlite3_bind_int(st, 1, kAccount);
    sqlite3_bind_double(st, 2, number);
    double out = 0;
    if (sqlite3_step(st) == SQLITE_ROW) out = sqlite3_column_double(st, 0);
    sqlite3_finalize(st);
    return out;
}

// A free number: the whole account is read.
void BM_ValidateCheckNumber(benchmark::State& state) {
    // Called ahead of the loop so that filling the tables is not timed.
    database();
    finance::clsPaymentTransactions list;
    for (auto _ : state) benchmark::DoNotOptimize(list.ValidateCheckNumber(kAccount, "12,13", kCheques + 1));
}
BENCHMARK(BM_ValidateCheckNumber)->Unit(benchmark::kMicrosecond);

void BM_RawValidateCheckNumber(benchmark::State& state) {
    // The literal (12,13) matches the "12,13" passed to ValidateCheckNumber. No cheque is 10001,
    // so no row comes back and the scalar is 0.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            rawScalar("SELECT CheckID FROM docCheck WHERE FinancialEntityID = ?1 AND "
                      "CAST(CheckNumber AS REAL) = ?2 AND CAST(CheckNumber AS REAL) NOT IN (12,13)",
                      kCheques + 1));
}
BENCHMARK(BM_RawValidateCheckNumber)->Unit(benchmark::kMicrosecond);

void BM_GetMaxCheckNumber(benchmark::State& state) {
    database();
    finance::clsPaymentTransactions list;
    for (auto _ : state) benchmark::DoNotOptimize(list.GetMaxCheckNumber(kAccount, ""));
}
BENCHMARK(BM_GetMaxCheckNumber)->Unit(benchmark::kMicrosecond);

void BM_RawGetMaxCheckNumber(benchmark::State& state) {
    // The 0 bound to ?2 is no operation's key, so the last condition drops nothing. The cast makes
    // the maximum 10000; compared as text, "9999" would win.
    for (auto _ : state)
        benchmark::DoNotOptimize(rawScalar(
            "SELECT Max(CAST(c.CheckNumber AS REAL)) FROM docCheck AS c INNER JOIN docFinancialOperation AS o ON "
            "c.FinancialOperationID = o.FinancialOperationID WHERE o.FinancialEntityID = ?1 AND o.DeletedOn IS NULL "
            "AND "
            "o.FinancialOperationID <> ?2",
            0));
}
BENCHMARK(BM_RawGetMaxCheckNumber)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
