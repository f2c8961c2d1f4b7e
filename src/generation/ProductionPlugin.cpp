/*
 * Runs plug-in objects by name through late-bound calls. Both entry points first ask installed
 * about the library, create a fresh "clsMain" object, hand it the engine and its inputs as
 * properties, and only then call the method that does the work.
 */
#include "generation/ProductionPlugin.h"

#include "host/ModuleState.h"
#include "model/EngineAccess.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"
#include "runtime/Registry.h"
#include "runtime/Text.h"

namespace generation {

namespace {

constexpr const char* kProductionPluginTitle = "Documento";

void tellProductionPluginMissing(const std::string& library) {
    model::showInformation(kProductionPluginTitle,
                           "La librería \"" + library + "\" no está instalada, revise los parámetros del módulo.");
}

}  // namespace

bool ProductionPlugin::installed(const std::string& library) {
    const std::string progId = library + ".clsMain";
    // An empty or malformed name is refused before the registry is searched; the search itself
    // ignores case.
    if (library.empty() || !rt::isValidProgId(progId)) return false;
    for (const std::string& known : rt::knownClasses())
        if (rt::iequals(known, progId)) return true;
    return false;
}

bool ProductionPlugin::runCommand(const std::string& parameterValue, const std::string& AllIDs) {
    const std::string value = rt::Trim(parameterValue);
    const std::size_t point = value.find('.');
    // A value of "0" counts as not set, like an empty one.
    if (value.empty() || value == "0" || point == std::string::npos) return false;
    const std::string library = value.substr(0, point);
    if (!installed(library)) {
        tellProductionPluginMissing(library);
        // True although nothing ran: the value did name a plug-in, so the caller must not fall
        // back to the built-in command.
        return true;
    }
    rt::Variant plugin(rt::CreateObject(library + ".clsMain"));
    rt::setProperty(plugin, "BaltrumLib", document::engineObject());
    rt::letProperty(plugin, "AllIDs", rt::Variant(AllIDs));
    // Only the first point separates the library: "Lib.Run.Fast" calls Lib.clsMain with
    // "Run.Fast".
    rt::callMethod(plugin, "ExecuteFunction", {rt::Variant(value.substr(point + 1))});
    return true;
}

bool ProductionPlugin::allProductsHaveExistence(const std::string& library, std::int32_t ModuleID,
                                                std::int32_t DocumentID) {
    if (!installed(library)) {
        tellProductionPluginMissing(library);
        return false;
    }
    rt::Variant plugin(rt::CreateObject(library + ".clsMain"));
    rt::setProperty(plugin, "BaltrumLib", document::engineObject());
    rt::letProperty(plugin, "ModuleID", rt::Variant(ModuleID));
    return rt::CBool(rt::callMethod(plugin, "AllProductsHaveExistence", {rt::Variant(DocumentID)}));
}

}  // namespace generation
