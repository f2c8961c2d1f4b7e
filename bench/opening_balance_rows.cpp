// The register rows of one counterpart for its opening balances: clsXMLs.Load of 20,000 received
// invoices of one supplier and the spread of one amount over them newest first, against reading
// the same rows through a raw prepared SQLite statement. The database is in memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

#include "BenchDatabase.h"
#include "accounting/SaldosInicialesForm.h"
#include "accounting/clsXMLs.h"
#include "runtime/DateTime.h"

namespace {

constexpr int kOpeningRows = 20000;

struct OpeningRowsDatabase : bench::ModelDatabase {
    OpeningRowsDatabase() : bench::ModelDatabase(1) {
        sqlite3* raw = db->nativeHandle();
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        // Issuer, emission type 0 and DocumentID 0 are the values the raw SELECT filters on, so it
        // finds every row inserted here.
        sqlite3_prepare_v2(raw,
                           "INSERT INTO docDocumentCFDiSAT (OwnedBusinessEntityID, TipoEmisionID, TipoComprobante, "
                           "UUID, RazonSocial, RFCEmisor, RFCReceptor, FechaEmision, Total, TipoCambio, Moneda, Serie, "
                           "Folio, DocumentID, Status) VALUES (1, 0, 'I - Ingreso', ?, 'PROVEEDOR UNO', "
                           "'PRO010101AAA', 'FLD010101AB1', ?, ?, 1, 'MXN', 'F', ?, 0, 'Vigente')",
                           -1, &st, nullptr);
        for (int i = 1; i <= kOpeningRows; ++i) {
            const std::string uuid = "UUID-" + std::to_string(i);
            // The dates repeat after 1,500 days from the start of 2020, so 13 or 14 invoices share
            // each day and the rows are not inserted in date order.
            const std::string day = rt::isoDateTime(rt::DateSerial(2020, 1, 1) + i % 1500);
            const std::string folio = std::to_string(i);
            sqlite3_bind_text(st, 1, uuid.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, day.c_str(), -1, SQLITE_TRANSIENT);
            // Totals run from 100 to 999 and add up to 10,920,200 over the 20,000 rows.
            sqlite3_bind_double(st, 3, 100 + i % 900);
            sqlite3_bind_text(st, 4, folio.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    }
};

// Later than the last emission date of the fill, which falls in February 2024.
rt::Variant openingCutOff() { return rt::Variant::date(rt::DateSerial(2030, 1, 1)); }

void BM_OpeningRowsLoadAndSpread(benchmark::State& state) {
    OpeningRowsDatabase d;
    for (auto _ : state) {
        // A new form per pass, so no rows or amounts carry over from the one before.
        accounting::SaldosInicialesForm form;
        form.chooseKind(2);
        form.tab(1).Load(2, "ingreso", "PRO010101AAA", openingCutOff(), "PROVEEDOR UNO");
        // Needs the rows loaded just above. The amount is about a eleventh of their sum, so it
        // cannot cover them all.
        form.applyAutomatic(1, 1000000);
        // Checked after the spread: a load that missed rows would otherwise pass for a fast one.
        if (form.tab(1).Count() != kOpeningRows) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(form.tabTotal(1));
    }
}
BENCHMARK(BM_OpeningRowsLoadAndSpread)->Unit(benchmark::kMillisecond);

void BM_OpeningRowsRawPrepared(benchmark::State& state) {
    OpeningRowsDatabase d;
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        // Prepared inside the loop, so compiling the SQL counts in each pass along with reading
        // the rows.
        sqlite3_prepare_v2(d.db->nativeHandle(),
                           "SELECT DocSATID, FechaEmision, Serie, Folio, UUID, Total, Moneda, TipoCambio, "
                           "TipoComprobante FROM docDocumentCFDiSAT WHERE DocumentID=0 AND OwnedBusinessEntityID=1 "
                           "AND RFCEmisor='PRO010101AAA' AND TipoEmisionID=0 AND DeletedOn IS NULL ORDER BY "
                           "FechaEmision DESC",
                           -1, &st, nullptr);
        const std::size_t n = bench::stepAll(st);
        sqlite3_finalize(st);
        // Both benchmarks must see the same 20,000 rows for their times to be comparable.
        if (n != kOpeningRows) state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_OpeningRowsRawPrepared)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
