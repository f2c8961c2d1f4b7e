// The verification QR image written with a document's CFDi data row, when another source than
// the record's own GetQRCode is installed (tests, which have no QR engine).
#pragma once

#include <string>

namespace model {
class clsDocument;
}

namespace registration {

class QRCodeService {
public:
    virtual ~QRCodeService() = default;
    // Base64 PNG of the record's verification QR code.
    virtual std::string QRCode(model::clsDocument& doc) = 0;
};

}  // namespace registration
