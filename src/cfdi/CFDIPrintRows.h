// The print rows of a CFDi read into a record: one row per concept in docDocumentCFDIPrintTMP
// (every kind but payments) or one row per related document in docDocumentCFDIPagoPrintTMP
// (payment receipts), each repeating the voucher's header, issuer, receiver, stamp and taxes, the
// QR picture and, for version 3.3, the SAT catalogue descriptions. An invoice row also carries its
// concept's tax lines and the voucher's summed ones (TaxLineText.h). The page template escapes
// every value it merges; only the QR data URI, the related-CFDi list and the tax lines (escaped
// texts joined by "<br>") are merged raw.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class DataLayer;
}
namespace model {
class clsDocument;
}

namespace cfdi {

// "data:image/png;base64," and the QR picture of the record's verification text.
std::string qrDataUri(model::clsDocument& record);

// The first n characters (not bytes) of a UTF-8 text.
std::string firstCharacters(std::string_view text, std::size_t n);

// The related-CFDi list of the record: its UUIDs, HTML-escaped, joined by "<br>" (an empty UUID
// adds nothing); longer than 255 characters it is cut to 250 and "..." follows, never inside a
// "<br>" or an entity. Nothing when the record lists no related CFDi.
std::optional<std::string> relatedUUIDList(const model::clsDocument& record);

// Deletes the table's rows of DocSATID, then writes the record's rows under it. 3.3 catalogue
// descriptions are looked up once per call; an empty FormaDePago of a 3.3 record becomes "99" on
// the record. Returns the rows written. Failures go to the caller.
int writeInvoicePrintRows(engine::DataLayer& db, std::int32_t DocSATID, model::clsDocument& record,
                          const std::string& qr);
int writePaymentPrintRows(engine::DataLayer& db, std::int32_t DocSATID, model::clsDocument& record,
                          const std::string& qr);

}  // namespace cfdi
