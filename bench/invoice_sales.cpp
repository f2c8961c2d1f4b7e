// Invoicing whole sales through CopySaleToInvoice (each invoice its own transaction: the copy of
// header, lines, agenda and CFDi row, the invoice's header fields, the sale's link and its stock
// posting), against writing the same headers, lines and CFDi rows with raw prepared SQLite
// statements, one transaction per invoice. The invoices are removed between iterations, outside
// the timing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "editor/CopyDocument.h"
#include "generation/CopySaleToInvoice.h"

namespace {

// Times the making of 500 invoices, one for each sale, through the engine and through prepared
// SQLite statements. Sales builds the database and takes the invoices away again between
// iterations. RawInvoicing prepares its statements once, from the column lists of the tables
// themselves, and then runs them for each sale in a fixed order: header, invoice fields, lines,
// CFDi row, link. The header comes first because its new id is needed by every later step.
constexpr int kSales = 500;
constexpr int kLines = 20;
constexpr std::int32_t kFirstSale = 1000;

// kSales sales of module 22, each with kLines lines and a CFDi row.
struct Sales {
    Sales() {
        // One transaction covers all 11,000 inserts: 500 headers, 10,000 lines and 500 CFDi rows.
        engine::Transaction tx(*base.db);
        for (int s = 0; s < kSales; ++s) {
            const rt::Variant id(kFirstSale + s);
            // The header's 2400 agrees with the lines below: 20 lines of 2 pieces at 60 make 20
            // times 120.
            base.db->ExecuteNonQuery(
                "INSERT INTO docDocument (DocumentID, ModuleID, DocumentTypeID, DocRecipientID, BusinessEntityID, "
                "FolioPrefix, Folio, Title, DateDocument, CurrencyID, Total, SubTotal) VALUES (?, 22, 3, 1, 3, 'R', ?, "
                "'Obra', '2024-03-05 10:00:00', 3, 2400, 2400)",
                {id, rt::Variant(std::to_string(s + 1))});
            for (int i = 0; i < kLines; ++i)
                base.db->ExecuteNonQuery(
                    "INSERT INTO docDocumentItem (DocumentID, LineNumber, ProductID, ProductKey, Description, Unit, "
                    "Quantity, UnitPrice, Total, TaxTypeID, TaxPerc, MustBeDelivered) VALUES (?, ?, ?, ?, 'Producto', "
                    "'PZA', 2, 60, 120, 16, 0.16, 0)",
                    {id, rt::Variant(i + 1), rt::Variant(1 + i % 7), rt::Variant("P" + std::to_string(1 + i % 7))});
            base.db->ExecuteNonQuery(
                "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, Anexo20Ver, MetodoPago, FormaPago) "
                "VALUES (?, 0, '3.3', 'PPD', '99')",
                {id});
        }
        tx.commit();
    }
    // Takes the invoices away and the sales back to not invoiced.
    void reset() {
        // Headers are deleted last among the document tables, since the other deletes look the
        // invoices up by their module. The kardex is emptied whole, so stock postings do not pile
        // up from one iteration to the next.
        sqlite3_exec(base.db->nativeHandle(),
                     "BEGIN; DELETE FROM docDocumentItem WHERE DocumentID IN (SELECT DocumentID FROM docDocument WHERE "
                     "ModuleID = 21); DELETE FROM docDocumentCFD WHERE DocumentID IN (SELECT DocumentID FROM "
                     "docDocument WHERE ModuleID = 21); DELETE FROM docDocumentPaymentAgenda WHERE DocumentID IN "
                     "(SELECT DocumentID FROM docDocument WHERE ModuleID = 21); DELETE FROM docDocument WHERE ModuleID "
                     "= 21; DELETE FROM orgProductKardex; UPDATE docDocument SET DestinationDocumentID = 0; COMMIT;",
                     nullptr, nullptr, nullptr);
    }
    bench::ModelDatabase base;
};

// The caller owns the returned statement and must finalize it. Bad SQL throws with SQLite's
// message.
sqlite3_stmt* prepare(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return st;
}

// Lists a table's columns except its key. Leaving the key out of an INSERT ... SELECT lets SQLite
// assign a new one, and reading the names from the schema keeps the copy in step with the table.
// The table name is pasted into the SQL, so it must be a plain name without quotes.
std::vector<std::string> columnsBut(sqlite3* db, const std::string& table, const std::string& key) {
    std::vector<std::string> names;
    sqlite3_stmt* st = prepare(db, "SELECT name FROM pragma_table_info('" + table + "')");
    while (sqlite3_step(st) == SQLITE_ROW) {
        // Copied into a string at once, because SQLite's text pointer is good only until the next
        // step or finalize.
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        if (name != key) names.push_back(std::move(name));
    }
    sqlite3_finalize(st);
    return names;
}

// {"A", "B"} gives "A, B"; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// For writes that return no rows: a single step does all the work. The reset makes the statement
// ready to be bound again; its old bindings stay until they are replaced.
void run(sqlite3_stmt* st) {
    sqlite3_step(st);
    sqlite3_reset(st);
}

// The raw invoices: the header copied by INSERT ... SELECT and given the invoice's fields, the
// lines read and written one by one, the CFDi row copied, the sale linked.
class RawInvoicing {
public:
    explicit RawInvoicing(sqlite3* db) : db_(db) {
        const auto header = columnsBut(db, "docDocument", "DocumentID");
        const auto lineColumns = columnsBut(db, "docDocumentItem", "DocumentItemID");
        auto cfdColumns = columnsBut(db, "docDocumentCFD", "DocumentCFDID");
        // DocumentID is given as the first parameter of the CFDi copy, so it must not appear in
        // the copied columns as well.
        std::erase(cfdColumns, std::string("DocumentID"));
        // The same list stands on both sides, so each value lands in its own column, and the
        // missing DocumentID makes the copy a new document.
        copyHeader_ = prepare(db, "INSERT INTO docDocument (" + joined(header) + ") SELECT " + joined(header) +
                                      " FROM docDocument WHERE DocumentID = ?");
        invoiceFields_ = prepare(db,
                                 "UPDATE docDocument SET ModuleID = 21, DocumentTypeID = 5, DocRecipientID = 1, "
                                 "DateDocument = ?, Comments = NULL, DateDocDelivery = NULL, Legend = 'PAGO EN UNA "
                                 "SOLA EXHIBICION', StatusDeliveryID = 0, StatusPaidID = 0, StatusExtraID = 0, "
                                 "MustBeSynchronized = -1, CreatedOn = ?, CreatedBy = 1, SourceDocumentID = ? WHERE "
                                 "DocumentID = ?");
        // Reads the columns in the very order in which writeLine_ takes them, so result column i
        // feeds parameter i + 1. The ordering by LineNumber is what lets the lines be renumbered
        // as they are read.
        readLines_ = prepare(db, "SELECT " + joined(lineColumns) +
                                     " FROM docDocumentItem WHERE DeletedOn IS NULL AND DocumentID = ? ORDER BY "
                                     "LineNumber");
        std::string marks;
        // One placeholder for each column: three columns give "?, ?, ?".
        for (std::size_t i = 0; i < lineColumns.size(); ++i) marks += i ? ", ?" : "?";
        writeLine_ = prepare(db, "INSERT INTO docDocumentItem (" + joined(lineColumns) + ") VALUES (" + marks + ")");
        // Remembers where the two columns that must change in each copied line stand. These
        // positions count from 0, while SQLite's parameters count from 1, hence the + 1 when they
        // are bound.
        for (std::size_t i = 0; i < lineColumns.size(); ++i) {
            if (lineColumns[i] == "DocumentID") documentColumn_ = static_cast<int>(i);
            if (lineColumns[i] == "LineNumber") lineColumn_ = static_cast<int>(i);
        }
        lineCount_ = static_cast<int>(lineColumns.size());
        copyCFD_ = prepare(db, "INSERT INTO docDocumentCFD (DocumentID, " + joined(cfdColumns) + ") SELECT ?, " +
                                   joined(cfdColumns) + " FROM docDocumentCFD WHERE DocumentID = ?");
        link_ = prepare(db, "UPDATE docDocument SET DestinationDocumentID = ? WHERE DocumentID = ?");
    }
    ~RawInvoicing() {
        for (sqlite3_stmt* st : {copyHeader_, invoiceFields_, readLines_, writeLine_, copyCFD_, link_})
            sqlite3_finalize(st);
    }
    // The object owns its statements; a copy would finalize them a second time.
    RawInvoicing(const RawInvoicing&) = delete;
    RawInvoicing& operator=(const RawInvoicing&) = delete;

    // Makes one invoice from one sale in a transaction of its own, reusing the statements prepared
    // in the constructor.
    void invoice(std::int32_t saleID) {
        sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_int(copyHeader_, 1, saleID);
        run(copyHeader_);
        // Taken right after the header copy, before the line inserts change the connection's last
        // rowid.
        const std::int64_t newID = sqlite3_last_insert_rowid(db_);
        const char* now = "2024-03-06 09:00:00";
        // SQLITE_STATIC tells SQLite not to copy the text; that holds here because a string
        // literal lives as long as the program.
        sqlite3_bind_text(invoiceFields_, 1, now, -1, SQLITE_STATIC);
        sqlite3_bind_text(invoiceFields_, 2, now, -1, SQLITE_STATIC);
        sqlite3_bind_int(invoiceFields_, 3, saleID);
        sqlite3_bind_int64(invoiceFields_, 4, newID);
        run(invoiceFields_);
        sqlite3_bind_int(readLines_, 1, saleID);
        int n = 0;
        while (sqlite3_step(readLines_) == SQLITE_ROW) {
            for (int i = 0; i < lineCount_; ++i)
                sqlite3_bind_value(writeLine_, i + 1, sqlite3_column_value(readLines_, i));
            sqlite3_bind_int64(writeLine_, documentColumn_ + 1, newID);
            sqlite3_bind_int(writeLine_, lineColumn_ + 1, ++n);
            run(writeLine_);
        }
        // A statement that has been stepped must be reset before it takes new bindings, so this
        // readies it for the next sale.
        sqlite3_reset(readLines_);
        sqlite3_bind_int64(copyCFD_, 1, newID);
        sqlite3_bind_int(copyCFD_, 2, saleID);
        run(copyCFD_);
        // The sale points to its invoice here, while SourceDocumentID, set above, points back from
        // the invoice to the sale.
        sqlite3_bind_int64(link_, 1, newID);
        sqlite3_bind_int(link_, 2, saleID);
        run(link_);
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    }

private:
    // Borrowed, not owned: the connection must outlive this object, whose destructor finalizes
    // statements on it.
    sqlite3* db_;
    sqlite3_stmt* copyHeader_ = nullptr;
    sqlite3_stmt* invoiceFields_ = nullptr;
    sqlite3_stmt* readLines_ = nullptr;
    sqlite3_stmt* writeLine_ = nullptr;
    sqlite3_stmt* copyCFD_ = nullptr;
    sqlite3_stmt* link_ = nullptr;
    int documentColumn_ = 0;
    int lineColumn_ = 0;
    int lineCount_ = 0;
};

void BM_CopySaleToInvoice(benchmark::State& state) {
    Sales sales;
    generation::SaleInvoiceServices services;
    // Hands the copying to the editor's CopyDocument with fixed options; only the source id and
    // the output pointer pass through.
    services.copyDocument = [](std::int32_t from, std::int32_t* last) {
        return editor::CopyDocument(from, true, false, 0, last);
    };
    for (auto _ : state) {
        // A result of 0 means that no invoice was made and is reported as an error.
        for (int s = 0; s < kSales; ++s)
            if (generation::CopySaleToInvoice(kFirstSale + s, false, false, services) == 0)
                state.SkipWithError("no invoice made");
        state.PauseTiming();
        sales.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSales);
}

void BM_RawInvoices(benchmark::State& state) {
    Sales sales;
    // Declared after sales, so it is destroyed first and its statements are finalized while the
    // database still exists. Preparing them here also keeps that cost out of the timing.
    RawInvoicing raw(sales.base.db->nativeHandle());
    for (auto _ : state) {
        for (int s = 0; s < kSales; ++s) raw.invoice(kFirstSale + s);
        state.PauseTiming();
        sales.reset();
        state.ResumeTiming();
    }
    // Sales and invoices are one to one, so the rate reads as invoices per second too.
    state.SetItemsProcessed(state.iterations() * kSales);
}

BENCHMARK(BM_CopySaleToInvoice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawInvoices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
