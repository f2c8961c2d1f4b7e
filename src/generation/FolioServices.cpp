/*
 * Binds both folio functions to the host's folio object by method name, fetching that object anew
 * at each call instead of keeping it.
 */
#include "generation/FolioServices.h"

#include "host/ModuleState.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"

namespace generation {

FolioServices libraryFolioServices() {
    FolioServices services;
    services.folioPrefix = [](std::int32_t moduleID, std::int32_t depotID) {
        rt::Variant folio(document::folioService());
        // Without a depot the argument is left out altogether, not passed as 0.
        return depotID > 0 ? engine::textOf(
                                 rt::callMethod(folio, "GetFolioPrefix", {rt::Variant(moduleID), rt::Variant(depotID)}))
                           : engine::textOf(rt::callMethod(folio, "GetFolioPrefix", {rt::Variant(moduleID)}));
    };
    services.nextFolio = [](std::int32_t moduleID, const std::string& prefix, std::int32_t documentID,
                            std::int32_t depotID) {
        rt::Variant folio(document::folioService());
        rt::Args args{rt::Variant(moduleID), rt::Variant(prefix), rt::Variant(documentID)};
        // The depot is an optional fourth argument; the first three are sent even when the
        // document id is 0.
        if (depotID != 0) args.emplace_back(depotID);
        return engine::textOf(rt::callMethod(folio, "GetNextFolio", args));
    };
    return services;
}

}  // namespace generation
