// The employees' commission payment: 5,000 unpaid commissions of 50 employees paid through
// PayEmployeeCommission (one document per employee saved through the document record, its lines,
// the links, one transaction each); beside it the same rows written with raw prepared SQLite
// statements (the employees and their commissions read from the view, one document row, its
// lines and the links per employee, one transaction each). Each iteration starts from the unpaid
// state; the reset is not timed.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "finance/PayEmployeeCommission.h"
#include "platform/ui/MessageService.h"

namespace {

// 5,000 commissions over 50 employees give 100 lines on each payment document.
constexpr int kCommissions = 5000;
constexpr int kEmployees = 50;

// Holds the unpaid state that both benchmarks start from. Each benchmark builds its own copy, so
// the rows written by one never reach the other.
struct UnpaidCommissions : bench::ModelDatabase {
    UnpaidCommissions() {
        engine::Transaction unit(*db);
        for (int e = 1; e <= kEmployees; ++e)
            db->ExecuteNonQuery(
                "INSERT INTO orgContact (ContactID, FirstName, LastNameFather) VALUES (?, 'Vendedor', ?)",
                {rt::Variant(1000 + e), rt::Variant("Número " + std::to_string(e))});
        // Commission i belongs to the sale document i. The contact is 1001 + i % 50, which stays
        // within the keys 1001 to 1050 inserted above: i = 49 gives 1050 and i = 50 gives 1001
        // again. The amounts run from 10 to 98.
        for (int i = 1; i <= kCommissions; ++i) {
            db->ExecuteNonQuery(
                "INSERT INTO docDocument (DocumentID, ModuleID, FolioPrefix, Folio, Title) VALUES (?, "
                "21, 'F', ?, 'Venta')",
                {rt::Variant(i), rt::Variant(std::to_string(i))});
            db->ExecuteNonQuery(
                "INSERT INTO docDocumentCommission (DocumentID, ContactID, CommissionPerc, Amount, "
                "CommissionTypeID) VALUES (?, ?, 2, ?, 0)",
                {rt::Variant(i), rt::Variant(1001 + i % kEmployees), rt::Variant(10.0 + i % 89)});
        }
        unit.commit();
    }
    // Brings back the unpaid state after a payment. The lines go first because they are found
    // through the module 44 documents, which must still exist at that point. Setting
    // DestinationDocumentID to null undoes the link that a payment writes; the sales of module 21
    // are left alone.
    void reset() {
        engine::Transaction unit(*db);
        db->ExecuteNonQuery(
            "DELETE FROM docDocumentItem WHERE DocumentID IN (SELECT DocumentID FROM docDocument "
            "WHERE ModuleID=44)");
        db->ExecuteNonQuery("DELETE FROM docDocument WHERE ModuleID=44");
        db->ExecuteNonQuery("UPDATE docDocumentCommission SET DestinationDocumentID=Null");
        unit.commit();
    }
};

void BM_PayEmployeeCommission(benchmark::State& state) {
    UnpaidCommissions data;
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped(messages);
    for (auto _ : state) {
        state.PauseTiming();
        data.reset();
        messages.clear();
        // PayEmployeeCommission runs with the recorder as its message service, so a Yes is queued
        // before the call. It is queued again for each iteration, after clear() has emptied the
        // recorder of the previous run.
        messages.queueAnswer(ui::MsgResult::Yes);
        state.ResumeTiming();
        benchmark::DoNotOptimize(finance::PayEmployeeCommission());
    }
}
BENCHMARK(BM_PayEmployeeCommission)->Unit(benchmark::kMillisecond);

void BM_PayCommissionsRawPrepared(benchmark::State& state) {
    UnpaidCommissions data;
    sqlite3* h = data.db->nativeHandle();
    // The statements are prepared once, before the loop, and reused through reset, so preparing
    // them is not part of the timing.
    auto prepare = [h](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        return st;
    };
    sqlite3_stmt* employees =
        prepare("SELECT DISTINCT ContactID, EmployeeName FROM vwQTVEmployeeCommission WHERE Paid = 0");
    sqlite3_stmt* commissions = prepare(
        "SELECT DocumentCommissionID, Description, Amount FROM vwQTVEmployeeCommission WHERE Paid = 0 AND ContactID = "
        "?");
    // The document is written under module 44, the value reset() deletes by, so the rows of this
    // benchmark are taken away in the same way as those of PayEmployeeCommission.
    sqlite3_stmt* document = prepare(
        "INSERT INTO docDocument (ModuleID, DocumentTypeID, DocRecipientID, ContactID, Title, DateDocument, "
        "CurrencyID, "
        "OwnedBusinessEntityID, CreatedBy, CreatedOn) VALUES (44, 41, 7, ?, ?, datetime('now'), 3, 1, 1, "
        "datetime('now'))");
    sqlite3_stmt* line = prepare(
        "INSERT INTO docDocumentItem (DocumentID, Description, Quantity, UnitPrice, Total, LineNumber) VALUES (?, ?, "
        "1, "
        "?, ?, ?)");
    sqlite3_stmt* link =
        prepare("UPDATE docDocumentCommission SET DestinationDocumentID = ? WHERE DocumentCommissionID = ?");
    for (auto _ : state) {
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
        struct Employee {
            sqlite3_int64 contact;
            std::string name;
        };
        // The employees are read to the end before anything is written, because the payments
        // change the commissions that the Paid = 0 condition selects from. The name is copied into
        // a std::string since SQLite's text pointer is valid only until the next step or reset.
        std::vector<Employee> list;
        while (sqlite3_step(employees) == SQLITE_ROW)
            list.push_back(
                {sqlite3_column_int64(employees, 0), reinterpret_cast<const char*>(sqlite3_column_text(employees, 1))});
        sqlite3_reset(employees);
        for (const Employee& e : list) {
            // With no transaction open, SAVEPOINT starts one, and releasing this outermost
            // savepoint commits it. That gives one transaction per employee.
            sqlite3_exec(h, "SAVEPOINT pay", nullptr, nullptr, nullptr);
            const std::string title = "Pago de comisiones (" + e.name + ")";
            sqlite3_bind_int64(document, 1, e.contact);
            sqlite3_bind_text(document, 2, title.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(document);
            sqlite3_reset(document);
            // Must be read before the lines are inserted, as each insert replaces the last rowid.
            const sqlite3_int64 id = sqlite3_last_insert_rowid(h);
            sqlite3_bind_int64(commissions, 1, e.contact);
            int n = 0;
            while (sqlite3_step(commissions) == SQLITE_ROW) {
                const double amount = sqlite3_column_double(commissions, 2);
                sqlite3_bind_int64(line, 1, id);
                // The text belongs to the commissions cursor and is gone at its next step;
                // SQLITE_TRANSIENT makes SQLite take its own copy.
                sqlite3_bind_text(line, 2, reinterpret_cast<const char*>(sqlite3_column_text(commissions, 1)), -1,
                                  SQLITE_TRANSIENT);
                // The quantity is fixed at 1, so the same amount serves as unit price and as
                // total: a commission of 12 gives 1 x 12 = 12.
                sqlite3_bind_double(line, 3, amount);
                sqlite3_bind_double(line, 4, amount);
                sqlite3_bind_int(line, 5, ++n);
                sqlite3_step(line);
                sqlite3_reset(line);
                // Points the commission at its payment document, the column that reset() sets back
                // to null.
                sqlite3_bind_int64(link, 1, id);
                sqlite3_bind_int64(link, 2, sqlite3_column_int64(commissions, 0));
                sqlite3_step(link);
                sqlite3_reset(link);
            }
            // Ends the read before the savepoint is released, so that no open cursor keeps the
            // read transaction alive past the commit.
            sqlite3_reset(commissions);
            sqlite3_exec(h, "RELEASE pay", nullptr, nullptr, nullptr);
        }
    }
    // The statements have to be finalized while the connection still exists; data, which owns it,
    // is destroyed after this line.
    for (sqlite3_stmt* st : {employees, commissions, document, line, link}) sqlite3_finalize(st);
}
BENCHMARK(BM_PayCommissionsRawPrepared)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
