// The grouped purchase order (a source of type 49) over many lines, against the same grouping made
// as one raw SQLite GROUP BY. Each order is written in a transaction that is rolled back, so every
// iteration makes the same order from the same source.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "BenchDatabase.h"
#include "editor/CopyToPurchaseOrder.h"
#include "platform/engine/TextCollation.h"
#include "platform/ui/MessageService.h"

namespace {

constexpr std::int32_t kSource = 1;
constexpr int kProducts = 500;

// A type-49 document of module 158 with `lines` lines over 500 products (ten lines alike per
// product at 5,000 lines), every product listed by supplier 1; orders go to module 960.
struct GroupedSource {
    explicit GroupedSource(int lines) {
        engine::DataLayer& db = *base.db;
        db.ExecuteNonQuery(
            "INSERT INTO engModule (ModuleID, ModuleName, DLL) VALUES (960, 'Órdenes de compra', 'Document')");
        // The source module's Menu row points at module 960, whose General rows carry type 40 and
        // recipient 2, so a new target module number has to be changed in all of these rows and in
        // the insert above.
        db.ExecuteNonQuery(
            "INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, Value) VALUES (960, 'General', "
            "'DocumentTypeID', '40'), (960, 'General', 'DocRecipient', '2'), (158, 'Menu', "
            "'CopyToPurchaseOrderModuleID', '960')");
        db.ExecuteNonQuery(
            "INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID, DocumentTypeID, DocRecipientID) "
            "VALUES (?, 158, 1, 49, 1)",
            {rt::Variant(kSource)});
        db.ExecuteNonQuery(
            "INSERT INTO orgSupplier (SupplierID, OwnedBusinessEntityID, BusinessEntityID, Discount) VALUES "
            "(1, 1, 1, 5)");
        // One transaction covers the 500 products and all the lines, since SQLite would otherwise
        // commit each insert on its own. It ends before the benchmark opens its own.
        engine::Transaction tx(db);
        for (int p = 1; p <= kProducts; ++p) {
            db.ExecuteNonQuery(
                "INSERT INTO orgProduct (ProductID, TaxPerc, TaxTypeID, Unit) VALUES (?, 0.16, 1, 'PZA')",
                {rt::Variant(p)});
            db.ExecuteNonQuery(
                "INSERT INTO orgProductSupplier (ProductID, SupplierID, RefSupplier, CostPrice) VALUES (?, 1, "
                "?, 7)",
                {rt::Variant(p), rt::Variant("R" + std::to_string(p))});
        }
        for (int i = 0; i < lines; ++i) {
            // Products repeat in a cycle: i = 0 gives 1, i = 499 gives 500 and i = 500 gives 1
            // again. The other grouped values are fixed, unset or derived from the product, so
            // both sizes make 500 groups, with two lines each at 1,000.
            const int product = 1 + i % kProducts;
            db.ExecuteNonQuery(
                "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, ProductKey, Description, Quantity, "
                "UnitPrice, Total, TaxPerc) VALUES (?, ?, ?, ?, ?, 2, 10, 20, 0.16)",
                {rt::Variant(kSource), rt::Variant(i + 1), rt::Variant(product),
                 rt::Variant("P" + std::to_string(product)), rt::Variant("Producto " + std::to_string(product))});
        }
        tx.commit();
        // These fields are filled by hand, not read back, so a change to the document or supplier
        // inserted above has to be repeated here.
        source.DocumentID = kSource;
        source.ModuleID = 158;
        source.DocumentTypeID = 49;
        source.DocRecipient = 1;
        source.CurrencyID = 3;
        source.BusinessEntityID = 1;
        source.SupplierID = 1;
    }
    bench::ModelDatabase base;
    editor::PurchaseOrderSource source;
};

void BM_GroupedPurchaseOrder(benchmark::State& state) {
    GroupedSource doc(static_cast<int>(state.range(0)));
    ui::MessageRecorder answers;
    ui::ScopedMessageService scoped(answers);
    const editor::ConversionServices services;
    for (auto _ : state) {
        engine::Transaction tx(*doc.base.db);
        // The answer is queued before each conversion, so that a question put through the message
        // service gets a Yes without a user.
        answers.queueAnswer(ui::MsgResult::Yes);
        const std::int32_t id = editor::CopyToPurchaseOrder(doc.source, services);
        // An id of 0 counts as failure and ends the run, with the recorder's last message in the
        // exception.
        if (id == 0) throw std::runtime_error("no order: " + answers.last().text);
        benchmark::DoNotOptimize(id);
        tx.rollback();
        answers.clear();
    }
    // The rate counts source lines, not the grouped lines of the order, which keeps it comparable
    // with the raw statement.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GroupedPurchaseOrder)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

// The grouping alone: the source's lines summed by the same seven columns in one raw statement.
void BM_RawGroupBy(benchmark::State& state) {
    GroupedSource doc(static_cast<int>(state.range(0)));
    sqlite3* handle = doc.base.db->nativeHandle();
    // SQLite looks up collations while preparing, so the registration on this connection has to
    // come before the prepare.
    engine::registerTextCollation(handle);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(
            handle,
            "SELECT Sum(Quantity), UnitPrice, ProductID, ProductKey, Description, MatrixKey1, MatrixKey2, "
            "Comments, Min(LineNumber) FROM docDocumentItem WHERE DocumentID = ?1 AND DeletedOn IS NULL "
            "GROUP BY ProductID, UnitPrice, ProductKey, Description, MatrixKey1, MatrixKey2, Comments "
            "ORDER BY Min(LineNumber)",
            -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(handle));
    // Bound once outside the loop, because sqlite3_reset rewinds a statement but keeps its
    // bindings.
    sqlite3_bind_int(st, 1, kSource);
    for (auto _ : state) {
        sqlite3_reset(st);
        benchmark::DoNotOptimize(bench::stepAll(st));
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RawGroupBy)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
