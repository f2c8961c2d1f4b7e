// The import of received CFDi in register mode: N selected SAT register rows of one supplier
// (100, 500, 1,000 and 5,000), each with its file, read back, classified, given the module of the
// type dialog and made into N documents (no window opened beyond five), with the time per row
// shown, so that a cost growing faster than the rows shows as a per-row figure that grows.
// Beside it, GenerateXMLDocSAT called directly on 500 records, already read and given their
// module, and the reading of the 500 rows alone. Each pass starts from a fresh database.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "host/ModuleState.h"
#include "model/Services.h"
#include "model/clsDocument.h"
#include "model/clsDocuments.h"
#include "platform/engine/DataLayer.h"
#include "platform/ui/MessageService.h"
#include "registration/DocumentTypeDialogService.h"
#include "registration/GenerateXMLDocSAT.h"
#include "registration/ImportXML.h"
#include "registration/LoadXMLSAT.h"
#include "registration/ProductAssignmentDialogService.h"
#include "runtime/Convert.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 500;       // the direct generation and the reading alone
constexpr int kMostRows = 5000;  // the largest import
constexpr std::int32_t kSupplierInvoices = 32;

std::string uuidOf(int i) { return "BENCH-IMPORT-" + std::to_string(i); }

// A stamped 3.3 supplier invoice of three concepts with IVA.
std::string invoiceText(int i) {
    std::string concepts;
    for (int c = 1; c <= 3; ++c)
        concepts += R"(<cfdi:Concepto ClaveProdServ="31161500" NoIdentificacion="K)" + std::to_string(c) +
                    R"(" Cantidad="2" ClaveUnidad="H87" Unidad="Pieza" Descripcion="Producto )" + std::to_string(c) +
                    R"(" ValorUnitario="50" Importe="100"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="100")"
                    R"( Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="16"/></cfdi:Traslados>)"
                    R"(</cfdi:Impuestos></cfdi:Concepto>)";
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="3.3" Serie="B" Folio=")" +
           std::to_string(i) +
           R"(" Fecha="2021-03-04T10:11:12" Sello="S" FormaPago="03" NoCertificado="1" Certificado="C" SubTotal="300" Moneda="MXN" TipoCambio="1" Total="348" TipoDeComprobante="I" MetodoPago="PUE" LugarExpedicion="64000">)"
           R"(<cfdi:Emisor Rfc="PRO010101AAA" Nombre="Proveedor Uno" RegimenFiscal="601"/>)"
           R"(<cfdi:Receptor Rfc="BBB020202BBB" Nombre="Receptora" UsoCFDI="G01"/><cfdi:Conceptos>)" +
           concepts +
           R"(</cfdi:Conceptos><cfdi:Impuestos TotalImpuestosTrasladados="48"><cfdi:Traslados><cfdi:Traslado Impuesto="002")"
           R"( TipoFactor="Tasa" TasaOCuota="0.160000" Importe="48"/></cfdi:Traslados></cfdi:Impuestos><cfdi:Complemento>)"
           R"(<tfd:TimbreFiscalDigital Version="1.1" UUID=")" +
           uuidOf(i) +
           R"(" FechaTimbrado="2021-03-04T10:20:30" RfcProvCertif="SAT970701NN3" SelloCFD="SC" NoCertificadoSAT="2" SelloSAT="SS"/>)"
           R"(</cfdi:Complemento></cfdi:Comprobante>)";
}

// The received folder with the files of the largest import, written once.
const std::string& receivedFolder() {
    static const std::string folder = [] {
        const fs::path dir = fs::temp_directory_path() / ("bench_import_xml_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        for (int i = 1; i <= kMostRows; ++i)
            std::ofstream(dir / ("F" + std::to_string(i) + ".xml"), std::ios::binary) << invoiceText(i);
        return dir.string() + "/";
    }();
    return folder;
}

// A fresh database: the company, its supplier and `rows` register rows with their concepts.
std::unique_ptr<bench::ModelDatabase> registerDatabase(int rows = kRows) {
    auto database = std::make_unique<bench::ModelDatabase>();
    auto& db = *database->db;
    db.ExecuteNonQuery("UPDATE orgBusinessEntityCFD SET RutaXMLRecibidos=? WHERE BusinessEntityID=1",
                       {rt::Variant(receivedFolder())});
    db.ExecuteNonQuery("UPDATE orgBusinessEntityMainInfo SET OfficialNumber='BBB020202BBB' WHERE BusinessEntityID=1");
    db.ExecuteNonQuery("INSERT INTO orgBusinessEntity (BusinessEntityID, OfficialName) VALUES (50, 'Proveedor Uno')");
    db.ExecuteNonQuery(
        "INSERT INTO orgBusinessEntityMainInfo (BusinessEntityID, OfficialNumber) VALUES (50, 'PRO010101AAA')");
    engine::Transaction unit(db);
    for (int i = 1; i <= rows; ++i) {
        db.ExecuteNonQuery(
            "INSERT INTO docDocumentCFDiSAT (DocSATID, OwnedBusinessEntityID, UUID, TipoEmisionID, DocumentID, "
            "XMLFileName, "
            "RFCEmisor, RFCReceptor, TipoComprobante, Total, SubTotal, Version) VALUES (?, 1, ?, 0, 0, ?, "
            "'PRO010101AAA', "
            "'BBB020202BBB', 'I - Ingreso', 348, 300, '3.3')",
            {rt::Variant(i), rt::Variant(uuidOf(i)), rt::Variant("F" + std::to_string(i) + ".xml")});
        for (int c = 1; c <= 3; ++c)
            db.ExecuteNonQuery(
                "INSERT INTO docDocumentItemCFDiSAT (DocSATID, Cantidad, NoIdentificacion, Descripcion, ValorUnitario, "
                "Importe, ProductID, ExpenseTypeID) VALUES (?, 2, ?, ?, 50, 100, 0, 0)",
                {rt::Variant(i), rt::Variant("K" + std::to_string(c)), rt::Variant("Producto " + std::to_string(c))});
    }
    unit.commit();
    return database;
}

std::string allRows(int rows) {
    std::string ids;
    for (int i = 1; i <= rows; ++i) ids += (ids.empty() ? "" : ",") + std::to_string(i);
    return ids;
}

// The two dialogs answered as a user choosing the supplier invoices and leaving products alone.
struct QuietTypeDialog final : registration::DocumentTypeDialogService {
    registration::DocumentTypeChoice ChooseDocumentType(const registration::DocumentTypeChoice&) override {
        registration::DocumentTypeChoice choice;
        choice.Cancelled = false;
        choice.ModuleID = kSupplierInvoices;
        choice.DocumentTypeID = 5;
        choice.DocRecipientID = 2;
        choice.UseProductKey = 1;
        return choice;
    }
};
struct QuietProductDialog final : registration::ProductAssignmentDialogService {
    bool AssignProducts(model::clsDocuments&, bool) override { return false; }
};

struct QuietUser {
    QuietUser() = default;
    document::ScopedService<registration::DocumentTypeDialogService> typeDialog{std::make_shared<QuietTypeDialog>()};
    document::ScopedService<registration::ProductAssignmentDialogService> productDialog{
        std::make_shared<QuietProductDialog>()};
    QuietUser(const QuietUser&) = delete;
    QuietUser& operator=(const QuietUser&) = delete;
    ui::MessageRecorder messages;
    ui::ScopedMessageService scoped{messages};
};

void BM_ImportXMLRegisterMode(benchmark::State& state) {
    QuietUser user;
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto database = registerDatabase(rows);
        auto& module = document::moduleState();
        module.ModuleID = 60;
        module.AllIDs = allRows(rows);
        state.ResumeTiming();
        registration::ImportXML();
        state.PauseTiming();
        if (rt::CLng(database->db->ExecuteScalar("SELECT COUNT(*) FROM docDocument")) != rows) {
            // A skipped case ends its iteration: the timer stays paused.
            state.SkipWithError("the import did not build every document");
            break;
        }
        database.reset();
        state.ResumeTiming();
    }
    // Seconds per row ("12.3m": 12.3 ms a row).
    state.counters["per_row"] =
        benchmark::Counter(rows, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ImportXMLRegisterMode)
    ->Arg(100)
    ->Arg(500)
    ->Arg(1000)
    ->Arg(5000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void BM_GenerateXMLDocSATDirect(benchmark::State& state) {
    QuietUser user;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = registerDatabase();
        model::clsDocuments records;
        for (int i = 1; i <= kRows; ++i) {
            auto doc = registration::LoadXMLSAT(records, i);
            doc->ModuleID = kSupplierInvoices;
            doc->DocumentTypeID = 5;
            doc->DocRecipientID = 2;
            doc->BusinessEntityID = 50;
        }
        registration::GenerateRun run;
        state.ResumeTiming();
        for (const auto& doc : records)
            benchmark::DoNotOptimize(registration::GenerateXMLDocSAT(*doc, 0, true, false, run));
        state.PauseTiming();
        if (rt::CLng(database->db->ExecuteScalar("SELECT COUNT(*) FROM docDocument")) != kRows) {
            // A skipped case ends its iteration: the timer stays paused.
            state.SkipWithError("not every document was built");
            break;
        }
        database.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GenerateXMLDocSATDirect)->Unit(benchmark::kMillisecond)->Iterations(3);

// What the import does besides generating: of it, reading the 500 rows' files back alone.
void BM_LoadXMLSATOnly(benchmark::State& state) {
    QuietUser user;
    for (auto _ : state) {
        state.PauseTiming();
        auto database = registerDatabase();
        model::clsDocuments records;
        state.ResumeTiming();
        for (int i = 1; i <= kRows; ++i) benchmark::DoNotOptimize(registration::LoadXMLSAT(records, i));
        state.PauseTiming();
        database.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadXMLSATOnly)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
