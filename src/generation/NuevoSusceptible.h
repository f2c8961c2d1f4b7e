// The susceptible document: the contract invoices selected in the host's list (invoices of
// module 21 made from a live contract sale) of one customer and one project, none of them already
// in a live susceptible document, gathered into one new document of module 1115 with one line
// per invoice and tax rate. Only the invoices the check accepted are gathered and marked (their
// DestinationDocumentID names the new document); other selected documents are left alone.
//
// The whole creation is one transaction: the first failure rolls it back and is shown titled
// "Nuevo susceptible". The new document opens after the commit, and the host's list is asked to
// refresh.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace generation {

inline constexpr std::int32_t kInvoiceModuleID = 21;
inline constexpr std::int32_t kSusceptibleModuleID = 1115;

struct SusceptibleServices {
    // The next folio of module 1115 (series "", document 0).
    std::function<std::string(std::int32_t ModuleID, const std::string& FolioPrefix, std::int32_t DocumentID)>
        nextFolio;
    // Opens the document in a window of its module on the editor's tab.
    std::function<void(std::int32_t ModuleID, std::int32_t DocumentID)> openDocument;
};

// Gathers the selection AllIDs; the new document's id, or 0 when none was made (the user told).
std::int32_t NuevoSusceptible(std::string_view AllIDs, const SusceptibleServices& services);

// Registers "NuevoSusceptible", run on the host's selection with the library's folio service and
// document window.
void installSusceptible();

}  // namespace generation
