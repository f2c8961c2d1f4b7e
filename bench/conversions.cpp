// CopyToOrder of a sale of many lines with the stock check on (every line compared with its
// product's stock), against the document copier alone on the same sale. Each run happens in a
// transaction that is rolled back, so every iteration converts the same source in the same
// database.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "BenchDatabase.h"
#include "editor/CopyDocument.h"
#include "editor/CopyToSale.h"
#include "platform/ui/MessageService.h"

namespace {

constexpr std::int32_t kSale = 1;
constexpr int kProducts = 200;

// A sale of module 158 with `lines` lines over 200 products, each with stock enough in ten
// kardex rows; orders of customers go to module 960.
struct SaleSource {
    // Sets up everything a conversion reads: the setting for the stock check, the target module,
    // the sale, and products with stock. Both benchmarks use it, so they copy the same sale.
    explicit SaleSource(int lines) {
        engine::DataLayer& db = *base.db;
        base.eng->SaveDefaultValue("BlockSaleProductNotAvailable", rt::Variant("1"));
        db.ExecuteNonQuery(
            "INSERT INTO engModule (ModuleID, ModuleName, DLL) VALUES (960, 'Pedidos de clientes', 'Document')");
        // CopyToOrderModuleID leads from module 158 to module 960, whose own parameters supply the
        // document type 40 and the recipient 1 of the order.
        db.ExecuteNonQuery(
            "INSERT INTO engModuleParameter (ModuleID, Section, ParameterKey, Value) VALUES (960, 'General', "
            "'DocumentTypeID', '40'), (960, 'General', 'DocRecipient', '1'), (158, 'Menu', "
            "'CopyToOrderModuleID', '960')");
        db.ExecuteNonQuery(
            "INSERT INTO docDocument (DocumentID, ModuleID, BusinessEntityID, DocumentTypeID, DocRecipientID, "
            "Total) VALUES (?, 158, 1, 2, 1, 100)",
            {rt::Variant(kSale)});
        engine::Transaction tx(db);
        for (int p = 1; p <= kProducts; ++p) {
            db.ExecuteNonQuery(
                "INSERT INTO orgProduct (ProductID, ProductTypeID, CanSaleNegative, Unit) VALUES (?, 1, 0, "
                "'PZA')",
                {rt::Variant(p)});
            // Ten rows of 100 make a stock of 1,000 per product in depot 1. A sale of 2,000 lines
            // has ten lines per product at 2 units, 20 in all, so the stock covers it even though
            // CanSaleNegative is 0.
            for (int k = 0; k < 10; ++k)
                db.ExecuteNonQuery(
                    "INSERT INTO orgProductKardex (ProductID, DepotID, Quantity, Cancelled) VALUES (?, 1, "
                    "100, 0)",
                    {rt::Variant(p)});
        }
        for (int i = 0; i < lines; ++i) {
            const int product = 1 + i % kProducts;
            db.ExecuteNonQuery(
                "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, ProductKey, Description, Unit, "
                "Quantity, "
                "UnitPrice, Total, TaxTypeID, TaxPerc, MustBeDelivered) VALUES (?, ?, ?, ?, ?, 'PZA', 2, 10, 20, 1, "
                "0.16, 0)",
                {rt::Variant(kSale), rt::Variant(i + 1), rt::Variant(product),
                 rt::Variant("P" + std::to_string(product)), rt::Variant("Producto " + std::to_string(product))});
        }
        tx.commit();
        // These fields are set by hand and have to agree with the rows above: the module, type and
        // recipient with the sale's header, the depot with the kardex rows.
        source.DocumentID = kSale;
        source.ModuleID = 158;
        source.DocRecipient = 1;
        source.DocumentTypeID = 2;
        source.CurrencyID = 3;
        source.DepotID = 1;
    }
    // Declared as a member so that the database is open before the constructor body fills it, and
    // stays open as long as the sale is in use.
    bench::ModelDatabase base;
    editor::ConversionSource source;
};

void BM_CopyToOrder(benchmark::State& state) {
    SaleSource sale(static_cast<int>(state.range(0)));
    ui::MessageRecorder answers;
    ui::ScopedMessageService scoped(answers);
    const editor::SaleConversionServices services;
    for (auto _ : state) {
        // Opened inside the timed loop, so the start and the rollback of the transaction count in
        // the result, here and in BM_CopyDocumentAlone alike.
        engine::Transaction tx(*sale.base.db);
        // The conversion runs with the recorder as its message service, so one Yes is queued for
        // each run.
        answers.queueAnswer(ui::MsgResult::Yes);
        const std::int32_t id = editor::CopyToOrder(sale.source, services);
        // An id of 0 means that no order was made. Stopping here with the last message keeps a
        // refused conversion from being timed as a fast one.
        if (id == 0) throw std::runtime_error("no order: " + answers.last().text);
        benchmark::DoNotOptimize(id);
        tx.rollback();
        answers.clear();
    }
    // Counts lines, not conversions: one iteration with the argument 2000 adds 2,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyToOrder)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_CopyDocumentAlone(benchmark::State& state) {
    SaleSource sale(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        engine::Transaction tx(*sale.base.db);
        // Takes the sale's key directly and needs neither the message service nor the conversion
        // source. The difference from BM_CopyToOrder is what the conversion adds around the copy.
        benchmark::DoNotOptimize(editor::CopyDocument(kSale, true, false, 0));
        tx.rollback();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyDocumentAlone)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
