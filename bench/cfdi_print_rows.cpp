// The print rows of a 2,000-concept CFDi 3.3 invoice: the print step (one row per concept through
// the data layer, catalogue descriptions looked up once per print) against the same rows written
// with one raw prepared SQLite INSERT in one transaction.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "cfdi/CFDIPrintRows.h"
#include "model/clsDocument.h"
#include "model/clsDocumentItem.h"
#include "model/clsDocumentItems.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/report/AppFolders.h"
#include "platform/report/HTMLReport.h"

namespace {

// Measures two ways of writing the print rows of one invoice, then the making of the page from
// them. All three benchmarks build the same document with invoice() and share kQR and print ID 1,
// but each has a database of its own. The first two time the writing of the rows inside a
// transaction; the page benchmark writes them once before its loop and times only the report. The
// rates count concepts, so one pass is 2,000 items.
constexpr int kConcepts = 2000;

std::shared_ptr<model::clsDocument> invoice() {
    auto d = std::make_shared<model::clsDocument>();
    d->Version = "3.3";
    d->UUID = "5B1C2D3E-4F50-4A61-8B72-9C83D4E5F601";
    d->RFCEmisor = "ATM950301PQ5";
    d->RazonSocialEmisor = "ACEROS Y TORNILLOS DE MEXICO";
    d->RFCReceptor = "AAA010101AAA";
    d->RazonSocialReceptor = "FERRETERIA LA DEMOSTRACION";
    d->RegimenFiscal = "601";
    d->ReceptorUsoCFDI = "G01";
    d->MetodoDePago = "PPD";
    d->FormaDePago = "99";
    d->Moneda = "MXN";
    // The seals and the original string are filler of a fixed length. They matter for their size
    // only, because they are repeated in each print row.
    d->SelloDigitalEmisor = std::string(344, 'S');
    d->selloSAT = std::string(344, 'T');
    d->selloCFD = d->SelloDigitalEmisor;
    d->CadenaOriginal = std::string(400, 'C');
    d->Total = 4002;
    for (int i = 0; i < kConcepts; ++i) {
        // The key is made anew for each line, so Add receives "IDNew" whatever the call before did
        // with its string.
        std::string key = "IDNew";
        auto item = d->DocumentItems()->Add(key);
        // Line i has quantity i + 1 at 3.5 each: the first totals 3.5 and the last, with i = 1999,
        // totals 7000. Product key and description differ from line to line, while the two
        // catalogue codes below stay the same, so a description looked up for one line serves them
        // all.
        item->Quantity = i + 1;
        item->Unit = "Pieza";
        item->ProductKey = "TOR-" + std::to_string(i);
        item->Description = "Tornillo hexagonal 3/8 x 2 número " + std::to_string(i);
        item->UnitPrice = 3.5;
        item->Total = 3.5 * (i + 1);
        item->ClaveProdServ = "31161500";
        item->ClaveUnidad = "H87";
    }
    return d;
}

// The prefix has 22 characters, so the text has 3,022. It goes into each row, which makes about 6
// MB per pass of the raw insert and a large part of what is being written.
const std::string kQR = "data:image/png;base64," + std::string(3000, 'Q');

void BM_PrintRows(benchmark::State& state) {
    bench::ModelDatabase m;
    // The document is built once, outside the loop, so only the writing of its rows is timed.
    auto d = invoice();
    for (auto _ : state) {
        // The transaction covers a whole pass, and its commit is inside the timed loop just as
        // COMMIT is in the raw benchmark.
        engine::Transaction t(*m.db);
        benchmark::DoNotOptimize(cfdi::writeInvoicePrintRows(*m.db, 1, *d, kQR));
        t.commit();
    }
    state.SetItemsProcessed(state.iterations() * kConcepts);
}
BENCHMARK(BM_PrintRows)->Unit(benchmark::kMillisecond);

// The same 65 values per row through one prepared statement (texts and doubles bound directly).
void BM_RawPreparedInsert(benchmark::State& state) {
    bench::ModelDatabase m;
    auto d = invoice();
    sqlite3* raw = m.db->nativeHandle();
    // The order of this list sets the parameter numbers used below: the name at index k is
    // parameter k + 1, so DetailQuantity, at index 49, is bound as 50. A name added or moved here
    // shifts the number of those after it, and the binds must follow.
    const std::vector<std::string> names{"ID",
                                         "FechaEmision",
                                         "Total",
                                         "Descuento",
                                         "SubTotal",
                                         "TipoCambio",
                                         "Moneda",
                                         "FormaDePago",
                                         "Folio",
                                         "RegimenFiscal",
                                         "LugarExpedicion",
                                         "MetodoDePago",
                                         "SelloDigitalEmisor",
                                         "NoCertificadoEmisor",
                                         "RazonSocialReceptor",
                                         "NoCertificadoSAT",
                                         "SelloDigitalSAT",
                                         "SelloCFD",
                                         "CadenaOriginal",
                                         "RFCEmisor",
                                         "RazonSocial",
                                         "Pais",
                                         "Calle",
                                         "Estado",
                                         "Colonia",
                                         "Municipio",
                                         "NoExterior",
                                         "NoInterior",
                                         "CodigoPostal",
                                         "RFCReceptor",
                                         "ReceptorPais",
                                         "ReceptorCalle",
                                         "ReceptorEstado",
                                         "ReceptorColonia",
                                         "ReceptorMunicipio",
                                         "ReceptorNoExterior",
                                         "ReceptorNoInterior",
                                         "ReceptorCodigoPostal",
                                         "UUID",
                                         "FechaCertificacion",
                                         "TotalImpuestosTrasladados",
                                         "TotalImpuestosRetenidos",
                                         "ImpuestosLocalesRetenidos",
                                         "ImpuestosLocalesTrasladados",
                                         "IVA0",
                                         "IVA16",
                                         "IEPS",
                                         "IVARetenido",
                                         "ISRRetenido",
                                         "DetailQuantity",
                                         "DetailUnit",
                                         "DetailProductKey",
                                         "DetailDescription",
                                         "DetailUnitPrice",
                                         "DetailTotal",
                                         "QR",
                                         "ResidenciaFiscal",
                                         "NumRegIdTrib",
                                         "UsoCFDI",
                                         "DetailClaveProdServ",
                                         "DetailClaveUnidad",
                                         "DetalleDescuento",
                                         "CondicionDePago",
                                         "CfdiRelacionadosTipoRelacion",
                                         "CfdiRelacionadosUUID"};
    std::string sql = "INSERT INTO docDocumentCFDIPrintTMP (";
    std::string marks;
    // Adds one name and one question mark per turn, so the two lists have the same length. The
    // separator comes before each entry but the first, giving "ID, FechaEmision" beside "?, ?".
    for (std::size_t i = 0; i < names.size(); ++i) {
        sql += (i ? ", " : "") + names[i];
        marks += i ? ", ?" : "?";
    }
    sql += ") VALUES (" + marks + ")";
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr);
    // The length is passed in bytes, which size() gives even for accented text. SQLITE_TRANSIENT
    // makes SQLite take its own copy. That is required here, because a literal passed as value
    // becomes a temporary string that is gone when the call returns, long before the step.
    auto text = [&](int column, const std::string& value) {
        sqlite3_bind_text(st, column, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    };
    for (auto _ : state) {
        // The rows of the pass before are deleted inside the new transaction, so each pass ends
        // with the same 2,000 rows instead of adding to them. The delete is therefore part of the
        // time.
        sqlite3_exec(raw, "BEGIN; DELETE FROM docDocumentCFDIPrintTMP WHERE ID = 1", nullptr, nullptr, nullptr);
        for (const auto& item : *d->DocumentItems()) {
            // The values of the invoice are bound again for each concept although they do not
            // change, as each print row carries the whole header. A parameter that is never bound
            // is null, so the columns without a bind here are stored as null.
            sqlite3_bind_int(st, 1, 1);
            // invoice() sets no dates, so both date columns take the zero date of OLE Automation,
            // 30 December 1899.
            text(2, "1899-12-30 00:00:00");
            sqlite3_bind_double(st, 3, d->Total);
            text(7, d->Moneda);
            // Code and description are already joined in these literals, so this side spends
            // nothing on the catalogues. The binds go by number, so their order in the code is
            // free.
            text(10, "General de Ley Personas Morales");
            text(12, "PPD - Pago en parcialidades o diferido");
            text(8, "99 - Por definir");
            text(13, d->SelloDigitalEmisor);
            text(15, d->RazonSocialReceptor);
            text(17, d->selloSAT);
            text(18, d->selloCFD);
            text(19, d->CadenaOriginal);
            text(20, d->RFCEmisor);
            text(21, d->RazonSocialEmisor);
            text(30, d->RFCReceptor);
            text(39, d->UUID);
            text(40, "1899-12-30 00:00:00");
            // From here on the values belong to the concept and change with each row, apart from
            // the QR text and the use of the invoice.
            sqlite3_bind_double(st, 50, item->Quantity);
            text(51, item->Unit);
            text(52, item->ProductKey);
            text(53, item->Description);
            sqlite3_bind_double(st, 54, item->UnitPrice);
            sqlite3_bind_double(st, 55, item->Total);
            text(56, kQR);
            text(59, "G01 - Adquisición de mercancias");
            text(60, item->ClaveProdServ);
            text(61, item->ClaveUnidad);
            sqlite3_bind_double(st, 62, item->Descuento);
            // The step inserts the row, and the reset must follow before the next turn, since a
            // statement that has run cannot take new values until it is reset.
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_exec(raw, "COMMIT", nullptr, nullptr, nullptr);
    }
    // Finalized while the database m still exists; as a local of this function, m is destroyed
    // after this line.
    sqlite3_finalize(st);
    state.SetItemsProcessed(state.iterations() * kConcepts);
}
BENCHMARK(BM_RawPreparedInsert)->Unit(benchmark::kMillisecond);

// The page of those rows: the report component fills "RepresentacionGrafica33.htm" through the view.
void BM_Page(benchmark::State& state) {
    bench::ModelDatabase m;
    auto d = invoice();
    // Written before the loop, so the cost of the rows stays out of the figure for the page. The
    // ID of 1 is the one the report's query asks for.
    cfdi::writeInvoicePrintRows(*m.db, 1, *d, kQR);
    report::HTMLReport page;
    page.BaltrumLib = rt::Variant(rt::ObjectRef(m.eng));
    // The path is the same for every pass, so the passes share one output file and a single remove
    // after the loop clears it.
    const std::string output = report::userOutputFolder("bench") + "/RepresentacionGrafica-bench.htm";
    for (auto _ : state)
        page.GenerateReport(m.db->fullConnectionString(), "SELECT * FROM vwQTVDocRepresentacionGraficaPrint WHERE ID=1",
                            report::applicationDataFile("RepresentacionGrafica33.htm"), output);
    std::filesystem::remove(output);
    state.SetItemsProcessed(state.iterations() * kConcepts);
}
BENCHMARK(BM_Page)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
