/*
 * Works out folder paths from the company's CFDi row. Nothing is kept between calls, so each call
 * reads the setting anew for the engine's current OwnedBusinessEntityID.
 */
#include "cfdi/CompanyFolders.h"

#include "model/EngineAccess.h"
#include "platform/engine/CatalogueIds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Engine.h"
#include "platform/engine/FileSystem.h"
#include "platform/engine/Values.h"
#include "platform/report/AppFolders.h"

namespace cfdi {

namespace {

std::string storedFolder(const char* column) {
    auto& engine = model::currentEngine();
    const rt::Variant setting = engine.db().DLookup(column, "orgBusinessEntityCFD", "BusinessEntityID=?",
                                                    {rt::Variant(engine.OwnedBusinessEntityID())});
    return engine::textOf(setting);
}

// An empty setting puts defaultName under the application's folder. The separator is added last,
// so a stored path and a default one come back in the same form.
std::string folderSetting(const char* column, const char* defaultName) {
    std::string folder = storedFolder(column);
    if (folder.empty()) folder = engine::withSeparator(report::applicationDataFolder()) + defaultName;
    return engine::withSeparator(folder);
}

}  // namespace

std::string RutaXMLRecibidos() { return folderSetting("RutaXMLRecibidos", "XMLRecibidos"); }

std::string RutaXMLEmitidos() { return folderSetting("RutaXMLEmitidos", "XMLEmitidos"); }

// Skips folderSetting because it would fill in a default; the empty text goes back untouched so
// that a caller can test it with empty().
std::string RutaXMLCobros() {
    const std::string folder = storedFolder("RutaXMLCobros");
    return folder.empty() ? folder : engine::withSeparator(folder);
}

std::string companyXMLFolder(std::int32_t TipoEmisionID) {
    return TipoEmisionID == engine::cfdiEmission::kReceived ? RutaXMLRecibidos() : RutaXMLEmitidos();
}

}  // namespace cfdi
