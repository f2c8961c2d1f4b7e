// Reading CFDi 3.2 files: 1,000 stamped invoices of 10 to 400 concepts read whole through
// LoadXMLFile, beside libxml2 parsing the same files alone (the reader's floor). Both report files
// per second on one core.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "BenchDatabase.h"
#include "CfdiReadLoops.h"
#include "cfdi/LoadXML.h"
#include "model/clsDocument.h"

namespace {

// Builds stamped invoices as text, writes them to disk once, and times two ways of reading the
// same list of paths. files() does the writing on its first call and returns the stored list
// afterwards. Because it is called as an argument, the files are ready before either shared loop
// starts, and their creation is not timed there. The gap between the two results is what the
// reader adds to the parsing.
std::string invoiceWith(int concepts, int n) {
    std::string xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" xmlns:implocal="http://www.sat.gob.mx/implocal" version="3.2" fecha="2017-05-04T10:11:12" tipoDeComprobante="ingreso" formaDePago="PAGO EN UNA SOLA EXHIBICION" subTotal="1000.00" descuento="0" TipoCambio="1" Moneda="MXN" total="1160.00" metodoDePago="03" LugarExpedicion="Monterrey" serie="A" folio=")" +
                      std::to_string(n) + R"(" noCertificado="00001000000400000001" sello="SELLO" certificado="CERT">
  <cfdi:Emisor rfc="AAA010101AAA" nombre="Emisora de Prueba">
    <cfdi:DomicilioFiscal calle="Uno" noExterior="1" colonia="Centro" municipio="Monterrey" estado="NL" pais="México" codigoPostal="64000"/>
    <cfdi:RegimenFiscal Regimen="General de Ley"/>
  </cfdi:Emisor>
  <cfdi:Receptor rfc="BBB020202BBB" nombre="Receptora"><cfdi:Domicilio calle="Dos" codigoPostal="01000" pais="México"/></cfdi:Receptor>
  <cfdi:Conceptos>
)";
    for (int i = 1; i <= concepts; ++i)
        xml +=
            R"(    <cfdi:Concepto cantidad="2" unidad="PZA" noIdentificacion="TOR-)" + std::to_string(i) +
            R"(" descripcion="Tornillo para madera de 1 1/2 pulgadas, caja con 100 piezas" valorUnitario="12.50" importe="25.00"/>
)";
    // Adding n to 100000000000 always gives the twelve digits that the last group of a UUID needs:
    // file 7 ends in 100000000007.
    xml += R"(  </cfdi:Conceptos>
  <cfdi:Impuestos totalImpuestosTrasladados="160.00"><cfdi:Traslados><cfdi:Traslado impuesto="IVA" tasa="16.00" importe="160.00"/></cfdi:Traslados></cfdi:Impuestos>
  <cfdi:Complemento>
    <implocal:ImpuestosLocales version="1.0" TotaldeRetenciones="0.00" TotaldeTraslados="0.00"/>
    <tfd:TimbreFiscalDigital version="1.0" UUID="11111111-2222-3333-4444-)" +
           std::to_string(100000000000 + n) +
           R"(" FechaTimbrado="2017-05-04T10:15:00" selloCFD="SCFD" noCertificadoSAT="0002" selloSAT="SSAT"/>
  </cfdi:Complemento>
</cfdi:Comprobante>)";
    return xml;
}

// The 1,000 files, written once per run: concepts 10, 11, ... 400, 10, 11 ...
const std::vector<std::string>& files() {
    static const std::vector<std::string> paths = [] {
        // The process id in the folder name keeps two runs at the same time from writing over each
        // other's files.
        const auto dir = std::filesystem::temp_directory_path() / ("bench_cfdi_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::vector<std::string> out;
        for (int n = 0; n < 1000; ++n) {
            const auto path = dir / ("F" + std::to_string(n) + ".xml");
            // The stream is a temporary, closed at the end of this statement, so the file is
            // complete before its path is listed. File 0 has 10 concepts, file 390 has 400, and
            // file 391 starts again at 10.
            std::ofstream(path) << invoiceWith(10 + n % 391, n);
            out.push_back(path.string());
        }
        return out;
    }();
    return paths;
}

void BM_LoadXMLFile(benchmark::State& state) {
    // No later line names this object, but it lives until the loop has ended.
    bench::ModelDatabase database;
    bench::loadEachFile(state, files(), false);
}
// Repeats the passes for at least two seconds of measurement, which steadies the average.
BENCHMARK(BM_LoadXMLFile)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ParseOnly(benchmark::State& state) { bench::parseEachFile(state, files()); }
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
