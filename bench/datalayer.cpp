// Data layer against raw SQLite: inserting rows through an updatable recordset, a translated
// SELECT by key, and DLookup.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <string>
#include <vector>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Recordset.h"

namespace {

// Both insert benchmarks write this many rows per iteration and multiply by it in
// SetItemsProcessed, so their items per second compare directly.
constexpr int kRows = 10000;
// The fill loops write keys 1 to 1,000 and the lookups cycle through the same range, so each
// lookup has a row to find.
constexpr int kLookupRows = 1000;

// The column order matters: filledDb inserts with a bare VALUES list, so a column added or moved
// here must be matched there.
const char* const kTable =
    "CREATE TABLE docDocumentItem(DocumentItemID INTEGER PRIMARY KEY AUTOINCREMENT, DocumentID INTEGER, "
    "LineNumber INTEGER, Description TEXT COLLATE NOCASE, Qty REAL, UnitPrice REAL)";

// SQLite keeps a ":memory:" database in RAM, so the figures hold no disk time, and the caller
// starts with an empty table.
std::shared_ptr<engine::DataLayer> freshDb() {
    auto db = engine::DataLayer::open(":memory:");
    db->ExecuteNonQuery(kTable);
    return db;
}

std::shared_ptr<engine::DataLayer> filledDb() {
    auto db = freshDb();
    // One transaction around the loop spares the commit that SQLite would otherwise make after
    // each INSERT.
    engine::Transaction tx(*db);
    // For i = 7 the row is (7, 1, 7, "Producto 7", 2.5, 10): key and line number are equal, which
    // lets the lookups address rows by a plain counter.
    for (int i = 1; i <= kLookupRows; ++i)
        db->ExecuteNonQuery("INSERT INTO docDocumentItem VALUES(?, 1, ?, ?, 2.5, 10)",
                            {rt::Variant(i), rt::Variant(i), rt::Variant("Producto " + std::to_string(i))});
    tx.commit();
    return db;
}

// 10,000 rows: AddNew, four fields, Update, in one transaction.
void BM_InsertThroughRecordset(benchmark::State& state) {
    for (auto _ : state) {
        // Opening the database and creating the table stay out of the measured time, and each
        // iteration starts from an empty table.
        state.PauseTiming();
        auto db = freshDb();
        state.ResumeTiming();
        engine::Transaction tx(*db);
        // An INTEGER PRIMARY KEY is never null, so the condition matches no row: the recordset
        // opens empty, and the loop only appends to it.
        auto rs = db->GetUpdatableRecordset("SELECT * FROM [docDocumentItem] WHERE [DocumentItemID] is Null");
        for (int i = 0; i < kRows; ++i) {
            rs->AddNew();
            rs->setValue("DocumentID", 1);
            rs->setValue("LineNumber", i);
            rs->setValue("Description", "Producto");
            rs->setValue("Qty", 2.5);
            rs->Update();
        }
        // The commit falls inside the timed part, as the COMMIT of the raw version does.
        tx.commit();
        benchmark::DoNotOptimize(rs->RecordCount());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertThroughRecordset)->Unit(benchmark::kMillisecond);

// The same rows through one prepared INSERT.
void BM_InsertRawPrepared(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto db = freshDb();
        sqlite3* h = db->nativeHandle();
        state.ResumeTiming();
        // BEGIN IMMEDIATE takes the write lock at once instead of at the first INSERT.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        // Preparing happens after ResumeTiming, so its cost is counted once per iteration and
        // spread over 10,000 rows.
        sqlite3_prepare_v2(h,
                           "INSERT INTO docDocumentItem(DocumentID, LineNumber, Description, Qty) VALUES(?, ?, ?, ?)",
                           -1, &stmt, nullptr);
        for (int i = 0; i < kRows; ++i) {
            sqlite3_bind_int(stmt, 1, 1);
            sqlite3_bind_int(stmt, 2, i);
            // SQLITE_STATIC tells SQLite not to copy the text, which is valid here because a
            // string literal lives as long as the program.
            sqlite3_bind_text(stmt, 3, "Producto", -1, SQLITE_STATIC);
            sqlite3_bind_double(stmt, 4, 2.5);
            if (sqlite3_step(stmt) != SQLITE_DONE) state.SkipWithError("insert failed");
            // A stepped statement must be reset before new values can be bound to it.
            sqlite3_reset(stmt);
        }
        // The statement has to be finalized before db goes out of scope at the end of the
        // iteration, since it belongs to that connection.
        sqlite3_finalize(stmt);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_InsertRawPrepared)->Unit(benchmark::kMillisecond);

// A Jet SELECT by key through the data layer: translation and statement cached.
void BM_SelectByKeyTranslated(benchmark::State& state) {
    auto db = filledDb();
    int id = 0;
    for (auto _ : state) {
        // Cycles through 1 to 1,000: 0 gives 1, 999 gives 1,000, and 1,000 wraps back to 1.
        id = id % kLookupRows + 1;
        auto rs = db->GetRecordset(
            "SELECT [DocumentItemID], [Description], [Qty] FROM [docDocumentItem] WHERE [DocumentItemID] = ?;",
            {rt::Variant(id)});
        rt::Variant d = rs->value(1);
        benchmark::DoNotOptimize(d);
        // Giving the recordset back is part of the price of a lookup, so it is timed too.
        db->Dispose(rs);
    }
}
// With a fixed 100,000 iterations each of the 1,000 keys is read 100 times, so first-time costs
// weigh little.
BENCHMARK(BM_SelectByKeyTranslated)->Iterations(100000);

// The same SELECT as a raw prepared statement, reading the same columns.
void BM_SelectByKeyRawPrepared(benchmark::State& state) {
    auto db = filledDb();
    sqlite3_stmt* stmt = nullptr;
    // Prepared once before the loop, so only bind, step, column reads and reset are timed.
    sqlite3_prepare_v2(db->nativeHandle(),
                       "SELECT DocumentItemID, Description, Qty FROM docDocumentItem WHERE DocumentItemID = ?", -1,
                       &stmt, nullptr);
    int id = 0;
    for (auto _ : state) {
        id = id % kLookupRows + 1;
        sqlite3_bind_int(stmt, 1, id);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            std::int64_t key = sqlite3_column_int64(stmt, 0);
            // The copy is needed because SQLite's text pointer is good only until the next step or
            // reset. It can't be null here, as filledDb gives each row a description.
            std::string d(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
            double q = sqlite3_column_double(stmt, 2);
            benchmark::DoNotOptimize(key);
            benchmark::DoNotOptimize(d);
            benchmark::DoNotOptimize(q);
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_SelectByKeyRawPrepared)->Iterations(100000);

// Text keys: 1,000 product codes looked up in another case than stored, on an indexed column of
// the data layer's collation, against the same lookup on SQLite's NOCASE.
constexpr const char* kTextTables =
    "CREATE TABLE orgProduct (ProductID INTEGER PRIMARY KEY, Code TEXT COLLATE JETTEXT UNIQUE, Name TEXT);"
    "CREATE TABLE orgProductNocase (ProductID INTEGER PRIMARY KEY, Code TEXT COLLATE NOCASE UNIQUE, Name TEXT)";

// Adding 100,000 keeps all the numbers at six digits: "Prod-100001" up to "Prod-101000".
std::string productCode(int i) { return "Prod-" + std::to_string(100000 + i); }
// Differs from productCode only in the case of the prefix, so a match depends on the column's
// collation ignoring case.
std::string lookedUpCode(int i) { return "PROD-" + std::to_string(100000 + i); }

std::shared_ptr<engine::DataLayer> productsDb() {
    auto db = engine::DataLayer::open(":memory:");
    // sqlite3_exec runs both CREATE TABLE statements of the text. It goes through the data layer's
    // own connection because collations are registered per connection.
    sqlite3_exec(db->nativeHandle(), kTextTables, nullptr, nullptr, nullptr);
    engine::Transaction tx(*db);
    // Both tables get the same keys, codes and names, which leaves the collation of Code as their
    // only difference.
    for (int i = 1; i <= kLookupRows; ++i)
        for (const char* table : {"orgProduct", "orgProductNocase"})
            db->ExecuteNonQuery(
                std::string("INSERT INTO ") + table + " VALUES(?, ?, ?)",
                {rt::Variant(i), rt::Variant(productCode(i)), rt::Variant("Producto " + std::to_string(i))});
    tx.commit();
    return db;
}

void BM_TextKeyTranslated(benchmark::State& state) {
    auto db = productsDb();
    std::vector<rt::Variant> codes;
    // The codes are built ahead so that string building isn't timed.
    for (int i = 1; i <= kLookupRows; ++i) codes.emplace_back(lookedUpCode(i));
    int id = 0;
    for (auto _ : state) {
        // Wraps before use and increments after, so the index runs from 0 to 999; index 0 holds
        // the code of product 1.
        id = id % kLookupRows;
        auto rs = db->GetRecordset("SELECT [ProductID], [Name] FROM [orgProduct] WHERE [Code] = ?;",
                                   {codes[static_cast<std::size_t>(id++)]});
        rt::Variant d = rs->value(1);
        benchmark::DoNotOptimize(d);
        db->Dispose(rs);
    }
}
BENCHMARK(BM_TextKeyTranslated)->Iterations(100000);

// The table name is joined into the SQL because SQLite can't bind an identifier. The comparison
// follows the collation declared on that table's Code column.
void rawTextLookup(benchmark::State& state, const char* table) {
    auto db = productsDb();
    std::vector<std::string> codes;
    for (int i = 1; i <= kLookupRows; ++i) codes.push_back(lookedUpCode(i));
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db->nativeHandle(),
                       (std::string("SELECT ProductID, Name FROM ") + table + " WHERE Code = ?").c_str(), -1, &stmt,
                       nullptr);
    int id = 0;
    for (auto _ : state) {
        const std::string& code = codes[static_cast<std::size_t>(id++ % kLookupRows)];
        // SQLite keeps this pointer without copying, so codes must not change or go away while the
        // statement is in use.
        sqlite3_bind_text(stmt, 1, code.data(), static_cast<int>(code.size()), SQLITE_STATIC);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            std::int64_t key = sqlite3_column_int64(stmt, 0);
            std::string d(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1)));
            benchmark::DoNotOptimize(key);
            benchmark::DoNotOptimize(d);
        } else {
            // A miss does less work than a hit, so it is reported as an error instead of being
            // averaged into the time.
            state.SkipWithError("code not found");
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
}
void BM_TextKeyRawCollation(benchmark::State& state) { rawTextLookup(state, "orgProduct"); }
void BM_TextKeyRawNocase(benchmark::State& state) { rawTextLookup(state, "orgProductNocase"); }
BENCHMARK(BM_TextKeyRawCollation)->Iterations(100000);
BENCHMARK(BM_TextKeyRawNocase)->Iterations(100000);

// DLookup with the key bound.
void BM_DLookupBound(benchmark::State& state) {
    auto db = filledDb();
    int id = 0;
    for (auto _ : state) {
        id = id % kLookupRows + 1;
        // The criteria text is the same on each call and only the bound value changes, unlike the
        // version below with the key in the text.
        rt::Variant v = db->DLookup("Description", "docDocumentItem", "DocumentItemID = ?", {rt::Variant(id)});
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_DLookupBound)->Iterations(100000);

// DLookup with the key pasted into the criteria text, as the module's callers write it:
// 1,000 distinct texts, each translated once and then served from the caches.
void BM_DLookupKeyInText(benchmark::State& state) {
    auto db = filledDb();
    int id = 0;
    for (auto _ : state) {
        id = id % kLookupRows + 1;
        // Building the criteria string is timed along with the lookup.
        rt::Variant v = db->DLookup("Description", "docDocumentItem", "DocumentItemID = " + std::to_string(id));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_DLookupKeyInText)->Iterations(100000);

}  // namespace

BENCHMARK_MAIN();
