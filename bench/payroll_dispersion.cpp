// The payroll dispersion of 2,000 receipts of 20 employees into a new dispersion document:
// GenerarDispersionNomina's writing (the module looked up, the document found or created, the
// receipts read, one line per receipt named after its contact, the totals over the lines, in one
// transaction; the window it then opens is left out) against the same reads and rows through raw
// prepared SQLite statements in one transaction. Each iteration starts without the dispersion;
// the removal is not timed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "accounting/PayrollDispersion.h"
#include "host/IdList.h"

namespace {

constexpr int kReceipts = 2000;
constexpr int kEmployees = 20;
// Id of the financial entity that the dispersion is made through. The fixture stores it, and both
// benchmarks look for or create the document under it.
constexpr std::int32_t kIntermediary = 900;

struct PayrollReceipts : bench::ModelDatabase {
    PayrollReceipts() {
        engine::Transaction unit(*db);
        // The contacts get ids 1001 to 1020, the range the receipts below point to.
        for (int e = 1; e <= kEmployees; ++e)
            db->ExecuteNonQuery(
                "INSERT INTO orgContact (ContactID, FirstName, LastNameFather) VALUES (?, 'Empleado', ?)",
                {rt::Variant(1000 + e), rt::Variant("Número " + std::to_string(e))});
        // The entity belongs to business entity 1, which the raw version reads back as the owner
        // when it creates the document.
        db->ExecuteNonQuery(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, FinancialEntityName, FinancialEntityTypeID, "
            "BusinessEntityID, CurrencyID) VALUES (?, 'Dispersora', 6, 1, 3)",
            {rt::Variant(kIntermediary)});
        // The contact is 1001 + i % 20, so receipt 19 goes to 1020 and receipt 20 to 1001, with
        // 100 receipts for each employee. Totals run from 3000 to 3096.
        for (int i = 1; i <= kReceipts; ++i) {
            db->ExecuteNonQuery(
                "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, OwnedBusinessEntityID, ContactID, "
                "Total) VALUES (?, 1170, 63, 1, ?, ?)",
                {rt::Variant(i), rt::Variant(1001 + i % kEmployees), rt::Variant(3000.0 + i % 97)});
            ids.push_back(i);
        }
        unit.commit();
    }
    // Removes dispersions (type 66) and leaves the receipts (type 63) in place. The lines must go
    // first, because they are found through the documents that the second statement deletes.
    void reset() {
        engine::Transaction unit(*db);
        db->ExecuteNonQuery(
            "DELETE FROM docDocumentItem WHERE DocumentID IN (SELECT DocumentID FROM docDocument WHERE "
            "DocumentTypeID=66)");
        db->ExecuteNonQuery("DELETE FROM docDocument WHERE DocumentTypeID=66");
        unit.commit();
    }
    std::int64_t lines() {
        return static_cast<std::int64_t>(
            db->ExecuteScalar("SELECT COUNT(*) FROM docDocumentItem i INNER JOIN docDocument d ON "
                              "d.DocumentID=i.DocumentID WHERE d.DocumentTypeID=66")
                .toDouble());
    }
    std::vector<std::int32_t> ids;
};

void BM_GenerarDispersionNomina(benchmark::State& state) {
    // A local fixture, so each call of the benchmark function builds its own database, before
    // timing starts.
    PayrollReceipts data;
    for (auto _ : state) {
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
        std::int32_t module = 0;
        benchmark::DoNotOptimize(
            accounting::PayrollDispersion::writeDispersion(data.ids, kIntermediary, "Nómina 1", module));
    }
    // Earlier dispersions have been removed by reset, so this checks the lines of the last
    // iteration: one for each receipt.
    if (data.lines() != kReceipts) state.SkipWithError("the dispersion's lines are missing");
}
BENCHMARK(BM_GenerarDispersionNomina)->Unit(benchmark::kMillisecond);

// Owns one prepared statement and finalizes it on leaving the scope, also when an exception passes
// through. Copying is deleted because two owners would finalize the same statement twice.
struct RawStatement {
    RawStatement(sqlite3* db, const std::string& sql) {
        // The destructor does not run when a constructor throws, but nothing is lost: SQLite sets
        // the pointer to null when preparing fails.
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~RawStatement() { sqlite3_finalize(st); }
    RawStatement(const RawStatement&) = delete;
    RawStatement& operator=(const RawStatement&) = delete;
    // sqlite3_reset keeps the bound values, so they are cleared separately. Otherwise a receipt
    // whose contact has no name would get the name bound for the receipt before it, where NULL is
    // wanted.
    void reset() {
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
    }
    sqlite3_stmt* st = nullptr;
};

void rawDispersionRun(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) throw std::runtime_error(sqlite3_errmsg(db));
}

// The id list is joined into the SQL text because a single parameter cannot stand for a list of
// values.
void rawDispersion(sqlite3* db, const std::string& idList) {
    rawDispersionRun(db, "BEGIN IMMEDIATE");
    RawStatement module(db,
                        "SELECT ModuleID FROM vwQTVModuleDocumentTypeName WHERE DocumentTypeID=66 ORDER BY ModuleID");
    sqlite3_step(module.st);
    const int moduleID = sqlite3_column_int(module.st, 0);
    RawStatement find(db,
                      "SELECT DocumentID FROM docDocument WHERE DeletedOn IS NULL AND OwnedBusinessEntityID=1 AND "
                      "DocumentTypeID=66 AND Title=? AND FinancialEntityID=? ORDER BY DocumentID");
    // SQLITE_STATIC makes SQLite use the text without copying it, which holds here because a
    // literal lives for the whole program.
    sqlite3_bind_text(find.st, 1, "Nómina 1", -1, SQLITE_STATIC);
    sqlite3_bind_int(find.st, 2, kIntermediary);
    // Zero means that no document was found. As reset runs before each iteration, the timed runs
    // go through the branch that creates one.
    sqlite3_int64 document = 0;
    if (sqlite3_step(find.st) == SQLITE_ROW) document = sqlite3_column_int64(find.st, 0);
    if (document == 0) {
        RawStatement recipient(db, "SELECT DocRecipient FROM vwQTVModuleDocumentTypeName WHERE ModuleID=?");
        sqlite3_bind_int(recipient.st, 1, moduleID);
        sqlite3_step(recipient.st);
        RawStatement owner(db, "SELECT BusinessEntityID FROM orgFinancialEntity WHERE FinancialEntityID=?");
        sqlite3_bind_int(owner.st, 1, kIntermediary);
        sqlite3_step(owner.st);
        RawStatement insert(db,
                            "INSERT INTO docDocument (CreatedOn, CreatedBy, ModuleID, DocumentTypeID, DocRecipientID, "
                            "OwnedBusinessEntityID, BusinessEntityID, FinancialEntityID, DateDocument, Title, "
                            "LanguageID, CurrencyID, Rate, TotalTax, StatusPaidID) VALUES ('2026-03-10 09:15:00', 1, "
                            "?, 66, ?, 1, ?, ?, '2026-03-10 09:15:00', ?, 3, 3, 1, 0, 3)");
        sqlite3_bind_int(insert.st, 1, moduleID);
        // Reads from `recipient` and `owner` while they still stand on their rows, so neither may
        // be reset before these binds.
        sqlite3_bind_int(insert.st, 2, sqlite3_column_int(recipient.st, 0));
        sqlite3_bind_int(insert.st, 3, sqlite3_column_int(owner.st, 0));
        sqlite3_bind_int(insert.st, 4, kIntermediary);
        sqlite3_bind_text(insert.st, 5, "Nómina 1", -1, SQLITE_STATIC);
        sqlite3_step(insert.st);
        // Must be read before any line is inserted, since each insert replaces the last row id.
        document = sqlite3_last_insert_rowid(db);
    }
    RawStatement last(db, "SELECT MAX(LineNumber) FROM docDocumentItem WHERE DocumentID=? AND DeletedOn IS NULL");
    sqlite3_bind_int64(last.st, 1, document);
    sqlite3_step(last.st);
    // MAX returns one row even when there are no lines. Its NULL is read as 0, so a new document's
    // lines are numbered from 1, up to 2,000 here.
    int line = sqlite3_column_int(last.st, 0);
    RawStatement receipts(db,
                          "SELECT DocumentID, ContactID, Total FROM docDocument WHERE DeletedOn IS NULL AND "
                          "DocumentID IN (" +
                              idList + ") ORDER BY DocumentID");
    // Prepared once and run again for each receipt, so the 20 contacts are looked up 2,000 times
    // in all.
    RawStatement name(db, "SELECT ContactName FROM vwQTVContactList WHERE ContactID=?");
    RawStatement insertLine(db,
                            "INSERT INTO docDocumentItem (DocumentID, Quantity, Description, TaxTypeID, TaxPerc, "
                            "UnitPrice, Total, SourceDocumentID, LineNumber) VALUES (?, 1, ?, NULL, 0, ?, ?, ?, ?)");
    while (sqlite3_step(receipts.st) == SQLITE_ROW) {
        name.reset();
        sqlite3_bind_int(name.st, 1, sqlite3_column_int(receipts.st, 1));
        const bool named = sqlite3_step(name.st) == SQLITE_ROW;
        insertLine.reset();
        sqlite3_bind_int64(insertLine.st, 1, document);
        // The text belongs to `name` and is valid only until that statement is reset or stepped
        // again, so SQLITE_TRANSIENT has SQLite take a copy. Without a name the parameter stays
        // NULL.
        if (named)
            sqlite3_bind_text(insertLine.st, 2, reinterpret_cast<const char*>(sqlite3_column_text(name.st, 0)), -1,
                              SQLITE_TRANSIENT);
        const double total = sqlite3_column_double(receipts.st, 2);
        sqlite3_bind_double(insertLine.st, 3, total);
        sqlite3_bind_double(insertLine.st, 4, total);
        sqlite3_bind_int(insertLine.st, 5, sqlite3_column_int(receipts.st, 0));
        sqlite3_bind_int(insertLine.st, 6, ++line);
        if (sqlite3_step(insertLine.st) != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(db));
    }
    // Runs after the last line so that the sums cover them all. Balance repeats the subquery
    // because the right-hand sides see the row as it was before the update, so it could not use
    // the new Total.
    RawStatement totals(db,
                        "UPDATE docDocument SET TotalPaid=0, Total=IFNULL((SELECT SUM(Total) FROM docDocumentItem "
                        "WHERE DocumentID=?1 AND DeletedOn IS NULL), 0), Balance=IFNULL((SELECT SUM(Total) FROM "
                        "docDocumentItem WHERE DocumentID=?1 AND DeletedOn IS NULL), 0), StatusPaidID=3 WHERE "
                        "DocumentID=?1");
    sqlite3_bind_int64(totals.st, 1, document);
    sqlite3_step(totals.st);
    // Some of the selects above still stand on a row at this point. SQLite allows a commit with
    // reads pending, though not with unfinished writes.
    rawDispersionRun(db, "COMMIT");
}

void BM_RawDispersionPrepared(benchmark::State& state) {
    PayrollReceipts data;
    // Joined once before the loop, so the raw time does not include building the list.
    const std::string idList = document::JoinIds(data.ids);
    for (auto _ : state) {
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
        rawDispersion(data.db->nativeHandle(), idList);
    }
    if (data.lines() != kReceipts) state.SkipWithError("the dispersion's lines are missing");
}
BENCHMARK(BM_RawDispersionPrepared)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
