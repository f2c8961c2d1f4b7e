// The document picker of the related-CFDi panel for a party with 10,000 stamped invoices (and as
// many of another party): the search with its bound values and the texts of every list row (the
// seven columns, with the date and total formats), against the same SELECT over the view as a raw
// prepared SQLite statement stepped into values. The database is in memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "cfdi/DocumentsToRelate.h"

namespace {

constexpr int kDocuments = 10000;

struct Database : bench::ModelDatabase {
    Database() {
        exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
            "FolioPrefix, "
            "Folio, Total, DateDocument) SELECT i, 21, 5, 1, 3 + (i % 2), 'F', i, 1000 + i / 100.0, "
            "'2024-03-' || printf('%02d', 1 + i % 28) || ' 10:00:00' FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
            "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDStatusID, CFDIFolioFiscal, CFDFileXML, "
            "CFDISelloDigitalSAT) SELECT i, 0, 3, printf('%08X-0000-4000-8000-%012d', i, i), '/cfdi/' || i || '.xml', "
            "'sello-sat' FROM n;");
    }
    void exec(const char* sql) { sqlite3_exec(db->nativeHandle(), sql, nullptr, nullptr, nullptr); }
};

void BM_PickerSearchAndListTexts(benchmark::State& state) {
    Database d;
    cfdi::DocumentsToRelateQuery q;
    q.BusinessEntityID = 4;
    q.DocumentTypeID = 5;
    q.TipoRelacionID = 3;  // the box left to the user, cleared: every stamped invoice of the party
    std::size_t cells = 0;
    for (auto _ : state) {
        const std::vector<cfdi::RelatedDocumentRow> rows = cfdi::SearchDocumentsToRelate(*d.db, q);
        for (const cfdi::RelatedDocumentRow& r : rows) cells += r.subItems().size();
        if (rows.size() != kDocuments) state.SkipWithError("wrong number of rows");
    }
    benchmark::DoNotOptimize(cells);
}
BENCHMARK(BM_PickerSearchAndListTexts)->Unit(benchmark::kMillisecond);

void BM_RawPickerQuery(benchmark::State& state) {
    Database d;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d.db->nativeHandle(),
                       "SELECT * FROM vwQTVDocumentosPorRelacionar WHERE DocumentID > 0 AND DocumentTypeID = ? AND "
                       "BusinessEntityID = ? AND UUID IS NOT NULL ORDER BY DocumentID",
                       -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_int(st, 1, 5);
        sqlite3_bind_int(st, 2, 4);
        if (bench::stepAll(st) != kDocuments) state.SkipWithError("wrong number of rows");
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_RawPickerQuery)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
