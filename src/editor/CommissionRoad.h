// The lines of a commission document (type 41): when its person is chosen, the lines become the
// person's pending commissions, one line each (quantity 1, price and total the amount, the
// commission's document as the source). Choosing another person on a document with lines asks
// first; No puts the person back and keeps the lines.
#pragma once

#include <cstdint>
#include <functional>

#include "editor/EditorPartySelection.h"

namespace engine {
class DataLayer;
}
namespace model {
class clsDocumentItems;
}

namespace editor {

struct CommissionRoadServices {
    // "Si cambia de empleado se limparan los elementos de la factura, desea continuar?"; true: Yes.
    std::function<bool()> askChange;
    // Puts the combo back on the person the lines belong to.
    std::function<void(std::int32_t person)> restoreCombo;
};

enum class CommissionRoadResult { LinesRebuilt, LinesKept, Declined };

// Rebuilds the lines from the pending commissions of the chosen person (from
// vwQTVEmployeeCommission's unpaid rows when employeeCommissions, else from
// vwQTVCustomerCommissionToGenerate). Typed text that names no entry keeps the lines; a declined
// change restores the combo, keeps the lines and ends the party routine.
CommissionRoadResult commissionRoad(engine::DataLayer& db, model::clsDocumentItems& lines, std::int32_t& AppliedPartyID,
                                    const PartyComboState& combo, bool employeeCommissions,
                                    const CommissionRoadServices& services);

}  // namespace editor
