// One pending entry of the expense verification (docDocumentCFDiSATPorComprobar): a register row
// on a user's verification list, with how, when and how much it was paid. The entries have no key
// of their own; they are found by DocSATID and UserID.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace engine {
class DataLayer;
}

namespace accounting {

struct PendingEntry {
    std::int32_t DocSATID = 0;
    std::int32_t UserID = 0;
    std::string FechaPago;  // "YYYY-MM-DD HH:MM:SS"
    std::optional<double> MontoPagado;
    std::int32_t MetodoDePagoID = 0;
    std::optional<std::int32_t> FinancialEntityID;
    std::optional<double> TipoDeCambio;
    std::string Referencia;  // stored only when not empty

    // Stores the entry; a value left out keeps the column's default. Raises on failure.
    void insert(engine::DataLayer& db) const;
};

}  // namespace accounting
