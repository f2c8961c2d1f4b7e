// Cancelling 1,000 selected invoices, each with a payment and two stock rows: the whole
// cancellation (the grouped check, the paid information of each paid document, the steps in one
// transaction, the stock of each document) against the same statements as raw prepared SQLite.
// The database is in memory, so the figures are the cost of the code between the caller and
// SQLite, not of a disk.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "cfdi/CancelMultipleDocument.h"
#include "cfdi/CancellationReasonDialogService.h"
#include "model/Services.h"
#include "platform/ui/MessageService.h"

namespace {

// Times the cancellation of the same documents in two ways: through cfdi::CancelMultipleDocument,
// with its questions answered by fixed replies, and through SQL statements prepared beforehand.
// Each benchmark builds its own Database and calls reset() before every pass with the clock
// stopped, so each pass starts from live documents. This count goes with the literals 1000 and
// 2000 in the SQL of Database, so changing one means changing the others.
constexpr int kDocuments = 1000;

struct Database : bench::ModelDatabase {
    Database() {
        // Each recursive query counts i from 1 to 1000, giving documents 1 to 1000 and one CFD row
        // for each. The ids must run without gaps from 1, because allDocuments() and the raw loops
        // count them out instead of reading them.
        exec(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, FolioPrefix, Folio, "
            "Legend) SELECT i, 21, 5, 1, 'F', i, '' FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID) SELECT i, 1 FROM n;");
    }
    void exec(const char* sql) { sqlite3_exec(db->nativeHandle(), sql, nullptr, nullptr, nullptr); }
    // Every document live again, with its payment and its two stock rows.
    void reset() {
        // Legend goes back to empty because the raw cancellation appends to it on each pass.
        // Payments, stock and log rows are deleted before the inserts, or they would pile up from
        // pass to pass. The single payment of 50 agrees with the TotalPaid of 50. In the stock
        // insert (i + 1) / 2 is an integer division: i = 1 and 2 give document 1, 3 and 4 give
        // document 2, 1999 and 2000 give document 1000.
        exec(
            "UPDATE docDocument SET CancelledOn = Null, CancelledBy = Null, CancellationReasonID = 0, Legend = '', "
            "TotalPaid = 50;"
            "UPDATE docDocumentCFD SET CFDStatusID = 1;"
            "DELETE FROM docDocumentPayment; DELETE FROM orgProductKardex; DELETE FROM engTableLog;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
            "INSERT INTO docDocumentPayment (DocumentID, Amount, AmountPaidCurrency, PaymentWithDocumentID, "
            "FinancialOperationID) SELECT i, 50, 50, 0, 0 FROM n;"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
            "INSERT INTO orgProductKardex (DocumentID, ProductID, Quantity) SELECT (i + 1) / 2, 5, -1 FROM n;");
    }
};

std::string allDocuments() {
    std::string ids;
    // The comma goes before each number but the first, so the text fits straight between the
    // brackets of an SQL IN list.
    for (int n = 1; n <= kDocuments; ++n) ids += (n > 1 ? "," : "") + std::to_string(n);
    return ids;
}

// The reason dialog answered with the same reason every time.
struct FixedReason final : cfdi::CancellationReasonDialogService {
    // Both arguments are ignored and the choice comes back at once, so no pass waits for a user.
    std::optional<cfdi::CancellationReasonChoice> AskCancellationReason(std::optional<std::int32_t>,
                                                                        std::int32_t) override {
        return cfdi::CancellationReasonChoice{1, "Error", 45000, ""};
    }
};

void BM_CancelMultipleDocument(benchmark::State& state) {
    Database d;
    ui::MessageRecorder messages;  // the payments question takes its default button (Yes)
    // Locals are destroyed in reverse order, so this object goes before the recorder it was given,
    // and both go before the database.
    ui::ScopedMessageService scoped(messages);
    document::ScopedService<cfdi::CancellationReasonDialogService> reason(std::make_shared<FixedReason>());
    // Built before the loop so that joining a thousand numbers is not timed.
    const std::string ids = allDocuments();
    for (auto _ : state) {
        // The clock is stopped while the rows are restored, since reset() rewrites thousands of
        // them and would otherwise count as cancellation time.
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
        bool atSat = false;
        // A false result marks the run as failed, so a pass that did no work cannot pass for a
        // fast one.
        if (!cfdi::CancelMultipleDocument(ids, atSat)) state.SkipWithError("nothing was cancelled");
    }
    // One pass counts as kDocuments items, so the rate reads as documents per second.
    state.SetItemsProcessed(state.iterations() * kDocuments);
}
BENCHMARK(BM_CancelMultipleDocument)->Unit(benchmark::kMillisecond);

// Owns one prepared statement for the length of a scope. Keep it as a named local and do not copy
// it, since each copy would finalize the same handle. Declared after the database, it is finalized
// before the database is destroyed.
struct Statement {
    Statement(sqlite3* h, const std::string& sql) { sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    sqlite3_stmt* st = nullptr;
};

// Resets before binding because SQLite refuses to bind to a statement that is still in the middle
// of a run. One step completes an update, insert or delete, while for a SELECT it reads the first
// row only.
void stepOne(benchmark::State& state, sqlite3* h, sqlite3_stmt* st, std::int32_t id) {
    sqlite3_reset(st);
    sqlite3_bind_int(st, 1, id);
    if (sqlite3_step(st) == SQLITE_ERROR) state.SkipWithError(sqlite3_errmsg(h));
}

// The same reads and writes as prepared statements: the grouped check, each paid document's paid
// information and stamped-payment test, the CFDi status of each document, the five updates, the
// audit rows of the payments, and each document's stock rows taken out with its row read.
void BM_RawCancelStatements(benchmark::State& state) {
    Database d;
    sqlite3* h = d.db->nativeHandle();
    // The list is part of the SQL text, so each statement that uses it takes all the documents in
    // one step.
    const std::string in = " IN (" + allDocuments() + ")";
    // The RIGHT JOIN keeps each selected document even when no other names it as its source. A
    // comparison in SQLite yields 1 or 0, so each sum counts the live derived documents of one
    // type.
    Statement check(h,
                    "SELECT d.DocumentID, d.ModuleID, d.Folio, d.FolioPrefix, d.DocRecipientID, d.DocumentTypeID, "
                    "s.UUID, s.Status, d.TotalPaid, d.DeletedOn, d.CancelledOn, "
                    "sum(d1.DocumentTypeID = 3 AND d1.DeletedOn IS NULL AND d1.CancelledOn IS NULL), "
                    "sum(d1.DocumentTypeID = 5 AND d1.DeletedOn IS NULL AND d1.CancelledOn IS NULL) "
                    "FROM docDocument AS d1 RIGHT JOIN (docDocument AS d LEFT JOIN docDocumentCFDiSAT AS s ON "
                    "d.DocumentID = s.DocumentID) ON d1.SourceDocumentID = d.DocumentID GROUP BY d.DocumentID, "
                    "d.ModuleID, d.Folio, d.FolioPrefix, d.DocRecipientID, d.DocumentTypeID, s.UUID, s.Status, "
                    "d.TotalPaid, d.DeletedOn, d.CancelledOn HAVING d.DocumentID" +
                        in);
    Statement paid(h,
                   "UPDATE docDocument SET TotalPaid = IFNULL((SELECT SUM(Amount) FROM docDocumentPayment WHERE "
                   "DocumentID = docDocument.DocumentID AND DeletedOn IS NULL), 0) WHERE DocumentID = ?");
    Statement total(h, "SELECT TotalPaid FROM docDocument WHERE DocumentID = ?");
    // reset() leaves CFDStatusID at 1 and this asks for 3, so the query costs its search but finds
    // no row.
    Statement stampedPayments(h,
                              "SELECT p.DocumentID FROM docDocumentCFD AS c INNER JOIN docDocumentPayment AS p ON "
                              "c.DocumentID = p.DocumentID WHERE p.DocumentID = ? AND p.DeletedOn IS NULL AND "
                              "c.CFDStatusID = 3 AND c.CFDCancelledStatusID <> 3");
    Statement status(h, "SELECT CFDStatusID FROM docDocumentCFD WHERE DocumentID = ?");
    // IFNULL is needed because joining text to a null gives null, which would lose the reason.
    Statement cancel(h,
                     "UPDATE docDocument SET CancelledOn = '2023-03-15 00:00:00', CancelledBy = 1, "
                     "CancellationReasonID = 1, Legend = IFNULL(Legend, '') || 'Error' WHERE DocumentID" +
                         in);
    Statement kardex(h, "UPDATE orgProductKardex SET Cancelled = -1 WHERE DocumentID" + in);
    Statement serials(h,
                      "UPDATE docDocumentSerialNumber SET CancelledOn = '2023-03-15 00:00:00', CancelledBy = 1 "
                      "WHERE DocumentID" +
                          in);
    Statement cfd(h, "UPDATE docDocumentCFD SET CFDStatusID = 0 WHERE CFDStatusID < 2 AND DocumentID" + in);
    Statement payments(h, "SELECT DocumentPaymentID FROM docDocumentPayment WHERE DocumentID" + in);
    // The right-hand sides of an UPDATE read the row as it was before, so DeletedAmount receives
    // 50 although Amount becomes 0 in the same statement.
    Statement softDelete(h,
                         "UPDATE docDocumentPayment SET DeletedAmount = Amount, DeletedAmountPaidCurrency = "
                         "AmountPaidCurrency, DeletedReason = 'x', Amount = 0, AmountPaidCurrency = 0, "
                         "DeletedOn = '2023-03-15 10:00:00', DeletedBy = 1 WHERE DocumentID" +
                             in);
    Statement log(h,
                  "INSERT INTO engTableLog (LogDate, UserID, Action, WhereText) VALUES ('2023-03-15', 1, "
                  "'Delete', 'docDocumentPayment.DocumentPaymentID=' || ?)");
    // reset() writes 0 in PaymentWithDocumentID and the ids start at 1, so none of its payments
    // match.
    Statement madeWith(h,
                       "SELECT DocumentID FROM docDocumentPayment WHERE DeletedOn IS NULL AND "
                       "PaymentWithDocumentID" +
                           in);
    Statement stockOut(h, "DELETE FROM orgProductKardex WHERE DocumentID = ?");
    Statement document(h,
                       "SELECT ModuleID, DocumentTypeID, DocRecipientID, DepotID, CancelledOn, DeletedOn FROM "
                       "docDocument WHERE DocumentID = ?");
    for (auto _ : state) {
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
        sqlite3_reset(check.st);
        benchmark::DoNotOptimize(bench::stepAll(check.st));
        for (int id = 1; id <= kDocuments; ++id) {
            // The total is read after the update that recomputes it. These updates run before
            // BEGIN, so each one commits by itself.
            stepOne(state, h, paid.st, id);
            stepOne(state, h, total.st, id);
            stepOne(state, h, stampedPayments.st, id);
        }
        for (int id = 1; id <= kDocuments; ++id) stepOne(state, h, status.st, id);
        // IMMEDIATE takes the write lock here instead of at the first write.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (sqlite3_stmt* st : {cancel.st, kardex.st, serials.st, cfd.st}) {
            sqlite3_reset(st);
            sqlite3_step(st);
        }
        // The payment ids are gathered into a vector first, so the SELECT has finished before the
        // same table is updated. One log row per id follows.
        sqlite3_reset(payments.st);
        std::vector<std::int64_t> rows;
        while (sqlite3_step(payments.st) == SQLITE_ROW) rows.push_back(sqlite3_column_int64(payments.st, 0));
        sqlite3_reset(softDelete.st);
        sqlite3_step(softDelete.st);
        for (const std::int64_t r : rows) stepOne(state, h, log.st, static_cast<std::int32_t>(r));
        sqlite3_reset(madeWith.st);
        benchmark::DoNotOptimize(bench::stepAll(madeWith.st));
        // These deletes take out the stock rows that the kardex update marked earlier in the same
        // transaction.
        for (int id = 1; id <= kDocuments; ++id) {
            stepOne(state, h, stockOut.st, id);
            stepOne(state, h, document.st, id);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetItemsProcessed(state.iterations() * kDocuments);
}
BENCHMARK(BM_RawCancelStatements)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to main(), so it must stay outside the unnamed namespace.
BENCHMARK_MAIN();
