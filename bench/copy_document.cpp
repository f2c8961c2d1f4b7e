// The document copier on a document of many lines, row by row and merged by product, against the
// same rows copied by raw prepared SQLite statements. Each copy runs in a transaction that is
// rolled back, so every iteration copies the same source into the same database.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "BenchDatabase.h"
#include "editor/CopyDocument.h"

namespace {

constexpr std::int32_t kSource = 1;

// A document of `lines` lines over `products` products, each at two prices (so grouping merges
// them into 2 x products lines).
struct CopySource {
    // The grouping setting is saved before the copy runs, since CopyDocument is not told about
    // grouping in its arguments. products must be at least 1, as it is used as a divisor.
    CopySource(int lines, int products, bool grouped) {
        base.eng->SaveDefaultValue("GroupProductsOnCopyToInvoice", rt::Variant(grouped ? "1" : "0"));
        base.db->ExecuteNonQuery(
            "INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID, Comments) VALUES (?, 20, 1, "
            "'Notas')",
            {rt::Variant(kSource)});
        engine::Transaction tx(*base.db);
        for (int i = 0; i < lines; ++i) {
            const int product = 1 + i % products;
            const double price = (i / products) % 2 ? 12.5 : 10.0;
            base.db->ExecuteNonQuery(
                "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, ProductKey, Description, Unit, "
                "Quantity, "
                "UnitPrice, Total, TaxTypeID, TaxPerc, MustBeDelivered) VALUES (?, ?, ?, ?, ?, 'PZA', 2, ?, ?, 1, "
                "0.16, -1)",
                {rt::Variant(kSource), rt::Variant(i + 1), rt::Variant(product),
                 rt::Variant("P" + std::to_string(product)), rt::Variant("Producto " + std::to_string(product)),
                 rt::Variant(price), rt::Variant(2 * price)});
        }
        tx.commit();
    }
    bench::ModelDatabase base;
};

sqlite3_stmt* prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    // A statement that does not compile stops the benchmark here with SQLite's message, instead of
    // later steps doing nothing on a null statement.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return st;
}

// The columns of a table but its key.
std::vector<std::string> columnsBut(sqlite3* db, const std::string& table, const std::string& key) {
    std::vector<std::string> names;
    sqlite3_stmt* st = prepare(db, "SELECT name FROM pragma_table_info('" + table + "')");
    while (sqlite3_step(st) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        // Leaving the key out of the column list makes SQLite assign a new one when the copied row
        // is inserted.
        if (name != key) names.push_back(std::move(name));
    }
    sqlite3_finalize(st);
    return names;
}

// Puts ", " before every name but the first: A and B give "A, B", and an empty list gives an empty
// string.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The raw copy: the header by INSERT ... SELECT, the lines read by one prepared SELECT and written
// by one prepared INSERT per line (merged first by product and price when grouped).
void rawCopy(sqlite3* db, bool grouped) {
    // The column lists are read from the schema on each copy, so this lookup is part of the raw
    // timing.
    const auto header = columnsBut(db, "docDocument", "DocumentID");
    const auto lineColumns = columnsBut(db, "docDocumentItem", "DocumentItemID");
    // The function opens and rolls back its own transaction, so it must be called with none open
    // on the connection.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // The same list stands on both sides, so each value lands in the column it came from.
    sqlite3_stmt* h = prepare(db, "INSERT INTO docDocument (" + joined(header) + ") SELECT " + joined(header) +
                                      " FROM docDocument WHERE DocumentID = ?");
    sqlite3_bind_int(h, 1, kSource);
    sqlite3_step(h);
    sqlite3_finalize(h);
    // Has to be read before any line is inserted, because each of those inserts changes the last
    // rowid.
    const std::int64_t newID = sqlite3_last_insert_rowid(db);

    // Lines marked as deleted are not copied. The order by LineNumber matters because the copies
    // are numbered afresh in the order they are read.
    sqlite3_stmt* read =
        prepare(db, "SELECT " + joined(lineColumns) +
                        " FROM docDocumentItem WHERE DeletedOn IS NULL AND DocumentID = ? ORDER BY LineNumber");
    std::string marks;
    // Builds one placeholder per column: three columns give "?, ?, ?".
    for (std::size_t i = 0; i < lineColumns.size(); ++i) marks += i ? ", ?" : "?";
    sqlite3_stmt* write =
        prepare(db, "INSERT INTO docDocumentItem (" + joined(lineColumns) + ") VALUES (" + marks + ")");
    // Zero-based positions in lineColumns, which are also the column numbers of the SELECT.
    // Parameters count from 1, hence the + 1 wherever one of these is used for binding.
    int documentColumn = 0, lineColumn = 0, productColumn = 0, priceColumn = 0, quantityColumn = 0, totalColumn = 0;
    for (std::size_t i = 0; i < lineColumns.size(); ++i) {
        const int c = static_cast<int>(i);
        if (lineColumns[i] == "DocumentID") documentColumn = c;
        if (lineColumns[i] == "LineNumber") lineColumn = c;
        if (lineColumns[i] == "ProductID") productColumn = c;
        if (lineColumns[i] == "UnitPrice") priceColumn = c;
        if (lineColumns[i] == "Quantity") quantityColumn = c;
        if (lineColumns[i] == "Total") totalColumn = c;
    }
    sqlite3_bind_int(read, 1, kSource);
    if (!grouped) {
        int n = 0;
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int i = 0; i < static_cast<int>(lineColumns.size()); ++i)
                sqlite3_bind_value(write, i + 1, sqlite3_column_value(read, i));
            // These two bindings must come after the loop above, which has just bound the source's
            // own DocumentID and LineNumber; the later binding replaces them. Numbering starts at
            // 1 and leaves no gaps where deleted lines were skipped.
            sqlite3_bind_int64(write, documentColumn + 1, newID);
            sqlite3_bind_int(write, lineColumn + 1, ++n);
            sqlite3_step(write);
            // Makes the statement ready for the next line. Reset keeps the old bindings, which
            // does no harm as the loop binds every column again.
            sqlite3_reset(write);
        }
    } else {
        // The first line of each product and price with the quantities and totals added up.
        std::map<std::tuple<int, double>, std::size_t> index;
        std::vector<std::vector<rt::Variant>> merged;
        while (sqlite3_step(read) == SQLITE_ROW) {
            const auto key =
                std::make_tuple(sqlite3_column_int(read, productColumn), sqlite3_column_double(read, priceColumn));
            const auto found = index.find(key);
            if (found != index.end()) {
                auto& row = merged[found->second];
                // Adds to the row kept from the first line; its other columns stay as they were.
                // Five lines of 2 units at 10 end as quantity 10 and total 100.
                row[static_cast<std::size_t>(quantityColumn)] =
                    rt::Variant(row[static_cast<std::size_t>(quantityColumn)].toDouble() +
                                sqlite3_column_double(read, quantityColumn));
                row[static_cast<std::size_t>(totalColumn)] = rt::Variant(
                    row[static_cast<std::size_t>(totalColumn)].toDouble() + sqlite3_column_double(read, totalColumn));
                continue;
            }
            std::vector<rt::Variant> row;
            for (int i = 0; i < static_cast<int>(lineColumns.size()); ++i) {
                // Copies the row out of the cursor, as its values are gone at the next step. The
                // storage type of each value picks the Variant, so integers, floats and text keep
                // their kind; anything else becomes null.
                switch (sqlite3_column_type(read, i)) {
                    case SQLITE_INTEGER:
                        row.emplace_back(static_cast<std::int32_t>(sqlite3_column_int(read, i)));
                        break;
                    case SQLITE_FLOAT:
                        row.emplace_back(sqlite3_column_double(read, i));
                        break;
                    case SQLITE_TEXT:
                        row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(read, i))));
                        break;
                    default:
                        row.emplace_back(rt::Variant::null());
                        break;
                }
            }
            // The size before push_back is the position the new row is about to take, so this line
            // has to come first.
            index.emplace(key, merged.size());
            merged.push_back(std::move(row));
        }
        int n = 0;
        // Rows are written in the order in which their product and price first appeared, since
        // merged only grows at its end.
        for (const auto& row : merged) {
            for (int i = 0; i < static_cast<int>(row.size()); ++i) {
                const rt::Variant& v = row[static_cast<std::size_t>(i)];
                // Integers and floats are both bound as doubles; SQLite turns a whole value such
                // as 5.0 back into 5 in a column of integer affinity. The string is a temporary,
                // so SQLITE_TRANSIENT is needed to have it copied during the call.
                if (v.isNull())
                    sqlite3_bind_null(write, i + 1);
                else if (v.isString())
                    sqlite3_bind_text(write, i + 1, v.toString().c_str(), -1, SQLITE_TRANSIENT);
                else
                    sqlite3_bind_double(write, i + 1, v.toDouble());
            }
            // As in the ungrouped copy, these replace the source's document and line number bound
            // just before.
            sqlite3_bind_int64(write, documentColumn + 1, newID);
            sqlite3_bind_int(write, lineColumn + 1, ++n);
            sqlite3_step(write);
            sqlite3_reset(write);
        }
    }
    // Both statements are finalized before the rollback, so neither is still active when the
    // transaction ends.
    sqlite3_finalize(read);
    sqlite3_finalize(write);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

void copyDocument(benchmark::State& state, bool grouped) {
    const int lines = static_cast<int>(state.range(0));
    // Ten lines per product, so the argument has to be at least 10; a smaller one would make
    // products 0 and the constructor divide by zero.
    CopySource source(lines, lines / 10, grouped);
    for (auto _ : state) {
        engine::Transaction tx(*source.base.db);
        // Filled through the last argument of CopyDocument. If it is still 0 nothing was copied,
        // and the run is reported as an error instead of as a time.
        std::int32_t last = 0;
        benchmark::DoNotOptimize(editor::CopyDocument(kSource, true, false, 0, &last));
        if (last == 0) state.SkipWithError("nothing copied");
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

void rawDocument(benchmark::State& state, bool grouped) {
    const int lines = static_cast<int>(state.range(0));
    CopySource source(lines, lines / 10, grouped);
    // No engine::Transaction is opened here, unlike in copyDocument: rawCopy issues its own BEGIN,
    // which SQLite refuses inside another transaction.
    for (auto _ : state) rawCopy(source.base.db->nativeHandle(), grouped);
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_CopyDocumentRowByRow(benchmark::State& state) { copyDocument(state, false); }
void BM_RawCopyRowByRow(benchmark::State& state) { rawDocument(state, false); }
void BM_CopyDocumentGrouped(benchmark::State& state) { copyDocument(state, true); }
void BM_RawCopyGrouped(benchmark::State& state) { rawDocument(state, true); }

// 5,000 lines mean 500 products. The grouped pair also runs with 1,000 lines, which shows how the
// time grows with the size of the document.
BENCHMARK(BM_CopyDocumentRowByRow)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCopyRowByRow)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyDocumentGrouped)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawCopyGrouped)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
