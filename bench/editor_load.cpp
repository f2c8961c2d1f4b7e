// The editor's change snapshot of a 2,000-line document against the same values appended as text
// in a plain loop, and the editor's load of the document's data (the row, the lines, the grid
// binding with every row read as the grid reads it, the snapshot) against one raw prepared
// SQLite read of its lines. In memory: the figures are the cost of the code, not of a disk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <charconv>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "BenchLines.h"
#include "editor/EditorLoad.h"
#include "editor/EditorSnapshot.h"
#include "editor/ItemsBinding.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "runtime/Convert.h"

namespace {

constexpr int kLines = 2000;
constexpr std::int32_t kDocument = 700;

// The line-list benchmarks' line, with a tax type of its own and no inventory quantity.
void fill(model::clsDocumentItem& line, int n) {
    bench::fillLine(line, n);
    line.TaxTypeID = 16;
    line.QuantityInventory = 0;
}

struct Document : bench::ModelDatabase {
    Document() {
        db->ExecuteNonQuery("INSERT INTO docDocument (DocumentID, ModuleID, Folio, Total) VALUES (?, 21, 'F1', 10)",
                            {rt::Variant(kDocument)});
        model::clsDocumentItems lines;
        for (int n = 0; n < kLines; ++n) {
            std::string key = "IDNew";
            fill(*lines.Add(key), n);
        }
        lines.Save(kDocument);
        items.Load(kDocument);
    }
    model::clsDocumentItems items;
};

void BM_SnapshotOfTheLines(benchmark::State& state) {
    Document d;
    for (auto _ : state) {
        editor::EditorSnapshot s;
        s.addLines(d.items);
        benchmark::DoNotOptimize(s.text().size());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SnapshotOfTheLines)->Unit(benchmark::kMillisecond);

// The same values (every standard column and extra slot of every line) appended as text.
void BM_PlainLoopOfTheSameValues(benchmark::State& state) {
    Document d;
    for (auto _ : state) {
        std::string text;
        for (const auto& line : d.items) {
            for (int i = 1; i <= model::clsDocumentItem::kStandardColumns; ++i) {
                const rt::Variant v = line->Value(rt::Variant(i));
                if (v.isNumber()) {
                    char buffer[32];
                    text.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, rt::CDbl(v)).ptr);
                } else if (v.isString()) {
                    text += rt::CStr(v);
                }
            }
            for (int slot = 1; slot <= model::clsDocumentItem::kExtraSlots; ++slot)
                if (line->extraSlot(slot).isString()) text += rt::CStr(line->extraSlot(slot));
        }
        benchmark::DoNotOptimize(text.size());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_PlainLoopOfTheSameValues)->Unit(benchmark::kMillisecond);

// What the load does with the document's data: the row, the lines, the binding, every grid row
// read through the binding, the snapshot.
void BM_EditorLoadOfTheDocument(benchmark::State& state) {
    Document d;
    std::vector<std::string> keys;
    for (const char* k : {"DocumentItemID", "Quantity", "Unit", "Description", "DiscountPerc", "TaxTypeID", "TaxPerc",
                          "UnitPrice", "Total", "CostPrice", "DepotID", "CurrencyID"})
        keys.emplace_back(k);
    for (auto _ : state) {
        editor::DocumentRow row = editor::readDocumentRow(*d.db, kDocument);
        if (row.status != editor::DocumentRow::Status::Found) state.SkipWithError("no row");
        d.db->Dispose(row.rs);
        editor::ItemsBinding binding;
        binding.DocumentItems().Load(kDocument);
        const int rows = binding.bind();
        std::vector<rt::Variant> values(keys.size());
        for (int r = 1; r <= rows; ++r)
            for (std::size_t i = 0; i < keys.size(); ++i)
                values[i] = binding.cellValue(r, static_cast<int>(i) + 1, keys[i]);
        editor::EditorSnapshot s;
        s.addLines(binding.DocumentItems());
        benchmark::DoNotOptimize(s.text().size());
        if (rows != kLines) state.SkipWithError("lines lost");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_EditorLoadOfTheDocument)->Unit(benchmark::kMillisecond);

// One prepared SELECT of the document's lines, every column read into values.
void BM_RawSqliteReadOfTheLines(benchmark::State& state) {
    Document d;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d.db->nativeHandle(),
                       "SELECT * FROM docDocumentItem WHERE DocumentID = ? AND DeletedOn IS NULL ORDER BY LineNumber",
                       -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_int(st, 1, kDocument);
        if (bench::stepAll(st) != static_cast<std::size_t>(kLines)) state.SkipWithError("lines lost");
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RawSqliteReadOfTheLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
