// The Excel line import run: a workbook of 10,000 rows and 10 paired columns, each row naming a
// product by key out of a catalogue of 50,000, staged, completed and read back as lines through
// ExcelImportRun; beside it the same cells read with the workbook reader, the same key look-ups
// and the same rows inserted with raw prepared SQLite statements.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "editor/ExcelImportRun.h"
#include "model/clsDocumentItems.h"
#include "platform/office/ReadWorkbook.h"
#include "platform/office/WorkbookWriter.h"

namespace {

// Compares the import of an Excel workbook through ExcelImportRun with a hand-written version of
// the same work. ExcelLineCatalogue loads the products and writes the workbook to a temporary file
// before either benchmark's loop starts. The first benchmark hands the file and the column pairs
// to the import run and gets lines back. The second opens the workbook itself, looks each key up,
// fills in tax, price and description from the product, and inserts the row with prepared
// statements. The order of the ten columns is shared by the two header lists, the writer and the
// raw INSERT, so they must change together.
constexpr int kProducts = 50000;
constexpr int kRows = 10000;

const std::vector<std::string> kExcelHeaders = {"Clave", "Cantidad", "Precio unitario", "Comentarios",
                                                "Lote",  "Unidad",   "Número de serie", "Descuento %",
                                                "Rack",  "Position"};
// Paired with kExcelHeaders by position: entry 0 joins "Clave" to ProductKey, entry 7 joins
// "Descuento %" to DiscountPerc.
const std::vector<std::string> kExcelColumns = {"ProductKey", "Quantity",     "UnitPrice",    "Comments", "Lot",
                                                "Unit",       "SerialNumber", "DiscountPerc", "Rack",     "Position"};

struct ExcelLineCatalogue : bench::ModelDatabase {
    ExcelLineCatalogue() {
        // Groups the 50,000 inserts into one commit.
        engine::Transaction unit(*db);
        for (int p = 1; p <= kProducts; ++p)
            db->ExecuteNonQuery(
                "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, TaxTypeID, TaxPerc, PriceList) VALUES "
                "(?, ?, ?, 2, 16, ?)",
                {rt::Variant(p), rt::Variant("P" + std::to_string(p)), rt::Variant("Producto " + std::to_string(p)),
                 rt::Variant(10.0 + p % 50)});
        unit.commit();
        // The process number in the name keeps two simultaneous runs from writing the same file.
        path =
            (std::filesystem::temp_directory_path() / ("excel-lines-" + std::to_string(::getpid()) + ".xlsx")).string();
        office::WorkbookWriter w(path, "Hoja1");
        // The writer counts rows and columns from 0, the reader from 1: this header is row 1 to
        // the reader, and the data starts at row 2.
        w.row(0, kExcelHeaders);
        for (std::uint32_t r = 1; r <= kRows; ++r) {
            // Row 1 names P7920, row 2 P15839, and row 7 wraps to P5434. 7919 shares no factor
            // with 50,000, so the 10,000 rows name 10,000 different products. The largest product,
            // 79,190,000, fits in 32 bits.
            w.textCell(r, 0, "P" + std::to_string(1 + (r * 7919) % kProducts));
            w.numberCell(r, 1, 1 + r % 9);
            // Every third row has price 0, which makes the raw version take the product's
            // PriceList, a value from 10 to 59.
            w.numberCell(r, 2, r % 3 == 0 ? 0 : 12.5);
            w.textCell(r, 3, "Renglón " + std::to_string(r));
            w.textCell(r, 4, "L-" + std::to_string(r % 100));
            w.textCell(r, 5, "PZA");
            w.textCell(r, 6, "S" + std::to_string(r));
            w.numberCell(r, 7, r % 5);
            w.textCell(r, 8, "R" + std::to_string(r % 20));
            w.textCell(r, 9, "P" + std::to_string(r % 7));
        }
        w.close();
    }
    ~ExcelLineCatalogue() { std::filesystem::remove(path); }
    std::string path;
};

void BM_ExcelImportRun(benchmark::State& state) {
    ExcelLineCatalogue data;
    std::vector<editor::ExcelImportPairs::Entry> pairs;
    // Builds entries such as "Clave = ProductKey", numbered from 1.
    for (std::size_t i = 0; i < kExcelHeaders.size(); ++i)
        pairs.push_back({kExcelHeaders[i] + " = " + kExcelColumns[i], static_cast<std::int32_t>(i + 1)});
    editor::ExcelImportRequest request;
    request.sFile = data.path;
    for (auto _ : state) {
        const auto lines = editor::ExcelImportRun::run(*data.eng, request, pairs);
        benchmark::DoNotOptimize(lines->Count());
    }
}
// A fixed count spares the harness its trial runs, each of which would build the catalogue and
// workbook again.
BENCHMARK(BM_ExcelImportRun)->Unit(benchmark::kMillisecond)->Iterations(2);

struct ExcelRawStatement {
    ExcelRawStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~ExcelRawStatement() { sqlite3_finalize(st); }
    sqlite3_stmt* st = nullptr;
};

void BM_RawExcelRowsInsert(benchmark::State& state) {
    ExcelLineCatalogue data;
    sqlite3* db = data.db->nativeHandle();
    // Declared after data, so both statements are finalized before the database they belong to
    // goes away.
    ExcelRawStatement product(
        db,
        "SELECT ProductID, ProductKey, TaxTypeID, TaxPerc, PriceList, ProductName FROM orgProduct "
        "WHERE ProductKey=?");
    // Parameters 1 to 10 come from the cells in column order, 11 to 14 from the product, 15 is the
    // computed total and 16 the line number.
    ExcelRawStatement insert(
        db,
        "INSERT INTO ImportDocumentItem (ProductKey, Quantity, UnitPrice, Comments, Lot, Unit, SerialNumber, "
        "DiscountPerc, Rack, Position, ProductID, TaxTypeID, TaxPerc, Description, Total, LineNumber) VALUES "
        "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (auto _ : state) {
        const office::Workbook book = office::readWorkbook(data.path);
        const office::Workbook::Sheet& sheet = book.sheets.front();
        // Empties the table inside the transaction, so the second pass does not add to the rows of
        // the first.
        sqlite3_exec(db, "BEGIN; DELETE FROM ImportDocumentItem", nullptr, nullptr, nullptr);
        // Starts below the header and stops at the first row without a key.
        for (std::uint32_t r = 2; !sheet.cell(r, 1).empty(); ++r) {
            for (int c = 1; c <= 10; ++c) {
                const std::string text = office::cellText(sheet.cell(r, static_cast<std::uint32_t>(c)));
                // text dies at the end of this turn, before the insert runs, so SQLite must take
                // its own copy.
                sqlite3_bind_text(insert.st, c, text.c_str(), -1, SQLITE_TRANSIENT);
            }
            const std::string key = office::cellText(sheet.cell(r, 1));
            sqlite3_bind_text(product.st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            double price = sheet.cell(r, 3).number;
            if (sqlite3_step(product.st) == SQLITE_ROW) {
                sqlite3_bind_int(insert.st, 11, sqlite3_column_int(product.st, 0));
                sqlite3_bind_int(insert.st, 12, sqlite3_column_int(product.st, 2));
                // The catalogue holds a percentage, the line a fraction: 16 becomes 0.16.
                sqlite3_bind_double(insert.st, 13, sqlite3_column_double(product.st, 3) / 100);
                if (price == 0) price = sqlite3_column_double(product.st, 4);
                // Replaces the text bound to parameter 3 in the cell loop, now that the price is
                // settled.
                sqlite3_bind_double(insert.st, 3, price);
                sqlite3_bind_text(insert.st, 14, reinterpret_cast<const char*>(sqlite3_column_text(product.st, 5)), -1,
                                  SQLITE_TRANSIENT);
            }
            // Only after the columns are read, as a reset ends their validity; the next key cannot
            // be bound until it is done.
            sqlite3_reset(product.st);
            // For sheet row 2, quantity 2 at 12.5 gives 25.
            sqlite3_bind_double(insert.st, 15, price * sheet.cell(r, 2).number);
            sqlite3_bind_int(insert.st, 16, static_cast<int>(r - 1));
            sqlite3_step(insert.st);
            sqlite3_reset(insert.st);
            // A reset keeps the bindings. Without this, a row whose key is not found would carry
            // the previous product's ID, tax and description.
            sqlite3_clear_bindings(insert.st);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(sqlite3_last_insert_rowid(db));
    }
}
BENCHMARK(BM_RawExcelRowsInsert)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
