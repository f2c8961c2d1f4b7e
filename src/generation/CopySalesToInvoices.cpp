/*
 * Runs one copy per id of a text list, behind a single question. confirmedSales yields either a
 * non-empty list or nothing, so the loop needs no empty check. CopySaleToInvoice does the writing
 * sale by sale, in list order, and showRunFailure picks the title of whatever it throws.
 */
#include "generation/CopySalesToInvoices.h"

#include <exception>

#include "host/IdList.h"
#include "model/EngineAccess.h"
#include "platform/ui/MessageService.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

namespace generation {

namespace {

constexpr const char* kGenerateInvoiceTitle = "Generar factura";

}  // namespace

std::optional<std::vector<std::int32_t>> confirmedSales(std::string_view AllIDs, std::string_view title) {
    std::vector<std::int32_t> ids;
    try {
        ids = document::ParseIdList(AllIDs);
    } catch (const std::exception& e) {
        model::showFailure(title, e);
        return std::nullopt;
    }
    if (ids.empty()) return std::nullopt;
    if (!ui::askYesNo(ids.size() > 1 ? "¿Está seguro de querer generar esas facturas?"
                                     : "¿Está seguro de querer generar esa factura?",
                      title))
        return std::nullopt;
    return ids;
}

void showRunFailure(const std::exception& e, std::string_view title) {
    const auto* err = dynamic_cast<const rt::Error*>(&e);
    model::showFailure(err && !err->source().empty() ? std::string_view(err->source()) : title, e);
}

void CopySalesToInvoices(std::string_view AllIDs, bool ByAgenda, const SaleInvoiceServices& services) {
    const auto ids = confirmedSales(AllIDs, kGenerateInvoiceTitle);
    if (!ids) return;
    for (const std::int32_t id : *ids) {
        try {
            // A return of 0 is no failure: the user has already been told why, and the loop goes
            // on to the next sale. Just an exception ends the run.
            CopySaleToInvoice(id, ByAgenda, true, services);
        } catch (const std::exception& e) {
            showRunFailure(e, kGenerateInvoiceTitle);
            return;
        }
    }
}

}  // namespace generation
