// The quarantine step of a 2,000-line reception with damage on every line (2,000 products, one
// transfer line each): the transfer's header, its lines with the products' names and keys, and
// its stock (two kardex rows a line), in one transaction rolled back after each pass; against the
// same rows written with raw prepared SQLite statements.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <map>
#include <string>
#include <utility>

#include "BenchDatabase.h"
#include "generation/CreateTransferToCuarentineBasedOnDamaged.h"

namespace {

constexpr int kLines = 2000;
constexpr std::int32_t kReception = 1;

// Fills the database both benchmarks start from. The document id 1 is written out in the SQL and
// has to match kReception, and the depots 1 and 3 are repeated as literals in the raw statements.
void fillReception(engine::DataLayer& db) {
    engine::Transaction tx(db);
    db.ExecuteNonQuery(
        "INSERT INTO orgDepot (DepotID, DepotName, DepotTypeID) VALUES (1, 'Matriz', 1), (3, 'Cuarentena', 4)");
    db.ExecuteNonQuery(
        "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, DepotID, Folio) "
        "VALUES (1, 31, 3, 2, 1, '1')");
    for (int i = 1; i <= kLines; ++i) {
        const rt::Variant product(i);
        db.ExecuteNonQuery(
            "INSERT INTO orgProduct (ProductID, ProductKey, ProductName) VALUES (?, ?, ?)",
            {product, rt::Variant("P-" + std::to_string(i)), rt::Variant("Producto " + std::to_string(i))});
        db.ExecuteNonQuery(
            "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, Quantity, Damaged, Lote) "
            "VALUES (1, ?, ?, 10, 1, ?)",
            {product, product, rt::Variant("L-" + std::to_string(i % 20))});
    }
    tx.commit();
}

void QuarantineStep(benchmark::State& state) {
    bench::ModelDatabase m;
    fillReception(*m.db);
    for (auto _ : state) {
        engine::Transaction tx(*m.db);
        generation::CreateTransferToCuarentineBasedOnDamaged(*m.eng, kReception);
        // Undoing the transfer leaves the reception as it was filled, so rows do not pile up from
        // one pass to the next.
        tx.rollback();
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(QuarantineStep)->Unit(benchmark::kMillisecond);

// The caller owns the returned statement and has to finalize it before the database closes.
sqlite3_stmt* prepare(sqlite3* db, const char* sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    return st;
}

// The same rows: the damage read and summed by product and lot, the products' names and keys,
// the header, the lines and their kardex rows out of the reception's depot into quarantine.
void RawTransferRows(benchmark::State& state) {
    bench::ModelDatabase m;
    fillReception(*m.db);
    sqlite3* db = m.db->nativeHandle();
    sqlite3_stmt* damage = prepare(db,
                                   "SELECT ProductID, Lote, Damaged FROM docDocumentItem WHERE Damaged>0 AND "
                                   "DocumentID=1 AND DeletedOn IS NULL ORDER BY LineNumber");
    sqlite3_stmt* product = prepare(db, "SELECT ProductName, ProductKey FROM orgProduct WHERE ProductID=?");
    // Nothing is bound here: the source document, depots and title are constants that follow the
    // reception filled above, so a change there has to be carried over.
    sqlite3_stmt* header = prepare(db,
                                   "INSERT INTO docDocument (SourceDocumentID, OwnedBusinessEntityID, ModuleID, "
                                   "DocumentTypeID, DocRecipientID, DateDocument, Title, LanguageID, CurrencyID, "
                                   "Rate, DateDelivery, CreatedOn, CreatedBy, DepotIDFrom, DepotIDTo) VALUES (1, 1, "
                                   "204, 17, 4, '2026-01-01 00:00:00', 'Traspaso a cuarentena Recibo No.1 (ID1)', "
                                   "3, 3, 1, '2026-01-01 00:00:00', '2026-01-01 00:00:00', 1, 1, 3)");
    sqlite3_stmt* line = prepare(db,
                                 "INSERT INTO docDocumentItem (DocumentID, Quantity, ProductID, Description, "
                                 "ProductKey, Lote) VALUES (?, ?, ?, ?, ?, ?)");
    sqlite3_stmt* kardex = prepare(db,
                                   "INSERT INTO orgProductKardex (DocumentID, DocumentItemID, ProductID, DepotID, "
                                   "Quantity, DateTransaction, Cancelled) VALUES (?, ?, ?, ?, ?, "
                                   "'2026-01-01 00:00:00', 0)");
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // Keyed by product id and lot, as in "12-L-12", with the sum starting at zero for a new
        // key. The map sorts as text, so product 10 comes before product 2 and the transfer lines
        // follow that order, not the reception's.
        std::map<std::string, std::pair<std::pair<int, std::string>, double>> sums;
        while (sqlite3_step(damage) == SQLITE_ROW) {
            const int id = sqlite3_column_int(damage, 0);
            const auto* lot = reinterpret_cast<const char*>(sqlite3_column_text(damage, 1));
            // A null lot becomes empty text. The copy is needed because SQLite's pointer lasts
            // only until the statement is stepped again or reset.
            const std::string lotText = lot ? lot : "";
            auto& entry = sums[std::to_string(id) + "-" + lotText];
            entry.first = {id, lotText};
            entry.second += sqlite3_column_double(damage, 2);
        }
        sqlite3_reset(damage);
        sqlite3_step(header);
        sqlite3_reset(header);
        // Read before any line is inserted, since each later insert on this connection replaces
        // the last row id.
        const sqlite3_int64 transfer = sqlite3_last_insert_rowid(db);
        for (const auto& [key, entry] : sums) {
            sqlite3_bind_int(product, 1, entry.first.first);
            sqlite3_step(product);
            sqlite3_bind_int64(line, 1, transfer);
            sqlite3_bind_double(line, 2, entry.second);
            sqlite3_bind_int(line, 3, entry.first.first);
            // SQLITE_TRANSIENT makes SQLite copy the name and key at once. They belong to the
            // current row of the product statement, which is reset before the line is inserted.
            sqlite3_bind_text(line, 4, reinterpret_cast<const char*>(sqlite3_column_text(product, 0)), -1,
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 5, reinterpret_cast<const char*>(sqlite3_column_text(product, 1)), -1,
                              SQLITE_TRANSIENT);
            sqlite3_bind_text(line, 6, entry.first.second.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_reset(product);
            sqlite3_step(line);
            sqlite3_reset(line);
            // Taken before the kardex inserts, which would overwrite it; both kardex rows refer to
            // this line.
            const sqlite3_int64 item = sqlite3_last_insert_rowid(db);
            // Each line gives two rows that cancel out: a damage of 1 writes -1 in depot 1 and 1
            // in depot 3, so 2,000 lines make 4,000 kardex rows.
            for (const auto& [depot, sign] : {std::pair{1, -1.0}, std::pair{3, 1.0}}) {
                sqlite3_bind_int64(kardex, 1, transfer);
                sqlite3_bind_int64(kardex, 2, item);
                sqlite3_bind_int(kardex, 3, entry.first.first);
                sqlite3_bind_int(kardex, 4, depot);
                sqlite3_bind_double(kardex, 5, sign * entry.second);
                sqlite3_step(kardex);
                sqlite3_reset(kardex);
            }
        }
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // The statements are finalized while the database object still lives, because an SQLite
    // connection cannot fully close with statements open.
    for (sqlite3_stmt* st : {damage, product, header, line, kardex}) sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(RawTransferRows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
