#include "platform/stamping/StampingSetup.h"

#include "platform/engine/Engine.h"
#include "runtime/Text.h"

namespace fiscora {

const char* const kMissingProviderAddress =
    "No está configurada la dirección del proveedor de timbrado (CFDI_PAC_URL). Captúrela en la configuración de la "
    "empresa para poder timbrar.";

std::string stampingSetupProblem(engine::Engine& eng) {
    const std::string address = rt::Trim(eng.GetDefaultValue("CFDI_PAC_URL"));
    // A missing text setting reads "0": the same as empty.
    if (address.empty() || address == "0") return kMissingProviderAddress;
    return {};
}

}  // namespace fiscora
