// Documents built from registered CFDi. (1) A supplier invoice of N concepts, none of whose
// products exist, made into a document through GenerateXMLDocSAT (document row, CFDi row, N
// products, N supplier references, N lines, the stored taxes, the register link, one
// transaction), beside the same rows written with raw prepared SQLite statements (product look-up
// by name, product, reference, line) in one transaction. (2) 1,000 original strings (voucher and
// stamp) of a CFDi 3.3 file through originalStringsOf, beside raw libxslt with each stylesheet
// compiled once.
#include <benchmark/benchmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "BenchDatabase.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/DataLayer.h"
#include "platform/report/AppFolders.h"
#include "registration/GenerateXMLDocSAT.h"
#include "registration/WriteDocumentCFD.h"

namespace {

namespace fs = std::filesystem;

// Sets the registration code beside direct library calls for two jobs, generating document rows
// and producing original strings. The row benchmarks start from a fresh database but do not clear
// it between iterations; a run number in the names and keys keeps each invoice's products new. The
// string benchmarks share one sample file, written on first use, and repeat the work 1,000 times
// per iteration. This supplier number also appears as a literal 50 in the SQL below, so the two
// have to change together.
constexpr std::int32_t kSupplier = 50;

// Builds the invoice in memory only. Run 3 gives "Producto 3-0", "Producto 3-1" and so on, so no
// product name comes back in a later run. Each line is 2 x 12.5 = 25, and 250 concepts make a
// total of 6250.
std::shared_ptr<model::clsDocument> invoiceRecord(int concepts, int run) {
    auto d = std::make_shared<model::clsDocument>();
    d->Version = "3.3";
    d->UUID = "BENCH-" + std::to_string(run);
    d->DocumentTypeID = 5;
    d->DocRecipientID = 2;
    d->ModuleID = 21;
    d->BusinessEntityID = kSupplier;
    d->CurrencyID = 1;
    d->Rate = 1;
    d->DateDocument = rt::Variant("2021-03-04 10:11:12");
    for (int i = 0; i < concepts; ++i) {
        std::string key = "IDNew";
        auto l = d->DocumentItems()->Add(key);
        l->Description = "Producto " + std::to_string(run) + "-" + std::to_string(i);
        l->ProductKey = "K" + std::to_string(run) + "-" + std::to_string(i);
        l->ProductKeyXML = l->ProductKey;
        l->Unit = "Pieza";
        l->Quantity = 2;
        l->UnitPrice = 12.5;
        l->Total = 25;
        l->TaxTypeID = 16;
        l->TaxPerc = 16;
    }
    d->SubTotal = d->Total = 25.0 * concepts;
    return d;
}

void BM_GenerateXMLDocSAT(benchmark::State& state) {
    bench::ModelDatabase database;
    database.db->ExecuteNonQuery("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (50, 'P')");
    // One object serves all the iterations, so whatever a call keeps in it is there for the next.
    registration::GenerateRun run;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Built with the timer paused, so the timed part starts from a finished record.
        auto d = invoiceRecord(static_cast<int>(state.range(0)), ++n);
        state.ResumeTiming();
        benchmark::DoNotOptimize(registration::GenerateXMLDocSAT(*d, 0, false, true, run));
    }
    state.SetComplexityN(state.range(0));
}
// Two sizes are the least that can show growth: the library fits both times to a line in N, the
// concept count.
BENCHMARK(BM_GenerateXMLDocSAT)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// Ties a prepared statement to a scope. The benchmark declares its statements after the database,
// so they are finalized before it goes away. It is used as a local and not copied, since a copy
// would finalize the same handle twice.
struct Statement {
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &st, nullptr); }
    ~Statement() { sqlite3_finalize(st); }
    sqlite3_stmt* st = nullptr;
};

void BM_RawGeneratedRows(benchmark::State& state) {
    bench::ModelDatabase database;
    sqlite3* raw = static_cast<sqlite3*>(database.db->nativeHandle());
    // Inserted once before timing, because the reference rows below name supplier 9 as a literal.
    sqlite3_exec(raw, "INSERT INTO orgSupplier (SupplierID, OwnedBusinessEntityID, BusinessEntityID) VALUES (9, 1, 50)",
                 nullptr, nullptr, nullptr);
    Statement doc(raw,
                  "INSERT INTO docDocument (OwnedBusinessEntityID, BusinessEntityID, ModuleID, DocumentTypeID, "
                  "DocRecipientID, SubTotal, Total) VALUES (1, 50, 21, 5, 2, ?, ?)");
    Statement cfd(raw, "INSERT INTO docDocumentCFD (DocumentID, CFDStatusID, CFDIFolioFiscal) VALUES (?, 3, ?)");
    Statement byName(raw, "SELECT ProductID FROM orgProduct WHERE ProductName=? AND DeletedOn Is Null");
    Statement product(raw,
                      "INSERT INTO orgProduct (ProductTypeID, ProductName, TaxTypeID, TaxPerc, CurrencyID, "
                      "AvailableForSale, Unit) VALUES (1, ?, 16, 16, 1, -1, 'Pieza')");
    Statement reference(raw,
                        "INSERT INTO orgProductSupplier (ProductID, SupplierID, CostPrice, CurrencyID, RefSupplier) "
                        "VALUES (?, 9, 12.5, 1, ?)");
    Statement line(raw,
                   "INSERT INTO docDocumentItem (DocumentID, ProductKey, ProductID, ProductSupplierKey, Unit, "
                   "Description, UnitPrice, Total, Quantity, TaxTypeID, LineNumber) VALUES (?, ?, ?, ?, 'Pieza', "
                   "?, 12.5, 25, 2, 16, ?)");
    Statement link(raw, "UPDATE docDocumentCFDiSAT SET DocumentID=? WHERE UUID=?");
    int n = 0;
    for (auto _ : state) {
        ++n;
        const int concepts = static_cast<int>(state.range(0));
        const std::string uuid = "RAW-" + std::to_string(n);
        sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_bind_double(doc.st, 1, 25.0 * concepts);
        sqlite3_bind_double(doc.st, 2, 25.0 * concepts);
        sqlite3_step(doc.st);
        // Resetting right after the step ends the statement's run and leaves it ready for the
        // bindings of the next iteration.
        sqlite3_reset(doc.st);
        // Has to be read before the next insert changes the last rowid; the CFDi row and all the
        // lines refer to it.
        const sqlite3_int64 id = sqlite3_last_insert_rowid(raw);
        sqlite3_bind_int64(cfd.st, 1, id);
        sqlite3_bind_text(cfd.st, 2, uuid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(cfd.st);
        sqlite3_reset(cfd.st);
        for (int i = 0; i < concepts; ++i) {
            const std::string name = "Producto " + std::to_string(n) + "-" + std::to_string(i);
            const std::string key = "K" + std::to_string(n) + "-" + std::to_string(i);
            sqlite3_bind_text(byName.st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            // The name is new, so the search finds nothing and the insert follows without looking
            // at the result. DoNotOptimize keeps the call's value in use.
            benchmark::DoNotOptimize(sqlite3_step(byName.st));
            sqlite3_reset(byName.st);
            sqlite3_bind_text(product.st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(product.st);
            sqlite3_reset(product.st);
            // Taken before the reference insert, which would replace it. Both the reference and
            // the line need this id, so the product has to come first.
            const sqlite3_int64 productID = sqlite3_last_insert_rowid(raw);
            sqlite3_bind_int64(reference.st, 1, productID);
            sqlite3_bind_text(reference.st, 2, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(reference.st);
            sqlite3_reset(reference.st);
            sqlite3_bind_int64(line.st, 1, id);
            sqlite3_bind_text(line.st, 2, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int64(line.st, 3, productID);
            sqlite3_bind_text(line.st, 4, key.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(line.st, 5, name.c_str(), -1, SQLITE_TRANSIENT);
            // Line numbers start at 1 while the loop counts from 0.
            sqlite3_bind_int(line.st, 6, i + 1);
            sqlite3_step(line.st);
            sqlite3_reset(line.st);
        }
        sqlite3_bind_int64(link.st, 1, id);
        sqlite3_bind_text(link.st, 2, uuid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(link.st);
        sqlite3_reset(link.st);
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RawGeneratedRows)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

// A reading in milliseconds per iteration is therefore also microseconds per call, or per pair of
// transformations in the raw version.
constexpr int kStrings = 1000;

std::string cfdiFile() {
    // The static runs the lambda once, so both string benchmarks read the same file. The process
    // id in the name keeps two runs at the same time from writing over each other. The file is not
    // removed afterwards.
    static const std::string path = [] {
        const fs::path p = fs::temp_directory_path() / ("bench_generate_" + std::to_string(::getpid()) + ".xml");
        // The XML declaration has to be the very first characters of the file, so the text begins
        // right after the opening parenthesis.
        std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="3.3" Serie="A" Folio="1" Fecha="2018-01-10T09:08:07" FormaPago="03" NoCertificado="00001000000400000001" SubTotal="25.00" Moneda="MXN" Total="29.00" TipoDeComprobante="I" MetodoPago="PUE" LugarExpedicion="64000">
  <cfdi:Emisor Rfc="AAA010101AAA" Nombre="Emisora" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="BBB020202BBB" Nombre="Receptora" UsoCFDI="G03"/>
  <cfdi:Conceptos><cfdi:Concepto ClaveProdServ="31161500" Cantidad="2" ClaveUnidad="H87" Descripcion="Tornillo" ValorUnitario="12.50" Importe="25.00"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="25.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="4.00"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto></cfdi:Conceptos>
  <cfdi:Impuestos TotalImpuestosTrasladados="4.00"><cfdi:Traslados><cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="4.00"/></cfdi:Traslados></cfdi:Impuestos>
  <cfdi:Complemento><tfd:TimbreFiscalDigital Version="1.1" UUID="6F2C1E1B-1111-4222-8333-0123456789AB" FechaTimbrado="2018-01-15T10:20:30" RfcProvCertif="SAT970701NN3" SelloCFD="SCFD" NoCertificadoSAT="00001000000403258748" SelloSAT="SSAT"/></cfdi:Complemento>
</cfdi:Comprobante>
)";
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before its path is handed out.
        std::ofstream(p) << xml;
        return p.string();
    }();
    return path;
}

void BM_OriginalStrings(benchmark::State& state) {
    bench::ModelDatabase database;
    const std::string path = cfdiFile();
    for (auto _ : state)
        for (int i = 0; i < kStrings; ++i) benchmark::DoNotOptimize(registration::originalStringsOf("3.3", path));
}
BENCHMARK(BM_OriginalStrings)->Unit(benchmark::kMillisecond);

// libxslt by hand: both stylesheets compiled once; per string the file parsed, the voucher
// transformed, the stamp element copied into its own document and transformed.
void BM_RawLibxslt(benchmark::State& state) {
    const std::string path = cfdiFile();
    xsltStylesheetPtr voucher = xsltParseStylesheetFile(
        reinterpret_cast<const xmlChar*>(report::applicationDataFile("cadenaoriginal_3_3.xslt").c_str()));
    xsltStylesheetPtr stamp = xsltParseStylesheetFile(
        reinterpret_cast<const xmlChar*>(report::applicationDataFile("cadenaoriginal_TFD_1_1.xslt").c_str()));
    // Either pointer may be null here; xsltFreeStylesheet accepts that, so whichever sheet did
    // compile is still released.
    if (!voucher || !stamp) {
        xsltFreeStylesheet(voucher);
        xsltFreeStylesheet(stamp);
        state.SkipWithError("a stylesheet did not compile");
        return;
    }
    // Applies a sheet and writes the result by that sheet's own output settings. An empty result
    // leaves text null and size 0, which gives an empty string. The text is copied before both
    // libxml buffers are freed.
    auto run = [](xsltStylesheetPtr sheet, xmlDocPtr doc) {
        xmlDocPtr out = xsltApplyStylesheet(sheet, doc, nullptr);
        xmlChar* text = nullptr;
        int size = 0;
        xsltSaveResultToString(&text, &size, out, sheet);
        std::string result(text ? reinterpret_cast<const char*>(text) : "", static_cast<std::size_t>(size));
        xmlFree(text);
        xmlFreeDoc(out);
        return result;
    };
    for (auto _ : state)
        for (int i = 0; i < kStrings; ++i) {
            xmlDocPtr doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
            benchmark::DoNotOptimize(run(voucher, doc));
            // The line break before the closing root tag is a text node, so the last child is not
            // an element and the loop steps back to one.
            xmlNodePtr node = xmlDocGetRootElement(doc)->last;
            while (node && node->type != XML_ELEMENT_NODE) node = node->prev;  // Complemento
            xmlNodePtr tfd = node ? node->children : nullptr;
            while (tfd && tfd->type != XML_ELEMENT_NODE) tfd = tfd->next;
            // The stamp gets a document of its own so that its stylesheet sees it as the root
            // element.
            xmlDocPtr alone = xmlNewDoc(BAD_CAST "1.0");
            // The 1 asks for a deep copy with attributes. The copy belongs to the new document, so
            // the two can be freed separately.
            xmlDocSetRootElement(alone, xmlDocCopyNode(tfd, alone, 1));
            // The tfd prefix is declared on the Comprobante element, which is not copied. This
            // makes sure that the namespaces used in the new tree are declared inside it.
            xmlReconciliateNs(alone, xmlDocGetRootElement(alone));
            benchmark::DoNotOptimize(run(stamp, alone));
            xmlFreeDoc(alone);
            xmlFreeDoc(doc);
        }
    // Freed only after the last iteration, as the compiled sheets are reused for all the strings.
    xsltFreeStylesheet(voucher);
    xsltFreeStylesheet(stamp);
}
BENCHMARK(BM_RawLibxslt)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
