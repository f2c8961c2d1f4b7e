// A document's 1,000 lines saved through the line list and loaded back, against the same rows
// written and read with raw prepared SQLite statements.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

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

struct Database {
    Database() {
        db = engine::DataLayer::open(":memory:");
        platform::db::applyMigrations(db->nativeHandle());
        engine::Session session;
        session.UserID = 1;
        eng = engine::Engine::create(db, session);
        model::useEngine(eng);
    }
    ~Database() { model::useEngine(nullptr); }
    void clearLines() { db->ExecuteNonQuery("DELETE FROM docDocumentItem"); }

    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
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

// The same rows with one prepared INSERT and one prepared SELECT (with the load's joins),
// every column of the row read back.
void BM_RawSqliteSaveAndLoad(benchmark::State& state) {
    Database d;
    sqlite3* h = d.db->nativeHandle();
    const char* insertSql =
        "INSERT INTO docDocumentItem (DocumentID, DateItem, Quantity, QuantityInventory, ProductID, Description, "
        "DiscountPerc, TaxTypeID, TaxPerc, UnitPrice, Total, CostPrice, Unit, ProductKey, CurrencyID, DepotID, "
        "CoefUnit, LineNumber, MustBeDelivered, ApplyGlobalDiscount, IsConsigned, IsBusinessOperation, DeletedBy) "
        "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,0,0,0)";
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
    sqlite3_prepare_v2(h, insertSql, -1, &ins, nullptr);
    sqlite3_prepare_v2(h, selectSql, -1, &sel, nullptr);
    std::vector<model::clsDocumentItem> source(kLines);
    for (int n = 0; n < kLines; ++n) fill(source[static_cast<std::size_t>(n)], n);

    for (auto _ : state) {
        state.PauseTiming();
        d.clearLines();
        state.ResumeTiming();

        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        int lineNumber = 0;
        for (const auto& l : source) {
            sqlite3_reset(ins);
            sqlite3_bind_int(ins, 1, kDocument);
            sqlite3_bind_text(ins, 2, l.DateItem.str().c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 3, l.Quantity);
            sqlite3_bind_double(ins, 4, l.QuantityInventory);
            sqlite3_bind_int(ins, 5, l.ProductID);
            sqlite3_bind_text(ins, 6, l.Description.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(ins, 7, l.DiscountPerc);
            sqlite3_bind_int(ins, 8, l.TaxTypeID);
            sqlite3_bind_double(ins, 9, l.TaxPerc);
            sqlite3_bind_double(ins, 10, l.UnitPrice);
            sqlite3_bind_double(ins, 11, l.Total);
            sqlite3_bind_double(ins, 12, l.CostPrice);
            sqlite3_bind_text(ins, 13, l.Unit.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(ins, 14, l.ProductKey.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(ins, 15, l.CurrencyID);
            sqlite3_bind_int(ins, 16, l.DepotID);
            sqlite3_bind_double(ins, 17, l.CoefUnit);
            sqlite3_bind_int(ins, 18, ++lineNumber);
            if (sqlite3_step(ins) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(h));
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);

        std::vector<std::vector<rt::Variant>> rows;
        rows.reserve(kLines);
        sqlite3_reset(sel);
        sqlite3_bind_int(sel, 1, kDocument);
        while (sqlite3_step(sel) == SQLITE_ROW) {
            const int n = sqlite3_column_count(sel);
            std::vector<rt::Variant> row;
            row.reserve(static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(sel, i)) {
                    case SQLITE_INTEGER: row.emplace_back(static_cast<std::int32_t>(sqlite3_column_int(sel, i))); break;
                    case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(sel, i)); break;
                    case SQLITE_TEXT:
                        row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(sel, i))));
                        break;
                    default: row.emplace_back(rt::Variant::null()); break;
                }
            }
            rows.push_back(std::move(row));
        }
        if (rows.size() != kLines) state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(rows.size());
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(sel);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RawSqliteSaveAndLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
