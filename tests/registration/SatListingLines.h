// One complete entry of the SAT portal's listing, its lines as the portal writes them: the text
// the listing tests feed the reader, and the PDF tests draw on a page.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> satListingEntryLines(const std::string& uuid, const std::string& status = "Vigente") {
    return {"Folio Fiscal: " + uuid,
            "RFC Emisor: ATM950301PQ5",
            "Nombre o Razón Social: ACEROS Y TORNILLOS DE MEXICO",
            "RFC Receptor: AAA010101AAA",
            "Nombre o Razón Social: FERRETERIA LA DEMOSTRACION",
            "Fecha Emisión: 2024-03-05T10:00:00",
            "Fecha Certificación: 2024-03-05T10:05:00",
            "PAC que Certificó: SAT970701NN3",
            "Total: $4,408.00",
            "Efecto del Comprobante: Ingreso",
            "Estado del Comprobante: " + status};
}

}  // namespace testsupport
