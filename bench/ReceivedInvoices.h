// Stamped CFDi 3.3 invoices for the register benchmarks: the text of invoice n, of kConcepts
// concepts, and a folder filled with kFiles of them.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// Builds a fixed set of synthetic CFDi invoices and lays them out on disk for a benchmark.
// receivedInvoice makes one XML text from a number, receivedInvoiceFolder names a directory, and
// placeReceivedInvoices wipes that directory and writes the texts there as F0.xml to F999.xml. The
// texts are kept after the first call, so a later call pays only for the disk work.
constexpr int kRegisterFiles = 1000;
// The invoice's totals are literal text worked out for 20 concepts: 20 x 25.00 = 500.00, tax 20 x
// 4.00 = 80.00, total 580.00. Another count here needs those amounts changed too.
constexpr int kRegisterConcepts = 20;

// The number n goes into Folio and the end of the UUID. Adding it to 100000000000 keeps that last
// group at twelve digits: n = 7 gives 100000000007.
inline std::string receivedInvoice(int n) {
    std::string xml =
        R"(<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/3" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital" Version="3.3" Serie="A" Folio=")" +
        std::to_string(n) +
        R"(" Fecha="2018-01-10T09:08:07" Sello="SELLO" FormaPago="03" NoCertificado="00001000000400000001" Certificado="CERT" SubTotal="500.00" Moneda="MXN" TipoCambio="1" Total="580.00" TipoDeComprobante="I" MetodoPago="PUE" LugarExpedicion="64000">
  <cfdi:Emisor Rfc="AAA010101AAA" Nombre="Emisora de Prueba SA de CV" RegimenFiscal="601"/>
  <cfdi:Receptor Rfc="BBB020202BBB" Nombre="Receptora de Prueba SA de CV" UsoCFDI="G03"/>
  <cfdi:Conceptos>
)";
    for (int i = 1; i <= kRegisterConcepts; ++i)
        xml +=
            R"(    <cfdi:Concepto ClaveProdServ="31161500" NoIdentificacion="TOR-)" + std::to_string(i) +
            R"(" Cantidad="2" ClaveUnidad="H87" Unidad="Pieza" Descripcion="Tornillo para madera, caja con 100 piezas" ValorUnitario="12.50" Importe="25.00"><cfdi:Impuestos><cfdi:Traslados><cfdi:Traslado Base="25.00" Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="4.00"/></cfdi:Traslados></cfdi:Impuestos></cfdi:Concepto>
)";
    xml +=
        R"(  </cfdi:Conceptos>
  <cfdi:Impuestos TotalImpuestosTrasladados="80.00"><cfdi:Traslados><cfdi:Traslado Impuesto="002" TipoFactor="Tasa" TasaOCuota="0.160000" Importe="80.00"/></cfdi:Traslados></cfdi:Impuestos>
  <cfdi:Complemento>
    <tfd:TimbreFiscalDigital Version="1.1" UUID="6F2C1E1B-1111-4222-8333-)" +
        std::to_string(100000000000 + n) +
        R"(" FechaTimbrado="2018-01-15T10:20:30" RfcProvCertif="SAT970701NN3" SelloCFD="SCFD" NoCertificadoSAT="00001000000403258748" SelloSAT="SSAT"/>
  </cfdi:Complemento>
</cfdi:Comprobante>
)";
    return xml;
}

// A folder of this process for the files, named after `what`.
inline std::filesystem::path receivedInvoiceFolder(const std::string& what) {
    // The process id keeps two runs at the same time apart; within one process the same `what`
    // gives the same path.
    return std::filesystem::temp_directory_path() / (what + "_" + std::to_string(::getpid()));
}

// Puts the 1,000 files back into `folder` (and empties "Procesado"); gives their paths.
inline std::vector<std::string> placeReceivedInvoices(const std::filesystem::path& folder) {
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (int n = 0; n < kRegisterFiles; ++n) out.push_back(receivedInvoice(n));
        return out;
    }();
    // Removes the whole tree, subfolders included, so the folder must hold nothing worth keeping.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    for (int n = 0; n < kRegisterFiles; ++n) {
        const auto path = folder / ("F" + std::to_string(n) + ".xml");
        // The temporary stream closes at the end of this statement, so the file is flushed before
        // its path is handed out.
        std::ofstream(path) << texts[static_cast<std::size_t>(n)];
        paths.push_back(path.string());
    }
    return paths;
}

}  // namespace bench
