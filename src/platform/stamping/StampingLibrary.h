// Stand-in of the outside stamping library "Fiscora.clsMain". The caller sets its properties and
// calls Timbrar; for each listed document it asks the stamping provider (StampingClient) to stamp
// it, or, for a cancelled document that is stamped, to cancel it before the SAT, and writes the
// answer into the document's docDocumentCFD row:
//   stamped:   CFDStatusID 3, CFDIFolioFiscal the UUID, CFDIFechaCertificacion now, no error text
//   confirm:   CFDStatusID -2, CFDStatusError the provider's message, CFDResponseValue its page
//   cancelled: CFDCancelledStatusID 3
//   refused or failed: the text in CFDStatusError (stamping) or CFDCancelStatusError (cancelling)
// The provider's address is the installation default "CFDI_PAC_URL"; "CFDI_PAC_TIMEOUT" is its
// time limit in seconds (30 when missing). Not done here: building and sealing the CFDi XML.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "runtime/Object.h"
#include "runtime/Variant.h"

namespace engine {
class Engine;
}

namespace fiscora {

class clsMain : public rt::Object {
public:
    ~clsMain() override;
    rt::Variant BaltrumLib;  // the engine
    std::int16_t SoftwareType = 0;
    std::string SoftwareName;
    std::string SoftwareVersion;
    rt::Variant CFDIBusinessEntityID;
    rt::Variant DocumentType;
    std::string AllIDs;  // ids separated by commas
    std::string LogoEmpresa;
    rt::Variant TestMode;
    bool ShowProgress = false;

    // True when every listed document was stamped or cancelled as asked. Raises 91 without an
    // engine and 13 for an entry of AllIDs that is not a number.
    bool Timbrar();

    std::string className() const override { return "clsMain"; }
    const rt::MemberTable& memberTable() const override;
};

// The engine last handed to a clsMain, while that object is alive (empty otherwise).
std::shared_ptr<engine::Engine> libraryEngine();

// Registers "Fiscora.clsMain" with the class registry of this process (safe to call again).
void registerStampingLibrary();

}  // namespace fiscora
