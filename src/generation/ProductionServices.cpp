/*
 * Connects the production and replenishment commands to the host. installProduction registers each
 * command as a tool whose handler takes its input from the host's selection, from the requesting
 * window or from neither, and then calls the command. The production commands get a bundle of
 * services built anew for each run by libraryProductionServices, while the replenishment ones get
 * just the folio services. The depot dialog is the one piece of state kept here, set from outside
 * and read when a depot is asked for.
 */
#include "generation/ProductionServices.h"

#include <exception>
#include <utility>

#include "generation/CreateOutSupplies.h"
#include "generation/CreateProductionOrder.h"
#include "generation/EndProduction.h"
#include "generation/GenerateCFD.h"
#include "generation/GenerateOCyOP.h"
#include "generation/GenerateProductRequest.h"
#include "generation/InstallGeneration.h"
#include "generation/StartProduction.h"
#include "host/HostHooks.h"
#include "host/ModuleState.h"
#include "host/ToolRegistry.h"
#include "host/frmMain.h"
#include "model/EngineAccess.h"
#include "model/Services.h"
#include "model/services/ConversionHelpersService.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"
#include "runtime/Object.h"

namespace generation {

namespace {

using document::commands::ToolRequest;

// The module named by the request wins; without one, the module currently held in the host's state
// is used.
std::int32_t productionToolModule(const ToolRequest& request) {
    return request.ModuleID > 0 ? request.ModuleID : document::moduleState().ModuleID;
}

// Reads the member by name, so the request's window need not be a frmMain. Callers keep this
// inside a try block, as a failed read or conversion must reach the user as a message.
std::int32_t productionWindowMember(const ToolRequest& request, const char* member) {
    return rt::CLng(rt::getProperty(rt::Variant(request.window), member));
}

// The depot chosen in the window's editor (0 when the window has no editor or no depot).
std::int32_t productionEditorDepot(const ToolRequest& request) {
    rt::Variant editor;
    // The host's own window type is asked for its panel directly; other window objects must expose
    // the editor as a property of the same name.
    if (const auto* window = dynamic_cast<const document::frmMain*>(request.window.get()))
        editor = rt::Variant(window->panelNamed("ucGeneral"));
    else
        editor = rt::getProperty(rt::Variant(request.window), "ucGeneral");
    if (!editor.obj()) return 0;
    return engine::toId(engine::getValue(rt::getProperty(editor, "DepotID")));
}

// One slot for the whole program, created on first use, so it can be set before or after the tools
// are registered.
DepotDialog& productionDepotDialogSlot() {
    static DepotDialog dialog;
    return dialog;
}

}  // namespace

// Replaces the dialog set before; an empty one makes each later choice answer with no depot.
void setProductionDepotDialog(DepotDialog dialog) { productionDepotDialogSlot() = std::move(dialog); }

ProductionServices libraryProductionServices() {
    ProductionServices services;
    // The slot is read when the depot is asked for, not when the bundle is built, so a dialog set
    // in between is still used.
    services.chooseDepot = []() -> std::optional<std::int32_t> {
        const DepotDialog& dialog = productionDepotDialogSlot();
        if (!dialog) return std::nullopt;
        return dialog();
    };
    services.folio = libraryFolioServices();
    services.copyToModuleID = [](std::int32_t moduleID, const std::string& key, const std::string& caption,
                                 std::int32_t typeID, std::int32_t recipient) -> std::int32_t {
        auto* helpers = document::services().get<ConversionHelpersService>();
        // Without the conversion service the user is told and -1 comes back in place of a module
        // id.
        if (!helpers) {
            document::tellNotAvailable();
            return -1;
        }
        return helpers->GetCopyToModuleID(moduleID, key, caption, typeID, recipient);
    };
    services.printModule = [](std::int32_t moduleID, std::int32_t documentID, std::int32_t mode) {
        model::currentEngine().PrintModule(moduleID, documentID, mode);
    };
    services.openDocument = libraryInvoicingServices().openDocument;
    return services;
}

void installProduction() {
    using document::commands::registerTool;
    // This tool and EndProduction work on the selected ids in the host's state and use the request
    // only to find the module.
    registerTool("StartProduction", [](const ToolRequest& request) {
        StartProduction(document::moduleState().AllIDs, productionToolModule(request), libraryProductionServices());
    });
    registerTool("EndProduction", [](const ToolRequest& request) {
        EndProduction(document::moduleState().AllIDs, productionToolModule(request), libraryProductionServices());
    });
    registerTool("CreateProductionOrder", [](const ToolRequest& request) {
        // Only the reading of the window is guarded here: if it fails, the message is shown and
        // the command does not start with ids of 0.
        std::int32_t id = 0, moduleID = 0;
        try {
            id = productionWindowMember(request, "ID");
            moduleID = productionWindowMember(request, "ModuleID");
        } catch (const std::exception& e) {
            model::showFailure("CreateProductionOrder", e);
            return;
        }
        CreateProductionOrder(id, moduleID, libraryProductionServices());
    });
    registerTool("CreateStoreEntrance", [](const ToolRequest& request) {
        // Here the command runs inside the try as well, so an exception that leaves it is shown
        // under the same title as a failed window read.
        try {
            CreateStoreEntrance(productionWindowMember(request, "ID"), libraryProductionServices());
        } catch (const std::exception& e) {
            model::showFailure("Entrada de productos terminados", e);
        }
    });
    registerTool("CreateOutSupplies", [](const ToolRequest& request) {
        std::int32_t id = 0, moduleID = 0, depot = 0;
        try {
            id = productionWindowMember(request, "ID");
            moduleID = productionWindowMember(request, "ModuleID");
            // The depot is what the editor holds at this moment, and 0 is passed on when none is
            // chosen.
            depot = productionEditorDepot(request);
        } catch (const std::exception& e) {
            model::showFailure("Documento", e);
            return;
        }
        CreateOutSupplies(id, moduleID, depot, libraryProductionServices());
    });
    // The replenishment commands use neither the window nor the selection.
    registerTool("GenerateProductRequest", [](const ToolRequest&) { GenerateProductRequest(libraryFolioServices()); });
    registerTool("GenerateOCyOP", [](const ToolRequest&) { GenerateOCyOP(libraryFolioServices()); });
}

}  // namespace generation
