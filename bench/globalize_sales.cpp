// Globalizing sales into grouped invoices through GlobalizedSalesToInvoice (the pre-check, the
// runs of project and customer, each invoice one transaction: header, CFDi row, merged lines,
// marks, totals), against raw SQLite making the same merged lines with INSERT ... SELECT ...
// GROUP BY, one transaction per invoice. The invoices are removed between iterations, outside
// the timing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>

#include "BenchDatabase.h"
#include "generation/GlobalizedSalesToInvoice.h"
#include "runtime/Convert.h"

namespace {

// Times two ways of turning 2,000 sales into ten grouped invoices, both starting from the same
// rows built by the Sales fixture. Each benchmark owns a Sales with its own database, makes the
// invoices in the timed part, then pauses the timer to count the rows of module 21 and remove
// them. The reset matters to the next pass: the raw statements take only sales with Globalized =
// 0, so without it a second pass would find nothing to merge.
constexpr int kSales = 2000;
constexpr int kLines = 20;
constexpr int kCustomers = 10;
// The sales get explicit ids, 1000 to 2999, so the id list can be built without reading anything
// back.
constexpr std::int32_t kFirstSale = 1000;

// kSales sales of module 22 spread over kCustomers customers, each with kLines lines of 7 products.
struct Sales {
    Sales() {
        // One transaction holds all 42,000 inserts (2,000 headers and 40,000 lines), which spares
        // a commit for each statement.
        engine::Transaction tx(*base.db);
        for (int s = 0; s < kSales; ++s) {
            const rt::Variant id(kFirstSale + s);
            // The customer follows the sale number modulo 10: sales 0, 10 and 20 all go to
            // customer 100. Each customer gets 200 sales, interleaved in id order rather than in
            // one block.
            base.db->ExecuteNonQuery(
                "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
                "FolioPrefix, Folio, CurrencyID, Rate) VALUES (?, 22, 3, 1, ?, 'R', ?, 3, 1)",
                {id, rt::Variant(100 + s % kCustomers), rt::Variant(std::to_string(s + 1))});
            // Product and price cycle with periods 7 and 3, so a pair would repeat only after 21
            // lines. With 20 lines no sale repeats a pair, and equal pairs are found only across
            // sales. Line index 5 gives product 6 at 62, total 124.
            for (int i = 0; i < kLines; ++i)
                base.db->ExecuteNonQuery(
                    "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, ProductKey, Description, Unit, "
                    "Quantity, UnitPrice, Total, TaxTypeID, TaxPerc) VALUES (?, ?, ?, ?, 'Producto', 'PZA', 2, ?, ?, "
                    "2, 0)",
                    {id, rt::Variant(i + 1), rt::Variant(1 + i % 7), rt::Variant("P" + std::to_string(1 + i % 7)),
                     rt::Variant(60.0 + i % 3), rt::Variant(2 * (60.0 + i % 3))});
            ids += (s ? "," : "") + std::to_string(kFirstSale + s);
        }
        tx.commit();
    }
    // Lines and CFDi rows go before the headers, because their subqueries find the invoices
    // through the module 21 headers; with those deleted first, the child rows would stay behind.
    // The final UPDATE makes the sales eligible again.
    void reset() {
        sqlite3_exec(base.db->nativeHandle(),
                     "BEGIN; DELETE FROM docDocumentItem WHERE DocumentID IN (SELECT DocumentID FROM docDocument WHERE "
                     "ModuleID = 21); DELETE FROM docDocumentCFD WHERE DocumentID IN (SELECT DocumentID FROM "
                     "docDocument WHERE ModuleID = 21); DELETE FROM docDocument WHERE ModuleID = 21; UPDATE "
                     "docDocument SET Globalized = 0, DestinationDocumentID = NULL; COMMIT;",
                     nullptr, nullptr, nullptr);
    }
    // Both benchmarks compare this with kCustomers, since each customer's 200 sales must end in
    // exactly one invoice.
    int invoices() {
        return static_cast<int>(
            rt::CLng(base.db->ExecuteScalar("SELECT COUNT(*) FROM docDocument WHERE ModuleID = 21")));
    }
    bench::ModelDatabase base;
    std::string ids;
};

// Throws SQLite's own message on failure, so a failing statement cannot pass for a fast one.
void exec(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void BM_GlobalizedSalesToInvoice(benchmark::State& state) {
    Sales sales;
    generation::GlobalizationServices services;
    // The module is always answered as 21, the number that invoices() counts and reset() deletes
    // by.
    services.copyToModuleID = [](std::int32_t, const std::string&, const std::string&, std::int32_t, std::int32_t) {
        return std::int32_t{21};
    };
    for (auto _ : state) {
        generation::GlobalizedSalesToInvoice(sales.ids, services);
        state.PauseTiming();
        if (sales.invoices() != kCustomers) state.SkipWithError("the invoices were not made");
        sales.reset();
        state.ResumeTiming();
    }
    // An item is a sale, not an invoice, in both benchmarks, so their rates compare directly.
    state.SetItemsProcessed(state.iterations() * kSales);
}

// Per customer: the header, its CFDi row, the merged lines by one INSERT ... SELECT ... GROUP BY,
// the marks, and the totals from the lines.
void BM_RawGroupBy(benchmark::State& state) {
    Sales sales;
    sqlite3* db = sales.base.db->nativeHandle();
    for (auto _ : state) {
        for (int c = 0; c < kCustomers; ++c) {
            const std::string customer = std::to_string(100 + c);
            // This subquery runs afresh in each statement that embeds it. It depends on Globalized
            // = 0, so the lines must be merged before the sales are marked; afterwards it matches
            // none of them.
            const std::string of =
                "(SELECT DocumentID FROM docDocument WHERE ModuleID = 22 AND BusinessEntityID = " + customer +
                " AND DeletedOn IS NULL AND CancelledOn IS NULL AND Globalized = 0)";
            // IMMEDIATE takes the write lock at the start instead of at the first write.
            exec(db, "BEGIN IMMEDIATE");
            exec(db,
                 "INSERT INTO docDocument (ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, Title, "
                 "CurrencyID, Rate, CreatedOn) VALUES (21, 5, 1, " +
                     customer + ", 'Globalización de Remisiones', 3, 1, '2024-03-06 09:00:00')");
            // Read before the CFDi insert below, which would replace the connection's last rowid
            // with its own.
            const std::string invoice = std::to_string(sqlite3_last_insert_rowid(db));
            exec(db, "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDMetodoDePago) VALUES (" +
                         invoice + ", 0, '99')");
            // The discounted price is rounded to four decimals both in the grouping and in the
            // total, so lines merge on the price the invoice shows. At discount 0, product 1 at 60
            // gathers 200 sales of 2 pieces: quantity 400, total 24000. MAX picks one value for
            // columns outside the grouping, and ROW_NUMBER numbers the groups after they are
            // formed.
            exec(db,
                 "INSERT INTO docDocumentItem (DocumentID, ProductID, ProductKey, Description, Unit, MatrixKey1, "
                 "MatrixKey2, UnitPrice, Quantity, Total, TaxTypeID, TaxPerc, LineNumber) SELECT " +
                     invoice +
                     ", ProductID, MAX(ProductKey), MAX(Description), Unit, MatrixKey1, MatrixKey2, "
                     "ROUND(UnitPrice * (1 - DiscountPerc), 4), SUM(Quantity), ROUND(UnitPrice * (1 - "
                     "DiscountPerc), 4) * SUM(Quantity), MAX(TaxTypeID), MAX(TaxPerc), ROW_NUMBER() OVER () FROM "
                     "docDocumentItem WHERE DeletedOn IS NULL AND Total > 0 AND DocumentID IN " +
                     of +
                     " GROUP BY ProductID, ROUND(UnitPrice * (1 - DiscountPerc), 4), Unit, MatrixKey1, "
                     "MatrixKey2");
            exec(db, "UPDATE docDocument SET Globalized = -1, DestinationDocumentID = " + invoice +
                         " WHERE DocumentID IN " + of);
            // SubTotal and Total are the same sum of the stored lines, as the sales are built with
            // a tax rate of 0.
            exec(db,
                 "UPDATE docDocument SET SubTotal = (SELECT ROUND(SUM(Total), 2) FROM docDocumentItem WHERE "
                 "DocumentID = " +
                     invoice + "), Total = (SELECT ROUND(SUM(Total), 2) FROM docDocumentItem WHERE DocumentID = " +
                     invoice + ") WHERE DocumentID = " + invoice);
            exec(db, "COMMIT");
        }
        state.PauseTiming();
        if (sales.invoices() != kCustomers) state.SkipWithError("the invoices were not made");
        sales.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSales);
}

}  // namespace

BENCHMARK(BM_GlobalizedSalesToInvoice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawGroupBy)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
