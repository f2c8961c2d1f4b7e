/*
 * Finds the starting values of a new document with single-value lookups through the data layer,
 * writing nothing. The depot functions are chains: a later source is queried only when the earlier
 * one gave 0, so the order of the calls is the order of preference. Both chains can end in the
 * user's employee record, and only that last step writes the caller's contactID.
 */
#include "editor/NewDocumentDefaults.h"

#include <cmath>
#include <limits>

#include "editor/LineTax.h"
#include "model/DocumentKinds.h"
#include "platform/engine/DataLayer.h"
#include "platform/engine/Lookups.h"
#include "platform/engine/Values.h"
#include "runtime/Convert.h"

namespace editor {

namespace {

std::int32_t lookup(engine::DataLayer& db, const char* column, const char* table, const char* criteria,
                    const engine::Params& params) {
    return engine::toId(engine::DLookup(db, column, table, criteria, params));
}

// The depot of the employee who is the user's contact (0 when none); contactID takes the
// contact. Only for users above 1.
std::int32_t employeeDepot(engine::DataLayer& db, std::int32_t company, std::int32_t userID, std::int32_t& contactID) {
    // Returning here leaves contactID as the caller passed it, so the caller must initialise it.
    if (userID <= 1) return 0;
    contactID = lookup(db, "ContactID", "engUser", "UserID=?", {rt::Variant(userID)});
    if (contactID <= 0) return 0;
    return lookup(db, "DepotID", "orgEmployee", "ContactID=? AND BusinessEntityID=?",
                  {rt::Variant(contactID), rt::Variant(company)});
}

// The parentheses in the criteria matter: AND binds tighter than OR, so without them a shared
// depot would match even when it is not a default outgoing one.
std::int32_t sharedOutgoingDepot(engine::DataLayer& db, std::int32_t company) {
    return lookup(db, "DepotID", "orgDepot", "(DepotShared<>0 OR BusinessEntityID=?) AND DefaultDepotOut<>0",
                  {rt::Variant(company)});
}

}  // namespace

std::string newDocumentLegend(std::int32_t docRecipient, std::int32_t documentTypeID, std::int32_t countryID) {
    return docRecipient == model::Recipient::Customer && documentTypeID == model::DocKind::Invoice && countryID == 412
               ? "PAGO EN UNA SOLA EXHIBICION"
               : "";
}

std::int32_t parameterID(const std::string& text) { return engine::toId(rt::Variant(text)); }

std::int32_t newDocumentDepot(engine::DataLayer& db, std::int32_t configuredDepot, std::int32_t company,
                              std::int32_t userID, std::int32_t& contactID) {
    // Any value other than 0 counts as configured and ends the chain without a query; contactID
    // stays untouched then.
    if (configuredDepot != 0) return configuredDepot;
    const std::int32_t shared = sharedOutgoingDepot(db, company);
    if (shared != 0) return shared;
    return employeeDepot(db, company, userID, contactID);
}

std::int32_t clearedDocumentDepot(engine::DataLayer& db, std::int32_t docRecipient, std::int32_t company,
                                  std::int32_t userID, std::int32_t& contactID) {
    if (docRecipient == model::Recipient::Supplier)
        return lookup(db, "DepotID", "orgDepot", "BusinessEntityID=? AND DefaultDepotIn<>0", {rt::Variant(company)});
    // -1 keeps "no choice for this recipient" apart from 0, which means that a depot was looked
    // for and not found.
    if (docRecipient != model::Recipient::Customer) return -1;
    // The company's own depot is asked for first because the shared query accepts own and shared
    // depots alike, without ranking them.
    std::int32_t depot =
        lookup(db, "DepotID", "orgDepot", "BusinessEntityID=? AND DefaultDepotOut<>0", {rt::Variant(company)});
    if (depot == 0) depot = sharedOutgoingDepot(db, company);
    if (depot == 0) depot = employeeDepot(db, company, userID, contactID);
    return depot;
}

std::int32_t defaultTaxTypeID(engine::DataLayer& db) {
    return lookup(db, "TaxTypeID", "engTaxType", "DefaultTax<>0", {});
}

double taxTypeRate(engine::DataLayer& db, std::int32_t taxTypeID) { return GetTaxPerc(db, taxTypeID); }

bool unitPriceLocked(std::int32_t blockUnitPrice, bool userEditable, std::int32_t groupID, bool hasFunctionality) {
    if (blockUnitPrice != 1) return false;
    if (!userEditable) return true;
    // Group 1 is let through before the functionality counts: (1, true, 1, true) gives false,
    // while (1, true, 4, true) gives true.
    if (groupID == 1) return false;
    return hasFunctionality;
}

}  // namespace editor
