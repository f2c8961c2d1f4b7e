// The lists the editor loads when it sets up its line grid: the company's 10,000 suppliers
// (clsBusinessEntities::LoadSupplier) and 20,000 contacts (clsContacts::Load), against stepping
// the same SELECT with raw prepared SQLite statements and reading every column into values.
// The database is in memory.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

#include "EngineAccess.h"
#include "clsBusinessEntities.h"
#include "clsContacts.h"
#include "platform/db/Migrations.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "runtime/Variant.h"

namespace {

constexpr int kSuppliers = 10000;
constexpr int kContacts = 20000;

struct Database {
    Database() {
        db = engine::DataLayer::open(":memory:");
        platform::db::applyMigrations(db->nativeHandle());
        engine::Session session;
        session.UserID = 1;
        session.OwnedBusinessEntityID = 1;
        eng = engine::Engine::create(db, session);
        model::useEngine(eng);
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
            const std::string name = "Proveedor " + std::to_string((n * 7919) % kSuppliers) + " SA de CV";
            sqlite3_reset(party);
            sqlite3_bind_int(party, 1, id);
            sqlite3_bind_text(party, 2, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(party, 3, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(party);
            sqlite3_reset(supplier);
            sqlite3_bind_int(supplier, 1, id);
            sqlite3_step(supplier);
        }
        for (int n = 0; n < kContacts; ++n) {
            const std::string first = "Nombre" + std::to_string((n * 104729) % kContacts);
            sqlite3_reset(contact);
            sqlite3_bind_int(contact, 1, 1000 + n);
            sqlite3_bind_text(contact, 2, first.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(contact, 3, "Pérez", -1, SQLITE_STATIC);
            sqlite3_bind_text(contact, 4, "Gómez", -1, SQLITE_STATIC);
            sqlite3_step(contact);
        }
        sqlite3_finalize(party);
        sqlite3_finalize(supplier);
        sqlite3_finalize(contact);
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    ~Database() { model::useEngine(nullptr); }

    std::shared_ptr<engine::DataLayer> db;
    std::shared_ptr<engine::Engine> eng;
};

// Steps a prepared SELECT and reads every column of every row into values; returns the rows.
std::size_t stepAll(sqlite3_stmt* st) {
    std::vector<std::vector<rt::Variant>> rows;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const int n = sqlite3_column_count(st);
        std::vector<rt::Variant> row;
        row.reserve(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: row.emplace_back(static_cast<std::int32_t>(sqlite3_column_int(st, i))); break;
                case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(st, i)); break;
                case SQLITE_TEXT:
                    row.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
                    break;
                default: row.emplace_back(rt::Variant::null()); break;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows.size();
}

void BM_LoadSupplier(benchmark::State& state) {
    Database d;
    for (auto _ : state) {
        model::clsBusinessEntities list;
        list.LoadSupplier(true);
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
        sqlite3_reset(st);
        sqlite3_bind_int(st, 1, 1);
        if (stepAll(st) != kSuppliers) state.SkipWithError("rows lost");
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
        if (stepAll(st) != kContacts + 1) state.SkipWithError("rows lost");
    }
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_LoadContactsRawSqlite)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
