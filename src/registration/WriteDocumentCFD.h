// The CFDi data row (docDocumentCFD) of a document or financial operation built from a stamped
// CFDi: stamp, seals, certificates, both original strings and the verification QR image (the
// record's GetQRCode, or the QRCodeService where one is installed).
#pragma once

#include <cstdint>
#include <string>

namespace model {
class clsDocument;
}

namespace registration {

// The original strings of a CFDi file: of the voucher (by the record's Version) and of its stamp
// (by the stamp's own version). Empty when the stylesheet or the file cannot be read.
struct OriginalStrings {
    std::string voucher;
    std::string stamp;
};
OriginalStrings originalStringsOf(const std::string& version, const std::string& xmlFile);

// Writes (or overwrites) the CFD row of a document. A 3.3 record without FormaDePago takes "99".
void writeDocumentCFD(model::clsDocument& doc, std::int32_t DocumentID);
// The same for the financial operation of a payment complement (DocumentID 0): payment form,
// transfer receipt seals and the version.
void writeOperationCFD(model::clsDocument& doc, std::int32_t FinancialOperationID);

}  // namespace registration
