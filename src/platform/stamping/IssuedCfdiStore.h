// Where a stamped CFDi goes: the XML file in the company's issued folder named by its UUID, its
// row in the SAT register as issued, and the document's (or payment operation's) docDocumentCFD
// row stamped with the UUID, seals, certificate numbers, original strings, certification date,
// QR image and file path. All of it is one unit: when any part fails, nothing is written and the
// file it wrote is removed. Storing the same stamp again (the same UUID on the same voucher's seal)
// completes what an earlier store left undone and writes nothing twice: a file already under the
// UUID is kept, a row stamped with that UUID stays as it is, the register records the UUID once. A
// row stamped with another UUID is never overwritten.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/stamping/CfdiVoucher.h"
#include "platform/stamping/StampedCfdi.h"

namespace engine {
class Engine;
}

namespace fiscora {

// How the register records an issued file; the area that keeps the register installs it. It runs
// inside the store's unit and raises when it cannot record. Without one, the library writes the
// register row's header itself.
using IssuedRegisterWriter = std::function<void(const std::string& xmlFile)>;
void setIssuedRegisterWriter(IssuedRegisterWriter writer);

struct IssuedCfdi {
    bool payment = false;  // keyed by FinancialOperationID, else by DocumentID
    std::int32_t id = 0;
    std::string xml;  // the stamped CFDi
    std::string voucherOriginalString;
    std::string stampOriginalString;
    CfdiVoucher voucher;
    StampedCfdi stamp;
};

// The company's issued folder, with a final "/": the company's RutaXMLEmitidos, or "XMLEmitidos"
// in the application's data folder.
std::string issuedFolder(engine::Engine& eng);

// The SAT's verification text of a 3.3 CFDi (what its QR carries).
std::string verificationText33(const std::string& uuid, const std::string& rfcEmisor, const std::string& rfcReceptor,
                               double total, const std::string& sealEmisor);

// Stores the stamped CFDi; gives the file's path. Raises with the reason when it cannot.
std::string storeIssuedCfdi(engine::Engine& eng, const IssuedCfdi& c);

}  // namespace fiscora
