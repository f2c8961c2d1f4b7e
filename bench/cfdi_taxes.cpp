// Tax reconstitution through the supplier's history: 1,000 vouchers of 50 lines whose IVA is
// settled by the rates of 100,000 earlier lines, beside the same history queries run as one raw
// prepared SQLite statement (the floor: one look-up per line).
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "cfdi/RetrieveTaxes.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"

namespace {

constexpr int kVouchers = 1000;
constexpr int kLinesPerVoucher = 50;
constexpr int kHistoryDocuments = 2000;  // 50 lines each: 100,000 earlier lines
constexpr int kDescriptions = 5000;
constexpr std::int32_t kSupplier = 20;
constexpr const char* kSupplierRfc = "PRO010101AAA";

std::string descriptionOf(int i) { return "Artículo de ferretería número " + std::to_string(i % kDescriptions); }
// Even descriptions were bought at 16 %, odd ones exempt.
double rateOf(int i) { return (i % kDescriptions) % 2 == 0 ? 0.16 : 0; }

void fillHistory(engine::DataLayer& db) {
    db.ExecuteNonQuery(
        "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (20, 'Proveedor'),"
        " (21, 'Otro proveedor')");
    db.ExecuteNonQuery(
        "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (20, ?),"
        " (21, 'OTR010101AAA')",
        {rt::Variant(kSupplierRfc)});
    engine::Transaction tx(db);
    int line = 0;
    for (int d = 1; d <= kHistoryDocuments; ++d) {
        // Half the documents are another supplier's, so the supplier's filter has work to do.
        db.ExecuteNonQuery("INSERT INTO docDocument (DocumentID, BusinessEntityID, ModuleID) VALUES (?, ?, 21)",
                           {rt::Variant(d), rt::Variant(d <= kHistoryDocuments / 2 ? kSupplier : 21)});
        for (int i = 0; i < 50; ++i, ++line)
            db.ExecuteNonQuery("INSERT INTO docDocumentItem (DocumentID, Description, TaxPerc) VALUES (?, ?, ?)",
                               {rt::Variant(d), rt::Variant(descriptionOf(line)), rt::Variant(rateOf(line))});
    }
    tx.commit();
}

// Vouchers whose IVA is not the 16 % of their subtotal (half their lines are exempt), so neither
// the lines' own rate nor the simple case settles them and the history decides.
std::vector<model::clsDocument> vouchers() {
    std::vector<model::clsDocument> out(kVouchers);
    for (int v = 0; v < kVouchers; ++v) {
        model::clsDocument& doc = out[static_cast<std::size_t>(v)];
        doc.RFCEmisor = kSupplierRfc;
        for (int i = 0; i < kLinesPerVoucher; ++i) {
            const int n = v * 100 + i;  // alternately taxed and exempt
            std::string key = "IDNew";
            auto line = doc.DocumentItems()->Add(key, 0);
            line->Description = descriptionOf(n);
            line->Quantity = 1;
            line->Total = 100;
            doc.SubTotal += 100;
            doc.IVA16 += 100 * rateOf(n);
        }
        doc.TotalTax = doc.IVA16;
        doc.Total = doc.SubTotal + doc.IVA16;
    }
    return out;
}

void BM_RetrieveTaxesHistory(benchmark::State& state) {
    bench::ModelDatabase database;
    fillHistory(*database.db);
    std::int64_t settled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<model::clsDocument> docs = vouchers();
        state.ResumeTiming();
        for (model::clsDocument& doc : docs) {
            std::string error;
            if (cfdi::RetrieveTaxes(doc, false, error)) ++settled;
        }
    }
    if (settled != state.iterations() * kVouchers) state.SkipWithError("a voucher was not settled by its history");
    state.SetItemsProcessed(state.iterations() * kVouchers);
}
BENCHMARK(BM_RetrieveTaxesHistory)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Kept out of line so that an instruction count can be taken of it alone.
__attribute__((noinline)) double rawHistoryQueries(std::vector<model::clsDocument>& docs, sqlite3_stmt* st) {
    double iva = 0;
    for (model::clsDocument& doc : docs) {
        for (const auto& line : *doc.DocumentItems()) {
            sqlite3_reset(st);
            sqlite3_bind_int(st, 1, kSupplier);
            sqlite3_bind_text(st, 2, line->Description.c_str(), -1, SQLITE_STATIC);
            if (sqlite3_step(st) == SQLITE_ROW) iva += line->Total * sqlite3_column_double(st, 0);
        }
    }
    return iva;
}

void BM_HistoryQueriesRawPrepared(benchmark::State& state) {
    bench::ModelDatabase database;
    fillHistory(*database.db);
    sqlite3* raw = database.db->nativeHandle();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw,
                       "SELECT docDocumentItem.TaxPerc FROM docDocument INNER JOIN docDocumentItem"
                       " ON docDocument.DocumentID = docDocumentItem.DocumentID WHERE docDocument.BusinessEntityID = ?1"
                       " AND docDocumentItem.DeletedOn IS NULL AND docDocumentItem.Description = ?2"
                       " AND docDocument.DeletedOn IS NULL",
                       -1, &st, nullptr);
    double iva = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<model::clsDocument> docs = vouchers();
        state.ResumeTiming();
        iva += rawHistoryQueries(docs, st);
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(iva);
    state.SetItemsProcessed(state.iterations() * kVouchers);
}
BENCHMARK(BM_HistoryQueriesRawPrepared)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
