// The defaults of a new document that need no window: the legend of a customer invoice, the
// depot chain, the default tax type and module parameters read as 32-bit ids.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class DataLayer;
}

namespace editor {

// The legend of a new customer invoice (DocRecipient 1, type 5) in country 412; "" for any
// other document, which keeps the legend the form filling left.
std::string newDocumentLegend(std::int32_t docRecipient, std::int32_t documentTypeID, std::int32_t countryID);

// A module parameter's text read as a 32-bit id: 0 when empty, not a number or out of range.
std::int32_t parameterID(const std::string& text);

// The depot of a new document: the configured one; else the company's (or a shared) default
// outgoing depot; else, for a user above 1, the depot of the employee who is the user's
// contact. `contactID` takes the user's contact whenever it is looked up (even without depot).
std::int32_t newDocumentDepot(engine::DataLayer& db, std::int32_t configuredDepot, std::int32_t company,
                              std::int32_t userID, std::int32_t& contactID);

// The depot the clearing chooses by recipient: customers the company's default outgoing depot,
// then a shared one, then the user's employee depot (user above 1; contactID as above);
// suppliers the company's default incoming depot; -1 for any other recipient (no choice).
std::int32_t clearedDocumentDepot(engine::DataLayer& db, std::int32_t docRecipient, std::int32_t company,
                                  std::int32_t userID, std::int32_t& contactID);

// The tax type marked as default (0 when none is).
std::int32_t defaultTaxTypeID(engine::DataLayer& db);

// The sum of a tax type's rates that are not retentions, as a fraction (0.16 for 16 %).
double taxTypeRate(engine::DataLayer& db, std::int32_t taxTypeID);

// Whether the unit price column is locked: BlockUnitPrice 1 locks unless the parameter row is
// user-editable and the user is of group 1, or of another group without the functionality.
bool unitPriceLocked(std::int32_t blockUnitPrice, bool userEditable, std::int32_t groupID, bool hasFunctionality);

}  // namespace editor
