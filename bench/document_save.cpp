// The editor's save of a new 1,000-line document whose lines carry lots, in one transaction
// (document row, extra row, header columns, lines, stock effect, folio and lot steps), against
// the same document and line rows written with raw prepared SQLite statements in one transaction.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include "BenchDatabase.h"
#include "editor/DocumentSave.h"
#include "editor/SaveView.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/Recordset.h"

namespace {

constexpr int kLines = 1000;

// The editor as the save reads it: a new invoice of module 21 with its lines and nothing else.
class SaveBenchView : public editor::SaveView {
public:
    std::int32_t id = 0;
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
        f.SubTotal = f.Total = 100.0 * kLines;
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

void fillLines(model::clsDocumentItems& items) {
    items.Clear();
    for (int i = 0; i < kLines; ++i) {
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
    bool first = true;
    for (auto _ : state) {
        state.PauseTiming();
        view.id = 0;
        fillLines(view.items);
        state.ResumeTiming();
        if (first)
            firstSavePass(view, m);
        else
            savePass(view, m);
        first = false;
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(SaveDataOfANewDocument)->Unit(benchmark::kMillisecond);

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

}  // namespace

BENCHMARK_MAIN();
