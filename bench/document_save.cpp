// The editor's save of a new document of 100 or 1,000 lines that carry lots, in one transaction
// (document row, extra row, header columns, lines, stock effect, folio and lot steps), against
// the same document and line rows written with raw prepared SQLite statements in one transaction:
// one INSERT a line; and the save's own statements, several lines to an INSERT as the line list
// writes them.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "RawBatchedInsert.h"
#include "editor/DocumentSave.h"
#include "editor/SaveView.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Recordset.h"
#include "runtime/DateTime.h"

namespace {

constexpr int kLines = 1000;
// Passes of a run: a user's first save after opening (statements not prepared yet) and the saves
// after it. A fixed count, so that a profiler counts the first pass and the later ones apart.
constexpr int kPasses = 6;

// The editor as the save reads it: a new invoice of module 21 with its lines and nothing else.
class SaveBenchView : public editor::SaveView {
public:
    std::int32_t id = 0;
    int lineCount = kLines;
    model::clsDocumentItems items;
    model::clsDocumentItems removed;
    editor::SaveSteps hooks;

    rt::Variant windowMember(const std::string& name) override {
        if (name == "ID") return rt::Variant(id);
        if (name == "ModuleID") return rt::Variant(std::int32_t{21});
        if (name == "DocumentTypeID") return rt::Variant(std::int32_t{5});
        if (name == "DocRecipient") return rt::Variant(std::int32_t{1});
        if (name == "BusinessEntityID") return rt::Variant(std::int32_t{3});
        return {};
    }
    void setWindowMember(const std::string& name, const rt::Variant& value) override {
        if (name == "ID") id = rt::CLng(value);
    }
    std::string moduleParameter(const std::string&) override { return "0"; }
    std::string text(const std::string& name) override { return name == "txtFolio" ? "1" : std::string(); }
    void setText(const std::string&, const std::string&) override {}
    bool checked(const std::string&) override { return false; }
    bool hasSelection(const std::string&) override { return false; }
    std::int32_t selectedID(const std::string&) override { return 0; }
    bool syncFromText(const std::string&) override { return true; }
    void refreshGrids() override {}
    void updateTotal() override {}
    editor::SaveFigures figures() override {
        editor::SaveFigures f;
        f.SubTotal = f.Total = 100.0 * lineCount;
        f.CurrencyID = 3;
        return f;
    }
    void setDeliverToAddressID(std::int32_t) override {}
    void setOwnSourceDocumentID(std::int32_t) override {}
    std::string cadena() override { return {}; }
    std::string storedCadena() override { return {}; }
    void markChanged() override {}
    void bindControls(engine::Recordset&) override {}
    model::clsDocumentItems& lines() override { return items; }
    model::clsDocumentItems& removedLines() override { return removed; }
    std::shared_ptr<model::TotalsCalculator> calculator() override { return {}; }
    std::shared_ptr<model::clsAddendaValores> documentAddenda() override { return {}; }
    std::shared_ptr<model::clsAddendaValores> lineAddenda() override { return {}; }
    rt::Variant folioService() override { return {}; }
    bool usesProductImport() override { return false; }
    editor::SaveSteps& steps() override { return hooks; }
};

void fillLines(model::clsDocumentItems& items, int lineCount) {
    items.Clear();
    for (int i = 0; i < lineCount; ++i) {
        std::string key = "IDNew";
        auto line = items.Add(key, 0);
        line->ProductID = 1 + i % 50;
        line->Description = "Producto";
        line->Quantity = 2;
        line->UnitPrice = 50;
        line->Total = 100;
        line->Lot = "L-" + std::to_string(i % 20);
    }
}

// The timed passes are functions of their own, so that a profiler can count them alone
// (valgrind --tool=callgrind --toggle-collect='*Pass*'). A run's first pass is a function apart:
// it prepares the statements and reads the table shapes the later passes reuse, as the raw side
// prepares its statements before its loop, so that the passes after it can be counted alone
// (--toggle-collect='*savePass*' and '*rawDocumentPass*').
void saveOnce(SaveBenchView& view, bench::ModelDatabase& m) {
    engine::Transaction tx(*m.db);
    editor::DocumentSave(view, *m.eng).SaveData();
    tx.commit();
}
[[gnu::noinline]] void firstSavePass(SaveBenchView& view, bench::ModelDatabase& m) { saveOnce(view, m); }
[[gnu::noinline]] void savePass(SaveBenchView& view, bench::ModelDatabase& m) { saveOnce(view, m); }

void SaveDataOfANewDocument(benchmark::State& state) {
    bench::ModelDatabase m;
    SaveBenchView view;
    view.lineCount = static_cast<int>(state.range(0));
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        view.id = 0;
        fillLines(view.items, view.lineCount);
        state.ResumeTiming();
        if (first)
            firstSavePass(view, m);
        else
            savePass(view, m);
        first = false;
    }
    state.SetItemsProcessed(state.iterations() * view.lineCount);
}
BENCHMARK(SaveDataOfANewDocument)->Unit(benchmark::kMillisecond)->Arg(100)->Arg(1000)->Iterations(kPasses);

void rawDocumentOnce(sqlite3* db, sqlite3_stmt* doc, sqlite3_stmt* extra, sqlite3_stmt* line,
                     bench::RawVersionHold& version) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_bind_double(doc, 1, 100.0 * kLines);
    sqlite3_bind_double(doc, 2, 100.0 * kLines);
    sqlite3_step(doc);
    sqlite3_reset(doc);
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
    sqlite3_bind_int64(extra, 1, id);
    version.hold(id);
    sqlite3_step(extra);
    sqlite3_reset(extra);
    for (int i = 0; i < kLines; ++i) {
        const std::string lot = "L-" + std::to_string(i % 20);
        sqlite3_bind_int64(line, 1, id);
        sqlite3_bind_int(line, 2, i + 1);
        sqlite3_bind_int(line, 3, 1 + i % 50);
        sqlite3_bind_text(line, 4, lot.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(line);
        sqlite3_reset(line);
    }
    version.release(id);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}
[[gnu::noinline]] void firstRawDocumentPass(sqlite3* db, sqlite3_stmt* doc, sqlite3_stmt* extra, sqlite3_stmt* line,
                                            bench::RawVersionHold& version) {
    rawDocumentOnce(db, doc, extra, line, version);
}
[[gnu::noinline]] void rawDocumentPass(sqlite3* db, sqlite3_stmt* doc, sqlite3_stmt* extra, sqlite3_stmt* line,
                                       bench::RawVersionHold& version) {
    rawDocumentOnce(db, doc, extra, line, version);
}

// The same rows by raw prepared statements in one transaction.
void RawRowsOfANewDocument(benchmark::State& state) {
    bench::ModelDatabase m;
    sqlite3* db = m.db->nativeHandle();
    sqlite3_stmt* doc = nullptr;
    sqlite3_stmt* extra = nullptr;
    sqlite3_stmt* line = nullptr;
    sqlite3_prepare_v2(
        db,
        "INSERT INTO docDocument (CreatedOn, CreatedBy, OwnedBusinessEntityID, ModuleID, BusinessEntityID, "
        "DocumentTypeID, DocRecipientID, Folio, SubTotal, Total, MustBeSynchronized) "
        "VALUES ('2026-01-01 00:00:00', 1, 1, 21, 3, 5, 1, '1', ?, ?, -1)",
        -1, &doc, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO docDocumentExtra (DocumentID) VALUES (?)", -1, &extra, nullptr);
    sqlite3_prepare_v2(
        db,
        "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Description, Quantity, UnitPrice, "
        "Total, Lot) VALUES (?, ?, ?, 'Producto', 2, 50, 100, ?)",
        -1, &line, nullptr);
    bench::RawVersionHold version(db);
    bool first = true;
    for (auto _ : state) {
        if (first)
            firstRawDocumentPass(db, doc, extra, line, version);
        else
            rawDocumentPass(db, doc, extra, line, version);
        first = false;
    }
    sqlite3_finalize(doc);
    sqlite3_finalize(extra);
    sqlite3_finalize(line);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(RawRowsOfANewDocument)->Unit(benchmark::kMillisecond);

// The raw client that writes as the editor's save does, statement for statement where the save's
// steps ask for the statement: the document row made with its creation and its extra row, the
// version held, the joined row read back and its header columns written by the save's UPDATE (the
// values the save wrote), the lines several to an INSERT with the columns the save's INSERTs name
// (but the key, which the database gives), the stock step's statements (the document's kardex
// cleared, its row and the module's stock parameter read), the lots moved to the document's depot
// and the version moved once; every statement prepared the first time a pass needs it. What the
// save does of its own accord (the key reservation, savepoints, the hold table's check) is not.
struct RawLines {
    std::vector<std::string> names;
    int documentColumn = -1;                     // where the document's key goes in a line's values
    std::vector<std::vector<rt::Variant>> rows;  // the values of each line, as the save wrote them
    std::string header;                          // the save's UPDATE of the header columns
    // Its values, the key's aside, as the save wrote them.
    std::vector<std::unique_ptr<sqlite3_value, void (*)(sqlite3_value*)>> headerValues;
};

constexpr const char* kRawJoinedRow =
    "SELECT docDocument.*, docDocumentExtra.* FROM docDocument INNER JOIN docDocumentExtra on "
    "docDocument.DocumentID = docDocumentExtra.DocumentID WHERE docDocument.DocumentID = ?";

// Steps a statement of the client's with one whole-number value, every row read into values.
std::size_t rawRead(bench::RawStatements& st, const char* text, sqlite3_int64 value) {
    sqlite3_stmt* q = st.get(text);
    sqlite3_bind_int64(q, 1, value);
    return bench::stepAll(q);
}

// False when a write fails.
bool rawBatchedDocument(bench::RawStatements& st, bench::RawBatchedInsert& insert, const RawLines& lines) {
    sqlite3* db = st.handle();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* doc = st.get("INSERT INTO docDocument (CreatedOn, CreatedBy) VALUES (?, ?)");
    const std::string created = rt::isoDateTime(rt::Now());
    sqlite3_bind_text(doc, 1, created.c_str(), static_cast<int>(created.size()), SQLITE_STATIC);
    sqlite3_bind_int(doc, 2, 1);
    bool written = sqlite3_step(doc) == SQLITE_DONE;
    const sqlite3_int64 id = sqlite3_last_insert_rowid(db);
    st.run("INSERT INTO docDocumentExtra (DocumentID) VALUES (?)", id);
    bench::rawHoldVersion(st, id);
    rawRead(st, kRawJoinedRow, id);
    sqlite3_stmt* header = st.get(lines.header.c_str());
    int at = 1;
    for (const auto& v : lines.headerValues) sqlite3_bind_value(header, at++, v.get());
    sqlite3_bind_int64(header, at, id);
    written = sqlite3_step(header) == SQLITE_DONE && sqlite3_changes(db) == 1 && written;
    written = insert.write(lines.rows.size(), [&](sqlite3_stmt* ins, std::size_t row, int first) {
        const std::vector<rt::Variant>& values = lines.rows[row];
        for (std::size_t i = 0; i < values.size(); ++i) {
            const int place = first + static_cast<int>(i);
            if (static_cast<int>(i) == lines.documentColumn)
                sqlite3_bind_int64(ins, place, id);
            else
                bench::bindVariant(ins, place, values[i]);
        }
    }) && written;
    st.run("DELETE FROM orgProductKardex WHERE DocumentID = ?", id);
    rawRead(st,
            "SELECT ModuleID, DocumentTypeID, DocRecipientID, DepotID, DepotIDFrom, DepotIDTo, DateDocument, Rate, "
            "DiscountGlobalPerc, CancelledOn, DeletedOn, SourceDocumentID FROM docDocument WHERE DocumentID = ?",
            id);
    sqlite3_stmt* parameter = st.get(
        "SELECT [Value] FROM engModuleParameter WHERE ModuleID = ? AND ParameterKey = ? ORDER BY ModuleParameterID");
    sqlite3_bind_int(parameter, 1, 21);
    sqlite3_bind_text(parameter, 2, "StockAffectation", -1, SQLITE_STATIC);
    bench::stepAll(parameter);
    st.run(
        "UPDATE docDocumentLot SET DepotID = (SELECT d.DepotID FROM docDocument AS d WHERE d.DocumentID = "
        "docDocumentLot.DocumentID) WHERE DocumentID = ? AND DepotID <> (SELECT d.DepotID FROM docDocument AS d "
        "WHERE d.DocumentID = docDocumentLot.DocumentID)",
        id);
    bench::rawReleaseVersion(st, id);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return written;
}
[[gnu::noinline]] bool firstPassRawBatchedDocument(bench::RawStatements& st, bench::RawBatchedInsert& insert,
                                                   const RawLines& lines) {
    return rawBatchedDocument(st, insert, lines);
}
[[gnu::noinline]] bool laterPassRawBatchedDocument(bench::RawStatements& st, bench::RawBatchedInsert& insert,
                                                   const RawLines& lines) {
    return rawBatchedDocument(st, insert, lines);
}

// The names an UPDATE's text sets ("SET [a] = ?, [b] = ? WHERE ..."), unquoted.
std::vector<std::string> updatedColumns(const std::string& update) {
    std::vector<std::string> columns;
    const std::size_t set = update.find(" SET ");
    const std::size_t where = update.find(" WHERE ");
    if (set == std::string::npos || where == std::string::npos) return columns;
    std::string name;
    bool inName = true;
    for (std::size_t i = set + 5; i < where; ++i) {
        const char c = update[i];
        if (c == '=') {
            inName = false;
        } else if (c == ',') {
            columns.push_back(name);
            name.clear();
            inName = true;
        } else if (inName && c != ' ' && c != '[' && c != ']') {
            name += c;
        }
    }
    if (!name.empty()) columns.push_back(name);
    return columns;
}

void RawBatchedRowsOfANewDocument(benchmark::State& state) {
    RawLines lines;
    {
        // The editor's save seen once, on a database of its own: the columns of its lines' INSERTs
        // and each line's values as it wrote them, its header's UPDATE and the values stored by it.
        bench::ModelDatabase scratch;
        SaveBenchView view;
        view.lineCount = static_cast<int>(state.range(0));
        fillLines(view.items, view.lineCount);
        const std::vector<std::string> texts =
            bench::statementsTheSuiteRuns(scratch.db->nativeHandle(), [&] { saveOnce(view, scratch); });
        lines.names = bench::insertColumns(bench::firstStatement(texts, "INSERT INTO [docDocumentItem]", "VALUES"),
                                           "DocumentItemID");
        for (std::size_t i = 0; i < lines.names.size(); ++i)
            if (lines.names[i] == "DocumentID") lines.documentColumn = static_cast<int>(i);
        for (const auto& line : view.items) {
            std::vector<rt::Variant> row;
            for (const std::string& c : lines.names) row.push_back(line->Value(rt::Variant(c)));
            lines.rows.push_back(std::move(row));
        }
        lines.header = bench::firstStatement(texts, "UPDATE [docDocument] SET", "WHERE [DocumentID] = ?");
        const std::vector<std::string> set = updatedColumns(lines.header);
        std::string read = "SELECT ";
        for (std::size_t i = 0; i < set.size(); ++i) read += (i ? ", [" : "[") + set[i] + "]";
        read += " FROM docDocument WHERE DocumentID = ?";
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(scratch.db->nativeHandle(), read.c_str(), -1, &q, nullptr);
        sqlite3_bind_int(q, 1, view.id);
        if (!set.empty() && sqlite3_step(q) == SQLITE_ROW)
            for (int i = 0; i < static_cast<int>(set.size()); ++i)
                lines.headerValues.emplace_back(sqlite3_value_dup(sqlite3_column_value(q, i)), sqlite3_value_free);
        sqlite3_finalize(q);
    }
    if (lines.names.empty() || lines.documentColumn < 0 || lines.headerValues.empty()) {
        state.SkipWithError("the save's INSERT or its header's UPDATE was not seen");
        return;
    }
    bench::ModelDatabase m;
    bench::RawStatements statements(m.db->nativeHandle());
    bench::RawBatchedInsert insert(m.db->nativeHandle(), "docDocumentItem", lines.names);
    bool first = true;
    for (auto _ : state) {
        const bool written = first ? firstPassRawBatchedDocument(statements, insert, lines)
                                   : laterPassRawBatchedDocument(statements, insert, lines);
        first = false;
        if (!written) {
            state.SkipWithError("a raw write failed");
            break;
        }
    }
    state.counters["columns"] = static_cast<double>(lines.names.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.rows.size()));
}
BENCHMARK(RawBatchedRowsOfANewDocument)->Unit(benchmark::kMillisecond)->Arg(100)->Arg(1000)->Iterations(kPasses);

}  // namespace

BENCHMARK_MAIN();
