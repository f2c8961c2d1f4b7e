/*
 * Runs the confirmed sales one after another through CopySaleToInvoice, gathers the resulting ids
 * and hands them as one list to the stamping service.
 */
#include "generation/GenerateCFD.h"

#include <exception>
#include <vector>

#include "generation/CopySalesToInvoices.h"
#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "platform/ui/MessageService.h"

namespace generation {

namespace {

constexpr const char* kGenerateCFDTitle = "Generar CFD";

}  // namespace

void GenerateCFD(std::string_view AllIDs, bool ByAgenda, const GenerateCFDServices& services) {
    // An absent result ends the run before anything is invoiced.
    const auto ids = confirmedSales(AllIDs, kGenerateCFDTitle);
    if (!ids) return;
    std::vector<std::int32_t> invoices;
    for (const std::int32_t id : *ids) {
        try {
            // A sale that returns no id above 0 is passed over, and the rest still go on.
            if (const std::int32_t invoice = CopySaleToInvoice(id, ByAgenda, false, services); invoice > 0)
                invoices.push_back(invoice);
        } catch (const std::exception& e) {
            showRunFailure(e, kGenerateCFDTitle);
            return;
        }
    }
    if (invoices.empty()) return;
    if (!ui::askYesNo(invoices.size() > 1 ? "¿Desea timbrar las facturas?" : "¿Desea timbrar la factura?",
                      "Timbrar factura"))
        return;
    // Invoices 41 and 42 go out together as "41,42".
    if (services.stamp) services.stamp(5, document::JoinIds(invoices), false);
}

}  // namespace generation
