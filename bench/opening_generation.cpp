// Opening balances from registered XML: 1,000 issued CFDi 3.3 files of one customer, each with a
// register row split into a paid and an open part, made into documents, one "Saldos iniciales"
// collection and its payment rows by SaldosInicialesGeneration::Generate (files read through
// LoadXMLSAT, documents through GenerateXMLDocSAT, one transaction per document and one for the
// operation), beside the same files parsed with raw libxml2 and the same rows (document, CFDi
// row, line, register link, payment and mirror) inserted with raw prepared SQLite statements,
// one transaction per document.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "accounting/SaldosInicialesForm.h"
#include "accounting/SaldosInicialesGeneration.h"
#include "accounting/clsXML.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 1000;

// Builds one stamped invoice in which just the folio and the UUID depend on n. The amounts agree
// with each other: 2 x 500 is 1000, 16 % of that is 160 and the total is 1160. The literal opens
// right at the XML declaration because nothing, not even a line break, may come before it.
std::string openingVoucher(int n) {
    // The large base keeps the last group of the UUID at twelve digits: n = 7 ends in
    // 100000000007.
    const std::string uuid = "6F2C1E1B-1111-4222-8333-" + std::to_string(100000000000 + n);
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="3.3" Serie="A" Folio=")" +
           std::to_string(n) +
           R"(" Fecha="2024-01-10T09:08:07" FormaPago="03" NoCertificado="00001000000400000001" SubTotal="1000.00" Moneda="MXN" Total="1160.00" TipoDeComprobante="I" MetodoPago="PPD" LugarExpedicion="64000">
  <cfdi:Emisor Rfc="AAA010101AAA" Nombre="Emisora" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="CNO081215AB1" Nombre="CONSTRUCCIONES DEL NORTE" UsoCFDI="G03"/>
  <cfdi:Conceptos><cfdi:Concepto ClaveProdServ="31161500" NoIdentificacion="TOR-1" Cantidad="2" ClaveUnidad="H87" Unidad="Pieza" Descripcion="Tornillo" ValorUnitario="500.00" Importe="1000.00"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="1000.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="160.00"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto></cfdi:Conceptos>
  <cfdi:Impuestos TotalImpuestosTrasladados="160.00"><cfdi:Traslados><cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="160.00"/></cfdi:Traslados></cfdi:Impuestos>
  <cfdi:Complemento><tfd:TimbreFiscalDigital Version="1.1" UUID=")" +
           uuid +
           R"(" FechaTimbrado="2024-01-10T10:20:30" RfcProvCertif="SAT970701NN3" SelloCFD="SCFD" NoCertificadoSAT="00001000000403258748" SelloSAT="SSAT"/></cfdi:Complemento>
</cfdi:Comprobante>
)";
}

// The folder of the 1,000 files, written once; the UUID of each file by its number.
const fs::path& openingFolder() {
    // The initializer of a local static runs once, on the first call, so both benchmarks read the
    // same files. The process id in the name keeps runs side by side out of each other's folder.
    static const fs::path folder = [] {
        const fs::path dir = fs::temp_directory_path() / ("bench_opening_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        // The temporary stream is closed at the end of the statement, so each file is complete on
        // disk before the folder is returned.
        for (int n = 0; n < kFiles; ++n) std::ofstream(dir / ("F-" + std::to_string(n) + ".xml")) << openingVoucher(n);
        return dir;
    }();
    return folder;
}

// Must stay equal to the UUID written by openingVoucher: the register row is stored with this one
// and looked up later by the one read from the file.
std::string openingUUID(int n) { return "6F2C1E1B-1111-4222-8333-" + std::to_string(100000000000 + n); }

// The register rows of the files, issued to the customer.
void registerFiles(engine::DataLayer& db) {
    // The update serves a database where entity 1 already has its row, and the insert after it one
    // where it has none. Either way the path ends up set, with the closing slash that lets a file
    // name be appended directly.
    db.ExecuteNonQuery("UPDATE orgBusinessEntityCFD SET RutaXMLEmitidos=? WHERE BusinessEntityID=1",
                       {rt::Variant(openingFolder().string() + "/")});
    db.ExecuteNonQuery(
        "INSERT INTO orgBusinessEntityCFD (BusinessEntityID, RutaXMLEmitidos) SELECT 1, ? WHERE NOT EXISTS (SELECT "
        "1 FROM orgBusinessEntityCFD WHERE BusinessEntityID=1)",
        {rt::Variant(openingFolder().string() + "/")});
    // The rows repeat the total, folio and date of their files. DocumentID 0 marks them as not yet
    // tied to a document.
    for (int n = 0; n < kFiles; ++n)
        db.ExecuteNonQuery(
            "INSERT INTO docDocumentCFDiSAT (OwnedBusinessEntityID, TipoEmisionID, TipoComprobante, UUID, RazonSocial, "
            "RFCEmisor, RFCReceptor, FechaEmision, Total, TipoCambio, Moneda, Serie, Folio, DocumentID, Status, "
            "XMLFileName) VALUES (1, 1, 'I', ?, 'CONSTRUCCIONES DEL NORTE', 'AAA010101AAA', 'CNO081215AB1', "
            "'2024-01-10 09:08:07', 1160, 1, 'MXN', 'A', ?, 0, 'Vigente', ?)",
            {rt::Variant(openingUUID(n)), rt::Variant(std::to_string(n)),
             rt::Variant("F-" + std::to_string(n) + ".xml")});
}

// Times Generate on a database set up afresh for each pass, because a run leaves documents behind
// and a second one on the same rows would not do the same work. The setup is kept off the clock.
void BM_OpeningGenerate(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        bench::ModelDatabase database;
        registerFiles(*database.db);
        accounting::SaldosInicialesForm form;
        // The order matters: the kind is chosen first, the rows are loaded next, and the split
        // needs those rows in place.
        form.chooseKind(1);
        form.LoadXMLs("CONSTRUCCIONES DEL NORTE", rt::Variant("2024-12-31"));
        // Splits each invoice into 400 paid and the rest open: 1160 - 400 = 760. The raw benchmark
        // writes the same two figures.
        for (const auto& row : form.tab(1)) {
            row->Pagado = 400;
            row->Saldo = row->MontoMN - 400;
        }
        // The form is declared before the run, so it is destroyed after it.
        accounting::SaldosInicialesGeneration run(form,
                                                  accounting::SaldosGenerationOptions::issued(false, false, false));
        run.cutOff = rt::Variant("2024-12-31");
        state.ResumeTiming();
        const bool done = run.Generate();
        state.PauseTiming();
        // Both the result and the document count are tested, so a run that skipped files is
        // reported and not taken as a quick one.
        if (!done || run.Documentos != kFiles) state.SkipWithError("the run did not generate every document");
        // The clock has to be running again when the pass ends, as the library stops it itself and
        // the next pass pauses it. Destroying the run, the form and the database therefore counts
        // as time, as it does in the raw benchmark.
        state.ResumeTiming();
    }
    // Adds a rate in files per second, so the two benchmarks can be compared per file.
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_OpeningGenerate)->Iterations(2)->Unit(benchmark::kMillisecond);

// Holds one prepared statement for the length of a pass and finalizes it at the end. It is not
// meant to be copied, since both copies would finalize the same pointer.
struct OpeningStatement {
    OpeningStatement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~OpeningStatement() { sqlite3_finalize(st); }
    sqlite3_stmt* st = nullptr;
};

// Returns a copy of an attribute, or empty text when it is absent. Callers that hand the result to
// std::stod need the attribute to be there, because std::stod throws on empty text.
std::string openingAttribute(xmlNodePtr node, const char* name) {
    xmlChar* v = xmlGetProp(node, BAD_CAST name);
    std::string out = v ? reinterpret_cast<const char*>(v) : "";
    // xmlGetProp allocates its result, so it is freed here once the text has been copied.
    xmlFree(v);
    return out;
}

// Finds the first child element by its local name, so Complemento matches cfdi:Complemento. A null
// node gives null, which lets calls be nested without a test in between. The type test passes over
// the white space between elements, which libxml2 keeps as text nodes.
xmlNodePtr openingChild(xmlNodePtr node, const char* name) {
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrcmp(c->name, BAD_CAST name) == 0) return c;
    return nullptr;
}

// By hand: each file parsed with libxml2 (no network), its total, UUID and concept read, and the
// document, CFDi, line, link, payment and mirror rows inserted in one transaction per file; then
// one operation.
void BM_RawOpeningRows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Declared before the statements, so they are finalized while its connection is still
        // open.
        bench::ModelDatabase database;
        registerFiles(*database.db);
        sqlite3* raw = static_cast<sqlite3*>(database.db->nativeHandle());
        OpeningStatement doc(raw,
                             "INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, "
                             "DocumentTypeID, DocRecipientID, SubTotal, Total, TotalPaid, Balance, StatusPaidID) "
                             "VALUES (1, 50, 21, 5, 1, ?, ?, ?, ?, 2)");
        OpeningStatement cfd(raw,
                             "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDIFolioFiscal, CFDFileXML, "
                             "CFDISelloDigitalSAT) VALUES (?, 3, ?, ?, ?)");
        OpeningStatement line(raw,
                              "INSERT INTO docDocumentItem (DocumentID, ProductKey, Unit, Description, UnitPrice, "
                              "Total, Quantity, LineNumber) VALUES (?, ?, ?, ?, ?, ?, ?, 1)");
        OpeningStatement link(raw, "UPDATE docDocumentCFDiSAT SET DocumentID=? WHERE UUID=?");
        OpeningStatement payment(raw,
                                 "INSERT INTO docDocumentPayment (DocumentID, DateOperation, Amount, "
                                 "AmountPaidCurrency, Rate, FinancialOperationID) VALUES (?, '2024-12-31', 400, 400, "
                                 "1, 1)");
        OpeningStatement mirror(raw,
                                "INSERT INTO docDocumentPaymentEspejo (DocumentPaymentID, DocumentID, DateOperation, "
                                "Amount, AmountPaidCurrency, Rate, FinancialOperationID) VALUES (?, ?, '2024-12-31', "
                                "400, 400, 1, 1)");
        const std::string folder = openingFolder().string() + "/";
        // A write the database refuses (a rule on stamped documents) is an error, not a cheaper pass.
        bool refused = false;
        // The step stands on the left of the || so that it runs even after an earlier refusal; the
        // other way round, the rows after the first refusal would not be written. The flag stays
        // set once raised.
        const auto run = [&refused](sqlite3_stmt* st) {
            refused = sqlite3_step(st) != SQLITE_DONE || refused;
            sqlite3_reset(st);
        };
        state.ResumeTiming();
        for (int n = 0; n < kFiles; ++n) {
            const std::string path = folder + "F-" + std::to_string(n) + ".xml";
            // XML_PARSE_NONET forbids network access while parsing, and the null encoding leaves
            // the choice to the file's own declaration.
            xmlDocPtr xml = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
            // Nodes found from here on belong to the parsed document and are valid until
            // xmlFreeDoc; the values kept are copies.
            xmlNodePtr root = xmlDocGetRootElement(xml);
            const double total = std::stod(openingAttribute(root, "Total"));
            const double subTotal = std::stod(openingAttribute(root, "SubTotal"));
            const xmlNodePtr stamp = openingChild(openingChild(root, "Complemento"), "TimbreFiscalDigital");
            const std::string uuid = openingAttribute(stamp, "UUID");
            xmlNodePtr item = openingChild(openingChild(root, "Conceptos"), "Concepto");
            // One transaction per file covers the document, its line, its stamp row and the
            // register link.
            sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
            // For these files the four values are 1000, 1160, 400 and 760.
            sqlite3_bind_double(doc.st, 1, subTotal);
            sqlite3_bind_double(doc.st, 2, total);
            sqlite3_bind_double(doc.st, 3, 400);
            sqlite3_bind_double(doc.st, 4, total - 400);
            run(doc.st);
            // Taken before the line is inserted, because that insert replaces the last row id. The
            // line, the stamp row and the link all need this one.
            const sqlite3_int64 id = sqlite3_last_insert_rowid(raw);
            sqlite3_bind_int64(line.st, 1, id);
            // The temporary string lives until the end of the call, so SQLite has to take its own
            // copy; SQLITE_TRANSIENT asks for that.
            sqlite3_bind_text(line.st, 2, openingAttribute(item, "NoIdentificacion").c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line.st, 3, openingAttribute(item, "Unidad").c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line.st, 4, openingAttribute(item, "Descripcion").c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(line.st, 5, std::stod(openingAttribute(item, "ValorUnitario")));
            sqlite3_bind_double(line.st, 6, std::stod(openingAttribute(item, "Importe")));
            sqlite3_bind_double(line.st, 7, std::stod(openingAttribute(item, "Cantidad")));
            run(line.st);
            // The stamp row after the lines, with the stamped file and the SAT's seal, as the suite writes it.
            sqlite3_bind_int64(cfd.st, 1, id);
            sqlite3_bind_text(cfd.st, 2, uuid.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(cfd.st, 3, path.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(cfd.st, 4, openingAttribute(stamp, "SelloSAT").c_str(), -1, SQLITE_TRANSIENT);
            run(cfd.st);
            // Ties the register row to its document by UUID. An update that matches no row still
            // ends in SQLITE_DONE, so the refused flag would not show a UUID that differs.
            sqlite3_bind_int64(link.st, 1, id);
            sqlite3_bind_text(link.st, 2, uuid.c_str(), -1, SQLITE_TRANSIENT);
            run(link.st);
            sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
            xmlFreeDoc(xml);
        }
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        // One operation stands for the whole collection: 1,000 payments of 400 make 400,000.
        sqlite3_exec(raw,
                     "INSERT INTO docFinancialOperation (OwnedBusinessEntityID, ModuleID, DocumentTypeID, "
                     "DocRecipientID, DebitCreditCoef, BusinessEntityID, DateOperation, CurrencyID, Description, Rate, "
                     "Amount, FinancialEntityAmount, AmountRate) VALUES (1, 248, 31, 1, 1, 50, '2024-12-31', 3, "
                     "'Saldos iniciales', 1, 400000, 400000, 400000)",
                     nullptr, nullptr, nullptr);
        // Counts on the documents having ids 1 to 1,000 in the new database, in the order they
        // were inserted above.
        for (sqlite3_int64 id = 1; id <= kFiles; ++id) {
            sqlite3_bind_int64(payment.st, 1, id);
            run(payment.st);
            // The mirror row points to the payment just inserted, so the id is read between the
            // two inserts.
            sqlite3_bind_int64(mirror.st, 1, sqlite3_last_insert_rowid(raw));
            sqlite3_bind_int64(mirror.st, 2, id);
            run(mirror.st);
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
        // Tested once per pass, after the last commit, so the check adds next to nothing to the
        // time of the rows.
        if (refused) {
            state.SkipWithError("the database refused a row");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}
BENCHMARK(BM_RawOpeningRows)->Iterations(2)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
