// The CFDi 3.2 reader: the voucher, its currency, the issuer and receiver with their addresses,
// the lines, the transferred and withheld taxes and the local-taxes complement, then the payroll
// complement, the first payment, the stamp and the final normalisation.
#pragma once

#include "cfdi/ReadingScope.h"

namespace model {
class clsDocument;
}
namespace xml {
class XmlDocument;
}

namespace cfdi {

// Fills the record from a 3.2 file without clearing it first (only the payroll complement empties
// the lines). An error stops the read with a message titled "LoadXML" and gives false; what was
// read before it stays in the record. The register's scope reads neither the original string nor
// the register's classification of the lines.
bool LoadXML32(model::clsDocument& doc, const xml::XmlDocument& Parser, ReadingScope scope = ReadingScope::Whole);

// The totals of the local-taxes complement, read alike by every version; nothing without one.
void readLocalTaxes(model::clsDocument& doc, const xml::XmlDocument& Parser);

}  // namespace cfdi
