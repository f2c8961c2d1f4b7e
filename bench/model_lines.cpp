// A document's 100 or 1,000 lines saved through the line list and loaded back, against the same
// rows written and read with raw prepared SQLite statements (one INSERT a row, and several rows
// to an INSERT as the line list writes them); and one cell of a stored 1,000-line
// document edited and the document saved (header and lines), against the two raw UPDATEs that
// change the same. The database is in memory, so the figures are the cost of the code between
// the caller and SQLite, not of a disk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "BenchLines.h"
#include "RawBatchedInsert.h"
#include "model/EngineAccess.h"
#include "model/RecordStore.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "runtime/Variant.h"

namespace {

constexpr int kLines = 1000;
constexpr std::int32_t kDocument = 500;
// Passes of a save-and-load run: a user's first save after opening (statements not prepared yet)
// and the saves after it. A fixed count, so that a profiler counts the first pass and the later
// ones apart (--toggle-collect='*firstPass*', '*laterPass*').
constexpr int kPasses = 6;

// The lines' document row is there, as it is for every saved line (the version of the document
// moves with its lines).
struct Database : bench::ModelDatabase {
    Database() : bench::ModelDatabase(0) {
        db->ExecuteNonQuery(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, Folio, SubTotal, Total) "
            "VALUES (?, 21, 5, 1, '1', 0, 0)",
            {rt::Variant(kDocument)});
    }
    void clearLines() { db->ExecuteNonQuery("DELETE FROM docDocumentItem"); }
};

// The timed passes are functions of their own, so that a profiler can count them alone
// (valgrind --tool=callgrind --toggle-collect='*Pass*'); a run's first pass is one apart. The
// loaded list is freed inside the pass.
int modelSaveAndLoad(model::clsDocumentItems& lines) {
    lines.Save(kDocument);
    model::clsDocumentItems back;
    back.Load(kDocument);
    return back.Count();
}
[[gnu::noinline]] int firstPassModelSaveAndLoad(model::clsDocumentItems& lines) { return modelSaveAndLoad(lines); }
[[gnu::noinline]] int laterPassModelSaveAndLoad(model::clsDocumentItems& lines) { return modelSaveAndLoad(lines); }

void BM_LineListSaveAndLoad(benchmark::State& state) {
    const int lineCount = static_cast<int>(state.range(0));
    Database d;
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        d.clearLines();
        auto lines = std::make_shared<model::clsDocumentItems>();
        for (int n = 0; n < lineCount; ++n) {
            std::string key = "IDNew";
            bench::fillLine(*lines->Add(key), n);
        }
        state.ResumeTiming();

        const int count = first ? firstPassModelSaveAndLoad(*lines) : laterPassModelSaveAndLoad(*lines);
        first = false;
        if (count != lineCount) state.SkipWithError("lines lost");
        benchmark::DoNotOptimize(count);
        // The list saved goes outside the pass, as the raw side's values stay.
        state.PauseTiming();
        lines.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_LineListSaveAndLoad)->Unit(benchmark::kMillisecond)->Arg(100)->Arg(1000)->Iterations(kPasses);

[[gnu::noinline]] std::size_t rawSaveAndLoadPass(sqlite3* h, sqlite3_stmt* ins, sqlite3_stmt* sel,
                                                 const std::vector<std::vector<rt::Variant>>& source,
                                                 bench::RawVersionHold& version) {
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    version.hold(kDocument);
    for (const auto& row : source) {
        sqlite3_reset(ins);
        for (std::size_t i = 0; i < row.size(); ++i) bench::bindVariant(ins, static_cast<int>(i) + 1, row[i]);
        if (sqlite3_step(ins) != SQLITE_DONE) return 0;
    }
    version.release(kDocument);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);

    sqlite3_reset(sel);
    sqlite3_bind_int(sel, 1, kDocument);
    return bench::stepAll(sel);
}

// The load's SELECT, the same joins as the line list's (written for SQLite).
constexpr const char* kRawLoadSql =
    "SELECT docDocumentItem.*, orgProduct.Cuota, orgProduct.CuotaIVAsIEPS, "
    "CategoryName || CASE WHEN IFNULL(e.ItemName,'') <> '' THEN ' - ' ELSE '' END || IFNULL(e.ItemName,'') "
    "AS ExpenseName, p.Value AS PayrollType FROM docDocumentItem "
    "LEFT JOIN vwQTVFinancialRefExpenseList e ON docDocumentItem.ExpenseTypeID = e.ExpenseID "
    "LEFT JOIN vwcboPayrollType p ON docDocumentItem.PayrollTypeID = p.ID "
    "LEFT JOIN orgProduct ON docDocumentItem.ProductID = orgProduct.ProductID "
    "WHERE docDocumentItem.DeletedOn IS NULL AND docDocumentItem.DocumentID = ? "
    "ORDER BY docDocumentItem.LineNumber";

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
        bench::fillLine(line, n);
        line.DocumentID = kDocument;
        line.LineNumber = static_cast<std::int16_t>(n + 1);
        for (const std::string& c : names) source[static_cast<std::size_t>(n)].push_back(line.Value(rt::Variant(c)));
    }

    sqlite3_stmt* ins = nullptr;
    sqlite3_stmt* sel = nullptr;
    sqlite3_prepare_v2(h, insertSql.c_str(), -1, &ins, nullptr);
    sqlite3_prepare_v2(h, kRawLoadSql, -1, &sel, nullptr);
    bench::RawVersionHold version(h);

    for (auto _ : state) {
        state.PauseTiming();
        d.clearLines();
        state.ResumeTiming();

        const std::size_t read = rawSaveAndLoadPass(h, ins, sel, source, version);
        if (read != kLines) state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(read);
    }
    sqlite3_finalize(ins);
    sqlite3_finalize(sel);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_RawSqliteSaveAndLoad)->Unit(benchmark::kMillisecond);

// One pass of the raw client that writes as the line list does: the lines several to an INSERT
// (the statements made and prepared when first needed), the version held and moved once, then
// the SELECT read. Its first pass prepares every statement it runs.
std::size_t rawBatchedSaveAndLoad(bench::RawStatements& st, bench::RawBatchedInsert& insert,
                                  const std::vector<std::vector<rt::Variant>>& source, const std::string& load) {
    sqlite3* h = st.handle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    bench::rawHoldVersion(st, kDocument);
    const bool written = insert.write(source.size(), [&](sqlite3_stmt* ins, std::size_t row, int first) {
        const std::vector<rt::Variant>& values = source[row];
        for (std::size_t i = 0; i < values.size(); ++i) bench::bindVariant(ins, first + static_cast<int>(i), values[i]);
    });
    bench::rawReleaseVersion(st, kDocument);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    if (!written) return 0;
    sqlite3_stmt* sel = st.get(load.c_str());
    sqlite3_bind_int(sel, 1, kDocument);
    return bench::stepAll(sel);
}
[[gnu::noinline]] std::size_t firstPassRawBatchedSaveAndLoad(bench::RawStatements& st, bench::RawBatchedInsert& insert,
                                                             const std::vector<std::vector<rt::Variant>>& source,
                                                             const std::string& load) {
    return rawBatchedSaveAndLoad(st, insert, source, load);
}
[[gnu::noinline]] std::size_t laterPassRawBatchedSaveAndLoad(bench::RawStatements& st, bench::RawBatchedInsert& insert,
                                                             const std::vector<std::vector<rt::Variant>>& source,
                                                             const std::string& load) {
    return rawBatchedSaveAndLoad(st, insert, source, load);
}

// The same lines as BM_LineListSaveAndLoad written as it writes them: the columns its INSERTs
// name (but the key, which the database gives), several rows to a statement, each statement
// prepared the first time a pass needs it; then the load's SELECT, every column read into
// values.
void BM_RawSqliteBatchedSaveAndLoad(benchmark::State& state) {
    const int lineCount = static_cast<int>(state.range(0));
    auto makeLines = [&] {
        auto lines = std::make_shared<model::clsDocumentItems>();
        for (int n = 0; n < lineCount; ++n) {
            std::string key = "IDNew";
            bench::fillLine(*lines->Add(key), n);
        }
        return lines;
    };
    std::vector<std::string> names;
    std::vector<std::vector<rt::Variant>> source;
    {
        // The suite's save seen once, on a database of its own: the columns of its INSERTs and
        // the lines' values as it wrote them (numbered, with their document).
        Database scratch;
        auto lines = makeLines();
        const std::vector<std::string> texts =
            bench::statementsTheSuiteRuns(scratch.db->nativeHandle(), [&] { lines->Save(kDocument); });
        names = bench::insertColumns(bench::firstStatement(texts, "INSERT INTO [docDocumentItem]", "VALUES"),
                                     "DocumentItemID");
        for (const auto& line : *lines) {
            std::vector<rt::Variant> row;
            for (const std::string& c : names) row.push_back(line->Value(rt::Variant(c)));
            source.push_back(std::move(row));
        }
    }
    if (names.empty()) {
        state.SkipWithError("the suite's INSERT was not seen");
        return;
    }
    // The load's SELECT written for SQLite (it costs SQLite what the line list's translated
    // text does, a little less).
    const std::string load = kRawLoadSql;
    Database d;
    bench::RawStatements statements(d.db->nativeHandle());
    bench::RawBatchedInsert insert(d.db->nativeHandle(), "docDocumentItem", names);
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        d.clearLines();
        state.ResumeTiming();
        const std::size_t read = first ? firstPassRawBatchedSaveAndLoad(statements, insert, source, load)
                                       : laterPassRawBatchedSaveAndLoad(statements, insert, source, load);
        first = false;
        if (read != static_cast<std::size_t>(lineCount)) state.SkipWithError("rows lost");
        benchmark::DoNotOptimize(read);
    }
    state.counters["columns"] = static_cast<double>(names.size());
    state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_RawSqliteBatchedSaveAndLoad)->Unit(benchmark::kMillisecond)->Arg(100)->Arg(1000)->Iterations(kPasses);

// A stored document of 1,000 lines, its header and lines loaded as a window holds them.
struct StoredDocument : Database {
    StoredDocument() {
        auto fresh = std::make_shared<model::clsDocumentItems>();
        for (int n = 0; n < kLines; ++n) {
            std::string key = "IDNew";
            bench::fillLine(*fresh->Add(key), n);
        }
        fresh->Save(kDocument);
        header.DocumentID = kDocument;
        model::loadRecord(header, "docDocument", "DocumentID", kDocument);
        lines.Load(kDocument);
        edited = lines.Item(rt::Variant(std::int32_t{kLines / 2}));
    }
    model::clsDocument header;
    model::clsDocumentItems lines;
    std::shared_ptr<model::clsDocumentItem> edited;
};

// One keystroke's edit of one line of a stored 1,000-line document (its quantity and total), then
// the document saved: the header row and the line list in one transaction. Counter `written`:
// line rows the save wrote.
void BM_EditOneCellAndSave(benchmark::State& state) {
    StoredDocument d;
    double quantity = 1;
    auto editAndSave = [&] {
        quantity = quantity == 1 ? 2 : 1;
        d.edited->setValue(rt::Variant("Quantity"), rt::Variant(quantity));
        d.edited->Total = d.edited->Quantity * d.edited->UnitPrice;
        d.header.Total += 1;
        engine::Transaction tx(*d.db);
        model::saveRecord(d.header, "docDocument", "DocumentID", kDocument);
        d.lines.Save(kDocument);
        tx.commit();
    };
    // The first save after the load also writes the costs the load worked out; the passes
    // measured are the ones that follow it.
    editAndSave();
    for (auto _ : state) editAndSave();
    // Once more, outside the timing, with the line rows' updates counted.
    sqlite3* h = d.db->nativeHandle();
    sqlite3_exec(h,
                 "CREATE TEMP TABLE written (id INTEGER); CREATE TEMP TRIGGER lineWritten AFTER UPDATE ON "
                 "docDocumentItem BEGIN INSERT INTO written VALUES (NEW.DocumentItemID); END;",
                 nullptr, nullptr, nullptr);
    editAndSave();
    sqlite3_stmt* q = nullptr;
    sqlite3_prepare_v2(h, "SELECT Count(*) FROM temp.written", -1, &q, nullptr);
    state.counters["written"] = sqlite3_step(q) == SQLITE_ROW ? sqlite3_column_double(q, 0) : -1;
    sqlite3_finalize(q);
}
BENCHMARK(BM_EditOneCellAndSave)->Unit(benchmark::kMicrosecond);

// The same change by raw prepared statements: the one line's quantity and total and the header's
// total, in one transaction.
void BM_RawUpdateOneLineAndHeader(benchmark::State& state) {
    StoredDocument d;
    sqlite3* h = d.db->nativeHandle();
    sqlite3_stmt* line = nullptr;
    sqlite3_stmt* header = nullptr;
    sqlite3_prepare_v2(h, "UPDATE docDocumentItem SET Quantity = ?, Total = ? WHERE DocumentItemID = ?", -1, &line,
                       nullptr);
    sqlite3_prepare_v2(h, "UPDATE docDocument SET Total = ? WHERE DocumentID = ?", -1, &header, nullptr);
    double quantity = 1;
    double total = 0;
    for (auto _ : state) {
        quantity = quantity == 1 ? 2 : 1;
        total += 1;
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_reset(line);
        sqlite3_bind_double(line, 1, quantity);
        sqlite3_bind_double(line, 2, quantity * d.edited->UnitPrice);
        sqlite3_bind_int(line, 3, d.edited->DocumentItemID);
        if (sqlite3_step(line) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(h));
        sqlite3_reset(header);
        sqlite3_bind_double(header, 1, total);
        sqlite3_bind_int(header, 2, kDocument);
        if (sqlite3_step(header) != SQLITE_DONE) state.SkipWithError(sqlite3_errmsg(h));
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    sqlite3_finalize(line);
    sqlite3_finalize(header);
}
BENCHMARK(BM_RawUpdateOneLineAndHeader)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
