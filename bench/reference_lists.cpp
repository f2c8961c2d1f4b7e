// The lists the editor loads when it sets up its line grid: the company's 10,000 suppliers
// (clsBusinessEntities::LoadSupplier) and 20,000 contacts (clsContacts::Load), against stepping
// the same SELECT with raw prepared SQLite statements and reading every column into values.
// The database is in memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "model/EngineAccess.h"
#include "model/clsBusinessEntities.h"
#include "model/clsContacts.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "runtime/Variant.h"

namespace {

// Each benchmark builds its own Database before its timed loop, so a pass measures only the load.
// The model benchmarks create an empty list on every pass and let the class run its query and
// build its objects. The raw ones prepare their SELECT once and rewind it on every pass. Both
// sides compare the row count with the constants below, so a load that drops rows is reported as
// an error instead of as a fast time.
constexpr int kSuppliers = 10000;
constexpr int kContacts = 20000;

struct Database : bench::ModelDatabase {
    // Fills the tables through the native handle in one transaction, which spares SQLite a commit
    // for each of the 40,000 inserts. Suppliers get ids 1000 to 10999 and contacts 1000 to 20999.
    Database() {
        sqlite3* h = db->nativeHandle();
        sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* party = nullptr;
        sqlite3_stmt* supplier = nullptr;
        sqlite3_stmt* contact = nullptr;
        sqlite3_prepare_v2(h,
                           "INSERT INTO orgBusinessEntity (BusinessEntityID, BusinessEntityTypeID, OfficialName, "
                           "CommercialName, CountryID, LanguageID, IsOwned, CreatedOn, CreatedBy) "
                           "VALUES (?, 3, ?, ?, 412, 3, 0, '2024-01-01 00:00:00', 1)",
                           -1, &party, nullptr);
        sqlite3_prepare_v2(h, "INSERT INTO orgSupplier (OwnedBusinessEntityID, BusinessEntityID) VALUES (1, ?)", -1,
                           &supplier, nullptr);
        sqlite3_prepare_v2(h,
                           "INSERT INTO orgContact (ContactID, FirstName, LastNameFather, LastNameMother, "
                           "CreatedOn, CreatedBy) VALUES (?, ?, ?, ?, '2024-01-01 00:00:00', 1)",
                           -1, &contact, nullptr);
        for (int n = 0; n < kSuppliers; ++n) {
            const int id = 1000 + n;
            // 7919 shares no factor with 10,000, so the remainders run through 0 to 9999 without a
            // repeat but out of order: n = 1 gives 7919 and n = 2 gives 5838. Names are therefore
            // unique and ORDER BY OfficialName has real sorting to do.
            const std::string name = "Proveedor " + std::to_string((n * 7919) % kSuppliers) + " SA de CV";
            sqlite3_reset(party);
            sqlite3_bind_int(party, 1, id);
            // SQLITE_TRANSIENT makes SQLite copy the text, because name is destroyed at the end of
            // each turn while the binding stays in the statement.
            sqlite3_bind_text(party, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(party, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(party);
            sqlite3_reset(supplier);
            // The same id goes into both tables, since the supplier query joins them on
            // BusinessEntityID.
            sqlite3_bind_int(supplier, 1, id);
            sqlite3_step(supplier);
        }
        for (int n = 0; n < kContacts; ++n) {
            // Scatters the names as above: n = 1 gives 4729. The largest product, 19999 * 104729 =
            // 2,094,475,271, still fits a 32-bit int; from n = 20506 on it would overflow, so
            // widen the type before raising kContacts that far.
            const std::string first = "Nombre" + std::to_string((n * 104729) % kContacts);
            sqlite3_reset(contact);
            sqlite3_bind_int(contact, 1, 1000 + n);
            sqlite3_bind_text(contact, 2, first.c_str(), -1, SQLITE_TRANSIENT);
            // A string literal lives as long as the program, so SQLITE_STATIC can spare the copy.
            sqlite3_bind_text(contact, 3, "Pérez", -1, SQLITE_STATIC);
            sqlite3_bind_text(contact, 4, "Gómez", -1, SQLITE_STATIC);
            sqlite3_step(contact);
        }
        sqlite3_finalize(party);
        sqlite3_finalize(supplier);
        sqlite3_finalize(contact);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
};

void BM_LoadSupplier(benchmark::State& state) {
    Database d;
    for (auto _ : state) {
        model::clsBusinessEntities list;
        list.LoadSupplier(true);
        // The list must hold 10,001 entries, one more than the raw query below returns for the
        // same data.
        if (list.Count() != kSuppliers + 1) state.SkipWithError("suppliers lost");
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * kSuppliers);
}
BENCHMARK(BM_LoadSupplier)->Unit(benchmark::kMillisecond);

void BM_LoadSupplierRawSqlite(benchmark::State& state) {
    Database d;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d.db->nativeHandle(),
                       "SELECT orgBusinessEntity.* FROM orgBusinessEntity INNER JOIN orgSupplier ON "
                       "orgBusinessEntity.BusinessEntityID = orgSupplier.BusinessEntityID WHERE "
                       "orgBusinessEntity.DeletedOn IS NULL AND orgSupplier.DeletedOn IS NULL AND "
                       "orgSupplier.OwnedBusinessEntityID=? ORDER BY OfficialName",
                       -1, &st, nullptr);
    for (auto _ : state) {
        // Rewinds the statement for another run; SQLite refuses to bind to a statement that has
        // been stepped and not reset.
        sqlite3_reset(st);
        sqlite3_bind_int(st, 1, 1);
        if (bench::stepAll(st) != kSuppliers) state.SkipWithError("rows lost");
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kSuppliers);
}
BENCHMARK(BM_LoadSupplierRawSqlite)->Unit(benchmark::kMillisecond);

void BM_LoadContacts(benchmark::State& state) {
    Database d;
    for (auto _ : state) {
        model::clsContacts list;
        list.Load();
        if (list.Count() != kContacts + 1) state.SkipWithError("contacts lost");
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_LoadContacts)->Unit(benchmark::kMillisecond);

void BM_LoadContactsRawSqlite(benchmark::State& state) {
    Database d;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(d.db->nativeHandle(),
                       "SELECT orgContact.*, ContactName FROM orgContact INNER JOIN vwQTVContactList ON "
                       "orgContact.ContactID=vwQTVContactList.ContactID ORDER BY ContactName",
                       -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_reset(st);
        // The raw query also expects 20,001 rows, so here, unlike with the suppliers, both sides
        // count the same extra one.
        if (bench::stepAll(st) != kContacts + 1) state.SkipWithError("rows lost");
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_LoadContactsRawSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
