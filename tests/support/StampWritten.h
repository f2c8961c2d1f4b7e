// What the stamping writes beside a stamp row's status, for a fixture that inserts a
// docDocumentCFD row already stamped or under way: the database takes such a row only with it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace testsupport {

// Columns (each after ", ") and their SQL values, to append to an INSERT's lists.
struct StampWritten {
    std::string columns;
    std::string values;
};

// The folio fiscal of the stamp of record `id`: one of its own, as every live stamp's is.
inline std::string stampFolio(std::int64_t id) {
    char folio[40];
    std::snprintf(folio, sizeof folio, "5F2A1C3E-0000-4000-8000-%012lld", static_cast<long long>(id));
    return folio;
}

// For `status` 3 (stamped): the folio fiscal (unless the fixture writes its own), the stamped XML's
// file and the SAT's seal; for 2 (under way): the voucher sent; for any other status nothing.
inline StampWritten stampWritten(int status, std::int64_t id, bool withFolio = true) {
    if (status == 3) {
        const std::string folio = stampFolio(id);
        return {std::string(withFolio ? ", CFDIFolioFiscal" : "") + ", CFDFileXML, CFDISelloDigitalSAT",
                std::string(withFolio ? ", '" + folio + "'" : "") + ", '/cfdi/" + folio + ".xml', 'sello-sat'"};
    }
    if (status == 2) return {", CFDSentXML", ", '<cfdi:Comprobante/>'"};
    return {};
}

}  // namespace testsupport
