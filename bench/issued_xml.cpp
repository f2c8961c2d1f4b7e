// Issued CFDi of the SAT register made into customer invoices: ImportXMLEmitidos over 1,000
// selected register rows (each row's file read back, sorted into its kind, given its module once
// per run and generated, with the progress window's text), beside GenerateXMLDocSAT called
// directly on the same 1,000 records, already read and given their module, and the reading of
// the 1,000 rows alone. Each pass starts from a fresh database.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "BenchDatabase.h"
#include "host/ModuleState.h"
#include "model/clsDocument.h"
#include "model/clsDocuments.h"
#include "platform/engine/DataLayer.h"
#include "platform/ui/MessageService.h"
#include "registration/GenerateXMLDocSAT.h"
#include "registration/ImportXMLEmitidos.h"
#include "registration/LoadXMLSAT.h"
#include "runtime/Convert.h"

namespace {

namespace fs = std::filesystem;

// Sets the number of files, of register rows and of documents expected, so the counts must move
// together; the texts above that say 1,000 don't follow it.
constexpr int kRows = 1000;
constexpr std::int32_t kCustomerInvoices = 21;

std::string uuidOf(int i) { return "BENCH-ISSUED-" + std::to_string(i); }

// A stamped 3.3 invoice the company issued to its customer: three concepts with IVA.
std::string invoiceText(int i) {
    // Each concept is 2 x 50 = 100 with IVA of 16, so the three add up to a subtotal of 300, a tax
    // of 48 and a total of 348, the figures written in the header below and in the register row.
    // Changing a price or the number of concepts means changing all of them.
    std::string concepts;
    for (int c = 1; c <= 3; ++c)
        concepts += R"(<cfdi:Concepto ClaveProdServ="31161500" NoIdentificacion="K)" + std::to_string(c) +
                    R"(" Cantidad="2" ClaveUnidad="H87" Unidad="Pieza" Descripcion="Producto )" + std::to_string(c) +
                    R"(" ValorUnitario="50" Importe="100"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="100")"
                    R"( Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="16"/></cfdi:Traslados>)"
                    R"(</cfdi:Impuestos></cfdi:Concepto>)";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="3.3" Serie="FD" Folio=")" +
           std::to_string(i) +
           R"(" Fecha="2021-03-04T10:11:12" Sello="S" FormaPago="03" NoCertificado="1" Certificado="C" SubTotal="300" Moneda="MXN" TipoCambio="1" Total="348" TipoDeComprobante="I" MetodoPago="PUE" LugarExpedicion="64000">)"
           R"(<cfdi:Emisor Rfc="BBB020202BBB" Nombre="Empresa" RegimenFiscal="601"/>)"
           R"(<cfdi:Receptor Rfc="CLI010101AAA" Nombre="Cliente Uno" UsoCFDI="G01"/><cfdi:Conceptos>)" +
           concepts +
           R"(</cfdi:Conceptos><cfdi:Impuestos TotalImpuestosTrasladados="48"><cfdi:Traslados><cfdi:Traslado Impuesto="002")"
           R"( TipoFactor="Tasa" TasaOCuota="0.160000" Importe="48"/></cfdi:Traslados></cfdi:Impuestos><cfdi:Complemento>)"
           R"(<tfd:TimbreFiscalDigital Version="1.1" UUID=")" +
           uuidOf(i) +
           R"(" FechaTimbrado="2021-03-04T10:20:30" RfcProvCertif="SAT970701NN3" SelloCFD="SC" NoCertificadoSAT="2" SelloSAT="SS"/>)"
           R"(</cfdi:Complemento></cfdi:Comprobante>)";
}

// The issued folder with the run's files, written once.
const std::string& issuedFolder() {
    // The lambda runs on the first call only, which comes from registerDatabase while the timer is
    // paused, so writing the files isn't measured. The process id in the folder's name keeps two
    // runs at the same time from writing over each other.
    static const std::string folder = [] {
        const fs::path dir = fs::temp_directory_path() / ("bench_issued_xml_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (int i = 1; i <= kRows; ++i)
            std::ofstream(dir / ("FD" + std::to_string(i) + ".xml"), std::ios::binary) << invoiceText(i);
        // The folder is handed out with its closing slash, while the register rows hold bare names
        // such as FD1.xml.
        return dir.string() + "/";
    }();
    return folder;
}

// A fresh database: the company, its customer and the issued register rows with their concepts.
std::unique_ptr<bench::ModelDatabase> registerDatabase() {
    auto database = std::make_unique<bench::ModelDatabase>();
    auto& db = *database->db;
    db.ExecuteNonQuery("UPDATE orgBusinessEntityCFD SET RutaXMLEmitidos=? WHERE BusinessEntityID=1",
                       {rt::Variant(issuedFolder())});
    // The company's number has to equal the Emisor Rfc in the files, and the customer's number
    // below the Receptor Rfc, so that both parties of each invoice exist in the database.
    db.ExecuteNonQuery("UPDATE orgBusinessEntityMainInfo SET OfficialNumber='BBB020202BBB' WHERE BusinessEntityID=1");
    db.ExecuteNonQuery("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (60, 'Cliente Uno')");
    db.ExecuteNonQuery(
        "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (60, 'CLI010101AAA')");
    // One transaction takes all 4,000 inserts, 1,000 rows and 3,000 concepts; outside it SQLite
    // would commit each insert by itself, which makes the setup far slower.
    engine::Transaction unit(db);
    for (int i = 1; i <= kRows; ++i) {
        // The row repeats what its file says: the same UUID, parties, type I, total 348 and
        // subtotal 300. DocumentID starts at 0 in all rows.
        db.ExecuteNonQuery(
            "INSERT INTO docDocumentCFDiSAT (DocSATID, OwnedBusinessEntityID, UUID, TipoEmisionID, DocumentID, "
            "XMLFileName, RFCEmisor, RFCReceptor, TipoComprobante, Total, SubTotal, Version) VALUES (?, 1, ?, 1, 0, ?, "
            "'BBB020202BBB', 'CLI010101AAA', 'I', 348, 300, '3.3')",
            {rt::Variant(i), rt::Variant(uuidOf(i)), rt::Variant("FD" + std::to_string(i) + ".xml")});
        // The same three concepts as in the file: K1 to K3, two pieces at 50 each.
        for (int c = 1; c <= 3; ++c)
            db.ExecuteNonQuery(
                "INSERT INTO docDocumentItemCFDiSAT (DocSATID, Cantidad, NoIdentificacion, Descripcion, ValorUnitario, "
                "Importe, ProductID, ExpenseTypeID) VALUES (?, 2, ?, ?, 50, 100, 0, 0)",
                {rt::Variant(i), rt::Variant("K" + std::to_string(c)), rt::Variant("Producto " + std::to_string(c))});
    }
    unit.commit();
    return database;
}

// Gives "1,2,3" and so on up to kRows; the comma goes before each number but the first, so there
// is none at either end.
std::string allRows() {
    std::string ids;
    for (int i = 1; i <= kRows; ++i) ids += (ids.empty() ? "" : ",") + std::to_string(i);
    return ids;
}

// Put in place for the length of a benchmark. The recorder is declared first because the scoped
// service is built on it: members are destroyed in reverse, so the recorder outlives the service
// that refers to it.
struct QuietUser {
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped{messages};
};

// Counts the rows of docDocument, so it holds only on a database that had none before the pass; a
// row too many fails it as well as one too few.
void expectDocuments(benchmark::State& state, bench::ModelDatabase& database) {
    if (rt::CLng(database.db->ExecuteScalar("SELECT COUNT(*) FROM docDocument")) != kRows)
        state.SkipWithError("not every document was built");
}

void BM_ImportXMLEmitidos(benchmark::State& state) {
    QuietUser user;
    for (auto _ : state) {
        // Building 1,000 register rows for each pass stays off the clock, and so do the count and
        // the closing of the database below.
        state.PauseTiming();
        auto database = registerDatabase();
        // ImportXMLEmitidos takes no arguments, so its input goes in through this shared state. It
        // must be held by reference, since a copy would leave the state unchanged, and it is set
        // before the call in each pass.
        auto& module = document::moduleState();
        module.ModuleID = 60;
        module.AllIDs = allRows();
        state.ResumeTiming();
        registration::ImportXMLEmitidos();
        state.PauseTiming();
        expectDocuments(state, *database);
        database.reset();
        state.ResumeTiming();
    }
}
// Three passes are fixed because the library otherwise picks the number from the measured time
// alone, and the untimed setup of each pass is long.
BENCHMARK(BM_ImportXMLEmitidos)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_GenerateXMLDocSATIssuedDirect(benchmark::State& state) {
    QuietUser user;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = registerDatabase();
        model::clsDocuments records;
        // Does ahead of time what the command does inside its own measured run: reads each file
        // and sets the module, document type and recipient, here with fixed values.
        for (int i = 1; i <= kRows; ++i) {
            auto doc = registration::LoadXMLSAT(records, i);
            doc->ModuleID = kCustomerInvoices;
            doc->DocumentTypeID = 5;
            doc->DocRecipientID = 1;
        }
        // One run object is handed to all 1,000 calls of the pass, and a new one is made for the
        // next pass, so nothing kept in it crosses over to another database.
        registration::GenerateRun run;
        state.ResumeTiming();
        // The result of each call goes through DoNotOptimize, so the compiler can't treat it as
        // unused; expectDocuments then checks the effect in the database.
        for (const auto& doc : records)
            benchmark::DoNotOptimize(registration::GenerateXMLDocSAT(*doc, 0, true, false, run));
        state.PauseTiming();
        expectDocuments(state, *database);
        database.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateXMLDocSATIssuedDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

// Of what the command adds, the reading of the 1,000 rows' files alone.
void BM_LoadXMLSATIssuedOnly(benchmark::State& state) {
    QuietUser user;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = registerDatabase();
        // Starts empty in each pass, so the ids 1 to 1,000 are always loaded into a collection
        // that holds none of them yet.
        model::clsDocuments records;
        state.ResumeTiming();
        for (int i = 1; i <= kRows; ++i) benchmark::DoNotOptimize(registration::LoadXMLSAT(records, i));
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadXMLSATIssuedOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
