// The voucher-status rebuild over 50,000 documents (one journal voucher for each second
// document, one payment for each third): RefreshAllPolizasPorDocumentID (the delete and the
// insert from vwAccPolizasDocumentID_Source through the data layer, in one transaction) against
// the same delete and INSERT ... SELECT run raw on SQLite in one transaction.
#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <stdexcept>
#include <string>

#include "BenchDatabase.h"
#include "accounting/AccountingVouchers.h"

namespace {

// With this count the even ids give 25,000 vouchers and the multiples of three give 16,666
// payments.
constexpr int kDocuments = 50000;

// The message is read from the same connection straight after the failing call, since a later call
// on it would replace the text.
void voucherRun(sqlite3* db, const std::string& sql) {
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The constructor fills the tables inside one transaction, so SQLite does not commit each insert
// by itself.
struct VoucherData {
    bench::ModelDatabase m;
    VoucherData() {
        sqlite3* db = m.db->nativeHandle();
        const std::string n = std::to_string(kDocuments);
        voucherRun(db, "BEGIN");
        // The recursive query counts from 1 and stops when i reaches n; the WHERE on i is what
        // ends it.
        voucherRun(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
                           ") INSERT INTO docDocument (DocumentID, DocumentTypeID, OwnedBusinessEntityID) "
                           "SELECT i, 5, 1 FROM n");
        // The document's id doubles as voucher id and number, so the next inserts can link rows
        // without a lookup. Document 2 gets a voucher, 3 a payment, 6 both and 1 neither.
        voucherRun(db,
                   "INSERT INTO accPoliza (PolizaID, Tipo, Ejercicio, Periodo, Num) "
                   "SELECT DocumentID, 3, 2026, 1, DocumentID FROM docDocument WHERE DocumentID % 2 = 0");
        voucherRun(db,
                   "INSERT INTO accPolizaTransaccion (PolizaTransaccionID, PolizaID) SELECT PolizaID, PolizaID "
                   "FROM accPoliza");
        // PolizaID is selected twice because the transaction and the document share the voucher's
        // number here.
        voucherRun(db,
                   "INSERT INTO accPolizaTransaccionComprobante (PolizaTransaccionID, DocumentID) "
                   "SELECT PolizaID, PolizaID FROM accPoliza");
        voucherRun(db,
                   "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID) "
                   "SELECT DocumentID, DocumentID FROM docDocument WHERE DocumentID % 3 = 0");
        voucherRun(db, "COMMIT");
    }
    int rows() {
        return static_cast<int>(m.db->ExecuteScalar("SELECT COUNT(*) FROM accPolizasPorDocumentID").toDouble());
    }
};

// The data is built on the first call and shared by both benchmarks, outside their timed loops.
VoucherData& voucherData() {
    static VoucherData d;
    return d;
}

void BM_RefreshAllPolizasPorDocumentID(benchmark::State& state) {
    VoucherData& d = voucherData();
    for (auto _ : state) accounting::rebuildPolizasPorDocumentID();
    state.counters["rows"] = d.rows();
}
BENCHMARK(BM_RefreshAllPolizasPorDocumentID)->Unit(benchmark::kMillisecond);

void BM_RawVoucherStatusInsert(benchmark::State& state) {
    VoucherData& d = voucherData();
    sqlite3* db = d.m.db->nativeHandle();
    for (auto _ : state) {
        voucherRun(db, "BEGIN IMMEDIATE");
        // The WHERE mirrors the rebuild's own statement. Without it SQLite could empty the table
        // by its truncate shortcut, and the two runs would no longer do comparable work.
        voucherRun(db, "DELETE FROM accPolizasPorDocumentID WHERE DocumentID IS NOT NULL");
        voucherRun(
            db,
            "INSERT INTO accPolizasPorDocumentID (DocumentID, PolizasPorGenerar, Diario, Ingreso, Egreso, Total, "
            "PolizasFaltante) SELECT DocumentID, PolizasPorGenerar, Diario, Ingreso, Egreso, Total, "
            "PolizasFaltante FROM vwAccPolizasDocumentID_Source");
        voucherRun(db, "COMMIT");
    }
    state.counters["rows"] = d.rows();
}
BENCHMARK(BM_RawVoucherStatusInsert)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
