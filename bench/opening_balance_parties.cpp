// The customers' and suppliers' phase of the opening-balance import: 5,000 staged customer rows
// over 100,000 open stamped invoices (20 per customer, each row covering about half of its
// customer's balance, so that half the invoices are paid down or off), run through
// ApplyPartyOpeningBalances (the data layer, the operation records and the payment rows);
// beside it the same reading, matching and writing with raw prepared SQLite statements. Each
// iteration runs in a transaction rolled back afterwards, so every one starts from the same rows.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchDatabase.h"
#include "finance/ApplyPartyOpeningBalances.h"
#include "finance/OpeningBalanceModules.h"

namespace {

// Together with the invoices per customer this gives 5,000 x 20 = 100,000 documents.
constexpr int kCustomers = 5000;
constexpr int kInvoicesPerCustomer = 20;

// The fill stores this text both as the customer's OfficialNumber and as the RFC of the staged
// row; the matching joins the two by it. Customer 1 gets RFC100001.
std::string openingRFC(int customer) { return "RFC" + std::to_string(100000 + customer); }

struct OpenInvoices : bench::ModelDatabase {
    OpenInvoices() {
        // The fill is one transaction, so its several hundred thousand rows' worth of inserts do
        // not each pay for a commit.
        engine::Transaction unit(*db);
        // Runs on across customers, so document ids are unique: customer 1 owns 1 to 20, customer
        // 2 owns 21 to 40.
        int document = 0;
        for (int c = 1; c <= kCustomers; ++c) {
            // Party ids start at 1001, clear of entity 1, which owns the documents.
            const std::int32_t party = 1000 + c;
            db->ExecuteNonQuery("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (?, ?)",
                                {rt::Variant(party), rt::Variant("Cliente " + std::to_string(c))});
            db->ExecuteNonQuery(
                "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (?, ?)",
                {rt::Variant(party), rt::Variant(openingRFC(c))});
            double total = 0;
            for (int i = 0; i < kInvoicesPerCustomer; ++i) {
                ++document;
                // Amounts go from 100 to 136: document 36 gets 136 and document 37 gets 100.
                const double amount = 100 + (document % 37);
                total += amount;
                // Each invoice starts wholly open, with nothing paid and its balance equal to its
                // total. Dates fall on the 15th of months 1 to 12 and then start over, so i = 0
                // and i = 12 are both in January and the document id has to settle their order.
                db->ExecuteNonQuery(
                    "INSERT INTO docDocument (DocumentID, OwnedBusinessEntityID, BusinessEntityID, ModuleID, "
                    "DocumentTypeID, DocRecipientID, DateDocument, Total, TotalPaid, Balance) VALUES (?, 1, ?, 21, 5, "
                    "1, "
                    "?, ?, 0, ?)",
                    {rt::Variant(document), rt::Variant(party),
                     rt::Variant("2026-" + std::string(1 + i % 12 < 10 ? "0" : "") + std::to_string(1 + i % 12) +
                                 "-15 00:00:00"),
                     rt::Variant(amount), rt::Variant(amount)});
                // The fiscal folio is what makes an invoice count as stamped in the raw matching
                // below.
                db->ExecuteNonQuery("INSERT INTO docDocumentCFD (DocumentID, CFDIFolioFiscal) VALUES (?, ?)",
                                    {rt::Variant(document), rt::Variant("UUID-" + std::to_string(document))});
            }
            // The staged balance is half of what the customer owes: customer 1 has invoices of 101
            // to 120, in total 2210, and a row of 1105. Its date comes after the last invoice, so
            // the date rule excludes none.
            db->ExecuteNonQuery(
                "INSERT INTO ImportSaldosInicialesCliente (RFC, RazonSocial, SinXML, ConXML, FechaSaldo) VALUES (?, ?, "
                "0, "
                "?, '2026-12-31')",
                {rt::Variant(openingRFC(c)), rt::Variant("Cliente " + std::to_string(c)), rt::Variant(total / 2)});
        }
        unit.commit();
    }
};

void BM_PartyPhase(benchmark::State& state) {
    OpenInvoices data;
    // Read once outside the timed loop, so the passes measure the phase itself.
    const finance::OpeningBalanceModules modules = finance::openingBalanceModules(*data.db);
    for (auto _ : state) {
        engine::Transaction unit(*data.db);
        finance::ApplyPartyOpeningBalances(*data.eng, modules);
        // Undoes the payments of this pass; otherwise the next one would find the balances already
        // brought down and have less to do.
        unit.rollback();
    }
}
BENCHMARK(BM_PartyPhase)->Unit(benchmark::kMillisecond)->Iterations(2);

// The same phase on raw statements: the open invoices and the rows read, the same matching by
// kind and RFC, the documents updated, one operation per row with payments, the payments written.
struct RawStatement {
    // Owns one prepared statement, so it must not be copied: two destructors would finalize the
    // same pointer. SQL that fails to compile leaves st null, which sqlite3_finalize accepts.
    RawStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~RawStatement() { sqlite3_finalize(st); }
    sqlite3_stmt* st = nullptr;
};

void BM_RawPartyMatching(benchmark::State& state) {
    // Declared before the statements, so it is destroyed after them and the connection outlives
    // what was prepared on it.
    OpenInvoices data;
    sqlite3* db = data.db->nativeHandle();
    // The order puts the newest invoice of each party first, which the matching depends on. The
    // LEFT JOIN keeps invoices without a stamp row; their folio is NULL and they are skipped
    // later.
    RawStatement documents(
        db,
        "SELECT d.DocRecipientID, m.OfficialNumber, d.DateDocument, d.DocumentID, d.BusinessEntityID, d.Total, "
        "d.TotalPaid, d.Balance, c.CFDIFolioFiscal FROM ((docDocument AS d INNER JOIN orgBusinessEntityMainInfo AS m "
        "ON d.BusinessEntityID = m.BusinessEntityID) LEFT JOIN docDocumentCFD AS c ON d.DocumentID = c.DocumentID) "
        "INNER JOIN vwQTVDocumentMainParameters AS p ON d.ModuleID = p.ModuleID WHERE p.FinancialAffectation <> 0 AND "
        "d.DeletedOn IS NULL AND d.CancelledOn IS NULL AND d.OwnedBusinessEntityID = 1 ORDER BY d.DocRecipientID, "
        "m.OfficialNumber, d.DateDocument DESC, d.DocumentID DESC");
    RawStatement rows(db, "SELECT RFC, ConXML, FechaSaldo FROM ImportSaldosInicialesCliente ORDER BY ID");
    RawStatement update(db, "UPDATE docDocument SET TotalPaid = ?, Balance = ?, StatusPaidID = ? WHERE DocumentID = ?");
    RawStatement operation(db,
                           "INSERT INTO docFinancialOperation (OwnedBusinessEntityID, ModuleID, DocumentTypeID, "
                           "DocRecipientID, DebitCreditCoef, BusinessEntityID, DateOperation, CurrencyID, Description, "
                           "Amount, FinancialEntityAmount, Rate, AmountRate) VALUES (1, 248, 31, 1, -1, ?, ?, 3, "
                           "'Saldos iniciales', ?, ?, 1, ?)");
    RawStatement payment(
        db,
        "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, DateOperation, Amount, Rate, "
        "AmountPaidCurrency, PartialityNumber) VALUES (?, ?, ?, ?, 1, ?, 0)");
    // Working copy of an open invoice: the matching changes paid and balance here, and the table
    // is updated from it at the end of the pass.
    struct Doc {
        std::int32_t id, party;
        std::string day;
        double total, paid, balance;
        bool stamped;
    };
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        std::vector<Doc> docs;
        // Maps recipient kind and RFC, joined by a separator character, to positions in docs.
        // Positions stay valid while docs grows, where pointers would not, and they keep the
        // newest-first order of the query.
        std::unordered_map<std::string, std::vector<std::size_t>> byParty;
        while (sqlite3_step(documents.st) == SQLITE_ROW) {
            const auto* date = reinterpret_cast<const char*>(sqlite3_column_text(documents.st, 2));
            std::string day(date, 10);
            // The later dash goes first so that the position of the earlier one does not shift:
            // 2026-03-15 becomes 2026-0315 and then 20260315, a form that sorts by date when
            // compared as text.
            day.erase(7, 1);
            day.erase(4, 1);
            byParty[std::to_string(sqlite3_column_int(documents.st, 0)) + '\x1f' +
                    reinterpret_cast<const char*>(sqlite3_column_text(documents.st, 1))]
                .push_back(docs.size());
            // Must follow the index entry above, which took docs.size() as the position this
            // invoice is about to get.
            docs.push_back({sqlite3_column_int(documents.st, 3), sqlite3_column_int(documents.st, 4), day,
                            sqlite3_column_double(documents.st, 5), sqlite3_column_double(documents.st, 6),
                            sqlite3_column_double(documents.st, 7),
                            sqlite3_column_type(documents.st, 8) != SQLITE_NULL});
        }
        sqlite3_reset(documents.st);
        while (sqlite3_step(rows.st) == SQLITE_ROW) {
            const std::string RFC = reinterpret_cast<const char*>(sqlite3_column_text(rows.st, 0));
            // The balance that should stay open, not the amount to pay. Payments are made for
            // whatever the party owes beyond it.
            double remaining = sqlite3_column_double(rows.st, 1);
            std::string date = reinterpret_cast<const char*>(sqlite3_column_text(rows.st, 2));
            std::string rowDay = date;
            rowDay.erase(7, 1);
            rowDay.erase(4, 1);
            std::vector<std::pair<std::int32_t, double>> paid;
            double amount = 0;
            std::int32_t party = 0;
            // Looks at kind 1 alone. An RFC without invoices yields an empty list, so its amount
            // stays 0 and the row is passed over.
            for (const std::size_t i : byParty["1\x1f" + RFC]) {
                Doc& d = docs[i];
                if (!d.stamped || d.day > rowDay) continue;
                // An invoice that fits in what remains, within half a cent, stays open whole and
                // uses up that much. The first that does not fit is paid down to the rest, and
                // older ones are paid off. With balances 120, 110 and 105 and a row of 150, the
                // first is left alone, the second is paid 80 and the third 105.
                if (d.balance - remaining < 0.005) {
                    remaining -= d.balance;
                } else {
                    const double pay = d.balance - remaining;
                    paid.emplace_back(d.id, pay);
                    amount += pay;
                    party = d.party;
                    d.paid += pay;
                    d.balance = d.total - d.paid;
                    remaining = 0;
                }
            }
            // Without payments there is no operation to record.
            if (amount < 0.005) continue;
            sqlite3_bind_int(operation.st, 1, party);
            sqlite3_bind_text(operation.st, 2, date.c_str(), -1, SQLITE_TRANSIENT);
            // Parameters 3 to 5 are the amount, the entity amount and the amount at the rate; they
            // are equal because the rate is 1.
            for (int k = 3; k <= 5; ++k) sqlite3_bind_double(operation.st, k, amount);
            sqlite3_step(operation.st);
            sqlite3_reset(operation.st);
            // Must be read before the payments are inserted, since each of those inserts changes
            // the last row id.
            const auto op = static_cast<std::int32_t>(sqlite3_last_insert_rowid(db));
            for (const auto& [doc, pay] : paid) {
                sqlite3_bind_int(payment.st, 1, doc);
                sqlite3_bind_int(payment.st, 2, op);
                sqlite3_bind_text(payment.st, 3, date.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_double(payment.st, 4, pay);
                sqlite3_bind_double(payment.st, 5, pay);
                sqlite3_step(payment.st);
                sqlite3_reset(payment.st);
            }
        }
        sqlite3_reset(rows.st);
        // Writes back every invoice read, changed or not, so a pass makes 100,000 updates.
        for (const Doc& d : docs) {
            sqlite3_bind_double(update.st, 1, d.paid);
            sqlite3_bind_double(update.st, 2, d.balance);
            // Status 1 means nothing is left to pay, 3 that nothing has been paid and 2 that a
            // part has. The 80 paid on 110 above leaves 30 and gives 2.
            sqlite3_bind_int(update.st, 3, d.balance < 0.005 ? 1 : (d.paid < 0.005 ? 3 : 2));
            sqlite3_bind_int(update.st, 4, d.id);
            sqlite3_step(update.st);
            sqlite3_reset(update.st);
        }
        // Puts the tables back as the fill left them, so each pass meets the same open balances.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        benchmark::DoNotOptimize(docs.size());
    }
}
BENCHMARK(BM_RawPartyMatching)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
