// The balances a massive collection sums: 5,000 selected invoices of 200 customers in three
// currencies, grouped by customer in national currency through massiveBalances (the id list
// parsed, the data layer's grouped query read); beside it one raw SQLite statement giving the
// same sums, prepared once with the ids written into its IN list.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "finance/MassivePayment.h"
#include "host/IdList.h"

namespace {

constexpr int kInvoices = 5000;
constexpr int kParties = 200;

struct SelectedInvoices : bench::ModelDatabase {
    SelectedInvoices() {
        engine::Transaction unit(*db);
        for (int i = 1; i <= kInvoices; ++i) {
            db->ExecuteNonQuery(
                "INSERT INTO docDocument (DocumentID, DocumentTypeID, BusinessEntityID, Balance, CurrencyID) "
                "VALUES (?, 5, ?, ?, ?)",
                {rt::Variant(i), rt::Variant(100 + i % kParties), rt::Variant(10.0 + i % 97), rt::Variant(1 + i % 3)});
            ids += (i > 1 ? ", " : "") + std::to_string(i);
        }
        unit.commit();
    }
    std::string ids;
};

void BM_MassiveBalances(benchmark::State& state) {
    SelectedInvoices selection;
    for (auto _ : state) {
        const finance::MassiveBalance b =
            finance::massiveBalances(*selection.db, document::ParseIdList(selection.ids), false);
        benchmark::DoNotOptimize(b.amount);
    }
}
BENCHMARK(BM_MassiveBalances)->Unit(benchmark::kMillisecond);

void BM_RawGroupedQuery(benchmark::State& state) {
    SelectedInvoices selection;
    sqlite3_stmt* st = nullptr;
    const std::string sql =
        "SELECT docDocument.BusinessEntityID, Sum(Balance*engRefCurrency.Rate) AS SaldoMN FROM docDocument INNER "
        "JOIN engRefCurrency ON docDocument.CurrencyID = engRefCurrency.CurrencyID WHERE DocumentID IN (" +
        selection.ids + ") GROUP BY docDocument.BusinessEntityID";
    sqlite3_prepare_v2(selection.db->nativeHandle(), sql.c_str(), -1, &st, nullptr);
    for (auto _ : state) {
        double sum = 0;
        int parties = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += sqlite3_column_double(st, 1);
            ++parties;
        }
        sqlite3_reset(st);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(parties);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_RawGroupedQuery)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
