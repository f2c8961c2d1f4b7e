// The CFDi 3.3 reader: the voucher and its currency, the related CFDi, the issuer and receiver,
// the concepts with their taxes, the document's and local taxes, the lines' tax types, then the
// payroll complement, the first payment, the stamp with its original string and the SAT
// register's classification of the lines. LoadXML hands it every "3.3" file.
#pragma once

#include "cfdi/ReadingScope.h"

namespace model {
class clsDocument;
}
namespace xml {
class XmlDocument;
}

namespace cfdi {

// Fills the record from a 3.3 file without clearing it first (only the payroll complement empties
// the lines). An error (a missing Emisor, Receptor or Conceptos, a value that does not convert, a
// stamp stylesheet that cannot be read) stops the read with a message titled "LoadXML" and gives
// false; what was read before it stays in the record. The register's scope reads neither the
// currency's id, nor the original string (a missing stylesheet then stops nothing), nor the
// register's classification of the lines.
bool LoadXML33(model::clsDocument& doc, const xml::XmlDocument& Parser, ReadingScope scope = ReadingScope::Whole);

// The stamp stylesheet's file name in the application data folder.
inline constexpr const char* kStampStylesheet = "cadenaoriginal_TFD_1_1.xslt";
// The same for the 1.0 stamps of the older vouchers.
inline constexpr const char* kStampStylesheet10 = "cadenaoriginal_TFD_1_0.xslt";

}  // namespace cfdi
