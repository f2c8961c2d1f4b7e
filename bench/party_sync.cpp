// The synchronisation of the parties a CFDi names: 1,000 new counterparts (natural-person
// customers with an address, ten rows each) in one transaction, against the same look-ups and
// rows as prepared SQLite statements; and 1,000 known counterparts (look-ups only).
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "cfdi/SynchronizeBusinessEntityInfo.h"
#include "model/clsDocument.h"
#include "platform/engine/NameSplit.h"
#include "runtime/DateTime.h"

namespace {

// Also the row count the checks expect and the items credited to each iteration, so the three stay
// in step when it changes.
constexpr int kCounterparts = 1000;

// Gives each index its own key: 7 becomes PEGJ000007AB1, 13 characters plus the terminator in a
// buffer of 16. The same index yields the same key again, which is what lets a second pass find
// the parties of the first.
std::string rfcOf(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "PEGJ%06dAB1", i);
    return buf;
}

// A customer read from a CFDi: a person's RFC and name and the receiver's address.
void fill(model::clsDocument& d, int i) {
    d.DocRecipientID = 1;
    d.RFCReceptor = rfcOf(i);
    // The index sits inside the name, as in "Juan 7 Pérez López", so the names differ while the
    // name splitter gets the same shape each time.
    d.RazonSocialReceptor = "Juan " + std::to_string(i) + " Pérez López";
    d.RegimenFiscal = "General de Ley";
    d.ReceptorPais = "México";
    d.ReceptorEstado = "Jalisco";
    d.ReceptorColonia = "Americana";
    d.ReceptorCodigoPostal = "44160";
    d.ReceptorMunicipio = "Guadalajara";
    d.ReceptorCalle = "Libertad";
    d.ReceptorNoExterior = std::to_string(i);
}

// Handles kCounterparts documents, numbered upwards from the given index, as one unit of work, so
// the cost of the commit is spread over all of them. Running it twice with the same start on one
// database turns the second run into look-ups.
void synchronise(engine::DataLayer& db, int from) {
    engine::Transaction unit(db);
    for (int i = from; i < from + kCounterparts; ++i) {
        // A fresh document each time, so nothing set for one counterpart can reach the next.
        model::clsDocument d;
        fill(d, i);
        benchmark::DoNotOptimize(cfdi::SynchronizeBusinessEntityInfo(d));
    }
    unit.commit();
}

void BM_SynchronizeNewCounterparts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Each iteration needs an empty database of its own; on a reused one the parties would be
        // found and the inserts skipped. It is built while the clock is stopped.
        bench::ModelDatabase m;
        state.ResumeTiming();
        synchronise(*m.db, 0);
        state.PauseTiming();
        // Expects exactly one row per counterpart, which relies on this table being empty in a new
        // database.
        if (m.db->ExecuteScalar("SELECT COUNT(*) FROM orgContactMainInfo").toLong() != kCounterparts)
            state.SkipWithError("not every counterpart was written");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCounterparts);
}

void BM_SynchronizeKnownCounterparts(benchmark::State& state) {
    bench::ModelDatabase m;
    // The untimed first pass creates the parties, so the loop below meets only known ones.
    synchronise(*m.db, 0);
    for (auto _ : state) synchronise(*m.db, 0);
    // The 2 stands for parties this function does not create, so the total must be 1,002. Checking
    // once after the loop is enough, because a party duplicated in any round would still be
    // counted.
    if (m.db->ExecuteScalar("SELECT COUNT(*) FROM orgBusinessEntity").toLong() != kCounterparts + 2)
        state.SkipWithError("a known counterpart was created again");
    state.SetItemsProcessed(state.iterations() * kCounterparts);
}

// ---- The same work as prepared statements ------------------------------------------------------

struct Statement {
    // Ties a prepared statement to a scope: prepared here, finalized by the destructor. The
    // binders return the object itself, so a whole bind-and-run fits in one chained expression.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    Statement& text(int i, const std::string& v) {
        // Empty text is stored as NULL. Other text is copied by SQLite (SQLITE_TRANSIENT), so the
        // string passed in need not outlive the call.
        if (v.empty())
            sqlite3_bind_null(st, i);
        else
            sqlite3_bind_text(st, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& number(int i, sqlite3_int64 v) {
        sqlite3_bind_int64(st, i, v);
        return *this;
    }
    // Runs the statement; the first column of its first row (0 when none).
    sqlite3_int64 run() {
        // One step is enough for both uses: an insert or update completes in it, and a look-up
        // needs only its first row. The column is read before the reset, which would invalidate
        // it. Callers treat 0 as "not found", so real ids must not be 0.
        sqlite3_int64 out = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int64(st, 0) : 0;
        // Leaves the statement ready for the next counterpart and no longer holding a read open;
        // with the bindings cleared, a parameter left unset next time is NULL and not the previous
        // party's value.
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        return out;
    }
    sqlite3_stmt* st = nullptr;
};

// Does look-up, then insert if missing, for each counterpart, inside one transaction. A new one
// takes eight inserts and two updates. The statements are prepared once per call, so their
// preparation is part of the timed work but is shared by all the counterparts.
void rawSynchronise(sqlite3* db) {
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // Searches by the number held in orgBusinessEntityMainInfo, so a company can be found again
    // only once addMainInfo has written its row. A deleted company does not match.
    Statement findCompany(db,
                          "SELECT BusinessEntityID FROM orgBusinessEntityMainInfo WHERE OfficialNumber=? AND "
                          "EXISTS (SELECT 1 FROM orgBusinessEntity AS b WHERE b.BusinessEntityID = "
                          "orgBusinessEntityMainInfo.BusinessEntityID AND b.DeletedOn IS NULL)");
    Statement addCompany(db,
                         "INSERT INTO orgBusinessEntity (OfficialName, BusinessEntityTypeID, CountryID, LanguageID, "
                         "CompanyTypeName, CreatedOn, CreatedBy) VALUES (?, 2, 412, 3, ?, ?, 1)");
    Statement findContact(db,
                          "SELECT ContactID FROM orgContactMainInfo WHERE OfficialNumber=? AND ContactID IN "
                          "(SELECT ContactID FROM orgContact AS c WHERE c.ContactID = orgContactMainInfo.ContactID AND "
                          "DeletedOn IS NULL)");
    Statement addContact(db,
                         "INSERT INTO orgContact (FirstName, LastNameFather, LastNameMother, GenderID, "
                         "CountryCityzenshipID, NationalityID, LanguageID, CreatedOn, CreatedBy) VALUES (?, ?, ?, 1, "
                         "412, 412, 3, ?, 1)");
    Statement findCustomer(db,
                           "SELECT CustomerID FROM orgCustomer WHERE DeletedOn IS NULL AND OwnedBusinessEntityID=1 "
                           "AND BusinessEntityID=?");
    Statement taxType(db, "SELECT TaxTypeID FROM engTaxType WHERE DefaultTax<>0");
    Statement addCustomer(db,
                          "INSERT INTO orgCustomer (CustomerTypeID, TaxTypeID, OwnedBusinessEntityID, "
                          "BusinessEntityID, CurrencyID, CreatedOn, CreatedBy) VALUES (1, ?, 1, ?, 3, ?, 1)");
    Statement findKey(db,
                      "SELECT 1 FROM orgIdentificationKey WHERE DeletedOn IS NULL AND IdentificationTypeID=1 AND "
                      "BusinessEntityID=?");
    Statement addKey(db,
                     "INSERT INTO orgIdentificationKey (BusinessEntityID, IdentificationTypeID, IdentificationName, "
                     "IdentificationValue, IsMainIdentification, CreatedOn, CreatedBy) VALUES (?, 1, 'R.F.C.', ?, -1, "
                     "?, 1)");
    Statement addMainInfo(db, "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (?, ?)");
    Statement findAddress(db,
                          "SELECT AddressID FROM orgAddress WHERE DeletedOn IS NULL AND AddressTypeID=1 AND "
                          "BusinessEntityID=?");
    Statement addAddress(db,
                         "INSERT INTO orgAddress (BusinessEntityID, AddressTypeID, AddressName, IsMainAddress) "
                         "VALUES (?, 1, 'Dirección fiscal', -1)");
    Statement addDetail(db,
                        "INSERT INTO orgAddressDetail (CountryID, StateProvince, City, ZipCode, Municipality, Street, "
                        "ExtNumber, IntNumber) VALUES (412, ?, ?, ?, ?, ?, ?, ?)");
    // The address row is inserted before its detail exists, so the detail's id is filled in
    // afterwards.
    Statement link(db, "UPDATE orgAddress SET AddressDetailID=? WHERE AddressID=?");
    Statement fiscal(
        db,
        "UPDATE orgBusinessEntityMainInfo SET OfficialNumber=?, AddressFiscalDetailID=?, "
        "AddressFiscalName='Dirección fiscal', AddressFiscalCountryName=?, AddressFiscalCountryCode='MEX', "
        "AddressFiscalStateProvince=?, AddressFiscalCity=?, AddressFiscalZipCode=?, "
        "AddressFiscalMunicipality=?, AddressFiscalStreet=?, AddressFiscalExtNumber=?, "
        "AddressFiscalIntNumber=? WHERE BusinessEntityID=?");
    Statement contactInfo(db,
                          "INSERT INTO orgContactMainInfo (ContactID, OfficialNumber, StateProvince, City, ZipCode, "
                          "Municipality, Street, ExtNumber, IntNumber) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (int i = 0; i < kCounterparts; ++i) {
        model::clsDocument d;
        fill(d, i);
        // One timestamp per counterpart, shared by the company, contact, customer and key rows.
        const std::string now = rt::isoDateTime(rt::Now());
        const std::string& rfc = d.RFCReceptor;
        sqlite3_int64 company = findCompany.text(1, rfc).run();
        if (company == 0) {
            addCompany.text(1, d.RazonSocialReceptor).text(2, d.RegimenFiscal).text(3, now).run();
            // Must be read straight after the insert, since the next insert on this connection
            // replaces the value.
            company = sqlite3_last_insert_rowid(db);
        }
        sqlite3_int64 contact = findContact.text(1, rfc).run();
        if (contact == 0) {
            // The name is split only when a contact has to be created; a known contact skips that
            // cost.
            const engine::NameParts p = engine::splitPersonalName(d.RazonSocialReceptor);
            addContact.text(1, p.FirstName).text(2, p.LastNameFather).text(3, p.LastNameMother).text(4, now).run();
            contact = sqlite3_last_insert_rowid(db);
        }
        if (findCustomer.number(1, company).run() == 0)
            addCustomer.number(1, taxType.run()).number(2, company).text(3, now).run();
        // The key and the main-info row are written together. The fiscal update further down
        // changes that row by company id, so it would match nothing if the row were absent.
        if (findKey.number(1, company).run() == 0) {
            addKey.number(1, company).text(2, rfc).text(3, now).run();
            addMainInfo.number(1, company).text(2, rfc).run();
        }
        // An address already present ends the work here, so the detail, the fiscal columns and the
        // contact's main info are written only along with a new address.
        if (findAddress.number(1, company).run() != 0) continue;
        addAddress.number(1, company).run();
        // Saved before addDetail runs, because that insert moves the last rowid on to the detail;
        // the link below needs both ids.
        const sqlite3_int64 address = sqlite3_last_insert_rowid(db);
        addDetail.text(1, d.ReceptorEstado)
            .text(2, d.ReceptorColonia)
            .text(3, d.ReceptorCodigoPostal)
            .text(4, d.ReceptorMunicipio)
            .text(5, d.ReceptorCalle)
            .text(6, d.ReceptorNoExterior)
            .text(7, d.ReceptorNoInterior)
            .run();
        const sqlite3_int64 detail = sqlite3_last_insert_rowid(db);
        link.number(1, detail).number(2, address).run();
        // Parameter 11 is the company in the WHERE clause; the ten before it follow the order of
        // the SET list, so a column added there shifts the numbers after it.
        fiscal.text(1, rfc)
            .number(2, detail)
            .text(3, d.ReceptorPais)
            .text(4, d.ReceptorEstado)
            .text(5, d.ReceptorColonia)
            .text(6, d.ReceptorCodigoPostal)
            .text(7, d.ReceptorMunicipio)
            .text(8, d.ReceptorCalle)
            .text(9, d.ReceptorNoExterior)
            .text(10, d.ReceptorNoInterior)
            .number(11, company)
            .run();
        contactInfo.number(1, contact)
            .text(2, rfc)
            .text(3, d.ReceptorEstado)
            .text(4, d.ReceptorColonia)
            .text(5, d.ReceptorCodigoPostal)
            .text(6, d.ReceptorMunicipio)
            .text(7, d.ReceptorCalle)
            .text(8, d.ReceptorNoExterior)
            .text(9, d.ReceptorNoInterior)
            .run();
    }
    // Every run() has reset its statement by now, so none is still active when the transaction
    // commits.
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Keeps the same steps outside the clock and the same row check as the data layer's benchmark, so
// the two times can be compared.
void BM_RawNewCounterparts(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        bench::ModelDatabase m;
        state.ResumeTiming();
        rawSynchronise(m.db->nativeHandle());
        state.PauseTiming();
        if (m.db->ExecuteScalar("SELECT COUNT(*) FROM orgContactMainInfo").toLong() != kCounterparts)
            state.SkipWithError("not every counterpart was written");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCounterparts);
}

}  // namespace

// Registration order is run order: the two creation benchmarks come next to each other in the
// report, followed by the look-up one.
BENCHMARK(BM_SynchronizeNewCounterparts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawNewCounterparts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynchronizeKnownCounterparts)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
