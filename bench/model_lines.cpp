// A document's 1,000 lines saved through the line list and loaded back, against the same rows
// written and read with raw prepared SQLite statements. The database is in memory, so the
// figures are the cost of the code between the caller and SQLite, not of a disk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "EngineAccess.h"
#include "clsDocumentItem.h"
#include "clsDocumentItems.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "runtime/Variant.h"

namespace {

constexpr int kLines = 1000;
constexpr std::int32_t kDocument = 500;

struct Database : bench::ModelDatabase {
    Database() : bench::ModelDatabase(0) {}
    void clearLines() { db->ExecuteNonQuery("DELETE FROM docDocumentItem"); }
};

void fill(model::clsDocumentItem& line, int n) {
    line.DateItem = rt::Variant("2024-01-31 14:05:09");
    line.Quantity = n % 7 + 1;
    line.QuantityInventory = line.Quantity;
    line.ProductID = n % 50 + 1;
    line.Description = "Artículo de prueba " + std::to_string(n);
    line.DiscountPerc = 0.05;
    line.TaxTypeID = 1;
    line.TaxPerc = 0.16;
    line.UnitPrice = 12.5 + n;
    line.Total = line.UnitPrice * line.Quantity;
    line.CostPrice = 8.25;
    line.Unit = "pieza";
    line.ProductKey = "P" + std::to_string(n % 50 + 1);
    line.CurrencyID = 3;
    line.DepotID = 1;
    line.CoefUnit = 1;
}

void BM_LineListSaveAndLoad(benchmark::State& state) {
    Database d;
    for (auto _ : state) {
        state.PauseTiming();
        d.clearLines();
        auto lines = std::make_shared<model::clsDocumentItems>();
        for (int n = 0; n < kLines; ++n) {
            std::string key = "IDNew";
            fill(*lines->Add(key), n);
        }
        state.ResumeTiming();

        lines->Save(kDocument);
        model::clsDocumentItems back;
        back.Load(kDocument);
        if (back.Count() != kLines) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(back.Count());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_LineListSaveAndLoad)->Unit(benchmark::kMillisecond);

// The same rows with one prepared INSERT of the same columns (the values the lines hold, taken
// before timing) and one prepared SELECT with the load's joins, every column read back.
void BM_RawSqliteSaveAndLoad(benchmark::State& state) {
    Database d;
    sqlite3* h = d.db->nativeHandle();

    // The columns a line writes: its standard columns that the table has, but the key.
    std::vector<std::string> names;
    const model::ColumnSet& cols = model::clsDocumentItem::columns().set();
    for (int i = 1; i < cols.size(); ++i) {
        const std::string& n = cols.at(i).name;
        if (n == "ExpenseName" || n == "PayrollType" || n == "Cuota" || n == "CuotaIVAsIEPS") continue;
        names.push_back(n);
    }
    std::string insertSql = "INSERT INTO docDocumentItem (";
    std::string marks;
    for (std::size_t i = 0; i < names.size(); ++i) {
        insertSql += (i ? ", " : "") + names[i];
        marks += i ? ",?" : "?";
    }
    insertSql += ") VALUES (" + marks + ")";
    std::vector<std::vector<rt::Variant>> source(kLines);
    for (int n = 0; n < kLines; ++n) {
        model::clsDocumentItem line;
        fill(line, n);
        line.DocumentID = kDocument;
        line.LineNumber = static_cast<std::int16_t>(n + 1);
        for (const std::string& c : names) source[static_cast<std::size_t>(n)].push_back(line.Value(rt::Variant(c)));
    }

    const char* selectSql =
        "SELECT docDocumentItem.*, orgProduct.Cuota, orgProduct.CuotaIVAsIEPS, "
        "CategoryName || CASE WHEN IFNULL(e.ItemName,'') <> '' THEN ' - ' ELSE '' END || IFNULL(e.ItemName,'') "
        "AS ExpenseName, p.Value AS PayrollType FROM docDocumentItem "
        "LEFT JOIN vwQTVFinancialRefExpenseList e ON docDocumentItem.ExpenseTypeID = e.ExpenseID "
        "LEFT JOIN vwcboPayrollType p ON docDocumentItem.PayrollTypeID = p.ID "
        "LEFT JOIN orgProduct ON docDocumentItem.ProductID = orgProduct.ProductID "
        "WHERE docDocumentItem.DeletedOn IS NULL AND docDocumentItem.DocumentID = ? "
        "ORDER BY docDocumentItem.LineNumber";
    sqlite3_stmt* ins = nullptr;
    sqlite3_stmt* sel = nullptr;
    sqlite3_prepare_v2(h, insertSql.c_str(), -1, &ins, nullptr);
    sqlite3_prepare_v2(h, selectSql, -1, &sel, nullptr);

    for (auto _ : state) {
        state.PauseTiming();
        d.clearLines();
        state.ResumeTiming();

        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        for (const auto& row : source) {
            sqlite3_reset(ins);
            for (std::size_t i = 0; i < row.size(); ++i) {
                const rt::Variant& v = row[i];
                const int at = static_cast<int>(i) + 1;
                switch (v.type()) {
                    case rt::VarType::Integer: sqlite3_bind_int(ins, at, v.intValue()); break;
                    case rt::VarType::Long: sqlite3_bind_int(ins, at, v.longValue()); break;
                    case rt::VarType::Double: sqlite3_bind_double(ins, at, v.doubleValue()); break;
                    case rt::VarType::Boolean: sqlite3_bind_int(ins, at, v.boolValue() ? -1 : 0); break;
                    case rt::VarType::String: sqlite3_bind_text(ins, at, v.str().c_str(), -1, SQLITE_STATIC); break;
                    default: sqlite3_bind_null(ins, at); break;
                }
            }
            if (sqlite3_step(ins) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(h));
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);

        sqlite3_reset(sel);
        sqlite3_bind_int(sel, 1, kDocument);
        const std::size_t read = bench::stepAll(sel);
        if (read != kLines) state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(read);
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(sel);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RawSqliteSaveAndLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
