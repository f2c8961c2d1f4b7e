// The payment engine of a document's payments tab: Load for a customer with 2,000 operations and
// 5,000 credit notes against the two raw SQLite queries over the same views, and Save of 1,000
// rows (500 operations, 500 credit notes, every link already stored) against raw prepared
// statements making the same writes. Seen from a financial operation: LoadDocuments for a
// customer with 5,000 invoices against the raw query over the same view, and SaveDocuments of
// 1,000 rows against raw prepared upserts of the same links and paid amounts.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "BenchDatabase.h"
#include "finance/clsPaymentTransactions.h"
#include "host/ModuleState.h"
#include "platform/ui/MessageService.h"

namespace {

// The fixtures' rows and the lists the benchmarks fill must agree on these ids.
// BM_RawSaveDocumentsUpserts writes the invoice module as a literal 21 inside its SQL, so a change
// of kInvoices has to be made there too.
constexpr std::int32_t kParty = 3;
constexpr std::int32_t kInvoices = 21;
constexpr std::int32_t kCreditNotes = 23;
constexpr std::int32_t kCollections = 248;

// Turns a row number into a date that exists in every month, since the day never passes 28. For i
// = 30 the month is 1 + 1 = 2 and the day 1 + 2 = 3, giving 2024-02-03. After 12 * 28 = 336 rows
// the dates start over at 2024-01-01, so larger fixtures hold many rows with equal dates.
std::string dayOf(int i) {
    char text[32];
    std::snprintf(text, sizeof text, "2024-%02d-%02d 10:00:00", 1 + (i / 28) % 12, 1 + i % 28);
    return text;
}

// A customer's open invoice, `operations` collections of the customer (every tenth in dollars,
// every `appliedEvery`-th applied to the invoice with 10) and `notes` credit notes with a balance
// (every `appliedEvery`-th used as payment of the invoice with 10).
struct PaymentDatabase : bench::ModelDatabase {
    PaymentDatabase(int operations, int notes, int appliedEvery) {
        // This state lives outside the database. The fixtures are function-local statics, so the
        // value set here stays in force for the benchmarks that run later, until the destructor
        // puts it back to 0 at program exit.
        document::moduleState().ModuleID = kInvoices;
        engine::Transaction tx(*db);
        // Returns the new document's id. The balance is derived from the other two amounts, so a
        // note of 100 with 10 paid is stored with 90.
        const auto insertDocument = [&](std::int32_t module, std::int32_t type, double total, double paid,
                                        const std::string& date) {
            db->ExecuteNonQuery(
                "INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DocumentTypeID, "
                "DocRecipientID, DateDocument, FolioPrefix, Folio, CurrencyID, Rate, Total, TotalPaid, Balance) "
                "VALUES (1, ?, ?, ?, 1, ?, 'NC', '1', 3, 1, ?, ?, ?)",
                {rt::Variant(kParty), rt::Variant(module), rt::Variant(type), rt::Variant(date), rt::Variant(total),
                 rt::Variant(paid), rt::Variant(total - paid)});
            return static_cast<std::int32_t>(db->lastInsertId());
        };
        // The total of 1e9 is far above the sum of the links of 10, so the invoice stays open. Its
        // date is later than any that dayOf can give, the last of those being 2024-12-28.
        invoice = insertDocument(kInvoices, 5, 1e9, 0, "2024-12-31 10:00:00");
        // One of `operation` and `paying` is passed as 0, which marks the side that does not pay.
        // BM_RawSaveUpserts tells the kinds of link apart by that zero.
        const auto addLink = [&](std::int32_t document, std::int32_t operation, std::int32_t paying) {
            db->ExecuteNonQuery(
                "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, PaymentWithDocumentID, Amount, "
                "AmountPaidCurrency, Rate, DateOperation) VALUES (?, ?, ?, 10, 10, 1, '2024-06-01 10:00:00')",
                {rt::Variant(document), rt::Variant(operation), rt::Variant(paying)});
            // The parameter list is built before this insert runs, so lastInsertId still gives the
            // id of the link just stored. The mirror row is tied to its link by that id, and the
            // raw save updates it by the same id.
            db->ExecuteNonQuery(
                "INSERT INTO docDocumentPaymentEspejo (DocumentPaymentID, DocumentID, FinancialOperationID, "
                "PaymentWithDocumentID, Amount, AmountPaidCurrency, Rate) VALUES (?, ?, ?, ?, 10, 10, 1)",
                {rt::Variant(static_cast<std::int32_t>(db->lastInsertId())), rt::Variant(document),
                 rt::Variant(operation), rt::Variant(paying)});
        };
        // Rows 0, 10, 20 and so on get currency 1 and the rest currency 3. With appliedEvery = 20
        // every applied operation therefore falls on a currency 1 row.
        for (int i = 0; i < operations; ++i) {
            db->ExecuteNonQuery(
                "INSERT INTO docFinancialOperation (OwnedBusinessEntityID, BusinessEntityID, ModuleID, "
                "DebitCreditCoef, Amount, CurrencyID, DateOperation, DocRecipientID, Rate, PaymentMethodID) "
                "VALUES (1, ?, ?, 1, 100, ?, ?, 1, 1, 3)",
                {rt::Variant(kParty), rt::Variant(kCollections), rt::Variant(i % 10 == 0 ? 1 : 3),
                 rt::Variant(dayOf(i))});
            // The id has to be taken before addLink, whose own inserts change lastInsertId.
            const auto id = static_cast<std::int32_t>(db->lastInsertId());
            if (i % appliedEvery == 0) addLink(invoice, id, 0);
        }
        for (int i = 0; i < notes; ++i) {
            // A note that is used starts with 10 paid, which matches the amount of the links
            // stored for it below.
            const std::int32_t note = insertDocument(kCreditNotes, 6, 100, i % appliedEvery == 0 ? 10 : 0, dayOf(i));
            // A used note needs two rows, one for each direction: the invoice paid with the note,
            // and the note paid with the invoice. An operation needs only one.
            if (i % appliedEvery == 0) {
                addLink(invoice, 0, note);
                addLink(note, 0, invoice);
            }
        }
        tx.commit();
    }
    ~PaymentDatabase() { document::moduleState().ModuleID = 0; }

    // Gives a new list with its filters set but no rows, so the caller has to load it. The values
    // must match what the constructor stored (party, currency 3, recipient 1), and the raw queries
    // repeat them as literals or bound values.
    finance::clsPaymentTransactions list() const {
        finance::clsPaymentTransactions l;
        l.BusinessEntityID = kParty;
        l.DocumentID = invoice;
        l.Coef = 1;
        l.CurrencyID = 3;
        l.DocRecipient = 1;
        l.CoefRefund = 1;
        return l;
    }

    std::int32_t invoice = 0;
    // The recorder is declared before `scoped` because members are built in declaration order and
    // destroyed in reverse, so it exists for as long as `scoped` refers to it. Benchmarks read its
    // count to detect a load that reported a message.
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped{messages};
};

// Built on the first call and then shared, because the library may call a benchmark function
// several times while it settles the number of iterations. With every 20th row applied, 100
// operations and 250 notes are linked, which makes 100 + 2 * 250 = 600 links.
PaymentDatabase& loadDatabase() {
    static PaymentDatabase d(2000, 5000, 20);
    return d;
}

// With appliedEvery = 1 each row is linked, so the 1,000 rows carry 500 + 2 * 500 = 1,500 links.
// BM_Save and BM_RawSaveUpserts both write to this same database.
PaymentDatabase& saveDatabase() {
    static PaymentDatabase d(500, 500, 1);
    return d;
}

void BM_Load(benchmark::State& state) {
    PaymentDatabase& d = loadDatabase();
    // Several fixtures stay alive at the same time, so the model classes are pointed at this one's
    // engine before they are used.
    model::useEngine(d.eng);
    for (auto _ : state) {
        // A new list in each iteration makes every load start from an empty one; its construction
        // is part of the measured time.
        finance::clsPaymentTransactions l = d.list();
        l.Load();
        if (l.Count() != 7000 || d.messages.count() != 0) state.SkipWithError("the load did not list every row");
        benchmark::DoNotOptimize(l.Count());
    }
}
BENCHMARK(BM_Load)->Unit(benchmark::kMillisecond);

// The two queries Load runs over the views, stepped into values.
void BM_RawLoadQueries(benchmark::State& state) {
    PaymentDatabase& d = loadDatabase();
    sqlite3* h = d.db->nativeHandle();
    // An operation is listed if it has an open balance or already pays this invoice. The DISTINCT
    // in the joined subquery keeps an operation with several links to the invoice from appearing
    // more than once.
    sqlite3_stmt* operations = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT b.* FROM vwQTVFinancePaymentFinancialOperationBalance AS b LEFT JOIN (SELECT DISTINCT "
                       "FinancialOperationID FROM docDocumentPayment WHERE DocumentID = ?1 AND FinancialOperationID > "
                       "0 AND DeletedOn IS NULL) AS p ON b.FinancialOperationID = p.FinancialOperationID WHERE "
                       "(b.OwnedBusinessEntityID = 1 AND b.DebitCreditCoef = 1 AND (b.DocRecipient = 1 OR "
                       "b.DocRecipient IS NULL) AND ABS(b.Balance) >= 0.01 AND b.BusinessEntityID = ?2) OR "
                       "p.FinancialOperationID IS NOT NULL ORDER BY b.DateOperation",
                       -1, &operations, nullptr);
    // Uses ?1 for the invoice and ?2 for the party, as the statement above does, so that one loop
    // can bind both. A note already used on the invoice is kept even when its balance has dropped
    // to 0.01 or less.
    sqlite3_stmt* documents = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT * FROM vwQTVFinancePaymentDocumentBalance WHERE (Balance > 0.01 OR DocumentID IN "
                       "(SELECT PaymentWithDocumentID FROM docDocumentPayment WHERE DocumentID = ?1 AND "
                       "PaymentWithDocumentID > 0)) AND DocCoef = -1 AND DocRecipient IN (1, 2) AND BusinessEntityID "
                       "= ?2 AND OwnedBusinessEntityID = 1 ORDER BY DateDocument",
                       -1, &documents, nullptr);
    for (auto _ : state) {
        std::size_t rows = 0;
        for (sqlite3_stmt* st : {operations, documents}) {
            // SQLite refuses to bind to a statement that has been stepped and not reset, so the
            // reset comes first. Both statements are prepared once, outside the measured loop.
            sqlite3_reset(st);
            sqlite3_bind_int(st, 1, d.invoice);
            sqlite3_bind_int(st, 2, kParty);
            rows += bench::stepAll(st);
        }
        // 2,000 operations plus 5,000 notes, the same count BM_Load checks, which shows that both
        // benchmarks read the same rows.
        if (rows != 7000) state.SkipWithError("the queries did not list every row");
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(operations);
    sqlite3_finalize(documents);
}
BENCHMARK(BM_RawLoadQueries)->Unit(benchmark::kMillisecond);

void BM_Save(benchmark::State& state) {
    PaymentDatabase& d = saveDatabase();
    model::useEngine(d.eng);
    finance::clsPaymentTransactions l = d.list();
    // Loading is done once, before the timed loop, so each iteration saves the same 1,000 rows
    // again and no read of the list is measured.
    l.Load();
    if (l.Count() != 1000 || d.messages.count() != 0) state.SkipWithError("the load did not list every row");
    for (auto _ : state) l.Save();
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

// The same writes through prepared statements: per operation its row and its payment-chain
// row, its link, the link's mirror and a log entry; per credit note both links with their
// mirrors and log entries and the note's paid amount.
void BM_RawSaveUpserts(benchmark::State& state) {
    PaymentDatabase& d = saveDatabase();
    sqlite3* h = d.db->nativeHandle();
    std::vector<std::pair<std::int32_t, std::int32_t>> operationLinks;  // operation, link
    std::vector<std::pair<std::int32_t, std::int32_t>> noteLinks;       // note, link
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "SELECT IFNULL(FinancialOperationID, 0), IFNULL(PaymentWithDocumentID, 0), "
                           "DocumentPaymentID, DocumentID FROM docDocumentPayment ORDER BY DocumentPaymentID",
                           -1, &st, nullptr);
        // IFNULL has turned missing ids into 0, so one test for > 0 finds the operation links.
        // What remains are note links in either direction. For a note with id 7, the row held by
        // the invoice is kept as (7, link) and the row held by the note as (-7, link). The minus
        // sign lets the write loop recognise the second kind.
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (sqlite3_column_int(st, 0) > 0)
                operationLinks.emplace_back(sqlite3_column_int(st, 0), sqlite3_column_int(st, 2));
            else if (sqlite3_column_int(st, 3) == d.invoice)
                noteLinks.emplace_back(sqlite3_column_int(st, 1), sqlite3_column_int(st, 2));
            else
                noteLinks.emplace_back(-sqlite3_column_int(st, 3), sqlite3_column_int(st, 2));
        }
        sqlite3_finalize(st);
    }
    // The caller owns the returned statement; all six are finalized at the end of the function.
    const auto prepare = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        return st;
    };
    sqlite3_stmt* operation = prepare(
        "UPDATE docFinancialOperation SET BusinessEntityID = ?1, TotalLetter = 'CIEN PESOS 00/100 M.N.' WHERE "
        "FinancialOperationID = ?2");
    // The conflict target requires a unique index over the two columns. An operation without a
    // chain row gets one, and later runs update it, so the table does not grow with the
    // iterations.
    sqlite3_stmt* chain = prepare(
        "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, Anexo20Ver) VALUES (0, ?1, '3.2') ON CONFLICT "
        "(DocumentID, FinancialOperationID) DO UPDATE SET Anexo20Ver = excluded.Anexo20Ver");
    sqlite3_stmt* link = prepare(
        "UPDATE docDocumentPayment SET DateOperation = '2024-06-01 10:00:00', Rate = 1, Amount = 10, "
        "AmountPaidCurrency = 10, PartialityNumber = 0 WHERE DocumentPaymentID = ?1");
    // Looks the row up by the link's id and not by an id of its own, so writeLink can pass the
    // same number to both updates.
    sqlite3_stmt* mirror = prepare(
        "UPDATE docDocumentPaymentEspejo SET DateOperation = '2024-06-01 10:00:00', Rate = 1, Amount = 10, "
        "AmountPaidCurrency = 10, PartialityNumber = 0 WHERE DocumentPaymentID = ?1");
    // This is a plain insert, so the log grows by 1,500 rows with each iteration, one for each
    // link.
    sqlite3_stmt* log = prepare(
        "INSERT INTO engTableLog (LogDate, UserID, Action, WhereText, LibraryName, ObjectName, ProcedureName) "
        "VALUES (datetime('now', 'localtime'), 1, 'Edit', 'docDocumentPayment.DocumentPaymentID=' || ?1, "
        "'Document', 'clsPaymentTransaction', 'Save')");
    // Adding 0 performs the write without changing the amount. SQLite computes the right-hand
    // sides from the row as it was before the update, so a note with 10 paid of 100 keeps a
    // balance of 90 however often this runs.
    sqlite3_stmt* paid = prepare(
        "UPDATE docDocument SET TotalPaid = TotalPaid + 0, Balance = Total - TotalPaid, StatusPaidID = 2 WHERE "
        "DocumentID = ?1");
    const auto run = [](sqlite3_stmt* st, std::int32_t a, std::int32_t b = 0) {
        sqlite3_reset(st);
        sqlite3_bind_int(st, 1, a);
        // The second value is bound only where the statement has a second parameter. Of the six,
        // only `operation` has one, and the others ignore `b`.
        if (sqlite3_bind_parameter_count(st) > 1) sqlite3_bind_int(st, 2, b);
        sqlite3_step(st);
    };
    const auto writeLink = [&](std::int32_t id) {
        run(link, id);
        run(mirror, id);
        run(log, id);
    };
    // One iteration steps 6,000 statements: three for each of the 1,500 links, two more for each
    // of the 500 operations, and one paid amount for each of the 500 notes.
    for (auto _ : state) {
        // Takes the write lock at once and puts all the writes under a single commit; without it
        // SQLite would commit after every statement.
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const auto& [op, id] : operationLinks) {
            run(operation, kParty, op);
            run(chain, op);
            writeLink(id);
        }
        for (const auto& [note, id] : noteLinks) {
            writeLink(id);
            // Each note occurs twice in noteLinks, once with each sign. Acting only on the
            // negative entry updates its paid amount once, and the sign is turned back to get the
            // document id.
            if (note < 0) run(paid, -note);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    for (sqlite3_stmt* st : {operation, chain, link, mirror, log, paid}) sqlite3_finalize(st);
}
BENCHMARK(BM_RawSaveUpserts)->Unit(benchmark::kMillisecond);

// ---- Seen from a financial operation -----------------------------------------------------------

// A customer with `invoices` open invoices of 100 (every tenth in dollars) and one collection of
// the customer that already pays every `linkedEvery`-th invoice with 10.
struct OperationDatabase : bench::ModelDatabase {
    OperationDatabase(int invoices, int linkedEvery) {
        engine::Transaction tx(*db);
        // Only the currency table gets the rate of 17; the invoices in currency 1 are themselves
        // stored with rate 1.
        db->ExecuteNonQuery("UPDATE engRefCurrency SET Rate = 17 WHERE CurrencyID = 1");
        db->ExecuteNonQuery(
            "INSERT INTO docFinancialOperation (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DebitCreditCoef, "
            "Amount, CurrencyID, DateOperation, DocRecipientID, Rate, PaymentMethodID) VALUES (1, ?, ?, 1, 1e9, 3, "
            "'2024-01-01 10:00:00', 1, 1, 3)",
            {rt::Variant(kParty), rt::Variant(kCollections)});
        // Taken before the invoices are inserted, since each of them changes lastInsertId. The
        // links below and list() both need this id.
        operation = static_cast<std::int32_t>(db->lastInsertId());
        for (int i = 0; i < invoices; ++i) {
            // TotalPaid is stored as 0 and Balance as 100 for linked invoices too; the 10 already
            // paid is recorded only in the link row.
            db->ExecuteNonQuery(
                "INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DocumentTypeID, "
                "DocRecipientID, DateDocument, FolioPrefix, Folio, CurrencyID, Rate, Total, TotalPaid, Balance) "
                "VALUES (1, ?, ?, 5, 1, ?, 'F', ?, ?, 1, 100, 0, 100)",
                {rt::Variant(kParty), rt::Variant(kInvoices), rt::Variant(dayOf(i)), rt::Variant(std::to_string(i)),
                 rt::Variant(i % 10 == 0 ? 1 : 3)});
            // The id of the invoice just inserted is read while the parameters are built, before
            // the link's own insert replaces it. No mirror rows are stored in this fixture.
            if (i % linkedEvery == 0)
                db->ExecuteNonQuery(
                    "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, PaymentWithDocumentID, Amount, "
                    "AmountPaidCurrency, Rate, DateOperation) VALUES (?, ?, 0, 10, 10, 1, '2024-06-01 10:00:00')",
                    {rt::Variant(static_cast<std::int32_t>(db->lastInsertId())), rt::Variant(operation)});
        }
        tx.commit();
    }

    // Identifies the paying side by FinancialOperationID and leaves DocumentID unset, the reverse
    // of PaymentDatabase::list.
    finance::clsPaymentTransactions list() const {
        finance::clsPaymentTransactions l;
        l.BusinessEntityID = kParty;
        l.Coef = 1;
        l.CurrencyID = 3;
        l.DocRecipient = 1;
        l.FinancialOperationID = operation;
        return l;
    }

    std::int32_t operation = 0;
};

OperationDatabase& operationLoadDatabase() {
    // 5,000 invoices with every 20th linked gives 250 links, so the load meets both linked and
    // unlinked invoices.
    static OperationDatabase d(5000, 20);
    return d;
}

void BM_LoadDocuments(benchmark::State& state) {
    OperationDatabase& d = operationLoadDatabase();
    model::useEngine(d.eng);
    // The same list is loaded again in every iteration. The count check would therefore also catch
    // a load that added its rows to those already there.
    finance::clsPaymentTransactions l = d.list();
    for (auto _ : state) {
        l.LoadDocuments();
        if (l.Count() != 5000) state.SkipWithError("the load did not list every invoice");
        benchmark::DoNotOptimize(l.Count());
    }
}
BENCHMARK(BM_LoadDocuments)->Unit(benchmark::kMillisecond);

// The query LoadDocuments runs over the view, stepped into values.
void BM_RawLoadDocumentsQuery(benchmark::State& state) {
    OperationDatabase& d = operationLoadDatabase();
    sqlite3* h = d.db->nativeHandle();
    // AND binds tighter than OR in this query, so an invoice already linked to the operation is
    // listed whatever its balance, party or authorization. The CASE lets through rows that do not
    // ask for authorization and otherwise needs one of the two flags.
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h,
                       "SELECT * FROM vwQTVFinancePaymentDocumentBalance WHERE DocumentID IN (SELECT DocumentID FROM "
                       "docDocumentPayment WHERE FinancialOperationID = ?1) OR (ABS(Balance) > 0.1 AND "
                       "OwnedBusinessEntityID = 1 AND BusinessEntityID = ?2 AND DocRecipient = 1 AND DocCoef = 1) AND "
                       "(CASE WHEN ShowAuthorization = 0 THEN 1 ELSE ABS(Authorized OR Authorized2) END) <> 0",
                       -1, &st, nullptr);
    for (auto _ : state) {
        sqlite3_reset(st);
        sqlite3_bind_int(st, 1, d.operation);
        sqlite3_bind_int(st, 2, kParty);
        const std::size_t rows = bench::stepAll(st);
        if (rows != 5000) state.SkipWithError("the query did not list every invoice");
        benchmark::DoNotOptimize(rows);
    }
    sqlite3_finalize(st);
}
BENCHMARK(BM_RawLoadDocumentsQuery)->Unit(benchmark::kMillisecond);

// 1,000 invoices loaded from the operation and paid 50 each, every link already stored once, so
// that each save rewrites 1,000 links and refreshes 1,000 paid amounts.
OperationDatabase& operationSaveDatabase() {
    static OperationDatabase d(1000, 1);
    return d;
}

void BM_SaveDocuments(benchmark::State& state) {
    OperationDatabase& d = operationSaveDatabase();
    model::useEngine(d.eng);
    finance::clsPaymentTransactions l = d.list();
    // The operation's id is passed in here, while LoadDocuments is called without arguments.
    l.LoadDocumentsOLD(d.operation);
    for (const auto& row : l) row->DocPayAmount = 50;
    // This untimed save moves the links from the stored 10 to 50, so the timed ones all rewrite
    // amounts that are already in place.
    l.SaveDocuments();
    if (l.Count() != 1000) state.SkipWithError("the load did not list every invoice");
    for (auto _ : state) l.SaveDocuments();
}
BENCHMARK(BM_SaveDocuments)->Unit(benchmark::kMillisecond);

// The same writes through prepared statements: per invoice the link found and rewritten, and the
// invoice's paid amount, balance and status from its live links.
void BM_RawSaveDocumentsUpserts(benchmark::State& state) {
    OperationDatabase& d = operationSaveDatabase();
    sqlite3* h = d.db->nativeHandle();
    std::vector<std::int32_t> invoices;
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "SELECT DocumentID FROM docDocument WHERE ModuleID = 21 ORDER BY DocumentID", -1, &st,
                           nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) invoices.push_back(sqlite3_column_int(st, 0));
        sqlite3_finalize(st);
    }
    const auto prepare = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
        return st;
    };
    // Takes live links only, lowest id first; the loop reads just the first row.
    sqlite3_stmt* find = prepare(
        "SELECT DocumentPaymentID FROM docDocumentPayment WHERE DocumentID = ?1 AND FinancialOperationID = ?2 AND "
        "DeletedOn IS NULL ORDER BY DocumentPaymentID");
    sqlite3_stmt* link = prepare(
        "UPDATE docDocumentPayment SET DocumentID = ?1, FinancialOperationID = ?2, Amount = 50, Rate = 1, "
        "AmountPaidCurrency = 50 WHERE DocumentPaymentID = ?3");
    // Has to run after the link update so that the sum includes the new amount. With one link of
    // 50 on an invoice of 100 the balance becomes 50 and the status 2; status 1 needs a difference
    // below 0.005.
    sqlite3_stmt* paid = prepare(
        "UPDATE docDocument SET TotalPaid = p.TotalPaid, Balance = ROUND(Total - p.TotalPaid, 2), StatusPaidID = "
        "CASE WHEN ABS(Total - p.TotalPaid) < 0.005 THEN 1 ELSE 2 END FROM (SELECT SUM(Amount) AS TotalPaid FROM "
        "docDocumentPayment WHERE DocumentID = ?1 AND DeletedOn IS NULL) AS p WHERE DocumentID = ?1");
    for (auto _ : state) {
        sqlite3_exec(h, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const std::int32_t invoice : invoices) {
            sqlite3_reset(find);
            sqlite3_bind_int(find, 1, invoice);
            sqlite3_bind_int(find, 2, d.operation);
            // The id is read before the statement is reset, as the column is valid only while the
            // statement stands on its row. The fixture stores a link for each invoice, so the
            // fallback to 0 is not the normal path.
            const int id = sqlite3_step(find) == SQLITE_ROW ? sqlite3_column_int(find, 0) : 0;
            sqlite3_reset(link);
            sqlite3_bind_int(link, 1, invoice);
            sqlite3_bind_int(link, 2, d.operation);
            sqlite3_bind_int(link, 3, id);
            sqlite3_step(link);
            sqlite3_reset(paid);
            sqlite3_bind_int(paid, 1, invoice);
            sqlite3_step(paid);
        }
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    }
    for (sqlite3_stmt* st : {find, link, paid}) sqlite3_finalize(st);
}
BENCHMARK(BM_RawSaveDocumentsUpserts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
