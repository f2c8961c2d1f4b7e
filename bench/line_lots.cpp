// Lots of a customer document's lines and the differences of an inventory count, each against the
// same work written as raw prepared SQLite statements. The database is in memory.
//
// SaveLots: a sale of 1,000 lines (100 products, 10 lines each) whose lots are all assigned
// automatically, first expiry first, out of 10,000 stock lots (100 a product) in its depot: the
// lines' rows replaced, the lot rows written, each line's lot text and expiry saved. The raw form
// reads the same candidates, deletes and inserts the same rows and updates the same lines.
//
// CalculateInventoryDifferences: 1,000,000 kardex rows (1,000 products, 2 depots, 1,000
// documents of which some are cancelled or deleted, 100 days) and a count of 1,000 lines: the
// kardex rows of cancelled and deleted documents marked, the present stock of the counted depot up
// to the count's day summed per product, and each line's difference. The raw form runs the same
// update and aggregate.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchDatabase.h"
#include "logistics/CalculateInventoryDifferences.h"
#include "logistics/SaveLots.h"
#include "logistics/TrackedDocument.h"
#include "logistics/clsLots.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/DataLayer.h"

namespace {

// With 100 lots a product and 1,000 lines over 100 products, each product has ten lines of 3
// pieces against 100 lots of 5: 30 wanted, 500 in stock. No line can run short.
constexpr int kProducts = 100;
constexpr int kLotsPerProduct = 100;
constexpr int kLines = 1000;
constexpr int kSaleModule = 22;  // deliveries to customers: type 3, recipient 1, stock out
constexpr int kDepot = 1;

// For statements without parameters; with no callback given, any rows are dropped.
void run(sqlite3* h, const char* sql) { sqlite3_exec(h, sql, nullptr, nullptr, nullptr); }

// Owns one prepared statement and finalizes it at the end of its scope, which must come before the
// connection closes. Copying is forbidden because two owners would finalize the same handle. The
// conversion operator lets it be passed straight to the sqlite3 functions.
struct Statement {
    Statement(sqlite3* h, const char* sql) { sqlite3_prepare_v2(h, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* operator->() const { return st; }
    operator sqlite3_stmt*() const { return st; }
    // For statements that return no rows: one step carries out the whole statement, and the reset
    // makes it ready for new bindings. Values already bound survive the reset.
    void done() {
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_stmt* st = nullptr;
};

// ---- SaveLots ------------------------------------------------------------------------------------

struct LotSale {
    LotSale() {
        sqlite3* h = d.db->nativeHandle();
        // These settings are stored before the first SaveLots call, which is to run with lots in
        // use and assigned automatically.
        d.eng->SaveDefaultValue("UseLot", rt::Variant("1"));
        d.eng->SaveDefaultValue("UseLotAutomatic", rt::Variant("1"));
        d.eng->SaveDefaultValue("OmitirFechaDeCaducidadAlImprimir", rt::Variant("1"));
        run(h, "BEGIN");
        {
            // The statements live in an inner block, so they are finalized before COMMIT runs.
            Statement product(
                h, "INSERT INTO orgProduct (ProductID, ProductKey, ProductName, UseLot) VALUES (?, ?, ?, -1)");
            for (int p = 0; p < kProducts; ++p) {
                const std::string key = "P" + std::to_string(p);
                // Products are numbered 1000 to 1099; the lots and the sale's lines below count on
                // the same numbers.
                sqlite3_bind_int(product, 1, 1000 + p);
                // SQLITE_TRANSIENT makes SQLite keep its own copy, needed because the binding
                // outlasts the string, which ends with each turn of the loop.
                sqlite3_bind_text(product, 2, key.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(product, 3, key.c_str(), -1, SQLITE_TRANSIENT);
                product.done();
            }
            // Document 1 holds the stock. It is neither cancelled nor deleted, and it isn't the
            // sale, so clearing the sale's lots leaves it whole.
            run(h,
                "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, DateDocument) "
                "VALUES (1, 31, 3, 2, '2025-01-01 00:00:00')");
            // Stock coming in is a positive quantity, here 5 a lot, and belongs to item 0, which
            // isn't a line of the sale.
            Statement lot(h,
                          "INSERT INTO docDocumentLot (DocumentID, DocumentItemID, ProductID, Lot, ExpirationDate, "
                          "DepotID, Quantity) VALUES (1, 0, ?, ?, ?, ?, 5)");
            for (int i = 0; i < kProducts * kLotsPerProduct; ++i) {
                const std::string name = "L" + std::to_string(i);
                // Spreads the expiries over 2026 with months 01 to 12 and days 10 to 27, which
                // exist in every month. Lot 0 gets 2026-01-10 and lot 13 gets 2026-02-23. The
                // month is padded to two digits so that text order is date order.
                const std::string expiry = "2026-" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(1 + i % 12) +
                                           "-" + std::to_string(10 + i % 18);
                // Every hundredth lot goes to the same product: lots 0, 100, 200 and so on to
                // product 1000.
                sqlite3_bind_int(lot, 1, 1000 + i % kProducts);
                sqlite3_bind_text(lot, 2, name.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(lot, 3, expiry.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int(lot, 4, kDepot);
                lot.done();
            }
        }
        run(h, "COMMIT");
        // The object in memory and the docDocument row inserted below describe the same sale; the
        // id, module, type, recipient, depot and date have to agree.
        doc.ID = 2;
        doc.ModuleID = kSaleModule;
        doc.DocRecipient = 1;
        doc.DocumentTypeID = 3;
        doc.UseLot = true;
        doc.Depot = kDepot;
        doc.DateDocument = rt::Variant("2025-06-10 00:00:00");
        d.db->ExecuteNonQuery(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, DepotID, "
            "DateDocument) VALUES (2, 22, 3, 1, 1, '2025-06-10 00:00:00')");
        for (int i = 0; i < kLines; ++i) {
            // Add takes a modifiable string, so each line starts from a new one and nothing left
            // in it by an earlier call carries over.
            std::string key = "IDNew";
            auto line = lines.Add(key);
            line->ProductID = 1000 + i % kProducts;
            line->Quantity = 3;
            line->Description = "Producto " + std::to_string(i % kProducts);
        }
        // Writes the lines under document 2. The raw benchmark later reads their quantities from
        // docDocumentItem and finds them by DocumentItemID, so they must be stored first.
        lines.Save(doc.ID);
    }
    // The sale's lot rows gone, as before its first save.
    void reset() { run(d.db->nativeHandle(), "DELETE FROM docDocumentLot WHERE DocumentID = 2"); }

    // Declared first and so destroyed last: the database is still open while the document and the
    // lines go away.
    bench::ModelDatabase d;
    logistics::TrackedDocument doc;
    model::clsDocumentItems lines;
};

void BM_SaveLotsAutomatic(benchmark::State& state) {
    LotSale sale;
    for (auto _ : state) {
        state.PauseTiming();
        // Without this, the second pass would replace the lots of the first instead of assigning
        // them to a sale that has none.
        sale.reset();
        auto lots = std::make_shared<logistics::clsLots>();
        state.ResumeTiming();
        // The transaction and its commit are inside the measured time, as BEGIN and COMMIT are in
        // the raw form.
        engine::Transaction tx(*sale.d.db);
        const std::string shortfall = logistics::SaveLots(sale.doc, lots, sale.lines);
        tx.commit();
        // Two checks: no shortfall text came back, and there is at least one lot for each line. A
        // line may take from two lots, so the count can be above 1,000.
        if (!shortfall.empty() || lots->Count() < kLines)
            state.SkipWithError(("lines left without lots: " + shortfall.substr(0, 200)).c_str());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SaveLotsAutomatic)->Unit(benchmark::kMillisecond);

void BM_SaveLotsAutomaticRaw(benchmark::State& state) {
    LotSale sale;
    sqlite3* h = sale.d.db->nativeHandle();
    struct Line {
        int id, product;
    };
    std::vector<Line> lines;
    // Only the two ids are copied out, so the raw loop doesn't touch the model's objects.
    for (const auto& l : sale.lines) lines.push_back({l->DocumentItemID, l->ProductID});
    for (auto _ : state) {
        state.PauseTiming();
        sale.reset();
        state.ResumeTiming();
        run(h, "BEGIN");
        // Cuts the sale's expiries to the ten characters of a date. After the reset the sale has
        // no lot rows, so it changes none here, but its cost is still counted.
        Statement normalise(
            h, "UPDATE docDocumentLot SET ExpirationDate = substr(ExpirationDate, 1, 10) WHERE DocumentID = 2");
        normalise.done();
        // Nets stock against what earlier lines took, since those are negative rows of the same
        // lot: 5 in and 3 taken leaves 2. The line's own rows are left out so that saving it again
        // doesn't count them against it, HAVING drops used-up lots, and the order puts the first
        // to expire in front.
        Statement candidates(
            h,
            "SELECT SUM(Quantity), Lot, ExpirationDate FROM docDocumentLot WHERE DeletedOn IS NULL AND "
            "CancelledOn IS NULL AND ProductID = ? AND DepotID IN (0, ?) AND (DocumentItemID IS NULL OR "
            "DocumentItemID <> ?) GROUP BY DepotID, Lot, ExpirationDate HAVING SUM(Quantity) > 0 "
            "ORDER BY ExpirationDate, Lot");
        Statement quantity(h, "SELECT Quantity FROM docDocumentItem WHERE DocumentItemID = ?");
        // Limited to documents of module 22, the sale's module, so the stock rows of document 1
        // are out of its reach.
        Statement remove(h,
                         "DELETE FROM docDocumentLot WHERE DocumentItemID = ? AND ProductID = ? AND DocumentID IN "
                         "(SELECT DocumentID FROM docDocument WHERE ModuleID = 22)");
        Statement insert(h,
                         "INSERT INTO docDocumentLot (DocumentID, DocumentItemID, Lot, ExpirationDate, Quantity, "
                         "ProductID, DepotID, CreatedBy) VALUES (2, ?, ?, ?, ?, ?, 1, 1)");
        Statement text(h, "UPDATE docDocumentItem SET NumLotes = ?, ExpirationDate = ? WHERE DocumentItemID = ?");
        bool covered = true;
        for (const Line& l : lines) {
            sqlite3_bind_int(quantity, 1, l.id);
            // A line without a stored row counts as 0 to cover and takes no lots.
            double toCover = sqlite3_step(quantity) == SQLITE_ROW ? sqlite3_column_double(quantity, 0) : 0;
            sqlite3_reset(quantity);
            struct Candidate {
                double quantity;
                std::string lot, expiry;
            };
            // The candidates are copied out and the query reset before anything is written, so no
            // read is still open on docDocumentLot while its rows are deleted and inserted.
            std::vector<Candidate> found;
            sqlite3_bind_int(candidates, 1, l.product);
            sqlite3_bind_int(candidates, 2, kDepot);
            sqlite3_bind_int(candidates, 3, l.id);
            while (sqlite3_step(candidates) == SQLITE_ROW)
                found.push_back({sqlite3_column_double(candidates, 0),
                                 reinterpret_cast<const char*>(sqlite3_column_text(candidates, 1)),
                                 reinterpret_cast<const char*>(sqlite3_column_text(candidates, 2))});
            sqlite3_reset(candidates);
            if (found.empty()) continue;
            sqlite3_bind_int(remove, 1, l.id);
            sqlite3_bind_int(remove, 2, l.product);
            remove.done();
            std::string numLotes, firstExpiry;
            for (const Candidate& c : found) {
                if (toCover <= 0) break;
                // Takes the whole lot or just what is still missing. For product 1000, the first
                // line takes 3 of the 5 in L0; the second takes the remaining 2 and then 1 from
                // L1800, the next lot with the same expiry in text order.
                const double taken = std::min(c.quantity, toCover);
                sqlite3_bind_int(insert, 1, l.id);
                sqlite3_bind_text(insert, 2, c.lot.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(insert, 3, c.expiry.c_str(), -1, SQLITE_TRANSIENT);
                // Stored as a negative because the goods leave; this is what makes the candidates
                // of the product's next line smaller.
                sqlite3_bind_double(insert, 4, -taken);
                sqlite3_bind_int(insert, 5, l.product);
                insert.done();
                // A single piece is written as the bare lot, other amounts with the quantity in
                // front. std::to_string gives a double six decimals, so the second line of product
                // 1000 reads "2.000000xL0, L1800".
                numLotes += (numLotes.empty() ? "" : ", ") + (taken == 1 ? c.lot : std::to_string(taken) + "x" + c.lot);
                // The lots come in order of expiry, so the first one taken has the earliest date,
                // and that date goes on the line.
                if (firstExpiry.empty()) firstExpiry = c.expiry;
                toCover -= taken;
            }
            covered = covered && toCover <= 0;
            sqlite3_bind_text(text, 1, numLotes.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(text, 2, firstExpiry.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(text, 3, l.id);
            text.done();
        }
        run(h, "COMMIT");
        if (!covered) state.SkipWithError("lines left without lots");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SaveLotsAutomaticRaw)->Unit(benchmark::kMillisecond);

// ---- CalculateInventoryDifferences -------------------------------------------------------------

constexpr int kKardexRows = 1000000;
// Equal to the number of documents, and both are picked by the same remainder below, so all kardex
// rows of product n belong to document n.
constexpr int kCountedProducts = 1000;
constexpr int kDocuments = 1000;
// One past the documents that own kardex rows, so the count itself has none. The insert below
// writes 1001 as a literal and must follow if kDocuments changes.
constexpr int kCountDocument = kDocuments + 1;

struct CountedDepot {
    CountedDepot() {
        sqlite3* h = d.db->nativeHandle();
        run(h, "BEGIN");
        {
            Statement document(h,
                               "INSERT INTO docDocument (DocumentID, ModuleID, DateDocument, CancelledOn, DeletedOn) "
                               "VALUES (?, 31, '2025-01-01 00:00:00', ?, ?)");
            // Every 50th document is cancelled and every 70th deleted: 20 and 14, with 350 and 700
            // in both, so 32 documents. At 1,000 kardex rows each, a run marks 32,000 rows.
            for (int i = 1; i <= kDocuments; ++i) {
                sqlite3_bind_int(document, 1, i);
                if (i % 50 == 0)
                    sqlite3_bind_text(document, 2, "2025-02-01 00:00:00", -1, SQLITE_STATIC);
                else
                    sqlite3_bind_null(document, 2);
                if (i % 70 == 0)
                    sqlite3_bind_text(document, 3, "2025-02-01 00:00:00", -1, SQLITE_STATIC);
                else
                    sqlite3_bind_null(document, 3);
                document.done();
            }
            Statement row(h,
                          "INSERT INTO orgProductKardex (DocumentID, ProductID, DepotID, Quantity, DateTransaction, "
                          "Cancelled) VALUES (?, ?, ?, ?, ?, 0)");
            char date[24];
            for (int i = 0; i < kKardexRows; ++i) {
                const int day = i % 100;
                // Turns 0 to 99 into dates from 2025-03-01 to 2025-06-16, using 28 days a month so
                // that each date exists. Day 70 is 2025-05-15, the day of the count; days 71 to 99
                // fall after it and must not be summed.
                std::snprintf(date, sizeof date, "2025-%02d-%02d 10:00:00", 3 + day / 28, 1 + day % 28);
                sqlite3_bind_int(row, 1, 1 + i % kDocuments);
                sqlite3_bind_int(row, 2, 1 + i % kCountedProducts);
                // The depot changes after each thousand rows, so each product has 500 rows in each
                // depot and only half of them belong to the counted one.
                sqlite3_bind_int(row, 3, 1 + (i / kCountedProducts) % 2);
                // Quantities run from -2 to 4, so receipts and issues are mixed; seven rows in
                // sequence add up to 7.
                sqlite3_bind_double(row, 4, (i % 7) - 2);
                sqlite3_bind_text(row, 5, date, -1, SQLITE_TRANSIENT);
                row.done();
            }
            run(h,
                "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, DateDocument) "
                "VALUES (1001, 42, 19, 3, '2025-05-15 00:00:00')");
        }
        run(h, "COMMIT");
        // Repeats the count's row just inserted: same module, type, recipient and date. DepotFrom
        // names the depot whose stock is compared.
        doc.ID = kCountDocument;
        doc.ModuleID = 42;
        doc.DocRecipient = 3;
        doc.DocumentTypeID = 19;
        doc.DepotFrom = kDepot;
        doc.DateDocument = rt::Variant("2025-05-15 00:00:00");
        // One line for each product, all counted at 50 pieces, so the differences vary only with
        // the stock.
        for (int p = 1; p <= kCountedProducts; ++p) {
            std::string key = "IDNew";
            auto line = lines.Add(key);
            line->ProductID = p;
            line->QuantityInventory = 50;
        }
    }
    // Every kardex row unmarked again, so that each run marks the same rows.
    void reset() { run(d.db->nativeHandle(), "UPDATE orgProductKardex SET Cancelled = 0 WHERE Cancelled <> 0"); }

    bench::ModelDatabase d;
    logistics::TrackedDocument doc;
    model::clsDocumentItems lines;
};

void BM_CalculateInventoryDifferences(benchmark::State& state) {
    CountedDepot count;
    for (auto _ : state) {
        state.PauseTiming();
        // The calculation leaves rows marked as cancelled; unless they are cleared, later passes
        // would have none to mark and would measure less work. The clearing is not timed.
        count.reset();
        state.ResumeTiming();
        logistics::CalculateInventoryDifferences(count.doc, count.lines);
        // Reads one line's result back, so that the outcome of the calculation is used.
        benchmark::DoNotOptimize(count.lines.Item(rt::Variant(1))->Quantity);
    }
    // Reported per kardex row, not per counted line, because the marking and summing go over the
    // kardex.
    state.SetItemsProcessed(state.iterations() * kKardexRows);
}
BENCHMARK(BM_CalculateInventoryDifferences)->Unit(benchmark::kMillisecond);

void BM_CalculateInventoryDifferencesRaw(benchmark::State& state) {
    CountedDepot count;
    sqlite3* h = count.d.db->nativeHandle();
    std::vector<std::pair<int, double>> counted;
    // The products and counted quantities are copied out once, and the result vector is sized to
    // match, so the loop works on plain arrays.
    for (const auto& l : count.lines) counted.push_back({l->ProductID, l->QuantityInventory});
    std::vector<double> differences(counted.size());
    for (auto _ : state) {
        state.PauseTiming();
        count.reset();
        state.ResumeTiming();
        // Must come before the sum, which leaves out rows by this mark. The condition Cancelled =
        // 0 keeps rows already marked from being written again.
        run(h,
            "UPDATE orgProductKardex SET Cancelled = -1 WHERE Cancelled = 0 AND DocumentID IN (SELECT DocumentID FROM "
            "docDocument WHERE CancelledOn IS NOT NULL OR DeletedOn IS NOT NULL)");
        // Compares days as yyyymmdd text, whose order is date order, so rows of 15 May at 10:00
        // count although the document is dated midnight. The count's own rows are excluded, since
        // a count must not be measured against its own adjustments.
        Statement present(
            h,
            "SELECT k.ProductID, SUM(k.Quantity) FROM orgProductKardex AS k LEFT JOIN docDocument AS d ON "
            "d.DocumentID = k.DocumentID WHERE k.Cancelled = 0 AND d.DeletedOn IS NULL AND k.DepotID = ? "
            "AND strftime('%Y%m%d', k.DateTransaction) <= ? AND k.DocumentID <> ? GROUP BY k.ProductID");
        sqlite3_bind_int(present, 1, kDepot);
        sqlite3_bind_text(present, 2, "20250515", -1, SQLITE_STATIC);
        sqlite3_bind_int(present, 3, kCountDocument);
        std::unordered_map<int, double> stock;
        while (sqlite3_step(present) == SQLITE_ROW)
            stock[sqlite3_column_int(present, 0)] = sqlite3_column_double(present, 1);
        for (std::size_t i = 0; i < counted.size(); ++i) {
            const auto found = stock.find(counted[i].first);
            // Counted less present. A product without a summed row has a stock of 0: product 72
            // has all its rows on 2025-05-16, after the count, and product 50 belongs to a
            // cancelled document, so both differ by the full 50.
            differences[i] = counted[i].second - (found == stock.end() ? 0 : found->second);
        }
        benchmark::DoNotOptimize(differences.data());
    }
    state.SetItemsProcessed(state.iterations() * kKardexRows);
}
BENCHMARK(BM_CalculateInventoryDifferencesRaw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
