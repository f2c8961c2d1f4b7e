// The company's CFDi folders: the received-files and issued-files settings of the company's CFDi
// row (orgBusinessEntityCFD of the engine's OwnedBusinessEntityID), an empty or missing setting
// standing for "XMLRecibidos" / "XMLEmitidos" in the application's folder. Every folder comes
// back with a final separator. Handled files live in its "Procesado" subfolder. The folder of
// payment-receipt files has no default: an empty setting means there is nothing to import.
#pragma once

#include <cstdint>
#include <string>

namespace cfdi {

// The folder of received CFDi files.
std::string RutaXMLRecibidos();
// The folder of issued CFDi files.
std::string RutaXMLEmitidos();
// The folder of payment-receipt files; "" when the setting is empty or missing.
std::string RutaXMLCobros();
// The folder of a register row's kind: 0 received, any other value issued.
std::string companyXMLFolder(std::int32_t TipoEmisionID);

}  // namespace cfdi
