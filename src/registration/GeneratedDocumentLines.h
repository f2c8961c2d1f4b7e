// The lines of a document built from a registered CFDi: one row per concept with its product
// (matched or created for invoices), supplier reference, unit, amounts, taxes, expense type and
// payroll columns, then the local-taxes and tip lines, numbered 1, 2, ... per document.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}
namespace model {
class clsDocument;
}

namespace registration {

class PartyExpenseTypes;

// The expense type for lines that carry none, settled before anything is written: asked when
// the counterpart's linked register concepts name exactly one expense type (as the run's map of
// them says).
struct ExpenseAssociation {
    bool needed = false;      // some line has no expense type
    std::int32_t chosen = 0;  // the accepted expense type; 0 when none was accepted
};
ExpenseAssociation askExpenseAssociation(model::clsDocument& doc, PartyExpenseTypes& known);

// Adds the unit to the "ProductUnits" catalogue when it is not there yet.
void addProductUnit(engine::Engine& eng, const std::string& unit);

struct LineOptions {
    bool UseXMLProductKey = false;
    bool CreateProducts = false;
    double tip = 0;
};

// Writes every line row of DocumentID (and the products, units, supplier records and references
// they need), then stores the document's taxes through the totals library.
void writeGeneratedLines(model::clsDocument& doc, std::int32_t DocumentID, const LineOptions& options,
                         const ExpenseAssociation& expense);

}  // namespace registration
