// The customs-entry justification, oldest first, of an invoice of 1,000 lines against 5,000
// declarations (five per product, four units each; each line of ten takes three of them), against
// the same reads and inserts as raw prepared SQLite statements. Each run's rows are taken away
// between iterations, outside the timing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "editor/JustificarPedimentos.h"
#include "platform/engine/Values.h"

namespace {

// Five declarations per product with 4 units each give 20 available units, while an invoice line
// asks for 10. The stock therefore covers every line, and each takes 4 + 4 + 2 from three
// declarations.
constexpr int kLines = 1000;
constexpr int kDeclarations = 5000;
// The invoice's lines get the keys 9001 to 10000, clear of the item keys 1 to 5000 used by the
// receptions.
constexpr std::int32_t kInvoice = 9000;

struct Declarations {
    Declarations() {
        engine::DataLayer& db = *base.db;
        base.eng->SaveDefaultValue("PedimentoProcess", rt::Variant("2"));
        engine::Transaction tx(db);
        db.ExecuteNonQuery(
            "INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (931, 'DocumentTypeID', "
            "'2'), (931, 'DocRecipient', '2'), (931, 'StockAffectation', '1')");
        // Five receptions, a month apart; declaration d comes in with reception d % 5.
        for (int r = 0; r < 5; ++r)
            db.ExecuteNonQuery(
                "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, "
                "DateDocument) VALUES (?, 931, 2, 2, ?)",
                {rt::Variant(r + 1), rt::Variant("2024-0" + std::to_string(r + 1) + "-01 00:00:00")});
        for (int d = 1; d <= kDeclarations; ++d) {
            // Products repeat every 1,000 declarations: 1, 1001, 2001, 3001 and 4001 are all for
            // product 1. The number d also serves as the key of the declaration and of its item
            // line, which keeps the three inserts below tied together.
            const int product = 1 + (d - 1) % kLines;
            db.ExecuteNonQuery("INSERT INTO docProductImport (ProductImportID, ProductImportNumber) VALUES (?, ?)",
                               {rt::Variant(d), rt::Variant("24 16 3956 " + std::to_string(4000000 + d))});
            db.ExecuteNonQuery(
                "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Quantity) VALUES "
                "(?, ?, ?, 4)",
                {rt::Variant(d), rt::Variant(1 + d % 5), rt::Variant(product)});
            // Links the declaration to its reception line with the same 4 units. The invoice's
            // assignments go into this same table under their own DocumentID.
            db.ExecuteNonQuery(
                "INSERT INTO docProductImportDocumentDetail (DocumentID, DocumentItemID, "
                "ProductImportID, Quantity) VALUES (?, ?, ?, 4)",
                {rt::Variant(1 + d % 5), rt::Variant(d), rt::Variant(d)});
        }
        db.ExecuteNonQuery(
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID) VALUES (?, 921, "
            "5, 1)",
            {rt::Variant(kInvoice)});
        // Line i asks for product i, so no two lines compete for the same declarations.
        for (int i = 1; i <= kLines; ++i)
            db.ExecuteNonQuery(
                "INSERT INTO docDocumentItem (DocumentItemID, DocumentID, ProductID, Quantity) VALUES "
                "(?, ?, ?, 10)",
                {rt::Variant(kInvoice + i), rt::Variant(kInvoice), rt::Variant(i)});
        tx.commit();
    }
    // Takes away what a run wrote.
    void reset() {
        // Filtering by the invoice leaves the receptions' rows in this table untouched, so the
        // full quantities are available again for the next run.
        base.db->ExecuteNonQuery("DELETE FROM docProductImportDocumentDetail WHERE DocumentID=?",
                                 {rt::Variant(kInvoice)});
        base.db->ExecuteNonQuery("DELETE FROM docProductImportInvoiceItem WHERE DocumentID=?", {rt::Variant(kInvoice)});
    }
    // Adds up the units assigned to the invoice. A complete run gives 1,000 lines x 10 = 10,000,
    // the figure both benchmarks check before they reset.
    std::int64_t assigned() {
        return static_cast<std::int64_t>(engine::toNumber(base.db->ExecuteScalar(
            "SELECT Sum(Quantity) FROM docProductImportDocumentDetail WHERE DocumentID=?", {rt::Variant(kInvoice)})));
    }
    bench::ModelDatabase base;
};

void BM_JustificarPedimentosOldestFirst(benchmark::State& state) {
    Declarations data;
    for (auto _ : state) {
        editor::JustificarPedimentos(kInvoice, true);
        state.PauseTiming();
        // Checked outside the timing and before reset(), which deletes the rows being counted. A
        // run that assigned too little stops the program instead of passing as a fast one.
        if (data.assigned() != kLines * 10) throw std::runtime_error("not every line was assigned");
        data.reset();
        state.ResumeTiming();
    }
}
// Iterations(5) fixes the count, so the library does not choose one from the measured time.
BENCHMARK(BM_JustificarPedimentosOldestFirst)->Unit(benchmark::kMillisecond)->Iterations(5);

// Prepared statements, reset and bound for each use.
struct Statement {
    Statement(sqlite3* db, const char* sql) {
        // If preparing fails the destructor does not run, but SQLite leaves st null in that case,
        // so nothing is left to finalize.
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Statement() { sqlite3_finalize(st); }
    // Reset ends the previous use, even one that stopped before its last row, and clearing is
    // needed because reset keeps the old bindings. The pointer stays owned by the Statement and
    // must not be finalized by the caller.
    sqlite3_stmt* use() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return st;
    }
    sqlite3_stmt* st = nullptr;
};

void BM_SameReadsAndInsertsRawSqlite(benchmark::State& state) {
    // Declared before the statements, so it is destroyed after them and they are finalized while
    // the connection is still open.
    Declarations data;
    sqlite3* db = data.base.db->nativeHandle();
    Statement kind(db, "SELECT DocumentTypeID, DocRecipientID FROM docDocument WHERE DocumentID=?");
    // The left join with d.ID IS NULL keeps the lines that have no assignment yet. After reset()
    // that is all 1,000 of them.
    Statement lines(
        db,
        "SELECT i.DocumentItemID, i.ProductID, i.Quantity FROM docDocumentItem AS i LEFT JOIN "
        "docProductImportDocumentDetail AS d ON i.DocumentItemID = d.DocumentItemID WHERE i.DocumentID=? AND "
        "i.DeletedOn IS NULL AND d.ID IS NULL ORDER BY i.ProductID");
    Statement clear(db,
                    "UPDATE docProductImportInvoiceItem SET Pedimentos=NULL WHERE DocumentID=? AND DocumentItemID=?");
    Statement available(db,
                        "SELECT ProductImportID, QtyAvailable FROM vwQTVPedimentoQtyAvailable WHERE QtyAvailable>0 "
                        "AND ProductID=? ORDER BY DateDocument");
    Statement insert(db,
                     "INSERT INTO docProductImportDocumentDetail (DocumentID, DocumentItemID, ProductImportID, "
                     "Quantity) VALUES (?, ?, ?, ?)");
    Statement number(db, "SELECT ProductImportNumber FROM docProductImport WHERE ProductImportID=?");
    Statement text(db, "SELECT Pedimentos FROM docProductImportInvoiceItem WHERE DocumentID=? AND DocumentItemID=?");
    Statement addText(db,
                      "INSERT INTO docProductImportInvoiceItem (DocumentID, DocumentItemID, Pedimentos) VALUES (?, ?, "
                      "?)");
    for (auto _ : state) {
        // IMMEDIATE takes the write lock at the start instead of at the first write. The reads and
        // writes of the whole invoice then share one commit.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_stmt* k = kind.use();
        sqlite3_bind_int(k, 1, kInvoice);
        // The row is read but not used; the step is here for the cost of the read.
        sqlite3_step(k);
        struct Line {
            int id, product;
            double quantity;
        };
        // Collected in full first, because the loop below inserts into the table that this query
        // joins.
        std::vector<Line> open;
        sqlite3_stmt* l = lines.use();
        sqlite3_bind_int(l, 1, kInvoice);
        while (sqlite3_step(l) == SQLITE_ROW)
            open.push_back({sqlite3_column_int(l, 0), sqlite3_column_int(l, 1), sqlite3_column_double(l, 2)});
        sqlite3_stmt* c = clear.use();
        sqlite3_bind_int(c, 1, kInvoice);
        // front() needs at least one open line, which reset() ensures by removing the invoice's
        // assignments after each run.
        sqlite3_bind_int(c, 2, open.front().id);
        sqlite3_step(c);
        for (const Line& line : open) {
            double remaining = line.quantity;
            // The declarations are gathered before any is used, so the inserts do not run while
            // this cursor is open.
            std::vector<std::pair<int, double>> found;
            sqlite3_stmt* a = available.use();
            sqlite3_bind_int(a, 1, line.product);
            while (sqlite3_step(a) == SQLITE_ROW)
                found.emplace_back(sqlite3_column_int(a, 0), sqlite3_column_double(a, 1));
            std::string numbers;
            for (const auto& [importID, quantity] : found) {
                // Takes what the line still needs or what the declaration has, whichever is less.
                // For 10 units against declarations of 4, it takes 4 and leaves 6, takes 4 and
                // leaves 2, then takes 2 and leaves 0.
                const double taken = remaining <= quantity ? remaining : quantity;
                remaining -= taken;
                sqlite3_stmt* ins = insert.use();
                sqlite3_bind_int(ins, 1, kInvoice);
                sqlite3_bind_int(ins, 2, line.id);
                sqlite3_bind_int(ins, 3, importID);
                sqlite3_bind_double(ins, 4, taken);
                sqlite3_step(ins);
                sqlite3_stmt* n = number.use();
                sqlite3_bind_int(n, 1, importID);
                if (sqlite3_step(n) == SQLITE_ROW) {
                    // Joins the numbers of the declarations used, in the order they were taken,
                    // with ", " between them.
                    if (!numbers.empty()) numbers += ", ";
                    numbers += reinterpret_cast<const char*>(sqlite3_column_text(n, 0));
                }
                // The exact comparison works because the last amount taken is remaining itself, so
                // the subtraction gives exactly 0. Without the break, the two unused declarations
                // would get rows of quantity 0.
                if (remaining == 0) break;
            }
            sqlite3_stmt* t = text.use();
            sqlite3_bind_int(t, 1, kInvoice);
            sqlite3_bind_int(t, 2, line.id);
            // Looks for an existing text of this line. The result is not used, as reset() has
            // removed the invoice's rows and the insert below adds a new one.
            sqlite3_step(t);
            sqlite3_stmt* add = addText.use();
            sqlite3_bind_int(add, 1, kInvoice);
            sqlite3_bind_int(add, 2, line.id);
            // The statement keeps its binding until the next use(), by which time numbers has been
            // destroyed, so SQLite must hold its own copy.
            sqlite3_bind_text(add, 3, numbers.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(add);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        // The commit above is still timed; the check and the reset are not, the same split as in
        // BM_JustificarPedimentosOldestFirst.
        state.PauseTiming();
        if (data.assigned() != kLines * 10) throw std::runtime_error("not every line was assigned");
        data.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SameReadsAndInsertsRawSqlite)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
