/*
 * Gathers the XML files of the payment-receipt folder into records that hold only a file name and
 * hands them to the receipt window. Nothing is parsed or booked here. The window comes from the
 * service registry, so this code depends on its interface alone. ImportarXMLPago catches what its
 * steps raise, including a folder that cannot be listed.
 */
#include "registration/ImportarXMLPago.h"

#include "cfdi/CompanyFolders.h"
#include "host/HostHooks.h"
#include "host/ToolRegistry.h"
#include "model/Services.h"
#include "model/clsDocument.h"
#include "model/clsDocuments.h"
#include "platform/engine/FileSystem.h"
#include "platform/ui/MessageService.h"
#include "registration/XMLCobrosWindowService.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace registration {

namespace {

constexpr const char* kReceiptImportTitle = "Importar XML Cobros";

bool isReceiptFileName(const std::string& name) {
    // The length test comes first because size() - 4 would wrap round for a shorter name and
    // substr would throw; "cobro.xml" gives ".XML" and passes.
    return name.size() >= 4 && rt::UCase(name.substr(name.size() - 4)) == ".XML";
}

}  // namespace

std::shared_ptr<model::clsDocuments> paymentReceiptFiles(const std::string& folder) {
    auto files = std::make_shared<model::clsDocuments>();
    for (const std::string& name : engine::ListOrdinaryFiles(folder)) {
        if (!isReceiptFileName(name)) continue;
        std::string key = "IDNew";
        files->Add(key)->XMLFileName = name;
    }
    return files;
}

void ImportarXMLPago() {
    try {
        const std::string folder = cfdi::RutaXMLCobros();
        if (folder.empty()) return;
        const auto files = paymentReceiptFiles(folder);
        if (files->Count() == 0) {
            ui::showInfo("No hay archivos por importar", kReceiptImportTitle);
            return;
        }
        // Asked for only once there are files to show, so an empty folder is reported as such even
        // where the window is not available.
        const auto window = document::services().get<XMLCobrosWindowService>();
        if (!window) {
            document::tellNotAvailable();
            return;
        }
        window->ShowXMLCobros(files);
    } catch (const std::exception& e) {
        ui::tellFailure(rt::describe(e), kReceiptImportTitle);
    }
}

void installImportarXMLPago() {
    document::commands::registerTool("ImportarXMLPago",
                                     [](const document::commands::ToolRequest&) { ImportarXMLPago(); });
}

}  // namespace registration
