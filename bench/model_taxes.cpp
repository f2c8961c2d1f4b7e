// The tax lines of a 1,000-line document rebuilt from its lines (Refresh), and the CFDi 3.3 tax
// summary of the same stored document (LoadBasicInfo). Lines mix IVA 16 %, IEPS 8 % with IVA
// over it, fees with withholdings, a local tax and exempt lines, with discounts. In-memory
// database: the figures are the cost of the computation and its reads, not of a disk.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchDatabase.h"
#include "model/DocumentBasicInfo.h"
#include "model/EngineAccess.h"
#include "model/TaxLineRebuild.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItems.h"
#include "model/clsDocumentTaxDetails.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "runtime/Variant.h"

namespace {

constexpr int kLines = 1000;
constexpr std::int32_t kDocument = 500;
constexpr std::int16_t kTaxTypes[] = {16, 7, 5, 9, 3, 16, 8, 6};

struct Database : bench::ModelDatabase {
    Database() {
        db->ExecuteNonQuery(
            "INSERT INTO docDocument (DocumentID, OwnedBusinessEntityID, BusinessEntityID, CurrencyID, "
            "DiscountGlobalPerc) VALUES (?, 1, 2, 3, 0.05)",
            {rt::Variant(kDocument)});
        engine::Transaction tx(*db);
        for (int n = 1; n <= kLines; ++n) {
            const double qty = n % 7 + 1;
            const double price = 12.5 + n % 40;
            db->ExecuteNonQuery(
                "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, LineNumber, ProductID, Quantity, "
                "UnitPrice, Total, DiscountPerc, ApplyGlobalDiscount, TaxTypeID, CoefUnit) VALUES (?, ?, ?, ?, ?, "
                "?, ?, ?, ?, ?, 1)",
                {rt::Variant(n), rt::Variant(kDocument), rt::Variant(n), rt::Variant(n % 50 + 1), rt::Variant(qty),
                 rt::Variant(price), rt::Variant(qty * price), rt::Variant(n % 3 == 0 ? 0.1 : 0.0),
                 rt::Variant(std::int32_t{n % 2 == 0 ? -1 : 0}), rt::Variant(kTaxTypes[n % 8])});
        }
        tx.commit();
    }
};

void BM_RefreshTaxLines(benchmark::State& state) {
    Database d;
    model::clsDocumentTaxDetails taxes;
    taxes.DocumentItems = std::make_shared<model::clsDocumentItems>();
    taxes.DocumentItems->Load(kDocument);
    taxes.NumDecimalesMoneda = 2;
    // Every fourth line also carries an IEPS of its own, so that one tax line per document line
    // is kept for them.
    int n = 0;
    for (const auto& line : *taxes.DocumentItems)
        if (++n % 4 == 0) line->IEPSPerc = 0.08;
    for (auto _ : state) {
        model::rebuildTaxLines(taxes, 0.05, false, true);
        benchmark::DoNotOptimize(taxes.TaxAmountTotal);
    }
    state.counters["tax_lines"] = taxes.Count();
}
BENCHMARK(BM_RefreshTaxLines)->Unit(benchmark::kMillisecond);

void BM_LoadBasicInfo(benchmark::State& state) {
    Database d;
    std::int32_t nodes = 0;
    for (auto _ : state) {
        model::clsDocument doc;
        doc.DocumentID = kDocument;
        doc.ImpuestosTrasladados = std::make_shared<model::clsDocumentTaxDetails>();
        doc.ImpuestosRetenidos = std::make_shared<model::clsDocumentTaxDetails>();
        model::loadDocumentBasicInfo(doc);
        benchmark::DoNotOptimize(doc.Total);
        nodes = doc.ImpuestosTrasladados->Count() + doc.ImpuestosRetenidos->Count();
    }
    state.counters["document_nodes"] = nodes;
}
BENCHMARK(BM_LoadBasicInfo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
