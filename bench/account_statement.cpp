// The account statement by document for 50,000 documents and 50,000 financial operations (each
// applied to a document, one in ten to nothing) across 500 customers, against reading the same
// three row sets (documents, operations per application, documents used as payment) through raw
// prepared SQLite statements. The database is in memory; the difference is the cost of building
// and placing the rows, each operation under its document.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "model/clsDocuments.h"

namespace {

// Times the model's statement loader against two yardsticks: allocating as many empty records, and
// stepping plain SELECTs over the same data. StatementDatabase opens a database, fills it in one
// transaction and is built outside the timed loops, so filling costs nothing in the figures. The
// loader and the raw SELECTs must each come to 100,000 rows, documents plus operations, or the run
// is marked as failed. The raw loop and the loader read separate databases with identical
// contents.
constexpr int kStatementParties = 500;
constexpr int kStatementDocuments = 50000;
// Operations are copied from documents with a number up to this one, so it can't usefully exceed
// kStatementDocuments: the row checks would then expect more than the fill makes.
constexpr int kStatementOperations = 50000;

// The base must be complete before fill runs, since fill writes through its connection. The owner
// 1 passed to it is the same 1 written as OwnedBusinessEntityID in the rows and asked for in the
// raw SELECTs.
struct StatementDatabase : bench::ModelDatabase {
    StatementDatabase() : bench::ModelDatabase(1) { fill(); }
    sqlite3* raw() const { return db->nativeHandle(); }
    void run(const char* sql) const { sqlite3_exec(raw(), sql, nullptr, nullptr, nullptr); }

    void fill() const {
        // One transaction spans the whole fill, which spares a commit for each of the more than
        // 50,000 single-row inserts.
        run("BEGIN");
        run("INSERT OR REPLACE INTO engRefCurrency (CurrencyID, IntlSymbol) VALUES (1, 'MXN')");
        run("INSERT INTO engModule (ModuleID, ModuleName) VALUES (901, 'Factura')");
        // Gives module 901 the two parameters by whose names the first raw SELECT filters
        // (DocRecipient = 1, FinancialAffectation <> 0). The documents below all belong to this
        // module.
        run("INSERT INTO engModuleParameter (ModuleID, ParameterKey, Value) VALUES (901, 'DocRecipient', '1'), "
            "(901, 'FinancialAffectation', '1')");
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(raw(), "INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (?, ?)", -1,
                           &st, nullptr);
        for (int p = 1; p <= kStatementParties; ++p) {
            const std::string name = "Cliente " + std::to_string(p);
            // Customers get the numbers 1001 to 1500, the same range the documents draw from
            // below.
            sqlite3_bind_int(st, 1, 1000 + p);
            sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            // Without the reset SQLite refuses the next bind. The old bindings survive it, which
            // is why the text is bound as a copy: `name` is gone by the next turn.
            sqlite3_reset(st);
        }
        // The same variable holds the next statement, so the first one has to be finalized before
        // it is overwritten.
        sqlite3_finalize(st);
        sqlite3_prepare_v2(raw(),
                           "INSERT INTO docDocument (DocumentID, OwnedBusinessEntityID, BusinessEntityID, ModuleID, "
                           "DateDocument, Total, Rate, CurrencyID, Balance, Folio, DocRecipientID) "
                           "VALUES (?, 1, ?, 901, ?, 1000, 1, 1, 500, ?, 1)",
                           -1, &st, nullptr);
        for (int d = 1; d <= kStatementDocuments; ++d) {
            // Month and day come from the document number, padded to two digits so that text order
            // is date order. Document 1 gets 2024-02-02, document 12 gets 2024-01-13. The day
            // stops at 28, which keeps the date valid in each month.
            const std::string date = "2024-" + std::string(d % 12 + 1 < 10 ? "0" : "") + std::to_string(d % 12 + 1) +
                                     "-" + std::string(d % 28 + 1 < 10 ? "0" : "") + std::to_string(d % 28 + 1) +
                                     " 00:00:00";
            const std::string folio = std::to_string(d);
            sqlite3_bind_int(st, 1, d);
            // Spreads the documents evenly, 100 to a customer: document 499 goes to 1500, document
            // 500 back to 1001.
            sqlite3_bind_int(st, 2, 1001 + d % kStatementParties);
            sqlite3_bind_text(st, 3, date.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, folio.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        // Operation o pays document o on the document's date, one in ten is applied to nothing.
        run("INSERT INTO docFinancialOperation (FinancialOperationID, OwnedBusinessEntityID, BusinessEntityID, "
            "DocRecipientID, DateOperation, Amount, Rate, DebitCreditCoef, CurrencyID, DocumentNumber) "
            "SELECT DocumentID, 1, BusinessEntityID, 1, DateDocument, 500, 1, 1, 1, 'OP' || DocumentID "
            "FROM docDocument WHERE DocumentID <= " +
            std::to_string(kStatementOperations));
        // Operations 10, 20, 30 and so on get no payment row, which leaves 45,000 of them.
        // Payment, operation and document share one number, so operation 7 pays document 7. The
        // operations must be in place first, as this reads from them.
        run("INSERT INTO docDocumentPayment (DocumentPaymentID, FinancialOperationID, DocumentID, DateOperation, "
            "Amount, Rate) SELECT FinancialOperationID, FinancialOperationID, FinancialOperationID, DateOperation, "
            "500, 1 FROM docFinancialOperation WHERE FinancialOperationID % 10 <> 0");
        run("COMMIT");
    }
    // Takes the texts joined at run time; plain literals pick the other overload.
    void run(const std::string& sql) const { run(sql.c_str()); }
};

void BM_StatementByDocument(benchmark::State& state) {
    // Built anew on each call the benchmark library makes while it settles the iteration count,
    // but before the timed loop starts.
    StatementDatabase d;
    for (auto _ : state) {
        // Declared inside the loop, so freeing the rows is timed along with loading them.
        model::clsDocuments rows;
        benchmark::DoNotOptimize(rows.LoadEstadoDeCuentaPorDocumento("Cliente", "*", "", "", false));
        if (rows.Count() != kStatementDocuments + kStatementOperations) state.SkipWithError("wrong row count");
    }
}
BENCHMARK(BM_StatementByDocument)->Unit(benchmark::kMillisecond);

// The floor under the rows: as many empty records as the statement makes, in a list.
void BM_StatementRecordsOnly(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<std::shared_ptr<model::clsDocument>> rows;
        // Reserving up front keeps the vector's regrowth out of the figure, leaving the records'
        // allocation, construction and release.
        rows.reserve(kStatementDocuments + kStatementOperations);
        for (int i = 0; i < kStatementDocuments + kStatementOperations; ++i)
            rows.push_back(std::make_shared<model::clsDocument>());
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_StatementRecordsOnly)->Unit(benchmark::kMillisecond);

void BM_StatementRowsRawPrepared(benchmark::State& state) {
    StatementDatabase d;
    // The first SELECT sorts by customer and date, the other two by date descending, so SQLite's
    // sorting is part of the raw figure.
    const char* statements[] = {
        "SELECT b.BusinessEntityID, x.DocumentID, x.DateDocument, x.FolioPrefix, x.Folio, x.Title, b.OfficialName, "
        "p.FinancialAffectation, x.Total, c.IntlSymbol, x.Rate, x.DateLastPayment, m.ModuleName, x.TotalPaid, "
        "x.Balance, x.StatusPaidID FROM orgBusinessEntity b JOIN docDocument x ON b.BusinessEntityID = "
        "x.BusinessEntityID JOIN vwQTVDocumentMainParameters p ON x.ModuleID = p.ModuleID JOIN engRefCurrency c ON "
        "x.CurrencyID = c.CurrencyID JOIN engModule m ON x.ModuleID = m.ModuleID WHERE x.OwnedBusinessEntityID = 1 "
        "AND p.FinancialAffectation <> 0 AND x.Total > 0 AND x.CancelledOn IS NULL AND x.DeletedOn IS NULL AND "
        "p.DocRecipient = 1 ORDER BY b.BusinessEntityID, x.DateDocument",
        "SELECT v.*, b.OfficialName FROM vwQTVFinancialOperationsPerBusinessEntity v JOIN orgBusinessEntity b ON "
        "v.BusinessEntityID = b.BusinessEntityID WHERE v.OwnedBusinessEntityID = 1 AND v.DocRecipientID = 1 ORDER "
        "BY v.DateOperation DESC",
        "SELECT a.DocumentPaymentID, a.DateOperation, x.FolioPrefix, x.Folio, b.BusinessEntityID, b.OfficialName, "
        "x.Total, c.IntlSymbol, x.Rate, a.Amount, a.DocumentID, m.ModuleName, p.FinancialAffectation FROM "
        "docDocumentPayment a JOIN docDocument x ON a.PaymentWithDocumentID = x.DocumentID JOIN engModule m ON "
        "x.ModuleID = m.ModuleID JOIN orgBusinessEntity b ON x.BusinessEntityID = b.BusinessEntityID JOIN "
        "engRefCurrency c ON x.CurrencyID = c.CurrencyID JOIN vwQTVDocumentMainParameters p ON m.ModuleID = "
        "p.ModuleID WHERE x.OwnedBusinessEntityID = 1 AND x.DeletedOn IS NULL AND x.CancelledOn IS NULL AND "
        "a.DeletedOn IS NULL AND x.DocRecipientID = 1 ORDER BY x.DateDocument DESC",
    };
    for (auto _ : state) {
        std::size_t n = 0;
        for (const char* sql : statements) {
            sqlite3_stmt* st = nullptr;
            // Prepared and finalized in each iteration, so the cost of compiling the three SELECTs
            // is counted too.
            sqlite3_prepare_v2(d.raw(), sql, -1, &st, nullptr);
            n += bench::stepAll(st);
            sqlite3_finalize(st);
        }
        // The expected sum leaves no room for rows from the third SELECT: it joins on
        // PaymentWithDocumentID, a column the fill doesn't name in its payment rows.
        if (n != kStatementDocuments + kStatementOperations) state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_StatementRowsRawPrepared)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
