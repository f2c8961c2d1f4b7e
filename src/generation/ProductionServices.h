// What the production commands ask of the rest of the library: the depot choice dialog, the
// folio service, the destination module of a conversion, printing and a new document window.
// The library's are built by libraryProductionServices; tests hand in their own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "generation/FolioServices.h"

namespace generation {

struct ProductionServices {
    // The depot choice dialog ("Seleccionar sucursal"): the chosen depot, or nothing when it was
    // cancelled.
    std::function<std::optional<std::int32_t>()> chooseDepot;
    FolioServices folio;
    // The destination module of a document made from one of ModuleID (0: none, or cancelled).
    std::function<std::int32_t(std::int32_t ModuleID, const std::string& ParameterKey,
                               const std::string& ParameterCaption, std::int32_t DocumentTypeID,
                               std::int32_t DocRecipient)>
        copyToModuleID;
    // Prints the document of the module (the engine's PrintModule).
    std::function<void(std::int32_t ModuleID, std::int32_t DocumentID, std::int32_t mode)> printModule;
    // Opens the document in a new window of its module on the editor's tab.
    std::function<void(std::int32_t ModuleID, std::int32_t DocumentID)> openDocument;
};

using DepotDialog = std::function<std::optional<std::int32_t>()>;

// The depot choice dialog the area's windows install (frmGetDepot); without one every choice
// counts as cancelled.
void setProductionDepotDialog(DepotDialog dialog);

// The library's services: the installed depot dialog, the folio service, the editor's module
// choice, the engine's printing and a new window of this library.
ProductionServices libraryProductionServices();

// Registers "StartProduction", "EndProduction", "CreateProductionOrder" and "CreateStoreEntrance",
// run with the library's services.
void installProduction();

}  // namespace generation
