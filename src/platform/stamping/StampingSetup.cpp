#include "platform/stamping/StampingSetup.h"

#include <filesystem>
#include <system_error>

#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/Text.h"

namespace fiscora {

const char* const kMissingProviderAddress =
    "No está configurada la dirección del proveedor de timbrado (CFDI_PAC_URL). Un administrador la fija con: "
    "suite --database BASE setting CFDI_PAC_URL https://DIRECCION-DEL-PROVEEDOR";

std::string stampingSetupProblem(engine::Engine& eng) {
    const std::string address = rt::Trim(eng.GetDefaultValue("CFDI_PAC_URL"));
    // A missing text setting reads "0": the same as empty.
    if (address.empty() || address == "0") return kMissingProviderAddress;
    // The company's files and folders are recorded once for every computer: on a computer where a
    // recorded one is not found the clerk is told which, and how it is set.
    const struct {
        const char* column;
        const char* what;
        bool folder;
    } paths[] = {{"CSDCerFile", "el certificado del CSD", false},
                 {"CSDKeyFile", "la llave privada del CSD", false},
                 {"CSDPasswordFile", "el archivo de la contraseña del CSD", false},
                 {"RutaXMLEmitidos", "la carpeta de los XML emitidos", true}};
    for (const auto& p : paths) {
        const std::string path = rt::Trim(engine::textOf(eng.db().DLookup(
            p.column, "orgBusinessEntityCFD", "BusinessEntityID=?", {rt::Variant(eng.OwnedBusinessEntityID())})));
        if (path.empty()) continue;
        std::error_code ec;
        const bool found =
            p.folder ? std::filesystem::is_directory(path, ec) : std::filesystem::is_regular_file(path, ec);
        if (!found)
            return std::string("No se encuentra en este equipo ") + p.what + " de la empresa (" + p.column +
                   "): " + path + ". Un administrador fija su ruta con: suite --database BASE setting " + p.column +
                   " RUTA";
    }
    return {};
}

}  // namespace fiscora
