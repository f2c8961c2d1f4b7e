// Reading CFDi 3.3 files: 1,000 stamped files (invoices of 10 to 400 concepts with their taxes,
// payroll receipts and payment receipts, with their namespaces, complements and full-length seals)
// read whole through LoadXMLFile, beside libxml2 parsing the same files alone. Both report files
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
#include "cfdi/LoadXML33.h"
#include "model/clsDocument.h"

namespace {

// A base64-looking text of the given length (seals of 344 characters, a certificate of 2,000).
std::string base64(std::size_t length, int seed) {
    // The array holds 64 digits and a closing null. The remainder by 64 below therefore reaches
    // each digit and never the null.
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out(length, 'A');
    // The text depends only on length and seed, so every run writes the same seals and its times
    // can be compared with those of another.
    unsigned x = 2166136261u ^ static_cast<unsigned>(seed);
    for (char& c : out) {
        // Unsigned arithmetic wraps on overflow by definition, and the sequence relies on that.
        // The low bits of such a generator repeat after few steps, so the digit is taken from the
        // bits above the lowest eight.
        x = x * 16777619u + 12345u;
        c = digits[(x >> 8) % 64];
    }
    // The last two characters become padding, so 344 gives 342 digits and "==". The test keeps the
    // indexes from going below zero for a text of 0 or 1 characters.
    if (length >= 2) out[length - 1] = out[length - 2] = '=';
    return out;
}

// Returns the start of a file: the opening Comprobante tag, the issuer and the receiver. The root
// element is left open, so each caller must add the concepts and the complement and then close it.
// totals is pasted in as it stands and must be well-formed attributes. The payroll and payment
// prefixes are declared for every kind of file, which lets the callers use them further down
// without declaring them again.
std::string root(int n, const char* tipo, const char* totals) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" xmlns:nomina12="http://www.sat.gob.mx/nomina12" xmlns:pago10="http://www.sat.gob.mx/Pagos" xsi:schemaLocation="http://www.sat.gob.mx/cfd/3 http://www.sat.gob.mx/sitio_internet/cfd/3/cfdv33.xsd" Version="3.3" Serie="A" Folio=")" +
           std::to_string(n) + R"(" Fecha="2018-01-10T09:08:07" Sello=")" + base64(344, n) +
           R"(" FormaPago="03" NoCertificado="00001000000400000001" Certificado=")" + base64(2000, n + 1) + R"(" )" +
           totals + R"( TipoDeComprobante=")" + tipo + R"(" MetodoPago="PUE" LugarExpedicion="64000">
  <cfdi:Emisor Rfc="AAA010101AAA" Nombre="Emisora de Prueba SA de CV" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="BBB020202BBB" Nombre="Receptora de Prueba SA de CV" UsoCFDI="G03"/>
)";
}

// Uses the tfd and xsi prefixes without declaring them, so the result is valid only inside the
// element opened by root(). Seeds n + 2 and n + 3 follow the n and n + 1 used there, so the four
// long texts of one file come from different seeds.
std::string stamp(int n) {
    return R"(    <tfd:TimbreFiscalDigital xsi:schemaLocation="http://www.sat.gob.mx/TimbreFiscalDigital http://www.sat.gob.mx/sitio_internet/cfd/TimbreFiscalDigital/TimbreFiscalDigitalv11.xsd" Version="1.1" UUID="6F2C1E1B-1111-4222-8333-)" +
           std::to_string(100000000000 + n) +
           R"(" FechaTimbrado="2018-01-15T10:20:30" RfcProvCertif="SAT970701NN3" SelloCFD=")" + base64(344, n + 2) +
           R"(" NoCertificadoSAT="00001000000403258748" SelloSAT=")" + base64(344, n + 3) + R"("/>
)";
}

std::string invoice(int concepts, int n) {
    // The totals are the same for every invoice; what changes with the arguments is the number of
    // concepts, the folio, the UUID and the seals.
    std::string xml = root(n, "I", R"(SubTotal="1000.00" Descuento="0" Moneda="MXN" TipoCambio="1" Total="1160.00")") +
                      "  <cfdi:Conceptos>\n";
    // Each concept is 2 pieces at 12.50, so 25.00, with a transferred tax of 0.16 × 25.00 = 4.00.
    // Every tenth one also has a withheld tax of 0.10 × 25.00 = 2.50, so an invoice of 400
    // concepts has 40 of these and the reader meets both shapes in one file.
    for (int i = 1; i <= concepts; ++i)
        xml +=
            R"(    <cfdi:Concepto ClaveProdServ="31161500" NoIdentificacion="TOR-)" + std::to_string(i) +
            R"(" Cantidad="2" ClaveUnidad="H87" Unidad="Pieza" Descripcion="Tornillo para madera de 1 1/2 pulgadas, caja con 100 piezas" ValorUnitario="12.50" Importe="25.00"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="25.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="4.00"/></cfdi:Traslados>)" +
            (i % 10 == 0
                 ? R"(<cfdi:Retenciones><cfdi:Retencion Base="25.00" Impuesto="001" TipoFactor="Tasa" TasaOCuota="0.100000" Importe="2.50"/></cfdi:Retenciones>)"
                 : "") +
            "</cfdi:Impuestos></cfdi:Concepto>\n";
    xml += R"(  </cfdi:Conceptos>
  <cfdi:Impuestos TotalImpuestosTrasladados="160.00"><cfdi:Traslados><cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="160.00"/></cfdi:Traslados></cfdi:Impuestos>
  <cfdi:Complemento>
)" + stamp(n) +
           "  </cfdi:Complemento>\n</cfdi:Comprobante>\n";
    return xml;
}

// A payroll receipt of payroll 1.2 with the given perceptions and two deductions.
std::string payroll(int perceptions, int n) {
    // The amounts agree with each other: the two deductions of 500 and 100 make the discount of
    // 600, and 5000 less 600 leaves the total of 4400. One attribute name and some of the text
    // have accents, and the file declares UTF-8, so this source must be kept in UTF-8 or the
    // parser would reject the bytes.
    std::string xml =
        root(n, "N", R"(SubTotal="5000.00" Descuento="600" Moneda="MXN" Total="4400.00")") +
        R"(  <cfdi:Conceptos><cfdi:Concepto ClaveProdServ="84111505" Cantidad="1" ClaveUnidad="ACT" Descripcion="Pago de nómina" ValorUnitario="5000.00" Importe="5000.00" Descuento="600"/></cfdi:Conceptos>
  <cfdi:Complemento>
    <nomina12:Nomina Version="1.2" TipoNomina="O" FechaPago="2018-01-15" FechaInicialPago="2018-01-01" FechaFinalPago="2018-01-15" NumDiasPagados="15" TotalPercepciones="5000.00" TotalDeducciones="600.00">
      <nomina12:Emisor RegistroPatronal="Y0000000000"/>
      <nomina12:Receptor Curp="XEXX010101HNEXXXA4" NumSeguridadSocial="12345678901" FechaInicioRelLaboral="2015-01-02" Antigüedad="P156W" TipoContrato="01" TipoJornada="01" TipoRegimen="02" NumEmpleado="E-7" Departamento="Ventas" Puesto="Vendedor" RiesgoPuesto="1" PeriodicidadPago="04" Banco="002" CuentaBancaria="002180700000000001" SalarioBaseCotApor="300.50" SalarioDiarioIntegrado="310.25" ClaveEntFed="NLE"/>
      <nomina12:Percepciones TotalSueldos="5000.00" TotalGravado="4000.00" TotalExento="1000.00">
)";
    for (int i = 1; i <= perceptions; ++i)
        xml += R"(        <nomina12:Percepcion TipoPercepcion="001" Clave="P)" + std::to_string(i) +
               R"(" Concepto="Sueldo" ImporteGravado="400.00" ImporteExento="100.00"/>
)";
    xml += R"(      </nomina12:Percepciones>
      <nomina12:Deducciones TotalOtrasDeducciones="100.00" TotalImpuestosRetenidos="500.00">
        <nomina12:Deduccion TipoDeduccion="002" Clave="D1" Concepto="ISR" Importe="500.00"/>
        <nomina12:Deduccion TipoDeduccion="001" Clave="D2" Concepto="IMSS" Importe="100.00"/>
      </nomina12:Deducciones>
    </nomina12:Nomina>
)" + stamp(n) +
           "  </cfdi:Complemento>\n</cfdi:Comprobante>\n";
    return xml;
}

// A payment receipt paying the given number of documents.
std::string payment(int documents, int n) {
    // The receipt itself has a total of zero; the money is in the payment element, whose Monto of
    // 1500.50 equals ten documents at 150.05 each.
    std::string xml =
        root(n, "P", R"(SubTotal="0" Moneda="XXX" Total="0")") +
        R"(  <cfdi:Conceptos><cfdi:Concepto ClaveProdServ="84111506" Cantidad="1" ClaveUnidad="ACT" Descripcion="Pago" ValorUnitario="0" Importe="0"/></cfdi:Conceptos>
  <cfdi:Complemento>
    <pago10:Pagos Version="1.0">
      <pago10:Pago FechaPago="2018-01-31T12:00:00" FormaDePagoP="03" MonedaP="MXN" Monto="1500.50" NumOperacion="OP-9" RfcEmisorCtaOrd="BBB020202BBB" CtaOrdenante="0123456789" RfcEmisorCtaBen="AAA010101AAA" CtaBeneficiario="9876543210">
)";
    // Each document goes from a balance of 1000.00 to 849.95 after paying 150.05. The counter goes
    // into both the folio and the last group of the id, so no two documents of a receipt share an
    // id.
    for (int i = 1; i <= documents; ++i)
        xml +=
            R"(        <pago10:DoctoRelacionado IdDocumento="A1B2C3D4-0000-4000-8000-)" +
            std::to_string(100000000000 + i) + R"(" Serie="A" Folio=")" + std::to_string(i) +
            R"(" MonedaDR="MXN" MetodoDePagoDR="PPD" NumParcialidad="1" ImpSaldoAnt="1000.00" ImpPagado="150.05" ImpSaldoInsoluto="849.95"/>
)";
    xml += R"(      </pago10:Pago>
    </pago10:Pagos>
)" + stamp(n) +
           "  </cfdi:Complemento>\n</cfdi:Comprobante>\n";
    return xml;
}

// The 1,000 files, written once per run: of every 10, 6 invoices (concepts 10 to 400 cycling),
// 2 payroll receipts (10 to 29 perceptions) and 2 payment receipts (1 to 10 documents paid).
const std::vector<std::string>& files() {
    // The lambda runs the first time files() is called, and the static keeps its list, so both
    // benchmarks read the same files.
    static const std::vector<std::string> paths = [] {
        const auto dir = std::filesystem::temp_directory_path() / ("bench_cfdi33_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::vector<std::string> out;
        for (int n = 0; n < 1000; ++n) {
            const auto path = dir / ("F" + std::to_string(n) + ".xml");
            const int kind = n % 10;
            // The last digit of n picks the kind, and n also sets the size. File 1 is an invoice
            // of 10 + 7 = 17 concepts, file 16 a payroll receipt of 10 + 16 = 26 perceptions, and
            // file 8 a payment of 1 + 8 = 9 documents. The step of 7 spreads short and long
            // invoices through the list. The temporary stream closes at the end of the statement,
            // so each file is whole before it is read.
            std::ofstream(path) << (kind < 6   ? invoice(10 + (n * 7) % 391, n)
                                    : kind < 8 ? payroll(10 + n % 20, n)
                                               : payment(1 + n % 10, n));
            out.push_back(path.string());
        }
        return out;
    }();
    return paths;
}

void BM_LoadXMLFile33(benchmark::State& state) {
    bench::ModelDatabase database;
    // The last argument is true here, where the benchmark of the 3.2 files passes false to the
    // same loop.
    bench::loadEachFile(state, files(), true);
}
BENCHMARK(BM_LoadXMLFile33)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Takes the same list as the full reading and needs no database, so it gives the time below which
// the reader cannot go.
void BM_ParseOnly33(benchmark::State& state) { bench::parseEachFile(state, files()); }
BENCHMARK(BM_ParseOnly33)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
