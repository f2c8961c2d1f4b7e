// Booking payment-receipt files as collections: 500 receipts of five concepts each (paying
// invoices of one customer by their fiscal folios) booked through ProcessXML (the account,
// customer, module, method and currency looked up, the duplicate check, the collection, its
// transfer row, five payments each with the invoice's paid status refreshed, one transaction per
// receipt, the file moved into "Procesado"), beside the same look-ups and rows done with raw
// prepared SQLite statements and the same file move. The receipts are read before timing.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "platform/ui/MessageService.h"
#include "registration/ProcessXML.h"
#include "registration/clsXMLCobros.h"
#include "runtime/Convert.h"

namespace {

namespace fs = std::filesystem;

// 500 receipts of five concepts make 2,500 payments over 100 invoices, 25 for each invoice. As 100
// is a multiple of five, an invoice gets the same amount every time, 104 at most, so it reaches
// 2,600 of its 100,000 and stays partly paid through the whole round.
constexpr int kReceipts = 500;
constexpr int kConcepts = 5;
constexpr int kInvoices = 100;
constexpr int kCustomer = 50;

// The base number keeps the last group at twelve digits whatever the invoice: invoice 7 ends in
// 100000000007. The database and the receipts both take their folios from here, which is how a
// concept matches its invoice.
std::string uuidOf(int invoice) { return "AAAAAAAA-0000-0000-0000-" + std::to_string(100000000000 + invoice); }

// Receipt n: five concepts applying 100 + 101 + 102 + 103 + 104 = 510, and a total of 510 + n (n
// left on account), so that every receipt is one its checks accept and each total is its own.
std::string receiptText(int n) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<Pago tipo="Cobro" Folio=")" +
                      std::to_string(n) + R"(" fecha="2021-06-01T12:30:00" Total=")" + std::to_string(510 + n) +
                      R"(" Moneda="MXN" codigoRastreo="TRK)" + std::to_string(n) + R"(" referencia="REF-)" +
                      std::to_string(n) + R"(" MetodoDePago="Transferencia electrónica de fondos">
  <Emisor rfc="CLI010101AAA" nombre="Cliente Uno" banco="BANORTE" cuenta="555"/>
  <Receptor rfc="AAA010101AAA" nombre="Mi Empresa" banco="BBVA BANCOMER" cuenta="0123456789" CLABE="0123"/>
  <Conceptos>
)";
    // Receipt n pays five consecutive invoices and wraps after the last: receipt 0 pays 0 to 4,
    // receipt 19 pays 95 to 99 and receipt 20 starts again at 0.
    for (int i = 0; i < kConcepts; ++i)
        xml += R"(    <Concepto UUID=")" + uuidOf((n * kConcepts + i) % kInvoices) +
               R"(" Serie="F" Folio="9" MontoDocumento="100000" DivisaDocumento="MXN" MontoAplicado=")" +
               std::to_string(100 + i) + R"(" DivisaMontoAplicado="MXN" TipoDeCambio="1" NumParcialidad="1"/>
)";
    return xml + "  </Conceptos>\n</Pago>\n";
}

const fs::path& folder() {
    // The process id in the name keeps two runs at the same time from deleting each other's files.
    static const fs::path dir = fs::temp_directory_path() / ("bench_receipt_booking_" + std::to_string(::getpid()));
    return dir;
}

std::string fileName(int n) { return "P" + std::to_string(n) + ".xml"; }

// Puts the folder back to its state before booking. The texts are built once and kept, so later
// calls only write them out again.
void placeFiles() {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (int n = 0; n < kReceipts; ++n) out.push_back(receiptText(n));
        return out;
    }();
    // Removes the "Procesado" subfolder with the files the previous round moved there, as well as
    // anything left in the folder itself.
    fs::remove_all(folder());
    fs::create_directories(folder());
    // The stream is a temporary, so each file is flushed and closed before the next one is opened.
    for (int n = 0; n < kReceipts; ++n) std::ofstream(folder() / fileName(n)) << texts[static_cast<std::size_t>(n)];
}

// The company's receipt folder and bank account, the customer and its invoices.
struct ReceiptDatabase : bench::ModelDatabase {
    ReceiptDatabase() {
        auto& d = *db;
        // The folder path carries no separator at its end, so one is added before it is stored.
        d.ExecuteNonQuery("UPDATE orgBusinessEntityCFD SET RutaXMLCobros=? WHERE BusinessEntityID=1",
                          {rt::Variant(folder().string() + "/")});
        d.ExecuteNonQuery("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (?, 'Cliente Uno')",
                          {rt::Variant(kCustomer)});
        // The same RFC as the Emisor of every receipt; the customer is looked up by it.
        d.ExecuteNonQuery(
            "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (?, 'CLI010101AAA')",
            {rt::Variant(kCustomer)});
        // Owner 1, the bank name and the account number must stay equal to the Receptor's banco
        // and cuenta in receiptText, because the account is looked up by those three together.
        d.ExecuteNonQuery(
            "INSERT INTO orgFinancialEntity (FinancialEntityID, BusinessEntityID, FinancialEntityTypeID, "
            "FinancialEntityNumber, FinancialEntityName, BankName, CurrencyID) VALUES (20, 1, 1, '0123456789', 'BBVA', "
            "'BBVA BANCOMER', 3)");
        // Invoice i becomes document 1000 + i with the folio uuidOf(i), so the concept index in a
        // receipt and the document differ by 1000.
        for (int i = 0; i < kInvoices; ++i) {
            d.ExecuteNonQuery(
                "INSERT INTO docDocument (DocumentID, BusinessEntityID, Total, DateDocument) VALUES (?, ?, "
                "100000, '2021-05-03 00:00:00')",
                {rt::Variant(1000 + i), rt::Variant(kCustomer)});
            d.ExecuteNonQuery(
                "INSERT INTO docDocumentCFD (DocumentID, FinancialOperationID, CFDIFolioFiscal) VALUES (?, 0, ?)",
                {rt::Variant(1000 + i), rt::Variant(uuidOf(i))});
        }
    }
    // Every receipt booked with its five payments.
    bool allBooked() {
        // Exact counts catch both a missing and a doubled booking: 500 operations, 2,500 payments
        // and 500 transfers. Since every round starts from empty tables, the check after the loop
        // covers the last round.
        return rt::CLng(db->ExecuteScalar("SELECT COUNT(*) FROM docFinancialOperation")) == kReceipts &&
               rt::CLng(db->ExecuteScalar("SELECT COUNT(*) FROM docDocumentPayment")) == kReceipts * kConcepts &&
               rt::CLng(db->ExecuteScalar("SELECT COUNT(*) FROM docBankTransfer")) == kReceipts;
    }
    // Undoes a round. Without the deletes, the next round's duplicate check would find each
    // receipt already booked.
    void clearBookings() {
        for (const char* table : {"docFinancialOperation", "docBankTransfer", "docDocumentPayment"})
            db->ExecuteNonQuery(std::string("DELETE FROM ") + table);
        // Sets every document back to unpaid; 3 is also the status the raw benchmark gives an
        // invoice with nothing paid.
        db->ExecuteNonQuery("UPDATE docDocument SET TotalPaid=0, Balance=Total, StatusPaidID=3");
    }
};

void BM_ProcessXML(benchmark::State& state) {
    ReceiptDatabase base;
    // Messages raised while booking are recorded here instead of being shown, and a single one
    // fails the benchmark after the loop.
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped{messages};
    placeFiles();
    registration::clsXMLCobros receipts;
    // The files must already be in place, since LoadXML reads them. Each receipt is added under
    // its file name, the same key it is booked by, and the loaded objects are reused in all
    // rounds.
    for (int n = 0; n < kReceipts; ++n) receipts.Add(fileName(n))->LoadXML();
    for (auto _ : state) {
        // Writing 500 files and emptying the tables is kept out of the measured time.
        state.PauseTiming();
        placeFiles();
        base.clearBookings();
        state.ResumeTiming();
        for (int n = 0; n < kReceipts; ++n)
            if (registration::ProcessXML(receipts, fileName(n)) != registration::ReceiptBooking::Booked)
                state.SkipWithError("a receipt was not booked");
    }
    if (messages.count() != 0) state.SkipWithError(messages.last().text.c_str());
    if (!base.allBooked()) state.SkipWithError("the rows differ");
}
BENCHMARK(BM_ProcessXML)->Unit(benchmark::kMillisecond);

// Owns one prepared statement for the length of the benchmark. The binders return the statement
// itself, so a call reads as a chain of numbered parameters ending in step(). It cannot be copied,
// because two owners would finalize the same handle.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st_, nullptr); }
    ~Statement() { sqlite3_finalize(st_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& text(int i, const std::string& v) {
        // SQLITE_TRANSIENT makes SQLite take its own copy, so a temporary string such as the
        // "Cobro de" description may be gone by the time the statement is stepped.
        sqlite3_bind_text(st_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& number(int i, double v) {
        sqlite3_bind_double(st_, i, v);
        return *this;
    }
    Statement& integer(int i, int v) {
        sqlite3_bind_int(st_, i, v);
        return *this;
    }
    // Steps once; the first column of the row, 0 when there is none.
    double step() {
        // The column is read before the reset, after which the row is no longer available. One
        // step is enough for an INSERT, UPDATE, BEGIN or COMMIT; these return no row and give 0.
        const double v = sqlite3_step(st_) == SQLITE_ROW ? sqlite3_column_double(st_, 0) : 0;
        sqlite3_reset(st_);
        // A reset alone keeps the old values. Clearing them means every call has to bind all its
        // parameters again, and one left out is NULL rather than the previous receipt's value.
        sqlite3_clear_bindings(st_);
        return v;
    }

private:
    sqlite3_stmt* st_ = nullptr;
};

void BM_RawPrepared(benchmark::State& state) {
    ReceiptDatabase base;
    placeFiles();
    registration::clsXMLCobros receipts;
    for (int n = 0; n < kReceipts; ++n) receipts.Add(fileName(n))->LoadXML();
    sqlite3* db = base.db->nativeHandle();
    Statement account(db,
                      "SELECT FinancialEntityID FROM orgFinancialEntity WHERE DeletedOn IS NULL AND BusinessEntityID=? "
                      "AND BankName=? AND FinancialEntityNumber=?");
    Statement customer(db, "SELECT BusinessEntityID FROM orgBusinessEntityMainInfo WHERE OfficialNumber=?");
    Statement module(db, "SELECT ModuleID FROM vwQTVModuleDocumentTypeName WHERE DocumentTypeID=31");
    Statement method(db, "SELECT ID FROM vwcboFormOfPayment WHERE Value=?");
    Statement currency(db, "SELECT CurrencyID FROM engRefCurrency WHERE IntlSymbol=?");
    Statement begin(db, "BEGIN IMMEDIATE");
    Statement commit(db, "COMMIT");
    // The date is tested as a half-open range of one day. Amounts are compared within half a cent,
    // and the rate within a millionth, because they are stored as floating-point numbers.
    Statement duplicate(
        db,
        "SELECT FinancialOperationID FROM docFinancialOperation WHERE DeletedOn IS NULL AND OwnedBusinessEntityID=? "
        "AND "
        "BusinessEntityID=? AND ModuleID=? AND DocumentTypeID=31 AND DocRecipientID=1 AND DocumentNumber=? AND "
        "DateOperation>=? AND DateOperation<? AND FinancialEntityID=? AND DebitCreditCoef=1 AND abs(Amount-?)<0.005 "
        "AND CurrencyID=? AND abs(FinancialEntityAmount-?)<0.005 AND abs(Rate-?)<0.000001 AND abs(AmountRate-?)<0.005 "
        "AND PaymentMethodID=? AND Reference=?");
    Statement operation(
        db,
        "INSERT INTO docFinancialOperation (CreatedOn, CreatedBy, DocumentNumber, ModuleID, DocRecipientID, "
        "DocumentTypeID, OwnedBusinessEntityID, BusinessEntityID, DateOperation, FinancialEntityID, DebitCreditCoef, "
        "Amount, CurrencyID, FinancialEntityAmount, Rate, AmountRate, PaymentMethodID, Description, Reference, "
        "TotalLetter, RFC, RecipientName) VALUES (?, ?, ?, ?, 1, 31, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    Statement transfer(
        db,
        "INSERT INTO docBankTransfer (FinancialOperationID, TrackingNumber, CreatedOn, CreatedBy) VALUES "
        "(?, ?, ?, ?)");
    Statement payment(db,
                      "INSERT INTO docDocumentPayment (DocumentID, FinancialOperationID, DateOperation, Amount, Rate, "
                      "AmountPaidCurrency, PartialityNumber) VALUES (?, ?, ?, ?, ?, ?, ?)");
    Statement total(db, "SELECT Total FROM docDocument WHERE DocumentID=?");
    // Read after the payment row is inserted, so that the invoice's paid total takes in the
    // payment just booked.
    Statement paid(db, "SELECT TotalPaid FROM vwQTVDocumentTotalPaid WHERE DocumentID=?");
    Statement status(db, "UPDATE docDocument SET TotalPaid=?, Balance=?, StatusPaidID=? WHERE DocumentID=?");
    const std::string now = "2021-06-02 08:00:00";
    for (auto _ : state) {
        state.PauseTiming();
        placeFiles();
        base.clearBookings();
        state.ResumeTiming();
        for (int n = 0; n < kReceipts; ++n) {
            const auto r = receipts.Item(rt::Variant(fileName(n)));
            const int accountID =
                static_cast<int>(account.integer(1, 1).text(2, r->ReceptorBanco).text(3, r->ReceptorCuenta).step());
            const int customerID = static_cast<int>(customer.text(1, r->EmisorRFC).step());
            const int moduleID = static_cast<int>(module.step());
            const int methodID = static_cast<int>(method.text(1, r->MetodoDePago).step());
            const int currencyID = static_cast<int>(currency.text(1, r->Moneda).step());
            const std::string day = "2021-06-01";
            // IMMEDIATE takes the write lock at once, so the duplicate check and the rows that
            // depend on it belong to one transaction and no other writer can get between them.
            begin.step();
            // Dates compare as text: "2021-06-01 12:30:00" sorts after its own prefix "2021-06-01"
            // and before "2021-06-02", so an operation at any hour of that day is found.
            duplicate.integer(1, 1).integer(2, customerID).integer(3, moduleID).text(4, r->Folio).text(5, day);
            duplicate.text(6, "2021-06-02").integer(7, accountID).number(8, r->Total).integer(9, currencyID);
            duplicate.number(10, r->Total)
                .number(11, 1)
                .number(12, r->Total)
                .integer(13, methodID)
                .text(14, r->Referencia);
            // step() gives 0 when no row matches, which here means the receipt has not been booked
            // yet.
            if (duplicate.step() == 0) {
                operation.text(1, now).integer(2, 1).text(3, r->Folio).integer(4, moduleID).integer(5, 1);
                operation.integer(6, customerID).text(7, "2021-06-01 12:30:00").integer(8, accountID);
                operation.number(9, r->Total).integer(10, currencyID).number(11, r->Total).number(12, 1);
                operation.number(13, r->Total).integer(14, methodID).text(15, "Cobro de '" + r->ReceptorNombre + "'");
                operation.text(16, r->Referencia).text(17, base.eng->GetTotalLetter(r->Total, currencyID));
                operation.text(18, r->EmisorRFC).text(19, r->ReceptorNombre).step();
                // Must be read before the transfer is inserted, since that insert replaces the
                // connection's last row id. The transfer and all five payments point to this
                // operation.
                const int operationID = static_cast<int>(sqlite3_last_insert_rowid(db));
                transfer.integer(1, operationID).text(2, r->CodigoRastreo).text(3, now).integer(4, 1).step();
                for (const auto& c : *r->XMLCobroItems()) {
                    // The XML names an invoice only by its folio; the DocumentID comes from the
                    // loaded receipt object, so none of the statements here looks up the folio.
                    payment.integer(1, c->DocumentID).integer(2, operationID).text(3, "2021-05-03 00:00:00");
                    payment.number(4, c->MontoAplicado).number(5, c->TipoDeCambio);
                    payment.number(6, c->MontoAplicado * c->TipoDeCambio).text(7, c->NumParcialidad).step();
                    const double invoiceTotal = total.integer(1, c->DocumentID).step();
                    const double invoicePaid = paid.integer(1, c->DocumentID).step();
                    // Rounded to cents, so that floating-point residue does not end up in the
                    // stored balance.
                    const double balance = std::round((invoiceTotal - invoicePaid) * 100) / 100;
                    // 1 is paid to within a cent, 3 is nothing paid and 2 is anything between. An
                    // invoice of 100,000 with 100 paid has a balance of 99,900 and status 2.
                    const int statusID = std::fabs(invoiceTotal - invoicePaid) <= 0.01 ? 1 : invoicePaid == 0 ? 3 : 2;
                    status.number(1, invoicePaid)
                        .number(2, balance)
                        .integer(3, statusID)
                        .integer(4, c->DocumentID)
                        .step();
                }
            }
            // The commit comes before the file is moved, so a file leaves the folder only once its
            // rows have been written.
            commit.step();
            const fs::path file = folder() / fileName(n);
            // Does nothing when the folder exists, which is the case from the second receipt of a
            // round on.
            fs::create_directories(folder() / "Procesado");
            fs::copy_file(file, folder() / "Procesado" / fileName(n), fs::copy_options::overwrite_existing);
            fs::remove(file);
        }
    }
    if (!base.allBooked()) state.SkipWithError("the rows differ");
}
BENCHMARK(BM_RawPrepared)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
