// Payroll dispersion, the list command "DispersarNomina": the selected payroll receipts gathered
// into one dispersion document (type 66) of the company per intermediary (a creditor account)
// and reference (its title), one line per live receipt pointing back to it; a later run with the
// same intermediary and reference adds its lines to that document.
//
// The selection is parsed into ids first; nothing is asked when a selected receipt is already the
// source of a live line of a live document. The dialog comes before anything is written; the
// document, its lines and its totals are then written in one transaction, and the document is
// opened in a window of its module.
//
//   accounting::DispersarNomina(state.AllIDs, [] { return askIntermediaryAndReference(); });
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/CatalogueIds.h"

namespace accounting {

// What the intermediary and reference dialog answered.
struct DispersionChoice {
    bool Cancelled = true;
    std::int32_t AcreedorFinancialEntityID = 0;
    std::string Referencia;
};
using DispersionDialog = std::function<DispersionChoice()>;

class PayrollDispersion {
public:
    static constexpr const char* kTitle = "Dispersar Nómina";
    static constexpr const char* kGenerateTitle = "GenerarDispersionNomina";
    static constexpr std::int32_t kDispersionType = engine::documentType::kPayrollDispersion;

    // The list command over the host's selection; failures are shown, not raised.
    static void DispersarNomina(const std::string& AllIDs, const DispersionDialog& dialog);
    // Writes the dispersion of the receipts and opens it; its DocumentID, or 0 when nothing was
    // written (the reason shown).
    static std::int32_t GenerarDispersionNomina(const std::vector<std::int32_t>& receipts,
                                                std::int32_t AcreedorFinancialEntityID, const std::string& Referencia);
    // The document, its lines and totals, in one transaction; failures raised. Its DocumentID, or
    // 0 when no module handles dispersions (nothing written).
    static std::int32_t writeDispersion(const std::vector<std::int32_t>& receipts,
                                        std::int32_t AcreedorFinancialEntityID, const std::string& Referencia,
                                        std::int32_t& ModuleID);
};

}  // namespace accounting
