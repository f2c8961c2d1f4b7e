// The account statement command: asks for the parties, period and layout (the dialog behind
// `ask`), loads the statement rows by date or by document and writes them as a workbook. The
// host's selection pre-checks the parties only when the current module's library is "Customer"
// (kind "Cliente") or "Supplier" (any other kind). Nothing is written to the database. The
// progress window is closed on every way out; errors are shown under "Estado de cuenta".
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace finance {

class BusinessEntityFilter;

// What the user chose in the filter dialog.
struct StatementChoice {
    bool Cancelled = true;
    int TipoReporte = 0;  // 0 by document, any other value by date
    bool SoloDocConSaldo = false;
    std::string parties;  // "*" or ids joined by ","
    std::optional<double> from, to;
};

// Shows the dialog over the prepared filter (kind and pre-selection read, parties loaded by the
// dialog's load step) and returns the choice.
using StatementDialog = std::function<StatementChoice(BusinessEntityFilter& filter)>;

// The pre-selection the command hands the dialog: allIDs when the module's library matches the
// kind, else "".
std::string statementPreselection(const std::string& Tipo, std::int32_t ModuleID, const std::string& allIDs);

// Runs the statement; the workbook's path, or "" when none was written.
std::string ExportEstadoDeCuenta(const std::string& Tipo, std::int32_t ModuleID, const std::string& allIDs,
                                 const StatementDialog& ask);

}  // namespace finance
